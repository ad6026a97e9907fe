#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The outer bytes of a profile's image in the binary archive, looked at without
// reading the game: the game object's class preamble (a tracking byte and the
// class version), then the image's sections. From the version that keeps
// sections (section_archive.h) each is a length-prefixed text; before it the
// first section begins with its own class preamble.
class CImageFrame {
public:
    // The class preamble's bytes: the tracking byte and the four of the version.
    static constexpr std::size_t k_preamble = 5;
    // The first class version of the game object whose image keeps
    // sections, and how many an image of that version holds.
    static constexpr std::uint32_t k_first_sectioned = 103;
    static constexpr std::size_t k_sections = 6;

    CImageFrame(const char* data, std::size_t size);

    // The game object is written untracked: another tracking byte is damage,
    // and would have boost read an object number that was never written. Sets
    // it back to 0; answers how many section texts fill the image exactly.
    static std::size_t Mend(std::string& image);
    static std::size_t Mend(std::vector<char>& image);

    // One damaged section length of an image of version k_first_sectioned:
    // the sections after it stand where their lengths chain exactly to the
    // image's end, each text beginning with its class preamble (a length is
    // damaged in one byte). Sets that length to reach them; answers which
    // section it was (from 1), or 0 where the texts fill the image already,
    // it is of another version or no one such place is found.
    static std::size_t MendLength(std::vector<char>& image);

    // The class version the preamble names; 0 without a preamble.
    std::uint32_t GetVersion() const { return _version; }
    // How many section texts fill the bytes after the preamble exactly; 0 when
    // they do not (an image of the versions before sections, or a damaged one).
    std::size_t GetWholeSections() const { return _whole_sections; }
    // The bytes hold a first section's text but the texts do not end where the
    // bytes do: the image was cut, runs on past its end, or is damaged inside.
    bool IsBroken() const { return _whole_sections == 0 && _first_fits; }
    // Could the bytes begin an image the game wrote? Its preamble reads, and
    // after it a section's text begins that the bytes hold, or the first
    // section's class preamble. Text and numbers that damage made into a
    // record's image almost never do.
    bool IsPlausible() const;

private:
    bool _preamble = false;
    bool _tracking_reads = false;
    std::uint32_t _version = 0;
    std::size_t _whole_sections = 0;
    bool _first_fits = false;
    bool _inline_preamble = false; // the first section's own class preamble follows
};
