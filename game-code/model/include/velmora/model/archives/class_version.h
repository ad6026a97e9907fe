#pragma once

#include <boost/archive/archive_exception.hpp>
#include <boost/serialization/throw_exception.hpp>
#include <boost/serialization/version.hpp>

namespace boost::archive {

// Refuses, on reading, a saved class newer than this program's (boost's
// archive exception, unsupported class version): its fields cannot be known.
// Debian's boost no longer makes this check itself.
template <class T, class Archive> void check_class_version(const Archive&, const unsigned int version)
{
    if (Archive::is_loading::value && version > serialization::version<T>::value)
        serialization::throw_exception(archive_exception(archive_exception::unsupported_class_version));
}

} // namespace boost::archive
