// The dialog that opens and closes through a full-screen fade.
#include "velmora/scenes/common/top_fade_dialog.h"
#include "velmora/widgets/screen_fader.h"
#include "xml_dialog_rig.h"

#include <gtest/gtest.h>

namespace {

class TopFadeDialog : public quarn::test::XmlDialogRig {
protected:
    // Frames of 0.1 s while the dialog stays in the state; the fade is checked
    // to be on its way after five.
    static int FramesIn(CTopFadeDialog& dialog, quarn::WidgetViewState state)
    {
        int frames = 0;
        while (dialog.GetViewState() == state && frames < 600) {
            dialog.Update(0.1f);
            if (++frames == 5) {
                EXPECT_GT(dialog.GetFader()->GetFade(), 0);
                EXPECT_LT(dialog.GetFader()->GetFade(), 255);
            }
        }
        return frames;
    }
};

TEST_F(TopFadeDialog, StaysOpeningUntilClearAndClosingUntilBlack)
{
    const auto dialog = Make<CTopFadeDialog>("<Dialog id=\"ID_FADE\"/>", "Dialog");
    const auto& fader = dialog->GetFader();
    ASSERT_NE(fader, nullptr);
    EXPECT_EQ(fader->GetOrder(), 100);
    EXPECT_TRUE(fader->IsModal());

    // 255 alpha units at 250 a second, and the frame in which the dialog sees the end.
    dialog->Open();
    EXPECT_EQ(fader->GetFade(), 255);
    const int opening = FramesIn(*dialog, quarn::view_opening);
    EXPECT_TRUE(dialog->IsOpen());
    EXPECT_EQ(fader->GetFade(), 0);
    EXPECT_GE(opening, 10);
    EXPECT_LE(opening, 12);

    dialog->Close();
    EXPECT_EQ(fader->GetFade(), 0);
    const int closing = FramesIn(*dialog, quarn::view_closing);
    EXPECT_TRUE(dialog->IsClosed());
    EXPECT_EQ(fader->GetFade(), 255);
    EXPECT_GE(closing, 10);
    EXPECT_LE(closing, 12);
}

} // namespace
