// The sounds the game ships (made by art/sound): every clip under
// content/audio loads, is stereo at 44.1 or 48 kHz and never comes within
// 1 dB of full scale, so nothing clips however the mixer adds them up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/sound_file.h"
#include "engine/content/asset_library.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

const fs::path kContent = LONGSHOT_CONTENT_DIR;

// Clip names under audio/, e.g. "audio/enemies/Shot 3".
std::vector<std::string> clipNames() {
    std::vector<std::string> out;
    // A clip is found by its .json description, not by its sound file. The name is the path below
    // the content folder without the extension, which is the form the library loads.
    for (const auto& e : fs::recursive_directory_iterator(kContent / "audio"))
        if (e.path().extension() == ".json") out.push_back(fs::relative(e.path(), kContent).replace_extension().generic_string());
    // Directory order is unspecified, so sorting keeps the order of failures the same between
    // runs.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

TEST(ContentAudio, EveryClipIsAStereoFileThatPeaksAtMostMinusOneDecibel) {
    content::AssetLibrary library(kContent);
    // One decibel below full scale as a linear level: 10 to the power of -1/20, about 0.891.
    const float limit = std::pow(10.0f, -1.0f / 20);
    auto names = clipNames();
    ASSERT_GE(names.size(), 23u) << "the clips the scene names, at least";
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // The cast gives null for an asset of another type, which the next line reports.
        auto clip = std::dynamic_pointer_cast<const AudioClip>(library.load(name));
        ASSERT_TRUE(clip);
        ASSERT_EQ(clip->source, AudioClip::Source::File) << "shipped clips are made by art/sound, not recipes";
        // Channels and rate are read from the file itself, because rendering converts every clip
        // to stereo frames at the engine's own rate and would hide them.
        SoundFileInfo info = probeSoundFile(clip->filePath);
        EXPECT_EQ(info.channels, 2);
        EXPECT_TRUE(info.rate == 44100 || info.rate == 48000) << info.rate;
        EXPECT_GT(clip->length, 0.01f);
        auto samples = renderClip(*clip);
        EXPECT_NEAR(double(samples.size() / 2), double(clip->length) * AudioClip::kSampleRate, 2) << "the length read from the header is the length heard";
        float peak = 0;
        for (float s : samples) peak = std::max(peak, std::fabs(s));
        EXPECT_LE(peak, limit) << "peak " << 20 * std::log10(peak) << " dBFS";
        // Guards against a file that loads with the right length but holds next to nothing.
        EXPECT_GT(peak, 0.01f) << "silent";
    }
}

// Adds up every regular file under the audio folder, descriptions as well as sounds, against
// 12582912 bytes.
TEST(ContentAudio, TheSoundsStayUnderTwelveMegabytes) {
    uintmax_t bytes = 0;
    for (const auto& e : fs::recursive_directory_iterator(kContent / "audio"))
        if (e.is_regular_file()) bytes += e.file_size();
    EXPECT_LT(bytes, 12u * 1024 * 1024);
}
