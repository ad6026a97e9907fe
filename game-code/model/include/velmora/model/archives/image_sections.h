#pragma once

#include <cstddef>
#include <string>
#include <vector>

// What a load of a sectioned record (a profile's image) asks and answers beside
// its archive, kept as the archive's helper: which sections to read, and which
// could not be read. A pass that reads some sections only is the defaults pass,
// which takes those sections from a fresh player's image.
class CImageSections {
public:
    // The archive's helper, made on first use (every section read, none damaged).
    template <class Archive> static CImageSections& Of(Archive& archive)
    {
        return archive.template get_helper<CImageSections>(&_s_key);
    }

    // Only these sections are read; the others are passed over.
    void ReadOnly(const std::vector<std::string>& names);
    bool IsDefaultsPass() const { return _defaults_pass; }
    bool Reads(const char* name) const;
    // The section could not be read (once per name, in the order met).
    void MarkDamaged(const char* name);
    const std::vector<std::string>& GetDamaged() const { return _damaged; }
    // Every section was met, read or named damaged: damage after them (in what
    // closes the record) costs nothing.
    void MarkAllMet() { _all_met = true; }
    bool AreAllMet() const { return _all_met; }
    // How many section texts fill the image exactly, as CImageFrame counts
    // them (image_frame.h); 0 when they do not or were not counted.
    void SetWholeSections(std::size_t count) { _whole_sections = count; }
    std::size_t GetWholeSections() const { return _whole_sections; }

private:
    static char _s_key; // the helper's identity among the archive's helpers

    std::vector<std::string> _only;
    bool _defaults_pass = false;
    std::vector<std::string> _damaged;
    bool _all_met = false;
    std::size_t _whole_sections = 0;
};
