/*
 * Checks sound effects and background music together, from the stored on and off flags down to the
 * voices of a headless audio output. The registered home scene builds a pool of effect players,
 * the manager and the music, and Load brings them to life. Effects run on players taken from the
 * pool, which return to it as engine time passes or when they are stopped. The manager and the
 * music outlive scene changes, so the tests reach them through their static instances.
 */
#include "backends/headless/headless_audio_output.h"
#include "backends/headless/memory_key_value_store.h"
#include "core/background_music.h"
#include "core/engine.h"
#include "core/object_pool.h"
#include "core/scene_manager.h"
#include "core/sound_fx.h"
#include "core/sound_manager.h"
#include "support/recording_log.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Tessel::Core {
namespace {

using Platform::AudioClip;
using Platform::Headless::HeadlessAudioOutput;

class SoundManagerTest : public ::testing::Test {
protected:
    SoundManagerTest() {
        // As the first run leaves them.
        EXPECT_EQ(store.SetInt("sound_enabled", 1), Platform::StoreResult::Written);
        EXPECT_EQ(store.SetInt("music_enabled", 1), Platform::StoreResult::Written);
        // The builder runs again on each load of the scene, so a second load creates a second
        // manager and a second music object.
        scenes.RegisterScene("HomeScene", [this](Node& root) {
            // The template moves into the pool, which starts with two copies of it.
            auto playerTemplate = std::make_unique<Node>(engine, "SoundFx");
            playerTemplate->Attach<SoundFx>(audio);
            Node& managerObject = root.CreateChild("SoundManager");
            managerObject.Attach<ObjectPool>(std::move(playerTemplate), 2);
            managerObject.Attach<SoundManager>(store, scenes).sounds = {
                {"CandyMatch", 0.5}, {"Error", 0.4}, {"Rain", 2.0}};
            root.CreateChild("BackgroundMusic")
                .Attach<BackgroundMusic>(audio, store, scenes, AudioClip{"Music", 120.0});
        });
    }

    // Loading is left to the tests because the manager and the music take their state from the
    // store; a test that wants other flags must write them first.
    void Load() {
        scenes.LoadScene("HomeScene");
        manager = SoundManager::instance;
        ASSERT_NE(manager, nullptr);
    }

    // The clips of the players handed out, in pool order.
    std::vector<std::string> ActivePlayers() const {
        // A pooled player is a child of the pool's node and is live only while it is handed out,
        // so the live children are the effects now playing. Load must have set the manager before.
        std::vector<std::string> clips;
        for (const auto& player : manager->soundPool->GetNode().Children()) {
            if (player->IsLiveSelf()) {
                clips.push_back(player->Find<SoundFx>()->Clip().name);
            }
        }
        return clips;
    }

    HeadlessAudioOutput::VoiceState MusicVoice() const {
        return audio.GetVoice(BackgroundMusic::instance->audioSource);
    }

    // Members are destroyed in reverse order, so the scene manager goes before the store, the
    // audio output, the engine and the log that its objects were given.
    Testing::RecordingLog log;
    Engine engine{log};
    HeadlessAudioOutput audio;
    Platform::Headless::MemoryKeyValueStore store;
    SceneManager scenes{engine};
    SoundManager* manager = nullptr;
};

TEST_F(SoundManagerTest, AnEffectPlaysOnAPooledPlayerThatReturnsATenthOfASecondAfterTheClip) {
    Load();
    EXPECT_EQ(manager->soundPool->ReadyCount(), 2u);
    manager->PlaySound("CandyMatch", false);
    EXPECT_EQ(ActivePlayers(), (std::vector<std::string>{"CandyMatch"}));
    // The music comes first because loading the scene already started it.
    EXPECT_EQ(audio.PlayedClips(), (std::vector<std::string>{"Music", "CandyMatch"}));
    // The clip lasts 0.5 s and the player is held 0.1 s longer, so it is still out one microsecond
    // before 0.6 s and back exactly at 0.6 s.
    engine.Advance(SecondsToMicroseconds(0.6) - 1);
    EXPECT_EQ(ActivePlayers().size(), 1u);
    engine.Advance(1);
    EXPECT_TRUE(ActivePlayers().empty());
    EXPECT_EQ(manager->soundPool->ReadyCount(), 2u);
    // Still two copies: the player went back for reuse and the pool did not grow.
    EXPECT_EQ(manager->soundPool->CopyCount(), 2u);
}

TEST_F(SoundManagerTest, TheEnginesSoundsArePlayedByTheManager) {
    Load();
    engine.GetSoundPlayer().PlaySound("Error");
    EXPECT_EQ(ActivePlayers(), (std::vector<std::string>{"Error"}));
}

TEST_F(SoundManagerTest, EffectsAreDroppedWhileSoundIsOffAndAnAbsentFlagMeansOn) {
    Load();
    manager->PlaySound("Error", false);
    EXPECT_EQ(ActivePlayers().size(), 1u);
    manager->ToggleSound();
    EXPECT_EQ(store.GetInt("sound_enabled", -1), 0);
    manager->PlaySound("CandyMatch", false);
    EXPECT_EQ(ActivePlayers(), (std::vector<std::string>{"Error"}));
    manager->SetSoundEnabled(true);
    EXPECT_EQ(store.GetInt("sound_enabled", -1), 1);
    // The first effect is still out because no time has passed, and the one dropped while sound
    // was off is not made up for, so this call brings the count to two.
    manager->PlaySound("CandyMatch", false);
    EXPECT_EQ(ActivePlayers().size(), 2u);
}

TEST_F(SoundManagerTest, StopSoundReturnsEveryPlayerOfThatClipAtOnce) {
    Load();
    manager->PlaySound("CandyMatch", false);
    manager->PlaySound("Error", false);
    manager->PlaySound("CandyMatch", false);
    EXPECT_EQ(manager->soundPool->CopyCount(), 4u); // the pool doubled for the third
    manager->StopSound("CandyMatch");
    EXPECT_EQ(ActivePlayers(), (std::vector<std::string>{"Error"}));
    // Counts the stop requests that reached the audio output, one for each of the two CandyMatch
    // players, so a player cannot return to the pool with its voice left running.
    int stopped = 0;
    for (const auto& request : audio.Requests()) {
        stopped += request.kind == HeadlessAudioOutput::RequestKind::Stop ? 1 : 0;
    }
    EXPECT_EQ(stopped, 2);
}

TEST_F(SoundManagerTest, ALoopedEffectPlaysOnUntilItIsStopped) {
    Load();
    manager->PlaySound("Rain", true);
    // The clip is 2 s long, so 30 s is far past the 2.1 s after which an unlooped player would
    // have returned.
    engine.Advance(SecondsToMicroseconds(30.0));
    EXPECT_EQ(ActivePlayers(), (std::vector<std::string>{"Rain"}));
    manager->StopSound("Rain");
    EXPECT_TRUE(ActivePlayers().empty());
}

TEST_F(SoundManagerTest, OnlyRegisteredNamesPlayAndAnUnknownOneIsLogged) {
    Load();
    // This clip is not among the sounds the scene gave the manager, so its name is unknown until
    // AddSounds is called.
    const std::vector<AudioClip> boardSounds{{"Honey", 0.6}};
    manager->PlaySound("Honey", false);
    EXPECT_TRUE(ActivePlayers().empty());
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines.back().message, "Sound Honey is not registered");

    manager->AddSounds(boardSounds);
    manager->PlaySound("Honey", false);
    EXPECT_EQ(ActivePlayers(), (std::vector<std::string>{"Honey"}));

    // A clip forgotten while it plays keeps playing to its end.
    manager->RemoveSounds(boardSounds);
    EXPECT_FALSE(manager->nameToSound.contains("Honey"));
    // 0.6 s of clip and the 0.1 s after it; the running player no longer needs the name to find
    // its way back.
    engine.Advance(SecondsToMicroseconds(0.7));
    EXPECT_TRUE(ActivePlayers().empty());
}

TEST_F(SoundManagerTest, TogglingMusicFromOneMutesAtOnceAndStoresZeroAndBack) {
    EXPECT_EQ(store.SetInt("music_enabled", 1), Platform::StoreResult::Written);
    Load();
    EXPECT_FALSE(MusicVoice().muted);
    EXPECT_TRUE(MusicVoice().playing);
    // Both the stored flag and the voice change within the call; no frame is stepped before they
    // are read.
    manager->ToggleMusic();
    EXPECT_EQ(store.GetInt("music_enabled", -1), 0);
    EXPECT_TRUE(MusicVoice().muted);
    manager->ToggleMusic();
    EXPECT_EQ(store.GetInt("music_enabled", -1), 1);
    EXPECT_FALSE(MusicVoice().muted);
    manager->SetMusicEnabled(false);
    EXPECT_EQ(store.GetInt("music_enabled", -1), 0);
    EXPECT_TRUE(MusicVoice().muted);
    EXPECT_TRUE(MusicVoice().playing); // muted, not stopped
}

TEST_F(SoundManagerTest, TheMusicStartsMutedWhenItIsOffAndLoops) {
    // Has to be written before the scene loads, since the music decides on muting as it starts.
    EXPECT_EQ(store.SetInt("music_enabled", 0), Platform::StoreResult::Written);
    Load();
    EXPECT_TRUE(MusicVoice().muted);
    EXPECT_TRUE(MusicVoice().playing);
    EXPECT_TRUE(MusicVoice().loop);
    EXPECT_EQ(MusicVoice().clip, "Music");
}

TEST_F(SoundManagerTest, LaterCopiesInOtherScenesDestroyThemselvesAndTheFirstPlaysOn) {
    Load();
    BackgroundMusic* music = BackgroundMusic::instance;
    EXPECT_TRUE(scenes.IsPersistent(manager->GetNode()));
    EXPECT_TRUE(scenes.IsPersistent(music->GetNode()));

    scenes.LoadScene("HomeScene"); // brings its own copies
    // One frame later the new copies are gone from the scene.
    engine.Step(16'667);
    EXPECT_EQ(SoundManager::instance, manager);
    EXPECT_EQ(BackgroundMusic::instance, music);
    // A copy that destroys itself must not take the engine's sound player away from the first
    // manager.
    EXPECT_EQ(&engine.GetSoundPlayer(), static_cast<SoundPlayer*>(manager));
    // The persistent pair no longer sits under the scene root, so an empty root means that both
    // copies have gone.
    EXPECT_EQ(scenes.CurrentSceneRoot()->Children().size(), 0u);
    // A single entry shows that the second music object never began to play.
    EXPECT_EQ(audio.PlayedClips(), (std::vector<std::string>{"Music"}));
    EXPECT_EQ(manager->GetBackgroundMusic(), music);
    manager->PlaySound("Error", false);
    EXPECT_EQ(ActivePlayers(), (std::vector<std::string>{"Error"}));
}

TEST_F(SoundManagerTest, TheEngineFallsSilentWhenTheManagerGoes) {
    Load();
    manager->GetNode().Destroy();
    engine.Step(16'667);
    EXPECT_EQ(SoundManager::instance, nullptr);
    // The player is asked for again after the manager's node is destroyed, so the engine must not
    // hand out the manager that is gone.
    engine.GetSoundPlayer().PlaySound("Error"); // nothing to play it, and no harm
    EXPECT_EQ(audio.PlayedClips(), (std::vector<std::string>{"Music"}));
}

TEST_F(SoundManagerTest, AbsentFlagsReadAsOff) {
    EXPECT_EQ(store.DeleteKey("sound_enabled"), Platform::StoreResult::Written);
    EXPECT_EQ(store.DeleteKey("music_enabled"), Platform::StoreResult::Written);
    Load();
    EXPECT_FALSE(manager->IsSoundEnabled());
    EXPECT_FALSE(manager->IsMusicEnabled());
    EXPECT_TRUE(MusicVoice().muted);
    // The absent flag counts as off, so the first toggle stores 1 rather than 0.
    manager->ToggleMusic();
    EXPECT_EQ(store.GetInt("music_enabled", -1), 1);
    EXPECT_FALSE(MusicVoice().muted);
}

} // namespace
} // namespace Tessel::Core
