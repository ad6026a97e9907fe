/*
 * Runs a set of buttons of which one at most is selected. The buttons are attached to the
 * container that holds the group, beside it, and report to the group as their event receiver. A
 * button that locks arrives in OnButtonLock, and DoSelectItem then releases the old one and tells
 * the group's own receiver. An item without a fixed place is set from the button before it, so the
 * items behind a change are placed again. Keys stay with their items while list indices shift; the
 * selection is an index, -1 for none, and must be kept in step with the list.
 */
#include "quarn/gui/gui_button_group.h"

#include "quarn/core/param.h"
#include "quarn/gui/gui_button.h"
#include "quarn/gui/gui_glyph.h"
#include "quarn/gui/widget_container.h"
#include "quarn/kernel/log.h"
#include "quarn/objects/label.h"
#include "quarn/registry/rm.h"
#include "quarn/resources/gui_cache.h"
#include "quarn/resources/locale_cache.h"
#include "quarn/xml/xml_node.h"
#include "quarn/xml/xml_node_list.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quarn {

namespace {

// NaN marks a coordinate left to ItemPlace, so that ordinary numbers, 0 and negative ones
// included, can all be fixed places.
constexpr float k_auto = std::numeric_limits<float>::quiet_NaN();

std::string Translated(const std::string& alias)
{
    // Without a locale the alias itself serves as the text.
    if (alias.empty() || !engine::rm::locale_cache.available())
        return alias;
    return engine::rm::locale_cache->GetString(alias).str();
}

} // namespace

bool CGuiButtonGroup::Item::operator==(const CGuiControl* control) const
{
    return button.get() == control;
}

CGuiButtonGroup::CGuiButtonGroup(const CXmlNode& node, IGuiEventReceiver* receiver)
    : CGuiControl(node, receiver, keyboard_focusable, mouse_input_pointer)
{
    Init(node);
    DesignModeHide();
}

CGuiButtonGroup::CGuiButtonGroup(const CGuiButtonGroup& other)
    : CGuiControl(other)
    , IGuiEventReceiver(other)
    , GuiControlCreator<CGuiButtonGroup>(other)
    , _button_desc(other._button_desc)
    , _glyph_desc(other._glyph_desc)
    , _step(other._step)
    , _max_items(other._max_items)
    , _caption_format(other._caption_format)
    , _selected(other._selected)
    , _last_key(other._last_key)
    , _select_always(other._select_always)
{
    _items.reserve(other._items.size());
    for (const Item& item : other._items) {
        Item copy = item;
        copy.button = std::dynamic_pointer_cast<AGuiBaseButton>(item.button->Clone());
        // The copied buttons have to report to this group, not to the one they were cloned from.
        copy.button->SetEventReceiver(this);
        _items.push_back(std::move(copy));
    }
}

std::shared_ptr<AWidget> CGuiButtonGroup::DoClone() const
{
    return std::make_shared<CGuiButtonGroup>(*this);
}

CGuiButtonGroup::~CGuiButtonGroup()
{
    // Item buttons still in a container outlive the group: they must not report to it.
    for (const Item& item : _items)
        item.button->SetEventReceiver(nullptr);
}

void CGuiButtonGroup::Init(const CXmlNode& node)
{
    IGuiCache* cache = engine::rm::gui_cache.available() ? engine::rm::gui_cache.get() : nullptr;
    const std::string button_kind = node.GetAttrAsString("button_kind", "");
    if (cache) {
        // A glyph kind is read only when no button kind is named.
        if (!button_kind.empty())
            _button_desc = cache->GetButton(button_kind.c_str());
        else
            _glyph_desc = cache->GetGlyph(node.GetAttrAsString("glyph_kind", "").c_str());
    }
    if (!_button_desc && !_glyph_desc) {
        if (kernel::log.available())
            kernel::log->Error("ButtonGroup '%s': button kind is not set. Control ignored.", GetId().c_str());
        return;
    }
    const std::string caption = node.GetAttrAsString("caption", "");
    // Each caption is this format with the item's text as its parameter; a bare %s shows the text
    // alone.
    _caption_format = caption.empty() ? core::ustring("%s") : core::ustring(Translated(caption));
    // The default -1 turns into the largest unsigned long, so a group without max_items has no
    // practical limit.
    _max_items = static_cast<unsigned long>(static_cast<long>(node.GetAttrAsInt("max_items", -1)));
    _step = node.GetAttrAsVectorFloat("step", core::vector2f());
    _select_always = node.GetAttrAsBool("select_always", false);

    const CXmlNodeList items = node.SelectNodes("Item");
    std::size_t used = items.GetLength();
    if (used > _max_items) {
        if (kernel::log.available())
            kernel::log->Error(
                "ButtonGroup '%s': number of items (%i) is greater than max_items (%i). %i items ignored",
                GetId().c_str(), static_cast<int>(used), static_cast<int>(_max_items),
                static_cast<int>(used - _max_items));
        used = _max_items;
    }
    for (std::size_t i = 0; i < used; ++i) {
        const CXmlNode item = items[i];
        const std::string kind = item.GetAttrAsString("button_kind", "");
        const GuiButtonDesc* button = nullptr;
        const GuiGlyphDesc* glyph = nullptr;
        // The item's kind is looked up among the buttons first, then among the glyphs. If neither
        // has it, both pointers stay null and DoInsertItem falls back to the group's kinds.
        if (!kind.empty() && cache) {
            button = cache->GetButton(kind.c_str());
            if (!button)
                glyph = cache->GetGlyph(kind.c_str());
        }
        DoInsertItem(i, item.GetAttrAsFloat("left", k_auto), item.GetAttrAsFloat("top", k_auto),
            Translated(item.GetAttrAsString("caption", "")), button, glyph);
    }
}

// Each coordinate is settled on its own: a fixed one is used as it stands, not relative to the
// group, and an automatic one is the previous button's plus the step. With the group at (10, 100)
// and a step of (0, 20), three automatic items land at (10, 100), (10, 120) and (10, 140). The
// previous button must exist and be in its place already.
core::point2<float> CGuiButtonGroup::ItemPlace(std::size_t index) const
{
    const core::point2<float>& wanted = _items[index].position;
    core::point2<float> at = wanted;
    if (std::isnan(at.x))
        at.x = index == 0 ? GetLeft() : _items[index - 1].button->GetLeft() + _step.x;
    if (std::isnan(at.y))
        at.y = index == 0 ? GetTop() : _items[index - 1].button->GetTop() + _step.y;
    return at;
}

unsigned long CGuiButtonGroup::DoInsertItem(std::size_t index, float x, float y, const std::string& caption,
    const GuiButtonDesc* button_kind, const GuiGlyphDesc* glyph_kind)
{
    if (_items.size() >= _max_items)
        return no_key;
    if (!button_kind && !glyph_kind) {
        button_kind = _button_desc;
        glyph_kind = _glyph_desc;
    }
    // Keys count up from the last one given. Skipping no_key and the keys in use matters once the
    // counter has wrapped around.
    unsigned long key = _last_key;
    do {
        ++key;
    } while (key == no_key
        || std::any_of(_items.begin(), _items.end(), [key](const Item& item) { return item.key == key; }));
    _last_key = key;
    const std::size_t at = std::min(index, _items.size());

    Item item;
    item.position = { x, y };
    item.caption = caption;
    item.key = key;
    // The item goes in before its button exists, because ItemPlace works on the list. It reads
    // only the button one place earlier, so the pointer still empty here is not touched.
    _items.insert(_items.begin() + static_cast<std::ptrdiff_t>(at), item);
    // The place of an automatic item follows its neighbour's.
    const core::point2<float> place = ItemPlace(at);
    std::shared_ptr<AGuiBaseButton> button;
    if (button_kind) {
        auto made = std::make_shared<CGuiButton>(button_kind, place.x, place.y, _caption_format, this);
        if (made->GetCaption())
            made->GetCaption()->SetParamRef(core::param(caption));
        button = std::move(made);
    } else {
        button = std::make_shared<CGuiGlyph>(glyph_kind, place.x, place.y, this, 0.0f, 0.0f);
    }
    if (!IsEnabled())
        button->Disable();
    button->SetModal(IsModal());
    button->SetMadeBySibling(true);
    // While the group has no container, as in its constructor, this is left to DoAttach.
    if (GetContainer())
        button->AttachToContainer(GetContainer());
    _items[at].button = std::move(button);
    // Automatic items behind the new one are measured from it, so they are placed again, now that
    // its button is in the list.
    UpdateItemsPosition(at + 1);
    // Comes last, since selecting presses the button.
    if (_items.size() == 1 && _select_always)
        DoSelectItem(0);
    return key;
}

void CGuiButtonGroup::UpdateItemsPosition(std::size_t first)
{
    // Goes front to back, because an automatic place reads the button before it, which must have
    // moved already.
    for (std::size_t i = first; i < _items.size(); ++i) {
        const core::point2<float> place = ItemPlace(i);
        _items[i].button->MoveTo(place.x, place.y);
    }
}

bool CGuiButtonGroup::DoSelectItem(std::size_t index)
{
    if (index >= _items.size())
        return false;
    // This also ends the round trip through the button: Press(true) below reports the lock to
    // OnButtonLock, which calls back here with the same index.
    if (_selected >= 0 && static_cast<std::size_t>(_selected) == index)
        return true;
    const long previous = _selected;
    if (_selected >= 0 && static_cast<std::size_t>(_selected) < _items.size())
        _items[static_cast<std::size_t>(_selected)].button->Press(false, true);
    // Set before the press, so that the check above catches that call. After a click by the
    // pointer the button is already down and the press does nothing.
    _selected = static_cast<long>(index);
    _items[index].button->Press(true, true);
    if (_selected != previous)
        NotifyChangeSelection();
    return true;
}

bool CGuiButtonGroup::DoRemoveItem(std::size_t index)
{
    if (index >= _items.size())
        return false;
    // The container holds the button too, and would keep it if it were only dropped from the list.
    _items[index].button->DetachFromContainer();
    _items.erase(_items.begin() + static_cast<std::ptrdiff_t>(index));
    UpdateItemsPosition(index);
    if (_selected < 0)
        return true;
    const std::size_t selected = static_cast<std::size_t>(_selected);
    if (selected == index) {
        _selected = -1;
        // The item that moved into the gap takes over, or the first if there is none: with C
        // removed from A, B, C, index 2 is past the end and A is selected.
        if (_select_always && !_items.empty())
            DoSelectItem(index < _items.size() ? index : 0);
        else
            NotifyChangeSelection(); // the receiver hears that nothing is selected now
    } else if (selected > index) {
        // The selected item has moved down one place: with 3 selected and 1 removed it is now at
        // 2. Clearing the index first keeps DoSelectItem from releasing whatever stands at 3 now.
        // The receiver is notified again, though the item is the same.
        _selected = -1;
        DoSelectItem(selected - 1);
    }
    return true;
}

void CGuiButtonGroup::NotifyChangeSelection()
{
    if (GetEventReceiver())
        GetEventReceiver()->OnButtonGroupSelectItem(this, GetSelectedItemKey(), GetSelectedItemCaption());
}

unsigned long CGuiButtonGroup::InsertItem(const std::string& caption)
{
    return DoInsertItem(_items.size(), k_auto, k_auto, caption, nullptr, nullptr);
}

bool CGuiButtonGroup::RemoveItem(unsigned long key)
{
    const auto found
        = std::find_if(_items.begin(), _items.end(), [key](const Item& item) { return item.key == key; });
    if (found == _items.end()) {
        if (kernel::log.available())
            kernel::log->Error("ButtonGroup '%s': remove item - key(%u) does not exist.", GetId().c_str(),
                static_cast<unsigned>(key));
        return false;
    }
    return DoRemoveItem(static_cast<std::size_t>(found - _items.begin()));
}

void CGuiButtonGroup::RemoveAll()
{
    const bool had = _selected >= 0;
    // Cleared before the notification, so that the receiver finds no selection although the items
    // are still listed.
    _selected = -1;
    if (had)
        NotifyChangeSelection();
    for (const Item& item : _items)
        item.button->DetachFromContainer();
    _items.clear();
}

bool CGuiButtonGroup::SelectItem(const std::string& caption)
{
    // The first item wins where captions repeat. Items read from the node are compared by their
    // translated text, not by the alias.
    const auto found = std::find_if(
        _items.begin(), _items.end(), [&caption](const Item& item) { return item.caption == caption; });
    if (found == _items.end()) {
        if (kernel::log.available())
            kernel::log->Error(
                "ButtonGroup '%s': select item - caption(%s) does not exist, selection ignored.",
                GetId().c_str(), caption.c_str());
        return false;
    }
    return DoSelectItem(static_cast<std::size_t>(found - _items.begin()));
}

bool CGuiButtonGroup::ExistItem(const std::string& caption) const
{
    return std::any_of(
        _items.begin(), _items.end(), [&caption](const Item& item) { return item.caption == caption; });
}

unsigned long CGuiButtonGroup::GetSelectedItemKey() const
{
    // Relies on the selection being a valid index whenever it is not negative.
    return _selected >= 0 ? _items[static_cast<std::size_t>(_selected)].key : no_key;
}

const std::string& CGuiButtonGroup::GetSelectedItemCaption() const
{
    return _selected >= 0 ? _items[static_cast<std::size_t>(_selected)].caption : core::param::empty_string();
}

void CGuiButtonGroup::OnButtonLock(AGuiBaseButton* button)
{
    // The search uses Item's comparison with a control pointer; a button that is no item is
    // ignored.
    const auto found = std::find(_items.begin(), _items.end(), button);
    if (found != _items.end())
        DoSelectItem(static_cast<std::size_t>(found - _items.begin()));
}

void CGuiButtonGroup::DoAttach()
{
    for (const Item& item : _items)
        item.button->AttachToContainer(GetContainer());
}

void CGuiButtonGroup::DoDetach()
{
    for (const Item& item : _items)
        item.button->DetachFromContainer();
}

bool CGuiButtonGroup::DoContains(float x, float y) const
{
    // Gaps between the buttons do not count as part of the group.
    return std::any_of(
        _items.begin(), _items.end(), [x, y](const Item& item) { return item.button->Contains(x, y); });
}

bool CGuiButtonGroup::DoMove(float& x, float& y)
{
    const float dx = x - GetLeft();
    const float dy = y - GetTop();
    // Fixed coordinates move along with the buttons; left as they were, the next
    // UpdateItemsPosition would send those buttons back to the old place.
    for (Item& item : _items) {
        item.button->MoveTo(item.button->GetLeft() + dx, item.button->GetTop() + dy);
        item.position.x += dx; // NaN stays NaN
        item.position.y += dy;
    }
    return true;
}

void CGuiButtonGroup::DoEnable()
{
    for (const Item& item : _items)
        item.button->Enable();
}

void CGuiButtonGroup::DoDisable()
{
    // Buttons added while the group is disabled are disabled by DoInsertItem.
    for (const Item& item : _items)
        item.button->Disable();
}

void CGuiButtonGroup::DoSetModal()
{
    for (const Item& item : _items)
        item.button->SetModal(IsModal());
}

} // namespace quarn
