#pragma once

#include "fake_loop.h"
#include "memory_file_system.h"
#include "quarn/core/assert.h"
#include "quarn/core/param.h"
#include "quarn/core/random.h"
#include "quarn/registry/engine.h"
#include "quarn/registry/kernel.h"
#include "quarn/systems/impl/observers_provider.h"
#include "quarn/systems/impl/values_provider.h"
#include "quarn/systems/observer.h"
#include "quarn/systems/values.h"
#include "quarn/xml/xml_file.h"
#include "scoped_slot.h"
#include "velmora/board/game_data_stages.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/user/user_data.h"

#include <string>
#include <utility>
#include <vector>

namespace quarn::test {

// An observer that keeps every event it hears.
class EventLog : public AObserver {
public:
    struct Event {
        int id;
        core::param value;
    };

    EventLog()
        : AObserver(0)
    {
    }
    void OnEvent(int id, const core::param& first, const core::param&) override
    {
        events.push_back({ id, first });
    }
    // The ids heard, in order.
    std::vector<int> Ids() const
    {
        std::vector<int> ids;
        for (const Event& event : events)
            ids.push_back(event.id);
        return ids;
    }

    std::vector<Event> events;
};

// What the game data need of the engine, for real where it matters: the named
// values and the observers; files from memory; the engine's asserts recorded
// (a level-0 one still throws). Every game table is dropped at the end, and
// the generator is seeded so that random choices repeat.
class GameRig {
public:
    struct Assert {
        int level;
        std::string message;
    };

    // Files come from memory, or from the given file system.
    explicit GameRig(IFileSystem* file_system = nullptr)
        : _fs_slot(kernel::fs, file_system ? file_system : &files)
    {
        asserts().clear();
        core::set_user_assert_handler(&RecordAssert);
        core::random_seed(12345);
        _values = engine_impl::CreateValuesSystem();
        core::unique_interface<engine::layer, IValues>::fill(_values->GetValuesSystem());
        _observers = engine_impl::CreateObserversSystem();
        core::unique_interface<engine::layer, IObservers>::fill(_observers->GetObserversSystem());
        engine::values->Create("vlm1", core::param(0));
    }
    ~GameRig()
    {
        DestroyGameDataStages();
        data::game::DestroyLevelData();
        core::unique_interface<engine::layer, IObservers>::empty();
        _observers->Destroy();
        core::unique_interface<engine::layer, IValues>::empty();
        _values->Destroy();
        core::set_user_assert_handler(nullptr);
    }
    GameRig(const GameRig&) = delete;
    GameRig& operator=(const GameRig&) = delete;

    static std::vector<Assert>& asserts()
    {
        static std::vector<Assert> recorded;
        return recorded;
    }
    // True when an assert of the level was raised with the text in its message.
    static bool Asserted(const std::string& text, int level = core::assert_error)
    {
        for (const Assert& a : asserts()) {
            if (a.level == level && a.message.find(text) != std::string::npos)
                return true;
        }
        return false;
    }

    // The root element of an XML text.
    static CXmlNode Node(const std::string& xml, const char* root)
    {
        CXmlFile document(xml.c_str(), CXmlFile::xml_text);
        return document.SelectFirstNode(root);
    }

    void SetValue(const std::string& name, int value)
    {
        if (CGameValue* found = engine::values->Find(name))
            found->_value = core::param(value);
        else
            engine::values->Create(name, core::param(value));
    }

    MemoryFileSystem files;
    FakeLoop loop;

private:
    static void RecordAssert(int level, bool, const char*, unsigned, const char* message)
    {
        asserts().push_back({ level, message ? message : "" });
    }

    ScopedSlot<kernel::layer, IFileSystem> _fs_slot;
    ScopedSlot<engine::layer, ILoop> _loop_slot { engine::loop, &loop };
    core::static_interface<engine_impl::IValuesProvider> _values;
    core::static_interface<engine_impl::IObserversProvider> _observers;
};

} // namespace quarn::test
