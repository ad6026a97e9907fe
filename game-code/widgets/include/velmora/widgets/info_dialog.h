#pragma once

#include "quarn/core/geometry.h"
#include "quarn/gui/gui_dialog_ex.h"

#include <cstdint>
#include <memory>
#include <string>

class CScreenFader;
namespace quarn {
class CGuiPageControl;
}

// The information pop-up shown over a construction or a trophy: of the pages of
// its "ID_PAGES" control it shows the one of the subject ("name_index", or
// "name" alone), placed beside the subject and opened with its transformation.
// With "with_fade" the scene behind it is dimmed while it shows.
class CInfoDialog : public quarn::CGuiDialogEx {
public:
    static constexpr std::uint32_t k_any_state = 0xFFFFFFFFu;

    CInfoDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver);
    ~CInfoDialog() override;

    // The subject's page, the dialog moved to point + "offset" and opened.
    void ShowInfo(const std::string& name, const quarn::core::point2<float>& point, std::uint32_t index);
    // The same from where the dialog stands.
    void ShowInfo(const std::string& name, std::uint32_t index);
    // The page "name_index" when there is one, else "name"; k_any_state asks for
    // "name" only. Neither: the page shown stays. Answers the page shown; empty
    // without a page control.
    std::shared_ptr<quarn::CGuiDialog> SelectInfoPage(const std::string& name, std::uint32_t index);
    void HideInfo();

    // Any other-button release on one of its controls closes it.
    void OnControlUpAux(quarn::CGuiControl* control, quarn::btn::ButtonType button) override;

    const std::shared_ptr<quarn::CGuiPageControl>& GetPages() const { return _pages; }
    const std::shared_ptr<CScreenFader>& GetFader() const { return _fader; }

private:
    std::shared_ptr<quarn::CGuiPageControl> _pages;
    quarn::core::vector2f _offset;
    std::shared_ptr<CScreenFader> _fader;
};
