// A board in progress as a profile's image keeps it, restored as the game scene
// restores it: the input is the board's text, then, after a zero byte, its
// statistics record in the image's binary form (without it the board is read
// with a fresh level's statistics). The board is parsed on the path for saved
// files, which logs damage and never ends the program; a board that reads is
// played for a few frames, saved and loaded back.
#include "field_play.h"
#include "velmora/model/archives/saved_archives.h"
#include "velmora/scenes/game/level_serialize.h"

#include <boost/serialization/nvp.hpp>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <sstream>
#include <string>

using namespace quarn;

namespace {

constexpr std::size_t k_max_input = 64 * 1024;

// The statistics record; false when it does not read.
bool ReadStatistics(const std::string& bytes, LevelPlayStatistics& statistics)
{
    std::istringstream in(bytes);
    try {
        boost::archive::bounded_binary_iarchive archive(in, boost::archive::no_header);
        archive >> boost::serialization::make_nvp("level_statistics", statistics);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The board restored as the game scene does it.
bool Restore(test::FieldRig& rig, const std::string& text, const LevelPlayStatistics& statistics)
{
    rig.document = std::make_unique<CXmlFile>();
    if (!ParseSavedBoard(text, *rig.document))
        return false;
    return rig.LoadDocument(&statistics);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > k_max_input)
        return 0;
    test::FieldRig& rig = test::FuzzFieldRig();
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = std::min(input.find('\0'), input.size());
    LevelPlayStatistics statistics(-1);
    if (split < input.size() && !ReadStatistics(input.substr(split + 1), statistics))
        return 0;
    if (!Restore(rig, input.substr(0, split), statistics))
        return 0;
    test::PlayFewFrames(rig);
    std::string again;
    LevelPlayStatistics saved;
    if (rig.field->SaveLevel(again, saved) && Restore(rig, again, saved))
        test::PlayFewFrames(rig);
    return 0;
}
