#pragma once

// The OS's run services that record the addresses asked to open and open none.
#include "quarn/os/os_run.h"

#include <string>
#include <vector>

namespace quarn::test {

class AddressRecordingRun : public IOsRun {
public:
    bool OpenUrl(const core::ustring& address) override
    {
        opened.push_back(address.str());
        return true;
    }
    url_state GetUrlState(const core::ustring&) override { return url_opened; }
    bool OpenMail(const core::ustring&) override { return true; }
    bool OpenLocalPage(const core::ustring&) override { return true; }
    bool OpenFolder(const char*) override { return true; }

    std::vector<std::string> opened;
};

} // namespace quarn::test
