#pragma once

#include "played_file.h"
#include "velmora/model/user/profiles_index.h"
#include "velmora/model/user/profiles_reading.h"
#include "velmora/model/user/user_profiles.h"

#include <cstddef>
#include <cstring>
#include <list>
#include <string>
#include <vector>

namespace quarn::test {

// Indexes that may lie beside a played file, made from its players rather than
// listed: what the program writes beside another save of them. Each index
// describes one file as a save writes it.
class IndexStates {
public:
    struct State {
        std::string what;
        std::string index; // the side file's text
        bool at_rest = false; // as a save that ended leaves it
    };

    // players: the file's, as a sound reading gives them; stranger: an image
    // of a player of another file (the other saves' new players).
    IndexStates(std::list<CUserProfiles::Profile> players, std::string current, std::string stranger)
        : _players(std::move(players))
        , _current(std::move(current))
        , _stranger(std::move(stranger))
    {
    }

    // For each subset of the players, an index that confirms them as they
    // are and has the others as a later or an earlier save changed them;
    // one without each player and one with a player more; and for each
    // subset, another save (another current player, the others other
    // players) that shares those records byte for byte.
    std::vector<State> Make() const
    {
        std::vector<State> states;
        const std::size_t count = _players.size();
        const std::size_t all = (std::size_t { 1 } << count) - 1;
        for (std::size_t kept = 0; kept < all; ++kept) {
            // Later and earlier saves in turn: each changes an image's length.
            const int delta = kept % 2 == 0 ? 6 : -6;
            std::list<CUserProfiles::Profile> players = _players;
            std::size_t i = 0;
            for (CUserProfiles::Profile& player : players) {
                if ((kept >> i++ & 1) == 0)
                    player.data = Changed(player.data, delta);
            }
            states.push_back(
                { (delta > 0 ? "a later save confirming " : "an earlier save confirming ") + Which(kept),
                    Index(players, _current) });
        }
        for (std::size_t dropped = 0; dropped < count; ++dropped) {
            std::list<CUserProfiles::Profile> players = _players;
            players.erase(std::next(players.begin(), static_cast<std::ptrdiff_t>(dropped)));
            const std::string current
                = Has(players, _current) ? _current : (players.empty() ? "" : players.front().name);
            states.push_back({ "fewer players: without " + Nth(dropped).name, Index(players, current) });
        }
        std::list<CUserProfiles::Profile> more = _players;
        more.push_back({ "Newcomer", std::vector<char>(_stranger.begin(), _stranger.end()), {} });
        states.push_back({ "a player more", Index(more, _current) });
        for (std::size_t kept = 1; kept < all; ++kept) {
            std::list<CUserProfiles::Profile> players;
            std::size_t i = 0;
            std::string current;
            for (const CUserProfiles::Profile& player : _players) {
                if ((kept >> i & 1) != 0) {
                    players.push_back(player);
                } else {
                    const std::string name = "Other " + std::to_string(i);
                    players.push_back({ name, Changed(Stranger(), static_cast<int>(i)), {} });
                    if (current.empty())
                        current = name;
                }
                ++i;
            }
            states.push_back({ "another save sharing " + Which(kept), Index(players, current) });
        }
        return states;
    }

    // The index as each step of a save leaves it beside this file: at rest
    // after the save that wrote it (this file, then the one before), and cut
    // between the index's rename and the file's (the next file, then this
    // one). A save changes the current player's progress, makes another
    // player current (only the head changes), or adds or drops a player.
    std::vector<State> SaveSteps() const
    {
        std::vector<State> states;
        const CProfilesIndex::File own = Description(_players, _current);
        const auto step = [&](const std::string& what, const std::list<CUserProfiles::Profile>& players,
                              const std::string& current, bool later) {
            const CProfilesIndex::File other = Description(players, current);
            states.push_back({ later ? "a save cut before its file, " + what : "the save after " + what,
                CProfilesIndex::Write(later ? std::vector { other, own } : std::vector { own, other }),
                !later });
        };
        for (const int delta : { -6, 6 }) {
            std::list<CUserProfiles::Profile> players = _players;
            for (CUserProfiles::Profile& player : players) {
                if (player.name == _current)
                    player.data = Changed(player.data, delta);
            }
            step(_current + "'s progress", players, _current, delta > 0);
        }
        for (const CUserProfiles::Profile& player : _players) {
            if (player.name == _current)
                continue;
            for (const bool later : { false, true })
                step(player.name + " current", _players, player.name, later);
        }
        std::list<CUserProfiles::Profile> more = _players;
        more.push_back({ "Newcomer", std::vector<char>(_stranger.begin(), _stranger.end()), {} });
        step("a player added", more, _current, true);
        std::list<CUserProfiles::Profile> fewer = _players;
        fewer.pop_back();
        if (!fewer.empty())
            step("the last player added", fewer, Has(fewer, _current) ? _current : fewer.front().name, false);
        return states;
    }

    // The image as a save of another time changed it: its last section's
    // text longer or shorter by delta bytes, or one of its bytes other.
    static std::vector<char> Changed(const std::vector<char>& image, int delta)
    {
        constexpr std::size_t k_preamble = 5;
        std::size_t last = k_preamble;
        for (std::size_t at = k_preamble; at + 8 <= image.size();) {
            last = at;
            at += 8 + static_cast<std::size_t>(LengthAt(image, at));
        }
        std::vector<char> changed = image;
        std::uint64_t length = LengthAt(image, last);
        if (delta > 0) {
            changed.insert(changed.end(), static_cast<std::size_t>(delta), 'x');
            length += static_cast<std::uint64_t>(delta);
        } else if (delta < 0 && length >= static_cast<std::uint64_t>(-delta)) {
            changed.resize(changed.size() - static_cast<std::size_t>(-delta));
            length -= static_cast<std::uint64_t>(-delta);
        } else {
            changed[last + 8 + static_cast<std::size_t>(length) / 2] ^= 1;
        }
        std::memcpy(changed.data() + last, &length, sizeof length);
        return changed;
    }

    // The side file a save writes beside the players' file.
    static std::string Index(const std::list<CUserProfiles::Profile>& players, const std::string& current)
    {
        return CProfilesIndex::Write({ Description(players, current) });
    }
    // The file's description, as a save makes it.
    static CProfilesIndex::File Description(
        const std::list<CUserProfiles::Profile>& players, const std::string& current)
    {
        CProfilesIndex::File described;
        CUserProfiles::WriteBinary(players, current, described);
        return described;
    }

private:
    static std::uint64_t LengthAt(const std::vector<char>& bytes, std::size_t at)
    {
        std::uint64_t length = 0;
        std::memcpy(&length, bytes.data() + at, sizeof length);
        return length;
    }

    static bool Has(const std::list<CUserProfiles::Profile>& players, const std::string& name)
    {
        for (const CUserProfiles::Profile& player : players) {
            if (player.name == name)
                return true;
        }
        return false;
    }

    const CUserProfiles::Profile& Nth(std::size_t i) const
    {
        return *std::next(_players.begin(), static_cast<std::ptrdiff_t>(i));
    }

    std::string Which(std::size_t kept) const
    {
        std::string names;
        for (std::size_t i = 0; i < _players.size(); ++i) {
            if ((kept >> i & 1) != 0)
                names += (names.empty() ? "" : ", ") + Nth(i).name;
        }
        return names.empty() ? "none" : names;
    }

    std::vector<char> Stranger() const { return std::vector<char>(_stranger.begin(), _stranger.end()); }

    std::list<CUserProfiles::Profile> _players;
    std::string _current;
    std::string _stranger;
};

} // namespace quarn::test
