/*
 * Brings the engine up for the shell: iosInitApp fills the engine's start-up record, creates the
 * engine from it and then registers the game's own control types under their script names. An
 * exception on that path is sorted by type into a plain report, which goes to the log and, for
 * some kinds, to a message box. After a failure the engine is destroyed and the answer is 1;
 * success answers 0.
 */
#include "velmora/app/app_init.h"

#include "quarn/core/crush_exception.h"
#include "quarn/core/profiler.h"
#include "quarn/core/random.h"
#include "quarn/gui/controls.h"
#include "quarn/kernel/log.h"
#include "quarn/os/os_sys.h"
#include "quarn/registry/os.h"
#include "quarn/sys/platform.h"
#include "velmora/widgets/controls/gui_area.h"
#include "velmora/widgets/controls/gui_beam.h"
#include "velmora/widgets/controls/gui_progress_emitter.h"
#include "velmora/widgets/controls/gui_time_winder.h"
#include "velmora/widgets/controls/gui_trophy.h"

#include <new>
#include <utility>

quarn::engine::ini MakeGameIni(float app_scale)
{
    quarn::engine::ini e;
    quarn::kernel::ini& k = e.kernel;
    k.title = "Velmora ver.1.3.0";
    k.store_location = quarn::store_removable_or_work;
    k.store_exec_folder = "Save";
    k.store_work_folder = "Vesk/Velmora1";
    k.use_pak = true;
    k.pak_file = "resources.pak";
    k.folder_mode = 0;
    // These volumes, like the custom cursor below, hold only until CGame::PreInit applies the
    // player's options.
    k.sound_volume = 50;
    k.music_volume = 10;
    k.z_buffer = true;
    k.wnd.wnd_name = "Velmora";
    k.wnd.wnd_title = "Velmora";

    quarn::engine::rm::ini& r = e.rm;
    r.render_state_script = "settings/render_states.xml";
    r.texture_source = "settings/tex_precache.bin";
    r.texture_precache = false;
    r.use_precache_file = true;
    // The threshold sits just under 2, so a scale of 2.0 selects the HD textures and 1.0 does not,
    // without testing a float for equality.
    r.texture_hd = app_scale > 1.9f;
    r.texture_hd_only = false;
    r.sample_script = "settings/samples.xml";
    r.music_script = "settings/musics.xml";
    r.sprite_script = "settings/graphics.xml";
    r.sprite_fps = 60.0f;
    r.font_script = "settings/fonts.xml";
    r.locale_script = "settings/locale.xml";
    r.gui_script = "settings/controls.xml";
    r.cursor_script = "settings/cursors.xml";

    e.particles.atlas_width = 512;
    e.particles.atlas_height = 512;
    e.loop_clear = true;
    e.loop_fps = 0.0f;
    e.loop_show_status = true;
    e.loop_status_style = "fps";
    e.cursor_default = "default";
    e.cursor_custom = true;
    return e;
}

// Rethrows the stored exception so that the handlers can sort it by type; failure must not be
// null. The bad_alloc handler has to stand before the std::exception one, its base class, or
// running out of memory would be reported as a general exception.
StartupFailure DescribeStartupFailure(const std::exception_ptr& failure)
{
    StartupFailure report;
    try {
        std::rethrow_exception(failure);
    } catch (const quarn::core::crush_exception& e) {
        // The source file and line travel separately from the text, so the log can record them as
        // the message's origin.
        report.log_text = e.what();
        report.file = e._file;
        report.line = e._line;
    } catch (const std::bad_alloc&) {
        report.log_text = "Program crashed - not enough memory.";
        report.show_box = true;
        report.box_text = "Program crushed - not enough memory.";
    } catch (const std::exception& e) {
        // Built as a string: a long exception text is never cut or overrun.
        report.log_text = std::string("Program crashed - ") + e.what();
        report.show_box = true;
        report.box_text = report.log_text;
    } catch (...) {
        report.log_text = "Program crashed - unknown exception.";
        report.show_box = true;
        report.box_text = "Program crushed - unknown exception.";
    }
    return report;
}

void RegisterGameControls()
{
    quarn::engine::controls->Register("TIMEWINDER", &quarn::GuiControlCreator<CGuiTimeWinder>::CreateControl);
    quarn::engine::controls->Register("TROPHY", &CGuiTrophy::CreateControl);
    quarn::engine::controls->Register("BEAM", &quarn::GuiControlCreator<CGuiBeam>::CreateControl);
    quarn::engine::controls->Register(
        "PROGRESSEMITTER", &quarn::GuiControlCreator<CGuiProgressEmitter>::CreateControl);
    quarn::engine::controls->Register("AREA", &CGuiArea::CreateControl);
}

namespace {

void ReportStartupFailure(const StartupFailure& report)
{
    // A failure can come before the engine has made its log or system service, so each is checked
    // before use.
    if (quarn::kernel::log.available()) {
        if (report.file.empty() && report.line == 0)
            quarn::kernel::log->Critical("%s", report.log_text.c_str());
        else
            quarn::kernel::log->Critical(
                static_cast<int>(report.line), report.file.c_str(), "%s", report.log_text.c_str());
    }
    if (report.show_box && quarn::os::sys.available())
        quarn::os::sys->PopupMessage(quarn::sys::message_error, report.box_text.c_str(), "Crash");
}

} // namespace

int iosInitApp(quarn::engine::ini& record)
{
    quarn::core::random_seed(0);
    quarn::profiler::create_and_start_timer(1);
    quarn::profiler::create_and_start_timer(2);
    try {
        // The assignment below replaces the whole record, and MakeGameIni does not set the
        // caller's claim_save_folder. It is moved out first and put back before Create reads the
        // record.
        auto claim = std::move(record.kernel.claim_save_folder);
        record = MakeGameIni(iosGetAppScale());
        record.kernel.claim_save_folder = std::move(claim);
        quarn::engine::Create(record);
        quarn::kernel::log->Info("Engine initialized in %5.3f seconds", quarn::profiler::read_timer(1));
        RegisterGameControls();
        return 0;
    } catch (...) {
        // Reporting comes before Destroy, while whatever log and message box the engine managed to
        // make can still be used.
        ReportStartupFailure(DescribeStartupFailure(std::current_exception()));
    }
    quarn::engine::Destroy();
    return 1;
}
