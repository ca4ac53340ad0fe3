/*
 * Follows a sound from a PlaySound attachment through the SoundManager to the headless audio
 * output, whose requests and voices can be inspected. The manager shares its node with a pool of
 * SoundFx nodes, and the scene holding them must be loaded before anything is played.
 */
#include "backends/headless/headless_audio_output.h"
#include "backends/headless/memory_key_value_store.h"
#include "core/engine.h"
#include "core/object_pool.h"
#include "core/play_sound.h"
#include "core/scene_manager.h"
#include "core/sound_fx.h"
#include "core/sound_manager.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Tessel::Core {
namespace {

TEST(PlaySoundTest, PlaysLoopsAndStopsThroughTheSoundManagerThatPlays) {
    Engine engine;
    Platform::Headless::HeadlessAudioOutput audio;
    Platform::Headless::MemoryKeyValueStore store;
    EXPECT_EQ(store.SetInt("sound_enabled", 1), Platform::StoreResult::Written);
    SceneManager scenes(engine);
    scenes.RegisterScene("LevelScene", [&](Node& root) {
        auto playerTemplate = std::make_unique<Node>(engine, "SoundFx");
        playerTemplate->Attach<SoundFx>(audio);
        Node& managerObject = root.CreateChild("SoundManager");
        managerObject.Attach<ObjectPool>(std::move(playerTemplate));
        managerObject.Attach<SoundManager>(store, scenes).sounds = {{"Rain", 2.0}, {"Button", 0.3}};
        // The attachment is handed no manager, only a place in the same scene, so it has to find
        // the one that plays by itself.
        root.CreateChild("LosePopup").Attach<PlaySound>();
    });
    scenes.LoadScene("LevelScene");
    const PlaySound* sound = scenes.FindObject("LosePopup")->Find<PlaySound>();

    sound->PlayLooped("Rain");
    sound->Play("Button");
    // Five seconds outlasts the 2.0 listed for Rain, so only looping can keep it playing. The
    // repeats make no new requests: the list of played clips ends with two entries.
    engine.Advance(SecondsToMicroseconds(5.0));
    const auto rain = audio.GetVoice(audio.Requests()[0].voice);
    EXPECT_EQ(rain.clip, "Rain");
    EXPECT_TRUE(rain.loop);
    EXPECT_TRUE(rain.playing);
    sound->Stop("Rain");
    EXPECT_FALSE(audio.GetVoice(audio.Requests()[0].voice).playing);
    EXPECT_EQ(audio.PlayedClips(), (std::vector<std::string>{"Rain", "Button"}));
}

} // namespace
} // namespace Tessel::Core
