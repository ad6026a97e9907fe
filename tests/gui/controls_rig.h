#pragma once

// What the control tests stand on besides the widget rig: sprite kinds of a
// chosen size without textures, a locale of box letters, media that keeps the
// samples played, observers, and a receiver that writes down what it hears.

#include "fake_caches.h"
#include "fake_texture.h"
#include "gui_rig.h"
#include "null_media.h"
#include "quarn/gui/gui_base_button.h"
#include "quarn/gui/gui_button_group.h"
#include "quarn/gui/gui_check_box.h"
#include "quarn/gui/gui_event_receiver.h"
#include "quarn/gui/gui_text_edit.h"
#include "quarn/gui/gui_track_bar.h"
#include "quarn/objects/label.h"
#include "quarn/registry/rm.h"
#include "quarn/resources/gui_cache.h"
#include "quarn/resources/sprite_cache.h"
#include "quarn/systems/observer.h"
#include "quarn/systems/observers.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace quarn::test {

// Sprite kinds by alias, each a rectangle of the given size at the texture's
// origin; an alias it does not know is 100 by 50.
class FakeSpriteCache : public ISpriteCache {
public:
    std::map<std::string, SpriteDesc> kinds;

    void Add(const std::string& alias, float width, float height)
    {
        SpriteDesc kind;
        kind.rect = { 0.0f, 0.0f, width, height };
        kinds[alias] = kind;
    }

    void AddSpriteCacheEntry(const char*, const SpriteCacheEntry&) override { }
    std::uint32_t UseScript(const char*) override { return 0; }
    bool OffScript(const char*) override { return false; }
    bool OffScript(std::uint32_t) override { return false; }
    void OffScripts() override { }
    bool Precache(const char*) override { return true; }
    bool Purge(const char*) override { return true; }
    bool PurgeUnused() override { return true; }
    const SpriteDesc& Get(const char* alias) override
    {
        const auto found = kinds.find(alias ? alias : "");
        if (found != kinds.end())
            return found->second;
        Add(alias ? alias : "", 100.0f, 50.0f);
        return kinds[alias ? alias : ""];
    }
    bool Has(const char* alias) override { return kinds.count(alias ? alias : "") != 0; }
    bool Has(const std::string& alias) override { return kinds.count(alias) != 0; }
};

// Control kinds a test sets by name; a name it lacks answers null.
class FakeGuiCache : public IGuiCache {
public:
    std::map<std::string, GuiGlyphDesc> glyphs;
    std::map<std::string, GuiProgressBarDesc> progress_bars;

    std::uint32_t UseScript(const char*) override { return 0; }
    bool OffScript(const char*) override { return false; }
    bool OffScript(std::uint32_t) override { return false; }
    void OffScripts() override { }
    bool Precache(const char*) override { return true; }
    bool Purge(const char*) override { return true; }
    const GuiPanelDesc* GetPanel(const char*) override { return nullptr; }
    const GuiGlyphDesc* GetGlyph(const char* kind) override { return Find(glyphs, kind); }
    const GuiButtonDesc* GetButton(const char*) override { return nullptr; }
    const GuiTrackBarDesc* GetTrackBar(const char*) override { return nullptr; }
    const GuiProgressBarDesc* GetProgressBar(const char* kind) override { return Find(progress_bars, kind); }
    const GuiCheckBoxDesc* GetCheckBox(const char*) override { return nullptr; }
    const GuiIndicatorDesc* GetIndicator(const char*) override { return nullptr; }

private:
    template <class T> static const T* Find(const std::map<std::string, T>& kinds, const char* kind)
    {
        const auto found = kinds.find(kind ? kind : "");
        return found == kinds.end() ? nullptr : &found->second;
    }
};

// Keeps the samples played.
class SampleMedia : public NullMedia {
public:
    std::vector<std::string> samples;

    using NullMedia::PlaySample;
    void PlaySample(const std::string& name) override { samples.push_back(name); }
};

// Observers by id, in attachment order.
class ListObservers : public IObservers {
public:
    std::multimap<int, IObserver*> attached;

    void Attach(IObserver* observer, int id) override { attached.emplace(id, observer); }
    void Detach(IObserver* observer, int id) override
    {
        for (auto it = attached.lower_bound(id); it != attached.upper_bound(id); ++it) {
            if (it->second == observer) {
                attached.erase(it);
                return;
            }
        }
    }
    void Broadcast(int id) override { Broadcast(id, core::param(), core::param()); }
    void Broadcast(int id, core::param first) override { Broadcast(id, first, core::param()); }
    void Broadcast(int id, core::param first, core::param second) override
    {
        std::vector<IObserver*> hearers;
        for (auto it = attached.lower_bound(id); it != attached.upper_bound(id); ++it)
            hearers.push_back(it->second);
        for (IObserver* observer : hearers)
            observer->OnEvent(id, first, second);
    }
};

// Writes each call as "Call id" (with the key and caption for a group's selection).
class Heard : public IGuiEventReceiver {
public:
    std::vector<std::string> calls;

    void Clear() { calls.clear(); }
    void Note(const char* what, const CGuiControl* control)
    {
        calls.push_back(std::string(what) + " " + control->GetId());
    }

    void OnControlMouseEnter(CGuiControl* c) override { Note("Enter", c); }
    void OnControlMouseLeave(CGuiControl* c) override { Note("Leave", c); }
    void OnControlDown(CGuiControl* c) override { Note("Down", c); }
    void OnControlUp(CGuiControl* c) override { Note("Up", c); }
    void OnControlClick(CGuiControl* c) override { Note("Click", c); }
    void OnButtonLock(AGuiBaseButton* b) override { Note("Lock", b); }
    void OnButtonUnlock(AGuiBaseButton* b) override { Note("Unlock", b); }
    void OnControlDownAux(CGuiControl* c, btn::ButtonType) override { Note("DownAux", c); }
    void OnControlUpAux(CGuiControl* c, btn::ButtonType) override { Note("UpAux", c); }
    void OnControlClickAux(CGuiControl* c, btn::ButtonType) override { Note("ClickAux", c); }
    void OnTextEditInvalidSymbol(CGuiTextEdit* c) override { Note("Invalid", c); }
    void OnTextEditChange(CGuiTextEdit* c) override { Note("Change", c); }
    void OnTextEditComplete(CGuiTextEdit* c) override { Note("Complete", c); }
    void OnTrackBarChange(CGuiTrackBar* c) override { Note("TrackBar", c); }
    void OnCheckBoxChange(CGuiCheckBox* c) override { Note("CheckBox", c); }
    void OnButtonGroupSelectItem(CGuiButtonGroup*, unsigned long key, const std::string& caption) override
    {
        calls.push_back("Select " + std::to_string(static_cast<long>(key)) + " '" + caption + "'");
    }
};

// The widget rig with the caches and systems controls reach.
class ControlsRig : public GuiRig {
public:
    FakeSpriteCache sprites;
    FakeLocaleCache locale;
    SampleMedia media;
    ListObservers observers;
    Heard heard;

    ControlsRig() { locale.fonts.push_back(BoxFont(texture_handle(new FakeTexture(64, 32, "font")), 10.0f)); }

    // The pointer at (x, y) this frame.
    void PointAt(int x, int y) { mouse.MoveTo(x, y); }

private:
    ScopedSlot<engine::rm::layer, ISpriteCache> _sprite_slot { engine::rm::sprite_cache, &sprites };
    ScopedSlot<engine::rm::layer, ILocaleCache> _locale_slot { engine::rm::locale_cache, &locale };
    ScopedSlot<engine::layer, IMedia> _media_slot { engine::media, &media };
    ScopedSlot<engine::layer, IObservers> _observers_slot { engine::observers, &observers };
};

// The label's text as laid out.
inline std::string Shown(CLabel& label)
{
    label.UpdateBound();
    return label.GetFormattedText().str();
}

// A control whose input hooks a test calls directly.
template <class T> class Driven : public T {
public:
    using T::DoEnterMouse;
    using T::DoLeaveMouse;
    using T::DoLoseLock;
    using T::DoMoveMouse;
    using T::DoPressChar;
    using T::DoPressMainButton;
    using T::DoReleaseMainButton;
    using T::T;
};

} // namespace quarn::test
