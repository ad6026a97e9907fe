// A whole pak image opened by the pak file system, every entry its table names
// read, then the file system closed. A pak that is no valid pak ends start-up
// with a level-0 assert (crush_exception), which is what the program does.
#include "fake_os_io.h"
#include "pak_image.h"
#include "quarn/core/crush_exception.h"
#include "quarn/kernel/impl/file_system_manager.h"
#include "quarn/pak/pak_format.h"
#include "quarn/registry/os.h"
#include "recording_log.h"
#include "scoped_slot.h"
#include "temp_dir.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

using namespace quarn;

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t max_size);

namespace {

// Entries read from one image at most: a table may name thousands.
constexpr std::size_t k_max_reads = 64;

struct Rig {
    test::TempDir dir;
    test::FakeOsIo io { dir.path() };
    test::ScopedSlot<os::layer, IOsIo> io_slot { os::io, &io };
    test::RecordingLog log;
    bool log_on = true;
    std::string pak = dir.file("fuzz.pak");
};

Rig& TheRig()
{
    static Rig* rig = new Rig;
    return *rig;
}

void ReadWhole(IFileSystem& fs, const std::string& name)
{
    fs.IsExistFile(name.c_str());
    fs.IsPackedFile(name.c_str());
    const read_data_handle stream = fs.ReadFile(name.c_str());
    if (!stream)
        return;
    std::vector<std::uint8_t> bytes(std::min<std::uint32_t>(stream->GetSize(), 4096));
    while (!bytes.empty() && stream->Read(bytes.data(), static_cast<std::uint32_t>(bytes.size())) > 0) { }
    stream->Seek(0, sys::seek_set);
    if (const std::uint8_t* data = stream->GetData(); data && stream->GetSize() > 0)
        (void)data[stream->GetSize() - 1];
}

} // namespace

// Half of the mutations change the plain table and seal it again: a byte changed
// in the sealed table only breaks its checksum, and the entries are never reached.
extern "C" std::size_t LLVMFuzzerCustomMutator(
    std::uint8_t* data, std::size_t size, std::size_t max_size, unsigned int seed)
{
    test::PakImage image;
    if ((seed & 1) && image.Parse(data, size, pak::default_key)) {
        std::vector<std::uint8_t> plain = image.table();
        const std::size_t plain_size = plain.size();
        plain.resize(plain_size * 2 + 64);
        plain.resize(LLVMFuzzerMutate(plain.data(), plain_size, plain.size()));
        const std::vector<std::uint8_t> mutated = image.WithTable(plain);
        if (mutated.size() <= max_size) {
            std::copy(mutated.begin(), mutated.end(), data);
            return mutated.size();
        }
    }
    return LLVMFuzzerMutate(data, size, max_size);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Rig& rig = TheRig();
    std::ofstream(rig.pak, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    kernel_impl::IFileSystemManager::Ini ini;
    ini.folder_mode = 2; // stay in the current folder
    core::static_interface<kernel_impl::IFileSystemManager> manager;
    try {
        manager = kernel_impl::CreatePakFileSystem({ &rig.log, &rig.log_on }, rig.pak.c_str(), ini);
    } catch (const core::crush_exception&) {
        rig.log.Clear();
        return 0;
    }
    IFileSystem& fs = *manager->GetFileSystem().get();

    test::PakImage image;
    std::vector<std::string> names;
    if (image.Parse(data, size, pak::default_key))
        names = image.Names();
    if (names.size() > k_max_reads)
        names.resize(k_max_reads);
    for (const std::string& name : names)
        ReadWhole(fs, name);
    // A second pass reads from the pak's shared position and scratch again.
    if (!names.empty())
        ReadWhole(fs, names.front());

    manager->Destroy();
    rig.log.Clear();
    return 0;
}
