/*
 * Loads the demo dialog from its settings file and drives two of its controls: a check box that
 * turns an emitter on and off, and a button that starts a video. The tests find the widgets by id,
 * act on them directly and read the result from the emitter or from the system's video player.
 */
#include "app_engine.h"
#include "quarn/gui/gui_button.h"
#include "quarn/gui/gui_check_box.h"
#include "quarn/gui/gui_emitter.h"
#include "quarn/gui/gui_video.h"
#include "quarn/os/os_ios.h"
#include "quarn/particles/magic.h"
#include "quarn/registry/os.h"
#include "quarn/registry/particles.h"
#include "quarn/systems/observer.h"
#include "quarn/xml/xml_file.h"
#include "velmora/demo/demo_dialog.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace quarn::test {
namespace {

class DemoDialog : public AppEngine {
protected:
    // The shipped dialog, with the values it shows.
    static std::shared_ptr<CDemoDialog> Load()
    {
        CDemoDialog::CreateValues();
        CXmlFile file("settings/scenes/demo/demo_dialog.xml", CXmlFile::file_name);
        return std::make_shared<CDemoDialog>(file.SelectFirstNode("Dialog"));
    }
};

TEST_F(DemoDialog, TheCheckBoxStopsAndStartsSparklesThatKeepGoing)
{
    // Comes before Load(), so that the particle script is there when the dialog creates its
    // emitter.
    engine::particles::magic->UseScript("Settings/particles.xml");
    const auto dialog = Load();
    const auto box = dialog->GetWidget<CGuiCheckBox>("ID_CHECK");
    const auto sparks = dialog->GetWidget<CGuiEmitter>("ID_SPARKS");
    ASSERT_TRUE(box);
    ASSERT_TRUE(sparks);
    ASSERT_TRUE(sparks->GetEmitter());
    // Advances only the emitter, in steps of 0.05 seconds; the rest of the dialog stands still.
    const auto run = [&sparks](float seconds) {
        for (float t = 0.0f; t < seconds; t += 0.05f)
            sparks->Update(0.05f);
    };
    run(6.0f);
    EXPECT_TRUE(sparks->IsAlive()) << "started with the box ticked, and going on";
    box->SetChecked(false);
    // Unticking does not clear the sparkles at once; these seconds let the last ones run out.
    run(4.0f);
    EXPECT_FALSE(sparks->IsAlive());
    box->SetChecked(true);
    run(6.0f);
    EXPECT_TRUE(sparks->IsAlive()) << "started again, and going on";
}

TEST_F(DemoDialog, ThePlayButtonPlaysTheClipFromItsStartEachTime)
{
    // Keeps the key of each event it receives, in order.
    struct Heard : AObserver {
        Heard()
            : AObserver(11)
        {
        }
        void OnEvent(int, const core::param& key, const core::param&) override
        {
            keys.push_back(key.as_string());
        }
        std::vector<std::string> keys;
    } heard;
    const auto dialog = Load();
    const auto play = dialog->GetWidget<CGuiButton>("ID_PLAY");
    const auto video = dialog->GetWidget<CGuiVideo>("ID_VIDEO");
    ASSERT_TRUE(play);
    ASSERT_TRUE(video);
    EXPECT_EQ(video->GetVideo(), "videos/skyline.webm");
    EXPECT_FALSE(os::ios->IsVideoPlaying("ID_VIDEO"));
    dialog->OnControlClick(play.get());
    EXPECT_TRUE(os::ios->IsVideoPlaying("ID_VIDEO"));
    EXPECT_TRUE(heard.keys.empty());
    // Again while it plays: stopped, and started over.
    dialog->OnControlClick(play.get());
    // One key for two clicks: the first start sent nothing, and stopping the running clip sent its
    // id.
    EXPECT_EQ(heard.keys, std::vector<std::string> { "ID_VIDEO" });
    EXPECT_TRUE(os::ios->IsVideoPlaying("ID_VIDEO"));
}

} // namespace
} // namespace quarn::test
