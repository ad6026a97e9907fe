#include "open_descriptors.h"
#include "os_fixture.h"
#include "quarn/core/assert.h"
#include "quarn/registry/all_slots.h"
#include "temp_dir.h"

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using quarn::test::OpenDescriptors;
using quarn::test::OsServicesTest;
using quarn::test::ScopedEnv;
using quarn::test::TempDir;

bool IsDir(const std::string& path)
{
    return fs::is_directory(path);
}

// The six slots of the os layer as the registry lists them.
std::vector<std::pair<std::string, bool>> OsSlots()
{
    std::vector<std::pair<std::string, bool>> slots;
    quarn::registry::for_each_slot([&](const char* name, bool available, const void* pointer) {
        const std::string text(name);
        if (text.rfind("quarn::os::", 0) == 0)
            slots.emplace_back(text, available && pointer != nullptr);
        else
            EXPECT_FALSE(available) << text;
    });
    return slots;
}

using IOSServicesLayer = OsServicesTest;

TEST_F(IOSServicesLayer, SlotsAreEmptyBeforeCreateFilledAfterAndEmptyAfterDestroy)
{
    const std::vector<std::string> names = { "quarn::os::io", "quarn::os::run", "quarn::os::sys",
        "quarn::os::mouse", "quarn::os::kb", "quarn::os::ios" };
    auto expect_slots = [&](bool filled) {
        const auto slots = OsSlots();
        ASSERT_EQ(slots.size(), names.size());
        for (std::size_t i = 0; i < slots.size(); ++i) {
            EXPECT_EQ(slots[i].first, names[i]);
            EXPECT_EQ(slots[i].second, filled) << slots[i].first;
        }
    };

    expect_slots(false);
    EXPECT_FALSE(quarn::os_impl::os_services_provider.available());

    quarn::os::Create();
    expect_slots(true);
    ASSERT_TRUE(quarn::os_impl::os_services_provider.available());
    const auto io_face = quarn::os_impl::os_services_provider->GetIo();
    const auto ios_face = quarn::os_impl::os_services_provider->GetIOS();
    EXPECT_TRUE(io_face.available());
    EXPECT_EQ(io_face.get(), quarn::os::io.get());

    quarn::os::Destroy();
    expect_slots(false);
    // Faces handed out earlier see the loss through their flag.
    EXPECT_FALSE(io_face.available());
    EXPECT_FALSE(ios_face.available());
    // The manager handle is back to {null, no_availability}.
    EXPECT_EQ(quarn::os_impl::os_services_provider.get(), nullptr);
    EXPECT_EQ(quarn::os_impl::os_services_provider._available,
        &quarn::core::static_interface_common::no_availability);
}

TEST_F(IOSServicesLayer, DestroyAfterTheProviderWasDestroyedDirectlyIsSafe)
{
    quarn::os::Create();
    quarn::os_impl::os_services_provider->Destroy();
    EXPECT_FALSE(quarn::os::io.available());
    quarn::os::Destroy();
    EXPECT_EQ(quarn::os::io.get(), nullptr);
}

TEST_F(IOSServicesLayer, CreateEntersTheContentFolder)
{
    TempDir content;
    const ScopedEnv env("QUARN_CONTENT_DIR", content.path().c_str());
    quarn::os::Create();
    EXPECT_STREQ(Io().GetExecFolder(), content.path().c_str());
    EXPECT_EQ(fs::canonical(CurrentFolder()), fs::canonical(content.path()));
}

TEST_F(IOSServicesLayer, MissingContentFolderLeavesTheWorkingDirectory)
{
    TempDir root;
    const std::string before = CurrentFolder();
    const ScopedEnv env("QUARN_CONTENT_DIR", root.file("missing").c_str());
    quarn::os::Create();
    EXPECT_EQ(CurrentFolder(), before);
    EXPECT_EQ(std::string(Io().GetExecFolder()), root.file("missing/"));
}

TEST_F(IOSServicesLayer, ExecFolderIsAbsoluteAndEndsInSlash)
{
    TempDir root;
    ASSERT_EQ(chdir(root.path().c_str()), 0);
    fs::create_directory(root.file("data"));
    struct Case {
        const char* content_dir;
        std::string expected;
    };
    const Case cases[] = {
        { "data", root.file("data/") },
        { "data/", root.file("data/") },
        { nullptr, fs::read_symlink("/proc/self/exe").parent_path().string() + "/" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content_dir ? c.content_dir : "(unset)");
        ASSERT_EQ(chdir(root.path().c_str()), 0);
        const ScopedEnv env("QUARN_CONTENT_DIR", c.content_dir);
        quarn::os::Create();
        EXPECT_EQ(std::string(Io().GetExecFolder()), c.expected);
        quarn::os::Destroy();
    }
}

using IOSServicesFolders = OsServicesTest;

TEST_F(IOSServicesFolders, WorkFolderFollowsTheEnvironment)
{
    TempDir root;
    struct Case {
        const char* name;
        const char* work;
        const char* xdg;
        const char* home;
        std::string expected;
    };
    const std::string work = root.file("work/deep/er/");
    const std::string xdg = root.file("xdg");
    const std::string home = root.file("home");
    const Case cases[] = {
        { "work wins", work.c_str(), xdg.c_str(), home.c_str(), root.file("work/deep/er") },
        { "xdg next", nullptr, xdg.c_str(), home.c_str(), xdg },
        { "empty work ignored", "", xdg.c_str(), home.c_str(), xdg },
        { "relative xdg ignored", nullptr, "relative/xdg", home.c_str(), home + "/.local/share" },
        { "home last", nullptr, nullptr, home.c_str(), home + "/.local/share" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedEnv env_work("QUARN_WORK_DIR", c.work);
        const ScopedEnv env_xdg("XDG_DATA_HOME", c.xdg);
        const ScopedEnv env_home("HOME", c.home);
        quarn::os::Create();
        EXPECT_EQ(std::string(Io().GetWorkFolder()), c.expected);
        EXPECT_TRUE(IsDir(c.expected));
        quarn::os::Destroy();
    }
}

// A relative work folder is taken from where the program was started, not from
// the content folder the services enter; so is it by services made again after
// they were let go (a copy opened with an address looks for its save folder
// before it starts).
TEST_F(IOSServicesFolders, ARelativeWorkFolderIsTakenFromWhereTheProgramStarted)
{
    TempDir root;
    TempDir content;
    const ScopedEnv env_content("QUARN_CONTENT_DIR", content.path().c_str());
    const ScopedEnv env_work("QUARN_WORK_DIR", "saves/here");
    for (const bool made_before : { false, true }) {
        SCOPED_TRACE(made_before ? "made again" : "made once");
        ASSERT_EQ(chdir(root.path().c_str()), 0);
        if (made_before) {
            quarn::os::Create();
            quarn::os::Destroy();
        }
        quarn::os::Create();
        EXPECT_EQ(std::string(Io().GetWorkFolder()), root.file("saves/here"));
        EXPECT_TRUE(IsDir(root.file("saves/here")));
        EXPECT_FALSE(IsDir(content.file("saves")));
        quarn::os::Destroy();
    }
}

// A work folder that cannot be made is still named, so that the game plays
// and says where nothing can be saved; only no folder at all stops the program.
TEST_F(IOSServicesFolders, AWorkFolderThatCannotBeMadeIsNamedAndNoneAtAllStopsTheProgram)
{
    TempDir root;
    root.write("file", "x");
    const std::string under_file = root.file("file/work");
    struct Case {
        const char* name;
        const char* work;
        const char* home;
        const char* expected; // null: the program stops
    };
    const Case cases[] = {
        { "under a file", under_file.c_str(), nullptr, under_file.c_str() },
        { "nothing set", nullptr, nullptr, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedEnv env_work("QUARN_WORK_DIR", c.work);
        const ScopedEnv env_xdg("XDG_DATA_HOME", nullptr);
        const ScopedEnv env_home("HOME", c.home);
        quarn::os::Create();
        if (c.expected) {
            EXPECT_EQ(std::string(Io().GetWorkFolder()), c.expected);
        } else {
            EXPECT_THROW(Io().GetWorkFolder(), std::exception);
        }
        quarn::os::Destroy();
    }
}

TEST_F(IOSServicesFolders, CreateFolderCollapsesSeparators)
{
    struct Case {
        const char* name;
        std::string out; // relative to the root; the base is root/a
        std::vector<std::string> folders;
        bool b_exists;
    };
    const Case cases[] = {
        { "b//c", "a/b/c", { "a/b", "a/b/c" }, false },
        { "b\\c\\", "a/b/c/", { "a/b", "a/b/c" }, false },
        { "b/c/", "a/b/c/", { "a/b/c" }, false },
        { "//b", "a/b", { "a/b" }, false },
        { "", "a/", {}, false },
        { "b/c", "a/b/c", { "a/b/c" }, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir root;
        fs::create_directories(root.file(c.b_exists ? "a/b" : "a"));
        quarn::os::Create();
        std::vector<char> out;
        const std::string base = root.file("a");
        ASSERT_TRUE(Io().CreateFolder(base.c_str(), c.name, &out));
        ASSERT_FALSE(out.empty());
        EXPECT_EQ(out.back(), '\0');
        EXPECT_EQ(std::string(out.data()), root.file(c.out));
        for (const std::string& folder : c.folders)
            EXPECT_TRUE(IsDir(root.file(folder))) << folder;
        // The base with its own trailing slash gives the same path.
        const std::string slashed = base + "/";
        std::vector<char> again;
        ASSERT_TRUE(Io().CreateFolder(slashed.c_str(), c.name, &again));
        EXPECT_EQ(std::string(again.data()), root.file(c.out));
        // Without an out vector only the folders are made.
        EXPECT_TRUE(Io().CreateFolder(base.c_str(), c.name, nullptr));
        quarn::os::Destroy();
    }
}

TEST_F(IOSServicesFolders, CreateFolderFailsWithoutAFolderToBuildOn)
{
    TempDir root;
    root.write("file", "x");
    fs::create_directory(root.file("a"));
    root.write("a/plain", "x");
    quarn::os::Create();
    struct Case {
        const char* label;
        std::string base;
        const char* name;
    };
    const Case cases[] = {
        { "missing base", root.file("missing"), "b" },
        { "empty base", "", "b" },
        { "base is a file", root.file("file"), "b" },
        { "through a file", root.file("a"), "plain/b" },
        { "ends at a file", root.file("a"), "plain" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<char> out = { 'k', 'e', 'p', 't', '\0' };
        EXPECT_FALSE(Io().CreateFolder(c.base.c_str(), c.name, &out));
        EXPECT_STREQ(out.data(), "kept");
    }
    EXPECT_FALSE(Io().CreateFolder(nullptr, "b", nullptr));
    EXPECT_FALSE(IsDir(root.file("missing")));
}

TEST_F(IOSServicesFolders, FixedFolderAnswers)
{
    quarn::os::Create();
    EXPECT_STREQ(Io().GetAppsFolder(), "");
    EXPECT_STREQ(Io().GetCurrentFolder(), "");
    const std::string before = CurrentFolder();
    EXPECT_FALSE(Io().SetCurrentFolder("/"));
    EXPECT_EQ(CurrentFolder(), before);
    EXPECT_TRUE(Io().IsSaveableFolder("x"));
    EXPECT_FALSE(Io().IsSaveableFolder(""));
    EXPECT_FALSE(Io().IsSaveableFolder(nullptr));
    EXPECT_FALSE(Io().IsRemovableFolder("/"));
    EXPECT_TRUE(Device().GetSharedDocumentsFolder().empty());
}

using IOSServicesFiles = OsServicesTest;

TEST_F(IOSServicesFiles, NullAndEmptyArgumentsFailQuietly)
{
    TempDir root;
    root.write("f", "data");
    const std::string file = root.file("f");
    quarn::os::Create();
    char buffer[8] = {};

    EXPECT_FALSE(Io().ExistFile(nullptr));
    EXPECT_FALSE(Io().ExistFile(""));
    EXPECT_FALSE(Io().ExistFolder(nullptr));
    EXPECT_EQ(Io().OpenFile(nullptr, "rb"), nullptr);
    EXPECT_EQ(Io().OpenFile("", "rb"), nullptr);
    EXPECT_EQ(Io().OpenFile(file.c_str(), nullptr), nullptr);
    EXPECT_EQ(Io().OpenFile(file.c_str(), ""), nullptr);
    EXPECT_EQ(Io().OpenFile(root.file("missing").c_str(), "rb"), nullptr);
    EXPECT_TRUE(Io().CloseFile(nullptr));
    EXPECT_EQ(Io().ReadFile(buffer, 1, 4, nullptr), 0u);
    EXPECT_EQ(Io().WriteFile(buffer, 1, 4, nullptr), 0u);
    EXPECT_FALSE(Io().WriteFile("text", nullptr));
    EXPECT_FALSE(Io().SeekFile(nullptr, 0, quarn::sys::seek_set));
    EXPECT_EQ(Io().TellFile(nullptr), 0);
    EXPECT_FALSE(Io().FlushFile(nullptr));
    EXPECT_FALSE(Io().RemoveFile(nullptr));
    EXPECT_FALSE(Io().RemoveFile(""));
    EXPECT_FALSE(Io().RemoveFile(root.file("missing").c_str()));

    quarn::sys::file_handle handle = Io().OpenFile(file.c_str(), "rbR");
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(Io().ReadFile(nullptr, 1, 4, handle), 0u);
    EXPECT_EQ(Io().WriteFile(nullptr, 1, 4, handle), 0u);
    EXPECT_FALSE(Io().WriteFile(static_cast<const char*>(nullptr), handle));
    EXPECT_FALSE(Io().SeekFile(handle, 0, static_cast<quarn::sys::seek_at>(7)));
    EXPECT_TRUE(Io().CloseFile(handle));
}

TEST_F(IOSServicesFiles, WriteSeekReadRoundTrip)
{
    TempDir root;
    const std::string path = root.file("round");
    quarn::os::Create();

    quarn::sys::file_handle out = Io().OpenFile(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    EXPECT_FALSE(Io().WriteFile("", out)) << "an empty text writes nothing";
    EXPECT_TRUE(Io().WriteFile("head", out));
    const char tail[] = { '1', '2', '3' };
    EXPECT_EQ(Io().WriteFile(tail, 1, 3, out), 3u);
    EXPECT_TRUE(Io().FlushFile(out));
    EXPECT_EQ(Io().TellFile(out), 7);
    EXPECT_TRUE(Io().CloseFile(out));
    EXPECT_TRUE(Io().ExistFile(path.c_str()));
    EXPECT_TRUE(Io().ExistFolder(root.path().c_str()));

    quarn::sys::file_handle in = Io().OpenFile(path.c_str(), "rb");
    ASSERT_NE(in, nullptr);
    EXPECT_TRUE(Io().SeekFile(in, -3, quarn::sys::seek_end));
    char read[4] = {};
    EXPECT_EQ(Io().ReadFile(read, 1, 3, in), 3u);
    EXPECT_STREQ(read, "123");
    EXPECT_TRUE(Io().SeekFile(in, 0, quarn::sys::seek_set));
    EXPECT_TRUE(Io().SeekFile(in, 2, quarn::sys::seek_cur));
    EXPECT_EQ(Io().TellFile(in), 2);
    // One item larger than what is left is not a whole item.
    char big[16] = {};
    EXPECT_EQ(Io().ReadFile(big, 16, 1, in), 0u);
    EXPECT_TRUE(Io().CloseFile(in));

    EXPECT_TRUE(Io().RemoveFile(path.c_str()));
    EXPECT_FALSE(Io().ExistFile(path.c_str()));
}

// The C library opens a folder for reading, and its "size" is then 4 GiB.
TEST_F(IOSServicesFiles, AFolderIsNoFile)
{
    TempDir root;
    root.write("inner/f", "data");
    quarn::os::Create();
    for (const std::string& folder : { root.file("inner"), root.file("inner/") }) {
        SCOPED_TRACE(folder);
        EXPECT_FALSE(Io().ExistFile(folder.c_str()));
        EXPECT_TRUE(Io().ExistFolder(folder.c_str()));
        for (const char* mode : { "rb", "rbR", "rt", "wb", "ab" }) {
            SCOPED_TRACE(mode);
            EXPECT_EQ(Io().OpenFile(folder.c_str(), mode), nullptr);
        }
    }
    const std::string file = root.file("inner/f");
    EXPECT_TRUE(Io().ExistFile(file.c_str()));
    EXPECT_TRUE(Io().ExistFolder(file.c_str())) << "anything there";
}

// A handle answers only while this layer has it open: never after its close, and
// never after the layer is gone, which closes what is still open.
TEST_F(IOSServicesFiles, HandlesAnswerOnlyWhileOpenHere)
{
    TempDir root;
    root.write("in", "0123456789");
    const std::size_t before = OpenDescriptors();
    quarn::os::Create();
    char buffer[4] = {};

    quarn::sys::file_handle closed = Io().OpenFile(root.file("in").c_str(), "rb");
    ASSERT_NE(closed, nullptr);
    EXPECT_TRUE(Io().CloseFile(closed));
    EXPECT_FALSE(Io().CloseFile(closed)) << "closed twice";
    EXPECT_EQ(Io().ReadFile(buffer, 1, 4, closed), 0u);
    EXPECT_FALSE(Io().SeekFile(closed, 0, quarn::sys::seek_set));

    quarn::sys::file_handle in = Io().OpenFile(root.file("in").c_str(), "rb");
    quarn::sys::file_handle out = Io().OpenFile(root.file("out").c_str(), "wb");
    ASSERT_NE(in, nullptr);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(Io().WriteFile("kept", 1, 4, out), 4u);
    EXPECT_EQ(OpenDescriptors(), before + 2);
    quarn::os::Destroy();
    EXPECT_EQ(OpenDescriptors(), before) << "the layer closes what is still open";
    EXPECT_EQ(root.read("out"), "kept");

    // A later layer does not know the handles of an earlier one.
    quarn::os::Create();
    EXPECT_FALSE(Io().CloseFile(in));
    EXPECT_EQ(Io().ReadFile(buffer, 1, 4, in), 0u);
    EXPECT_EQ(Io().TellFile(in), 0);
    EXPECT_FALSE(Io().FlushFile(out));
    EXPECT_EQ(Io().WriteFile("more", 1, 4, out), 0u);
    EXPECT_FALSE(Io().WriteFile("more", out));
}

TEST_F(IOSServicesFiles, OpenFilesStayOutOfStartedPrograms)
{
    TempDir root;
    const std::string path = root.file("log.html");
    quarn::os::Create();
    for (const char* mode : { "wt", "ab", "rbR" }) {
        SCOPED_TRACE(mode);
        quarn::sys::file_handle file = Io().OpenFile(path.c_str(), mode);
        ASSERT_NE(file, nullptr);
        const int flags = fcntl(fileno(static_cast<FILE*>(file)), F_GETFD);
        EXPECT_NE(flags & FD_CLOEXEC, 0);
        EXPECT_TRUE(Io().CloseFile(file));
    }
}

} // namespace
