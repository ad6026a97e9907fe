#pragma once

#include "board_picture.h"
#include "game_rig.h"
#include "pak_content.h"
#include "quarn/core/app_time.h"
#include "test_paths.h"
#include "velmora/board/gamefield/chips_field.h"
#include "velmora/board/level_time.h"
#include "velmora/model/depots/game_data_level.h"
#include "velmora/model/user/user.h"

#include <memory>
#include <string>
#include <vector>

namespace quarn::test {

// The game's shipped tables (chips, views, rules) from the built pak, the player
// in the adventure, and boards loaded from pictures. The clocks start at 0 and
// move only when the test moves them.
class BoardRig {
public:
    BoardRig()
    {
        InitGameSettingsStage();
        InitPlayerStage();
        InitChipsStage();
        data::user->SetGameMode(GM_ADVENTURE, 0);
        app_time::set(0);
        CLevelTime::set(0);
    }
    ~BoardRig()
    {
        app_time::set(0);
        CLevelTime::set(0);
    }
    BoardRig(const BoardRig&) = delete;
    BoardRig& operator=(const BoardRig&) = delete;

    // The level table of the picture; the document stays alive with the rig.
    CXmlNode Level(
        const std::vector<std::string>& rows, const std::string& settings = "allow_ball_types=\"7\"")
    {
        _document = std::make_unique<CXmlFile>(BoardPicture(rows, settings).text.c_str(), CXmlFile::xml_text);
        const CXmlNode level = _document->SelectFirstNode("Level");
        data::game::DestroyLevelData();
        data::game::CreateLevelData(level);
        return level;
    }
    // The picture loaded into the chips layer, with the file's chip types.
    void Load(CChipsField& chips, const std::vector<std::string>& rows)
    {
        chips.LoadLevel(Level(rows), nullptr);
    }

    // The chips as a picture: a letter per chip, '.' for an empty active cell, '#' for a hole.
    static std::vector<std::string> Picture(const CChipsField& chips)
    {
        std::vector<std::string> rows(static_cast<std::size_t>(chips.GetHeight()));
        for (std::uint32_t cell = 0; cell < chips.GetCellCount(); ++cell) {
            std::string& row = rows[cell / static_cast<std::uint32_t>(chips.GetWidth())];
            if (!row.empty())
                row += ' ';
            if (!chips.IsActive(cell))
                row += '#';
            else if (!chips.HasChip(cell))
                row += '.';
            else
                row += BoardPicture::Letter(static_cast<int>(chips.GetChipType(cell)));
        }
        return rows;
    }

    // Moves the application and level clocks on.
    void Advance(std::uint32_t ms)
    {
        _time += ms;
        app_time::set(_time);
        CLevelTime::set(_time);
    }

    PakContent pak { quarn::test::ResourcesPak() };
    GameRig rig { &pak.Files() };

private:
    std::unique_ptr<CXmlFile> _document;
    std::uint32_t _time = 0;
};

} // namespace quarn::test
