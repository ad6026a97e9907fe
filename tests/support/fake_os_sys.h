#pragma once

#include "quarn/os/os_sys.h"

#include <string>
#include <vector>

namespace quarn::test {

// A fixed local time and a record of the message boxes asked for.
class FakeOsSys : public IOsSys {
public:
    struct popup {
        int type;
        std::string text;
        std::string title;
    };

    sys::timestamp now; // what GetLocalTime answers
    std::vector<popup> popups; // every PopupMessage, oldest first

    void GetLocalTime(sys::timestamp& out) override { out = now; }
    std::string GetDefaultLocaleId() override { return "en"; }
    int PopupMessage(sys::message_type type, const char* text, const char* title) override
    {
        popups.push_back({ type, text ? text : "", title ? title : "" });
        return 0;
    }
    std::string GetOsVersion() override { return "test"; }
};

} // namespace quarn::test
