#include "quarn/core/buffer.h"
#include "quarn/core/dynamic_interface.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

using quarn::core::buffer;
using quarn::core::dynamic_interface;

TEST(Buffer, ResizeKeepsOrDropsBytes)
{
    dynamic_interface<buffer> data(new buffer);
    data->resize(10, true);
    EXPECT_EQ(data->size(), 10u);
    EXPECT_EQ(data->capacity(), 10u);
    std::memcpy(data->data(), "0123456789", 10);

    data->resize(4, true);
    EXPECT_EQ(data->size(), 4u);
    EXPECT_EQ(data->capacity(), 10u);

    data->resize(12, true);
    EXPECT_EQ(std::memcmp(data->data(), "0123", 4), 0);
    EXPECT_EQ(data->capacity(), 12u);

    data->resize(20, false);
    EXPECT_EQ(data->size(), 20u);
    EXPECT_EQ(data->capacity(), 20u);

    data->reserve(2);
    EXPECT_EQ(data->size(), 2u);
    data->free();
    EXPECT_EQ(data->data(), nullptr);
    EXPECT_EQ(data->capacity(), 0u);
}

// Tells the test every count it answers and its end, so that the test need not
// read the object once a Release may have destroyed it.
class Counted : public quarn::core::IReferrable, public quarn::core::referrable {
public:
    struct Tally {
        std::uint32_t count = 0; // the latest answer of AddRef or Release
        int destroyed = 0;
    };

    explicit Counted(Tally* tally)
        : _tally(tally)
    {
    }
    ~Counted() override { ++_tally->destroyed; }
    std::uint32_t AddRef() override { return _tally->count = add_ref(); }
    std::uint32_t Release() override
    {
        Tally* tally = _tally; // release() may destroy this
        return tally->count = release();
    }

private:
    Tally* _tally;
};

TEST(DynamicInterface, CountsReferencesAndDestroysAtTheLast)
{
    Counted::Tally tally;
    {
        dynamic_interface<Counted> first(new Counted(&tally));
        EXPECT_EQ(first->ref_count(), 1u);
        {
            dynamic_interface<Counted> second = first;
            EXPECT_EQ(first->ref_count(), 2u);
            second = second; // self-assignment keeps the object
            EXPECT_EQ(tally.count, 2u);
            EXPECT_EQ(tally.destroyed, 0);
            dynamic_interface<Counted> moved = std::move(second);
            EXPECT_FALSE(second);
            EXPECT_EQ(tally.count, 2u);
        }
        EXPECT_EQ(tally.count, 1u);
        EXPECT_EQ(tally.destroyed, 0);
    }
    EXPECT_EQ(tally.count, 0u);
    EXPECT_EQ(tally.destroyed, 1);
}

TEST(DynamicInterface, ReleaseAtZeroDestroys)
{
    Counted::Tally tally;
    auto* loose = new Counted(&tally);
    EXPECT_EQ(loose->Release(), 0u);
    EXPECT_EQ(tally.destroyed, 1);
}

} // namespace
