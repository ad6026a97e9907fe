// The shell services' user defaults file as the next run finds it in the save
// folder: read, a value changed and written back, as the rating prompt does on
// its first run. What one run writes, the next reads whole and quietly.
#include "temp_dir.h"
#include "user_defaults.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static quarn::test::TempDir folder;
    // Damaged copies kept by earlier inputs would pile up.
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        std::filesystem::remove_all(entry.path());
    folder.write("user_defaults.txt", std::string(reinterpret_cast<const char*>(data), size));
    const std::string path = folder.file("user_defaults.txt");
    {
        quarn::desktop::CUserDefaults defaults(path, [](const std::string&) {});
        if (defaults.Keys().size() < quarn::desktop::CUserDefaults::k_max_lines)
            defaults.SetBool("RateShow", !defaults.GetBool("RateShow"));
    }
    const quarn::desktop::CUserDefaults next(path, [](const std::string&) { __builtin_trap(); });
    return 0;
}
