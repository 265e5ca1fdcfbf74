/*
 * Checks a holder that keeps loaded data as text, one entry per C++ type, and parses it at each
 * read. The fixture registers a template, instantiates it and takes the holder from its accessor,
 * so each test begins with a new component on a new engine. A missing entry makes a read return
 * false, while broken text makes it throw.
 */
#include "foundation/DataHolder.h"
#include "engine/core/Scenes.h"
#include "engine/json/Json.h"
#include "engine/testing/TestEngine.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {
struct Settings {
    std::string version;
    std::vector<int32_t> levels;
    ENGINE_JSON_FIELDS(Json::Field("version", &Settings::version), Json::Field("levels", &Settings::levels))
};
struct Rewards {
    int32_t coins = 0;
    ENGINE_JSON_FIELDS(Json::Field("coins", &Rewards::coins))
};

struct DataHolderTest : ::testing::Test {
    Testing::TestEngine engine;
    DataHolder* holder = nullptr;
    void SetUp() override {
        Templates::Register("DataHolder", [](SceneObject* p) -> SceneObject& {
            auto& o = SceneObject::Create("DataHolder", p);
            o.AddComponent<DataHolder>();
            return o;
        });
        Instantiate(Templates::Get("DataHolder"));
        holder = &DataHolder::Instance();
    }
};
} // namespace

TEST_F(DataHolderTest, EveryReadIsAFreshCopy) {
    holder->AddLoadedData<Settings>(Json::ToText(Settings{"1.2.0", {0, 100}}));
    Settings a, b;
    ASSERT_TRUE(holder->GetLoadedData(a));
    ASSERT_TRUE(holder->GetLoadedData(b));
    // Grows a to three levels; b and the later read c must stay at two, which would fail if reads
    // shared one object.
    a.levels.push_back(500);
    EXPECT_EQ(b.levels.size(), 2u);
    Settings c;
    holder->GetLoadedData(c);
    EXPECT_EQ(c.levels.size(), 2u);
}

TEST_F(DataHolderTest, SecondAddReplacesTheFirstAndTypesAreKeptApart) {
    holder->AddLoadedData<Rewards>(R"({"coins":10})");
    holder->AddLoadedData<Rewards>(R"({"coins":25})");
    Rewards r;
    ASSERT_TRUE(holder->GetLoadedData(r));
    EXPECT_EQ(r.coins, 25);
    Settings s{"x", {1}};
    // No Settings text was added, so the read fails, yet it still wipes the "x" put in beforehand.
    EXPECT_FALSE(holder->GetLoadedData(s));
    EXPECT_TRUE(s.version.empty());
}

TEST_F(DataHolderTest, ArraysAndMalformedTexts) {
    holder->AddLoadedData<Rewards>(R"([{"coins":1},{"coins":2}])");
    std::vector<Rewards> all;
    ASSERT_TRUE(holder->GetLoadedDataArray(all));
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].coins, 2);
    // Adding malformed text raises nothing; the error comes at the read.
    holder->AddLoadedData<Settings>("{not json");
    Settings s;
    EXPECT_THROW(holder->GetLoadedData(s), Json::JsonReadError);
    holder->ClearLoadedData();
    EXPECT_FALSE(holder->GetLoadedDataArray(all));
}
