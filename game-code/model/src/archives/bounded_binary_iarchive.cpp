/*
 * Reads boost binary archives while holding saved string lengths and collection sizes against the
 * bytes left. Unless no_header is set, the constructor reads the header and then runs the base's
 * format check, in the order the two stand in the file. The signature goes through the string load
 * as well, so a damaged length is refused there too.
 */
#include "velmora/model/archives/bounded_binary_iarchive.h"

#include "velmora/model/archives/archive_limits.h"

#include <boost/archive/impl/archive_serializer_map.ipp>
#include <boost/archive/impl/basic_binary_iarchive.ipp>
#include <boost/archive/impl/basic_binary_iprimitive.ipp>

namespace boost::archive {

template class detail::archive_serializer_map<bounded_binary_iarchive>;
template class basic_binary_iprimitive<bounded_binary_iarchive, std::istream::char_type,
    std::istream::traits_type>;
template class basic_binary_iarchive<bounded_binary_iarchive>;
template class binary_iarchive_impl<bounded_binary_iarchive, std::istream::char_type,
    std::istream::traits_type>;

bounded_binary_iarchive::bounded_binary_iarchive(std::istream& input, unsigned int flags)
    : impl(*input.rdbuf(), flags)
{
    if ((flags & no_header) != 0)
        return;
    load_header();
    basic_binary_iprimitive::init();
}

void bounded_binary_iarchive::load_header()
{
    // As boost reads it, except that a file ending before the library version is
    // refused rather than taken for version 65535.
    std::string signature;
    load(signature);
    if (signature != BOOST_ARCHIVE_SIGNATURE())
        serialization::throw_exception(archive_exception(archive_exception::invalid_signature));
    const int version = m_sb.sbumpc();
    if (version == std::char_traits<char>::eof())
        serialization::throw_exception(archive_exception(archive_exception::input_stream_error));
    // These versions are followed by a second byte, dropped here so that the next read starts in
    // place: 19, 0 gives version 19, while 7 before a nonzero byte leaves that byte unread.
    if (version == 6 || version >= 8 || (version == 7 && m_sb.sgetc() == 0))
        m_sb.sbumpc();
    const serialization::library_version_type library_version(static_cast<unsigned int>(version));
    set_library_version(library_version);
    if (BOOST_ARCHIVE_VERSION() < library_version)
        serialization::throw_exception(archive_exception(archive_exception::unsupported_version));
}

bounded_binary_iarchive::~bounded_binary_iarchive() = default;

void bounded_binary_iarchive::load(std::string& s)
{
    std::size_t length = 0;
    load(length);
    // Checked before the resize: a length of 1000 with 10 bytes left throws, and s keeps its old
    // text.
    check_saved_count(m_sb, length);
    s.resize(length);
    if (length != 0)
        load_binary(&s[0], length);
}

void bounded_binary_iarchive::load(bool& t)
{
    // Any byte but 0 is true, as boost's own binary archive reads it: one odd
    // byte must not cost the whole player.
    unsigned char byte = 0;
    load_binary(&byte, 1);
    t = byte != 0;
}

void bounded_binary_iarchive::load_override(serialization::collection_size_type& t)
{
    impl::load_override(t);
    // Compares elements with bytes, so each element must take at least one byte in the archive.
    check_saved_count(m_sb, t);
}

} // namespace boost::archive
