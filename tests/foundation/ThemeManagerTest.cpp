/*
 * Drives the theme machinery end to end: theme files are fetched through the remote asset cache,
 * one becomes current, its id goes to the save file, and subscribed widgets repaint. The fixture's
 * Build creates the managers and a small screen, and nothing loads until a test then runs the
 * engine. With the plain manager the tests prove that nothing happens at all; with the switched-on
 * subclass they follow loading, restoring, selecting and stepping. The remaining tests need no
 * manager and check widget painting, colour lookup, file validation, localized names and the
 * shipped catalogue directly. Save data, the console log and the sound record are static and
 * shared, so tests reset or clear them before measuring.
 */
#include "foundation/ThemeManager.h"
#include "engine/assets/Assets.h"
#include "engine/audio/AudioMonitor.h"
#include "engine/core/Console.h"
#include "engine/localization/Localization.h"
#include "engine/remote/RemoteAssets.h"
#include "engine/testing/TestEngine.h"
#include "engine/testing/UiDriver.h"
#include "engine/ui/Button.h"
#include "engine/ui/ColorUtility.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/AudioManager.h"
#include "foundation/LoggerManager.h"
#include "foundation/RemoteAssetUpdater.h"
#include "foundation/RemoteAssetsManager.h"
#include "foundation/SaveManager.h"
#include "foundation/ThemeSO.h"
#include "foundation/ThemeWidgets.h"
#include "scenes/Widgets.h"
#include "engine/json/Json.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

using namespace Engine;
using namespace Game::Theme;
namespace fs = std::filesystem;

namespace {
// The machinery with its switch turned on, for these tests only.
struct SwitchedOnThemeManager : ThemeManager {
protected:
    // The first test asserts that ThemeManager::IS_ACTIVE is false at compile time, so this
    // virtual is the way the other tests reach the loading and selecting code.
    bool IsActive() const override { return true; }
};

// The parse result is dereferenced unchecked, so the text must be a valid colour literal.
Color Hex(const char* text) {
    return *Ui::ColorUtility::ParseHex(text);
}

// Binary mode keeps the bytes as they are on disk, so two reads can be compared for an unchanged
// file. A file that can't be opened gives an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The order matters: loaded themes are expected in key order, so tests use index 0 for classic and
// 2 for light, and NextTheme steps the same way.
const std::vector<std::string> ShippedKeys{"Theme_Classic", "Theme_Dark", "Theme_Light"};

// The shipped remote catalogue and themes, with the managers of the first scene and a few themed widgets.
struct ThemeTest : ::testing::Test {
    Testing::TestEngine engine;
    // The pointers from here to labelTheme are filled by Build and are null in tests that don't
    // call it. They don't own the objects, and each further Build overwrites them.
    ThemeManager* themes = nullptr;
    Ui::Image* panel = nullptr;
    Ui::Text* label = nullptr;
    Ui::Image* icon = nullptr;
    ThemeUI* panelTheme = nullptr;
    ThemeFont* labelTheme = nullptr;
    std::vector<std::string> changes; // ids passed to OnThemeChanged

    // The save manager is static, so it is reset on both sides of a test; otherwise a theme id
    // saved by one test could be restored in the next.
    void SetUp() override { SaveManager::ResetForRestart(); }
    void TearDown() override { SaveManager::ResetForRestart(); }

    // Call this before the engine runs. The manager's keys and default id are set after
    // AddComponent, and the loading that reads them is awaited later with RunUntil. Left at its
    // default, the template argument gives the switched-off manager.
    template <class Manager = ThemeManager>
    void Build(std::vector<std::string> keys = ShippedKeys, std::string defaultId = "classic") {
        auto& logger = SceneObject::Create("LoggerManager").AddComponent<Logger::LoggerManager>();
        logger.logInfo = logger.logWarning = logger.logError = true;
        auto& audio = SceneObject::Create("AudioManager").AddComponent<AudioManager>();
        audio.clickSFX.Clip = std::make_shared<Audio::AudioClip>(Audio::AudioClip{"Click", 0.1});
        SceneObject::Create("RemoteAssetsManager").AddComponent<RemoteAssetsManager>();
        auto& manager = SceneObject::Create("ThemeManager").AddComponent<Manager>();
        for (const auto& key : keys)
            manager.themes.emplace_back(key);
        manager.defaultThemeId = std::move(defaultId);
        themes = &manager;
        // Subscribing before the first frame means that the selection made at the end of loading
        // is recorded too. Tests that want only later changes clear the list first.
        themes->OnThemeChanged().Add([this](const std::shared_ptr<const ThemeSO>& theme) {
            changes.push_back(theme ? theme->GetId() : "<none>");
        });

        auto& screen = Builders::Widgets::Panel(nullptr, "Screen");
        panel = &Builders::Widgets::Picture(&screen, "Background");
        // Four different channel values, unlike any theme colour used here, make a repaint of even
        // one channel visible.
        panel->SetColor({0.1f, 0.2f, 0.3f, 0.4f});
        panelTheme = &panel->GameObject().AddComponent<ThemeUI>();
        panelTheme->selectedTheme = ThemeUIEnum::Four;
        panelTheme->affectOn = {Ref<Ui::Image>(*panel)};
        label = &Builders::Widgets::PlainText(&screen, "Title", "Ludo");
        label->SetColor({0.5f, 0.5f, 0.5f, 0.25f});
        labelTheme = &label->GameObject().AddComponent<ThemeFont>();
        labelTheme->selectedFont = ThemeFontEnum::Three;
        labelTheme->affectOn = {Ref<Ui::Text>(*label)};
        // With this off the label must keep its alpha of 0.25 through every theme change, while
        // the panel's alpha is left to the theme.
        labelTheme->affectAlpha = false;
        auto& button = Builders::Widgets::TextButton(&screen, "ThemeButton", "Theme");
        // The starting sprite belongs to no shipped theme, so an icon that was never updated can
        // be told from one that was.
        icon = &Builders::Widgets::Picture(&button.GameObject(), "Icon", "theme_none");
        button.GameObject().AddComponent<ChangeThemeBtn>().themeIcon = Ref<Ui::Image>(*icon);
    }

    std::vector<std::string> LoadedIds() const {
        std::vector<std::string> ids;
        for (const auto& t : themes->LoadedThemes())
            ids.push_back(t->GetId());
        return ids;
    }
    // The marker text keeps a missing current theme from being dereferenced and makes it readable
    // in a failed comparison.
    std::string CurrentId() const {
        return themes->CurrentTheme() ? themes->CurrentTheme()->GetId() : "<none>";
    }
    // Registers the asset type before loading, so a test can read a theme file without building
    // any manager. The name is relative to remote/themes.
    static std::shared_ptr<const ThemeSO> Shipped(const std::string& file) {
        ThemeSO::RegisterAssetType();
        return Resources::Assets::Load<ThemeSO>("remote/themes/" + file);
    }
    // Counts by the exact clip name that Build gives the click sound, each match adding one. The
    // count covers the record since it was last cleared.
    int Clicks() const {
        int n = 0;
        for (const auto& e : Audio::AudioMonitor::Played())
            n += e.Clip == "Click";
        return n;
    }
    // A substring search over the lines captured since the last ClearCaptured, so clear first when
    // an earlier line could match.
    static bool LoggedAbout(const std::string& text) {
        for (const auto& line : Console::Captured())
            if (line.message.find(text) != std::string::npos) return true;
        return false;
    }
};
} // namespace

// A valid theme id is saved before Build, so a manager that ignored its switch would have
// something to restore and would fail the checks below.
TEST_F(ThemeTest, WithTheSwitchOffNothingLoadsChangesOrIsSaved) {
    static_assert(!ThemeManager::IS_ACTIVE);
    EXPECT_STREQ(ThemeManager::THEME_PREFS, "settings_theme");
    SaveManager::Set<std::string>("settings_theme", "dark");
    // Taken before the managers exist, so the comparison at the end catches any write during
    // startup, selection or button clicks.
    const std::string saveBefore = ReadFile(SaveManager::FilePath());
    Build();
    Testing::UiDriver ui(engine);
    engine.Advance(1);
    Console::ClearCaptured();

    // Two ids of shipped themes, an unknown one and an empty one. Even the unknown id must not
    // produce the warning it causes when the switch is on.
    for (const char* id : {"dark", "classic", "nope", ""})
        themes->SelectTheme(id);
    themes->NextTheme();
    ui.Click("ThemeButton");
    ui.Click("ThemeButton");
    engine.Advance(1);

    EXPECT_TRUE(themes->LoadedThemes().empty());
    EXPECT_EQ(themes->CurrentTheme(), nullptr);
    EXPECT_FALSE(themes->IsThemesLoaded());
    EXPECT_FALSE(themes->IsSelectedTheme(Shipped("dark.json")));
    // The current theme is null here as well, so this checks that null compared with null doesn't
    // count as selected.
    EXPECT_FALSE(themes->IsSelectedTheme(nullptr));
    EXPECT_TRUE(changes.empty());
    EXPECT_TRUE(RemoteAssetsManager::Instance()->LoadedAssets().empty()); // nothing was requested
    EXPECT_FALSE(LoggedAbout("Theme"));
    EXPECT_EQ(panel->Color(), (Color{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_EQ(label->Color(), (Color{0.5f, 0.5f, 0.5f, 0.25f}));
    EXPECT_EQ(icon->Sprite(), "theme_none");
    EXPECT_EQ(Clicks(), 2); // the button only clicks
    EXPECT_EQ(ReadFile(SaveManager::FilePath()), saveBefore);
    EXPECT_EQ(engine.UnhandledCount(), 0);
}

// Each case goes through a full start: save file, managers, loading, then the choice of theme. A
// saved id that matches no loaded theme must end like no saved id at all.
TEST_F(ThemeTest, SwitchedOnItLoadsOnceTheCacheIsReadyAndRestoresTheSavedOrTheDefaultTheme) {
    struct Case {
        const char* name;
        std::optional<std::string> saved;
        std::string current;
        // Expects the fallback log line and, because choosing the default saves it, also a
        // rewritten save file.
        bool defaultLine;
    };
    const Case cases[] = {
        {"nothing saved", std::nullopt, "classic", true},
        {"saved theme not loaded", "gone", "classic", true},
        {"saved theme", "dark", "dark", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture lives through all three cases, so the engine, the save data and the recorded
        // changes must be renewed by hand before Build sets the pointers again.
        engine.Restart();
        SaveManager::ResetForRestart();
        changes.clear();
        if (c.saved) SaveManager::Set<std::string>("settings_theme", *c.saved);
        // Gives the save file a member even when no theme is saved. The marker inserted below ends
        // with a comma and needs another member after it to stay valid JSON.
        SaveManager::Set<std::string>("user_id", "u1");
        Build<SwitchedOnThemeManager>();
        // a key written behind the save manager's back survives only if the file is not written again
        {
            std::string text = ReadFile(SaveManager::FilePath());
            text.insert(text.find('{') + 1, R"("marker": {"type": "string", "value": "m"},)");
            // The stream is a temporary that closes at the end of this statement, so the text is
            // on disk before the engine runs.
            std::ofstream(SaveManager::FilePath(), std::ios::binary | std::ios::trunc) << text;
        }
        Console::ClearCaptured();
        ASSERT_TRUE(engine.RunUntil([&] { return themes->IsThemesLoaded(); }, 2));

        EXPECT_EQ(LoadedIds(), (std::vector<std::string>{"classic", "dark", "light"}));
        EXPECT_EQ(CurrentId(), c.current);
        // Exactly one notification is allowed: for the saved id "gone" the list must be just
        // "classic", with no earlier entry for the failed attempt.
        EXPECT_EQ(changes, std::vector<std::string>{c.current});
        EXPECT_EQ(SaveManager::Get<std::string>("settings_theme"), c.current);
        // Comparing with the flag tests both directions: the line must appear on a fallback and
        // must be absent when "dark" is restored.
        EXPECT_EQ(
            LoggedAbout("ThemeManager:: LoadLastTheme:: no saved theme found. selecting default theme..."),
            c.defaultLine);
        // With "dark" saved, the marker is still found, so both sides are true. With the default
        // chosen, the save rewrites the file from memory, the marker is gone and both sides are
        // false.
        EXPECT_EQ(ReadFile(SaveManager::FilePath()).find("marker") != std::string::npos, !c.defaultLine)
            << "a restored theme is not saved again";
        EXPECT_EQ(RemoteAssetsManager::Instance()->LoadedAssets().size(), 3u);
        EXPECT_EQ(engine.UnhandledCount(), 0); // no request reached the cache before it was ready
        // the widgets follow
        const auto& theme = *themes->CurrentTheme();
        EXPECT_EQ(panel->Color(), theme.GetUIColor(ThemeUIEnum::Four));
        EXPECT_EQ(icon->Sprite(), theme.GetIcon());
    }
}

TEST_F(ThemeTest, SelectingAndSteppingChangeTheCurrentThemeTheSaveKeyAndTheWidgets) {
    Build<SwitchedOnThemeManager>();
    ASSERT_TRUE(engine.RunUntil([&] { return themes->IsThemesLoaded(); }, 2));
    // Drops the "classic" entry recorded during loading, so that the lists below hold only what
    // this test causes.
    changes.clear();

    themes->SelectTheme("light");
    EXPECT_EQ(CurrentId(), "light");
    EXPECT_EQ(changes, std::vector<std::string>{"light"});
    EXPECT_EQ(SaveManager::Get<std::string>("settings_theme"), "light");
    // Indexes follow the key order: 2 is light, the current theme, and 0 is classic.
    EXPECT_TRUE(themes->IsSelectedTheme(themes->LoadedThemes()[2]));
    EXPECT_FALSE(themes->IsSelectedTheme(themes->LoadedThemes()[0]));
    const auto light = Shipped("light.json");
    // This is the light theme's colour for slot Four, which Build gave the panel. It is opaque, so
    // the panel's own alpha of 0.4 is replaced too.
    EXPECT_EQ(panel->Color(), Hex("#BBD3EE"));
    // the text keeps its own alpha and takes red, green and blue from the theme
    const Color font = light->GetFontColor(ThemeFontEnum::Three);
    EXPECT_EQ(label->Color(), (Color{font.r, font.g, font.b, 0.25f}));
    EXPECT_EQ(icon->Sprite(), "theme_light");

    Console::ClearCaptured();
    // An unknown id must leave the current theme, the saved id and the subscribers alone; the
    // change count stays at the one from "light".
    themes->SelectTheme("nope");
    EXPECT_TRUE(LoggedAbout("ThemeManager:: SelectTheme:: no theme with entered id (nope) found!"));
    EXPECT_EQ(CurrentId(), "light");
    EXPECT_EQ(SaveManager::Get<std::string>("settings_theme"), "light");
    EXPECT_EQ(changes.size(), 1u);

    // with the third of three current, the next is the first
    std::vector<std::string> stepped;
    // Four steps over three themes start from light at index 2, so the first step tests the wrap
    // and the last one shows that the cycle repeats.
    for (int i = 0; i < 4; ++i) {
        themes->NextTheme();
        stepped.push_back(CurrentId());
    }
    EXPECT_EQ(stepped, (std::vector<std::string>{"classic", "dark", "light", "classic"}));
    EXPECT_EQ(SaveManager::Get<std::string>("settings_theme"), "classic");
}

TEST_F(ThemeTest, TheThemeButtonStepsThenClicksAndShowsTheIcon) {
    Build<SwitchedOnThemeManager>();
    Testing::UiDriver ui(engine);
    ASSERT_TRUE(engine.RunUntil([&] { return themes->IsThemesLoaded(); }, 2));
    EXPECT_EQ(icon->Sprite(), "theme_classic");
    // Only sounds from the button click may count, since the listener below uses the click count
    // to judge the order.
    Audio::AudioMonitor::Clear();
    std::vector<std::string> order;
    // Runs inside the change notification. If the click had already been played by then, Clicks()
    // would be 1 and "late" would be recorded.
    themes->OnThemeChanged().Add(
        [&](const std::shared_ptr<const ThemeSO>&) { order.push_back(Clicks() ? "late" : "theme"); });
    ui.Click("ThemeButton");
    EXPECT_EQ(CurrentId(), "dark");
    EXPECT_EQ(icon->Sprite(), "theme_dark");
    EXPECT_EQ(order, std::vector<std::string>{"theme"}); // the change comes before the click sound
    EXPECT_EQ(Clicks(), 1);
}

// The failing key sits between two good ones, so both a theme before it and one after it must
// survive. The default is the last key, so it can be selected only if loading went on past the
// failure.
TEST_F(ThemeTest, AFailedThemeIsLoggedAndTheOthersStillFinishTheLoading) {
    Build<SwitchedOnThemeManager>({"Theme_Dark", "Theme_Missing", "Theme_Light"}, "light");
    ASSERT_TRUE(engine.RunUntil([&] { return themes->IsThemesLoaded(); }, 2));
    EXPECT_TRUE(LoggedAbout("TheneManager:: LoadThemes:: loading themes failed!"));
    EXPECT_EQ(LoadedIds(), (std::vector<std::string>{"dark", "light"}));
    EXPECT_EQ(CurrentId(), "light");
    EXPECT_EQ(engine.UnhandledCount(), 0);
}

TEST_F(ThemeTest, WidgetsStopFollowingWhenDestroyed) {
    Build<SwitchedOnThemeManager>();
    ASSERT_TRUE(engine.RunUntil([&] { return themes->IsThemesLoaded(); }, 2));
    // Taken as a base because Build's own listener and the theme button follow the event as well;
    // only the panel's and the label's subscriptions should go.
    const size_t followers = themes->OnThemeChanged().Count();
    Destroy(panelTheme->GameObject());
    Destroy(label->GameObject());
    // Lets the destruction take effect before the subscriptions are counted.
    engine.Step();
    EXPECT_EQ(themes->OnThemeChanged().Count(), followers - 2);
    // Raises the event once more, which would reach a destroyed widget if its subscription had
    // been left behind.
    themes->NextTheme();
    EXPECT_EQ(CurrentId(), "dark");
    EXPECT_EQ(engine.UnhandledCount(), 0);
}

// Calls ApplyTheme by hand on widgets with no manager around, so only the painting itself is
// tested.
TEST_F(ThemeTest, AlphaComesFromTheThemeOnlyWhenAffectAlphaIsSet) {
    ThemeSO theme;
    theme.uiSetting.Panel2Color = {0.2f, 0.4f, 0.6f, 0.8f};
    theme.fontSetting.Font2Color = {0.9f, 0.7f, 0.5f, 0.3f};
    // The theme is copied here, so its colours must be set above this line.
    auto shared = std::make_shared<const ThemeSO>(theme);
    for (bool affectAlpha : {true, false}) {
        SCOPED_TRACE(affectAlpha);
        auto& screen = Builders::Widgets::Panel(nullptr, "Screen");
        auto& image = Builders::Widgets::Picture(&screen, "Image");
        image.SetColor({1, 1, 1, 0.5f});
        auto& text = Builders::Widgets::PlainText(&screen, "Text", "x");
        text.SetColor({0, 0, 0, 0.5f});
        auto& ui = screen.AddComponent<ThemeUI>();
        ui.selectedTheme = ThemeUIEnum::Two;
        ui.affectOn = {Ref<Ui::Image>(image), Ref<Ui::Image>()}; // a missing image is skipped
        ui.affectAlpha = affectAlpha;
        auto& font = screen.AddComponent<ThemeFont>();
        font.selectedFont = ThemeFontEnum::Two;
        font.affectOn = {Ref<Ui::Text>(text)};
        font.affectAlpha = affectAlpha;

        // A null theme must leave the colours as they were; the image is checked for this before
        // the real theme is applied.
        ui.ApplyTheme(nullptr);
        font.ApplyTheme(nullptr);
        EXPECT_EQ(image.Color(), (Color{1, 1, 1, 0.5f}));
        ui.ApplyTheme(shared);
        font.ApplyTheme(shared);
        // With the flag on, the image takes the theme's alpha of 0.8; with it off, it keeps its
        // own 0.5. Red, green and blue come from the theme either way.
        EXPECT_EQ(image.Color(), (Color{0.2f, 0.4f, 0.6f, affectAlpha ? 0.8f : 0.5f}));
        EXPECT_EQ(text.Color(), (Color{0.9f, 0.7f, 0.5f, affectAlpha ? 0.3f : 0.5f}));
        Destroy(screen);
        engine.Step();
    }
}

TEST_F(ThemeTest, ColourSlotsMapOneToSixAndAnythingElseIsOpaqueWhite) {
    const auto classic = Shipped("classic.json");
    struct Case {
        // The numeric enum value: 0 to 5 are slots One to Six, while 6 and -1 lie just outside.
        // For 0 the font colour equals the white fallback, so only the panel column proves that
        // slot One is really read.
        int index;
        const char* font;
        const char* panel;
    };
    const Case cases[] = {
        {0, "#FFFFFF", "#2F6FB5"}, {1, "#2B2B2B", "#FFFFFF"},  {2, "#FFC83D", "#F3E9D2"},
        {3, "#3DBE5A", "#1E4E86"}, {4, "#E0433A", "#FFB300"},  {5, "#9A9A9A", "#00000080"},
        {6, "#FFFFFF", "#FFFFFF"}, {-1, "#FFFFFF", "#FFFFFF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(classic->GetFontColor(static_cast<ThemeFontEnum>(c.index)), Hex(c.font));
        EXPECT_EQ(classic->GetUIColor(static_cast<ThemeUIEnum>(c.index)), Hex(c.panel));
    }
    EXPECT_EQ(classic->GetId(), "classic");
    EXPECT_EQ(classic->GetIcon(), "theme_classic");
}

TEST_F(ThemeTest, MalformedThemeFilesAreRefusedNamingTheMember) {
    auto valid = [] {
        // Parsed afresh on each call, so the damage done by one case can't leak into the next.
        nlohmann::ordered_json j =
            nlohmann::ordered_json::parse(ReadFile(Resources::Assets::FullPath("remote/themes/dark.json")));
        return j;
    };
    struct Case {
        const char* name;
        std::function<void(nlohmann::ordered_json&)> change;
        // Must occur in the exception text, so that whoever edits a theme file learns which member
        // is at fault. For a colour this is the path, such as fontSetting.Font6Color.
        const char* reason;
    };
    const Case cases[] = {
        {"no id", [](auto& j) { j.erase("id"); }, "\"id\""},
        {"name not a text", [](auto& j) { j["themeName"] = 3; }, "\"themeName\""},
        {"unknown icon", [](auto& j) { j["icon"] = "theme_nope"; }, "no sprite named 'theme_nope'"},
        {"no panels", [](auto& j) { j.erase("uiSetting"); }, "\"uiSetting\""},
        {"missing colour", [](auto& j) { j["fontSetting"].erase("Font6Color"); }, "fontSetting.Font6Color"},
        {"bad colour", [](auto& j) { j["uiSetting"]["Panel3Color"] = "#12345"; }, "uiSetting.Panel3Color"},
        {"not an object", [](auto& j) { j = nlohmann::ordered_json::array(); }, "JSON object"},
    };
    // The untouched file has to pass first; otherwise the refusals below could come from something
    // other than the changed member.
    EXPECT_NO_THROW(ThemeSO::FromJson(valid()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto j = valid();
        c.change(j);
        try {
            ThemeSO::FromJson(j);
            // Reached only when FromJson returns normally, which means that the damaged theme was
            // let through.
            ADD_FAILURE() << "accepted";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
}

TEST_F(ThemeTest, ThemeNamesComeFromTheConfigTableLaterAndOnlyWhileTheOwnerLives) {
    const auto dark = Shipped("dark.json");
    struct Case {
        const char* locale;
        const char* name;
    };
    for (const Case& c : {Case{"en", "Dark"}, Case{"fa", "تیره"}}) {
        SCOPED_TRACE(c.locale);
        // The locale is set before the name is requested, and the same theme object must give a
        // different name for each locale.
        L10n::Localization::SetSelectedLocale(c.locale);
        std::vector<std::string> names;
        dark->GetThemeNameLocalized([&](const std::string& n) { names.push_back(n); });
        EXPECT_TRUE(names.empty()); // not inside the call
        engine.Step();
        EXPECT_EQ(names, std::vector<std::string>{c.name});
    }

    auto row = std::make_shared<int>(0); // stands for a list row that is gone before the name arrives
    bool called = false;
    // The token holds only a weak pointer, so it doesn't keep the row alive. Once the row is
    // reset, before the next step, the pending callback must be dropped.
    dark->GetThemeNameLocalized([&](const std::string&) { called = true; },
                                OwnerToken(std::weak_ptr<const void>(row)));
    row.reset();
    // One step was enough to deliver the name above, so two leave no doubt that the callback was
    // dropped and isn't just late.
    engine.Step(2);
    EXPECT_FALSE(called);
    EXPECT_EQ(engine.UnhandledCount(), 0);
}

TEST_F(ThemeTest, TheShippedCatalogueHoldsLoadableNamedThemesAndTheUpdaterDownloadsThem) {
    std::set<std::string> ids;
    for (const auto& file : {"classic.json", "dark.json", "light.json"}) {
        SCOPED_TRACE(file);
        const auto theme = Shipped(file);
        // The insert reports false for an id already in the set, so two files sharing an id fail
        // here.
        EXPECT_TRUE(ids.insert(theme->GetId()).second);
        for (const char* locale : {"fa", "en"}) {
            L10n::Localization::SetSelectedLocale(locale);
            // A name that comes back equal to its key is taken as missing from the table for that
            // locale.
            EXPECT_NE(L10n::Localization::GetString("Config", theme->themeName), theme->themeName) << locale;
        }
    }
    // the sizes in the catalogue are those of the files
    const auto catalogue = Resources::Assets::ReadJson(Remote::RemoteAssets::CatalogFile);
    for (const auto& [key, entry] : catalogue.items()) {
        SCOPED_TRACE(key);
        const std::string path = Resources::Assets::FullPath("remote/" + entry.at("file").get<std::string>());
        // Editing a theme file changes its length, so its catalogue entry must be updated along
        // with it.
        EXPECT_EQ(entry.at("size").get<int64_t>(), static_cast<int64_t>(fs::file_size(path)));
    }

    auto& updater = SceneObject::Create("RemoteAssetUpdater").AddComponent<RemoteAssetUpdater>();
    // Gives the new component its first frames before an update is requested.
    engine.Step(2);
    updater.CheckForUpdates();
    ASSERT_TRUE(engine.RunUntil([&] { return !updater.IsUpdating(); }, 2));
    // The check covers the game configuration as well as the three themes, each at its own
    // relative path in the cache folder.
    for (const char* file :
         {"config/game-config.json", "themes/classic.json", "themes/dark.json", "themes/light.json"})
        EXPECT_TRUE(fs::is_regular_file(fs::path(Remote::RemoteAssets::CacheFolder()) / file)) << file;
}
