#pragma once

// What the tests of the online services share: a shell whose network is there,
// the desktop's opener recorded instead of started, and pictures to serve.
#include "png_bytes.h"
#include "quarn/os/impl/os_services_provider.h"
#include "quarn/os/impl/shell_services.h"
#include "velmora/widgets/cross_promo.h"
#include "velmora/widgets/more_games.h"
#include "velmora/widgets/shell_settings.h"

#include <cstdint>
#include <string>
#include <vector>
#include <zlib.h>

namespace online_rig {

// A network that is there, as the desktop's shell answers; the analytics
// events it was given, by name.
class Connected : public quarn::os_impl::IShellServices {
public:
    bool IsInternetConnected() override { return true; }
    void AnalyticsLogEvent(const char* name, const string_map&) override { events.emplace_back(name); }
    void AnalyticsLogTimedEvent(const char* name, const string_map&) override { events.emplace_back(name); }

    std::vector<std::string> events;
};

// The message boxes shown, as title and text.
inline std::vector<std::pair<std::string, std::string>>& Presented()
{
    static std::vector<std::pair<std::string, std::string>> presented;
    return presented;
}

inline void RecordPresented(const char* title, const char* text)
{
    Presented().emplace_back(title, text);
}

// What the desktop's opener would have been asked to start.
inline std::vector<std::vector<std::string>>& Started()
{
    static std::vector<std::vector<std::string>> started;
    return started;
}

inline bool RecordStart(const std::vector<std::string>& arguments)
{
    Started().push_back(arguments);
    return true;
}

// A decodable PNG of one grey.
inline std::string Png(int width, int height, std::uint8_t grey = 0xC0)
{
    const std::vector<std::uint8_t> bytes = quarn::test::MakePng(
        width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width * height * 4), grey));
    return std::string(bytes.begin(), bytes.end());
}

// A PNG of width x height grey pixels, all 0, deflated: a few hundred KB that
// unpack to width x height x 4 bytes of texture.
inline std::string BlankPng(std::uint32_t width, std::uint32_t height)
{
    std::string png("\x89PNG\r\n\x1a\n", 8);
    const auto put32 = [](std::string& out, std::uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<char>((value >> shift) & 0xFF));
    };
    const auto chunk = [&](const char* type, const std::string& body) {
        put32(png, static_cast<std::uint32_t>(body.size()));
        const std::string typed = std::string(type, 4) + body;
        png += typed;
        put32(png,
            static_cast<std::uint32_t>(
                crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()))));
    };
    std::string header;
    put32(header, width);
    put32(header, height);
    header += std::string("\x08\x00\x00\x00\x00", 5); // 8-bit grey
    chunk("IHDR", header);
    z_stream stream {};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    const std::string row(width + 1, '\0'); // filter byte, then the pixels
    std::string data;
    char out[1 << 16];
    for (std::uint32_t y = 0; y < height; ++y) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(row.data()));
        stream.avail_in = static_cast<uInt>(row.size());
        const int flush = y + 1 == height ? Z_FINISH : Z_NO_FLUSH;
        do {
            stream.next_out = reinterpret_cast<Bytef*>(out);
            stream.avail_out = sizeof out;
            deflate(&stream, flush);
            data.append(out, sizeof out - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    chunk("IDAT", data);
    chunk("IEND", "");
    return png;
}

// While it lives: the services made anew over the engine the test set up, a
// connected shell and the opener recorded; the settings are forgotten after.
class OnlineServices {
public:
    OnlineServices()
    {
        // Services an earlier test made over its own engine and settings.
        CrossPromo::Destroy();
        MoreGames::Destroy();
        quarn::os_impl::SetShellServices(&_connected);
        Started().clear();
        Presented().clear();
        _launcher = quarn::os_impl::SetProgramLauncher(&RecordStart);
        quarn::os_impl::SetPopupPresenter(&RecordPresented);
    }
    ~OnlineServices()
    {
        CrossPromo::Destroy();
        MoreGames::Destroy();
        CShellSettings::Forget();
        quarn::os_impl::SetShellServices(nullptr);
        quarn::os_impl::SetProgramLauncher(_launcher);
        quarn::os_impl::SetPopupPresenter(nullptr);
    }
    std::vector<std::string>& Analytics() { return _connected.events; }
    OnlineServices(const OnlineServices&) = delete;
    OnlineServices& operator=(const OnlineServices&) = delete;

private:
    Connected _connected;
    quarn::os_impl::program_launcher _launcher = nullptr;
};

} // namespace online_rig
