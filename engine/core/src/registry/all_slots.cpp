#include "quarn/registry/all_slots.h"

#include "quarn/registry/engine.h"
#include "quarn/registry/kernel.h"
#include "quarn/registry/os.h"
#include "quarn/registry/particles.h"
#include "quarn/registry/rm.h"

namespace quarn::registry {

void for_each_slot(const std::function<void(const char*, bool, const void*)>& visit)
{
    visit("quarn::os::io", quarn::os::io.available(), quarn::os::io.get());
    visit("quarn::os::run", quarn::os::run.available(), quarn::os::run.get());
    visit("quarn::os::sys", quarn::os::sys.available(), quarn::os::sys.get());
    visit("quarn::os::mouse", quarn::os::mouse.available(), quarn::os::mouse.get());
    visit("quarn::os::kb", quarn::os::kb.available(), quarn::os::kb.get());
    visit("quarn::os::ios", quarn::os::ios.available(), quarn::os::ios.get());
    visit("quarn::kernel::store", quarn::kernel::store.available(), quarn::kernel::store.get());
    visit("quarn::kernel::log", quarn::kernel::log.available(), quarn::kernel::log.get());
    visit("quarn::kernel::fs", quarn::kernel::fs.available(), quarn::kernel::fs.get());
    visit("quarn::kernel::window", quarn::kernel::window.available(), quarn::kernel::window.get());
    visit("quarn::kernel::window_internal", quarn::kernel::window_internal.available(),
        quarn::kernel::window_internal.get());
    visit("quarn::kernel::graphics", quarn::kernel::graphics.available(), quarn::kernel::graphics.get());
    visit("quarn::kernel::graphics_internal", quarn::kernel::graphics_internal.available(),
        quarn::kernel::graphics_internal.get());
    visit("quarn::kernel::audio", quarn::kernel::audio.available(), quarn::kernel::audio.get());
    visit("quarn::kernel::input", quarn::kernel::input.available(), quarn::kernel::input.get());
    visit("quarn::kernel::input_internal", quarn::kernel::input_internal.available(),
        quarn::kernel::input_internal.get());
    visit("quarn::kernel::keyboard", quarn::kernel::keyboard.available(), quarn::kernel::keyboard.get());
    visit("quarn::kernel::mouse", quarn::kernel::mouse.available(), quarn::kernel::mouse.get());
    visit("quarn::engine::rm::xml_cache", quarn::engine::rm::xml_cache.available(),
        quarn::engine::rm::xml_cache.get());
    visit("quarn::engine::rm::render_state_cache", quarn::engine::rm::render_state_cache.available(),
        quarn::engine::rm::render_state_cache.get());
    visit("quarn::engine::rm::texture_cache", quarn::engine::rm::texture_cache.available(),
        quarn::engine::rm::texture_cache.get());
    visit("quarn::engine::rm::sound_cache", quarn::engine::rm::sound_cache.available(),
        quarn::engine::rm::sound_cache.get());
    visit("quarn::engine::rm::music_cache", quarn::engine::rm::music_cache.available(),
        quarn::engine::rm::music_cache.get());
    visit("quarn::engine::rm::sprite_cache", quarn::engine::rm::sprite_cache.available(),
        quarn::engine::rm::sprite_cache.get());
    visit("quarn::engine::rm::font_cache", quarn::engine::rm::font_cache.available(),
        quarn::engine::rm::font_cache.get());
    visit("quarn::engine::rm::locale_cache", quarn::engine::rm::locale_cache.available(),
        quarn::engine::rm::locale_cache.get());
    visit("quarn::engine::rm::gui_cache", quarn::engine::rm::gui_cache.available(),
        quarn::engine::rm::gui_cache.get());
    visit("quarn::engine::rm::cursor_cache", quarn::engine::rm::cursor_cache.available(),
        quarn::engine::rm::cursor_cache.get());
    visit("quarn::engine::particles::pyro", quarn::engine::particles::pyro.available(),
        quarn::engine::particles::pyro.get());
    visit("quarn::engine::particles::magic", quarn::engine::particles::magic.available(),
        quarn::engine::particles::magic.get());
    visit("quarn::engine::text", quarn::engine::text.available(), quarn::engine::text.get());
    visit("quarn::engine::values", quarn::engine::values.available(), quarn::engine::values.get());
    visit("quarn::engine::media", quarn::engine::media.available(), quarn::engine::media.get());
    visit("quarn::engine::media_internal", quarn::engine::media_internal.available(),
        quarn::engine::media_internal.get());
    visit("quarn::engine::particles_system", quarn::engine::particles_system.available(),
        quarn::engine::particles_system.get());
    visit("quarn::engine::controls", quarn::engine::controls.available(), quarn::engine::controls.get());
    visit("quarn::engine::observers", quarn::engine::observers.available(), quarn::engine::observers.get());
    visit("quarn::engine::cursor", quarn::engine::cursor.available(), quarn::engine::cursor.get());
    visit("quarn::engine::cursor_internal", quarn::engine::cursor_internal.available(),
        quarn::engine::cursor_internal.get());
    visit("quarn::engine::loop", quarn::engine::loop.available(), quarn::engine::loop.get());
}

} // namespace quarn::registry
