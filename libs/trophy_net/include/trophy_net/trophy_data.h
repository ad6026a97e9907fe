#pragma once

#include <ctime>
#include <string>
#include <vector>

namespace net {

// One submission to the trophy service: who sends, for which game, and one row
// of texts per trophy.
class TrophyData {
public:
    TrophyData();

    // All texts empty, no rows.
    void Clear();
    void InitLoginData(const std::string& login, const std::string& password_hash, const std::string& game_id,
        const std::string& game_version);
    // t4 is the cost: throws std::runtime_error, adding nothing, when it holds no
    // input at all (empty or blanks); any other text is kept as it stands.
    void AddTrophy(const std::string& t0, const std::string& t1, const std::string& t2, const std::string& t3,
        const std::string& t4, const std::string& t5);
    // The name, two empty texts, the time's text, an empty cost, an empty text.
    void AddTrophy(const std::string& name, std::time_t time);

    // UTC as month/day/year-of-century hour:minute:second, each two digits.
    static std::string FormatTimeToServerStandard(std::time_t time);

    std::string _password_hash;
    std::string _login;
    std::string _game_id;
    // Kept, never sent.
    std::string _game_version;
    std::vector<std::vector<std::string>> _trophies;
};

} // namespace net
