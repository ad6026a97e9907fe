#pragma once

#include <string>
#include <vector>

namespace quarn {
class CXmlNodeList;
}

// One kind of firework: the rocket's emitter and flight, and what it does when
// it arrives.
struct FireworkDesc {
    std::string alias; // matched by a widget's "firework" filter
    std::string emitter; // the rocket
    std::string expl_alias; // empty: no explosion
    std::string flight_sound;
    std::string explosion_sound;
    float flight_time = 0.0f; // seconds; 0 starts the rocket at its destination
    float expl_forward_time = 0.0f; // seconds the explosion runs before it shows
};

// Replaces the kinds by one per "Firework" element of the list.
void LoadFireworkDescs(const quarn::CXmlNodeList& nodes, std::vector<FireworkDesc>& descs);
