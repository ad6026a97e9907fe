#pragma once

#include "quarn/core/ustring.h"
#include "quarn/gui/gui_control.h"
#include "quarn/gui/gui_control_creator.h"
#include "quarn/objects/label.h"
#include "quarn/systems/observer.h"

#include <cstdint>
#include <memory>
#include <string>

namespace quarn {

// A one-line text entry ("EDIT"): the typed text in a label, a blinking cursor
// after it, characters filtered by class and by the font, a length and a width
// limit, an optional password mask, and the platform's screen keyboard while it
// has the focus. Typed at the keys or on the screen keyboard, the text holds no
// more than max_length characters and is never wider than max_width. Return
// confirms, Escape restores the text last confirmed.
class CGuiTextEdit : public CGuiControl, public IObserver, public GuiControlCreator<CGuiTextEdit> {
public:
    // The observer event the screen keyboard's Return key raises, with 13.
    static constexpr int screen_keyboard_event = 10;

    CGuiTextEdit(const CXmlNode& node, IGuiEventReceiver* receiver);
    CGuiTextEdit(const CGuiTextEdit& other);
    ~CGuiTextEdit() override;

    // The text and the confirmed text; the screen keyboard follows while it is up.
    void SetText(const core::ustring& text);
    // The text only; the confirmed text stays.
    void SetCurText(const core::ustring& text);
    void AllowLatinSymbolsOnly(bool latin_only) { _latin_only = latin_only; }
    const core::ustring& GetText() const { return _text; }
    const core::ustring& GetDisplay() const { return _display; }
    int GetMaxLength() const { return _max_length; }
    // The length limit to give the screen keyboard: its field refuses a text as
    // long as its limit, so that it takes max_length characters and no more.
    unsigned GetScreenKeyboardLimit() const;
    bool IsCursorVisible() const { return _cursor_visible; }
    const CLabel& GetLabel() const { return _label; }
    const CLabel& GetCursor() const { return _cursor; }
    // Whether the character's class is allowed and the font can show it.
    bool IsValidSymbol(std::uint32_t code) const;

    void OnEvent(int id, const core::param& first, const core::param& second) override;
    // Typing, Return and Escape are the entry's while it has the focus.
    bool KeepsKeys() const override { return IsFocused(); }

    std::string DesignModeGetDesc(const CXmlNode* node) const override;
    core::rect2<float> DesignModeGetRect() const override;

protected:
    void Init(const CXmlNode& node);

    void DoPressChar(unsigned int code) override;
    // Lets the screen keyboard go: the next edit raises it with its own text.
    void DoLoseFocus() override;
    void DoReleaseMainButton() override;
    bool DoContains(float x, float y) const override;
    bool DoMove(float& x, float& y) override;
    bool DoUpdate(float dt) override;
    void DoRender() override;
    void DoPrecacheResources() override;
    void DoDiscardResources() override;
    std::shared_ptr<AWidget> DoClone() const override;

private:
    void Changed();
    void Complete();
    void ServeScreenKeyboard();
    void RefreshDisplay();
    // Cuts the text to the length limit at a whole character.
    void Limit(core::ustring& text) const;
    // Whether the text, as the label shows it, is no wider than the width limit.
    bool Fits(const core::ustring& text) const;
    // The text as the label shows it: stars for a password, bars doubled.
    std::string Shown(const core::ustring& text) const;
    bool IsOpenToTheTop() const;

    mutable CLabel _label;
    CLabel _cursor;
    core::ustring _text;
    core::ustring _committed;
    core::ustring _display;
    int _max_length = 100;
    unsigned _max_width = 800;
    bool _allow_letters = true;
    bool _latin_only = false;
    bool _allow_digits = true;
    bool _allow_punctuation = true;
    bool _allow_others = true;
    bool _password = false;
    float _blink = 0.0f;
    bool _cursor_visible = false;
    bool _changed = false;
    bool _keyboard_shown = false;
};

} // namespace quarn
