#include "null_media.h"
#include "quarn/objects/gfx_object.h"
#include "quarn/systems/impl/observers_provider.h"
#include "quarn/systems/media.h"
#include "quarn/systems/observer.h"
#include "quarn/systems/observers.h"
#include "quarn/systems/transform_effect.h"
#include "quarn/xml/xml_file.h"
#include "scoped_slot.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// The transform effect's time line on a clock the test steps: channels along
// their curves, the ends of a pass in every mode, and the events it raises.
namespace quarn::test {
namespace {

// Everything the effect's events reach, in order.
using Heard = std::vector<std::string>;

// A plain object that passes its local events on.
class Target : public AGfxObject {
public:
    explicit Target(Heard& heard)
        : AGfxObject(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, nullptr)
        , _heard(heard)
    {
    }
    void OnEffectEvent(int event, const core::param& param, const core::param& param2) override
    {
        _heard.push_back(
            "local " + std::to_string(event) + " " + param.as_string() + " " + param2.as_string());
    }
    bool DoIsAnyPlaying() const override { return false; }

protected:
    void DoUpdate(float) override { }
    void DoRender() override { }
    std::shared_ptr<AGfxObject> DoClone() const override { return nullptr; }

private:
    Heard& _heard;
};

class SpyMedia : public NullMedia {
public:
    explicit SpyMedia(Heard& heard)
        : _heard(heard)
    {
    }
    using NullMedia::PlaySample;
    void PlaySample(const std::string& name) override { _heard.push_back("sound " + name); }

private:
    Heard& _heard;
};

class Listener : public IObserver {
public:
    explicit Listener(Heard& heard)
        : _heard(heard)
    {
    }
    void OnEvent(int id, const core::param& first, const core::param&) override
    {
        _heard.push_back("global " + std::to_string(id) + " " + first.as_string());
    }

private:
    Heard& _heard;
};

std::shared_ptr<CTransformEffect> FromXml(const std::string& xml)
{
    const CXmlFile document(xml.c_str(), CXmlFile::xml_text);
    return std::make_shared<CTransformEffect>(document.SelectFirstNode("Transform"));
}

class TransformEffect : public ::testing::Test {
protected:
    void SetUp() override
    {
        _observers = engine_impl::CreateObserversSystem();
        engine::observers.fill(_observers->GetObserversSystem());
        engine::observers->Attach(&listener, 0);
    }
    void TearDown() override
    {
        engine::observers->Detach(&listener, 0);
        engine::observers.empty();
        _observers->Destroy();
    }

    // Plays the effect on the target, then steps the clock.
    void Run(const std::shared_ptr<CTransformEffect>& effect, const std::vector<float>& steps)
    {
        target.AttachEffect(effect);
        effect->Play();
        for (const float dt : steps)
            target.Update(dt);
    }

    Heard heard;
    Target target { heard };
    Listener listener { heard };
    SpyMedia media { heard };

private:
    ScopedSlot<engine::layer, IMedia> _media_slot { engine::media, &media };
    core::static_interface<engine_impl::IObserversProvider> _observers;
};

TEST_F(TransformEffect, ChannelsFollowTheirCurvesOverTheDuration)
{
    const std::string fade
        = "<Transform duration=\"2\"><Transparency linear=\"true\">"
          "<Point t=\"0\" alpha=\"1\"/><Point t=\"1\" alpha=\"0\"/></Transparency></Transform>";
    const std::string relative = "<Transform duration=\"2\"><Path relative=\"true\" linear=\"true\">"
                                 "<Point x=\"0\" y=\"0\"/><Point x=\"100\" y=\"0\"/></Path></Transform>";
    const std::string absolute = "<Transform duration=\"2\"><Path linear=\"true\">"
                                 "<Point x=\"0\" y=\"0\"/><Point x=\"100\" y=\"20\"/></Path></Transform>";
    const std::string turn = "<Transform duration=\"1\"><Rotation relative=\"true\" linear=\"true\">"
                             "<Point t=\"0\" angle=\"0\"/><Point t=\"1\" angle=\"90\"/></Rotation>"
                             "<Scale linear=\"true\"><Point t=\"0\" w=\"0\" h=\"0\"/><Point t=\"1\" w=\"1\" "
                             "h=\"2\"/></Scale></Transform>";
    const struct {
        const char* name;
        std::string xml;
        std::vector<float> steps;
        bool playing;
        float x, transparency, angle, scale_y;
    } cases[] = {
        { "fade, a quarter in", fade, { 0.5f }, true, 10, 0.75f, 5, 0 },
        { "fade, at the end", fade, { 0.5f, 1.5f }, false, 10, 0.0f, 5, 0 },
        { "relative path, halfway", relative, { 1.0f }, true, 60, 0, 5, 0 },
        { "relative path, its last frame", relative, { 1.0f, 1.5f }, false, 110, 0, 5, 0 },
        { "relative path, over: back at the base", relative, { 1.0f, 1.5f, 0.1f }, false, 10, 0, 5, 0 },
        { "absolute path, over: stays at the end", absolute, { 1.0f, 1.5f, 0.1f }, false, 100, 0, 5, 0 },
        { "turn and scale halfway", turn, { 0.5f }, true, 10, 0, 50, 1.0f },
        { "turn over: back; scale stays", turn, { 0.5f, 0.6f, 0.1f }, false, 10, 0, 5, 2.0f },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        target.DetachEffects(true);
        target.Move(10, 0);
        target.Rotate(5);
        target.Scale(0, 0);
        target.Transparent(0);
        const auto effect = FromXml(c.xml);
        Run(effect, c.steps);
        EXPECT_EQ(effect->IsPlaying(), c.playing);
        EXPECT_NEAR(target.GetX(), c.x, 1e-3f);
        EXPECT_NEAR(target.GetTransparency(), c.transparency, 1e-4f);
        EXPECT_NEAR(target.GetAngle(), c.angle, 1e-3f);
        EXPECT_NEAR(target.GetScaleY(), c.scale_y, 1e-4f);
    }
}

TEST_F(TransformEffect, TheEndsOfAPassInEachMode)
{
    const struct {
        const char* name;
        const char* mode;
        std::vector<float> times; // after each step of 0.5 s over a duration of 1
        bool playing;
    } cases[] = {
        { "once", "", { 0.5f, 0.0f }, false },
        { "loop alone holds the end", "LOOP", { 0.5f, 1.0f, 1.0f, 1.0f }, true },
        { "ping-pong alone stops back at 0", "PINGPONG", { 0.5f, 1.0f, 0.5f, 1.0f }, false },
        { "ping-pong and loop swing on", "PINGPONG LOOP", { 0.5f, 1.0f, 0.5f, 0.0f, 0.5f, 1.0f }, true },
        { "backward", "BACKWARD", { 0.5f, 1.0f }, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        target.DetachEffects(true);
        const auto effect = FromXml(std::string("<Transform duration=\"1\" ani_mode=\"") + c.mode + "\"/>");
        Run(effect, {});
        std::vector<float> times;
        for (std::size_t i = 0; i < c.times.size(); ++i) {
            target.Update(0.5f);
            times.push_back(effect->GetTime());
        }
        EXPECT_EQ(times, c.times);
        EXPECT_EQ(effect->IsPlaying(), c.playing);
    }
}

TEST_F(TransformEffect, EventsFireOnceInTheOrderOfThePass)
{
    const std::string events = "<Events><Point t=\"0\" event=\"1\" param=\"start\"/>"
                               "<Point t=\"0.5\" global_event=\"2\" param=\"mid\"/>"
                               "<Point t=\"0.5\" command=\"play_sound\" param=\"chime\"/>"
                               "<Point t=\"0.7\"/>"
                               "<Point t=\"1\" event=\"3\" param=\"end\" param2=\"x\"/></Events>";
    const struct {
        const char* name;
        const char* mode;
        std::vector<float> steps;
        Heard heard;
    } cases[] = {
        { "at play, the first", "", {}, { "local 1 start " } },
        { "one update past two at once", "", { 0.4f, 0.5f },
            { "local 1 start ", "global 2 mid", "sound chime" } },
        { "the whole pass", "", { 0.4f, 0.5f, 0.5f },
            { "local 1 start ", "global 2 mid", "sound chime", "local 3 end x" } },
        { "backward: descending", "BACKWARD", { 0.4f, 0.5f, 0.5f },
            { "local 3 end x", "sound chime", "global 2 mid", "local 1 start " } },
        { "later ping-pong passes deliver none", "PINGPONG LOOP", { 1.0f, 1.0f, 1.0f, 1.0f },
            { "local 1 start ", "global 2 mid", "sound chime", "local 3 end x" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        target.DetachEffects(true);
        heard.clear();
        Run(FromXml(std::string("<Transform duration=\"1\" ani_mode=\"") + c.mode + "\">" + events
                + "</Transform>"),
            c.steps);
        EXPECT_EQ(heard, c.heard);
    }
}

TEST_F(TransformEffect, AutostartPlaysOnAttachAndACopyIsStopped)
{
    const auto effect = FromXml("<Transform duration=\"3\" ani_mode=\"AUTOSTART\"/>");
    target.AttachEffect(effect);
    EXPECT_TRUE(effect->IsPlaying());
    target.Update(1.0f);
    const auto copy = std::dynamic_pointer_cast<CTransformEffect>(effect->Clone());
    ASSERT_TRUE(copy);
    EXPECT_FALSE(copy->IsPlaying());
    EXPECT_FLOAT_EQ(copy->GetTime(), 1.0f);
    EXPECT_FLOAT_EQ(copy->GetDuration(), 3.0f);
    EXPECT_EQ(copy->GetTarget(), nullptr);
}

TEST_F(TransformEffect, APassOfNoLengthEndsAtItsFirstUpdateWithoutDividingByZero)
{
    const struct {
        const char* name;
        const char* xml;
        bool playing;
    } cases[] = {
        { "zero",
            "<Transform duration=\"0\"><Transparency linear=\"true\"><Point t=\"0\" alpha=\"1\"/>"
            "<Point t=\"1\" alpha=\"0.5\"/></Transparency></Transform>",
            false },
        { "negative",
            "<Transform duration=\"-4\"><Transparency linear=\"true\"><Point t=\"0\" alpha=\"1\"/>"
            "<Point t=\"1\" alpha=\"0.5\"/></Transparency></Transform>",
            false },
        { "zero, ping-pong loop",
            "<Transform duration=\"0\" ani_mode=\"PINGPONG LOOP\"><Transparency "
            "linear=\"true\"><Point t=\"0\" alpha=\"1\"/><Point t=\"1\" alpha=\"0.5\"/>"
            "</Transparency></Transform>",
            true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        target.DetachEffects(true);
        const auto effect = FromXml(c.xml);
        Run(effect, { 0.016f });
        EXPECT_EQ(effect->IsPlaying(), c.playing);
        const float t = target.GetTransparency();
        EXPECT_TRUE(t >= 0.5f && t <= 1.0f) << t;
        target.Update(0.016f);
        target.Update(0.016f);
    }
}

} // namespace
} // namespace quarn::test
