// One level document as the game reads a level file or a board restored from a
// save: loaded into the game field fresh and as a restored board, played for a
// few frames (the first available move whenever the board is still), saved as
// level text, and that text loaded back. A document that breaks the level rules
// is refused with a logged error; nothing here may end the program. Malformed XML
// is a level-0 assert (crush_exception) of the XML reader, before the field
// sees anything, which is what the program does.
#include "field_rig.h"
#include "quarn/core/crush_exception.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

using namespace quarn;

namespace {

constexpr int k_frames = 40;
constexpr std::size_t k_max_input = 64 * 1024;

test::FieldRig& TheRig()
{
    static test::FieldRig* rig = new test::FieldRig;
    return *rig;
}

void Play(test::FieldRig& rig)
{
    CGameField& field = *rig.field;
    for (int frame = 0; frame < k_frames; ++frame) {
        std::uint32_t a = 0;
        std::uint32_t b = 0;
        if (field.IsFieldStable() && field.AreMovesEnabled() && field.GetFirstAvailableMove(a, b))
            rig.Swap(a, b);
        rig.Frame(0.05f);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > k_max_input)
        return 0;
    test::FieldRig& rig = TheRig();
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        rig.document = std::make_unique<CXmlFile>(text.c_str(), CXmlFile::xml_text);
    } catch (const core::crush_exception&) {
        return 0;
    }
    if (rig.LoadDocument())
        Play(rig);

    const LevelPlayStatistics saved = rig.field->Statistics();
    if (rig.LoadDocument(&saved)) {
        Play(rig);
        std::string again;
        LevelPlayStatistics statistics;
        if (rig.field->SaveLevel(again, statistics)) {
            rig.document = std::make_unique<CXmlFile>(again.c_str(), CXmlFile::xml_text);
            rig.LoadDocument(&statistics);
            Play(rig);
        }
    }
    return 0;
}
