/*
 * Refuses a saved count greater than the bytes left in the input; an input that cannot tell its
 * position is passed unchecked.
 */
#include "velmora/model/archives/archive_limits.h"

#include <boost/archive/archive_exception.hpp>
#include <boost/serialization/throw_exception.hpp>
#include <ios>

namespace boost::archive {

void check_saved_count(std::streambuf& input, std::size_t count)
{
    const std::streampos here = input.pubseekoff(0, std::ios_base::cur, std::ios_base::in);
    if (here == std::streampos(-1))
        return;
    const std::streampos end = input.pubseekoff(0, std::ios_base::end, std::ios_base::in);
    // Measuring moved the read position to the end, so it is put back before any throw or return.
    input.pubseekpos(here, std::ios_base::in);
    if (end == std::streampos(-1))
        return;
    const std::streamoff left = end - here;
    if (left < 0 || count > static_cast<std::size_t>(left))
        serialization::throw_exception(archive_exception(archive_exception::input_stream_error));
}

} // namespace boost::archive
