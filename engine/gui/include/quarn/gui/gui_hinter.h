#pragma once

#include "quarn/systems/renderable.h"
#include "quarn/systems/updatable.h"
#include "quarn/xml/xml_node.h"

#include <map>
#include <memory>
#include <string>

namespace quarn {

class CGuiDialogEx;
class IGuiHintListener;

// The hints of one dialog's controls: for each "Hint" element of the dialog's node
// (by its "control_id"; the first element for an id wins), a small dialog shown
// while the player holds that control. The hint is no part of the widget tree:
// the hinter updates and draws it after its dialog, and it takes no input.
class CGuiHinter : public IRenderable, public IUpdatable {
public:
    explicit CGuiHinter(const CXmlNode& node);
    // The copy shares the hint table and the current hint; its listener is unset.
    CGuiHinter(const CGuiHinter& other);
    CGuiHinter& operator=(const CGuiHinter&) = delete;
    ~CGuiHinter() override;

    // Enters the node's "Hint" children in the table.
    void Load(const CXmlNode& node);
    void SetListener(IGuiHintListener* listener) { _listener = listener; }

    // Builds the control's hint (closed, no receiver), drops the one shown at
    // once, opens the new one with its transformation and tells the listener. An
    // id without a hint does nothing.
    void Show(const std::string& control_id);
    // Closes the hint shown, with its closing transformation.
    void Hide();
    // Updates the hint; releases it once it has closed. True without one.
    bool Update(float dt) override;
    void Render() override;

    const std::shared_ptr<CGuiDialogEx>& GetHint() const { return _hint; }

private:
    IGuiHintListener* _listener = nullptr;
    std::map<std::string, CXmlNode> _hints;
    std::shared_ptr<CGuiDialogEx> _hint;
};

} // namespace quarn
