#pragma once

#include <memory>
#include <string>

namespace quarn {

class CGuiDialogEx;

// Told when a hint dialog has just opened, to fill in or place it.
class IGuiHintListener {
public:
    virtual void OnShowGuiHint(const std::string& control_id, std::shared_ptr<CGuiDialogEx> hint) = 0;

    virtual ~IGuiHintListener() = default;
};

} // namespace quarn
