/*
 * Exercises text and asset look-ups by locale: the fallback from the selected locale to English
 * and then to the key (or null for an asset), argument formatting, the change event, asynchronous
 * look-ups and the choice of the start-up locale. The fixture writes small tables into a temporary
 * asset folder and starts each test in Farsi. The selected locale and the captured console output
 * are shared static state, so the order of calls inside a test matters. Asynchronous results
 * arrive only when engine.Step() runs a later turn.
 */
#include "engine/localization/Localization.h"
#include "engine/core/Console.h"
#include "engine/localization/StringFormat.h"
#include "engine/testing/TestEngine.h"
#include "tests/engine/TempAssetFolder.h"
#include "engine/json/Json.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace Engine;
using namespace Engine::L10n;

namespace {
const std::string Salam = "\u0633\u0644\u0627\u0645"; // سلام

struct Flag {
    std::string colour;
};

// Counts over everything captured since the last clear, so within a test the number is cumulative:
// a second check that still finds 1 proves that no new warning came in between.
int WarningsContaining(const std::string& text) {
    int n = 0;
    for (const auto& e : Console::Captured())
        if (e.channel == LogChannel::Warning && e.message.find(text) != std::string::npos) ++n;
    return n;
}

// The engine and the folder are built before SetUp and destroyed after TearDown, so both resets
// run while they still exist.
struct LocalizationTest : ::testing::Test {
    Testing::TestEngine engine;
    EngineTests::TempAssetFolder folder;
    void SetUp() override {
        // Drops whatever an earlier test left behind before a locale is chosen; most expectations
        // below rely on starting in fa.
        Localization::Reset();
        Localization::SelectStartupLocale("fa");
        // The raw literal is closed and reopened around Salam so that its text lands between the
        // JSON quotes. The entries cover each way a look-up can go: both locales, only one, none,
        // a value of the wrong kind, and a pattern with an unclosed brace.
        folder.Write("strings/Menu.json", R"({
            "BOTH": {"fa": ")" + Salam + R"(", "en": "Hello"},
            "EN_ONLY": {"en": "Only English"},
            "FA_ONLY": {"fa": "farsi"},
            "NO_TEXTS": {},
            "NOT_AN_OBJECT": 5,
            "SCORE": {"fa": "{0} / {1}", "en": "{0} of {1}"},
            "BAD": {"fa": "{0} of {", "en": "{0} of {"}
        })");
        // Cut off after the colon on purpose, so the table exists as a file but cannot be parsed.
        folder.Write("strings/Broken.json", R"({"A": )");
    }
    void TearDown() override { Localization::Reset(); }
};
} // namespace

TEST_F(LocalizationTest, LocalesAreFarsiThenEnglish) {
    // The order counts as well as the content: fa comes first, and it is what start-up falls back
    // to when nothing else matches.
    const auto& all = Localization::AvailableLocales();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], (Locale{"fa", "\u0641\u0627\u0631\u0633\u06cc"})); // فارسی
    EXPECT_EQ(all[1], (Locale{"en", "English"}));
    EXPECT_EQ(Localization::SelectedLocale().Code, "fa");
}

TEST_F(LocalizationTest, MissingTextsFallBackToEnglishThenToTheKeyWithOneWarningEach) {
    struct Case {
        std::string locale, table, key, expected;
        bool warns;
    };
    // Fallback runs one way only. EN_ONLY under fa gives the English text with a warning, but
    // FA_ONLY under en gives the key and not the Farsi text. The last case shows that a table name
    // containing a path is not followed, although strings/../strings/Menu.json does name the file
    // written in SetUp.
    const Case cases[] = {
        {"fa", "Menu", "BOTH", Salam, false},
        {"en", "Menu", "BOTH", "Hello", false},
        {"fa", "Menu", "EN_ONLY", "Only English", true},
        {"en", "Menu", "EN_ONLY", "Only English", false},
        {"en", "Menu", "FA_ONLY", "FA_ONLY", true},
        {"fa", "Menu", "NO_TEXTS", "NO_TEXTS", true},
        {"fa", "Menu", "NOT_AN_OBJECT", "NOT_AN_OBJECT", true},
        {"fa", "Menu", "ABSENT", "ABSENT", true},
        {"fa", "NoSuchTable", "KEY", "KEY", true},
        {"fa", "Broken", "A", "A", true},
        {"fa", "../strings/Menu", "BOTH", "BOTH", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale + " " + c.table + "/" + c.key);
        ASSERT_TRUE(Localization::SetSelectedLocale(c.locale));
        // The semicolon that follows the key in the message is part of the search, so a longer key
        // with the same beginning cannot match.
        const std::string where = c.table + "/" + c.key + ";";
        EXPECT_EQ(Localization::GetString(c.table, c.key), c.expected);
        // The same look-up again, so that the count below also proves a repeated miss does not
        // warn twice.
        EXPECT_EQ(Localization::GetString(c.table, c.key), c.expected);
        EXPECT_EQ(WarningsContaining(where), c.warns ? 1 : 0);
        // Without this, the warning for EN_ONLY under fa would still be counted in the next case,
        // which looks up the same key under en and expects none.
        Console::ClearCaptured();
    }
}

TEST_F(LocalizationTest, ArgumentsFillPositionalPlaceholders) {
    EXPECT_EQ(Localization::GetString("Menu", "SCORE", 3, 7), "3 / 7");
    Localization::SetSelectedLocale("en");
    EXPECT_EQ(Localization::GetString("Menu", "SCORE", "three", std::string("seven")), "three of seven");
    EXPECT_EQ(Localization::GetString("Menu", "SCORE", 1.5, std::string_view("x")), "1.5 of x");
    // a missing text shows its key, untouched by the arguments
    EXPECT_EQ(Localization::GetString("Menu", "{0}", 1), "{0}");

    struct Case {
        std::string pattern;
        std::vector<std::string> args;
        std::optional<std::string> expected;
    };
    // An empty optional means the pattern was refused. Doubled braces stand for single ones, so
    // {{0}} gives {0} while {0} gives a. Spare arguments are allowed, but an index without an
    // argument is refused, as {1} is with one argument. The twenty-digit index is larger than 64
    // bits can hold and must be refused too, not wrap round to a valid one.
    const Case cases[] = {
        {"{0} of {1}", {"a", "b"}, "a of b"},
        {"{1}{0}{1}", {"a", "b"}, "bab"},
        {"{{0}} is {0}", {"a"}, "{0} is a"},
        {"}}{{", {}, "}{"},
        {"no placeholders", {"a"}, "no placeholders"},
        {"{10}", {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "ten"}, "ten"},
        {"\u0633{0}\u0645", {"\u06f3"}, "\u0633\u06f3\u0645"},
        {"{", {"a"}, std::nullopt},
        {"}", {"a"}, std::nullopt},
        {"{0", {"a"}, std::nullopt},
        {"{}", {"a"}, std::nullopt},
        {"{x}", {"a"}, std::nullopt},
        {"{-1}", {"a"}, std::nullopt},
        {"{ 0}", {"a"}, std::nullopt},
        {"{0:N2}", {"a"}, std::nullopt},
        {"{1}", {"a"}, std::nullopt},
        {"{99999999999999999999}", {"a"}, std::nullopt},
        {"a}b", {"a"}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(StringFormat::TryFormat(c.pattern, c.args), c.expected);
    }
}

TEST_F(LocalizationTest, ABadPatternIsReturnedAsItIsWithAWarningAndNoArgumentsMeansNoFormatting) {
    std::string text;
    EXPECT_NO_THROW(text = Localization::GetString("Menu", "BAD", 1));
    // The valid {0} is not filled in either: one bad brace makes the whole pattern come back
    // unchanged.
    EXPECT_EQ(text, "{0} of {");
    EXPECT_EQ(WarningsContaining("bad format pattern in Menu/BAD"), 1);
    EXPECT_EQ(Localization::GetString("Menu", "SCORE"), "{0} / {1}");
    EXPECT_EQ(Localization::GetString("Menu", "BAD"), "{0} of {");
    // Still the one warning from the call with an argument; the look-up of BAD without arguments
    // never tried to format it.
    EXPECT_EQ(WarningsContaining("bad format pattern"), 1);
}

TEST_F(LocalizationTest, TheChangeEventIsRaisedInsideTheCallAndOnlyOnARealChange) {
    std::vector<std::string> seen;
    // Each entry joins the locale passed to the handler, the one selected at that moment and a
    // text looked up from inside the handler. An entry such as en:en:Hello therefore proves that
    // the new locale is already in force when the event is raised.
    Localization::SelectedLocaleChanged().Add([&](const Locale& l) {
        seen.push_back(l.Code + ":" + Localization::SelectedLocale().Code + ":" +
                       Localization::GetString("Menu", "BOTH"));
    });
    struct Step {
        std::string code;
        bool accepted;
        std::vector<std::string> seenAfter;
    };
    // seenAfter is the whole history so far, not what one step adds. Selecting the current locale
    // is accepted but adds nothing, and an unknown or empty code returns false and leaves the
    // selection alone.
    const Step steps[] = {
        {"fa", true, {}},
        {"en", true, {"en:en:Hello"}},
        {"en", true, {"en:en:Hello"}},
        {"de", false, {"en:en:Hello"}},
        {"", false, {"en:en:Hello"}},
        {"fa", true, {"en:en:Hello", "fa:fa:" + Salam}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE("select " + s.code);
        EXPECT_EQ(Localization::SetSelectedLocale(s.code), s.accepted);
        EXPECT_EQ(seen, s.seenAfter);
    }
    EXPECT_EQ(Localization::SelectedLocale().Code, "fa");
    // the choice is not saved anywhere
    EXPECT_TRUE(std::filesystem::is_empty(engine.DataDir()));
}

TEST_F(LocalizationTest, AsyncLookUpsCompleteInALaterTurnForTheLocaleSelectedAtTheCall) {
    auto text = Localization::GetStringAsync("Menu", "SCORE", 1, 2);
    auto missing = Localization::GetStringAsync("Menu", "ABSENT");
    EXPECT_FALSE(text.IsCompleted());
    EXPECT_FALSE(missing.IsCompleted());
    // Switched while both look-ups are pending. The result below is 1 / 2, the fa pattern, and not
    // 1 of 2.
    Localization::SetSelectedLocale("en");
    engine.Step();
    ASSERT_TRUE(text.IsCompleted());
    EXPECT_EQ(text.Result(), "1 / 2");
    EXPECT_EQ(missing.Result(), "ABSENT");

    // a look-up started from a queued job still completes after that job, not inside it
    Task<std::string> inner;
    // Starts as true so that the check after the step also fails if the job never ran.
    bool doneInsideJob = true;
    MainThread::Post([&] {
        inner = Localization::GetStringAsync("Menu", "BOTH");
        doneInsideJob = inner.IsCompleted();
    });
    // This single step runs the posted job and also completes the look-up that the job starts.
    engine.Step();
    EXPECT_FALSE(doneInsideJob);
    ASSERT_TRUE(inner.IsCompleted());
    EXPECT_EQ(inner.Result(), "Hello");
}

TEST_F(LocalizationTest, AssetTablesResolveThroughTheLoaderWithTheSameFallback) {
    // Tells the loader how to build a Flag from JSON, and has to come before the first look-up of
    // one. A file without colour makes at() throw.
    Resources::Assets::RegisterType<Flag>(
        "Flag", [](const nlohmann::ordered_json& j) { return Flag{j.at("colour").get<std::string>()}; });
    folder.Write("flags/fa.json", R"({"colour": "green"})");
    folder.Write("flags/en.json", R"({"colour": "blue"})");
    // An asset table maps each locale to the path of an asset file, not to the asset itself.
    // flags/none.json is never written, so BROKEN has an entry whose file cannot be loaded.
    folder.Write("asset-tables/Flags.json", R"({
        "FLAG": {"fa": "flags/fa.json", "en": "flags/en.json"},
        "EN_ONLY": {"en": "flags/en.json"},
        "BROKEN": {"fa": "flags/none.json"}
    })");

    auto fa = Localization::GetAsset<Flag>("Flags", "FLAG");
    ASSERT_TRUE(fa);
    EXPECT_EQ(fa->colour, "green");
    // Comparing pointers shows that the look-up hands out the same object as a direct load of that
    // path, not a second copy.
    EXPECT_EQ(fa.get(), Resources::Assets::Load<Flag>("flags/fa.json").get());
    EXPECT_EQ(Localization::GetAsset<Flag>("Flags", "EN_ONLY")->colour, "blue");
    EXPECT_EQ(WarningsContaining("no fa asset for Flags/EN_ONLY"), 1);
    EXPECT_EQ(Localization::GetAsset<Flag>("Flags", "ABSENT"), nullptr);
    EXPECT_EQ(WarningsContaining("no asset for Flags/ABSENT"), 1);
    // A key without an entry gives null and a warning, but an entry whose file fails to load
    // throws. Callers have to handle the two differently.
    EXPECT_THROW(Localization::GetAsset<Flag>("Flags", "BROKEN"), Resources::AssetError);

    auto later = Localization::GetAssetAsync<Flag>("Flags", "FLAG");
    // The load error does not leave this call; it is kept in the task and thrown when Result() is
    // read.
    auto failing = Localization::GetAssetAsync<Flag>("Flags", "BROKEN");
    EXPECT_FALSE(later.IsCompleted());
    EXPECT_FALSE(failing.IsCompleted());
    Localization::SetSelectedLocale("en");
    engine.Step();
    ASSERT_TRUE(later.IsCompleted());
    // The same fa object as before, though en was selected before the step: an asset look-up also
    // keeps the locale of the moment it was called.
    EXPECT_EQ(later.Result().get(), fa.get());
    ASSERT_TRUE(failing.IsFaulted());
    EXPECT_THROW(failing.Result(), Resources::AssetError);
    EXPECT_EQ(Localization::GetAsset<Flag>("Flags", "FLAG")->colour, "blue");
}

TEST_F(LocalizationTest, TheStartUpLocaleIsTheSettingElseTheSystemLocaleElseTheFirst) {
    struct Case {
        std::optional<std::string> setting;
        std::string lcAll, lang, expected;
    };
    // The fields are setting, LC_ALL, LANG and expected result. A non-empty LC_ALL hides LANG even
    // when it matches nothing: C with en_US.UTF-8 ends at fa, the first locale. Only the language
    // part counts, in either case, so en_GB.UTF-8 and EN both give en. An unknown setting such as
    // de is passed over and the system locale decides.
    const Case cases[] = {
        {"en", "fa_IR.UTF-8", "fa_IR.UTF-8", "en"},
        {"fa", "", "en_US.UTF-8", "fa"},
        {std::nullopt, "", "en_US.UTF-8", "en"},
        {std::nullopt, "", "fa_IR.UTF-8", "fa"},
        {std::nullopt, "en_GB.UTF-8", "fa_IR.UTF-8", "en"},
        {std::nullopt, "", "EN", "en"},
        {std::nullopt, "", "fa@calendar=persian", "fa"},
        {std::nullopt, "", "de_DE.UTF-8", "fa"},
        {std::nullopt, "C", "en_US.UTF-8", "fa"},
        {std::nullopt, "", "", "fa"},
        {"de", "", "en_US.UTF-8", "en"},
        {"", "", "", "fa"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting.value_or("(none)") + " / " + c.lcAll + " / " + c.lang);
        EXPECT_EQ(Localization::ResolveStartupLocale(c.setting, c.lcAll, c.lang), c.expected);
    }
    // The single case with de as its setting accounts for this warning; de_DE.UTF-8 as a system
    // locale adds none of this kind.
    EXPECT_EQ(WarningsContaining("unknown locale setting de"), 1);

    // The fixture started in fa, so reading en afterwards shows that this call really changes the
    // selection.
    Localization::SelectStartupLocale("en");
    EXPECT_EQ(Localization::SelectedLocale().Code, "en");
}
