// The shipped dialogs that stand on a frame keep what they show on it: every
// control lies within the frame, every label's text within the frame's margin,
// no text shows the locale's "???" for a missing string, and no two texts or
// buttons shown together overlap. With VELMORA_SHOT_DIR set, each dialog (and
// each page of its page controls) is also drawn and written there as a PPM
// picture, for a look.
#include "frame_shot.h"
#include "panel_engine.h"
#include "quarn/gui/gui_button.h"
#include "quarn/gui/gui_check_box.h"
#include "quarn/gui/gui_dialog.h"
#include "quarn/gui/gui_emitter.h"
#include "quarn/gui/gui_glyph.h"
#include "quarn/gui/gui_label.h"
#include "quarn/gui/gui_page_control.h"
#include "quarn/gui/gui_text_edit.h"
#include "quarn/kernel/graphics.h"
#include "quarn/objects/label.h"
#include "quarn/registry/kernel.h"
#include "quarn/xml/xml_node_list.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Rect = quarn::core::rect2<float>;

// The letters' boxes (a whole line's height) stay this far inside the frame's
// edge, over its inner half.
constexpr float k_text_margin = 8.0f;
// Buttons shown together stand at least this far apart, so that none reads as
// half of a wider one.
constexpr float k_button_gap = 8.0f;

const char* const k_files[] = {
    "settings/scenes/common/common_dialogs.xml",
    "settings/scenes/common/trophy_room.xml",
    "settings/scenes/game/game.xml",
    "settings/scenes/menu/menu.xml",
    "settings/scenes/menu/menu_blitz_gui.xml",
    "settings/scenes/menu/menu_tourney_gui.xml",
    "settings/scenes/menu/menu_extras_gui.xml",
    "settings/scenes/shop/shop.xml",
    "settings/scenes/city/city_info_dialog.xml",
};

// A control of the dialog and the pages it sits on ("" for the dialog itself).
struct Item {
    std::string page;
    std::shared_ptr<quarn::AWidget> widget;
};

void Collect(const quarn::AWidgetContainer& in, const std::string& page, std::vector<Item>& out)
{
    for (const auto& widget : in.GetWidgets()) {
        out.push_back({ page, widget });
        if (const auto pages = std::dynamic_pointer_cast<quarn::CGuiPageControl>(widget)) {
            for (unsigned long i = 0; i < pages->GetPageCount(); ++i) {
                if (const auto one = pages->GetPage(i))
                    Collect(*one, page + "/" + widget->GetId() + ":" + one->GetId(), out);
            }
        }
    }
}

// Items on the same page, or one on a page under the other's, can show
// together; items laid at the same spot are alternatives the dialog shows one
// at a time.
bool Together(const Item& a, const Item& b)
{
    const auto under = [](const std::string& inner, const std::string& outer) {
        return inner == outer || (inner.compare(0, outer.size(), outer) == 0 && inner[outer.size()] == '/');
    };
    const bool same_spot
        = a.widget->GetLeft() == b.widget->GetLeft() && a.widget->GetTop() == b.widget->GetTop();
    return !same_spot && (under(a.page, b.page) || under(b.page, a.page));
}

// Where the letters of a laid-out label are drawn; none for an empty text.
std::optional<Rect> QuadExtent(const quarn::CLabel& text)
{
    const quarn::QuadArray& quads = text.GetQuads();
    if (quads.count == 0)
        return std::nullopt;
    Rect r { quads.vertices[0].x, quads.vertices[0].y, quads.vertices[0].x, quads.vertices[0].y };
    for (std::size_t i = 0; i < 4u * quads.count && i < quads.vertices.size(); ++i) {
        r.left = std::min(r.left, quads.vertices[i].x);
        r.top = std::min(r.top, quads.vertices[i].y);
        r.right = std::max(r.right, quads.vertices[i].x);
        r.bottom = std::max(r.bottom, quads.vertices[i].y);
    }
    return r;
}

std::optional<Rect> TextExtent(quarn::CLabel& text)
{
    text.GetBound();
    return QuadExtent(text);
}

// The credits roll up through the frame, fading in and out at its edges: only
// their sides are held to the frame, and where they pass nothing is fixed.
bool Scrolls(const Item& item)
{
    return item.page.find("/ID_CREDITS:") != std::string::npos;
}

bool Missing(const quarn::CLabel& text)
{
    return text.GetFormattedText().str().find("???") != std::string::npos;
}

bool Within(const Rect& inner, const Rect& outer, float margin)
{
    return inner.left >= outer.left + margin && inner.top >= outer.top + margin
        && inner.right <= outer.right - margin && inner.bottom <= outer.bottom - margin;
}

Rect Grown(const Rect& r, float by)
{
    return { r.left - by, r.top - by, r.right + by, r.bottom + by };
}

std::string Describe(const Rect& r)
{
    std::ostringstream out;
    out << "(" << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom << ")";
    return out.str();
}

// The dialog drawn over a plain backdrop, written to the shot folder when one
// is set.
void Shoot(quarn::CGuiDialog& dialog, const std::string& name)
{
    if (!std::getenv("VELMORA_SHOT_DIR"))
        return;
    dialog.Update(0.0f);
    quarn::kernel::graphics->BeginScene({});
    quarn::kernel::graphics->Clear(0xFF203040u, 3);
    dialog.Render();
    quarn::kernel::graphics->EndScene();
    quarn::test::GrabFrame(name);
}

// One shot for each page of the dialog's page controls, turned together.
void ShootPages(quarn::CGuiDialog& dialog, const std::string& name)
{
    if (!std::getenv("VELMORA_SHOT_DIR"))
        return;
    std::vector<std::shared_ptr<quarn::CGuiPageControl>> page_controls;
    for (const auto& widget : dialog.GetWidgets()) {
        if (const auto pages = std::dynamic_pointer_cast<quarn::CGuiPageControl>(widget))
            page_controls.push_back(pages);
    }
    std::size_t most = 1;
    for (const auto& pages : page_controls)
        most = std::max(most, pages->GetPageCount());
    for (std::size_t page = 0; page < most; ++page) {
        for (const auto& pages : page_controls) {
            if (page < pages->GetPageCount())
                pages->SelectPage(static_cast<unsigned long>(page));
        }
        Shoot(dialog, name + "_" + std::to_string(page));
    }
}

class DialogLayout : public quarn::test::PanelEngine, public testing::WithParamInterface<const char*> {
protected:
    // What the dialog shows and where: the text of a label, the rectangle of
    // any other control.
    struct Shown {
        const Item* item;
        Rect rect;
        bool text;
    };

    void Check(quarn::CGuiDialog& dialog, const std::string& name)
    {
        const auto frame_widget = dialog.FindWidget("ID_FRAME");
        ASSERT_NE(frame_widget, nullptr);
        const Rect frame { frame_widget->GetLeft(), frame_widget->GetTop(),
            frame_widget->GetLeft() + frame_widget->GetWidth(),
            frame_widget->GetTop() + frame_widget->GetHeight() };
        std::vector<Item> items;
        Collect(dialog, "", items);
        std::vector<Shown> shown;
        for (const Item& item : items) {
            const std::string& id = item.widget->GetId();
            SCOPED_TRACE(name + item.page + " " + id);
            if (item.widget == frame_widget || id == "ID_BACKGROUND"
                || std::dynamic_pointer_cast<quarn::CGuiPageControl>(item.widget)
                || std::dynamic_pointer_cast<quarn::CGuiEmitter>(item.widget))
                continue;
            if (const auto label = std::dynamic_pointer_cast<quarn::CGuiLabel>(item.widget)) {
                EXPECT_FALSE(Missing(label->GetLabel())) << "a missing string";
                const std::optional<Rect> text = TextExtent(label->GetLabel());
                if (!text)
                    continue;
                Rect bounds = frame;
                if (Scrolls(item)) {
                    bounds.top = text->top - k_text_margin;
                    bounds.bottom = text->bottom + k_text_margin;
                }
                EXPECT_TRUE(Within(*text, bounds, k_text_margin))
                    << "the text " << Describe(*text) << " leaves the frame " << Describe(frame);
                if (item.widget->IsOpen() && !Scrolls(item))
                    shown.push_back({ &item, *text, true });
                continue;
            }
            // A button's face is its glyph; the kinds give the button no size of its own.
            const auto button = std::dynamic_pointer_cast<quarn::CGuiButton>(item.widget);
            const Rect rect = button && button->GetGlyph() ? button->GetGlyph()->DesignModeGetRect()
                                                           : item.widget->DesignModeGetRect();
            if (rect.right <= rect.left || rect.bottom <= rect.top)
                continue;
            EXPECT_TRUE(Within(rect, frame, 0.0f))
                << "the control " << Describe(rect) << " leaves the frame " << Describe(frame);
            std::shared_ptr<quarn::CLabel> caption;
            if (button)
                caption = button->GetCaption();
            else if (const auto box = std::dynamic_pointer_cast<quarn::CGuiCheckBox>(item.widget))
                caption = box->GetCaption();
            if (caption) {
                EXPECT_FALSE(Missing(*caption)) << "a missing caption";
                const std::optional<Rect> text = TextExtent(*caption);
                if (text) {
                    EXPECT_TRUE(Within(*text, frame, k_text_margin))
                        << "the caption " << Describe(*text) << " leaves the frame " << Describe(frame);
                    if (button) {
                        EXPECT_TRUE(text->left >= rect.left && text->right <= rect.right)
                            << "the caption " << Describe(*text) << " is wider than its button "
                            << Describe(rect);
                    }
                }
            }
            if (item.widget->IsOpen() && button)
                shown.push_back({ &item, rect, false });
        }
        for (std::size_t i = 0; i < shown.size(); ++i) {
            for (std::size_t j = i + 1; j < shown.size(); ++j) {
                const Shown& a = shown[i];
                const Shown& b = shown[j];
                if (!Together(*a.item, *b.item))
                    continue;
                if (a.rect.overlaps(b.rect)) {
                    ADD_FAILURE() << name << ": " << a.item->widget->GetId() << a.item->page << " "
                                  << Describe(a.rect) << " overlaps " << b.item->widget->GetId()
                                  << b.item->page << " " << Describe(b.rect);
                } else if (!a.text && !b.text && Grown(a.rect, k_button_gap - 0.5f).overlaps(b.rect)) {
                    ADD_FAILURE() << name << ": the buttons " << a.item->widget->GetId() << a.item->page
                                  << " " << Describe(a.rect) << " and " << b.item->widget->GetId()
                                  << b.item->page << " " << Describe(b.rect) << " stand closer than "
                                  << k_button_gap;
                }
            }
        }
    }
};

TEST_P(DialogLayout, WhatADialogShowsStaysOnItsFrame)
{
    const std::string file = GetParam();
    const quarn::CXmlFile document(file.c_str(), quarn::CXmlFile::file_name);
    const quarn::CXmlNodeList dialogs = document.SelectNodes("//*[Control[@id='ID_FRAME']]");
    ASSERT_GT(dialogs.GetLength(), 0u) << file;
    const std::string stem = file.substr(file.rfind('/') + 1, file.rfind('.') - file.rfind('/') - 1);
    for (std::size_t i = 0; i < dialogs.GetLength(); ++i) {
        const std::string name = stem + "_" + dialogs[i].GetAttrAsString("id", std::to_string(i).c_str());
        SCOPED_TRACE(name);
        const auto dialog = std::make_shared<quarn::CGuiDialog>(dialogs[i], nullptr, quarn::view_open);
        Check(*dialog, name);
        ShootPages(*dialog, name);
    }
}

// An edit typed full of its widest letters keeps them, and its cursor, inside
// its own rectangle: the width rule lets in one letter past "max_width".
class TypedEdit : public quarn::CGuiTextEdit {
public:
    using CGuiTextEdit::CGuiTextEdit;
    using CGuiTextEdit::DoPressChar;
};

class EditLayout : public quarn::test::PanelEngine, public testing::WithParamInterface<const char*> { };

TEST_P(EditLayout, TheWidestTextAnEditTakesStaysInsideIt)
{
    const quarn::CXmlFile document(GetParam(), quarn::CXmlFile::file_name);
    const quarn::CXmlNodeList edits = document.SelectNodes("//Control[@type='EDIT']");
    for (std::size_t i = 0; i < edits.GetLength(); ++i) {
        for (const char letter : { 'W', 'M', 'm', 'w' }) {
            SCOPED_TRACE(std::string(GetParam()) + " " + edits[i].GetAttrAsString("id", "") + " " + letter);
            TypedEdit edit(edits[i], nullptr);
            edit.Open();
            for (int typed = 0; typed < 64; ++typed) {
                edit.DoPressChar(static_cast<unsigned char>(letter));
                edit.Update(0.0f);
            }
            const Rect box = edit.DesignModeGetRect();
            const std::optional<Rect> text = QuadExtent(edit.GetLabel());
            ASSERT_TRUE(text.has_value());
            EXPECT_LE(text->right, box.right)
                << "the text " << Describe(*text) << " leaves " << Describe(box);
            // Laying the cursor out only fills its quads; it shows only while blinking.
            if (const std::optional<Rect> cursor = TextExtent(const_cast<quarn::CLabel&>(edit.GetCursor()))) {
                EXPECT_LE(cursor->right, box.right)
                    << "the cursor " << Describe(*cursor) << " leaves " << Describe(box);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, EditLayout,
    testing::Values("settings/scenes/common/trophy_room.xml", "settings/scenes/menu/menu.xml",
        "settings/scenes/demo/demo_dialog.xml"));

// The room lights its rays by the count of trophies won, whichever they are: so
// that no ray reads as one trophy's, none lies over a trophy, and they light
// in a sweep from left to right.
class TrophyRoomRays : public quarn::test::PanelEngine { };

TEST_F(TrophyRoomRays, TheRaysLightInASweepAndNoneStandsOverATrophy)
{
    const quarn::CXmlFile document("settings/scenes/common/trophy_room.xml", quarn::CXmlFile::file_name);
    const auto room = std::make_shared<quarn::CGuiDialog>(
        document.SelectFirstNode("Dialogs").SelectFirstNode("TrophyRoomDialog"), nullptr, quarn::view_open);
    std::vector<Rect> trophies;
    for (const auto& widget : room->GetWidgets()) {
        if (widget->GetId().compare(0, 7, "TROPHY_") == 0)
            trophies.push_back(widget->DesignModeGetRect());
    }
    ASSERT_FALSE(trophies.empty());
    float last_middle = -1.0f;
    for (std::size_t i = 0; i < trophies.size(); ++i) {
        const std::string id = (i < 10 ? "BEAM_0" : "BEAM_") + std::to_string(i);
        SCOPED_TRACE(id);
        const auto beam = room->FindWidget(id);
        ASSERT_NE(beam, nullptr);
        const Rect ray = beam->DesignModeGetRect();
        for (const Rect& trophy : trophies)
            EXPECT_FALSE(ray.overlaps(trophy)) << Describe(ray) << " over the trophy at " << Describe(trophy);
        const float middle = (ray.left + ray.right) / 2;
        EXPECT_GT(middle, last_middle) << "lit after the one to its left";
        last_middle = middle;
        // Three trophies won: the first three rays.
        if (i < 3)
            beam->Open();
    }
    Shoot(*room, "trophy_room_three_won");
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, DialogLayout, testing::ValuesIn(k_files), [](const testing::TestParamInfo<const char*>& row) {
        std::string name = row.param;
        name = name.substr(name.rfind('/') + 1);
        name = name.substr(0, name.find('.'));
        name.erase(std::remove(name.begin(), name.end(), '_'), name.end());
        return name;
    });

} // namespace
