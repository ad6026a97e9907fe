#include "child_process.h"
#include "fake_audio.h"
#include "fake_cursor.h"
#include "fake_store.h"
#include "fake_window.h"
#include "quarn/kernel/audio.h"
#include "quarn/kernel/window.h"
#include "quarn/registry/engine.h"
#include "quarn/systems/cursor.h"
#include "quarn/xml/xml_file.h"
#include "save_rig.h"
#include "scoped_slot.h"
#include "velmora/app/game.h"
#include "velmora/app/game_options.h"
#include "velmora/model/user/hiscores.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/model/user/user_profiles.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace quarn::test {
namespace {

// The files the end of a run writes, and what makes one whole.
struct SavedFile {
    const char* name;
    const char* root; // the XML root; null for the binary profiles file
};
constexpr SavedFile k_saved[] = {
    { "profiles.xml", nullptr },
    { "hiscores.xml", "Hiscores" },
    { "config.xml", "Config" },
    { "trophy_passwords.xml", "TrophyPasswords" },
};

// An empty text when the saved file reads whole by the program's own readers.
std::string CheckWhole(SaveRig& rig, const std::string& folder, const SavedFile& file)
{
    const std::string path = folder + file.name;
    const unsigned errors = rig.log.GetCount(1) + rig.log.GetCount(2);
    if (!file.root) {
        const CUserProfiles probe(CUserProfiles::at_binary, path.c_str(), nullptr, nullptr);
        if (probe.GetUsersCount() != 1 || probe.GetCurUser() != "Ann")
            return "the profiles file holds no Ann";
    } else {
        const std::string bytes = ReadDiskFile(path);
        CXmlFile document;
        const read_data_handle data
            = rig.rig.files.ReadData(bytes.data(), static_cast<std::uint32_t>(bytes.size()), nullptr);
        if (!document.TrySetData(data, path.c_str()) || !document.SelectFirstNode(file.root).IsValid())
            return std::string(file.name) + " does not parse";
    }
    if (rig.log.GetCount(1) + rig.log.GetCount(2) != errors)
        return std::string(file.name) + " was reported: " + rig.log.entries().back().text;
    return std::string();
}

// Kills of one folder: a child runs the end of a run's save in a loop, each
// time with other progress, hiscore, options and password, and is killed at a
// random moment; every file then read must be the one before or one the child
// wrote, whole. Answers the number of kills that found every file as before,
// then the first fault, if any.
std::string KillWhileSaving(SaveRig& rig, const std::string& folder, int kills, unsigned seed)
{
    FakeStore store(folder);
    ScopedSlot<kernel::layer, IStore> store_slot(kernel::store, &store);
    FakeAudio audio;
    ScopedSlot<kernel::layer, IAudio> audio_slot(kernel::audio, &audio);
    FakeCursor cursor;
    ScopedSlot<engine::layer, ICursor> cursor_slot(engine::cursor, &cursor);
    FakeWindow window;
    ScopedSlot<kernel::layer, IWindow> window_slot(kernel::window, &window);
    // A run reads the folder first, as the game's start does.
    const auto start = [&rig, &folder] {
        game_options::ReadPlayerOptions(folder + "config.xml", {});
        data::DestroyHighscores();
        data::DestroyProfiles();
        data::CreateProfiles(folder + "profiles.xml", nullptr, nullptr);
        rig.Bind();
        data::CreateHighscores(nullptr, nullptr);
    };
    start();
    data::user->_trophies_send_password = "first";
    if (!rig.profiles().AddUser("Ann", false) || !rig.profiles().SetCurUser("Ann") || !SaveGameFiles())
        return "0\nno first save";

    // One pass of the end of a run's save: every file changes.
    const auto save = [&audio](std::uint32_t n) {
        data::user->_adv_level = n;
        data::user->_trophies_send_password = "pw" + std::to_string(n);
        data::hiscores->_tourney[1] = { UserTime { {}, static_cast<float>(n) } };
        data::hiscores->_is_changed = true;
        audio.music_volume = static_cast<int>(n % 101);
        SaveGameFiles();
    };
    // How long a child takes from its start to its second save here (a fresh
    // child is slow at first), so that the kills fall across its saves.
    constexpr int k_timed = 2;
    const auto timed = std::chrono::steady_clock::now();
    WaitForChild(RunInChild([&save, &start] {
        start();
        for (int i = 0; i < k_timed; ++i)
            save(static_cast<std::uint32_t>(i + 2));
        return true;
    }));
    const auto span_us
        = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - timed)
              .count();

    std::mt19937 random(seed);
    std::uniform_int_distribution<long> delay_us(0, span_us);
    std::vector<std::string> before;
    for (const SavedFile& file : k_saved)
        before.push_back(ReadDiskFile(folder + file.name));
    int old_files = 0;
    std::string fault;
    for (int kill = 0; kill < kills && fault.empty(); ++kill) {
        const std::uint32_t base = 100000u * static_cast<std::uint32_t>(kill + 1);
        const pid_t child = RunInChild([base, &save, &start] {
            start();
            for (std::uint32_t n = 1; n < 100000; ++n)
                save(base + n);
            return true;
        });
        if (child < 0)
            return std::to_string(old_files) + "\nno child";
        ::usleep(static_cast<useconds_t>(delay_us(random)));
        ::kill(child, SIGKILL);
        WaitForChild(child);

        const std::string at = "kill " + std::to_string(kill) + ": ";
        bool all_old = true;
        for (std::size_t i = 0; i < std::size(k_saved) && fault.empty(); ++i) {
            const std::string after = ReadDiskFile(folder + k_saved[i].name);
            if (after == before[i])
                continue;
            all_old = false;
            const std::string problem = CheckWhole(rig, folder, k_saved[i]);
            if (!problem.empty())
                fault = at + problem;
            before[i] = after;
        }
        if (all_old)
            ++old_files;
        // Every tenth time the image is loaded too and holds a level of a child.
        if (fault.empty() && kill % 10 == 0) {
            start();
            if (data::user->_adv_level < 2 || !rig.profiles().GetProfiles().front().kept_images.empty())
                fault = at + "the image holds level " + std::to_string(data::user->_adv_level);
        }
    }
    for (const SavedFile& file : k_saved) {
        if (fault.empty() && !ReadDiskFile(folder + file.name + ".damaged").empty())
            fault = std::string("a damaged copy of ") + file.name + " was kept";
    }
    data::DestroyHighscores();
    return std::to_string(old_files) + "\n" + fault;
}

// A thousand kills at random moments while the end of a run saves, in
// four folders at once (a fork costs much here, and the folders are
// independent). The folders are in memory when they can be: a killed process
// leaves its writes with the system, so the disk changes nothing.
TEST(SaveKill, AKillWhileTheRunEndsLeavesEachFileOldOrNewAndWhole)
{
    SaveRig rig;
    char pattern[] = "/dev/shm/quarn-kill-XXXXXX";
    const bool in_memory = ::mkdtemp(pattern) != nullptr;
    const std::string root = in_memory ? std::string(pattern) + "/" : rig.dir.path();

    constexpr int k_workers = 4;
    constexpr int k_kills = 1000;
    pid_t workers[k_workers];
    for (int w = 0; w < k_workers; ++w) {
        const std::string folder = root + std::to_string(w) + "/";
        workers[w] = RunInChild([&rig, folder, w] {
            std::filesystem::create_directories(folder);
            std::ofstream(folder + "result")
                << KillWhileSaving(rig, folder, k_kills / k_workers, 20261214u + w);
            return true;
        });
    }
    int old_files = 0;
    for (int w = 0; w < k_workers; ++w) {
        SCOPED_TRACE(w);
        ASSERT_EQ(WaitForChild(workers[w]), 0);
        std::istringstream result(ReadDiskFile(root + std::to_string(w) + "/result"));
        int old = -1;
        std::string fault;
        result >> old;
        result.ignore();
        std::getline(result, fault);
        EXPECT_EQ(fault, "");
        EXPECT_GE(old, 0);
        old_files += old;
    }
    // Kills fell both before a new file was whole and after.
    EXPECT_GT(old_files, 0);
    EXPECT_LT(old_files, k_kills);
    if (in_memory)
        std::filesystem::remove_all(root);
}

} // namespace
} // namespace quarn::test

// Every kill forks a child whose first save writes to pages it shares with this
// process; allocations that reuse freed memory at once and record no stack keep
// that short. This program only, so the other suites keep their full checks.
extern "C" const char* __asan_default_options()
{
    return "quarantine_size_mb=0:malloc_context_size=0";
}
