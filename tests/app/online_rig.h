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

namespace online_rig {

// A network that is there, as the desktop's shell answers.
class Connected : public quarn::os_impl::IShellServices {
public:
    bool IsInternetConnected() override { return true; }
};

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
        _launcher = quarn::os_impl::SetProgramLauncher(&RecordStart);
    }
    ~OnlineServices()
    {
        CrossPromo::Destroy();
        MoreGames::Destroy();
        CShellSettings::Forget();
        quarn::os_impl::SetShellServices(nullptr);
        quarn::os_impl::SetProgramLauncher(_launcher);
    }
    OnlineServices(const OnlineServices&) = delete;
    OnlineServices& operator=(const OnlineServices&) = delete;

private:
    Connected _connected;
    quarn::os_impl::program_launcher _launcher = nullptr;
};

} // namespace online_rig
