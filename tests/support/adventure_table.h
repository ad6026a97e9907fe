#pragma once

// The table a simulated player's run through the adventure prints, one line a
// level: what the player held on entering the shop, what it bought there, what
// the next construction still costs, how long it has waited for a purchase,
// the level's time and the lives left. The economy's prices are set from it.
#include "velmora/model/depots/epochs_depot.h"
#include "velmora/model/user/user.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace quarn::test {

struct AdventureTableRow {
    std::uint32_t level = 0;
    int tries = 1; // plays of the level, the won one included
    int held[4] = {}; // money, stuff, food and score on entering the shop
    std::string bought; // ids, comma-separated
    std::string next; // the next construction and its price, or "-"
    int waited = 0; // levels since the last purchase
    float used = 0.0f; // seconds the won play took
    float allowed = 0.0f; // the level's own time
    int extra_time = 0; // purchases of extra time in the won play
    int lives = 0;
    std::uint32_t epoch = 0; // the epoch on leaving the shop
};

class AdventureTable {
public:
    static void PrintHeader(std::FILE* out)
    {
        std::fprintf(out, "%5s %3s %5s %5s %5s %7s %-28s %-30s %4s %9s %3s %5s\n", "level", "try", "money",
            "stuff", "food", "score", "bought", "next (money/stuff/food)", "wait", "time", "ext", "lives");
        std::fflush(out);
    }
    static void Print(std::FILE* out, const AdventureTableRow& row)
    {
        const std::string time = std::to_string(static_cast<int>(row.used + 0.5f)) + "/"
            + std::to_string(static_cast<int>(row.allowed + 0.5f));
        std::fprintf(out, "%5u %3d %5d %5d %5d %7d %-28s %-30s %4d %9s %3d %5d\n", row.level, row.tries,
            row.held[0], row.held[1], row.held[2], row.held[3], row.bought.empty() ? "-" : row.bought.c_str(),
            row.next.c_str(), row.waited, time.c_str(), row.extra_time, row.lives);
        std::fflush(out);
    }

    // The first construction of the current epoch not yet bought, with its
    // price; "-" once every epoch is built.
    static std::string NextPrice(const CUser& user, const CEpochsDepot& epochs)
    {
        if (user.IsBuiltAllEpochs())
            return "-";
        for (std::uint32_t i = 0; i < epochs.GetConstructionsCount(); ++i) {
            const std::string& id = epochs.GetConstructionId(i);
            if (user.IsConstructionBought(id))
                continue;
            return id + " " + std::to_string(epochs.GetConstructionResAmount(i, RT_MONEY)) + "/"
                + std::to_string(epochs.GetConstructionResAmount(i, RT_STUFF)) + "/"
                + std::to_string(epochs.GetConstructionResAmount(i, RT_FOOD));
        }
        return "-";
    }
};

} // namespace quarn::test
