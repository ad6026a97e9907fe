#pragma once

#include "quarn/os/facebook_news_desc.h"
#include "quarn/xml/xml_node.h"
#include "velmora/model/depots/facebook_trophy_desc.h"
#include "velmora/model/user/game_types.h"

#include <cstdint>
#include <map>
#include <string>

// The rules every game mode shares: the level numbering of each mode, the
// board's cell size, the lives of a new game, the shortest match, and the
// social-network rewards and trophy posts.
class CGameCommonDepot {
public:
    struct FacebookRes {
        int resources = 0;
        int score = 0;
    };

    // Reads the Common element's attributes and, while the named value "vlm1"
    // is 0, the social-network file. Level ranges that are empty or run
    // backwards, and cell sizes not above 0, are logged and take their defaults.
    explicit CGameCommonDepot(const quarn::CXmlNode& node);

    static constexpr float k_default_cell_size = 36.0f;

    // The mode's level count (finish - start + 1), at least 1. Mode 0 counts 1.
    std::uint32_t GetLevelsCount(int mode) const;
    // The path of a level file; level 0 is "level_empty.xml". Mode 0 is the
    // player's current mode. A level below the mode's start counts as a 1-based
    // position in its range, one at or above as a level number; both wrap.
    std::string GetLevelFileName(std::uint32_t level, int mode) const;
    // The 1-based position within mode to's range of a level of mode from (a
    // level number, or a position as for file names); -1 for level 0 and for a
    // level below to's range.
    std::uint32_t ConverLevelIndex(std::uint32_t level, int from, int to) const;

    // The score table of the player's current mode; 0 without a mode.
    int GetMatchMultiplier(std::uint32_t n) const;
    int GetMatchBombchipCount(std::uint32_t n) const;
    int GetComboMultiplier(std::uint32_t n) const;

    // A reward for posting on the wall: a bonus to fill while the adventure
    // lasts, else the scarcest city resource, else score. Both outputs stay
    // untouched without rewards or without a player.
    void GetFacebookReward(ResourceType& type, std::uint32_t& amount) const;
    // The translated post of the trophy event; seven empty strings for an unknown id.
    quarn::FacebookNewsDesc GetFacebookTrophyDesc(const std::string& event_id) const;
    bool HasFacebookTrophyDesc(const std::string& event_id) const;
    // The event id of the i-th trophy post in id order; empty past the end.
    std::string GetFacebookEvent(std::uint32_t i) const;

    std::uint32_t _background_count = 0; // written by the game scene
    int _total_levels = 100;
    int _start_level[k_game_mode_count] = { 0, 1, 1, 1, 1 };
    int _finish_level[k_game_mode_count] = { 0, 100, 100, 100, 100 };
    float _cell_width = k_default_cell_size;
    float _cell_height = k_default_cell_size;
    float _ball_width = 36.0f;
    float _ball_height = 36.0f;
    int _start_lives = 3;
    int _min_line_for_match = 3;
    std::map<std::uint32_t, FacebookRes> _facebook_rewards; // by level
    std::map<std::string, FacebookTrophyDesc> _facebook_trophies; // by event id
    std::string _post_link;
    std::string _post_action_link;
    std::string _post_action_name;

private:
    void LoadLevelRanges(const quarn::CXmlNode& node);
    void LoadFacebook(const char* file);
    // The mode itself, or the player's current mode for 0; -1 for none known.
    static int ResolveMode(int mode);
};
