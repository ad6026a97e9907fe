// Giving a block's pages back to the system, on the process's own memory.
#include "quarn/sys/allocator.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// The process's resident KiB (VmRSS); -1 when unreadable.
long ResidentKib()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return -1;
}

TEST(Allocator, AGivenBackBlockLeavesTheResidentSetAndTheHeapStaysSound)
{
    FixAllocatorThresholds();
    constexpr std::size_t k_bytes = 16u << 20;
    auto* block = static_cast<unsigned char*>(std::malloc(k_bytes));
    ASSERT_NE(block, nullptr);
    std::memset(block, 0x5A, k_bytes);
    const long touched = ResidentKib();
    GiveBackPages(block, k_bytes);
    const long given = ResidentKib();
    ASSERT_GT(touched, 0);
    EXPECT_GT(touched - given, 15 * 1024) << "touched " << touched << " KiB, after " << given << " KiB";
    std::free(block);
    // The place is handed out again and holds what is written to it.
    auto* again = static_cast<unsigned char*>(std::malloc(k_bytes));
    ASSERT_NE(again, nullptr);
    std::memset(again, 0x33, k_bytes);
    EXPECT_EQ(again[0], 0x33);
    EXPECT_EQ(again[k_bytes / 2], 0x33);
    EXPECT_EQ(again[k_bytes - 1], 0x33);
    std::free(again);
}

// Only whole pages inside the block go: the bytes of a page it shares with its
// neighbours (the allocator's words, other blocks) are kept.
TEST(Allocator, OnlyThePagesWhollyInsideTheBlockAreGivenBack)
{
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    constexpr std::size_t k_pages = 8;
    void* mapped = mmap(nullptr, k_pages * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    auto* memory = static_cast<unsigned char*>(mapped);
    const struct {
        const char* name;
        std::size_t offset;
        std::size_t bytes;
        std::size_t first_page; // the pages given back, [first, end)
        std::size_t end_page;
    } cases[] = {
        { "page-aligned, four pages", 0, 4 * page, 0, 4 },
        { "a byte in: the partial ends are kept", 1, 4 * page, 1, 4 },
        { "inside one page", 100, page - 200, 0, 0 },
        { "across one boundary, no whole page", page - 1, page, 0, 0 },
        { "one whole page between two partial ones", page - 1, page + 2, 1, 2 },
        { "empty", 2 * page, 0, 0, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::memset(memory, 0x5A, k_pages * page);
        GiveBackPages(memory + c.offset, c.bytes);
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < k_pages * page; ++i) {
            const bool given = i >= c.first_page * page && i < c.end_page * page;
            wrong += memory[i] != (given ? 0 : 0x5A) ? 1 : 0;
        }
        EXPECT_EQ(wrong, 0u);
    }
    GiveBackPages(nullptr, 4 * page);
    munmap(mapped, k_pages * page);
}

} // namespace
