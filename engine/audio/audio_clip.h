#pragma once
// Sound clips. A clip is a sound file under the content folder (WAV or Ogg
// Vorbis, made by art/sound) or is synthesised from a small recipe (a tone
// with an envelope, or a loop of notes: quick fixtures for tests). Headless
// only its length matters; the player renders it to samples and mixes them.
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/asset.h"

namespace engine {

enum class Waveform { Sine, Square, Saw, Triangle, Noise };

// One sound: a waveform whose pitch sweeps from `frequency` to
// `frequencyEnd` over `duration`, shaped by a linear attack and an
// exponential-looking decay to silence at the end.
struct ToneRecipe {
    Waveform waveform = Waveform::Sine;
    float frequency = 440;     // Hz at the start
    float frequencyEnd = 440;  // Hz at the end (equal: no sweep)
    float duration = 0.25f;    // seconds
    float attack = 0.01f;      // seconds to full volume
    float decay = 0.2f;        // seconds of fade-out before the end
    float volume = 1;          // 0..1
};

// A short tune for music loops: notes one after the other, 0 Hz a rest.
struct MusicNote {
    float frequency = 440;
    float beats = 1;
};
struct MusicRecipe {
    Waveform waveform = Waveform::Triangle;
    float tempo = 120;  // beats per minute
    float volume = 0.5f;
    std::vector<MusicNote> notes;
    // A low drone under the tune, 0 for none.
    float bassFrequency = 0;
};

class AudioClip : public Asset {
public:
    static constexpr const char* kKind = "AudioClip";
    static constexpr int kSampleRate = 44100;

    enum class Source { Tone, Music, File };
    Source source = Source::Tone;
    ToneRecipe tone;
    MusicRecipe music;
    std::string filePath;  // a WAV or Ogg Vorbis file
    float length = 0;      // seconds

    static std::shared_ptr<AudioClip> fromTone(std::string name, ToneRecipe recipe);
    static std::shared_ptr<AudioClip> fromMusic(std::string name, MusicRecipe recipe);
    // Reads the file's header for the length; throws std::runtime_error
    // naming the file when it is missing or not a readable WAV or Ogg Vorbis.
    static std::shared_ptr<AudioClip> fromFile(std::string name, std::string path);
};

// Interleaved stereo float samples (left, right) in [-1, 1] at
// AudioClip::kSampleRate; recipes sound the same on both sides. Throws
// std::runtime_error for an unreadable file.
std::vector<float> renderClip(const AudioClip& clip);

}  // namespace engine
