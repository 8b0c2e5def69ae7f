/*
 * Opens the default SDL audio device and lets its callback pull sound from the mixer, which
 * prepare() and update() feed. If opening fails, device_ stays 0 and those calls do nothing.
 */
#include "audio_output.h"

#include "engine/log/log.h"

AudioOutput::AudioOutput() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::log::info("no audio device ({}): playing without sound", SDL_GetError());
        return;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = engine::AudioClip::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &AudioOutput::callback;
    want.userdata = this;
    // No changes allowed: SDL converts to whatever the device wants.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        engine::log::info("no audio device ({}): playing without sound", SDL_GetError());
        return;
    }
    // SDL opens devices paused; the callback starts running only now.
    SDL_PauseAudioDevice(device_, 0);
}

AudioOutput::~AudioOutput() {
    // Closing stops the callback before mixer_, which it uses, is destroyed.
    if (device_) SDL_CloseAudioDevice(device_);
}

void AudioOutput::prepare(const std::vector<engine::AssetRef<engine::AudioClip>>& clips) {
    if (!device_) return;
    for (const auto& clip : clips) mixer_.prepare(clip);
}

void AudioOutput::update(const std::vector<engine::Voice>& voices, float now) {
    if (device_) mixer_.update(voices, now);
}

void AudioOutput::callback(void* self, Uint8* stream, int bytes) {
    // Bytes become stereo frames: 8192 bytes at 8 per frame are 1024 frames.
    static_cast<AudioOutput*>(self)->mixer_.mix(reinterpret_cast<float*>(stream), bytes / int(2 * sizeof(float)));
}
