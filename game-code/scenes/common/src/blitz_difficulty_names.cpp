/*
 * Reads the names of the blitz difficulties from the locale once, at construction, and hands them
 * out by number, counted from 1.
 */
#include "velmora/scenes/common/blitz_difficulty_names.h"

#include "quarn/kernel/log.h"
#include "quarn/registry/kernel.h"
#include "quarn/registry/rm.h"
#include "quarn/resources/locale_cache.h"
#include "quarn/xml/xml_node.h"

namespace {

// Get returns a reference, so the empty name has to outlive the call.
const std::string k_no_name;

} // namespace

CBlitzDifficultyNames::CBlitzDifficultyNames(const quarn::CXmlNode& settings)
{
    const quarn::CXmlNode strings = settings.SelectFirstNode("DifficultyStrings");
    const char* const keys[] = { "easy", "normal", "hard" };
    for (std::size_t i = 0; i < _names.size(); ++i) {
        // A missing attribute or locale cache leaves that name empty without an error.
        const std::string alias = strings.GetAttrAsString(keys[i], "");
        if (!alias.empty() && quarn::engine::rm::locale_cache.available())
            _names[i] = quarn::engine::rm::locale_cache->GetString(alias).str();
    }
}

const std::string& CBlitzDifficultyNames::Get(int difficulty) const
{
    // Difficulty 1 is index 0; 0 and negative numbers fail the first test before the cast.
    if (difficulty >= 1 && difficulty <= static_cast<int>(_names.size()))
        return _names[static_cast<std::size_t>(difficulty - 1)];
    if (quarn::kernel::log.available())
        quarn::kernel::log->Error(
            "Error: blitz difficulty %d is not 1 to 3; its name is left empty.", difficulty);
    return k_no_name;
}
