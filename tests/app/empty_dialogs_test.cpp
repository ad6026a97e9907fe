// The shared dialogs built from content that lacks their widgets: every
// operation logs what is missing and goes on, none stops the program.
#include "velmora/scenes/common/arrow_hint_dialog.h"
#include "velmora/scenes/common/facebook_reward_dialog.h"
#include "velmora/scenes/common/help_dialog.h"
#include "velmora/scenes/common/info_hint_dialog.h"
#include "velmora/scenes/common/pause_dialog.h"
#include "xml_dialog_rig.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// A dialog element with an id and no controls inside. Each case below feeds it to one shared
// dialog type, runs an operation on the result and lets the growth of the logged problem count
// tell whether anything was reported.
const char* const k_empty = "<Dialog id=\"ID_EMPTY\"/>";

class EmptyDialogs : public quarn::test::XmlDialogRig {
public:
    // Public because the cases' lambdas call it through an EmptyDialogs reference: from the test
    // class derived from this one, a protected member could not be reached that way.
    template <class T> std::shared_ptr<T> Build() { return Make<T>(k_empty, "Dialog"); }
};

TEST_F(EmptyDialogs, OperationsLogTheMissingWidgetsAndGoOn)
{
    const struct {
        const char* name;
        std::function<void(EmptyDialogs&)> use;
        bool logs;
    } cases[] = {
        { "pause",
            [](EmptyDialogs& t) {
                const auto d = t.Build<CPauseDialog>();
                d->TuneFor(GM_TOURNEY);
                d->InstantOpen();
            },
            true },
        { "help", [](EmptyDialogs& t) { t.Build<CHelpDialog>()->InstantOpen(); },
            false }, // the pages are optional
        { "info hint", [](EmptyDialogs& t) { t.Build<CInfoHintDialog>()->SetPage(1); }, true },
        { "arrow hint page", [](EmptyDialogs& t) { t.Build<CArrowHintDialog>()->SetPage(1); }, true },
        { "arrow hint place",
            [](EmptyDialogs& t) {
                const auto d = t.Build<CArrowHintDialog>();
                d->SetAnchor({ { 500, 400 }, { 500, 440 } });
                EXPECT_FLOAT_EQ(d->GetLeft(), 0.0f) << "nothing to place";
            },
            true },
        { "arrow hint user", [](EmptyDialogs& t) { t.Build<CArrowHintDialog>()->ApplyUser(); }, true },
        { "reward", [](EmptyDialogs& t) { t.Build<CFacebookRewardDialog>()->Tune(RT_BONUS_FIRST, 1); },
            true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken before the case builds its dialog, so problems logged by the constructor count
        // along with those of the operation.
        const unsigned before = Problems();
        c.use(*this);
        // Checked both ways: a case marked true may log one problem or several, while one marked
        // false, such as "help", must add none.
        EXPECT_EQ(Problems() > before, c.logs);
    }
}

} // namespace
