#pragma once

// What of the game in memory the save folder does not hold yet, read back from
// its files as the next run would read them.
#include "velmora/board/game_data_stages.h"
#include "velmora/model/user/hiscores.h"
#include "velmora/model/user/save_file.h"
#include "velmora/model/user/user_data.h"
#include "velmora/model/user/user_event_depot.h"
#include "velmora/model/user/user_profiles.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace quarn::test {

// Empty when profiles.xml holds the current player's image as a save now would
// write it and the hiscores hold nothing unsaved; else what is missing. The
// comparison saves the profile once more, which changes nothing on disk where
// it held the game already.
inline std::string UnsavedProgress()
{
    std::string missing;
    const std::string hiscores = SaveFolderFile(CHiscores::_s_file_name);
    if (!data::hiscores.avail() || data::hiscores->_is_changed || !std::filesystem::exists(hiscores))
        missing = "the hiscores";
    const std::string path = SaveFolderFile("profiles.xml");
    if (!data::profiles.avail() || !std::filesystem::exists(path))
        return missing + (missing.empty() ? "" : ", ") + "the profiles file";
    SaveDataHook encode = nullptr;
    SaveDataHook decode = nullptr;
    SaveDataHooks(encode, decode);
    const CUserProfiles disk(CUserProfiles::at_binary, path.c_str(), encode, decode);
    const std::string name = data::profiles->GetCurUser();
    std::vector<char> on_disk;
    for (const CUserProfiles::Profile& profile : disk.GetProfiles()) {
        if (profile.name == name)
            on_disk = profile.data;
    }
    data::profiles->SaveCurUser();
    for (const CUserProfiles::Profile& profile : data::profiles->GetProfiles()) {
        if (profile.name == name && profile.data != on_disk)
            missing += (missing.empty() ? "" : ", ") + std::string("the profile of ") + name;
    }
    return missing;
}

// True when the hint waiting in the slot shows a trophy won, as the shipped
// rules that grant one (named TROPHY_...) have it: a box showing a win too.
inline bool TrophysHint(int slot)
{
    return data::user_events.avail()
        && data::user_events->GetHintToShow(static_cast<std::uint32_t>(slot))
               .event_id.compare(0, 7, "TROPHY_")
        == 0;
}

} // namespace quarn::test
