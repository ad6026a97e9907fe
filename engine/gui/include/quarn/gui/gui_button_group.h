#pragma once

#include "quarn/core/geometry.h"
#include "quarn/core/ustring.h"
#include "quarn/gui/gui_control.h"
#include "quarn/gui/gui_control_creator.h"

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace quarn {

class AGuiBaseButton;
struct GuiButtonDesc;
struct GuiGlyphDesc;

// A list of buttons or glyphs of which at most one is selected ("BUTTONGROUP").
// The item buttons are siblings of the group in its container; the group hears
// them and reports a change of selection to its own receiver. Items have keys
// the group hands out, never reused while the group lives.
class CGuiButtonGroup : public CGuiControl,
                        public IGuiEventReceiver,
                        public GuiControlCreator<CGuiButtonGroup> {
public:
    static constexpr unsigned long no_key = std::numeric_limits<unsigned long>::max();

    struct Item {
        // The requested position; a NaN coordinate follows the previous item.
        core::point2<float> position;
        std::string caption;
        unsigned long key = no_key;
        std::shared_ptr<AGuiBaseButton> button;

        bool operator==(const CGuiControl* control) const;
    };

    CGuiButtonGroup(const CXmlNode& node, IGuiEventReceiver* receiver);
    // Copies of the item buttons report to the copy and join its container with it.
    CGuiButtonGroup(const CGuiButtonGroup& other);
    // The destructor drops the items without detaching their buttons, which
    // report to nobody from then on.
    ~CGuiButtonGroup() override;

    // Appends an item of the default kind; its key, or no_key when the group is full.
    unsigned long InsertItem(const std::string& caption);
    // False (logged) when no item has the key.
    bool RemoveItem(unsigned long key);
    // Clears the selection (reported when there was one) and drops every item.
    void RemoveAll();
    // Selects the first item with the caption; false (logged) when none has it.
    bool SelectItem(const std::string& caption);
    bool ExistItem(const std::string& caption) const;
    unsigned long GetSelectedItemKey() const;
    const std::string& GetSelectedItemCaption() const;
    const std::vector<Item>& GetItems() const { return _items; }
    // "max_items": no_key when unlimited.
    unsigned long GetMaxItems() const { return _max_items; }

    void OnButtonLock(AGuiBaseButton* button) override;
    void OnButtonUnlock(AGuiBaseButton*) override { }

protected:
    void Init(const CXmlNode& node);
    unsigned long DoInsertItem(std::size_t index, float x, float y, const std::string& caption,
        const GuiButtonDesc* button_kind, const GuiGlyphDesc* glyph_kind);
    void UpdateItemsPosition(std::size_t first);
    bool DoSelectItem(std::size_t index);
    bool DoRemoveItem(std::size_t index);
    void NotifyChangeSelection();

    void DoAttach() override;
    void DoDetach() override;
    bool DoContains(float x, float y) const override;
    bool DoMove(float& x, float& y) override;
    void DoEnable() override;
    void DoDisable() override;
    void DoSetModal() override;
    bool DoUpdate(float) override { return true; }
    void DoRender() override { }
    std::shared_ptr<AWidget> DoClone() const override;

private:
    core::point2<float> ItemPlace(std::size_t index) const;

    const GuiButtonDesc* _button_desc = nullptr;
    const GuiGlyphDesc* _glyph_desc = nullptr;
    core::vector2f _step;
    unsigned long _max_items = no_key;
    core::ustring _caption_format;
    std::vector<Item> _items;
    long _selected = -1;
    unsigned long _last_key = no_key;
    bool _select_always = false;
};

} // namespace quarn
