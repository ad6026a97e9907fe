#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace quarn::test {

// A connectivity check the test answers when it likes: Run blocks until
// released. Held by a shared pointer, it outlives the test if it must.
struct HeldCheck {
    std::mutex lock;
    std::condition_variable changed;
    bool released = false;
    bool answer = false;
    std::atomic<int> calls { 0 };

    bool Run()
    {
        ++calls;
        std::unique_lock<std::mutex> guard(lock);
        changed.wait(guard, [this] { return released; });
        return answer;
    }
    void Release(bool connected)
    {
        std::lock_guard<std::mutex> guard(lock);
        answer = connected;
        released = true;
        changed.notify_all();
    }
    void Hold()
    {
        std::lock_guard<std::mutex> guard(lock);
        released = false;
    }
};

} // namespace quarn::test
