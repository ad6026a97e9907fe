#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quarn {
class CSprite;
}

// A highlight on one cell (and on extra cells), drawn beneath the chips, over
// them, or both: the selected chip, the cell under the finger, the cells a
// selected bonus would hit.
class CSelection {
public:
    // A sprite of each alias that is not empty.
    CSelection(const std::string& bottom_alias, const std::string& top_alias);
    ~CSelection();
    CSelection(const CSelection&) = delete;
    CSelection& operator=(const CSelection&) = delete;

    // A new cell inside the field restarts the animations and drops the extra cells;
    // anything else clears the cell. The current cell changes nothing.
    void SetSelectedCell(std::uint32_t cell);
    void SetExtraCells(const std::vector<std::uint32_t>& cells) { _extra_cells = cells; }
    void Update(float dt);
    void RenderBottomHighlight();
    void RenderTopHighlight();
    void Destroy();

    std::uint32_t GetSelectedCell() const { return _cell; }
    const std::vector<std::uint32_t>& GetExtraCells() const { return _extra_cells; }

private:
    void RenderAt(quarn::CSprite& sprite) const;

    bool _active = true;
    std::shared_ptr<quarn::CSprite> _bottom;
    std::shared_ptr<quarn::CSprite> _top;
    std::uint32_t _cell = 0xFFFFFFFFu;
    std::vector<std::uint32_t> _extra_cells;
};
