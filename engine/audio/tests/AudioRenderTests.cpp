/*
 * Renders real sound through OpenAL Soft's loopback device, with no need for audio hardware, and
 * measures the recorded result. One looping source plays into a silenced group throughout, while a
 * second starts after half a second. The mix is written to a WAV file, loaded back and judged by
 * its loudness in two time windows.
 */
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SoundSynth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <unistd.h>

namespace engine {
namespace {

// RMS of a stereo window [from, to) seconds of a clip, 0..1.
double WindowRms(const AudioClip& clip, float from, float to) {
    const auto rate = static_cast<std::size_t>(clip.SampleRate());
    const auto channels = static_cast<std::size_t>(clip.Channels());
    // Whole frames are computed first and then multiplied by the channel count, so a window starts
    // on a frame boundary: 0.5 s at 22050 Hz is frame 11025, sample 22050 in stereo.
    const auto first = static_cast<std::size_t>(from * static_cast<float>(rate)) * channels;
    const auto last = std::min(clip.Samples().size(), static_cast<std::size_t>(to * static_cast<float>(rate)) * channels);
    double sum = 0.0;
    for (std::size_t i = first; i < last; ++i) {
        sum += static_cast<double>(clip.Samples()[i]) * clip.Samples()[i];
    }
    // An empty window, or one that starts past the end of the clip, gives 0; the test also keeps
    // the unsigned subtraction from wrapping.
    return last > first ? std::sqrt(sum / static_cast<double>(last - first)) / 32768.0 : 0.0;
}

TEST(AudioRender, APlayedSoundIsAudibleInTheRenderedMix) {
    OpenAlBackendSettings settings;
    settings.loopback = true;
    settings.sampleRate = 22050;
    settings.voiceCount = 8;
    auto backend = OpenAlAudioBackend::Create(settings);
    if (!backend) {
        GTEST_SKIP() << "OpenAL Soft's loopback device is not available";
    }
    // The engine takes ownership of the backend on the next line, so this raw pointer is valid
    // only while audio lives.
    OpenAlAudioBackend* device = backend.get();
    AudioEngine audio(std::move(backend));

    const auto shot = audio.CreateSource();
    audio.SetClip(shot, SynthesizeSound("Attack/Pistol/Normal"));
    const auto muted = audio.CreateSource();
    audio.SetClip(muted, SynthesizeSound("Car/Engine/Variant1/G1"));
    audio.SetLoop(muted, true);
    audio.SetOutputGroup(muted, "Music");
    audio.Mixer().SetFloat("musicVol", AudioMixer::VolumeToDecibels(0.0f));
    audio.Play(muted); // plays through a silenced group: must not be heard

    for (int frame = 0; frame < 25; ++frame) { // 0.5 s of silence
        audio.Update(0.02f);
    }
    audio.Play(shot);
    for (int frame = 0; frame < 25; ++frame) { // 0.5 s with the shot
        audio.Update(0.02f);
    }

    // The process id keeps test processes running at the same time from sharing a file.
    const auto path = std::filesystem::temp_directory_path() / ("velk-mix-" + std::to_string(::getpid()) + ".wav");
    ASSERT_TRUE(device->WriteRecording(path));
    std::string error;
    const auto mix = AudioClip::LoadWav(path, &error);
    std::filesystem::remove(path);
    ASSERT_TRUE(mix) << error;
    EXPECT_EQ(mix->Channels(), 2);
    // Fifty updates of 0.02 s make one second of sound.
    EXPECT_NEAR(mix->Length(), 1.0f, 0.01f);
    // The window stops 50 ms short of the shot at 0.5 s, so slight timing differences cannot bring
    // it in.
    EXPECT_LT(WindowRms(*mix, 0.0f, 0.45f), 0.001) << "silent before the shot (the muted engine is not heard)";
    EXPECT_GT(WindowRms(*mix, 0.5f, 0.65f), 0.02) << "the shot is audible";
}

} // namespace
} // namespace engine
