#pragma once

#include <string>

namespace quarn::desktop {

// Shows the OS services' message boxes (PopupMessage) on the desktop: each in a
// process of its own ("velmora-message" beside the program), so that the
// caller never waits and a box still shows after the program has ended. Only
// where there is a display; headless they go to standard error alone.
class CMessageBoxes {
public:
    // Installs the presenter for the helper in folder (ending in '/'); the
    // program's own folder when empty.
    explicit CMessageBoxes(const std::string& folder = std::string());
    // Removes the presenter.
    ~CMessageBoxes();
    CMessageBoxes(const CMessageBoxes&) = delete;
    CMessageBoxes& operator=(const CMessageBoxes&) = delete;

    // Shows one box by the helper beside the program, with no presenter
    // installed (before the engine starts); never waits.
    static void Show(const std::string& title, const std::string& text);

    static const char* const _s_helper_name;

private:
    static void Present(const char* title, const char* text);
};

} // namespace quarn::desktop
