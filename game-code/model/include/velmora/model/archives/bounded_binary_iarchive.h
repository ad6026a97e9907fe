#pragma once

#include <boost/archive/binary_iarchive_impl.hpp>
#include <boost/archive/detail/register_archive.hpp>
#include <boost/serialization/array_wrapper.hpp>
#include <cstddef>
#include <istream>
#include <string>
#include <type_traits>

namespace boost::archive {

// boost's binary input archive, byte for byte the same format, except that
// damage is refused (boost's archive exception, stream error) where boost would
// trust it: a string length or collection count larger than what is left of
// the input, before anything is allocated for it (a damaged or crafted saved
// game never asks for gigabytes), and a header cut before its library version.
// A bool byte other than 0 reads true, and is never a byte UBSan could flag.
class bounded_binary_iarchive : public binary_iarchive_impl<bounded_binary_iarchive, std::istream::char_type,
                                    std::istream::traits_type> {
    using impl
        = binary_iarchive_impl<bounded_binary_iarchive, std::istream::char_type, std::istream::traits_type>;

public:
    // flags as boost's binary_iarchive takes them (no_header: no archive header).
    explicit bounded_binary_iarchive(std::istream& input, unsigned int flags = 0);
    ~bounded_binary_iarchive() override;

    // Called by boost's loading machinery; the overloads below add the checks.
    using impl::load;
    void load(std::string& s);
    void load(bool& t);
    template <class ValueType>
    void load_array(serialization::array_wrapper<ValueType>& a, unsigned int version)
    {
        if constexpr (std::is_same_v<ValueType, bool>) {
            for (std::size_t i = 0; i < a.count(); ++i)
                load(a.address()[i]);
        } else {
            impl::load_array(a, version);
        }
    }
    template <class T> void load_override(T& t) { impl::load_override(t); }
    void load_override(serialization::collection_size_type& t);

private:
    void load_header();
};

} // namespace boost::archive

BOOST_SERIALIZATION_REGISTER_ARCHIVE(boost::archive::bounded_binary_iarchive)
BOOST_SERIALIZATION_USE_ARRAY_OPTIMIZATION(boost::archive::bounded_binary_iarchive)
