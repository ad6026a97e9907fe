#include "child_process.h"
#include "save_rig.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_profiles.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace quarn::test {
namespace {

// Kills of one folder: a child saves the current profile in a loop, each time
// with another level, and is killed at a random moment; every time the file
// then read must be the one before or one the child wrote, whole. Answers the
// number of kills that found the file before, then the first fault, if any.
std::string KillWhileSaving(SaveRig& rig, const std::string& folder, int kills, unsigned seed)
{
    const std::string path = folder + "profiles.xml";
    data::DestroyProfiles();
    data::CreateProfiles(path, nullptr, nullptr);
    rig.Bind();
    if (!rig.profiles().AddUser("Ann", false) || !rig.profiles().SetCurUser("Ann")
        || !rig.profiles().SaveCurUser())
        return "0\nno first save";

    // How long a child takes from its start to its second save here (a fresh
    // child is slow at first), so that the kills fall across its saves.
    constexpr int k_timed = 2;
    const auto start = std::chrono::steady_clock::now();
    WaitForChild(RunInChild([] {
        for (int i = 0; i < k_timed; ++i)
            data::profiles->SaveCurUser();
        return true;
    }));
    const auto span_us
        = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start)
              .count();

    std::mt19937 random(seed);
    std::uniform_int_distribution<long> delay_us(0, span_us);
    std::string before = ReadDiskFile(path);
    int old_files = 0;
    std::string fault;
    for (int kill = 0; kill < kills && fault.empty(); ++kill) {
        const std::uint32_t base = 100000u * static_cast<std::uint32_t>(kill + 1);
        const pid_t child = RunInChild([base] {
            for (std::uint32_t n = 1; n < 100000; ++n) {
                data::user->_adv_level = base + n;
                data::profiles->SaveCurUser();
            }
            return true;
        });
        if (child < 0)
            return std::to_string(old_files) + "\nno child";
        ::usleep(static_cast<useconds_t>(delay_us(random)));
        ::kill(child, SIGKILL);
        WaitForChild(child);

        const std::string after = ReadDiskFile(path);
        const std::string at = "kill " + std::to_string(kill) + ": ";
        if (after == before) {
            ++old_files;
            continue;
        }
        // Another file: the next run's store reads it whole. Every tenth time
        // the image is loaded too and holds a level of this child.
        const CUserProfiles probe(CUserProfiles::at_binary, path.c_str(), nullptr, nullptr);
        if (probe.GetUsersCount() != 1 || probe.GetCurUser() != "Ann" || rig.log.Contains("cannot be read"))
            fault = at + "the file is not whole";
        if (fault.empty() && kill % 10 == 0) {
            data::DestroyProfiles();
            data::CreateProfiles(path, nullptr, nullptr);
            rig.Bind();
            if (data::user->_adv_level <= base || !rig.profiles().GetProfiles().front().kept_images.empty())
                fault = at + "the image holds level " + std::to_string(data::user->_adv_level);
        }
        before = after;
    }
    if (fault.empty() && !ReadDiskFile(path + ".damaged").empty())
        fault = "a damaged copy was kept";
    return std::to_string(old_files) + "\n" + fault;
}

// A thousand kills at random moments while the profiles file is saved, in
// four folders at once (a fork costs much here, and the folders are
// independent). The folders are in memory when they can be: a killed process
// leaves its writes with the system, so the disk changes nothing.
TEST(SaveKill, AKillWhileSavingLeavesTheOldOrTheNewFileWhole)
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
