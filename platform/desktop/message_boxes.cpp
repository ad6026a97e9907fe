#include "message_boxes.h"

#include "quarn/os/impl/os_services_provider.h"

#include <climits>
#include <unistd.h>

namespace quarn::desktop {

namespace {

// The helper's path while the presenter is installed; the presenter is a plain
// function, called from whichever thread reports.
std::string g_helper;

std::string ProgramFolder()
{
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return {};
    const std::string program(path, static_cast<std::size_t>(length));
    return program.substr(0, program.rfind('/') + 1);
}

} // namespace

const char* const CMessageBoxes::_s_helper_name = "velmora-message";

CMessageBoxes::CMessageBoxes(const std::string& folder)
{
    g_helper = (folder.empty() ? ProgramFolder() : folder) + _s_helper_name;
    os_impl::SetPopupPresenter(&Present);
}

CMessageBoxes::~CMessageBoxes()
{
    os_impl::SetPopupPresenter(nullptr);
}

void CMessageBoxes::Show(const std::string& title, const std::string& text)
{
    os_impl::LaunchProgram({ ProgramFolder() + _s_helper_name, title, text });
}

void CMessageBoxes::Present(const char* title, const char* text)
{
    // The text already went to standard error: a box that cannot be shown loses nothing.
    os_impl::LaunchProgram({ g_helper, title ? title : "", text ? text : "" });
}

} // namespace quarn::desktop
