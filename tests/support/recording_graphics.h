#pragma once

#include "journal.h"
#include "null_graphics.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace quarn::test {

// Records the frame's scene calls and every label text drawn (by its left edge).
class RecordingGraphics : public NullGraphics {
public:
    struct Text {
        float x;
        std::uint32_t alpha; // of the last letter drawn
    };

    explicit RecordingGraphics(Journal& journal)
        : _journal(journal)
    {
    }

    bool delayed = false;
    std::vector<Text> texts;

    void BeginScene(const target_handle& target) override
    {
        _journal.push_back(target ? "begin(target)" : "begin");
    }
    void Clear(std::uint32_t color, int flags) override
    {
        _journal.push_back("clear(" + std::to_string(color) + "," + std::to_string(flags) + ")");
    }
    void EndScene() override { _journal.push_back("end"); }
    using NullGraphics::Render;
    void Render(const QuadArray& quads) override
    {
        if (quads.count == 0)
            return;
        float left = quads.vertices[0].x;
        for (std::uint32_t i = 0; i < quads.count * 4; ++i)
            left = std::min(left, quads.vertices[i].x);
        texts.push_back({ left, quads.vertices[quads.count * 4 - 1].color >> 24 });
        _journal.push_back("text@" + std::to_string(static_cast<int>(left + 0.5f)));
    }
    bool HasDelayedDiscardTextures() override
    {
        _journal.push_back("has_delayed");
        return delayed;
    }
    void MarkHasDelayedDiscardTextures(bool has) override
    {
        delayed = has;
        _journal.push_back(has ? "mark_delayed(1)" : "mark_delayed(0)");
    }

private:
    Journal& _journal;
};

} // namespace quarn::test
