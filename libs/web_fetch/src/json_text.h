#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace net {

// Parses a downloaded description: refused (a discarded value, error set) past
// max_bytes, nested deeper than a description ever is, or not a JSON object.
// Never throws.
nlohmann::json ParseDescription(const std::string& text, std::size_t max_bytes, std::string& error);

// A field that is a whole number from 0 to INT_MAX.
bool ReadRevision(const nlohmann::json& object, int& out, std::string& error);

} // namespace net
