#include "particle_files.h"
#include "pfx/library.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using quarn::test::Layer;
using quarn::test::ParticleDataFile;

// The walk the engine makes: in each folder every entry, folders walked as they
// come, then back up. Entries are listed as paths, folders ending in '/'.
void Walk(
    pfx::Library& library, pfx::FileHandle file, const std::string& prefix, std::vector<std::string>* out)
{
    pfx::FindRecord find;
    for (const char* name = library.FindFirst(file, &find, pfx::find_all); name;
         name = library.FindNext(file, &find)) {
        if (find.folder) {
            out->push_back(prefix + name + "/");
            ASSERT_TRUE(library.SetCurrentFolder(file, name));
            Walk(library, file, prefix + name + "/", out);
            ASSERT_TRUE(library.SetCurrentFolder(file, ".."));
        } else {
            out->push_back(prefix + name);
        }
    }
}

const std::string tree_text = "particles 1\n"
                              "emitter top\n"
    + Layer("") + "end\n"
    + "folder a\n"
      "  emitter one\n"
    + Layer("") + "end\n"
    + "  folder b\n"
      "    emitter two\n"
    + Layer("") + "end\n"
    + "  end\n"
      "  emitter three\n"
    + Layer("") + "end\n"
    + "end\n"
      "folder empty\n"
      "end\n";

TEST(FileTree, AWalkVisitsEveryFolderAndEmitterInTheFilesOrder)
{
    pfx::Library library;
    const pfx::FileHandle file = library.OpenFile(tree_text.data(), tree_text.size(), nullptr);
    ASSERT_NE(file, pfx::no_handle);
    std::vector<std::string> found;
    Walk(library, file, "", &found);
    const std::vector<std::string> expected
        = { "top", "a/", "a/one", "a/b/", "a/b/two", "a/three", "empty/" };
    EXPECT_EQ(found, expected);
}

TEST(FileTree, FindListsOnlyTheKindsAskedFor)
{
    pfx::Library library;
    const pfx::FileHandle file = library.OpenFile(tree_text.data(), tree_text.size(), nullptr);
    ASSERT_TRUE(library.SetCurrentFolder(file, "a"));
    struct Case {
        int kinds;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        { pfx::find_all, { "one", "b", "three" } },
        { pfx::find_folders, { "b" } },
        { pfx::find_emitters, { "one", "three" } },
        { 0, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kinds);
        std::vector<std::string> names;
        pfx::FindRecord find;
        for (const char* name = library.FindFirst(file, &find, c.kinds); name;
             name = library.FindNext(file, &find))
            names.push_back(name);
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(find.name, nullptr);
        EXPECT_EQ(library.FindNext(file, &find), nullptr);
    }
}

TEST(FileTree, FoldersAreFoundByPathFromTheCurrentOne)
{
    pfx::Library library;
    const pfx::FileHandle file = library.OpenFile(tree_text.data(), tree_text.size(), nullptr);
    struct Case {
        const char* path;
        bool found;
        const char* emitter; // loadable there
    };
    // Each path is taken from where the previous one led.
    const Case cases[] = {
        { "a/b", true, "two" },
        { "..", true, "one" },
        { "..", true, "top" },
        { "..", false, "top" }, // the root has no parent
        { "a/missing", false, "top" },
        { "a/one", false, "top" }, // an emitter is no folder
        { "a/./b/../b", true, "two" },
        { "", true, "top" },
        { "empty", true, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(library.SetCurrentFolder(file, c.path), c.found);
        if (c.emitter) {
            const pfx::EmitterHandle emitter = library.LoadEmitter(file, c.emitter);
            EXPECT_NE(emitter, pfx::no_handle);
            EXPECT_STREQ(library.GetName(emitter), c.emitter);
        }
    }
    EXPECT_EQ(library.LoadEmitter(file, "top"), pfx::no_handle);
    EXPECT_EQ(library.LoadEmitter(file, nullptr), pfx::no_handle);
}

TEST(FileTree, OpenFilesKeepTheirOwnCurrentFolders)
{
    pfx::Library library;
    const std::string other = ParticleDataFile("explosion.ptc");
    const pfx::FileHandle first = library.OpenFile(tree_text.data(), tree_text.size(), nullptr);
    const pfx::FileHandle second = library.OpenFile(other.data(), other.size(), nullptr);
    ASSERT_TRUE(library.SetCurrentFolder(second, "blasts/small"));
    EXPECT_NE(library.LoadEmitter(first, "top"), pfx::no_handle);
    EXPECT_NE(library.LoadEmitter(second, "pop"), pfx::no_handle);
}

TEST(FileTree, ClosedFilesAnswerNothingButTheirEmittersLiveOn)
{
    pfx::Library library;
    const pfx::FileHandle file = library.OpenFile(tree_text.data(), tree_text.size(), nullptr);
    const pfx::EmitterHandle emitter = library.LoadEmitter(file, "top");
    pfx::FindRecord find;
    ASSERT_NE(library.FindFirst(file, &find, pfx::find_all), nullptr);
    library.CloseAllFiles();
    EXPECT_EQ(library.FindNext(file, &find), nullptr);
    EXPECT_EQ(library.FindFirst(file, &find, pfx::find_all), nullptr);
    EXPECT_FALSE(library.SetCurrentFolder(file, ""));
    EXPECT_EQ(library.LoadEmitter(file, "top"), pfx::no_handle);
    EXPECT_STREQ(library.GetName(emitter), "top");
    EXPECT_TRUE(library.Update(emitter, 16.0));
    // A file opened later is not named by the old handle.
    const pfx::FileHandle again = library.OpenFile(tree_text.data(), tree_text.size(), nullptr);
    EXPECT_NE(again, file);
    EXPECT_EQ(library.LoadEmitter(file, "top"), pfx::no_handle);
}

} // namespace
