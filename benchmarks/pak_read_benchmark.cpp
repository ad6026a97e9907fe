// Reading a whole pak through the file system against plain zlib inflate of the
// same stored bytes, in one process. The pak holds a few MB of mixed content:
// markup that packs well, image-like bytes that pack somewhat, and noise that is
// stored raw.
#include "fake_os_io.h"
#include "quarn/kernel/file_system.h"
#include "quarn/kernel/impl/file_system_manager.h"
#include "quarn/pak/pak_writer.h"
#include "quarn/registry/os.h"
#include "temp_dir.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>
#include <zlib.h>

namespace {

using namespace quarn;

struct Sample {
    std::string name;
    std::vector<std::uint8_t> content;
    std::vector<std::uint8_t> packed; // the zlib stream, or empty when stored raw
};

std::vector<std::uint8_t> Markup(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string text = "<?xml version=\"1.0\"?>\n<Sprites>\n";
    while (text.size() < size) {
        text += "  <Sprite name=\"chip_" + std::to_string(random() % 400) + "\" texture=\"textures/chips_"
            + std::to_string(random() % 12) + ".png\" rect=\"" + std::to_string(random() % 1024) + " "
            + std::to_string(random() % 1024) + " 64 64\" frames=\"" + std::to_string(random() % 30)
            + "\"/>\n";
    }
    text.resize(size);
    return { text.begin(), text.end() };
}

std::vector<std::uint8_t> ImageLike(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(size);
    int value = 128;
    for (std::uint8_t& byte : bytes) {
        value = (value + static_cast<int>(random() % 9) - 4) & 0xff;
        byte = static_cast<std::uint8_t>(value);
    }
    return bytes;
}

std::vector<std::uint8_t> Noise(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(size);
    for (std::uint8_t& byte : bytes)
        byte = static_cast<std::uint8_t>(random());
    return bytes;
}

// The pak on disk, its files and the open file system, made once for both benchmarks.
class PakFixture {
public:
    PakFixture()
        : _io(_dir.path())
    {
        for (unsigned i = 0; i < 40; ++i)
            Add("settings/sprites_" + std::to_string(i) + ".xml", Markup(50 * 1024, i));
        for (unsigned i = 0; i < 20; ++i)
            Add("textures/image_" + std::to_string(i) + ".raw", ImageLike(100 * 1024, 100 + i));
        for (unsigned i = 0; i < 5; ++i)
            Add("sounds/noise_" + std::to_string(i) + ".ogg", Noise(64 * 1024, 200 + i));

        pak::CPakWriter writer;
        std::string error;
        for (const Sample& sample : samples)
            writer.Add(sample.name, sample.content, error);
        writer.Write(_dir.file("resources.pak"), error);
        for (const auto& entry : writer.entries())
            packed_files += entry.packed ? 1 : 0;

        os::io.fill({ &_io, &_available });
        const std::string pak = _dir.file("resources.pak");
        _manager = kernel_impl::CreatePakFileSystem({}, pak.c_str(), kernel_impl::IFileSystemManager::Ini());
        fs = _manager->GetFileSystem().get();
    }
    ~PakFixture()
    {
        _manager->Destroy();
        os::io.empty();
    }

    void Add(const std::string& name, std::vector<std::uint8_t> content)
    {
        Sample sample { name, std::move(content), {} };
        uLongf length = compressBound(static_cast<uLong>(sample.content.size()));
        sample.packed.resize(length);
        compress2(sample.packed.data(), &length, sample.content.data(),
            static_cast<uLong>(sample.content.size()), Z_BEST_COMPRESSION);
        sample.packed.resize(length);
        if (sample.packed.size() >= sample.content.size())
            sample.packed.clear();
        total_bytes += sample.content.size();
        samples.push_back(std::move(sample));
    }

    std::vector<Sample> samples;
    std::size_t total_bytes = 0;
    int packed_files = 0;
    IFileSystem* fs = nullptr;

private:
    test::TempDir _dir;
    test::FakeOsIo _io;
    bool _available = true;
    core::static_interface<kernel_impl::IFileSystemManager> _manager;
};

PakFixture& Fixture()
{
    static PakFixture fixture;
    return fixture;
}

void BM_PakReadEveryFile(benchmark::State& state)
{
    PakFixture& fixture = Fixture();
    for (auto _ : state) {
        for (const Sample& sample : fixture.samples) {
            const read_data_handle stream = fixture.fs->ReadFile(sample.name.c_str());
            if (!stream || stream->GetSize() != sample.content.size()) {
                state.SkipWithError("a file did not read back");
                return;
            }
            benchmark::DoNotOptimize(stream->GetData());
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fixture.total_bytes));
    state.counters["files"] = static_cast<double>(fixture.samples.size());
    state.counters["packed"] = fixture.packed_files;
}
BENCHMARK(BM_PakReadEveryFile)->Unit(benchmark::kMillisecond);

// The least work that yields the same bytes: one allocation per file, inflate for
// packed files and a copy for raw ones.
void BM_PlainInflateEveryFile(benchmark::State& state)
{
    PakFixture& fixture = Fixture();
    for (auto _ : state) {
        for (const Sample& sample : fixture.samples) {
            std::unique_ptr<std::uint8_t[]> out(new std::uint8_t[sample.content.size()]);
            uLongf length = static_cast<uLongf>(sample.content.size());
            if (sample.packed.empty())
                std::memcpy(out.get(), sample.content.data(), sample.content.size());
            else if (uncompress(
                         out.get(), &length, sample.packed.data(), static_cast<uLong>(sample.packed.size()))
                != Z_OK) {
                state.SkipWithError("inflate failed");
                return;
            }
            benchmark::DoNotOptimize(out.get());
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fixture.total_bytes));
}
BENCHMARK(BM_PlainInflateEveryFile)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
