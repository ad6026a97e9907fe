#include "controls/impl/controls_system.h"
#include "gui_rig.h"
#include "quarn/gui/gui_panel.h"
#include "quarn/gui/impl/controls_provider.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace quarn::test {
namespace {

std::vector<std::string> g_made;

template <int N> CGuiControl* Maker(const CXmlNode& node, IGuiEventReceiver* receiver)
{
    g_made.push_back(std::to_string(N));
    return new TestControl(node, receiver);
}

class ControlsSystem : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_made.clear();
        _provider = engine_impl::CreateControlsSystem();
        controls = _provider->GetControlsSystem().get();
    }
    void TearDown() override { _provider->Destroy(); }

    std::unique_ptr<CGuiControl> Create(const std::string& type)
    {
        return std::unique_ptr<CGuiControl>(
            controls->Create(Xml("<Control type='" + type + "' id='ID'/>", "Control"), nullptr));
    }

    GuiRig rig;
    IControls* controls = nullptr;
    core::static_interface<engine_impl::IControlsProvider> _provider;
};

TEST_F(ControlsSystem, CreatesAControlByItsTypeName)
{
    EXPECT_TRUE(rig.log.Contains("Controls system creating...", 5));
    const std::unique_ptr<CGuiControl> panel = Create("PANEL");
    EXPECT_NE(dynamic_cast<CGuiPanel*>(panel.get()), nullptr);
    EXPECT_EQ(panel->GetId(), "ID");

    controls->Register("TROPHY", &Maker<1>);
    controls->Register("TIMEWINDER", &Maker<2>);
    controls->Register("TRACKBAR", &Maker<3>);
    EXPECT_TRUE(Create("TRACKBAR"));
    EXPECT_TRUE(Create("TROPHY"));
    EXPECT_EQ(g_made, (std::vector<std::string> { "3", "1" }));
    // The run of 'T' in name order.
    auto* system = engine_impl::CControlsSystem::instance();
    const std::pair<int, int> run = system->GetRun('T');
    std::vector<std::string> names;
    for (int i = run.first; i < run.second; ++i)
        names.push_back(system->GetTypes()[static_cast<std::size_t>(i)].name);
    // The game's TRACKBAR, registered after the engine's, comes first.
    EXPECT_EQ(names, (std::vector<std::string> { "TIMEWINDER", "TRACKBAR", "TRACKBAR", "TROPHY" }));
}

TEST_F(ControlsSystem, ANameRegisteredAgainIsFoundFirst)
{
    controls->Register("PANEL", &Maker<7>);
    const std::unique_ptr<CGuiControl> control = Create("PANEL");
    EXPECT_EQ(dynamic_cast<CGuiPanel*>(control.get()), nullptr);
    EXPECT_EQ(g_made, std::vector<std::string> { "7" });
}

TEST_F(ControlsSystem, UnknownEmptyAndInvalidTypes)
{
    const struct {
        const char* type;
        bool logged;
    } cases[] = { { "panel", true }, { "QUUX", true }, { "", false }, { "PANELS", true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        rig.log.Clear();
        EXPECT_FALSE(Create(c.type));
        EXPECT_EQ(
            rig.log.Contains(
                std::string("Error: unknown control type: ") + c.type + " (control 'ID' in 'test.xml')", 2),
            c.logged);
        EXPECT_EQ(rig.log.entries().size(), c.logged ? 1u : 0u);
    }
    EXPECT_EQ(controls->Create(CXmlNode(), nullptr), nullptr);
    EXPECT_FALSE(controls->Create(Xml("<Control id='ID'/>", "Control"), nullptr));
}

} // namespace
} // namespace quarn::test
