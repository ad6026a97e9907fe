// One level document as the game reads a level file of its content: loaded into
// the game field fresh and as a restored board, played for a few frames (the
// first available move whenever the board is still), saved as level text, and
// that text loaded back. A document that breaks the level rules is refused with
// a logged error; nothing here may end the program. Malformed XML in shipped
// content is a level-0 assert (crush_exception) of the XML reader, before the
// field sees anything, which is what the program does; a board from a saved
// file is parsed on the forgiving path instead (saved_board_fuzz.cpp).
#include "field_play.h"
#include "quarn/core/crush_exception.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

using namespace quarn;

namespace {

constexpr std::size_t k_max_input = 64 * 1024;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > k_max_input)
        return 0;
    test::FieldRig& rig = test::FuzzFieldRig();
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        rig.document = std::make_unique<CXmlFile>(text.c_str(), CXmlFile::xml_text);
    } catch (const core::crush_exception&) {
        return 0;
    }
    if (rig.LoadDocument())
        test::PlayFewFrames(rig);

    const LevelPlayStatistics saved = rig.field->Statistics();
    if (rig.LoadDocument(&saved)) {
        test::PlayFewFrames(rig);
        std::string again;
        LevelPlayStatistics statistics;
        if (rig.field->SaveLevel(again, statistics)) {
            rig.document = std::make_unique<CXmlFile>(again.c_str(), CXmlFile::xml_text);
            rig.LoadDocument(&statistics);
            test::PlayFewFrames(rig);
        }
    }
    return 0;
}
