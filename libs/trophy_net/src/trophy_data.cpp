#include "trophy_net/trophy_data.h"

#include <cctype>
#include <cstdio>
#include <stdexcept>

namespace net {

TrophyData::TrophyData()
{
    Clear();
}

void TrophyData::Clear()
{
    InitLoginData(std::string(), std::string(), std::string(), std::string());
    _trophies.clear();
}

void TrophyData::InitLoginData(const std::string& login, const std::string& password_hash,
    const std::string& game_id, const std::string& game_version)
{
    _login = login;
    _password_hash = password_hash;
    _game_id = game_id;
    _game_version = game_version;
}

void TrophyData::AddTrophy(const std::string& t0, const std::string& t1, const std::string& t2,
    const std::string& t3, const std::string& t4, const std::string& t5)
{
    bool blank = true;
    for (const char c : t4)
        blank = blank && std::isspace(static_cast<unsigned char>(c)) != 0;
    if (blank)
        throw std::runtime_error("The \"cost\" parameter must have a numeric format.");
    _trophies.push_back({ t0, t1, t2, t3, t4, t5 });
}

void TrophyData::AddTrophy(const std::string& name, std::time_t time)
{
    _trophies.push_back({ name, std::string(), std::string(), FormatTimeToServerStandard(time), std::string(),
        std::string() });
}

std::string TrophyData::FormatTimeToServerStandard(std::time_t time)
{
    std::tm parts {};
    if (gmtime_r(&time, &parts) == nullptr)
        return std::string();
    char text[64];
    std::snprintf(text, sizeof text, "%02d/%02d/%02d %02d:%02d:%02d", parts.tm_mon + 1, parts.tm_mday,
        parts.tm_year % 100, parts.tm_hour, parts.tm_min, parts.tm_sec);
    return text;
}

} // namespace net
