/*
 * A text field edited with the keyboard or, on iOS, the screen keyboard. Characters reach _text
 * one by one through DoPressChar, or as a whole string that ServeScreenKeyboard reads while the
 * field has focus; both apply the symbol, length and width checks. _committed holds the text that
 * Escape brings back, and Return replaces it. Edits raise _changed, and the next DoUpdate rebuilds
 * _display from _text, hands it to the label and moves the cursor mark. The receiver is told of
 * changes, refused symbols, completion and clicks.
 */
#include "quarn/gui/gui_text_edit.h"

#include "control_label.h"
#include "quarn/core/frame_due.h"
#include "quarn/gui/widget_container.h"
#include "quarn/os/os_ios.h"
#include "quarn/registry/engine.h"
#include "quarn/registry/os.h"
#include "quarn/registry/rm.h"
#include "quarn/resources/bitmap_font.h"
#include "quarn/resources/locale_cache.h"
#include "quarn/systems/observers.h"
#include "quarn/xml/xml_node.h"

#include <cctype>
#include <cmath>
#include <cstring>

namespace quarn {

namespace {

constexpr float k_blink_period = 0.6f;
constexpr float k_blink_shown_after = 0.3f;
// The screen keyboard's text is read into this many bytes.
constexpr unsigned k_keyboard_buffer = 512;
constexpr unsigned k_backspace = 8;
constexpr unsigned k_return = 13;
constexpr unsigned k_escape = 27;

// Every '|' doubled, so the label shows the bar itself.
std::string Literal(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        out += c;
        if (c == '|')
            out += '|';
    }
    return out;
}

} // namespace

CGuiTextEdit::CGuiTextEdit(const CXmlNode& node, IGuiEventReceiver* receiver)
    : CGuiControl(node, receiver, keyboard_focusable, mouse_input_pointer)
{
    Init(node);
    DesignModeInit(&node);
    if (engine::observers.available())
        engine::observers->Attach(this, screen_keyboard_event);
}

CGuiTextEdit::CGuiTextEdit(const CGuiTextEdit& other)
    : CGuiControl(other)
    , IObserver(other)
    , GuiControlCreator<CGuiTextEdit>(other)
    , _label(other._label)
    , _cursor(other._cursor)
    , _text(other._text)
    , _committed(other._committed)
    , _display(other._display)
    , _max_length(other._max_length)
    , _max_width(other._max_width)
    , _allow_letters(other._allow_letters)
    , _latin_only(other._latin_only)
    , _allow_digits(other._allow_digits)
    , _allow_punctuation(other._allow_punctuation)
    , _allow_others(other._allow_others)
    , _password(other._password)
    , _blink(other._blink)
    , _cursor_visible(other._cursor_visible)
    , _changed(other._changed)
    , _keyboard_shown(other._keyboard_shown)
{
    if (engine::observers.available())
        engine::observers->Attach(this, screen_keyboard_event);
}

CGuiTextEdit::~CGuiTextEdit()
{
    if (engine::observers.available())
        engine::observers->Detach(this, screen_keyboard_event);
}

void CGuiTextEdit::Init(const CXmlNode& node)
{
    _text = core::ustring();
    const LabelStyle& style = ControlLabelStyle(node.GetAttrAsString("style", ""));
    _label.SetStyle(style);
    _label.SetFormat("%s");
    _label.SetParamRef(core::param(_text.str()));
    LabelStyle cursor_style = style;
    cursor_style.h_align = LEFT;
    cursor_style.v_align = CENTER;
    _cursor.SetStyle(cursor_style);
    std::string mark = node.GetAttrAsString("cursor", "_");
    // A single bar is markup to the label, so it is doubled to be drawn.
    if (mark == "|")
        mark = "||";
    _cursor.SetFormat(mark);

    _max_length = node.GetAttrAsInt("max_length", 100);
    _max_width = static_cast<unsigned>(node.GetAttrAsInt("max_width", 800));
    _allow_letters = node.GetAttrAsBool("letters", true);
    _latin_only = node.GetAttrAsBool("latin_only", false);
    _allow_digits = node.GetAttrAsBool("digits", true);
    _allow_punctuation = node.GetAttrAsBool("punctuation", true);
    _allow_others = node.GetAttrAsBool("others", true);
    _password = node.GetAttrAsBool("password", false);

    const float width = node.GetAttrAsFloat("width", 0.0f);
    const float height = node.GetAttrAsFloat("height", 0.0f);
    float x = GetLeft();
    float y = GetTop();
    // The label is placed by the point its alignment refers to: with left 100 and width 200, a
    // centred style puts x at 200 and a right-aligned one at 300.
    if (style.h_align == RIGHT)
        x += width;
    else if (style.h_align == CENTER)
        x += width / 2.0f;
    if (style.v_align == BOTTOM)
        y += height;
    else if (style.v_align == CENTER)
        y += height / 2.0f;
    _label.Move(x, y);
    const core::rect2<float>& bound = _label.GetBound();
    _cursor.Move(bound.right, (bound.top + bound.bottom) / 2.0f);
    if (os::ios.available() && !os::ios->IsOsVersionSupported("4.0"))
        _latin_only = true;
}

// Sets both the current text and the one Escape returns to. No symbol check or limit is applied
// here and OnTextEditChange is not called, so the caller answers for the content.
void CGuiTextEdit::SetText(const core::ustring& text)
{
    _committed = text;
    SetCurText(text);
}

void CGuiTextEdit::SetCurText(const core::ustring& text)
{
    _text = text;
    _changed = true;
    // A visible keyboard must get the new text too: ServeScreenKeyboard would otherwise find its
    // old text different from _text and copy it back.
    if (IsFocused() && os::ios.available() && os::ios->IsScreenKeyboardVisible())
        os::ios->SetScreenKeyboardText(_text.c_str());
}

bool CGuiTextEdit::IsValidSymbol(std::uint32_t code) const
{
    if (code == '|')
        return false;
    bool allowed;
    // The cctype calls are defined only for unsigned char values and EOF, so they get only codes
    // below 128. A space counts as punctuation, and control codes fall under _allow_others.
    if (code < 128) {
        const int c = static_cast<int>(code);
        if (std::isalpha(c))
            allowed = _allow_letters;
        else if (std::isdigit(c))
            allowed = _allow_digits;
        else if (std::ispunct(c) || c == ' ')
            allowed = _allow_punctuation;
        else
            allowed = _allow_others;
    } else {
        // Codes from 128 up all count as letters, whatever they stand for: 233 passes this test
        // with letters on and latin_only off.
        allowed = !_latin_only && _allow_letters;
    }
    if (!allowed)
        return false;
    // A permitted symbol must also be printable in the label's font; with no locale cache the
    // flags alone decide.
    if (!engine::rm::locale_cache.available())
        return true;
    const ILocaleCache& locale = *engine::rm::locale_cache.get();
    return locale.GetFont(_label.GetStyle().font).IsPrintable(code);
}

void CGuiTextEdit::Limit(core::ustring& text) const
{
    if (_max_length < 0)
        return;
    const std::size_t limit = static_cast<std::size_t>(_max_length);
    while (text.size() > limit)
        text.pop_back();
}

bool CGuiTextEdit::Fits(const core::ustring& text) const
{
    // Measured on a copy, as the label lays it out, before the character is
    // taken: several may come in one frame, before the label is laid out again.
    const std::string shown = Shown(text);
    CLabel probe(_label);
    probe.SetParamRef(core::param(shown));
    probe.UpdateBound();
    return probe.GetWidth() <= static_cast<float>(_max_width);
}

// A password gives one star per character, so four characters give "****". Other text goes through
// Literal, so a bar set by SetText is not taken as markup.
std::string CGuiTextEdit::Shown(const core::ustring& text) const
{
    return _password ? std::string(text.size(), '*') : Literal(text.str());
}

// One more than the field keeps, so max_length 100 asks for 101; ServeScreenKeyboard cuts any
// surplus with Limit. A negative max_length is passed as 0.
unsigned CGuiTextEdit::GetScreenKeyboardLimit() const
{
    return _max_length < 0 ? 0u : static_cast<unsigned>(_max_length) + 1u;
}

void CGuiTextEdit::Changed()
{
    _changed = true;
    if (GetEventReceiver())
        GetEventReceiver()->OnTextEditChange(this);
}

void CGuiTextEdit::Complete()
{
    if (GetEventReceiver())
        GetEventReceiver()->OnTextEditComplete(this);
}

// Editing keys are handled first, then length, width and symbol are tested in that order. A full
// field therefore drops a key silently, while a refused symbol is reported only if there was room
// for it.
void CGuiTextEdit::DoPressChar(unsigned int code)
{
    switch (code) {
    case k_backspace:
        if (_text.empty())
            return;
        _text.pop_back();
        Changed();
        return;
    case k_escape:
        _text = _committed;
        Changed();
        Complete();
        LoseFocus();
        return;
    case k_return:
        // The current text becomes the one to restore. _text itself is the same as before, so only
        // completion is reported here, not a change.
        _committed = _text;
        _changed = true;
        LoseFocus();
        if (os::ios.available())
            os::ios->HideScreenKeyboard();
        Complete();
        return;
    default:
        break;
    }
    if (code < 32)
        return;
    if (static_cast<long>(_text.size()) >= _max_length)
        return;
    core::ustring grown = _text;
    grown.push_back(code);
    if (!Fits(grown))
        return;
    if (!IsValidSymbol(code)) {
        if (GetEventReceiver())
            GetEventReceiver()->OnTextEditInvalidSymbol(this);
        return;
    }
    _text.push_back(code);
    Changed();
}

void CGuiTextEdit::DoLoseFocus()
{
    if (_keyboard_shown && os::ios.available() && os::ios->IsScreenKeyboardVisible())
        os::ios->HideScreenKeyboard();
    _keyboard_shown = false;
}

void CGuiTextEdit::ServeScreenKeyboard()
{
    if (!os::ios.available())
        return;
    IOsIOS& ios = *os::ios.get();
    // _keyboard_shown stays set when the user closes the keyboard, so it does not spring open
    // again on the next frame. Losing focus or clicking the field clears the flag.
    if (!_keyboard_shown && !ios.IsScreenKeyboardVisible()) {
        ios.ShowScreenKeyboard(_text.c_str(), GetScreenKeyboardLimit());
        _keyboard_shown = true;
    }
    if (!ios.IsScreenKeyboardVisible())
        return;
    char buffer[k_keyboard_buffer];
    // A keyboard whose field was emptied has no text to give: that is the empty text.
    if (!ios.GetScreenKeyboardText(buffer, sizeof buffer))
        buffer[0] = '\0';
    if (_text.str() != buffer) {
        const core::ustring typed(buffer);
        core::ustring kept;
        bool dropped = false;
        // With letters allowed, width to spare, max_length 3 and "ab" in _text, "ab|cd" from the
        // keyboard loses its bar, "abcd" is cut to "abc", and the receiver gets one change and one
        // refused symbol.
        for (std::size_t i = 0; i < typed.size(); ++i) {
            const std::uint32_t code = typed[i];
            if (IsValidSymbol(code))
                kept.push_back(code);
            else
                dropped = true;
        }
        // Whatever arrives, the text stays within its limits.
        Limit(kept);
        while (!kept.empty() && !Fits(kept))
            kept.pop_back();
        // Taken before _text is overwritten. The kept text goes back to the keyboard even if
        // nothing changed, as the keyboard still holds the characters that were refused or cut.
        const bool changed = kept != _text;
        _text = kept;
        ios.SetScreenKeyboardText(_text.c_str());
        if (changed)
            Changed();
        if (dropped && GetEventReceiver())
            GetEventReceiver()->OnTextEditInvalidSymbol(this);
    }
    _keyboard_shown = true;
}

void CGuiTextEdit::RefreshDisplay()
{
    _display = Shown(_text);
    _label.SetParamRef(core::param(_display.str()));
    const core::rect2<float>& bound = _label.GetBound();
    _cursor.Move(bound.right, (bound.top + bound.bottom) / 2.0f);
    _changed = false;
}

bool CGuiTextEdit::DoUpdate(float dt)
{
    _blink += dt;
    if (_blink >= k_blink_period)
        _blink -= k_blink_period;
    if (!IsFocused()) {
        _cursor_visible = false;
    } else {
        _cursor_visible = _blink > k_blink_shown_after;
        const float turn = _cursor_visible ? k_blink_period : k_blink_shown_after;
        // Passes the time left until the mark next flips, in thousandths: _blink at 0.1 leaves
        // 0.2, so about 201, the extra 1 putting the frame past the flip.
        frame_due::within(static_cast<std::uint32_t>(std::ceil((turn - _blink) * 1000.0f)) + 1);
        ServeScreenKeyboard();
    }
    // This comes after ServeScreenKeyboard, so text read in this frame is also shown in it.
    if (_changed)
        RefreshDisplay();
    _label.Update(dt);
    _cursor.Update(dt);
    return true;
}

// The field's own state does not tell whether a container above it is closed, so each one up to
// the root is asked.
bool CGuiTextEdit::IsOpenToTheTop() const
{
    if (GetViewState() == view_closed)
        return false;
    for (const AWidget* w = GetContainer(); w; w = w->GetContainer()) {
        if (w->GetViewState() == view_closed)
            return false;
    }
    return true;
}

void CGuiTextEdit::OnEvent(int id, const core::param& first, const core::param&)
{
    if (id != screen_keyboard_event || !IsFocused() || !IsOpenToTheTop())
        return;
    // Only Return is taken from the event; typed characters arrive through the text that
    // ServeScreenKeyboard reads.
    if (first.as_int() == static_cast<int>(k_return))
        DoPressChar(k_return);
}

void CGuiTextEdit::DoReleaseMainButton()
{
    if (!IsMouseOver())
        return;
    if (GetEventReceiver())
        GetEventReceiver()->OnControlClick(this);
    // Lets the next update with focus open a keyboard that the user has closed.
    _keyboard_shown = false;
}

bool CGuiTextEdit::DoContains(float x, float y) const
{
    // Text may run past the control's rectangle, and a field without a size has little but its
    // label to hit, so either counts.
    if (_label.Contains(x, y, 0))
        return true;
    return x >= GetLeft() && x <= GetLeft() + GetWidth() && y >= GetTop() && y <= GetTop() + GetHeight();
}

bool CGuiTextEdit::DoMove(float& x, float& y)
{
    // GetLeft and GetTop must still give the old position here, as label and cursor are shifted by
    // the difference.
    const float dx = x - GetLeft();
    const float dy = y - GetTop();
    _label.MoveBy(dx, dy);
    _cursor.MoveBy(dx, dy);
    return true;
}

void CGuiTextEdit::DoRender()
{
    _label.Render();
    if (_cursor_visible)
        _cursor.Render();
}

void CGuiTextEdit::DoPrecacheResources()
{
    quarn::PrecacheResources(&_label);
    quarn::PrecacheResources(&_cursor);
}

void CGuiTextEdit::DoDiscardResources()
{
    quarn::DiscardResources(&_label);
    quarn::DiscardResources(&_cursor);
}

std::shared_ptr<AWidget> CGuiTextEdit::DoClone() const
{
    return std::make_shared<CGuiTextEdit>(*this);
}

std::string CGuiTextEdit::DesignModeGetDesc(const CXmlNode* node) const
{
    return DescribeAttr("textedit", node, "style");
}

core::rect2<float> CGuiTextEdit::DesignModeGetRect() const
{
    if (GetWidth() == 0.0f && GetHeight() == 0.0f)
        return _label.GetBound();
    return { GetLeft(), GetTop(), GetLeft() + GetWidth(), GetTop() + GetHeight() };
}

} // namespace quarn
