#pragma once

#include "quarn/gui/gui_control.h"
#include "quarn/gui/gui_control_creator.h"
#include "quarn/resources/gui_check_box_desc.h"

#include <memory>
#include <string>

namespace quarn {

class CLabel;
class CSprite;

// A two-state toggle ("CHECKBOX"): a box, a check mark drawn while checked and an
// optional caption 5 units right of the box, centred on it. A click on the box
// flips it; every change, by the pointer or by code, is reported once.
class CGuiCheckBox : public CGuiControl, public GuiControlCreator<CGuiCheckBox> {
public:
    CGuiCheckBox(const CXmlNode& node, IGuiEventReceiver* receiver);
    CGuiCheckBox(const CGuiCheckBox& other);
    ~CGuiCheckBox() override;

    void Init(const GuiCheckBoxDesc* desc, const CXmlNode& node);
    // A different value is stored and reported.
    void SetChecked(bool checked);
    bool IsChecked() const { return _checked; }
    const std::shared_ptr<CSprite>& GetBox() const { return _box; }
    const std::shared_ptr<CLabel>& GetCaption() const { return _caption; }

    std::string DesignModeGetDesc(const CXmlNode* node) const override;
    core::rect2<float> DesignModeGetRect() const override;

protected:
    void DoEnterMouse() override;
    void DoPressMainButton() override;
    void DoReleaseMainButton() override;
    void DoLoseLock() override;
    bool DoContains(float x, float y) const override;
    bool DoMove(float& x, float& y) override;
    bool DoUpdate(float dt) override;
    void DoRender() override;
    void DoPrecacheResources() override;
    void DoDiscardResources() override;
    std::shared_ptr<AWidget> DoClone() const override;

private:
    bool _pressed = false;
    bool _checked = false;
    std::shared_ptr<CSprite> _box;
    std::shared_ptr<CSprite> _check;
    std::shared_ptr<CLabel> _caption;
    std::string _hover_sound;
    std::string _press_sound;
};

} // namespace quarn
