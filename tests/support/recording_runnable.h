#pragma once

#include "journal.h"
#include "quarn/systems/runnable.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace quarn::test {

// Records every call the loop makes on it; Update answers `keep_running` after
// running `on_update`, and the lifecycle hooks answer `answer`.
class RecordingRunnable : public IRunnable {
public:
    RecordingRunnable(Journal& journal, std::string name)
        : _journal(journal)
        , _name(std::move(name))
    {
    }

    bool keep_running = true;
    bool answer = true;
    std::function<void()> on_update;
    std::function<void()> on_pre_run;
    std::function<void()> on_render;
    std::vector<float> deltas; // of Update
    int updates = 0;
    int renders = 0;
    int pre_runs = 0;
    int post_runs = 0;

    void ProcessInput(float) override { _journal.push_back(_name + ".input"); }
    bool Update(float dt) override
    {
        _journal.push_back(_name + ".update");
        ++updates;
        deltas.push_back(dt);
        if (on_update)
            on_update();
        return keep_running;
    }
    void Render() override
    {
        ++renders;
        _journal.push_back(_name + ".render");
        if (on_render)
            on_render();
    }
    void PreRun() override
    {
        ++pre_runs;
        _journal.push_back(_name + ".pre_run");
        if (on_pre_run)
            on_pre_run();
    }
    void PostRun() override
    {
        ++post_runs;
        _journal.push_back(_name + ".post_run");
    }
    bool Awake() override { return Hook("awake"); }
    bool Hibernate() override { return Hook("hibernate"); }
    bool Terminate() override { return Hook("terminate"); }
    bool Restore() override { return Hook("restore"); }

private:
    bool Hook(const char* what)
    {
        _journal.push_back(_name + "." + what);
        return answer;
    }

    Journal& _journal;
    std::string _name;
};

} // namespace quarn::test
