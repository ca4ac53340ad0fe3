/*
 * Turns numbered voices into mixer channels and named clips into cached mixer chunks. The
 * constructor opens the device and sets `open_` only when every step worked; without it no voice
 * gets a channel, so playing, stopping and muting find -1 and do nothing. Play looks up the
 * voice's channel, then the clip's chunk, which is synthesised on first use and kept until the
 * destructor frees it.
 */
#include "backends/sdl/sdl_audio_output.h"

#include "backends/frontend/sound_synth.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <cstring>

namespace Tessel::Platform::Sdl {

SdlAudioOutput::SdlAudioOutput(Core::Log& log) : log_(log) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log_.Warning(std::string("no sound: ") + SDL_GetError());
        return;
    }
    if (Mix_OpenAudio(Frontend::SoundSynth::SAMPLE_RATE, AUDIO_S16SYS, 2, 1024) != 0) {
        log_.Warning(std::string("no sound: ") + Mix_GetError());
        // The destructor returns early while `open_` is false, so the subsystem started above has
        // to be stopped here.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    open_ = true;
}

SdlAudioOutput::~SdlAudioOutput() {
    if (!open_) {
        return;
    }
    // Channel -1 means all of them: nothing may still be reading samples when the chunks are
    // freed.
    Mix_HaltChannel(-1);
    for (auto& [name, chunk] : clips_) {
        if (chunk) {
            Mix_FreeChunk(chunk);
        }
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

AudioOutput::Voice SdlAudioOutput::OpenVoice() {
    const Voice voice = nextVoice_++;
    // Entries are never erased from `channels_`, so its size is the next unused channel: voice 1
    // gets channel 0, voice 2 channel 1. Mix_AllocateChannels(-1) only asks for the count; with 8
    // channels, the ninth voice needs channel 8 and the mixer grows to 16.
    if (open_) {
        // Voices are few (the pool of players and the music); the mixer grows to hold them.
        const int channel = static_cast<int>(channels_.size());
        if (Mix_AllocateChannels(-1) <= channel) {
            Mix_AllocateChannels(channel + 8);
        }
        channels_.emplace(voice, channel);
    }
    return voice;
}

void SdlAudioOutput::CloseVoice(Voice voice) {
    if (const int channel = ChannelOf(voice); channel >= 0) {
        Mix_HaltChannel(channel);
    }
    // The channel stays allocated; closed voices are never reused, so it simply stays quiet.
}

int SdlAudioOutput::ChannelOf(Voice voice) const {
    const auto found = channels_.find(voice);
    return found == channels_.end() ? -1 : found->second;
}

Mix_Chunk* SdlAudioOutput::ChunkOf(const AudioClip& clip) {
    if (const auto found = clips_.find(clip.name); found != clips_.end()) {
        return found->second;
    }
    const std::vector<std::int16_t> samples = Frontend::SoundSynth::Clip(clip);
    const std::size_t bytes = samples.size() * sizeof(std::int16_t);
    // Mix_FreeChunk releases the samples with SDL's own allocator, so they must come from
    // SDL_malloc, not from the vector.
    auto* buffer = static_cast<Uint8*>(SDL_malloc(bytes));
    Mix_Chunk* chunk = nullptr;
    if (buffer) {
        std::memcpy(buffer, samples.data(), bytes);
        // The chunk owns the buffer: Mix_FreeChunk releases it.
        chunk = Mix_QuickLoad_RAW(buffer, static_cast<Uint32>(bytes));
        if (chunk) {
            chunk->allocated = 1;
        } else {
            SDL_free(buffer);
        }
    }
    if (!chunk) {
        // Kept as it is, so that the sound is neither made again nor reported again.
        log_.Error("the sound \"" + clip.name +
                   "\" cannot be made: " + (buffer ? Mix_GetError() : "no memory for its samples"));
    }
    clips_.emplace(clip.name, chunk);
    return chunk;
}

void SdlAudioOutput::Prepare(const AudioClip& clip) {
    if (open_) {
        ChunkOf(clip);
    }
}

void SdlAudioOutput::Play(Voice voice, const AudioClip& clip, bool loop) {
    const int channel = ChannelOf(voice);
    if (channel < 0) {
        return;
    }
    if (Mix_Chunk* chunk = ChunkOf(clip)) {
        // A loop count of -1 repeats without end and 0 plays once. The name is inserted only after
        // a refusal, and only its first insertion lets the error be logged.
        if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0 &&
            unplayable_.insert(clip.name).second) {
            log_.Error("the sound \"" + clip.name + "\" cannot be played: " + Mix_GetError());
        }
    }
}

void SdlAudioOutput::Stop(Voice voice) {
    if (const int channel = ChannelOf(voice); channel >= 0) {
        Mix_HaltChannel(channel);
    }
}

void SdlAudioOutput::SetMuted(Voice voice, bool muted) {
    if (const int channel = ChannelOf(voice); channel >= 0) {
        Mix_Volume(channel, muted ? 0 : MIX_MAX_VOLUME);
    }
}

} // namespace Tessel::Platform::Sdl
