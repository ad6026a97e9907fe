#pragma once

#include <string>

namespace quarn {

// One social-network wall post: posted as the feed fields "name", "caption",
// "description", "picture", "link" and one action {"name", "link"}.
struct FacebookNewsDesc {
    std::string name;
    std::string caption;
    std::string description;
    std::string picture;
    std::string link;
    std::string action_name;
    std::string action_link;
};

} // namespace quarn
