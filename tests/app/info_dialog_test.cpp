// The information pop-up's pages, place and closing, on the real engine.
#include "app_engine.h"
#include "quarn/gui/gui_page_control.h"
#include "quarn/xml/xml_file.h"
#include "velmora/widgets/info_dialog.h"
#include "velmora/widgets/screen_fader.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Holds both naming forms: a subject with numbered states, A_0 and A_1, and a subject with one
// page for all states, B.
const char* const k_dialog = R"(<Dialog id="ID_INFO" offset="10 -20" with_fade="true">
    <Control type="PAGECONTROL" id="ID_PAGES" left="0" top="0">
        <Page id="A_0"/>
        <Page id="A_1"/>
        <Page id="B"/>
    </Control>
</Dialog>)";

class InfoDialog : public quarn::test::AppEngine {
protected:
    std::shared_ptr<CInfoDialog> Make(const char* xml)
    {
        // Kept in the fixture so that the parsed document outlives this call; a second call in the
        // same test replaces it.
        _document = std::make_unique<quarn::CXmlFile>(xml, quarn::CXmlFile::xml_text);
        return std::make_shared<CInfoDialog>(_document->SelectFirstNode("Dialog"), nullptr);
    }
    static std::string Shown(const CInfoDialog& dialog)
    {
        const auto& page = dialog.GetPages()->GetCurrentPage();
        // With no current page the result is an empty string, so a comparison fails plainly
        // instead of reading through null.
        return page ? page->GetId() : std::string();
    }

    std::unique_ptr<quarn::CXmlFile> _document;
};

TEST_F(InfoDialog, ShowsTheSubjectsPageForItsStateOrItsOwn)
{
    const auto dialog = Make(k_dialog);
    ASSERT_NE(dialog->GetPages(), nullptr);
    // The order matters, as all cases share one dialog. The name with its state number is tried
    // first, then the bare name: B with 0 has no B_0 and falls back to B. A with 7 has neither A_7
    // nor A, so the B from the case before stays.
    const struct {
        const char* name;
        std::uint32_t index;
        const char* shown;
    } cases[] = {
        { "A", 1, "A_1" },
        { "A", 0, "A_0" },
        { "B", 0, "B" },
        { "B", CInfoDialog::k_any_state, "B" },
        { "nobody", 3, "B" }, // no page: the one shown stays
        { "A", 7, "B" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.index));
        dialog->ShowInfo(c.name, { 100.0f, 200.0f }, c.index);
        EXPECT_EQ(Shown(*dialog), c.shown);
        EXPECT_FALSE(dialog->IsClosed()) << "it opens even without a page of the subject";
    }
    // The given place plus the offset: 100 + 10 and 200 - 20. Six calls with the same place have
    // not added up, since each starts from the place passed in.
    EXPECT_FLOAT_EQ(dialog->GetLeft(), 110.0f);
    EXPECT_FLOAT_EQ(dialog->GetTop(), 180.0f);
    // From where it stands, the offset is added again.
    dialog->ShowInfo("A", 0);
    // This call passes no place, so the offset goes on top of the current 110.
    EXPECT_FLOAT_EQ(dialog->GetLeft(), 120.0f);
    ASSERT_NE(dialog->GetFader(), nullptr);
    EXPECT_EQ(dialog->GetFader()->GetFade(), 135);
}

TEST_F(InfoDialog, WithoutPagesItStillOpensAndCloses)
{
    const auto dialog = Make("<Dialog id=\"ID_INFO\"/>");
    EXPECT_EQ(dialog->SelectInfoPage("A", 0), nullptr);
    dialog->ShowInfo("A", { 0.0f, 0.0f }, 0);
    EXPECT_FALSE(dialog->IsClosed());
    // The second button closes the dialog even when no control is given.
    dialog->OnControlUpAux(nullptr, quarn::btn::second);
    // Closing may take several updates. The limit of 200 frames, about 3.3 s, turns a dialog that
    // never closes into a failed check and not an endless loop.
    for (int i = 0; i < 200 && !dialog->IsClosed(); ++i)
        dialog->Update(1.0f / 60.0f);
    EXPECT_TRUE(dialog->IsClosed());
    // The XML does not ask for a fade here, so no fader exists and callers must expect null.
    EXPECT_EQ(dialog->GetFader(), nullptr);
}

} // namespace
