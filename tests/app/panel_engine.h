#pragma once

// The real engine over the built pak with the game's data and player on top, a
// media system that records the samples played, and the level and application
// clocks at 0, moved only by the test; the demonstration's particle script
// makes the emitters. For the panels beside the board.
#include "app_engine.h"
#include "null_media.h"
#include "quarn/core/app_time.h"
#include "quarn/core/param.h"
#include "quarn/particles/magic.h"
#include "quarn/registry/engine.h"
#include "quarn/registry/particles.h"
#include "quarn/systems/game_value.h"
#include "quarn/systems/values.h"
#include "quarn/xml/xml_file.h"
#include "velmora/board/game_data_stages.h"
#include "velmora/board/level_time.h"
#include "velmora/model/user/game_types.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"

#include <memory>
#include <string>
#include <vector>

namespace quarn::test {

class SampleLog : public NullMedia {
public:
    void PlaySample(const std::string& name) override { played.push_back(name); }
    void PlaySingle(const std::string& name) override { played.push_back(name); }
    using NullMedia::PlaySample;

    std::vector<std::string> played;
    bool available = true;
};

class PanelEngine : public AppEngine {
protected:
    void SetUp() override
    {
        AppEngine::SetUp();
        SetValue("vlm1", 0);
        SetValue("use_cheats", 0);
        SetFloat("GV_LEVEL_TIME_LEFT", 0.0f);
        InitGameSettingsStage();
        InitPlayerStage();
        InitChipsStage();
        InitUserEventsStage();
        data::user->SetGameMode(GM_ADVENTURE, 0);
        _engine_media = engine::media.handle();
        core::unique_interface<engine::layer, IMedia>::fill({ &_media, &_media.available });
        SetClocks(0);
        // The emitters of the panels' layouts.
        engine::particles::magic->UseScript("settings/particles.xml");
    }
    void TearDown() override
    {
        core::unique_interface<engine::layer, IMedia>::fill(_engine_media);
        DestroyGameDataStages();
        SetClocks(0);
        AppEngine::TearDown();
    }

    static void SetValue(const std::string& name, int value)
    {
        if (CGameValue* found = engine::values->Find(name))
            found->_value = core::param(value);
        else
            engine::values->Create(name, core::param(value));
    }
    static void SetFloat(const std::string& name, float value)
    {
        if (CGameValue* found = engine::values->Find(name))
            found->_value = core::param(value);
        else
            engine::values->Create(name, core::param(value));
    }
    static void SetClocks(std::uint32_t ms)
    {
        app_time::set(ms);
        CLevelTime::set(ms);
    }

    // The root element of an XML text; the document lives as long as the test.
    CXmlNode Node(const std::string& xml, const char* root)
    {
        _documents.push_back(std::make_unique<CXmlFile>(xml.c_str(), CXmlFile::xml_text));
        return _documents.back()->SelectFirstNode(root);
    }

    SampleLog _media;

private:
    core::static_interface<IMedia> _engine_media;
    std::vector<std::unique_ptr<CXmlFile>> _documents;
};

} // namespace quarn::test
