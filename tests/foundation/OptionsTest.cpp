/*
 * Opens the options popups through their buttons and checks how many are up, what they show and
 * how they follow a change of locale. Popups are found as scene roots by name, and texts are
 * compared by the path of their widget. The later tests cover the login scene's language button
 * and the asset type that holds the long texts.
 */
#include "../account/LoginFixture.h"
#include "account/OptionsAccountController.h"
#include "engine/assets/Assets.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTree.h"
#include "foundation/NextLanguageBtn.h"
#include "foundation/OptionsLanguageController.h"
#include "foundation/OptionsMainController.h"
#include "foundation/OptionsPrivacyPolicyController.h"
#include "foundation/OptionsThemeController.h"
#include "foundation/TextSO.h"
#include "engine/json/Json.h"

#include <map>

using namespace Engine;
using L10n::Localization;
using Net::HttpMethod::Post;

namespace {
struct OptionsTest : MenuFixture {
    void OpenOptions() {
        StartInMenu();
        Scenes::FindFirst<OptionsMainController>()->OpenOptions();
        engine.Step();
    }
    int Popups(const char* name) {
        int n = 0;
        Scenes::ForEachRoot([&](SceneObject& root) {
            // A closed popup may still be among the roots while it is being destroyed, so it is
            // left out of the count.
            if (root.Name() == name && !root.IsDestroying()) ++n;
        });
        return n;
    }
    // Every shown text and placeholder, by the path of its widget.
    static std::map<std::string, std::string> ShownTexts() {
        std::map<std::string, std::string> all;
        for (const auto& w : Ui::UiTree::VisibleWidgets()) {
            if (w.kind == Ui::WidgetKind::Image) continue; // a picture's sprite is the same in every language
            if (!w.text.empty()) all[w.path] = w.text;
            // The suffix keeps the placeholder apart from the typed text of the same widget, so
            // the two can be judged by different rules.
            if (!w.placeholder.empty()) all[w.path + " (placeholder)"] = w.placeholder;
        }
        return all;
    }
};

// Finds the text in two steps: the table gives a file for the key and locale, and that file holds
// the text. It reads the files directly, so the result doesn't depend on the controllers under
// test.
std::string Expected(const char* key, const char* locale) {
    auto table = Resources::Assets::ReadJson("asset-tables/Main.json");
    return Resources::Assets::ReadJson(table[key][locale].get<std::string>())["text"].get<std::string>();
}
} // namespace

TEST_F(OptionsTest, SwitchingToPersianAndBackChangesEveryShownTextAtOnce) {
    OpenOptions();
    // a code popup beneath, with texts its controller set and an error under the entry
    ui->Click("accountBtn");
    ui->Click("loginBtn");
    ui->Click("loginWithEmail");
    // Scripted before the submit click, so the reply is ready when the request goes out.
    engine.Http().When(Post, "/api/v1/auth/otp/email/request").Reply(404, Error("emailNotExists"));
    ui->Type("entryInputField", "nobody.here@gmail.com");
    ui->Click("entrySubmit");
    engine.Step(2);
    ASSERT_EQ(ui->TextOf("entryErrorText"), "No user has this e-mail address.");
    ui->Click("OptionsMainView/langaugeBtn");
    ASSERT_EQ(Popups("OptionsLanguageView"), 1);
    // the offered locales, in the platform's order, English ticked
    auto* view = Scenes::FindFirst<OptionsLanguageView>();
    ASSERT_EQ(view->Rows().size(), 2u);
    EXPECT_EQ(view->Rows()[0]->GetLocale().Code, "fa");
    EXPECT_EQ(view->Rows()[1]->GetLocale().Code, "en");
    EXPECT_FALSE(view->Rows()[0]->checkmark->IsActiveSelf());
    EXPECT_TRUE(view->Rows()[1]->checkmark->IsActiveSelf());

    const auto english = ShownTexts();
    ui->Click("\u0641\u0627\u0631\u0633\u06CC"); // the Persian row, by its title
    EXPECT_EQ(Localization::SelectedLocale().Code, "fa");
    EXPECT_TRUE(view->Rows()[0]->checkmark->IsActiveSelf());
    EXPECT_FALSE(view->Rows()[1]->checkmark->IsActiveSelf());
    // No extra frame is stepped after the click on the row, so a text that changed only later
    // would still be English here.
    const auto persian = ShownTexts();
    EXPECT_EQ(persian.size(), english.size());
    for (const auto& [path, text] : english) {
        if (path.find("languageItem") != std::string::npos) continue; // each locale's name is its own
        if (path.find("entryInputField") != std::string::npos &&
            path.find("placeholder") == std::string::npos)
            continue;                                             // what the player typed
        if (path.find("coinText") != std::string::npos) continue; // the coin balance: digits in both
        ASSERT_TRUE(persian.count(path)) << path;
        // A label that reads the same in both languages fails here unless it joins the exceptions
        // above.
        EXPECT_NE(persian.at(path), text) << path;
    }
    EXPECT_EQ(ui->TextOf("entryErrorText"), Localization::GetString("Errors", "EMAIL_NOT_EXIST"));
    EXPECT_EQ(ui->TextOf("OptionsMainView/title"), "\u062A\u0646\u0638\u06CC\u0645\u0627\u062A");

    ui->Click("English");
    EXPECT_EQ(Localization::SelectedLocale().Code, "en");
    // Compares the whole map without exceptions, so the typed address and the error must also have
    // survived both switches.
    EXPECT_EQ(ShownTexts(), english);
}

TEST_F(OptionsTest, TheLanguagePopupOpensOnceAtATime) {
    OpenOptions();
    ui->Click("langaugeBtn");
    // The popup is already up, so this press must not add a second one. Closing it has to make the
    // button work again, as the last click checks.
    ui->Click("OptionsMainView/langaugeBtn");
    engine.Step();
    EXPECT_EQ(Popups("OptionsLanguageView"), 1);
    ui->Click("OptionsLanguageView/closeBtn");
    engine.Step();
    EXPECT_EQ(Popups("OptionsLanguageView"), 0);
    ui->Click("langaugeBtn");
    EXPECT_EQ(Popups("OptionsLanguageView"), 1);
}

TEST_F(OptionsTest, TheLongTextsAreThoseOfTheLocaleSelectedWhenTheyOpen) {
    OpenOptions();
    struct Case {
        const char* button;
        const char* popup;
        const char* text;
        const char* key;
    } cases[] = {{"privacyPolicyBtn", "OptionsPrivacyPolicyView", "text", "PRIVACY_POLICY"},
                 {"developersBtn", "OptionsDevelopersView", "developersText", "DEVELOPERS_CONTENT"}};
    for (const auto& c : cases) {
        Localization::SetSelectedLocale("en");
        ui->Click(std::string("OptionsMainView/") + c.button);
        EXPECT_EQ(ui->TextOf(std::string(c.popup) + "/" + c.text), Expected(c.key, "en")) << c.key;
        ui->Click(std::string(c.popup) + "/closeBtn");
        engine.Step();
        Localization::SetSelectedLocale("fa");
        ui->Click(std::string("OptionsMainView/") + c.button);
        EXPECT_EQ(ui->TextOf(std::string(c.popup) + "/" + c.text), Expected(c.key, "fa")) << c.key;
        // Without this check, two files with the same text would let a popup in the wrong locale
        // pass.
        EXPECT_NE(Expected(c.key, "fa"), Expected(c.key, "en"));
        ui->Click(std::string(c.popup) + "/closeBtn");
        engine.Step();
    }
}

TEST_F(OptionsTest, TheThemePopupOpensEmptyWhileThemesAreSwitchedOff) {
    OpenOptions();
    ui->Click("themeBtn");
    ASSERT_EQ(Popups("OptionsThemeView"), 1);
    auto* view = Scenes::FindFirst<OptionsThemeView>();
    EXPECT_TRUE(view->Rows().empty());
    EXPECT_EQ(view->themesHolder->ChildCount(), 0);
    // A second press while the popup is up leaves the count at one.
    ui->Click("themeBtn");
    EXPECT_EQ(Popups("OptionsThemeView"), 1);
}

TEST_F(OptionsTest, EachOptionsButtonOpensItsPopupAndTheMainPopupOpensAnewEachTime) {
    OpenOptions();
    ui->Click("accountBtn");
    EXPECT_EQ(Popups("OptionsAccountView"), 1);
    Scenes::FindFirst<OptionsMainController>()->OpenOptions();
    engine.Step();
    // Unlike the language popup, the main one isn't limited to a single copy: opening again adds a
    // second, and CloseOptions takes away just one of the two.
    EXPECT_EQ(Popups("OptionsMainView"), 2);
    Scenes::FindFirst<OptionsMainController>()->CloseOptions();
    engine.Step();
    EXPECT_EQ(Popups("OptionsMainView"), 1);
}

TEST_F(LoginFixture, TheNextLanguageButtonStepsThroughTheLocalesInOrder) {
    Localization::SetSelectedLocale("fa");
    StartAtLogin();
    ui->Click("nextLanguageBtn");
    EXPECT_EQ(Localization::SelectedLocale().Code, "en");
    EXPECT_EQ(ui->TextOf("registerTitle"), "Play as a guest");
    // English is the last of the two locales, so this step has to wrap round to Persian.
    ui->Click("nextLanguageBtn");
    EXPECT_EQ(Localization::SelectedLocale().Code, "fa");
    EXPECT_EQ(ui->TextOf("registerTitle"), Localization::GetString("Login_UI", "REGISTER_TITLE"));
    // If the Persian entry held the English words, the check above would still pass; this one
    // would not.
    EXPECT_NE(ui->TextOf("registerTitle"), "Play as a guest");
}

TEST(TextSO, ReadsItsTextAndRefusesAFileWithoutOne) {
    EXPECT_EQ(TextSO::FromJson(nlohmann::ordered_json::parse(R"({"text":"a\nb"})")).Text(), "a\nb");
    // The three refused inputs differ: a missing key, a value that isn't a string, and an array in
    // place of an object.
    EXPECT_THROW(TextSO::FromJson(nlohmann::ordered_json::parse(R"({"txt":"a"})")), std::runtime_error);
    EXPECT_THROW(TextSO::FromJson(nlohmann::ordered_json::parse(R"({"text":3})")), std::runtime_error);
    EXPECT_THROW(TextSO::FromJson(nlohmann::ordered_json::parse(R"(["text"])")), std::runtime_error);
}

TEST(TextSO, EveryLongTextOfTheMainTableLoadsInBothLocales) {
    // The type is registered before the loads below ask for it.
    TextSO::RegisterAssetType();
    TextSO::RegisterAssetType(); // again: harmless
    for (const char* key : {"PRIVACY_POLICY", "DEVELOPERS_CONTENT"})
        for (const char* locale : {"fa", "en"}) {
            auto table = Resources::Assets::ReadJson("asset-tables/Main.json");
            auto asset = Resources::Assets::Load<TextSO>(table[key][locale].get<std::string>());
            // Stops the test here on a failed load, since the next line reads through the pointer.
            ASSERT_TRUE(asset) << key << " " << locale;
            EXPECT_FALSE(asset->Text().empty()) << key << " " << locale;
        }
}
