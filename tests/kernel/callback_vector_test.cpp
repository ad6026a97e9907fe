#include "quarn/kernel/impl/callback_vector.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quarn::test {
namespace {

std::vector<std::string> g_calls;

bool AnswerTrue()
{
    g_calls.push_back("true");
    return true;
}
bool AnswerFalse()
{
    g_calls.push_back("false");
    return false;
}
bool NeverAdded()
{
    return true;
}

TEST(CallbackVector, OffRemovesTheFirstOccurrenceOnly)
{
    g_calls.clear();
    kernel_impl::WndCallbackVector list;
    EXPECT_FALSE(list());
    list.Add(&AnswerFalse);
    list.Add(&AnswerTrue);
    list.Add(&AnswerFalse);
    list.Add(nullptr);
    EXPECT_EQ(list.size(), 3u);
    list.Off(&AnswerFalse);
    list.Off(&NeverAdded);
    list.Off(nullptr);
    EXPECT_TRUE(list());
    EXPECT_EQ(g_calls, (std::vector<std::string> { "true", "false" }));
}

} // namespace
} // namespace quarn::test
