#pragma once

#include <dlfcn.h>
#include <initializer_list>

namespace quarn::test {

// The GL driver keeps a few allocations until the process ends, and SDL unloads
// the driver when the window goes, after which LeakSanitizer finds them unreachable
// and cannot tell whose they were. Holding the driver's modules open keeps what
// they hold reachable and their names on the stacks the tests' suppressions
// (tests/lsan.supp) match. The sanitizer build of the program includes this too.
// Missing modules are simply skipped.
inline const bool k_gl_driver_kept = [] {
    for (const char* module :
        { "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "libEGL_mesa.so.0", "libgbm.so.1" })
        dlopen(module, RTLD_NOW | RTLD_GLOBAL);
    return true;
}();

} // namespace quarn::test
