#include "picture_queue.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Stops the queue if the test has not ended within a generous while, so that a
// slot that never comes back fails the test instead of hanging it.
class Watchdog {
public:
    explicit Watchdog(vclip::PictureQueue& queue)
        : _thread([this, &queue] {
            std::unique_lock<std::mutex> guard(_lock);
            if (!_ended.wait_for(guard, std::chrono::seconds(20), [this] { return _done; }))
                queue.Stop();
        })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> guard(_lock);
            _done = true;
        }
        _ended.notify_all();
        _thread.join();
    }

private:
    std::mutex _lock;
    std::condition_variable _ended;
    bool _done = false;
    std::thread _thread;
};

// The decoder fills every slot; a take late enough shows the newest picture and
// drops the others, whose slots come back with it: round after round, the
// decoder runs as many pictures ahead as there are slots.
TEST(PictureQueue, PicturesDroppedForANewerOneGiveTheirSlotsBack)
{
    constexpr int k_slots = 6;
    vclip::PictureQueue queue;
    queue.Allocate(2, 1, k_slots);
    const Watchdog watchdog(queue);
    std::vector<std::uint32_t> out(2, 0u);
    std::uint32_t picture = 0;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        for (int i = 0; i < k_slots; ++i) {
            const int slot = queue.Acquire();
            ASSERT_GE(slot, 0) << "the decoder waits for a slot that never comes back";
            queue.Pixels(slot)[0] = ++picture;
            queue.Publish(slot, picture * 0.1, (picture + 1) * 0.1);
        }
        ASSERT_TRUE(queue.Take(picture * 0.1, out.data(), 2));
        EXPECT_EQ(out[0], picture);
        EXPECT_TRUE(queue.Empty());
    }
}

} // namespace
