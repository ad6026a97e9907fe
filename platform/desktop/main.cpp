// The desktop shell's entry: starts the engine and runs the scene in a window
// (or headless, writing a screenshot), reporting what escapes start-up.
#include "desktop_app.h"
#include "display_loss.h"
#include "quarn/core/crush_exception.h"
#include "quarn/engine/engine.h"
#include "quarn/sys/allocator.h"
#include "renderer_threads.h"
#include "signals.h"
#include "start_steps.h"

#include <cstdio>
#include <exception>
#include <new>

#ifdef QUARN_KEEP_GL_DRIVER
#include "keep_gl_driver.h"
#endif

int main(int argc, char** argv)
{
    quarn::desktop::CStartSteps::Begin();
    FixAllocatorThresholds();
    quarn::desktop::FailWritesToBrokenPipes();
    quarn::desktop::EndOnHangUpAsOnTerminate();
    quarn::desktop::Options options;
    if (!quarn::desktop::ParseOptions(argc, argv, options))
        return 2;
    if (options.help)
        return 0;
    quarn::desktop::CStartSteps::Pass("the command line read");
    // Before SDL opens the display and loads the GL library.
    const quarn::desktop::CRendererThreads threads = quarn::desktop::CRendererThreads::Choose();
    options.renderer_threads = threads.Describe();
    if (!options.headless)
        quarn::desktop::CDisplayLoss::Watch();
    if (!quarn::desktop::OpenDisplay(options))
        return 1;
    quarn::desktop::CStartSteps::Pass("the display checked");
    try {
        quarn::desktop::CDesktopApp app(options);
        // The engine's start made the GL context.
        threads.Release();
        quarn::desktop::CDisplayLoss::WindowMade();
        return app.Run();
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "Program crashed - not enough memory.\n");
    } catch (const quarn::core::crush_exception& e) {
        std::fprintf(stderr, "Program crashed - %s\n", e.what());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Program crashed - %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "Program crashed - unknown exception.\n");
    }
    quarn::engine::Destroy();
    return 1;
}
