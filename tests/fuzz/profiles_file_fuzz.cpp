// A profiles file as the next run finds it in the save folder. The first byte
// chooses the store's kind (even: binary, odd: XML), by its second bit whether
// the rest is also the side file of kept images, and by its third whether the
// rest holds the file's index too, from its last first line on; the rest is the file. The
// store reads it and is bound to a game; every profile is then made current, so
// its image is read, and the file is written back, as a player switching
// profiles does. Nothing of the file may crash or hang the program.
#include "save_rig.h"
#include "velmora/model/user/user_profiles.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

using namespace quarn;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // One game for the whole run: its tables take long to make.
    static test::SaveRig rig;
    if (size == 0)
        return 0;
    // Damaged copies kept by earlier inputs would pile up.
    for (const auto& entry : std::filesystem::directory_iterator(rig.dir.path()))
        std::filesystem::remove_all(entry.path());
    std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] & 4) {
        const std::size_t index = bytes.rfind("velmora profiles index ");
        rig.dir.write("profiles.xml.index", index == std::string::npos ? bytes : bytes.substr(index));
        bytes.resize(index == std::string::npos ? bytes.size() : index);
    }
    rig.dir.write("profiles.xml", bytes);
    if (data[0] & 2)
        rig.dir.write("profiles.xml.kept", bytes);

    const std::string path = rig.ProfilesPath();
    CUserProfiles store(
        data[0] % 2 ? CUserProfiles::at_xml : CUserProfiles::at_binary, path.c_str(), nullptr, nullptr);
    store.Init(rig.game);
    store.LoadCurUser();
    std::vector<std::string> names;
    store.GetUsers(names);
    for (const std::string& name : names)
        store.SetCurUser(name);
    store.SaveProfiles();
    return 0;
}
