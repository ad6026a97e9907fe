#include "app_engine.h"
#include "quarn/gui/gui_check_box.h"
#include "quarn/gui/gui_emitter.h"
#include "quarn/particles/magic.h"
#include "quarn/registry/particles.h"
#include "quarn/xml/xml_file.h"
#include "velmora/demo/demo_dialog.h"

#include <gtest/gtest.h>
#include <memory>

namespace quarn::test {
namespace {

class DemoDialog : public AppEngine { };

TEST_F(DemoDialog, TheCheckBoxStopsAndStartsSparklesThatKeepGoing)
{
    engine::particles::magic->UseScript("Settings/particles.xml");
    CDemoDialog::CreateValues();
    CXmlFile file("settings/scenes/demo/demo_dialog.xml", CXmlFile::file_name);
    const auto dialog = std::make_shared<CDemoDialog>(file.SelectFirstNode("Dialog"));
    const auto box = dialog->GetWidget<CGuiCheckBox>("ID_CHECK");
    const auto sparks = dialog->GetWidget<CGuiEmitter>("ID_SPARKS");
    ASSERT_TRUE(box);
    ASSERT_TRUE(sparks);
    ASSERT_TRUE(sparks->GetEmitter());
    const auto run = [&sparks](float seconds) {
        for (float t = 0.0f; t < seconds; t += 0.05f)
            sparks->Update(0.05f);
    };
    run(6.0f);
    EXPECT_TRUE(sparks->IsAlive()) << "started with the box ticked, and going on";
    box->SetChecked(false);
    run(4.0f);
    EXPECT_FALSE(sparks->IsAlive());
    box->SetChecked(true);
    run(6.0f);
    EXPECT_TRUE(sparks->IsAlive()) << "started again, and going on";
}

} // namespace
} // namespace quarn::test
