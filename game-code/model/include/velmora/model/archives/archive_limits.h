#pragma once

#include <cstddef>
#include <streambuf>

namespace boost::archive {

// Refuses a saved count that the rest of the input cannot hold: every item of
// the game's saved collections takes at least one byte (one character in the XML
// kinds), so a larger count is damage, and reading it would first allocate room
// for it. Throws boost's archive exception (stream error) then; a stream that
// cannot tell its length is not checked.
void check_saved_count(std::streambuf& input, std::size_t count);

} // namespace boost::archive
