/*
 * Drives audio sources frame by frame and checks when clips and one-shots end, what the monitor
 * records and how clips are found by name. Sounds are timed by the unscaled clock: a test starts
 * one, steps the engine to a chosen time, then asks IsPlaying or ActiveVoices. The monitor's
 * record is reached through static calls and shared between tests, so the fixture resets it before
 * and after each one, and the event counts cover a single test.
 */
#include "engine/audio/AudioSource.h"
#include "engine/assets/AssetError.h"
#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioMonitor.h"
#include "engine/core/Scenes.h"
#include "engine/core/Time.h"
#include "engine/testing/TestEngine.h"
#include "tests/engine/TempAssetFolder.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Engine;
using namespace Engine::Audio;

namespace {
constexpr double Frame = 0.25; // exact in binary, so times add up exactly

std::shared_ptr<const AudioClip> MakeClip(std::string name, double length) {
    return std::make_shared<const AudioClip>(AudioClip{std::move(name), length});
}

struct AudioSourceTest : ::testing::Test {
    Testing::TestEngine engine;
    void SetUp() override { AudioMonitor::Reset(); }
    void TearDown() override { AudioMonitor::Reset(); }

    // The source hangs under a fresh object named Room, so its recorded path is "Room/" plus the
    // name.
    AudioSource& MakeSource(const std::string& name = "Speaker") {
        auto& room = SceneObject::Create("Room");
        return SceneObject::Create(name, &room).AddComponent<AudioSource>();
    }
    // Steps whole frames until the unscaled clock reads `seconds`.
    void AdvanceTo(double seconds) {
        // The clock moves in steps of 0.25, so targets should be multiples of that: from 0, a
        // target of 1.1 would stop at 1.25. A time already reached makes no step.
        while (Time::UnscaledTime() < seconds)
            engine.Step(1, Frame);
    }
};
} // namespace

TEST_F(AudioSourceTest, PlayLastsTheClipLengthInUnscaledTimeOrForEverWhenLooping) {
    struct Case {
        double length;
        bool loop;
        double timeScale;
        std::vector<std::pair<double, bool>> playingAt;
    };
    // Times count from the Play call, and a clip is over at exactly its length: true at 0.75,
    // false at 1.0. The rows with scale 0 and 3 would fail on scaled time, since the first would
    // stay at 0 and the second would reach 2.25 after 0.75 seconds. A clip of length 0 is over at
    // once.
    const Case cases[] = {
        {1.0, false, 1, {{0, true}, {0.75, true}, {1.0, false}, {2.0, false}}},
        {1.0, false, 0, {{0, true}, {0.75, true}, {1.0, false}}},
        {1.0, false, 3, {{0.75, true}, {1.0, false}}},
        {1.0, true, 1, {{0, true}, {1.0, true}, {25.0, true}}},
        {0.0, false, 1, {{0, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("length " + std::to_string(c.length) + (c.loop ? " looping" : "") + " scale " +
                     std::to_string(c.timeScale));
        Time::SetTimeScale(c.timeScale);
        auto& source = MakeSource();
        source.SetClip(MakeClip("Music", c.length));
        source.SetLoop(c.loop);
        // The cases share one engine, so the clock has already moved on by the second of them and
        // the table's times must be offsets from here.
        const double start = Time::UnscaledTime();
        source.Play();
        for (const auto& [at, playing] : c.playingAt) {
            AdvanceTo(start + at);
            EXPECT_EQ(source.IsPlaying(), playing) << "at " << at;
        }
        source.Stop();
    }
}

TEST_F(AudioSourceTest, PlayAgainRestartsTheClip) {
    auto& source = MakeSource();
    source.SetClip(MakeClip("Music", 1.0));
    source.Play();
    AdvanceTo(0.75);
    source.Play();
    // The second Play at 0.75 moves the end from 1.0 to 1.75, so still playing at 1.5 proves the
    // restart.
    AdvanceTo(1.5);
    EXPECT_TRUE(source.IsPlaying());
    AdvanceTo(1.75);
    EXPECT_FALSE(source.IsPlaying());
    ASSERT_EQ(AudioMonitor::Played().size(), 2u);
    EXPECT_EQ(AudioMonitor::Played()[1].Time, 0.75);
}

TEST_F(AudioSourceTest, OneShotsOverlapAndLeaveIsPlayingAlone) {
    auto& source = MakeSource();
    auto click = MakeClip("Click", 1.0);
    source.PlayOneShot(click, 0.5);
    EXPECT_FALSE(source.IsPlaying());
    AdvanceTo(0.5);
    source.PlayOneShot(click);
    // The first shot runs from 0 to 1.0 and the second from 0.5 to 1.5, so two sound until 1.0,
    // one until 1.5, and then none.
    const std::pair<double, int> voicesAt[] = {{0.5, 2}, {0.75, 2}, {1.0, 1}, {1.25, 1}, {1.5, 0}};
    for (const auto& [at, voices] : voicesAt) {
        AdvanceTo(at);
        EXPECT_EQ(source.ActiveVoices(), voices) << "at " << at;
        EXPECT_FALSE(source.IsPlaying());
    }

    // a one-shot alongside a playing clip ends on its own
    source.SetClip(MakeClip("Music", 2.0));
    // The clock stands at 1.5, so the clip lasts until 3.5 and the one-shot until 2.5. At 2.5 the
    // one voice left is the clip's own, which ActiveVoices counts too.
    source.Play();
    source.PlayOneShot(click);
    AdvanceTo(2.5);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_EQ(source.ActiveVoices(), 1);

    auto played = AudioMonitor::Played();
    ASSERT_EQ(played.size(), 4u);
    EXPECT_EQ(played[0].What, AudioEvent::Kind::OneShot);
    EXPECT_EQ(played[0].Scale, 0.5f);
    // Leaving out the scale argument records a scale of 1.
    EXPECT_EQ(played[1].Scale, 1.0f);
    EXPECT_EQ(played[2].What, AudioEvent::Kind::Play);
    EXPECT_EQ(played[2].Clip, "Music");
    EXPECT_EQ(played[3].Clip, "Click");
}

TEST_F(AudioSourceTest, StopEndsTheClipAndEveryOneShot) {
    auto& source = MakeSource();
    source.SetClip(MakeClip("Music", 1.0));
    source.SetLoop(true);
    source.Play();
    source.PlayOneShot(MakeClip("Click", 5.0));
    source.PlayOneShot(MakeClip("Bell", 5.0));
    AdvanceTo(3.0);
    // The looping clip counts as one voice however many rounds it has made, and both one-shots run
    // until 5.0.
    EXPECT_EQ(source.ActiveVoices(), 3);
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.ActiveVoices(), 0);
    AdvanceTo(4.0);
    EXPECT_EQ(source.ActiveVoices(), 0);
    // One Play, two one-shots and one Stop: ending three voices at once gives a single Stop event,
    // which bears the name of the source's clip.
    ASSERT_EQ(AudioMonitor::Events().size(), 4u);
    const auto& stop = AudioMonitor::Events().back();
    EXPECT_EQ(stop.What, AudioEvent::Kind::Stop);
    EXPECT_EQ(stop.Time, 3.0);
    EXPECT_EQ(stop.Clip, "Music");
}

TEST_F(AudioSourceTest, TurningLoopingOffLetsTheCurrentRoundFinish) {
    auto& source = MakeSource();
    source.SetClip(MakeClip("Music", 1.0));
    source.SetLoop(true);
    source.Play();
    AdvanceTo(2.25);
    // Rounds start at 0, 1 and 2, so at 2.25 the third is under way and ends at 3.0. Measuring the
    // length from the Play call instead would put the end at 1.0 and cut the sound off here.
    source.SetLoop(false);
    AdvanceTo(2.75);
    EXPECT_TRUE(source.IsPlaying());
    AdvanceTo(3.0);
    EXPECT_FALSE(source.IsPlaying());
    // what has ended stays ended
    source.SetLoop(true);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioSourceTest, TheMonitorRecordsTimePathClipVolumeAndScale) {
    auto& source = MakeSource("Speaker");
    EXPECT_EQ(source.Volume(), 1.0f);
    source.SetClip(MakeClip("Music", 10.0));
    AdvanceTo(0.5);
    source.SetVolume(0.25f);
    source.Play();
    AdvanceTo(1.0);
    source.PlayOneShot(MakeClip("Click", 0.1), 0.75f);
    source.Stop();

    const auto& events = AudioMonitor::Events();
    // This must be an ASSERT: the loop below runs to the number of events and would read past the
    // three expected rows if there were more.
    ASSERT_EQ(events.size(), 3u);
    struct Expected {
        AudioEvent::Kind what;
        double time;
        std::string clip;
        float scale;
    };
    // Only the one-shot carries its own scale; Play and Stop record 1. The volume stays at the
    // source's 0.25 in all three and is not multiplied by the scale.
    const Expected expected[] = {
        {AudioEvent::Kind::Play, 0.5, "Music", 1},
        {AudioEvent::Kind::OneShot, 1.0, "Click", 0.75f},
        {AudioEvent::Kind::Stop, 1.0, "Music", 1},
    };
    for (size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(events[i].What, expected[i].what);
        EXPECT_EQ(events[i].Time, expected[i].time);
        EXPECT_EQ(events[i].ObjectPath, "Room/Speaker");
        EXPECT_EQ(events[i].Clip, expected[i].clip);
        EXPECT_EQ(events[i].Volume, 0.25f);
        EXPECT_EQ(events[i].Scale, expected[i].scale);
    }

    // Volumes are clamped to the range 0 to 1. NaN needs its own care because it compares false
    // with both bounds and would slip through a plain clamp; it becomes 0.
    const std::pair<float, float> volumes[] = {{-1, 0}, {0, 0}, {0.3f, 0.3f}, {1, 1}, {2, 1}, {NAN, 0}};
    for (const auto& [given, kept] : volumes) {
        source.SetVolume(given);
        EXPECT_EQ(source.Volume(), kept) << given;
    }
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysOnEachEnableAndDisablingStops) {
    auto music = MakeClip("Music", 60.0);
    Template speaker{"Speaker", [music](SceneObject* parent) -> SceneObject& {
                         auto& o = SceneObject::Create("Speaker", parent);
                         auto& s = o.AddComponent<AudioSource>();
                         s.SetClip(music);
                         // The builder runs before the source is enabled, so the first enable
                         // already finds both the clip and this flag. On an object made outside a
                         // template, AddComponent would have enabled the source before either was
                         // set.
                         s.SetPlayOnAwake(true);
                         return o;
                     }};
    auto& object = Instantiate(speaker);
    auto& source = *object.GetComponent<AudioSource>();
    EXPECT_TRUE(source.IsPlaying());
    engine.Step(1, Frame);

    object.SetActive(false);
    EXPECT_FALSE(source.IsPlaying());
    source.Play(); // refused while inactive
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_TRUE(engine.LogContains("the source is disabled or inactive"));
    object.SetActive(true);
    EXPECT_TRUE(source.IsPlaying());

    std::vector<AudioEvent::Kind> kinds;
    for (const auto& e : AudioMonitor::Events())
        kinds.push_back(e.What);
    // The events come from the enable, the disable and the second enable. The refused Play leaves
    // only a log message.
    EXPECT_EQ(kinds, (std::vector<AudioEvent::Kind>{AudioEvent::Kind::Play, AudioEvent::Kind::Stop,
                                                    AudioEvent::Kind::Play}));

    // without a clip nothing plays
    auto& silent = MakeSource("Silent");
    silent.Play();
    silent.PlayOneShot(nullptr);
    EXPECT_EQ(silent.ActiveVoices(), 0);
    // Still the three events from before, so neither call on the silent source was recorded.
    EXPECT_EQ(AudioMonitor::Events().size(), 3u);
}

TEST_F(AudioSourceTest, ClipsAreFoundByNameInTheCatalogue) {
    EngineTests::TempAssetFolder folder;
    folder.Write("audio.json", R"({"Click": {"length": 0.125}, "Music": {"length": 95}})");
    auto click = AudioClips::Get("Click");
    EXPECT_EQ(click->Name, "Click");
    EXPECT_EQ(click->Length, 0.125);
    EXPECT_EQ(click.get(), AudioClips::Get("Click").get());
    EXPECT_EQ(AudioClips::Get("Music")->Length, 95.0);
    // Look-up by name is case-sensitive.
    EXPECT_FALSE(AudioClips::Has("click"));
    try {
        AudioClips::Get("Clack");
        ADD_FAILURE() << "no error";
    } catch (const Resources::AssetError& e) {
        EXPECT_EQ(e.Path(), "audio.json");
        EXPECT_NE(std::string(e.what()).find("'Clack'"), std::string::npos) << e.what();
    }

    // one bad entry spoils the whole catalogue, so it shows at the first look-up
    const char* bad[] = {R"({"Click": {"length": 0.1}, "Bad": {"length": -1}})",
                         R"({"Click": {"length": 0.1}, "Bad": {"length": "long"}})",
                         R"({"Click": {"length": 0.1}, "Bad": {}})"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        folder.Write("audio.json", text);
        // The good catalogue was loaded above and would still be served from the cache. Setting
        // the folder again, even to the same path, drops it so that the new text is read.
        Resources::Assets::SetFolder(folder.Root());
        try {
            AudioClips::Get("Click");
            ADD_FAILURE() << "no error";
        } catch (const Resources::AssetError& e) {
            EXPECT_NE(std::string(e.what()).find("clip 'Bad'"), std::string::npos) << e.what();
        }
    }
}
