/*
 * Checks that a video control starts and stops playback in the OS layer under its own id and
 * reports clicks from any point. The fixture routes OS events to HearStop, which collects their
 * keys in g_stopped, so a test can compare both what is playing and what was stopped. The sink is
 * set before the OS layer is created and removed after it is destroyed.
 */
#include "controls_rig.h"
#include "quarn/gui/gui_video.h"
#include "quarn/os/impl/os_services_provider.h"
#include "quarn/os/os.h"
#include "quarn/os/os_ios.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace quarn::test {
namespace {

// A global, because the sink is a plain function with no way to reach the fixture; SetUp empties
// it for each test.
std::vector<std::string> g_stopped;

// The event number is ignored, so any event would be listed. The exact lists below therefore also
// show that starting a video sends none.
void HearStop(int, const core::param& key)
{
    g_stopped.push_back(key.as_string());
}

// The OS layer's video stand-in under the control.
class Video : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_stopped.clear();
        os_impl::SetEventSink(&HearStop);
        os::Create();
    }
    void TearDown() override
    {
        os::Destroy();
        os_impl::SetEventSink(nullptr);
    }
    static bool Playing(const char* key) { return os::ios->IsVideoPlaying(key); }
    ControlsRig rig;
};

TEST_F(Video, PlaysUnderItsIdAndANewFileStopsTheRunningOne)
{
    auto video = std::make_unique<Driven<CGuiVideo>>(
        Xml("<Control type='VIDEO' id='ID_VIDEO' video='intro.m4v'/>", "Control"), &rig.heard);
    EXPECT_FALSE(Playing("ID_VIDEO")) << "made, not played";
    video->Play();
    EXPECT_TRUE(Playing("ID_VIDEO"));
    video->Play("other.m4v");
    EXPECT_EQ(video->GetVideo(), "other.m4v");
    // The new file plays under the same key, so the old one is stopped, and told, once.
    EXPECT_EQ(g_stopped, std::vector<std::string> { "ID_VIDEO" });
    EXPECT_TRUE(Playing("ID_VIDEO"));
    EXPECT_TRUE(video->Contains(5000.0f, -5000.0f)) << "every point hits it";
}

TEST_F(Video, StopsWhenItsControlClosesOrGoes)
{
    auto video = std::make_unique<Driven<CGuiVideo>>(
        Xml("<Control type='VIDEO' id='V' video='a.m4v'/>", "Control"), nullptr);
    video->Play();
    video->Close();
    EXPECT_FALSE(Playing("V"));
    video->Open();
    video->Play();
    video.reset();
    EXPECT_FALSE(Playing("V"));
    EXPECT_EQ(g_stopped, (std::vector<std::string> { "V", "V" }));

    // A copy started nothing, so it stops nothing.
    CGuiVideo source(Xml("<Control type='VIDEO' id='W' video='b.m4v'/>", "Control"), nullptr);
    source.Play();
    // The copy has the same id and so the same key "W". If its end stopped that key regardless, it
    // would cut off the source's video.
    std::shared_ptr<AWidget> copy = source.Clone();
    copy.reset();
    EXPECT_TRUE(Playing("W"));
}

TEST_F(Video, AClickIsReportedWhereverItHappens)
{
    Driven<CGuiVideo> video(Xml("<Control type='VIDEO' id='V'/>", "Control"), &rig.heard);
    // The element gives no size, and the point is far from the origin.
    rig.PointAt(900, 900);
    video.DoPressMainButton();
    video.DoReleaseMainButton();
    EXPECT_EQ(rig.heard.calls, (std::vector<std::string> { "Down V", "Up V", "Click V" }));
}

} // namespace
} // namespace quarn::test
