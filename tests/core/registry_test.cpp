#include "quarn/core/singleton.h"
#include "quarn/core/unique_interface.h"
#include "quarn/registry/all_slots.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

using quarn::core::static_interface;

class IAnswer {
public:
    virtual ~IAnswer() = default;
    virtual int Answer() = 0;
};

struct test_layer { };
constexpr quarn::core::unique_interface<test_layer, IAnswer> answer_slot {};

class IFakeManager : public quarn::core::ISingleton {
public:
    virtual static_interface<IAnswer> GetAnswer() = 0;
};

class CFakeService : public IAnswer, public IFakeManager, public quarn::core::singleton<CFakeService> {
public:
    explicit CFakeService(int answer)
        : _answer(answer)
    {
    }
    ~CFakeService() override { ++_s_destroyed; }

    static static_interface<IFakeManager> Create(int answer) { return create<IFakeManager>(answer); }

    const bool* GetAvailChecker() const override { return avail_checker(); }
    const bool* Destroy() override { return destroy_instance(); }
    static_interface<IAnswer> GetAnswer() override { return face<IAnswer>(); }
    int Answer() override { return _answer; }

    static inline int _s_destroyed = 0;

private:
    int _answer;
};

TEST(Registry, EverySlotStartsEmpty)
{
    std::set<std::string> names;
    int count = 0;
    quarn::registry::for_each_slot([&](const char* name, bool available, const void* pointer) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(available);
        EXPECT_EQ(pointer, nullptr);
        names.insert(name);
        ++count;
    });
    EXPECT_EQ(count, quarn::registry::slot_count);
    EXPECT_EQ(names.size(), static_cast<size_t>(quarn::registry::slot_count));
}

TEST(Registry, SlotFollowsTheSingletonsLife)
{
    auto manager = CFakeService::Create(42);
    ASSERT_TRUE(manager.available());
    EXPECT_EQ(manager.get()->GetAvailChecker(), manager._available);

    answer_slot.fill(manager->GetAnswer());
    ASSERT_TRUE(answer_slot.available());
    EXPECT_EQ(answer_slot->Answer(), 42);

    const int destroyed = CFakeService::_s_destroyed;
    const bool* flag = manager->Destroy();
    EXPECT_EQ(CFakeService::_s_destroyed, destroyed + 1);
    EXPECT_FALSE(*flag);
    // The slot still points at the lowered flag, so callers that test it see the loss.
    EXPECT_FALSE(answer_slot.available());
    EXPECT_EQ(CFakeService::instance(), nullptr);

    // With no instance a getter-shaped face is {null, no_availability}.
    const auto none = CFakeService::face<IAnswer>();
    EXPECT_EQ(none.get(), nullptr);
    EXPECT_EQ(none._available, &quarn::core::static_interface_common::no_availability);

    answer_slot.empty();
    EXPECT_EQ(answer_slot.get(), nullptr);
    EXPECT_FALSE(answer_slot.available());
}

} // namespace
