// The run-time library loader: the reasons a library or a call is missing, and
// the calls opened once for the whole process, from any thread.
#include "dl_calls/call_loader.h"
#include "dl_calls/opened_once.h"

#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

using dl_calls::CallLoader;
using dl_calls::OpenedOnce;

TEST(CallLoader, OpensALibraryAndFindsItsCalls)
{
    std::string error;
    const CallLoader loader("libm", &error);
    void* const library = loader.Open("libm.so.6");
    ASSERT_NE(library, nullptr) << error;
    double (*cosine)(double) = nullptr;
    ASSERT_TRUE(loader.Find(library, "cos", cosine)) << error;
    EXPECT_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(error, "");
}

TEST(CallLoader, NamesWhatIsMissing)
{
    std::string error;
    const CallLoader loader("libm", &error);
    EXPECT_EQ(loader.Open("libquarn_nowhere.so.1"), nullptr);
    EXPECT_EQ(error.rfind("libquarn_nowhere.so.1 cannot be opened: ", 0), 0u) << error;

    void* const library = loader.Open("libm.so.6");
    ASSERT_NE(library, nullptr) << error;
    double (*call)(double) = &std::abs;
    EXPECT_FALSE(loader.Find(library, "quarn_no_such_call", call));
    EXPECT_EQ(call, nullptr);
    EXPECT_EQ(error, "libm's call quarn_no_such_call is missing");
}

struct Calls {
    int value = 0;
};

// As the loaders hold their calls: a function's static, here first asked for
// on several threads at once; one static for each outcome.
template <bool opens> const Calls* OpenCalls(int* opened_count, std::string* error)
{
    static int opened = 0;
    static const OpenedOnce<Calls> once([](Calls& calls, std::string* why) {
        ++opened;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        calls.value = 7;
        if (!opens)
            *why = "no library";
        return opens;
    });
    *opened_count = opened;
    return once.Get(error);
}

template <bool opens> void CheckOpenedOnce()
{
    std::vector<std::thread> threads;
    std::vector<std::string> errors(6);
    std::vector<const Calls*> answers(errors.size());
    std::vector<int> opened(errors.size());
    for (std::size_t i = 0; i < errors.size(); ++i)
        threads.emplace_back([&, i] { answers[i] = OpenCalls<opens>(&opened[i], &errors[i]); });
    for (std::thread& thread : threads)
        thread.join();
    for (std::size_t i = 0; i < errors.size(); ++i) {
        EXPECT_EQ(opened[i], 1);
        EXPECT_EQ(answers[i], answers[0]);
        EXPECT_EQ(errors[i], opens ? "" : "no library");
    }
    ASSERT_EQ(answers[0] != nullptr, opens);
    if (opens) {
        EXPECT_EQ(answers[0]->value, 7);
    }
    // Asked again, without a place for the reason: the same answer, not tried again.
    int again = 0;
    EXPECT_EQ(OpenCalls<opens>(&again, nullptr), answers[0]);
    EXPECT_EQ(again, 1);
}

TEST(OpenedOnce, OpensOnceForEveryThread)
{
    CheckOpenedOnce<true>();
}

TEST(OpenedOnce, AFailureIsToldToEveryCaller)
{
    CheckOpenedOnce<false>();
}

} // namespace
