/*
 * Reads XML archives that may hold elements the program does not ask for. find_start_tag takes the
 * tag with the wanted name and passes over others through skip_all_elements, which has
 * read_end_tag consume nested elements up to the matching end tag. They share the input stream and
 * the grammar's rv, where each parsed start tag replaces the last name.
 */
#include "velmora/model/archives/skip_xml_iarchive.h"

#include <boost/archive/impl/archive_serializer_map.ipp>
#include <boost/archive/impl/basic_xml_iarchive.ipp>
#include <boost/archive/impl/xml_iarchive_impl.ipp>
#include <boost/core/uncaught_exceptions.hpp>
#include <cctype>
#include <sstream>
#include <vector>

namespace boost::archive {

namespace {

// The name of an end tag's text ("</name>"); empty when it has none.
std::string EndTagName(const std::string& tag)
{
    // Starts after "</", so "</level >" gives "level".
    std::size_t end = 2;
    while (end < tag.size() && tag[end] != '>' && !std::isspace(static_cast<unsigned char>(tag[end])))
        ++end;
    return tag.substr(2, end - 2);
}

} // namespace

// Drops text up to the next '<' and returns the tag through its '>'. At least three characters are
// promised, so callers may look at tag[1]; input that ends inside a tag gives the part read.
std::string read_tag(std::istream& is)
{
    std::string tag;
    char c = 0;
    while (is.get(c) && c != '<') { }
    if (is) {
        tag = '<';
        while (is.get(c)) {
            tag += c;
            if (c == '>')
                break;
        }
    }
    if (tag.size() < 3)
        serialization::throw_exception(archive_exception(archive_exception::input_stream_error));
    return tag;
}

// The base gets no_header in every case; _has_header keeps the caller's choice, so the header is
// read here and its closing tag in the destructor.
template <class Archive>
skip_xml_iarchive_impl<Archive>::skip_xml_iarchive_impl(std::istream& input, unsigned int flags)
    : base(input, flags | no_header)
    , _has_header((flags & no_header) == 0)
{
    if (_has_header)
        this->init();
}

template <class Archive> skip_xml_iarchive_impl<Archive>::~skip_xml_iarchive_impl()
{
    if (!_has_header || core::uncaught_exceptions() > 0)
        return;
    try {
        this->gimpl->windup(this->get_is());
    } catch (...) {
        // The values were read; a damaged closing tag changes nothing of them.
    }
}

template <class Archive> void skip_xml_iarchive_impl<Archive>::fail()
{
    serialization::throw_exception(archive_exception(archive_exception::input_stream_error));
}

template <class Archive> void skip_xml_iarchive_impl<Archive>::find_start_tag(const char* name)
{
    for (;;) {
        if (!this->gimpl->parse_start_tag(this->get_is()))
            fail();
        ++_depth;
        // At depth 1 the element is taken whatever its name.
        if (_depth == 1 || this->gimpl->rv.object_name == name)
            return;
        // Copied, since parsing nested start tags overwrites rv.object_name.
        const std::string unknown = this->gimpl->rv.object_name;
        skip_all_elements(unknown);
    }
}

template <class Archive> bool skip_xml_iarchive_impl<Archive>::read_content()
{
    std::string content;
    return this->gimpl->parse_string(this->get_is(), content);
}

template <class Archive> void skip_xml_iarchive_impl<Archive>::skip_all_elements(const std::string& name)
{
    // Content that does not parse leaves the end tag unread, and find_start_tag goes on with the
    // next start tag.
    if (read_content())
        read_end_tag(name);
}

template <class Archive> void skip_xml_iarchive_impl<Archive>::read_end_tag(const std::string& name)
{
    // The names still open, innermost last. Skipping a that holds b: b is pushed at its start tag
    // and popped at its end tag, then a's end tag empties the list.
    std::vector<std::string> open { name };
    while (!open.empty()) {
        const std::string tag = read_tag(this->get_is());
        if (tag[1] != '/') {
            // read_tag has already taken the tag from the input, so the grammar parses it from a
            // stream of its own.
            std::istringstream text(tag);
            if (!this->gimpl->parse_start_tag(text))
                fail();
            std::string child = this->gimpl->rv.object_name;
            // A child whose content does not parse is left open, as its parent's
            // search for its own end tag goes on from there.
            if (read_content())
                open.push_back(std::move(child));
            continue;
        }
        std::istringstream text(tag);
        if (!this->gimpl->parse_end_tag(text) || EndTagName(tag) != open.back())
            fail();
        open.pop_back();
    }
}

skip_xml_iarchive::skip_xml_iarchive(std::istream& input, unsigned int flags)
    : skip_xml_iarchive_impl<skip_xml_iarchive>(input, flags)
{
}

skip_xml_iarchive::~skip_xml_iarchive() = default;

template class detail::archive_serializer_map<skip_xml_iarchive>;
template class basic_xml_iarchive<skip_xml_iarchive>;
template class xml_iarchive_impl<skip_xml_iarchive>;
template class skip_xml_iarchive_impl<skip_xml_iarchive>;

} // namespace boost::archive
