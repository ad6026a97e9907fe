// The trophy room: the reveal of trophies won since the last visit, the status
// cross-fade, the submission switch and glare, the profile address, and the
// submission against a service on this machine.
#include "../game/fake_game.h"
#include "../trophy_net/loopback_server.h"
#include "address_recording_run.h"
#include "panel_engine.h"
#include "quarn/gui/gui_check_box.h"
#include "quarn/gui/gui_emitter.h"
#include "quarn/gui/gui_image.h"
#include "quarn/gui/gui_label.h"
#include "quarn/gui/gui_page_control.h"
#include "quarn/gui/gui_text_edit.h"
#include "quarn/kernel/graphics.h"
#include "quarn/kernel/log.h"
#include "quarn/objects/sprite.h"
#include "quarn/os/os_run.h"
#include "quarn/registry/kernel.h"
#include "quarn/registry/os.h"
#include "quarn/registry/rm.h"
#include "quarn/resources/sound_cache.h"
#include "quarn/xml/xml_file.h"
#include "recording_ios.h"
#include "recording_log.h"
#include "trophy_net/md5_php_hasher.h"
#include "trophy_net/trophy_message.h"
#include "velmora/model/user/trophy_passwords.h"
#include "velmora/model/user/user_profile_serializer.h"
#include "velmora/model/user/user_profiles.h"
#include "velmora/scenes/common/trophy_room_dialog.h"
#include "velmora/widgets/controls/gui_beam.h"
#include "velmora/widgets/controls/gui_trophy.h"
#include "velmora/widgets/info_dialog.h"

#include <GLES/gl.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

using namespace std::chrono_literals;
using trophy_test::Answer;
using trophy_test::HttpReply;
using trophy_test::LoopbackServer;

using RecordingRun = quarn::test::AddressRecordingRun;

// Two digits, as in the ids BEAM_03 or STATUS_I_01; numbers from 10 up get no zero in front.
// Expects a number that is not negative.
std::string Index(int i)
{
    return (i < 10 ? "0" : "") + std::to_string(i);
}

// A room of the given trophies ("T0" ...), a beam for each, the sun, four
// statuses, and the submission dialogs talking to host; glare in seconds.
std::string RoomXml(int trophies, const std::string& host, float glare)
{
    std::string room = R"(<Dialogs><TrophyRoomDialog id="ROOM" sound="room_open">)";
    // Trophy and beam stand 100 apart and one above the other: T3 is at left 300, top 300, and
    // BEAM_03 at left 300, top 100. Their ids are numbered differently, the trophy's without a
    // leading zero.
    for (int i = 0; i < trophies; ++i) {
        room += "<Control type=\"TROPHY\" id=\"T" + std::to_string(i) + "\" left=\"" + std::to_string(100 * i)
            + "\" top=\"300\" hint_offset=\"5 -50\"><Sprites enabled=\"chip_yellow\" disabled=\"chip_blue\"/>"
              "<Appear sound=\"chime\" enabled_delay=\"0.2\" enabled_appear_time=\"0.3\"/></Control>";
        // Beams start hidden, so an open beam means that the room has shown it. They take 0.5 s to
        // appear, which the tests' longer steps leave room for.
        room += "<Control type=\"BEAM\" id=\"BEAM_" + Index(i) + "\" sprite=\"chip_red\" left=\""
            + std::to_string(100 * i) + "\" top=\"100\" visible=\"false\"><Appear time=\"0.5\"/></Control>";
    }
    room
        += R"(<Control type="BEAM" id="SUN" sprite="chip_red" left="500" top="0" visible="false"><Appear time="0.5"/></Control>)";
    // Each status is an image and a label under the same number. Four of them, 0 to 3, cover the
    // epochs that the tests on this layout use.
    for (int i = 0; i < 4; ++i) {
        room += "<Control type=\"IMAGE\" id=\"STATUS_I_" + Index(i)
            + "\" sprite=\"chip_green\" left=\"0\" top=\"600\"/>";
        room += "<Control type=\"LABEL\" id=\"STATUS_L_" + Index(i) + "\" string=\"trophy_status_"
            + std::to_string(i) + "\" style=\"text\" left=\"80\" top=\"600\"/>";
    }
    // Everything about sending stands on the first page. On NOT_SEND_TROPHIES a search for the
    // buttons or the glare finds nothing.
    room += R"(<Control type="EMITTER" id="STATUS_EMITTER" emitter="sparkle" left="0" top="600"/>
        <Control type="PAGECONTROL" id="ID_BUTTONS">
          <Page id="SEND_TROPHIES">
            <Control type="BUTTON" id="ID_SUBMIT" kind="0" left="400" top="700"/>
            <Control type="BUTTON" id="ID_VIEW_PROFILE" kind="0" left="600" top="700"/>
            <Control type="EMITTER" id="ID_GLARE_SUBMIT" emitter="sparkle" left="400" top="700"/>
          </Page>
          <Page id="NOT_SEND_TROPHIES"/>
        </Control>
        <Control type="BUTTON" id="ID_BACK" kind="0" left="800" top="700"/>
      </TrophyRoomDialog>)";
    // The settings are a sibling of the room's node and not inside it, which is why the room is
    // given the whole Dialogs node too. The %s in profile_url is the place of the encoded login.
    room += "<Settings status_change_sound=\"status_change\" trophy_acquire_sound=\"trophy_acquire\">"
            "<Submission host=\""
        + host
        + "\" uri=\"/trophies\" page_url=\"https://service.example/\""
          " profile_url=\"https://service.example/player/%s/page\" glare_period=\""
        + std::to_string(glare) + "\"/></Settings>";
    // Only WRONGPASSWORD has texts of its own here, so that other failures have to fall back on
    // the game's texts. The hint pages exist for T0 alone, which leaves T1 as the trophy without a
    // page.
    room
        += R"(<ErrorTexts><Error name="WRONGPASSWORD" title="trophy_err_wrongpassword" desc="trophy_err_wrongpassword_desc"/></ErrorTexts>
      <TrophyHintDialog id="HINT"><Control type="PAGECONTROL" id="ID_PAGES"><Page id="T0"/><Page id="T0_1"/></Control></TrophyHintDialog>)";
    // Both submission dialogs get the same content, so Send can drive whichever of them the room
    // opens by the same ids.
    const std::string submit
        = R"(<Control type="EDIT" id="ID_LOGIN" style="text" left="0" top="0" width="200" height="26" max_length="40"/>
        <Control type="EDIT" id="ID_PASSWORD" style="text" left="0" top="40" width="200" height="26" max_length="40"/>
        <Control type="CHECKBOX" id="ID_REMEMBER" kind="0" left="0" top="80"/>
        <Control type="BUTTON" id="ID_SEND" kind="0" left="0" top="120"/>
        <Control type="BUTTON" id="ID_CLOSE" kind="0" left="200" top="120"/>
        <Control type="PAGECONTROL" id="ID_SEND_STATE"><Page id="NONE"/>
          <Page id="SENDING"><Control type="IMAGE" id="ID_SENDING_ANI" sprite="sparkle" left="0" top="160"/></Page>
          <Page id="ERROR"><Control type="LABEL" id="ID_ERROR" string="trophy_error_param" style="text" left="0" top="160"/>
            <Control type="LABEL" id="ID_ERROR_DESC" string="trophy_error_param" style="text" left="0" top="200"/></Page>
        </Control>)";
    room += "<TrophySubmitDialog id=\"SUBMIT\">" + submit + "</TrophySubmitDialog>";
    room += "<TrophySubmitLoginDialog id=\"SUBMIT_AGAIN\">" + submit + "</TrophySubmitLoginDialog>";
    room += R"(<TrophySuccessDialog id="SUCCESS"><Control type="BUTTON" id="ID_OK" kind="0" left="0" top="0"/>
        <Control type="BUTTON" id="ID_VIEW_PROFILE" kind="0" left="200" top="0"/></TrophySuccessDialog>
      <TrophyErrorDialog id="ERROR"><Control type="LABEL" id="ID_ERROR" string="trophy_error_param" style="text" left="0" top="0"/>
        <Control type="LABEL" id="ID_ERROR_DESC" string="trophy_error_param" style="text" left="0" top="40"/>
        <Control type="BUTTON" id="ID_OK" kind="0" left="0" top="80"/></TrophyErrorDialog></Dialogs>)";
    return room;
}

// Runs a real room by hand: frames go by on a test clock, clicks are handed straight to the
// dialogs, and addresses the room opens are recorded. The player is global, so tests with several
// cases clear or overwrite the parts they depend on.
class TrophyRoom : public quarn::test::PanelEngine {
protected:
    // The recorders are lent to the slots after the base has set the engine up. TearDown ends the
    // lending in the reverse order, before the base's own clean-up.
    void SetUp() override
    {
        PanelEngine::SetUp();
        _ios_slot.emplace(quarn::os::ios, &_ios);
        _run_slot.emplace(quarn::os::run, &_run);
    }
    void TearDown() override
    {
        _run_slot.reset();
        _ios_slot.reset();
        PanelEngine::TearDown();
    }

    // The room needs its own node and the parent node that holds the settings and the other
    // dialogs. The default host is for tests that send nothing, and a glare period of 0 means that
    // the glare does not repeat.
    std::shared_ptr<CTrophyRoomDialog> Make(
        int trophies, const std::string& host = "http://127.0.0.1:1", float glare = 0.0f)
    {
        const quarn::CXmlNode dialogs = Node(RoomXml(trophies, host, glare), "Dialogs");
        return std::make_shared<CTrophyRoomDialog>(dialogs.SelectFirstNode("TrophyRoomDialog"), dialogs);
    }
    // Changes the player alone; a room learns of it when it opens or on the event of a new
    // adventure. The second value is the time of winning, which the submission carries: 1700000000
    // for T0.
    static void Win(int i) { data::user->_trophies["T" + std::to_string(i)] = { 10, 1700000000 + i }; }
    // Frames of 50 ms on both clocks.
    void Step(CTrophyRoomDialog& room, float seconds)
    {
        // The clock is moved before Update, so that a frame sees its own time. Step(room, 0.05f)
        // is exactly one frame. The time lives in the fixture and never runs backwards between
        // calls.
        for (float t = 0.0f; t < seconds; t += 0.05f) {
            _ms += 50;
            SetClocks(_ms);
            room.Update(0.05f);
        }
    }
    void OpenFully(CTrophyRoomDialog& room)
    {
        // Gives up after 100 frames, five seconds on the test clock, so that a room that never
        // opens fails the assertion instead of hanging.
        room.Open();
        for (int i = 0; i < 100 && !room.IsOpen(); ++i)
            Step(room, 0.05f);
        ASSERT_TRUE(room.IsOpen());
    }
    // Counts since the list was last cleared, so a test with several cases clears it for each.
    int Played(const std::string& name) const
    {
        return static_cast<int>(std::count(_media.played.begin(), _media.played.end(), name));
    }
    // Gives null both for an id that is not there and for a widget of another type.
    template <class T> static std::shared_ptr<T> Get(const quarn::AWidgetContainer& in, const std::string& id)
    {
        return std::dynamic_pointer_cast<T>(in.FindWidget(id));
    }
    // The page that ID_BUTTONS shows now. The submit and profile buttons are found through it and
    // not in the room directly.
    static std::shared_ptr<quarn::CGuiDialog> Page(const CTrophyRoomDialog& room)
    {
        return Get<quarn::CGuiPageControl>(room, "ID_BUTTONS")->GetCurrentPage();
    }
    // The control is looked up in one container and the click handed to another: a button on the
    // room's page is found in the page, but the room takes its click. No mouse position is
    // involved.
    static void Click(quarn::CGuiDialog& receiver, const quarn::AWidgetContainer& in, const std::string& id)
    {
        const auto control = Get<quarn::CGuiControl>(in, id);
        ASSERT_NE(control, nullptr) << id;
        receiver.OnControlClick(control.get());
    }
    // Opens the submission from the room, types and sends; the room keeps running.
    void Send(CTrophyRoomDialog& room, const std::string& login, const std::string& password, bool remember)
    {
        // The click has to open the dialog at once, without a frame in between.
        Click(room, *Page(room), "ID_SUBMIT");
        CTrophiesSubmitDialog& dialog = *room.GetSubmitDialog();
        ASSERT_TRUE(dialog.IsOpen());
        // Filled in after the opening, because a dialog opens with a login, password and tick of
        // its own, which would replace values set earlier.
        dialog.GetWidget<quarn::CGuiTextEdit>("ID_LOGIN")->SetText(login);
        dialog.GetWidget<quarn::CGuiTextEdit>("ID_PASSWORD")->SetText(password);
        dialog.GetWidget<quarn::CGuiCheckBox>("ID_REMEMBER")->SetChecked(remember);
        Click(dialog, dialog, "ID_SEND");
        // One frame for the room to act on the click. The sending is normally still under way
        // after it.
        Step(room, 0.05f);
    }
    // Runs frames until the room took the sender's result; the longest frame.
    std::chrono::steady_clock::duration RunUntilTaken(CTrophyRoomDialog& room)
    {
        // The service answers in real time while the frames run on the test clock, so the loop
        // sleeps 5 ms after each frame instead of racing through them.
        std::chrono::steady_clock::duration longest {};
        // Beyond the room's own time-out: it only catches a hang.
        const auto until = std::chrono::steady_clock::now() + 30s;
        // State 0 means that nothing is being sent and no result is waiting. It returns to 0 when
        // the room takes the result in one of these frames.
        while (room.GetSender()._state.load() != 0 && std::chrono::steady_clock::now() < until) {
            const auto start = std::chrono::steady_clock::now();
            Step(room, 0.05f);
            // The measure spans the frame alone, without the sleep that follows it.
            longest = std::max(longest, std::chrono::steady_clock::now() - start);
            std::this_thread::sleep_for(5ms);
        }
        EXPECT_EQ(room.GetSender()._state.load(), 0) << "the result was taken";
        return longest;
    }

    // The recorders are declared before the slots that point at them. Members are destroyed in
    // reverse order, so the slots go first even if TearDown has not emptied them.
    quarn::test::RecordingIos _ios;
    RecordingRun _run;
    // Optional, so that the lending starts in SetUp and ends in TearDown instead of lasting as
    // long as the fixture.
    std::optional<quarn::test::LentSlot<quarn::os::layer, quarn::IOsIOS>> _ios_slot;
    std::optional<quarn::test::LentSlot<quarn::os::layer, quarn::IOsRun>> _run_slot;
    // The test clock in milliseconds. Each test has a fixture of its own and so starts at 0.
    std::uint32_t _ms = 0;
};

// What is new is the difference between the player's trophies and the room's _trophies_state. Each
// case writes both by hand, opens the room and looks at what was animated.
TEST_F(TrophyRoom, OpeningRevealsTheTrophiesWonSinceTheLastVisit)
{
    const struct {
        const char* name;
        int trophies;
        // The first trophies, marked as seen at an earlier visit.
        int shown_before;
        int won;
        std::vector<std::string> beams; // started at this opening
        // The room's own sound is played once per opening, however many trophies are new.
        int sounds;
        // The sun needs every trophy of the room: 5 won of 5 bring it, 5 of 6 do not.
        bool sun;
    } cases[] = {
        { "3 old + 2 new, the last ones", 5, 3, 5, { "BEAM_03", "BEAM_04" }, 1, true },
        { "3 old + 2 new of 6", 6, 3, 5, { "BEAM_03", "BEAM_04" }, 1, false },
        { "nothing new", 5, 3, 3, {}, 0, false },
        { "no trophies", 5, 0, 0, {}, 0, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The player outlives the case, and trophies left from the one before would count as won.
        data::user->_trophies.clear();
        _media.played.clear();
        const auto room = Make(c.trophies);
        for (int i = 0; i < c.won; ++i)
            Win(i);
        for (int i = 0; i < c.shown_before; ++i)
            room->_trophies_state["T" + std::to_string(i)] = true;
        // Called once the old state is written and before the opening, so that the room starts
        // from the old trophies and animates the new ones alone.
        room->ResetTrophies();
        OpenFully(*room);

        std::vector<std::string> beams;
        for (const auto& beam : room->GetAppearingBeams())
            beams.push_back(beam->GetId());
        EXPECT_EQ(beams, c.beams);
        // Two sounds are told apart: trophy_acquire belongs to the room, chime to each trophy that
        // appears. With 3 old and 5 won that makes one and two.
        EXPECT_EQ(Played("trophy_acquire"), c.sounds);
        EXPECT_EQ(Played("chime"), c.won - c.shown_before)
            << "only the new ones are acquired with their appearance";
        EXPECT_EQ(room->GetAcquiredCount(), c.won);
        for (int i = 0; i < c.trophies; ++i) {
            SCOPED_TRACE(i);
            const auto trophy = Get<CGuiTrophy>(*room, "T" + std::to_string(i));
            EXPECT_EQ(trophy->IsAcquired(), i < c.won);
            EXPECT_EQ(room->_trophies_state["T" + std::to_string(i)], i < c.won);
            // The beams of the old trophies are on show as well, though they did not appear at
            // this opening.
            EXPECT_EQ(Get<CGuiBeam>(*room, "BEAM_" + Index(i))->IsClosed(), i >= c.won);
        }
        const auto sun = Get<CGuiBeam>(*room, "SUN");
        EXPECT_TRUE(sun->IsClosed()) << "not before the beams have finished";
        // Long enough for the beams' 0.5 s and for the sun that follows them.
        Step(*room, 2.0f);
        EXPECT_TRUE(room->GetAppearingBeams().empty());
        EXPECT_EQ(!sun->IsClosed(), c.sun);

        // Won while the room is open: shown at the next opening only.
        Win(c.trophies - 1);
        Step(*room, 0.5f);
        // The last trophy is already shown in the case where all 5 were won before the opening. In
        // the others it has just been won, and its state must stay false while the room is open.
        EXPECT_EQ(room->_trophies_state["T" + std::to_string(c.trophies - 1)], c.won == c.trophies);
    }
}

// The room's state is made to disagree with the player on purpose: T1 is marked as shown but not
// won, while T0 and T2 are won but not marked.
TEST_F(TrophyRoom, ANewAdventureRedrawsTheRoomFromThePlayerWithoutAnimation)
{
    const auto room = Make(3);
    room->_trophies_state["T1"] = true;
    Win(0);
    Win(2);
    data::user->_i_epoch = 1;
    // Event 103 is handed to the room directly, while it is still closed.
    room->OnEvent(103, quarn::core::param(), quarn::core::param());
    const std::map<std::string, bool> state = { { "T0", true }, { "T1", false }, { "T2", true } };
    // The whole map is compared, so the mark on T1 has to be turned to false and not merely
    // ignored.
    EXPECT_EQ(room->_trophies_state, state);
    EXPECT_EQ(room->_status, 1u);
    EXPECT_EQ(Played("chime"), 0) << "no appearance";
    EXPECT_TRUE(Get<CGuiTrophy>(*room, "T0")->IsAcquired());
    EXPECT_FALSE(Get<CGuiTrophy>(*room, "T1")->IsAcquired());
    // Beams go by the number of trophies and not by which ones are won: T0 and T2 light BEAM_00
    // and BEAM_01, and BEAM_02 stays closed.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Get<CGuiBeam>(*room, "BEAM_" + Index(i))->IsClosed(), i >= 2) << i;

    // Nothing is left to reveal at the next opening.
    OpenFully(*room);
    // The event has already brought the state in line with the player, so the opening finds no
    // difference to animate.
    EXPECT_EQ(Played("trophy_acquire"), 0);
    EXPECT_TRUE(room->GetAppearingBeams().empty());
}

TEST_F(TrophyRoom, HoldingATrophyShowsItsHintForItsState)
{
    const auto room = Make(2);
    Win(0);
    // Brings the trophies in line with the player without opening the room.
    room->OnEvent(103, quarn::core::param(), quarn::core::param());
    const auto pages = room->GetHintDialog()->GetPages();
    // The order matters. T0 is won and selects T0_1; T1 has no page, so T0_1 must still be there
    // after it.
    for (const auto& [trophy, page] : { std::make_pair("T0", "T0_1"), std::make_pair("T1", "T0_1") }) {
        SCOPED_TRACE(trophy);
        room->OnControlMouseHold(Get<CGuiTrophy>(*room, trophy).get());
        EXPECT_EQ(pages->GetCurrentPage()->GetId(), page) << "a trophy without a page leaves the page";
    }
    room->OnControlMouseHold(Get<CGuiTrophy>(*room, "T0").get());
    EXPECT_FALSE(room->GetHintDialog()->IsClosed());
    room->OnControlMouseLeave(Get<CGuiTrophy>(*room, "T0").get());
    // After 0.1 s the hint may be closed or still on its way, and both are accepted.
    Step(*room, 0.1f);
    EXPECT_TRUE(
        room->GetHintDialog()->IsClosed() || room->GetHintDialog()->GetViewState() == quarn::view_closing);
}

// A cup under the pointer shows its name and how it is won, as a held one does,
// and the pointer leaving it hides them again.
TEST_F(TrophyRoom, PointingAtATrophyShowsItsHintForItsState)
{
    const auto room = Make(2);
    Win(0);
    room->OnEvent(103, quarn::core::param(), quarn::core::param());
    // The hint comes here from the running frames and not from a direct call as in the holding
    // test, so the room has to be open.
    OpenFully(*room);
    Step(*room, 1.0f); // the won cup's appearance ends
    const auto pages = room->GetHintDialog()->GetPages();
    const auto cup = Get<CGuiTrophy>(*room, "T0");
    // The pointer is reported to the cup itself, and the hint is looked for one frame later.
    cup->EnterMouse();
    Step(*room, 0.05f);
    EXPECT_FALSE(room->GetHintDialog()->IsClosed());
    EXPECT_EQ(pages->GetCurrentPage()->GetId(), "T0_1");
    cup->LeaveMouse();
    Step(*room, 0.5f);
    EXPECT_TRUE(
        room->GetHintDialog()->IsClosed() || room->GetHintDialog()->GetViewState() == quarn::view_closing);
}

// The room remembers the status it showed last in _status. A different epoch at the opening starts
// the fade, and an equal one must leave everything still.
TEST_F(TrophyRoom, ANewEpochCrossFadesTheStatusAndClosingHidesTheOldOneAtOnce)
{
    const struct {
        const char* name;
        std::uint32_t shown;
        std::uint32_t epoch;
        int sounds;
    } cases[] = {
        { "epoch 2 to 3", 2, 3, 1 },
        { "same epoch", 2, 2, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        _media.played.clear();
        const auto room = Make(1);
        // Written before ResetTrophies, so that the room is set up with the old status and meets
        // the new epoch only when it opens.
        room->_status = c.shown;
        room->ResetTrophies();
        data::user->_i_epoch = c.epoch;
        const auto emitter = Get<quarn::CGuiEmitter>(*room, "STATUS_EMITTER");
        EXPECT_FALSE(emitter->IsAlive()) << "killed when built";
        OpenFully(*room);
        EXPECT_EQ(Played("status_change"), c.sounds);
        // The remembered status moves on as the fade starts, not when it ends.
        EXPECT_EQ(room->_status, c.epoch);
        const auto old_image = Get<quarn::CGuiImage>(*room, "STATUS_I_" + Index(static_cast<int>(c.shown)));
        const auto new_image = Get<quarn::CGuiImage>(*room, "STATUS_I_" + Index(static_cast<int>(c.epoch)));
        EXPECT_TRUE(new_image->IsOpen());
        // With the same epoch the image is simply there: no emitter and no animation.
        if (c.sounds == 0) {
            EXPECT_FALSE(emitter->IsAlive());
            EXPECT_FALSE(new_image->IsAnyPlaying());
            continue;
        }
        EXPECT_TRUE(emitter->IsAlive());
        EXPECT_TRUE(old_image->IsAnyPlaying()) << "the old status fades out";
        EXPECT_TRUE(new_image->IsAnyPlaying()) << "the new one fades in";
        Step(*room, 1.0f);
        // Transparency runs from 0, opaque, to 1. After a second the old image has to be past 0.3
        // and the new one below 0.7. The limits are loose, to check that both fades move in the
        // right direction and not how long they take.
        EXPECT_GT(old_image->GetSprite()->GetTransparency(), 0.3f);
        EXPECT_LT(new_image->GetSprite()->GetTransparency(), 0.7f);

        // Closed in the middle of the fade, which must not leave the old status behind.
        room->Close();
        for (int i = 0; i < 100 && !room->IsClosed(); ++i)
            Step(*room, 0.05f);
        ASSERT_TRUE(room->IsClosed());
        EXPECT_TRUE(old_image->IsClosed()) << "hidden at once, though still fading";
        // The transparency is put back to opaque too; otherwise the image would still be faded the
        // next time it is shown.
        EXPECT_FLOAT_EQ(old_image->GetSprite()->GetTransparency(), 0.0f);
        EXPECT_FALSE(old_image->IsAnyPlaying());
        EXPECT_TRUE(Get<quarn::CGuiLabel>(*room, "STATUS_L_" + Index(static_cast<int>(c.shown)))->IsClosed());
    }
}

// The switch is read when the room opens and decides the page of buttons. The glare then starts at
// the opening and comes back after glare_period seconds, or not at all when the period is 0.
TEST_F(TrophyRoom, TheSubmissionShowsOnlyWhileSendTrophiesIsOnAndItsGlareRepeatsByItsPeriod)
{
    const struct {
        const char* name;
        int send; // -1: the value does not exist
        float glare;
        const char* page;
        bool glares;
        bool again; // after a period
    } cases[] = {
        { "absent", -1, 2.0f, "NOT_SEND_TROPHIES", false, false },
        { "off", 0, 2.0f, "NOT_SEND_TROPHIES", false, false },
        { "on, every 2 s", 1, 2.0f, "SEND_TROPHIES", true, true },
        { "on, period 0: once", 1, 0.0f, "SEND_TROPHIES", true, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Shipped settings may hold the value; absent then reads as off as well.
        if (c.send >= 0 || quarn::engine::values->Find("send_trophies"))
            SetValue("send_trophies", c.send < 0 ? 0 : c.send);
        data::user->_trophies.clear();
        Win(0);
        const auto room = Make(2, "http://127.0.0.1:1", c.glare);
        OpenFully(*room);
        ASSERT_NE(Page(*room), nullptr);
        EXPECT_EQ(Page(*room)->GetId(), c.page);
        // Null on the page without the submission, so the checks below ask for the widget before
        // its state.
        const auto glare = Get<quarn::CGuiEmitter>(*Page(*room), "ID_GLARE_SUBMIT");
        EXPECT_EQ(glare && glare->IsAlive(), c.glares);
        EXPECT_EQ(room->_glare_submit_button, c.glares);
        // The first glare is ended by hand, so that one found alive later must have been started
        // again.
        if (glare)
            glare->Kill();
        // Half a second past the period: 2.5 s for a period of 2, and 0.5 s for a period of 0,
        // where nothing may start.
        Step(*room, c.glare + 0.5f);
        EXPECT_EQ(glare && glare->IsAlive(), c.again);
        Step(*room, 5.0f);
        EXPECT_EQ(glare && glare->IsAlive(), c.again) << "and again after each period";
    }
}

TEST_F(TrophyRoom, TheProfileAddressCarriesTheLoginEncoded)
{
    const struct {
        const char* login;
        // A space becomes a plus. Letters, digits and - . _ ~ stay, and other bytes become a
        // percent sign with two lower-case hex digits. It goes by bytes and not by characters, so
        // the two bytes C3 A9 give %c3%a9.
        const char* encoded;
    } cases[] = {
        { "ann", "ann" },
        { "ann lee", "ann+lee" },
        { "\xC3\xA9mile", "%c3%a9mile" },
        { "a-b.c_d~e", "a-b.c_d~e" },
        { "a/b?c=d&e%", "a%2fb%3fc%3dd%26e%25" },
        { "", "" },
    };
    const auto room = Make(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.login);
        EXPECT_EQ(CTrophyRoomDialog::EncodeLogin(c.login), c.encoded);
        _run.opened.clear();
        data::user->_trophies_send_login = c.login;
        // Takes the login kept with the player, which is set just above.
        room->OpenUserProfile(false);
        // The recorder stands in for the system's browser. The empty login still opens the
        // address, with nothing between its two slashes.
        EXPECT_EQ(_run.opened,
            std::vector<std::string> {
                "https://service.example/player/" + std::string(c.encoded) + "/page" });
    }
}

// Both cases start from an older kept login. Success has to replace it when the box is ticked and
// erase it when it is not.
TEST_F(TrophyRoom, ASuccessfulSendingRemembersOrForgetsTheLoginAsTicked)
{
    SetValue("send_trophies", 1);
    const struct {
        const char* name;
        bool remember;
        const char* kept_login;
        const char* kept_password;
    } cases[] = {
        { "remember", true, "ann", "s3cret" },
        { "forget", false, "", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has a service of its own with one prepared answer. Code 0 in the body is what
        // makes the sending a success.
        LoopbackServer server(
            { { Answer::reply, HttpReply(200, "\nCODE=0&URL=https://service.example/p") } });
        const auto room = Make(2, server.Address());
        data::user->_trophies_send_login = "old";
        data::user->_trophies_send_password = "older";
        Win(0);
        OpenFully(*room);
        // The profile button depends on a kept login, and "old" is one.
        ASSERT_TRUE(Get<quarn::CGuiControl>(*Page(*room), "ID_VIEW_PROFILE")->IsEnabled());
        Send(*room, "ann", "s3cret", c.remember);
        // Which submission dialog is used depends on whether a login was kept when the button was
        // clicked; true stands for the case that one was.
        EXPECT_EQ(room->GetSubmitDialog(), room->GetSubmitDialog(true))
            << "a kept login opens its own dialog";
        EXPECT_EQ(room->GetSubmitDialog()->GetMode(), CTrophiesSubmitDialog::tsm_sending);
        RunUntilTaken(*room);
        EXPECT_TRUE(room->GetSuccessDialog()->IsOpen());
        EXPECT_EQ(room->_sent_logins, std::vector<std::string> { "ann" });
        // Once the trophies are sent, the button must stop drawing attention: both the glare and
        // its timer are off.
        EXPECT_FALSE(room->_glare_submit_button);
        EXPECT_FALSE(room->IsGlareTimerRunning());
        EXPECT_EQ(data::user->_trophies_send_login, c.kept_login);
        EXPECT_EQ(data::user->_trophies_send_password, c.kept_password);
        // Without the tick no login is kept any more, so the button that was enabled before is now
        // disabled.
        EXPECT_EQ(Get<quarn::CGuiControl>(*Page(*room), "ID_VIEW_PROFILE")->IsEnabled(), c.remember);
        const std::vector<std::string> requests = server.Requests();
        ASSERT_EQ(requests.size(), 1u);
        // The typed login, the password's digest and the trophies won.
        std::string digest;
        // The typed password is not sent as it is; the service gets its MD5 digest.
        MD5PHPHasher::MD5Hash("s3cret", digest);
        // The expected body is built with the program's own encoder, so this checks which data was
        // sent and not the format on the wire.
        net::TrophyData expected;
        expected.InitLoginData("ann", digest, quarn::engine::values->FindVal<std::string>("game_id", ""),
            quarn::engine::values->FindVal<std::string>("game_version", ""));
        expected.AddTrophy("T0", 1700000000);
        const std::string wire = net::TrophyMessage::Encode(net::TrophyMessage::BuildBody(expected, false));
        // The body starts four characters after the position found, past the blank line that ends
        // the headers.
        EXPECT_EQ(requests[0].substr(requests[0].find("\r\n\r\n") + 4), wire);

        // The success dialog: the typed login's profile, then OK closes both.
        _run.opened.clear();
        // When the login was to be forgotten the player's kept login is empty by now, yet the
        // address still holds ann: this dialog uses the login that was sent.
        Click(*room, *room->GetSuccessDialog(), "ID_VIEW_PROFILE");
        Step(*room, 0.05f);
        EXPECT_EQ(_run.opened, std::vector<std::string> { "https://service.example/player/ann/page" });
        // One click has to close the success dialog and the submission dialog beneath it.
        Click(*room, *room->GetSuccessDialog(), "ID_OK");
        Step(*room, 0.05f);
        EXPECT_FALSE(room->GetSuccessDialog()->IsOpen());
        EXPECT_FALSE(room->GetSubmitDialog()->IsOpen());
    }
}

// A failure shows its own texts, or the game's texts for an answer it does not
// know (no advice about a connection that worked), and goes to the log with the
// exchange, the password's digest left out: as a warning, the service's failure
// being no error of the game's.
TEST_F(TrophyRoom, AFailedSendingShowsItsErrorLogsItAndChangesNothing)
{
    SetValue("send_trophies", 1);
    const char* const unknown_desc
        = "The trophy service answered in a way this game does not understand. Try again later.";
    const struct {
        const char* name;
        Answer answer;
        const char* title;
        const char* description;
        // Name and code as the log writes them. A code past the known ones, 77 here, has no name
        // and gets a sentence instead.
        const char* error; // in the log's warning entry
        const char* exchange; // in an entry of the exchange
        // The default lets the other rows leave this field out.
        bool down = false; // no service listens at the address
    } cases[] = {
        { "wrong password", { Answer::reply, HttpReply(200, "\nCODE=2") }, "Wrong password",
            "Check your login and password.", "WRONGPASSWORD (code 2)", "server return(status): 200" },
        { "a name without texts", { Answer::reply, HttpReply(503, "") }, "Unexpected answer", unknown_desc,
            "SYSTEMERROR (code 7)", "server return(status): 503" },
        { "a code past the table", { Answer::reply, HttpReply(200, "\nCODE=77") }, "Unexpected answer",
            unknown_desc, "an answer the game does not know (code 77)", "CODE=77" },
        { "a service that is down", {}, "Unexpected answer", unknown_desc, "NOCONNECTION (code 3)",
            "exchange failed: ", true },
    };
    std::string digest;
    // Needed to search the log for the digest, which must not appear there.
    MD5PHPHasher::MD5Hash("pw", digest);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One log per case, so the counts below start from zero. It is declared before the slot
        // and the room and so outlives both, and can still take what the room logs while it is
        // destroyed.
        quarn::test::RecordingLog log;
        const quarn::test::LentSlot<quarn::kernel::layer, quarn::ILog> lent(quarn::kernel::log, &log);
        LoopbackServer server({ c.answer });
        // For the service that is down the room gets a free port with nobody listening, instead of
        // the running server's address.
        const auto room = Make(
            1, c.down ? "http://127.0.0.1:" + std::to_string(LoopbackServer::FreePort()) : server.Address());
        // Without a kept login the room has to use the other submission dialog, the one asked for
        // with false.
        data::user->_trophies_send_login.clear();
        data::user->_trophies_send_password.clear();
        OpenFully(*room);
        Send(*room, "ann", "pw", true);
        EXPECT_EQ(room->GetSubmitDialog(), room->GetSubmitDialog(false));
        RunUntilTaken(*room);
        EXPECT_TRUE(room->GetErrorDialog()->IsOpen());
        for (const auto& [id, text] :
            { std::make_pair("ID_ERROR", c.title), std::make_pair("ID_ERROR_DESC", c.description) }) {
            const auto label = room->GetErrorDialog()->GetWidget<quarn::CGuiLabel>(id);
            // Called for its effect and not for its result, before the formatted text is read.
            label->GetLabel().GetBound();
            EXPECT_EQ(label->GetLabel().GetFormattedText().str(), text) << id;
        }
        // Level 3 holds the one warning and level 4 the exchange; level 2, for errors, must stay
        // empty.
        EXPECT_EQ(log.GetCount(2), 0u);
        EXPECT_EQ(log.GetCount(3), 1u);
        EXPECT_TRUE(log.Contains(c.error, 3));
        EXPECT_TRUE(log.Contains(c.exchange, 4));
        EXPECT_TRUE(log.Contains("login=\"ann\"", 4)) << "the submission sent";
        // No level is given here, so the digest is searched for in all entries.
        EXPECT_FALSE(log.Contains(digest));
        EXPECT_EQ(room->GetSubmitDialog()->GetMode(), CTrophiesSubmitDialog::tsm_none);
        EXPECT_TRUE(room->_sent_logins.empty());
        // Remembering was ticked, but a login is kept only after a success.
        EXPECT_EQ(data::user->_trophies_send_login, "");
        Click(*room, *room->GetErrorDialog(), "ID_OK");
        Step(*room, 0.05f);
        EXPECT_FALSE(room->GetErrorDialog()->IsOpen());
    }
}

// The limit counts different logins that were sent with success. A login already in the list may
// be sent again even when the list is full.
TEST_F(TrophyRoom, FiveLoginsAreKeptAndASixthIsRefused)
{
    SetValue("send_trophies", 1);
    const std::vector<std::string> five = { "a", "b", "c", "d", "e" };
    const struct {
        const char* name;
        std::vector<std::string> stored;
        const char* login;
        bool sent;
    } cases[] = {
        { "a fifth", { "a", "b", "c", "d" }, "e", true },
        { "a sixth", five, "f", false },
        { "one of the five", five, "c", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackServer server({ { Answer::reply, HttpReply(200, "\nCODE=0") } });
        const auto room = Make(1, server.Address());
        room->_sent_logins = c.stored;
        OpenFully(*room);
        Send(*room, c.login, "pw", false);
        // The refusal comes with the click itself. The submission dialog shows it on its own error
        // page, and the separate error dialog is not involved.
        if (!c.sent) {
            EXPECT_EQ(room->GetSubmitDialog()->GetMode(), CTrophiesSubmitDialog::tsm_error);
            EXPECT_EQ(room->GetSender()._state.load(), 0) << "nothing sent";
            const auto page = room->GetSubmitDialog()->GetWidget<quarn::CGuiPageControl>("ID_SEND_STATE");
            EXPECT_EQ(page->GetCurrentPage()->GetId(), "ERROR");
            EXPECT_EQ(room->_sent_logins, c.stored);
            // The state alone could have gone back to 0 after a quick exchange; the server's empty
            // list shows that no request arrived.
            EXPECT_TRUE(server.Requests().empty());
            continue;
        }
        RunUntilTaken(*room);
        EXPECT_TRUE(room->GetSuccessDialog()->IsOpen());
        // Five in both cases: the fifth login is added to four, and "c" is not added a second
        // time.
        EXPECT_EQ(room->_sent_logins.size(), std::max<std::size_t>(c.stored.size(), 5u));
    }
}

TEST_F(TrophyRoom, NoFrameWaitsForTheServiceAndDestroyingTheRoomMidSendReturnsAtOnce)
{
    SetValue("send_trophies", 1);
    // The interface sounds are loaded as a scene opens, not in the frames measured here.
    quarn::engine::rm::sound_cache->Precache(std::uint32_t { 0 });
    // The request is left without an answer, so the sending stays under way for the rest of the
    // test.
    LoopbackServer server({ { Answer::stall, "" } });
    auto room = Make(1, server.Address());
    OpenFully(*room);
    Send(*room, "ann", "pw", true);
    // State 1 is a sending under way. If it were over already, the frames below would prove
    // nothing.
    ASSERT_EQ(room->GetSender()._state.load(), 1);
    // A frame that waited would last until the room's time-out of ten seconds;
    // a heavily loaded sanitizer build can take a second for one that does not.
    const auto until = std::chrono::steady_clock::now() + 800ms;
    std::chrono::steady_clock::duration longest {};
    while (std::chrono::steady_clock::now() < until) {
        const auto start = std::chrono::steady_clock::now();
        Step(*room, 0.05f);
        longest = std::max(longest, std::chrono::steady_clock::now() - start);
    }
    // Five seconds lies well above a slow frame and well below the time-out of ten, so it fails
    // only if a frame really waited.
    EXPECT_LT(longest, 5s);
    // Reopened while sending: the dialog shows the sending with the values typed.
    Click(*room->GetSubmitDialog(), *room->GetSubmitDialog(), "ID_CLOSE");
    Step(*room, 0.05f);
    // Closing the dialog does not stop the sending, as the mode after the reopening shows.
    EXPECT_FALSE(room->GetSubmitDialog()->IsOpen());
    Click(*room, *Page(*room), "ID_SUBMIT");
    EXPECT_EQ(room->GetSubmitDialog()->GetMode(), CTrophiesSubmitDialog::tsm_sending);
    EXPECT_EQ(room->GetSubmitDialog()->GetLogin(), "ann");
    // Disabled, so that a second sending cannot be started over the first.
    EXPECT_FALSE(room->GetSubmitDialog()->GetWidget<quarn::CGuiControl>("ID_SEND")->IsEnabled());

    const auto start = std::chrono::steady_clock::now();
    // The room is destroyed while the request is still unanswered. Waiting for the answer here
    // would take until the time-out and go past the limit below.
    room.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

// Both shipped submission dialogs show a password, typed or remembered, as
// stars only; the login shows as it is.
// Each rank of the shipped room, from before the first epoch to the last one,
// shows a badge picture of its own: each drawn alone, whole and opaque whatever
// its fade, differs from every other in a good part of its pixels.
TEST_F(TrophyRoom, EachRankOfTheShippedRoomShowsABadgeOfItsOwn)
{
    // The settings the game uses and not RoomXml, read by a path relative to the working folder.
    const quarn::CXmlFile document("settings/scenes/common/trophy_room.xml", quarn::CXmlFile::file_name);
    const quarn::CXmlNode dialogs = document.SelectFirstNode("Dialogs");
    const auto room
        = std::make_shared<CTrophyRoomDialog>(dialogs.SelectFirstNode("TrophyRoomDialog"), dialogs);
    constexpr int k_ranks = 8; // before the first epoch, then one for each of the seven
    // The side of a badge in pixels. The sprites are asserted to have this size, because the
    // pixels are read back as a square of it.
    constexpr int k_side = 64;
    // Holds the badges of the ranks before, so that each new one is compared with all of them and
    // every pair is looked at once.
    std::vector<std::vector<std::uint8_t>> badges;
    for (int rank = 0; rank < k_ranks; ++rank) {
        SCOPED_TRACE("rank " + Index(rank));
        const auto image = Get<quarn::CGuiImage>(*room, "STATUS_I_" + Index(rank));
        ASSERT_NE(image, nullptr);
        ASSERT_NE(image->GetSprite(), nullptr);
        // Where the room puts every badge, whole and opaque whatever its fade.
        quarn::CSprite& sprite = *image->GetSprite();
        // Apart from the current status the room keeps its badges hidden or faded, and such a
        // sprite would draw nothing to compare.
        sprite.SetVisible(true);
        sprite.TransparentTo(0.0f);
        // A frame of its own, cleared to black, with this sprite alone in it: the room's
        // background would make all badges look partly alike.
        quarn::kernel::graphics->BeginScene({});
        quarn::kernel::graphics->Clear(0xFF000000u, 3);
        sprite.Render();
        quarn::kernel::graphics->EndScene();
        const quarn::Quad& quad = sprite.GetQuad();
        // Corners 0 and 2 lie opposite each other, so their difference is the sprite's size on the
        // screen.
        ASSERT_FLOAT_EQ(quad.v[2].x - quad.v[0].x, static_cast<float>(k_side));
        ASSERT_FLOAT_EQ(quad.v[2].y - quad.v[0].y, static_cast<float>(k_side));
        const int left = static_cast<int>(quad.v[0].x);
        const int top = static_cast<int>(quad.v[0].y);
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        std::vector<std::uint8_t> badge(k_side * k_side * 4);
        // OpenGL counts rows from the bottom, while the sprite's top is counted from above. With a
        // viewport 768 high and a top of 600, the square starts at 768 - 600 - 64 = 104. The rows
        // arrive upside down, but alike for all badges, so comparing them still works.
        glReadPixels(
            left, viewport[3] - top - k_side, k_side, k_side, GL_RGBA, GL_UNSIGNED_BYTE, badge.data());
        // A pixel counts as lit when its three colours add up to more than 60 of 765. More than a
        // quarter of the 4096 pixels have to be lit, so two badges that failed to draw cannot pass
        // as badges.
        int lit = 0;
        for (std::size_t p = 0; p < badge.size(); p += 4)
            lit += badge[p] + badge[p + 1] + badge[p + 2] > 60 ? 1 : 0;
        EXPECT_GT(lit, k_side * k_side / 4) << "the badge is drawn";
        for (std::size_t other = 0; other < badges.size(); ++other) {
            int differing = 0;
            for (std::size_t p = 0; p < badge.size(); p += 4) {
                // The largest difference among the three colours; alpha is left out. Above 32 the
                // pixel counts as different, and more than 409 of the 4096 pixels must be.
                int most = 0;
                for (int channel = 0; channel < 3; ++channel)
                    most = std::max(most, std::abs(badge[p + channel] - badges[other][p + channel]));
                differing += most > 32 ? 1 : 0;
            }
            EXPECT_GT(differing, k_side * k_side / 10)
                << "the same badge as rank " << Index(static_cast<int>(other));
        }
        // Added after the comparison, or the badge would be compared with itself.
        badges.push_back(std::move(badge));
    }
}

TEST_F(TrophyRoom, TheShippedSubmissionDialogsMaskThePassword)
{
    const quarn::CXmlFile document("settings/scenes/common/trophy_room.xml", quarn::CXmlFile::file_name);
    for (const char* kind : { "TrophySubmitDialog", "TrophySubmitLoginDialog" }) {
        SCOPED_TRACE(kind);
        // The dialog is built alone from its node, without a room, since only its own fields
        // matter here.
        const auto dialog = std::make_shared<CTrophiesSubmitDialog>(
            document.SelectFirstNode("Dialogs").SelectFirstNode(kind), nullptr);
        dialog->Open("ann", "s3cret", true);
        dialog->Update(0.016f);
        const auto password = dialog->GetWidget<quarn::CGuiTextEdit>("ID_PASSWORD");
        const auto login = dialog->GetWidget<quarn::CGuiTextEdit>("ID_LOGIN");
        ASSERT_NE(password, nullptr);
        ASSERT_NE(login, nullptr);
        // One star for each character: six for the remembered password, and five below for the one
        // typed in its place.
        EXPECT_EQ(password->GetDisplay().str(), "******");
        EXPECT_EQ(login->GetDisplay().str(), "ann");
        // Replaces the text in the open field, so the mask is checked for new input as well as for
        // the password passed to Open.
        password->SetCurText(quarn::core::ustring("typed"));
        dialog->Update(0.016f);
        EXPECT_EQ(password->GetDisplay().str(), "*****");
    }
}

// The fields stop at their width: a login as long as a mail address often is fits.
TEST_F(TrophyRoom, TheShippedSubmissionDialogsHoldALongAddress)
{
    const quarn::CXmlFile document("settings/scenes/common/trophy_room.xml", quarn::CXmlFile::file_name);
    for (const char* kind : { "TrophySubmitDialog", "TrophySubmitLoginDialog" }) {
        SCOPED_TRACE(kind);
        const auto dialog = std::make_shared<CTrophiesSubmitDialog>(
            document.SelectFirstNode("Dialogs").SelectFirstNode(kind), nullptr);
        // 32 characters, as many as the password below has, so that one length serves to check
        // both fields.
        const std::string address = "alexandra.vanderberg@example.org";
        dialog->Open(address, "a-password-of-32-characters-here", true);
        dialog->Update(0.016f);
        for (const char* id : { "ID_LOGIN", "ID_PASSWORD" }) {
            const auto edit = dialog->GetWidget<quarn::CGuiTextEdit>(id);
            ASSERT_NE(edit, nullptr);
            // Characters that did not fit would be missing from the text, so the full length shows
            // that nothing was cut.
            EXPECT_EQ(edit->GetText().size(), address.size()) << id;
            EXPECT_LE(edit->GetLabel().GetWidth(), 248.0f) << id;
        }
    }
}

// Follows a password from the dialog to the disk: a sending with the box ticked, a save of the
// profile, then a search through every file in the test's folder.
TEST_F(TrophyRoom, AfterARememberedSendingOnlyTheOwnerOnlyFileHoldsThePassword)
{
    SetValue("send_trophies", 1);
    LoopbackServer server({ { Answer::reply, HttpReply(200, "\nCODE=0") } });
    quarn::test::FakeGame game;
    // The game owns the room, because the profiles are initialised with a game. The reference
    // taken below is valid for as long as game lives.
    game.trophy_room = std::unique_ptr<CTrophyRoomDialog>(new CTrophyRoomDialog(
        Node(RoomXml(1, server.Address(), 0.0f), "Dialogs").SelectFirstNode("TrophyRoomDialog"),
        Node(RoomXml(1, server.Address(), 0.0f), "Dialogs")));
    CTrophyRoomDialog& room = *game.trophy_room;
    const std::string profiles = SaveFolder() + "/profiles.bin";
    data::CreateProfiles(profiles, nullptr, nullptr);
    // The order is fixed: the profiles need the game before a user is added, and the user must
    // exist before becoming the current one. The sending below then writes to that user.
    data::profiles->Init(game);
    ASSERT_TRUE(data::profiles->AddUser("Ann", false));
    ASSERT_TRUE(data::profiles->SetCurUser("Ann"));
    // Unusual enough not to turn up in another file by chance, since the files are searched for it
    // as plain text.
    const std::string password = "s3cret-Pa55";
    std::string digest;
    MD5PHPHasher::MD5Hash(password.c_str(), digest);
    OpenFully(room);
    Send(room, "ann", password, true);
    RunUntilTaken(room);
    ASSERT_EQ(data::user->_trophies_send_password, password);
    // The sending changes the player in memory; this call makes sure that the profile is written
    // before the files are searched.
    ASSERT_TRUE(data::profiles->SaveCurUser());
    ASSERT_EQ(server.Requests().size(), 1u);

    int holders = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(_work.path())) {
        if (!entry.is_regular_file())
            continue;
        const std::string text = quarn::test::ReadDiskFile(entry.path().string());
        SCOPED_TRACE(entry.path().string());
        // The digest is what the service receives, and it must not be stored in any file, not even
        // beside the password.
        EXPECT_EQ(text.find(digest), std::string::npos);
        if (text.find(password) == std::string::npos)
            continue;
        ++holders;
        EXPECT_EQ(entry.path().filename(), CTrophyPasswords::_s_file_name);
        // The permission bits have to equal reading and writing for the owner; any further bit,
        // for the group or for others, fails.
        EXPECT_EQ(std::filesystem::status(entry.path()).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }
    // The checks in the loop would also pass if no file held the password, so the count makes sure
    // that it was really kept, and in one file.
    EXPECT_EQ(holders, 1);
    // Done while game still exists, because the profiles were initialised with it.
    data::DestroyProfiles();
}

} // namespace
