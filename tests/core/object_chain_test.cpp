#include "quarn/core/object_chain.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

class Node : public quarn::core::object_chain<Node> {
public:
    explicit Node(int id)
        : _id(id)
    {
    }
    void Visit(std::vector<int>* seen) { seen->push_back(_id); }
    int _id;
};

std::vector<int> walk()
{
    std::vector<int> seen;
    Node::ForEachObj(&Node::Visit, &seen);
    return seen;
}

TEST(ObjectChain, LinksNewestFirstAndUnlinksOnDestruction)
{
    auto a = std::make_unique<Node>(1);
    auto b = std::make_unique<Node>(2);
    auto c = std::make_unique<Node>(3);
    EXPECT_EQ(walk(), (std::vector<int> { 3, 2, 1 }));
    b.reset();
    EXPECT_EQ(walk(), (std::vector<int> { 3, 1 }));
    c.reset();
    EXPECT_EQ(walk(), (std::vector<int> { 1 }));
    a.reset();
    EXPECT_TRUE(walk().empty());
}

} // namespace
