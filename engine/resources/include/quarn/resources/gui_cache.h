#pragma once

#include "quarn/registry/rm.h"
#include "quarn/resources/gui_button_desc.h"
#include "quarn/resources/gui_check_box_desc.h"
#include "quarn/resources/gui_glyph_desc.h"
#include "quarn/resources/gui_indicator_desc.h"
#include "quarn/resources/gui_panel_desc.h"
#include "quarn/resources/gui_progress_bar_desc.h"
#include "quarn/resources/gui_track_bar_desc.h"

#include <cstdint>

namespace quarn {

// The control kinds by name, from the Panels, Glyphs, Buttons, TrackBars,
// ProgressBars, CheckBoxes and Indicators lists of resource scripts (with
// Include). An element without "kind" is named by its place in its list ("0",
// "1", ...); the last definition of a name wins, whichever script it came from.
class IGuiCache {
public:
    // Reads the script (and its includes) under a new id; 0 for a null or empty name.
    virtual std::uint32_t UseScript(const char* file) = 0;
    // Drops the script and the kinds it defined last; false when it is not in use.
    virtual bool OffScript(const char* file) = 0;
    virtual bool OffScript(std::uint32_t id) = 0;
    // Drops every script and every kind.
    virtual void OffScripts() = 0;
    // Kinds hold no loaded resources: both do nothing and answer true.
    virtual bool Precache(const char* file) = 0;
    virtual bool Purge(const char* file) = 0;

    // The kind of that name; null, without a message, for a null or empty name. A
    // name the cache lacks is logged ("Error: invalid panel kind: %s!" and its
    // siblings) and answered with the kind named "0", or null when that is missing
    // too. A pointer stays valid until its kind is dropped; a redefinition
    // overwrites the record in place. GetPanel binds the kind's texture the first
    // time, so every copy of the record shares it.
    virtual const GuiPanelDesc* GetPanel(const char* kind) = 0;
    virtual const GuiGlyphDesc* GetGlyph(const char* kind) = 0;
    virtual const GuiButtonDesc* GetButton(const char* kind) = 0;
    virtual const GuiTrackBarDesc* GetTrackBar(const char* kind) = 0;
    virtual const GuiProgressBarDesc* GetProgressBar(const char* kind) = 0;
    virtual const GuiCheckBoxDesc* GetCheckBox(const char* kind) = 0;
    virtual const GuiIndicatorDesc* GetIndicator(const char* kind) = 0;

    virtual ~IGuiCache() = default;
};

} // namespace quarn
