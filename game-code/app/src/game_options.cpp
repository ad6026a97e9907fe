/*
 * Moves options between two XML files, the engine's value table and the live audio, cursor and
 * window. ReadGameSettings comes first: it publishes the game's settings as named values and
 * answers the defaults that ReadPlayerOptions needs. The player's file is then laid over those
 * defaults one option at a time and applied, so a bad or absent option costs only itself. Saving
 * goes the other way and takes what the engine holds at that moment. Failures end in a log line or
 * a fallback to the defaults.
 */
#include "velmora/app/game_options.h"

#include "quarn/core/strings.h"
#include "quarn/kernel/audio.h"
#include "quarn/kernel/file_system.h"
#include "quarn/kernel/log.h"
#include "quarn/kernel/store.h"
#include "quarn/kernel/window.h"
#include "quarn/systems/cursor.h"
#include "quarn/systems/loop.h"
#include "quarn/systems/values.h"
#include "quarn/xml/xml_file.h"
#include "velmora/model/user/save_file.h"
#include "velmora/model/xml_readers.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <exception>
#include <vector>

namespace game_options {

namespace {

const char* const k_game_settings = "Settings/game_cfg.xml";
const char* const k_player_options = "config.xml";

// Shared by ReadPlayerOptions, which sets it, and ForgetPlayerOptions, which clears it; it tells
// that a read was tried, not that the file was good.
bool g_options_read = false;

void CreateInt(const char* name, int value)
{
    quarn::engine::values->Create(name, quarn::core::param(value));
}

void CreateString(const char* name, const std::string& value)
{
    quarn::engine::values->Create(name, quarn::core::param(value));
}

// Does nothing while the loop is not available, so the settings can be read without one.
void ShowStatus(bool show)
{
    if (quarn::engine::loop.available())
        quarn::engine::loop->ShowStatus(show);
}

// Fills the defaults and publishes the rest as named values. The custom cursor has no attribute
// here, so that default keeps the value OptionDefaults starts with.
void ReadConfig(const quarn::CXmlNode& config, OptionDefaults& defaults)
{
    defaults.music_volume = config.GetAttrAsInt("default_music_volume", 50);
    defaults.sound_volume = config.GetAttrAsInt("default_sound_volume", 75);
    defaults.windowed = config.GetAttrAsBool("default_windowed", false);
    const std::string mouse_pos = config.GetAttrAsString("default_mouse_pos", "");
    // Unlike the other strings, this value is created only when the attribute holds text; an
    // absent or empty one leaves the name uncreated.
    if (!mouse_pos.empty())
        CreateString("default_mouse_pos", mouse_pos);
    ShowStatus(config.GetAttrAsBool("show_debug_info", false));
    // Flags are stored as integers: the bool becomes 1 or 0.
    CreateInt("use_cheats", config.GetAttrAsBool("use_cheats", false));
    CreateInt("vlm1", config.GetAttrAsBool("vlm1", false));
    CreateInt("extras", config.GetAttrAsBool("extras", false));
    CreateString("leaderboard_id", config.GetAttrAsString("leaderboard_id", ""));
    CreateInt("send_trophies", config.GetAttrAsBool("send_trophies", false));
    CreateString("game_id", config.GetAttrAsString("game_id", ""));
    CreateString("game_version", config.GetAttrAsString("game_version", ""));
    CreateInt("decrypt_load_data", config.GetAttrAsBool("decrypt_load_data", false));
    CreateInt("encrypt_save_data", config.GetAttrAsBool("encrypt_save_data", false));
    CreateString("download_next_game_url", config.GetAttrAsString("download_next_game_url", ""));
    CreateString("exit_url", config.GetAttrAsString("exit_url", ""));
}

void LogError(const std::string& text)
{
    if (quarn::kernel::log.available())
        quarn::kernel::log->Error("%s", text.c_str());
}

// The bytes the data hold, read from the start.
std::vector<unsigned char> Bytes(const quarn::read_data_handle& data)
{
    std::vector<unsigned char> bytes(data->GetSize());
    // The data may have been read already, as by the parser in ReadOwnFile, so the position has to
    // go back to the start.
    data->Seek(0, quarn::sys::seek_set);
    // Cuts the buffer to the count really read, so a short read leaves no zero bytes at the end.
    bytes.resize(data->Read(bytes.data(), data->GetSize()));
    return bytes;
}

// The program's own file: damage (text that is no XML, or XML of another root)
// is logged and the file kept aside, never fatal; the document is then empty.
// Answers the bytes read, for keeping the file aside later.
std::vector<unsigned char> ReadOwnFile(quarn::CXmlFile& document, const std::string& path)
{
    const quarn::read_data_handle data = quarn::kernel::fs->ReadFile(path.c_str());
    // A file of no length counts as no file: nothing is logged or kept aside, and the defaults
    // hold.
    if (!data || data->GetSize() == 0)
        return {};
    // Both tests are needed: well-formed XML with another root passes the first and fails only the
    // second.
    if (document.TrySetData(data, path.c_str()) && document.SelectFirstNode("Config").IsValid())
        return Bytes(data);
    const std::vector<unsigned char> bytes = Bytes(data);
    std::string reason;
    const std::string kept = KeepDamagedFile(path, bytes.data(), bytes.size(), true, &reason);
    if (kept.empty())
        LogError(quarn::core::make_str(
            "Error: player options %s cannot be read nor kept aside (%s); the defaults hold", path.c_str(),
            reason.c_str()));
    else
        LogError(quarn::core::make_str(
            "Error: player options %s cannot be read; it is kept as %s and the defaults hold", path.c_str(),
            kept.c_str()));
    return {};
}

// Decimal digits with an optional sign and blanks around, within the int range:
// the form the options are written in, give or take a hand's spaces.
bool ReadInt(const std::string& text, int& value)
{
    // Leading blanks are skipped by strtol itself, trailing ones by the loop below: " 42 " gives
    // 42, while "42x" stops at the x and is refused. The value is written only on success, which
    // ReadOption relies on to keep the default.
    const char* const start = text.c_str();
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so an old ERANGE would refuse a good
    // number.
    errno = 0;
    const long number = std::strtol(start, &end, 10);
    // An end still at the start means no digits, as in an empty text. The int limits matter where
    // long is wider than int: 3000000000 then fits a long and raises no ERANGE.
    if (end == start || errno == ERANGE || number < INT_MIN || number > INT_MAX)
        return false;
    while (std::isspace(static_cast<unsigned char>(*end)))
        ++end;
    if (*end != '\0')
        return false;
    value = static_cast<int>(number);
    return true;
}

// A number (true when not 0) or the words the XML layer reads as true or false.
bool ReadBool(const std::string& text, bool& value)
{
    int number = 0;
    // Numbers are tried first, so "0" is false and "2" or "-1" is true. Words must match exactly:
    // "True" is refused.
    if (ReadInt(text, number)) {
        value = number != 0;
        return true;
    }
    for (const char* word : { "true", "TRUE", "false", "FALSE" }) {
        if (text == word) {
            value = word[0] == 't' || word[0] == 'T';
            return true;
        }
    }
    return false;
}

// The option's value when the attribute reads as its type; else it keeps its
// default and the name joins wrong.
template <typename T>
void ReadOption(const quarn::CXmlNode& config, const char* name, bool (*read)(const std::string&, T&),
    T& value, std::vector<const char*>& wrong)
{
    std::string text;
    // An absent attribute is not wrong: the test stops before the read, and the default stays
    // without a report. The list keeps the bare pointer, so names must outlive it, as string
    // literals do.
    if (config.GetAttr(name, text, nullptr) && !read(text, value))
        wrong.push_back(name);
}

// Options of the wrong type: the file is kept aside as it was and what did read,
// with the defaults in place of the rest, replaces it; never written over when
// it cannot be kept.
void KeepWrongOptions(quarn::CXmlFile& document, const std::string& path,
    const std::vector<unsigned char>& bytes, const std::vector<const char*>& wrong,
    const PlayerOptions& options)
{
    std::string names;
    for (const char* name : wrong)
        names += std::string(names.empty() ? "" : ", ") + name;
    std::string reason;
    // The copy is made from the bytes read earlier, not from the parsed document, so it matches
    // the player's file exactly.
    const std::string kept = KeepDamagedFile(path, bytes.data(), bytes.size(), false, &reason);
    if (kept.empty()) {
        LogError(quarn::core::make_str("Error: player options %s hold values that do not read as their types "
                                       "(%s); their defaults hold, and the file cannot be kept aside (%s)",
            path.c_str(), names.c_str(), reason.c_str()));
        // Without a copy the player's file is the only one, so it stays as it is; the defaults
        // serve in memory alone.
        return;
    }
    LogError(
        quarn::core::make_str("Error: player options %s hold values that do not read as their types (%s); "
                              "their defaults hold and the file is kept as %s",
            path.c_str(), names.c_str(), kept.c_str()));
    // The four options are set on the document already parsed, so other attributes and nodes of
    // the file are written back with them.
    quarn::CXmlNode config = document.SelectFirstNode("Config");
    config.SetAttr("mus_vol", options.music_volume);
    config.SetAttr("snd_vol", options.sound_volume);
    config.SetAttr("custom_cursor", options.custom_cursor);
    config.SetAttr("windowed", options.windowed);
    int error = 0;
    if (!WriteSaveXml(document, path, nullptr, false, &reason, &error))
        LogSaveFailure(quarn::core::make_str(
                           "Player options could not be written to %s - %s.", path.c_str(), reason.c_str()),
            error);
}

} // namespace

std::string GameSettingsPath()
{
    return AddPostfix(k_game_settings);
}

std::string PlayerOptionsPath()
{
    // The two parts are joined as they are, so the folder must end with its own separator.
    return std::string(quarn::kernel::store->GetFolder()) + k_player_options;
}

OptionDefaults ReadGameSettings(const std::string& path)
{
    OptionDefaults defaults;
    try {
        const quarn::CXmlFile document(path.c_str(), quarn::CXmlFile::file_name);
        ReadConfig(document.SelectFirstNode("Config"), defaults);
    } catch (...) {
        ShowStatus(false);
        CreateInt("use_cheats", 0);
        CreateInt("send_trophies", 0);
        CreateString("download_next_game_url", "");
        CreateString("exit_url", "");
        defaults = OptionDefaults { 50, 75, true, true };
    }
    return defaults;
}

PlayerOptions LoadPlayerOptions(const std::string& path, const OptionDefaults& defaults)
{
    // Built outside the try and never changed, so the handler can answer it whatever was half
    // read.
    const PlayerOptions fallback { defaults.music_volume, defaults.sound_volume, defaults.custom_cursor,
        defaults.windowed };
    try {
        quarn::CXmlFile document;
        std::vector<unsigned char> bytes;
        // Not there on a first run: the defaults hold, and the log need not say so.
        if (quarn::kernel::fs->IsExistFile(path.c_str()))
            bytes = ReadOwnFile(document, path);
        const quarn::CXmlNode config = document.SelectFirstNode("Config");
        PlayerOptions options = fallback;
        std::vector<const char*> wrong;
        ReadOption(config, "mus_vol", &ReadInt, options.music_volume, wrong);
        ReadOption(config, "snd_vol", &ReadInt, options.sound_volume, wrong);
        ReadOption(config, "custom_cursor", &ReadBool, options.custom_cursor, wrong);
        ReadOption(config, "windowed", &ReadBool, options.windowed, wrong);
        if (!wrong.empty())
            KeepWrongOptions(document, path, bytes, wrong, options);
        return options;
    } catch (...) {
        // An exception drops all four options for the defaults, even those that had read well.
        return fallback;
    }
}

void ApplyPlayerOptions(const PlayerOptions& options)
{
    quarn::kernel::audio->SetGlobalMusicVolume(options.music_volume);
    quarn::kernel::audio->SetGlobalSoundVolume(options.sound_volume);
    quarn::engine::cursor->UseCustom(options.custom_cursor);
    quarn::kernel::window->SetWindowed(options.windowed);
}

void ReadPlayerOptions(const std::string& path, const OptionDefaults& defaults)
{
    // Set before the work, so it holds even when reading or applying throws.
    g_options_read = true;
    try {
        ApplyPlayerOptions(LoadPlayerOptions(path, defaults));
    } catch (...) {
        try {
            // Options applied before the exception are overwritten with the defaults. A second
            // exception is swallowed, leaving whatever was applied by then.
            ApplyPlayerOptions(
                { defaults.music_volume, defaults.sound_volume, defaults.custom_cursor, defaults.windowed });
        } catch (...) {
        }
    }
}

bool PlayerOptionsRead()
{
    return g_options_read;
}

void ForgetPlayerOptions()
{
    g_options_read = false;
}

// Builds a new document from the live state, so the file ends up with these four attributes only.
// True means WriteSaveXml succeeded; a refusal or an exception is logged and gives false.
bool WritePlayerOptions(const std::string& path)
{
    try {
        quarn::CXmlFile document;
        quarn::CXmlNode config = document.Create("Config");
        config.SetAttr("mus_vol", quarn::kernel::audio->GetGlobalMusicVolume());
        config.SetAttr("snd_vol", quarn::kernel::audio->GetGlobalSoundVolume());
        config.SetAttr("custom_cursor", quarn::engine::cursor->IsCustom());
        config.SetAttr("windowed", quarn::kernel::window->IsWindowed());
        std::string reason;
        int error = 0;
        if (WriteSaveXml(document, path, nullptr, false, &reason, &error))
            return true;
        LogSaveFailure(quarn::core::make_str(
                           "Player options could not be written to %s - %s.", path.c_str(), reason.c_str()),
            error);
    } catch (const std::exception& e) {
        LogError(quarn::core::make_str(
            "Error: player options could not be written to %s: %s", path.c_str(), e.what()));
    } catch (...) {
        LogError(quarn::core::make_str("Error: player options could not be written to %s.", path.c_str()));
    }
    return false;
}

} // namespace game_options
