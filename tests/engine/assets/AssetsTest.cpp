/*
 * Exercises the asset loader and the sprite look-up against a temporary folder that each test
 * fills with small files. The fixture points the loader at that folder, zeroes a load counter and
 * registers a Board loader, so a test only has to write files and load them. Results are judged by
 * object identity, by the counter, or by the path and message an AssetError carries.
 */
#include "engine/assets/Assets.h"
#include "engine/assets/Sprites.h"
#include "tests/engine/TempAssetFolder.h"
#include "engine/json/Json.h"

#include <gtest/gtest.h>

using namespace Engine::Resources;
using nlohmann::ordered_json;

namespace {
struct Board {
    std::string name;
    int size = 0;
};
struct Deck {
    std::string title;
    std::shared_ptr<const Board> board;
};

// Counts runs of the Board loader, which tells a cached result from a second parse. It outlives a
// single test, so SetUp zeroes it.
int g_boardLoads = 0;

struct AssetsTest : ::testing::Test {
    EngineTests::TempAssetFolder folder;
    void SetUp() override {
        g_boardLoads = 0;
        // at() throws on a missing key and get() on a wrong type, so a badly shaped file fails in
        // here instead of yielding a half-filled Board.
        Assets::RegisterType<Board>("Board", [](const ordered_json& j) {
            ++g_boardLoads;
            return Board{j.at("name").get<std::string>(), j.at("size").get<int>()};
        });
    }
    // The name is pasted into the JSON unescaped, so it must not hold quotes or backslashes.
    void WriteBoard(const std::string& path, const std::string& name) const {
        folder.Write(path, R"({"name": ")" + name + R"(", "size": 8})");
    }
};

// The path an AssetError carries, or "(no error)".
template <class F>
std::string ErrorPath(F&& fn) {
    try {
        fn();
    } catch (const AssetError& e) {
        // Every AssetError caught here must also repeat its path in the message; for an empty path
        // that holds trivially, as find("") gives 0. Other exception types pass through and fail
        // the test.
        EXPECT_NE(std::string(e.what()).find(e.Path()), std::string::npos) << e.what();
        return e.Path();
    }
    return "(no error)";
}
} // namespace

TEST_F(AssetsTest, LoadGivesOneObjectPerPathForTheRun) {
    WriteBoard("boards/ludo.json", "ludo");
    auto first = Assets::Load<Board>("boards/ludo.json");
    auto again = Assets::Load<Board>("boards/ludo.json");
    // The leading "./" and the doubled slash must be normalised away before the cache is
    // consulted, or this would be a second load and the counter would read 2.
    auto spelledOtherwise = Assets::Load<Board>("./boards//ludo.json");
    EXPECT_EQ(first->name, "ludo");
    EXPECT_EQ(first.get(), again.get());
    EXPECT_EQ(first.get(), spelledOtherwise.get());
    EXPECT_EQ(g_boardLoads, 1);

    // a changed file is not read again: the identity holds for the run
    WriteBoard("boards/ludo.json", "changed");
    EXPECT_EQ(Assets::Load<Board>("boards/ludo.json")->name, "ludo");

    // pointing at another folder starts afresh
    Assets::SetFolder(folder.Root());
    auto reloaded = Assets::Load<Board>("boards/ludo.json");
    EXPECT_EQ(reloaded->name, "changed");
    // first is still held at this point, so its address cannot have been reused, and a different
    // pointer does prove a new object.
    EXPECT_NE(reloaded.get(), first.get());
    EXPECT_EQ(first->name, "ludo"); // holders keep what they loaded
}

TEST_F(AssetsTest, LoadFolderSortsByOrdinalFileNameAndSharesIdentityWithLoad) {
    for (auto name : {"b", "B", "a10", "a2", "_x", "\xc3\xa9"}) // é sorts after every ASCII name
        WriteBoard(std::string("layouts/") + name + ".json", name);
    folder.Write("layouts/readme.txt", "not a board");
    WriteBoard("layouts/nested/deep.json", "deep");

    auto boards = Assets::LoadFolder<Board>("layouts");
    std::vector<std::string> names;
    for (auto& b : boards)
        names.push_back(b->name);
    // Bytes decide the order: B is 0x42, _ is 0x5F and a is 0x61, while a10 precedes a2 because
    // the digit 1 is below 2. The text file and the board in the nested folder are left out.
    EXPECT_EQ(names, (std::vector<std::string>{"B", "_x", "a10", "a2", "b", "\xc3\xa9"}));
    EXPECT_EQ(boards[0].get(), Assets::Load<Board>("layouts/B.json").get());
    EXPECT_EQ(ErrorPath([] { Assets::LoadFolder<Board>("no-such-folder"); }), "no-such-folder");
}

TEST_F(AssetsTest, PathsOutsideTheFolderAreRefused) {
    // Both paths hold two dots in a row without having a parent step, so a plain search for ".."
    // would refuse them wrongly. Only a whole component equal to ".." counts.
    folder.Write("..data.json", R"({"name": "dots", "size": 1})");
    folder.Write("a/.../b.json", R"({"name": "dots3", "size": 1})");
    struct Case {
        std::string path;
        bool refused;
    };
    // "a/../..data.json" and "a/.." would resolve to places inside the folder and are refused all
    // the same: a ".." component is rejected wherever it leads.
    const Case cases[] = {
        {"/etc/hostname", true},    {"..", true},           {"../x.json", true},
        {"a/../..data.json", true}, {"a/..", true},         {"", true},
        {"//etc/hostname", true},   {"..data.json", false}, {"a/.../b.json", false},
        {"./..data.json", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("path: " + c.path);
        std::string path = ErrorPath([&] { Assets::ReadText(c.path); });
        if (c.refused) {
            EXPECT_EQ(path, c.path);
            // Load has to refuse just as ReadText does, and both report the path as the caller
            // spelled it.
            EXPECT_EQ(ErrorPath([&] { Assets::Load<Board>(c.path); }), c.path);
        } else {
            EXPECT_EQ(path, "(no error)");
        }
    }
}

TEST_F(AssetsTest, FailuresRaiseAnErrorNamingThePathAndAreNotCached) {
    struct Unregistered {};
    WriteBoard("ok.json", "ok");
    WriteBoard("plain.json", "plain");
    folder.Write("broken.json", R"({"name": "x", )");
    folder.Write("wrong-shape.json", R"({"name": 3})");
    folder.Write("empty.json", "");
    // Write creates parent directories, so this makes dir.json itself a folder.
    folder.Write("dir.json/inner.json", "{}");
    struct Case {
        std::string what;
        std::function<void()> load;
        std::string path;
        std::string message;
    };
    const Case cases[] = {
        {"missing file", [] { Assets::Load<Board>("missing.json"); }, "missing.json", "not found"},
        {"malformed JSON", [] { Assets::Load<Board>("broken.json"); }, "broken.json", "not valid JSON"},
        {"empty file", [] { Assets::Load<Board>("empty.json"); }, "empty.json", "not valid JSON"},
        {"a folder", [] { Assets::ReadText("dir.json"); }, "dir.json", "not a file"},
        {"loader fails", [] { Assets::Load<Board>("wrong-shape.json"); }, "wrong-shape.json", "as Board"},
        {"no loader", [] { Assets::Load<Unregistered>("plain.json"); }, "plain.json", "no loader"},
        {"other type", [] { Assets::LoadWith<int>("ok.json", "int", [](auto&) { return 1; }); }, "ok.json",
         "was loaded as Board"},
    };
    // Puts ok.json in the cache as a Board. The last case then asks for the same path as an int
    // and needs this earlier load to clash with.
    Assets::Load<Board>("ok.json");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.load();
            ADD_FAILURE() << "no error";
        } catch (const AssetError& e) {
            EXPECT_EQ(e.Path(), c.path);
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }

    // fixed files load afterwards
    WriteBoard("missing.json", "now here");
    // These paths failed above and the folder is not set again in between, so a remembered failure
    // would show up in the loads that follow.
    WriteBoard("broken.json", "mended");
    EXPECT_EQ(Assets::Load<Board>("missing.json")->name, "now here");
    EXPECT_EQ(Assets::Load<Board>("broken.json")->name, "mended");
}

TEST_F(AssetsTest, ALoaderMayLoadOtherAssetsButNotItself) {
    WriteBoard("boards/ludo.json", "ludo");
    folder.Write("decks/main.json", R"({"title": "main", "board": "boards/ludo.json"})");
    folder.Write("decks/loop.json", R"({"title": "loop", "board": "decks/loop.json"})");
    Assets::RegisterType<Deck>("Deck", [](const ordered_json& j) {
        auto boardPath = j.at("board").get<std::string>();
        // rfind with position 0 matches only at the start, so this is a prefix test. For
        // decks/loop.json it asks for the very deck still being loaded; a path under boards/ skips
        // it.
        if (boardPath.rfind("decks/", 0) == 0) Assets::Load<Deck>(boardPath);
        return Deck{j.at("title").get<std::string>(), Assets::Load<Board>(boardPath)};
    });
    auto deck = Assets::Load<Deck>("decks/main.json");
    // A load made from inside a loader goes through the same cache as a direct one, hence the
    // single Board object.
    EXPECT_EQ(deck->board.get(), Assets::Load<Board>("boards/ludo.json").get());

    try {
        // Without a check for loads in progress the loader would call itself here without end.
        Assets::Load<Deck>("decks/loop.json");
        ADD_FAILURE() << "no error";
    } catch (const AssetError& e) {
        EXPECT_EQ(e.Path(), "decks/loop.json");
        EXPECT_NE(std::string(e.what()).find("needs itself"), std::string::npos) << e.what();
    }
}

TEST_F(AssetsTest, SpritesAreFoundByNameAndAnUnknownNameIsAnError) {
    folder.Write("sprites.json",
                 R"({"Avatar01": {"width": 128, "height": 96}, "Dice": {"width": 64, "height": 64}})");
    auto avatar = Sprites::Get("Avatar01");
    EXPECT_EQ(avatar->Name, "Avatar01");
    EXPECT_EQ(avatar->Width, 128);
    EXPECT_EQ(avatar->Height, 96);
    EXPECT_EQ(avatar.get(), Sprites::Get("Avatar01").get());
    EXPECT_TRUE(Sprites::Has("Dice"));
    EXPECT_FALSE(Sprites::Has("dice"));
    EXPECT_EQ(Sprites::Names(), (std::vector<std::string>{"Avatar01", "Dice"}));
    // Sprite names are keys in the catalogue, not files, so the error's path is that of the
    // catalogue.
    EXPECT_EQ(ErrorPath([] { Sprites::Get("Missing"); }), "sprites.json");
}

TEST_F(AssetsTest, AMalformedSpriteEntryIsAnErrorNamingTheEntry) {
    // In turn: a missing height, a negative one, a fractional width, an entry that is no object,
    // and a top level that is no object. The last has no entry to name, so its message speaks of
    // the whole document.
    const std::pair<std::string, std::string> cases[] = {
        {R"({"A": {"width": 1}})", "'A'"},
        {R"({"A": {"width": 1, "height": -2}})", "'A'"},
        {R"({"A": {"width": 1.5, "height": 2}})", "'A'"},
        {R"({"A": 3})", "'A'"},
        {R"(["A"])", "JSON object"},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        // The file is rewritten without setting the folder again. That works because a failed load
        // is not cached, so each round reads the new text.
        folder.Write("sprites.json", text);
        try {
            Sprites::Get("A");
            ADD_FAILURE() << "no error";
        } catch (const AssetError& e) {
            EXPECT_EQ(e.Path(), "sprites.json");
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
}
