#pragma once

#include "quarn/core/ustring.h"

namespace quarn {

// Opening addresses and folders in the desktop's own programs.
class IOsRun {
public:
    // What became of a page handed to the opener.
    enum url_state {
        url_none, // never handed on
        url_opening, // the opener still decides (a few seconds at most)
        url_opened, // a program took the page
        url_refused, // no program took it, or the opener could not be started
    };

    // Hands an http or https address to the desktop's opener without waiting for
    // it; false for any other address (an empty one, one starting with '-') or
    // when the opener cannot be started. A page that no program takes, at once
    // or later, is said in a message box (PopupMessage).
    virtual bool OpenUrl(const core::ustring& address) = 0;
    // The state of the latest OpenUrl (or OpenMail) of this address; url_none
    // when there was none.
    virtual url_state GetUrlState(const core::ustring& address) = 0;
    // Hands a mail to the desktop without waiting for it: a mailto address to the
    // mail program (xdg-email), a message file the game wrote (a file address) to
    // the desktop's opener. False for any other address or when the program
    // cannot be started. Watched as OpenUrl's pages are, but a mail that no
    // program takes is not said: the caller may offer it another way.
    virtual bool OpenMail(const core::ustring& address) = 0;
    // Hands a file address (a page or a message the game wrote itself) to the
    // desktop's opener, watched as OpenUrl's pages are; false for any other
    // address. Callers hand only files of their own making: a file can be a
    // program.
    virtual bool OpenLocalPage(const core::ustring& address) = 0;
    // Shows the folder (made absolute) in the desktop's file manager; true when it
    // was handed on, false for a null or empty path. A folder that no program
    // shows is said in a message box, as a page is.
    virtual bool OpenFolder(const char* path) = 0;

    virtual ~IOsRun() = default;
};

} // namespace quarn
