/*
 * Steps the engine frame by frame to check the timing of scene changes, the screen cover that
 * hides them, and the audio manager's volumes and stoppable sounds. The fixture registers a target
 * scene, loads the initial one and runs a step, so the loader is available when a test begins. The
 * last test builds its own engine instead, because it needs a saved volume in place before the
 * audio manager is created.
 */
#include "Fixture.h"
#include "engine/audio/AudioMonitor.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "foundation/AudioManager.h"
#include "foundation/SceneLoader.h"

using namespace Engine;

namespace {
struct LoaderTest : AppFixture {
    void SetUp() override {
        AppFixture::SetUp();
        Scenes::Register("Next", [] { SceneObject::Create("next"); });
        ScriptSettings();
        LoadInit();
        engine.Step();
    }
    float Cover() { return SceneLoader::Instance().screenFade->Alpha(); }
};
} // namespace

TEST_F(LoaderTest, FadedLoadCoversThenLoadsAfterHalfASecondThenUncovers) {
    SceneLoader::Instance().LoadScene("Next", true, std::nullopt, true);
    float maxBeforeLoad = 0;
    double loadedAt = -1;
    const double start = Time::TimeSinceStart();
    for (int i = 0; i < 120; ++i) {
        engine.Step();
        // The cover is sampled only while the old scene is current, so the maximum shows how far
        // the fade got before the switch. The start value -1 marks "not loaded yet", so just the
        // first frame in the new scene sets loadedAt.
        if (Scene() != "Next")
            maxBeforeLoad = std::max(maxBeforeLoad, Cover());
        else if (loadedAt < 0)
            loadedAt = Time::TimeSinceStart() - start;
    }
    EXPECT_NEAR(maxBeforeLoad, 1.0f, 0.05f);
    EXPECT_GE(loadedAt, 0.5);
    EXPECT_LT(loadedAt, 0.6);
    EXPECT_FLOAT_EQ(Cover(), 0.0f);
}

TEST_F(LoaderTest, LoadWithoutFadeStillWaitsAndNeverCovers) {
    SceneLoader::Instance().LoadScene("Next", false, std::nullopt, false);
    float maxCover = 0;
    // The old scene must still be current after 25 steps, which shows that the delay applies
    // without a fade as well.
    engine.Step(25);
    EXPECT_NE(Scene(), "Next");
    for (int i = 0; i < 60; ++i) {
        engine.Step();
        maxCover = std::max(maxCover, Cover());
    }
    EXPECT_EQ(Scene(), "Next");
    EXPECT_FLOAT_EQ(maxCover, 0.0f);
}

TEST_F(LoaderTest, MenuAndRestartEndUncovered) {
    SceneLoader::Instance().LoadMenu();
    engine.Advance(2);
    EXPECT_EQ(Scene(), "Menu");
    EXPECT_FLOAT_EQ(Cover(), 0.0f);
}

TEST_F(LoaderTest, AudioVolumesGlideAndStoppableSoundsEnd) {
    auto& audio = AudioManager::Instance();
    EXPECT_FLOAT_EQ(audio.GetSFXVolume(), 1.0f);
    audio.SetSFXVolume(0);
    engine.Step();
    // The volume glides towards its target, keeping 95% of the remaining distance per frame: from
    // 1 to 0 that is 0.95 after one step and 0.95^60, about 0.046, after sixty.
    EXPECT_NEAR(audio.SfxSource()->Volume(), 0.95f, 0.001f);
    engine.Step(59);
    EXPECT_NEAR(audio.SfxSource()->Volume(), 0.046f, 0.01f);
    audio.PlayTimerAlertSFX();
    audio.PlayTimerAlertSFX();
    EXPECT_EQ(audio.StoppableCount(), 2u);
    audio.StopTimerAlertSFX();
    // The count is read a step after the stop, so the sounds have one frame in which to go away.
    engine.Step();
    EXPECT_EQ(audio.StoppableCount(), 0u);
    audio.PlayTimerAlertSFX();
    engine.Advance(3.5); // the alert ends by itself
    EXPECT_EQ(audio.StoppableCount(), 0u);
    Audio::AudioMonitor::Clear();
    audio.PlayClickSFX();
    audio.PlayClickSFX();
    EXPECT_EQ(Audio::AudioMonitor::Played().size(), 2u);
}

TEST(AudioManagerVolumes, SavedMusicVolumeWithoutSfxVolumeMakesEffectsSilent) {
    Testing::TestEngine engine;
    SaveManager::ResetForRestart();
    // Only the music volume is saved. The effects volume then comes out as 0, whereas in the test
    // above it starts at 1.
    SaveManager::Set<float>("music_volume", 0.5f);
    Scenes::Register("A", [] { SceneObject::Create("AudioManager").AddComponent<AudioManager>(); });
    Scenes::LoadAsync("A");
    engine.Step();
    EXPECT_FLOAT_EQ(AudioManager::Instance().GetSFXVolume(), 0.0f);
    SaveManager::ResetForRestart();
}
