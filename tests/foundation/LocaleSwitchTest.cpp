/*
 * Switches from English to Persian and back while the start scene and a popup are up, comparing
 * the shown texts before and after.
 */
#include "Fixture.h"

using namespace Engine;

TEST_F(AppFixture, SwitchingTheLocaleRewritesEveryShownLocalisedTextAtOnce) {
    // The failing connection is what brings up the popup during the six seconds below.
    engine.Web().SetResult(Net::WebRequestResult::ConnectionError, 0, 0);
    ScriptSettings();
    LoadInit();
    engine.Advance(6); // the no-connection popup is up too
    const auto english =
        std::vector<std::string>{ui->TextOf("loadingText"), ui->TextOf("InfoPopup/btn/Label")};
    EXPECT_EQ(english[0], L10n::Localization::GetString("Shared", "LOADING"));
    L10n::Localization::SetSelectedLocale("fa");
    EXPECT_EQ(ui->TextOf("loadingText"), "در حال بارگذاری...");
    EXPECT_EQ(ui->TextOf("InfoPopup/btn/Label"), english[1]); // a label given by the caller stays
    L10n::Localization::SetSelectedLocale("en");
    EXPECT_EQ(ui->TextOf("loadingText"), english[0]);
    EXPECT_EQ(ui->TextOf("InfoPopup/btn/Label"), english[1]);
}
