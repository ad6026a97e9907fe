#pragma once

#include "quarn/kernel/frame_damage.h"
#include "quarn/kernel/graphics.h"
#include "quarn/kernel/window.h"

#include <cstddef>
#include <map>
#include <utility>
#include <vector>

namespace quarn::test {

// Callback lists of the window and the graphics system that a test can raise.
class CallbackHub : public IWindowInternal, public IGraphicsInternal, public IFrameDamage {
public:
    std::map<int, std::vector<WndCallback>> window;
    std::vector<GfxCallback> graphics;
    // The graphics system's answers about repeated pictures, and the probes begun.
    bool repeated = false;
    bool probe_matches = false;
    int probes = 0;
    bool damage = false;
    bool incomplete = false;

    // Raises a window event: every callback runs, the answers are and-ed.
    bool Raise(WndCallbackType type)
    {
        bool answer = true;
        for (WndCallback callback : window[type])
            answer = callback() && answer;
        return answer;
    }
    bool RaiseReset()
    {
        bool answer = true;
        for (GfxCallback callback : graphics)
            answer = callback() && answer;
        return answer;
    }
    std::size_t Count() const
    {
        std::size_t n = graphics.size();
        for (const auto& [type, list] : window) {
            (void)type;
            n += list.size();
        }
        return n;
    }

    void SetCallback(WndCallbackType type, WndCallback callback) override
    {
        window[type].push_back(callback);
    }
    void OffCallback(WndCallbackType type, WndCallback callback) override { Off(window[type], callback); }
    void SetCallback(GfxCallbackType, GfxCallback callback) override { graphics.push_back(callback); }
    void OffCallback(GfxCallbackType, GfxCallback callback) override { Off(graphics, callback); }
    void BeginProbe() override { ++probes; }
    bool EndProbe() override { return probe_matches; }
    bool LastSceneRepeated() override { return repeated; }
    bool DrawsDamage() override { return damage; }
    void SetFullRedraw(bool) override { }
    bool LastSceneIncomplete() override { return std::exchange(incomplete, false); }

    void ResetClientSize(WindowState, int, int) override { }
    void UseMode(WindowState, bool) override { }
    bool IsUsableMode(WindowState) override { return true; }
    void SetCallback(AppCallbackType, AppCallback) override { }
    void SetCallback(MouseCallback) override { }
    void SetCallback(KeyboardCallback) override { }
    void OffCallback(AppCallbackType, AppCallback) override { }
    void OffCallback(MouseCallback) override { }
    void OffCallback(KeyboardCallback) override { }

private:
    template <class F> static void Off(std::vector<F>& list, F callback)
    {
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (*it == callback) {
                list.erase(it);
                return;
            }
        }
    }
};

} // namespace quarn::test
