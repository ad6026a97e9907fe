#pragma once

#include "quarn/gui/impl/controls_provider.h"

#include <string>
#include <utility>
#include <vector>

namespace quarn::engine_impl {

// The control kinds by type name, sorted by name (byte order), with a run index
// by first byte so that a lookup compares only names with the right first letter.
class CControlsSystem : public IControls, public IControlsProvider, public core::singleton<CControlsSystem> {
public:
    struct ControlTypeData {
        std::string name;
        GuiControlCreatorFunction creator = nullptr;
    };

    static core::static_interface<IControlsProvider> Create() { return create<IControlsProvider>(); }

    // Registers the engine's control kinds.
    CControlsSystem();
    ~CControlsSystem() override;

    const bool* GetAvailChecker() const override { return avail_checker(); }
    const bool* Destroy() override { return destroy_instance(); }
    core::static_interface<IControls> GetControlsSystem() override { return face<IControls>(); }

    void Register(const std::string& type, GuiControlCreatorFunction creator) override;
    CGuiControl* Create(const CXmlNode& element, IGuiEventReceiver* receiver) override;

    const std::vector<ControlTypeData>& GetTypes() const { return _types; }
    // [begin, end) of the names starting with the byte; {-1, -1} when none does.
    std::pair<int, int> GetRun(unsigned char first) const { return _first_char[first]; }

private:
    void RebuildIndex();

    std::vector<ControlTypeData> _types;
    std::pair<int, int> _first_char[256];
};

} // namespace quarn::engine_impl
