#pragma once

#include <string>

// The wall post of one trophy; title and description are locale keys.
struct FacebookTrophyDesc {
    std::string trophy_title;
    std::string desc;
    std::string image_url;
};
