#include "quarn/core/crush_exception.h"
#include "quarn/core/depot_interface.h"
#include "quarn/core/depot_provider.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace {

// A table that counts its lives and can be told to fail while it is built.
struct Table {
    static inline int alive = 0;

    Table(int value_, const std::string& name_)
        : value(value_)
        , name(name_)
    {
        if (value_ < 0)
            throw std::runtime_error("bad table");
        ++alive;
    }
    ~Table() { --alive; }

    int value;
    std::string name;
};

class DepotProvider : public ::testing::Test {
protected:
    void SetUp() override { Table::alive = 0; }

    depot_provider<Table> _provider;
    const quarn::depot_interface<Table> _handle { &_provider.instance };
};

TEST_F(DepotProvider, HandleFollowsTheSlotThroughCreateAndDestroy)
{
    EXPECT_FALSE(_handle.avail());
    _provider.Create(7, "rules");
    ASSERT_TRUE(_handle.avail());
    EXPECT_EQ(_handle->value, 7);
    EXPECT_EQ((*_handle).name, "rules");
    EXPECT_EQ(_handle.get(), _provider.instance);

    _provider.Destroy();
    EXPECT_FALSE(_handle.avail());
    EXPECT_EQ(Table::alive, 0);
    _provider.Destroy();
    EXPECT_FALSE(_handle.avail());
}

TEST_F(DepotProvider, ThrowingConstructorKeepsTheOldTable)
{
    _provider.Create(1, "first");
    Table* first = _provider.instance;
    EXPECT_THROW(_provider.Create(-1, "broken"), std::runtime_error);
    EXPECT_EQ(_provider.instance, first);
    EXPECT_EQ(Table::alive, 1);
    _provider.Destroy();
}

TEST_F(DepotProvider, TableAliveAtTheEndIsDeletedWithTheProvider)
{
    {
        depot_provider<Table> scoped;
        scoped.Create(3, "left over");
        EXPECT_EQ(Table::alive, 1);
    }
    EXPECT_EQ(Table::alive, 0);
}

} // namespace
