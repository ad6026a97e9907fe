#pragma once

// The panel engine with the charts and a current profile "Ann", so that chart
// entries can be the player's own, as the tourney, blitz and extras panels and
// dialogs read them.
#include "panel_engine.h"
#include "quarn/gui/gui_dialog.h"
#include "quarn/gui/gui_emitter.h"
#include "quarn/gui/gui_label.h"
#include "quarn/gui/gui_page_control.h"
#include "quarn/gui/gui_winder.h"
#include "quarn/gui/widget_container.h"
#include "quarn/objects/label.h"
#include "velmora/board/game_data_stages.h"
#include "velmora/model/user/user_profile_serializer.h"
#include "velmora/model/user/user_profiles.h"

#include <memory>
#include <string>

namespace quarn::test {

class ModePanelEngine : public PanelEngine {
protected:
    void SetUp() override
    {
        PanelEngine::SetUp();
        InitProfilesStage();
        InitHiscoresStage();
        data::profiles->Init(_image);
        ASSERT_TRUE(data::profiles->AddUser("Ann", false));
        ASSERT_TRUE(data::profiles->SetCurUser("Ann"));
        SetFloat("GV_LEVEL_TIME", 0.0f);
    }

    // The text of the label or winder as it is drawn; empty for a closed or missing one.
    static std::string Shown(const quarn::AWidgetContainer& in, const char* id)
    {
        const auto widget = in.FindWidget(id);
        quarn::CLabel* label = nullptr;
        if (const auto text = std::dynamic_pointer_cast<quarn::CGuiLabel>(widget))
            label = &text->GetLabel();
        else if (const auto winder = std::dynamic_pointer_cast<quarn::CGuiWinder>(widget))
            label = &winder->GetLabel();
        if (!label || widget->IsClosed())
            return "";
        label->UpdateBound();
        return label->GetFormattedText().str();
    }
    static std::shared_ptr<quarn::CGuiPageControl> Pages(const quarn::AWidgetContainer& in, const char* id)
    {
        return std::dynamic_pointer_cast<quarn::CGuiPageControl>(in.FindWidget(id));
    }
    static bool Alive(const quarn::AWidgetContainer& in, const char* id)
    {
        const auto emitter = std::dynamic_pointer_cast<quarn::CGuiEmitter>(in.FindWidget(id));
        return emitter && emitter->IsAlive();
    }

    static void Kill(const quarn::AWidgetContainer& in, const char* id)
    {
        std::dynamic_pointer_cast<quarn::CGuiEmitter>(in.FindWidget(id))->Kill();
    }
    // Ends the opening and runs the first frame of the open dialog.
    static void OpenFully(quarn::CGuiDialog& dialog)
    {
        dialog.FinishOpening();
        ASSERT_TRUE(dialog.IsOpen());
        dialog.Update(0.016f);
    }
    // The layout with its "%DELAY%" replaced.
    static std::string WithDelay(std::string xml, const char* delay)
    {
        xml.replace(xml.find("%DELAY%"), 7, delay);
        return xml;
    }

private:
    // A profile's image without sections: the tests keep the player in memory.
    struct NoSections {
        template <class Archive> void serialize(Archive&, const unsigned int) { }
    };
    NoSections _image;
};

} // namespace quarn::test
