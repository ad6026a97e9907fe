#pragma once

#include "velmora/model/user/game_types.h"

#include <cstdint>
#include <string>

class CFacebookRewardDialog;
class ISocialWall;

// A hint's trophy posted to the player's wall, from the player's choice to its
// outcome. Only a confirmed post (state 5) counts; login, logged-in and the
// post dialog (0, 2, 3) are waited for at most k_wait_limit seconds; a failed
// login, a failed or cancelled post (1, 4), any other state and the time limit
// refuse it, and the hint stays open for another choice.
class CSocialPost {
public:
    enum Outcome : int { post_waiting = 0, post_confirmed = 1, post_refused = 2 };
    static constexpr float k_wait_limit = 30.0f;

    // wall: where to post; null posts through the platform.
    explicit CSocialPost(ISocialWall* wall = nullptr);
    ~CSocialPost();
    CSocialPost(const CSocialPost&) = delete;
    CSocialPost& operator=(const CSocialPost&) = delete;

    // What an info hint's code comes to for the rule that showed it: 4 (post)
    // only while "vlm1" is 0 and the game data describe the rule's post;
    // otherwise 4 acts as 2 (close). Other codes stay.
    static int HintCode(int code, const std::string& hint_owner);

    // Posts the rule's trophy. False, and nothing posted, when HintCode would
    // not keep 4.
    bool Start(const std::string& hint_owner);
    // Polls the post. On its confirmation the reward is chosen and credited to
    // the player, once, and "Trophy sent to Facebook" is logged.
    Outcome Update(float dt);
    Outcome GetOutcome() const { return _outcome; }

    // The reward credited on confirmation; none (0, 0) before.
    ResourceType GetRewardType() const { return _reward_type; }
    std::uint32_t GetRewardAmount() const { return _reward_amount; }
    // Tunes the reward dialog with the credited reward and opens it.
    void ShowReward(CFacebookRewardDialog& dialog) const;

private:
    void Confirm();

    ISocialWall* _wall;
    bool _running = false;
    Outcome _outcome = post_waiting;
    float _waited = 0.0f;
    std::string _post_name;
    ResourceType _reward_type = RT_NONE;
    std::uint32_t _reward_amount = 0;
};
