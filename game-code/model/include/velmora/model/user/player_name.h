#pragma once

#include <cstddef>
#include <functional>
#include <string>

// What a player's name may be: the name dialog makes no other, and the profiles
// store takes no other as a player's, so bytes that damage turned into a name
// are never taken for a player. A name is UTF-8 text of 1 to k_longest
// characters, none of them a control character or '|', with no blank at
// either end (the dialog trims them as the player types).
namespace player_name {

constexpr std::size_t k_longest = 16;
// The most bytes such a name can take (four to a character).
constexpr std::size_t k_longest_bytes = 4 * k_longest;

bool IsValid(const std::string& name);
// Is the character one the name dialog takes: a letter, digit, punctuation
// or blank of ASCII but the bar, or a Latin-1 letter (the game's font has
// them all; its other signs, as « or ×, are no name's)?
bool IsTyped(std::uint32_t code);
// Is every character of a valid name one the dialog takes?
bool IsTypeable(const std::string& name);

// A name the players dialog would take, made of what reads of the bytes (a
// damaged player's): the characters its font has, others as blanks, then a
// number where that name is taken (in_use answers whether it is).
std::string MadeFrom(const std::string& bytes, const std::function<bool(const std::string&)>& in_use);

} // namespace player_name
