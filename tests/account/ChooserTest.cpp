/*
 * Builds the avatar part chooser from its template twice, once with both actions and once with the
 * frame action left null, and checks that a button is shown only if it has something to call.
 */
#include "AccountWorld.h"
#include "account/SelectAvatarPartView.h"
#include "foundation/BasePopup.h"

namespace {
using namespace AccountTesting;
struct ChooserTest : AccountWorld {};
} // namespace

TEST_F(ChooserTest, ShowsOnlyTheButtonsWhoseActionsAreGiven) {
    Boot();
    int avatar = 0, frame = 0;
    auto& both = Engine::Instantiate<SelectAvatarPartView>(Engine::Templates::Get("SelectAvatarPartView"));
    both.Init([&] { ++avatar; }, [&] { ++frame; });
    engine.Step();
    ui.Click("SelectAvatarPartView/customizeAvatarFrameBtn");
    EXPECT_EQ(frame, 1);
    // The second popup has the same name, so the first must be gone before paths are looked up
    // again.
    both.GetComponent<BasePopup>()->Close();
    engine.Step();
    auto& one = Engine::Instantiate<SelectAvatarPartView>(Engine::Templates::Get("SelectAvatarPartView"));
    one.Init([&] { ++avatar; }, nullptr);
    engine.Step();
    EXPECT_TRUE(ui.IsShown("SelectAvatarPartView/customizeAvatarBtn"));
    EXPECT_FALSE(ui.IsShown("SelectAvatarPartView/customizeAvatarFrameBtn"));
    ui.Click("SelectAvatarPartView/customizeAvatarBtn");
    EXPECT_EQ(avatar, 1);
}
