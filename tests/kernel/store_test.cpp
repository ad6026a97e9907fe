#include "fake_os_io.h"
#include "quarn/core/assert.h"
#include "quarn/core/crush_exception.h"
#include "quarn/kernel/impl/store_manager.h"
#include "quarn/kernel/store.h"
#include "quarn/registry/os.h"
#include "scoped_slot.h"
#include "temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

using quarn::IStore;
using quarn::StoreFolderLocation;
using quarn::core::crush_exception;
using quarn::kernel_impl::IStoreManager;

struct raised {
    int level;
    bool is_assertion;
    std::string message;
};
std::vector<raised> g_raised;

void record(int level, bool is_assertion, const char*, unsigned, const char* message)
{
    g_raised.push_back({ level, is_assertion, message ? message : "" });
}

class Store : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(_dir.file("exec"));
        std::filesystem::create_directories(_dir.file("work"));
        _io.exec_folder = _dir.file("exec/");
        _io.work_folder = _dir.file("work");
        _ini.store_folder_in_exec = "Save";
        _ini.store_folder_in_work = "Vesk/Velmora1";
        g_raised.clear();
        quarn::core::set_user_assert_handler(&record);
    }
    void TearDown() override
    {
        Close();
        quarn::core::set_user_assert_handler(nullptr);
    }

    IStore& Open()
    {
        Close();
        _manager = quarn::kernel_impl::CreateStore(_ini);
        return *_manager->GetStore().get();
    }
    void Close()
    {
        if (_manager.available())
            _manager->Destroy();
    }

    // The folder, or the crash's message in `crash`.
    std::string Resolve(IStore& store, int location, std::optional<std::string>& crash)
    {
        testing::internal::CaptureStderr();
        std::string folder;
        try {
            folder = store.GetFolder(static_cast<StoreFolderLocation>(location));
        } catch (const crush_exception& e) {
            crash = e.what();
        }
        testing::internal::GetCapturedStderr();
        return folder;
    }

    quarn::test::TempDir _dir;
    quarn::test::FakeOsIo _io;
    quarn::test::ScopedSlot<quarn::os::layer, quarn::IOsIo> _io_slot { quarn::os::io, &_io };
    IStoreManager::Ini _ini;
    quarn::core::static_interface<IStoreManager> _manager;
};

TEST_F(Store, EachLocationChoosesItsFolder)
{
    const std::string no_folder = "File system: no available save folder.";
    const std::string unknown = "File system: unknown save folder location.";
    struct row {
        int location;
        bool exec_saveable;
        bool work_saveable;
        bool exec_removable;
        const char* folder; // under the temp dir; "" when the store stops
        std::string crash;
    };
    const row rows[] = {
        { 0, true, true, false, "exec/Save/", "" },
        { 0, false, false, false, "exec/Save/", "" }, // no test of writability for a fixed choice
        { 1, true, true, true, "work/Vesk/Velmora1/", "" },
        { 2, true, true, false, "exec/Save/", "" },
        { 2, false, true, false, "work/Vesk/Velmora1/", "" },
        { 2, false, false, true, "", no_folder },
        { 3, true, true, true, "exec/Save/", "" },
        { 3, false, true, true, "work/Vesk/Velmora1/", "" },
        { 3, true, true, false, "work/Vesk/Velmora1/", "" },
        { 3, true, false, false, "", no_folder },
        { 3, false, false, true, "", no_folder },
        { 4, true, true, false, "", unknown },
        { 7, true, true, false, "", unknown },
        { -1, true, true, false, "", unknown },
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::to_string(r.location) + (r.exec_saveable ? " exec-saveable" : "")
            + (r.work_saveable ? " work-saveable" : "") + (r.exec_removable ? " removable" : ""));
        _io.exec_saveable = r.exec_saveable;
        _io.work_saveable = r.work_saveable;
        _io.exec_removable = r.exec_removable;
        g_raised.clear();
        IStore& store = Open();

        std::optional<std::string> crash;
        const std::string folder = Resolve(store, r.location, crash);
        if (r.crash.empty()) {
            EXPECT_FALSE(crash) << *crash;
            EXPECT_EQ(folder, _dir.file(r.folder));
            EXPECT_TRUE(std::filesystem::is_directory(folder));
            EXPECT_TRUE(g_raised.empty());
        } else {
            ASSERT_TRUE(crash);
            EXPECT_EQ(*crash, r.crash);
            ASSERT_EQ(g_raised.size(), 1u);
            EXPECT_EQ(g_raised[0].level, 0);
            EXPECT_FALSE(g_raised[0].is_assertion);
            EXPECT_EQ(g_raised[0].message, r.crash);
        }
    }
}

TEST_F(Store, TheFirstResolutionHoldsForTheRun)
{
    _ini.location = 3;
    IStore& store = Open();
    const char* first = store.GetFolder();
    EXPECT_EQ(std::string(first), _dir.file("work/Vesk/Velmora1/"));
    EXPECT_EQ(store.GetFolder(quarn::store_in_exec), first);
    EXPECT_EQ(store.GetFolder(static_cast<StoreFolderLocation>(7)), first) << "no assert once resolved";
    EXPECT_FALSE(std::filesystem::exists(_dir.file("exec/Save")));
    EXPECT_TRUE(g_raised.empty());
}

TEST_F(Store, ASeparatorIsAddedOnlyWhenMissing)
{
    struct row {
        const char* name;
        const char* folder;
    };
    const row rows[] = {
        { "Save", "exec/Save/" },
        { "Save/", "exec/Save/" },
        { "Save\\", "exec/Save\\" },
        { "", "exec/" },
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        _ini.store_folder_in_exec = r.name;
        IStore& store = Open();
        EXPECT_EQ(std::string(store.GetFolder(quarn::store_in_exec)), _dir.file(r.folder));
    }
}

// The game runs where its save folder cannot be made: the folder is named all
// the same, and made at a later request when it can be.
TEST_F(Store, AFolderThatCannotBeCreatedIsNamedAndTriedAgain)
{
    struct row {
        int location;
        const char* folder;
    };
    const row rows[] = {
        { 0, "exec/Save/" },
        { 1, "work/Save/" },
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.location);
        g_raised.clear();
        _io.create_fails = true;
        _ini.store_folder_in_exec = "Save";
        _ini.store_folder_in_work = "Save";
        IStore& store = Open();
        std::optional<std::string> crash;
        EXPECT_EQ(Resolve(store, r.location, crash), _dir.file(r.folder));
        EXPECT_FALSE(crash);
        EXPECT_TRUE(g_raised.empty());

        _io.create_fails = false;
        const std::string folder = Resolve(store, r.location, crash);
        EXPECT_FALSE(crash);
        EXPECT_EQ(folder, _dir.file(r.folder));
    }
}

TEST_F(Store, AMissingBaseFolderIsNamedWithoutAStop)
{
    _io.work_folder = _dir.file("absent");
    IStore& store = Open();
    std::optional<std::string> crash;
    const std::string folder = Resolve(store, quarn::store_in_work, crash);
    EXPECT_FALSE(crash);
    EXPECT_EQ(folder.rfind(_dir.file("absent/"), 0), 0u);
}

TEST_F(Store, WithoutTheOsLayerThereIsNoSaveFolder)
{
    IStore& store = Open();
    quarn::os::io.empty();
    std::optional<std::string> crash;
    Resolve(store, quarn::store_in_work, crash);
    ASSERT_TRUE(crash);
    EXPECT_EQ(*crash, "File system: no available save folder.");
}

} // namespace
