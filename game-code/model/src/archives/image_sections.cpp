/*
 * Tracks which named sections a read covers: every one until ReadOnly is called, then just the
 * listed ones; damaged names are kept once, in the order first marked.
 */
#include "velmora/model/archives/image_sections.h"

#include <algorithm>

char CImageSections::_s_key = 0;

void CImageSections::ReadOnly(const std::vector<std::string>& names)
{
    _only = names;
    _defaults_pass = true;
}

bool CImageSections::Reads(const char* name) const
{
    return !_defaults_pass || std::find(_only.begin(), _only.end(), name) != _only.end();
}

void CImageSections::MarkDamaged(const char* name)
{
    if (std::find(_damaged.begin(), _damaged.end(), name) == _damaged.end())
        _damaged.emplace_back(name);
}
