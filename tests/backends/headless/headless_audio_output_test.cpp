/*
 * Drives an audio output that makes no sound but remembers, and checks its two records: the
 * present state of each voice and the log of requests in call order. The two can differ, because a
 * request on a closed voice is logged without changing that voice.
 */
#include "backends/headless/headless_audio_output.h"

#include <gtest/gtest.h>

namespace Tessel::Platform::Headless {
namespace {

using Kind = HeadlessAudioOutput::RequestKind;
using Request = HeadlessAudioOutput::Request;

TEST(HeadlessAudioOutputTest, EachVoiceKeepsItsOwnClipLoopMuteAndPlayingState) {
    HeadlessAudioOutput output;
    const AudioOutput::Voice music = output.OpenVoice();
    const AudioOutput::Voice effect = output.OpenVoice();
    ASSERT_NE(music, effect);

    output.Play(music, {"Music", 60.0}, true);
    output.Play(effect, {"CandyMatch", 0.4}, false);
    // Muting must leave the voice playing, and stopping the other must leave its clip name
    // readable. The checks below hold these states apart.
    output.SetMuted(music, true);
    output.Stop(effect);

    const auto musicState = output.GetVoice(music);
    EXPECT_TRUE(musicState.open);
    EXPECT_EQ(musicState.clip, "Music");
    EXPECT_TRUE(musicState.loop);
    EXPECT_TRUE(musicState.muted);
    EXPECT_TRUE(musicState.playing);

    const auto effectState = output.GetVoice(effect);
    EXPECT_EQ(effectState.clip, "CandyMatch");
    EXPECT_FALSE(effectState.loop);
    EXPECT_FALSE(effectState.muted);
    EXPECT_FALSE(effectState.playing);
}

TEST(HeadlessAudioOutputTest, ARequestLogKeepsTheOrderAndAClosedVoiceIsNeverReused) {
    HeadlessAudioOutput output;
    const AudioOutput::Voice first = output.OpenVoice();
    output.Play(first, {"Error", 0.2}, false);
    output.CloseVoice(first);
    const AudioOutput::Voice second = output.OpenVoice();
    // The voice is closed, so its state keeps the clip "Error" and stays silent, but the request
    // still enters the log.
    output.Play(first, {"Ignored", 0.2}, false);

    EXPECT_NE(first, second);
    EXPECT_FALSE(output.GetVoice(first).open);
    EXPECT_FALSE(output.GetVoice(first).playing);
    EXPECT_EQ(output.GetVoice(first).clip, "Error");
    EXPECT_EQ(output.OpenVoiceCount(), 1);
    // Open and close requests carry an empty clip name and no loop. The last entry is the play on
    // the closed voice.
    const std::vector<Request> expected{
        {Kind::Open, first, "", false},        {Kind::Play, first, "Error", false},
        {Kind::Close, first, "", false},       {Kind::Open, second, "", false},
        {Kind::Play, first, "Ignored", false},
    };
    EXPECT_EQ(output.Requests(), expected);
    // This list follows the requests, not the voices, so it includes the clip that was asked for
    // after the close.
    EXPECT_EQ(output.PlayedClips(), (std::vector<std::string>{"Error", "Ignored"}));
}

} // namespace
} // namespace Tessel::Platform::Headless
