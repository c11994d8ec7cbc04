/*
 * Checks WAV reading and writing, and the clips synthesised from sound ids. The WAV tests write a
 * file and load it back, or build small files in memory byte by byte, so that the expected samples
 * can be worked out by hand. The synthesiser tests run a table of ids through classification and
 * synthesis, then check that clips are audible, repeatable and smooth at the loop point.
 */
#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundSynth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace engine {
namespace {

// Root mean square on a scale where full range is 1. An empty clip counts as silent, which avoids
// dividing by zero.
double Rms(const AudioClip& clip) {
    double sum = 0.0;
    for (const auto s : clip.Samples()) {
        sum += static_cast<double>(s) * s;
    }
    return clip.Samples().empty() ? 0.0 : std::sqrt(sum / static_cast<double>(clip.Samples().size())) / 32768.0;
}

// The process id keeps test processes that run at the same time from overwriting each other's
// files.
std::filesystem::path TempFile(const char* name) {
    return std::filesystem::temp_directory_path() / (std::string("velk-audio-") + std::to_string(::getpid()) + name);
}

TEST(AudioClip, WavFilesRoundTripAndBrokenOnesAreRefused) {
    // Eight values in two channels make four frames. Both 16-bit extremes are included, so a
    // writer or reader that clips or rescales would fail the comparison.
    const std::vector<std::int16_t> samples = {0, 1000, -1000, 32767, -32768, 5, 6, 7};
    const auto path = TempFile("roundtrip.wav");
    ASSERT_TRUE(WriteWavFile(path, 22050, 2, samples));
    std::string error;
    const auto clip = AudioClip::LoadWav(path, &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->SampleRate(), 22050);
    EXPECT_EQ(clip->Channels(), 2);
    EXPECT_EQ(clip->FrameCount(), 4u);
    EXPECT_EQ(clip->Samples(), samples);
    EXPECT_FLOAT_EQ(clip->Length(), 4.0f / 22050.0f);
    std::filesystem::remove(path);

    // A RIFF container whose form type is AVI rather than WAVE, so the refusal has to come from
    // checking the form type and not just the first four bytes.
    const std::uint8_t notWav[] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '};
    EXPECT_FALSE(AudioClip::ParseWav("x", notWav, &error));
    EXPECT_NE(error.find("not a RIFF/WAVE"), std::string::npos);
    EXPECT_FALSE(AudioClip::LoadWav("/no/such/file.wav", &error));
}

TEST(AudioClip, ParsesTheCommonSampleFormats) {
    // A fmt chunk, then a data chunk holding one frame of the given encoding of full-scale positive.
    auto make = [](std::uint16_t format, std::uint16_t bits, std::vector<std::uint8_t> frame) {
        // The RIFF size stays 0, so these cases rely on the parser not insisting on it. The 16 is
        // the length of the fmt chunk, low byte first.
        std::vector<std::uint8_t> out = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0};
        const std::uint16_t channels = 1;
        const std::uint32_t rate = 8000;
        for (int i = 0; i < 2; ++i) out.push_back(static_cast<std::uint8_t>(format >> (8 * i)));
        for (int i = 0; i < 2; ++i) out.push_back(static_cast<std::uint8_t>(channels >> (8 * i)));
        // WAV numbers are little-endian: 8000 is 0x1F40 and goes out as 40 1F 00 00.
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(rate >> (8 * i)));
        for (int i = 0; i < 4; ++i) out.push_back(0);
        // Bytes per frame, which for one channel is the sample size: 3 for 24 bits.
        out.push_back(static_cast<std::uint8_t>(bits / 8));
        out.push_back(0);
        out.push_back(static_cast<std::uint8_t>(bits));
        out.push_back(0);
        // One byte is enough for the data size because the frames here hold at most four bytes.
        out.insert(out.end(), {'d', 'a', 't', 'a', static_cast<std::uint8_t>(frame.size()), 0, 0, 0});
        out.insert(out.end(), frame.begin(), frame.end());
        return out;
    };
    struct Case {
        const char* name;
        std::vector<std::uint8_t> data;
        std::int16_t sample;
    };
    const float half = 0.5f;
    std::vector<std::uint8_t> floatBytes(4);
    std::memcpy(floatBytes.data(), &half, 4);
    // Each row encodes half of full scale, 16384 in 16 bits. Eight-bit WAV is unsigned around 128,
    // so 192 gives (192 - 128) * 256 = 16384; the wider integers keep their top 16 bits, 0x4000.
    // The check allows a difference of 1 for rounding.
    const Case cases[] = {
        {"8-bit", make(1, 8, {192}), 16384},
        {"16-bit", make(1, 16, {0x00, 0x40}), 16384},
        {"24-bit", make(1, 24, {0x00, 0x00, 0x40}), 16384},
        {"32-bit", make(1, 32, {0x00, 0x00, 0x00, 0x40}), 16384},
        {"float", make(3, 32, floatBytes), 16384},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto clip = AudioClip::ParseWav(c.name, c.data, &error);
        ASSERT_TRUE(clip) << c.name << ": " << error;
        ASSERT_EQ(clip->Samples().size(), 1u) << c.name;
        EXPECT_NEAR(clip->Samples()[0], c.sample, 1) << c.name;
    }
    std::string error;
    // Format 2 is ADPCM, which must be refused with a reason rather than read as plain samples.
    EXPECT_FALSE(AudioClip::ParseWav("adpcm", make(2, 4, {0}), &error));
    EXPECT_NE(error.find("unsupported sample format"), std::string::npos);
}

TEST(SoundSynth, EverySoundIdGetsAnAudibleSoundOfItsKind) {
    struct Case {
        const char* id;
        SynthSoundKind kind;
    };
    // Several ids match more than one rule and so pin down the rule order: "Hit/MetalBarrel" must
    // be metal although it starts with "Hit/", and "Ambient/Ocean1" must be water.
    const Case cases[] = {
        {"Attack/Pistol/Normal", SynthSoundKind::Shot},
        {"Attack/Shotgun/Normal", SynthSoundKind::Shot},
        {"Attack/Helicopter/MachineGun", SynthSoundKind::Shot},
        {"Attack/Rifle/Laser/Automatic", SynthSoundKind::Laser},
        {"Attack/Launcher/Rocket", SynthSoundKind::Launcher},
        {"Attack/Explosion/Fire", SynthSoundKind::Explosion},
        {"Attack/Melee", SynthSoundKind::Hit},
        {"Car/Engine/Variant3/G4", SynthSoundKind::Engine},
        {"Car/Engine/Variant1/Traffic", SynthSoundKind::Engine},
        {"Glider/Engine/Default", SynthSoundKind::Engine},
        {"Helicopter/Blades", SynthSoundKind::Rotor},
        {"Car/CopSiren", SynthSoundKind::Siren},
        {"Car/Brake", SynthSoundKind::Brake},
        {"Car/Enter", SynthSoundKind::Door},
        {"Hit/Bullet/Body", SynthSoundKind::Hit},
        {"Hit/MetalBarrel", SynthSoundKind::Metal},
        {"Hit/HitMark", SynthSoundKind::Click},
        {"Move/Human", SynthSoundKind::Footstep},
        {"Player/Swim", SynthSoundKind::Splash},
        {"Environment/WaterStream", SynthSoundKind::Water},
        {"Ambient/CityPark1", SynthSoundKind::Ambient},
        {"Ambient/Ocean1", SynthSoundKind::Water},
        {"UI/ButtonClick", SynthSoundKind::Click},
        {"UI/MenuTabSelect", SynthSoundKind::Click},
        {"Pickup/Money", SynthSoundKind::Chime},
        {"Quest/Complete", SynthSoundKind::Fanfare},
        {"Quest/Fail", SynthSoundKind::Failure},
        {"NPC/Vocalize/Hit/Woman", SynthSoundKind::Voice},
        {"Player/HealthLow", SynthSoundKind::Heartbeat},
        {"Player/StaminaLow", SynthSoundKind::Breath},
        {"Parachute/AmbientWind", SynthSoundKind::Wind},
        {"Music/MenuMusic", SynthSoundKind::Music},
        {"Radio/Station1/Track2", SynthSoundKind::Radio},
        {"Environment/Fire", SynthSoundKind::Fire},
        {"Environment/ElectricSpark", SynthSoundKind::Spark},
        {"Environment/LootableCrate", SynthSoundKind::Wood},
        {"Environment/Jumper", SynthSoundKind::Boing},
        {"Weapon/Reload", SynthSoundKind::Reload},
        {"Bicycle/Chain", SynthSoundKind::Chain},
        {"Something/Unknown", SynthSoundKind::Blip},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ClassifySoundId(c.id), c.kind) << c.id;
        const auto clip = SynthesizeSound(c.id);
        ASSERT_TRUE(clip) << c.id;
        EXPECT_EQ(clip->Name(), c.id);
        EXPECT_GT(clip->Length(), 0.03f) << c.id;
        // Finish brings the peak of any sound that is not silent to the same height, so peak level
        // would prove little. The average exposes a clip that is one spike in a long silence.
        EXPECT_GT(Rms(*clip), 0.02) << c.id << " is too quiet to hear";
    }
}

TEST(SoundSynth, SoundsAreRepeatableDistinctAndLoopsJoinSmoothly) {
    EXPECT_EQ(SynthesizeSound("Car/Engine/Variant2/G3")->Samples(), SynthesizeSound("Car/Engine/Variant2/G3")->Samples());
    // The engine recipe uses neither noise nor `vary`, so the gear digit alone separates these
    // two: 73 Hz against 84 Hz before rounding.
    EXPECT_NE(SynthesizeSound("Car/Engine/Variant2/G3")->Samples(), SynthesizeSound("Car/Engine/Variant2/G4")->Samples());
    EXPECT_NE(SynthesizeSound("Radio/A/1")->Samples(), SynthesizeSound("Radio/A/2")->Samples());
    for (const char* id : {"Car/Engine/Variant1/G1", "Helicopter/Blades", "Ambient/City", "Music/MenuMusic"}) {
        const auto clip = SynthesizeSound(id);
        ASSERT_TRUE(IsLoopingSoundKind(ClassifySoundId(id))) << id;
        const auto& s = clip->Samples();
        // The jump from the last sample to the first is no bigger than the clip's usual sample-to-sample step.
        double step = 0.0;
        for (std::size_t i = 1; i < s.size(); ++i) {
            // The largest step inside the clip serves as the limit, so the check adapts to both
            // noisy and smooth sounds.
            step = std::max(step, std::abs(static_cast<double>(s[i]) - s[i - 1]));
        }
        EXPECT_LE(std::abs(static_cast<double>(s.front()) - s.back()), step) << id;
    }
}

} // namespace
} // namespace engine
