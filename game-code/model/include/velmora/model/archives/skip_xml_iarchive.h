#pragma once

#include "velmora/model/archives/archive_limits.h"

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/detail/register_archive.hpp>
#include <boost/archive/xml_iarchive.hpp>
#include <boost/serialization/collection_size_type.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/throw_exception.hpp>
#include <istream>
#include <string>
#include <type_traits>

namespace boost::archive {

// The text of the next tag: everything up to and including the next '<' is
// dropped, then characters are taken up to and including '>' (or the end of
// the stream). Fewer than three characters is boost's archive exception
// (stream error).
std::string read_tag(std::istream& is);

// An XML input archive for what boost's XML output archive writes, tolerant of
// elements it does not know: a named value skips every element before it whose
// name is not the one asked for, and a value's end tag is found past any
// children its serialize function did not read. A missing element still fails
// (the parent's end tag stands where a start tag must), so older data is told
// apart by class versions, never by absent elements. The very first element
// read is not compared by name. Every failure is boost's archive exception.
//
// Skipping keeps its open elements on the heap, so a deeply nested file cannot
// exhaust the stack; a collection count larger than the rest of the input is
// refused before anything is allocated for it.
template <class Archive> class skip_xml_iarchive_impl : public xml_iarchive_impl<Archive> {
    using base = xml_iarchive_impl<Archive>;

public:
    template <class T> void load_override(T& t) { base::load_override(t); }
    template <class T> void load_override(const serialization::nvp<T>& t);

    // Skips the rest of an element whose start tag has been read: its content,
    // its children with theirs, and its end tag.
    void skip_all_elements(const std::string& name);
    // Skips child elements up to the next end tag, which must carry the name.
    void read_end_tag(const std::string& name);

protected:
    // flags as boost's xml_iarchive takes them; with the header the archive
    // reads it now and its closing tag when destroyed, where a damaged end
    // is ignored rather than thrown out of the destructor.
    skip_xml_iarchive_impl(std::istream& input, unsigned int flags);
    ~skip_xml_iarchive_impl() override;

private:
    // Reads start tags, skipping every element of another name, up to the
    // asked one (any name for the first element of the archive).
    void find_start_tag(const char* name);
    // Reads character content up to the next tag; false when it does not parse.
    bool read_content();
    [[noreturn]] static void fail();

    unsigned int _depth = 0; // start tags read through named loads; never lowered
    bool _has_header;
};

class skip_xml_iarchive : public skip_xml_iarchive_impl<skip_xml_iarchive> {
public:
    explicit skip_xml_iarchive(std::istream& input, unsigned int flags = 0);
    ~skip_xml_iarchive() override;
};

template <class Archive>
template <class T>
void skip_xml_iarchive_impl<Archive>::load_override(const serialization::nvp<T>& t)
{
    if (!t.name()) {
        base::load_override(t);
        return;
    }
    find_start_tag(t.name());
    detail::common_iarchive<Archive>::load_override(t.value());
    if constexpr (std::is_same_v<std::remove_cv_t<T>, serialization::collection_size_type>)
        check_saved_count(*this->get_is().rdbuf(), t.value());
    read_end_tag(t.name());
}

} // namespace boost::archive

BOOST_SERIALIZATION_REGISTER_ARCHIVE(boost::archive::skip_xml_iarchive)
