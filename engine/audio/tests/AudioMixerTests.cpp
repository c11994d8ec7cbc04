/*
 * Pins down the mixer's level arithmetic: conversion between linear volume and decibels, group
 * gains inherited from parents, and snapshots that blend over time. The tests drive it by
 * parameter name or by the index the Find calls return, move time on with Update, then read a
 * group back as decibels or as linear gain. Decibel contributions add along the parent chain, and
 * -80 dB is the floor at which linear gain becomes exactly zero.
 */
#include "engine/audio/AudioMixer.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace engine {
namespace {

TEST(AudioMixer, VolumeMapsToDecibelsWithSilenceAtMinus80) {
    struct Case {
        float volume;
        float decibels;
    };
    // Nonzero rows follow 20 * log10(volume), so 0.5 gives -6.0206 and 0.001 gives -60. Zero and
    // the smallest denormal are expected at -80 instead of a huge negative or infinite value.
    const Case cases[] = {
        {1.0f, 0.0f},
        {0.5f, -6.0206f},
        {0.1f, -20.0f},
        {0.0f, -80.0f},
        {std::numeric_limits<float>::denorm_min(), -80.0f}, // approximately zero
        {1e-7f, -140.0f}, // tiny but not approximately zero: the mixer clamps it
        {0.001f, -60.0f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(AudioMixer::VolumeToDecibels(c.volume), c.decibels, 1e-3f) << "volume " << c.volume;
    }
    EXPECT_FLOAT_EQ(AudioMixer::DecibelsToVolume(0.0f), 1.0f);
    EXPECT_NEAR(AudioMixer::DecibelsToVolume(-6.0206f), 0.5f, 1e-4f);
    // The floor is exact, hence EXPECT_EQ: the plain formula would give 0.0001 at -80 dB.
    EXPECT_EQ(AudioMixer::DecibelsToVolume(-80.0f), 0.0f);
    EXPECT_EQ(AudioMixer::DecibelsToVolume(-200.0f), 0.0f);

    AudioMixer mixer;
    // The converter yields -140 dB here and SetFloat accepts it, but the stored value reads back
    // as -80.
    ASSERT_TRUE(mixer.SetFloat("soundVol", AudioMixer::VolumeToDecibels(1e-7f)));
    EXPECT_FLOAT_EQ(*mixer.GetFloat("soundVol"), -80.0f);
}

TEST(AudioMixer, ExposedParametersAttenuateTheirGroupAndItsChildren) {
    AudioMixer mixer;
    for (const char* name : {"musicVol", "soundVol", "effectVol", "radioVol", "voicesVol", "masterVal"}) {
        ASSERT_TRUE(mixer.GetFloat(name).has_value()) << name;
        EXPECT_FLOAT_EQ(*mixer.GetFloat(name), 0.0f) << name;
    }
    EXPECT_FALSE(mixer.SetFloat("noSuchVol", -10.0f));
    EXPECT_FALSE(mixer.GetFloat("noSuchVol"));

    const int music = mixer.FindGroup("Music");
    const int sound = mixer.FindGroup("Sound");
    ASSERT_GE(music, 0);
    ASSERT_TRUE(mixer.SetFloat("musicVol", AudioMixer::VolumeToDecibels(0.5f)));
    EXPECT_NEAR(mixer.GroupGain(music), 0.5f, 1e-4f);
    // Music and Sound are siblings, so lowering one must leave the other at full gain.
    EXPECT_FLOAT_EQ(mixer.GroupGain(sound), 1.0f);

    ASSERT_TRUE(mixer.SetFloat("masterVal", AudioMixer::VolumeToDecibels(0.0f)));
    EXPECT_EQ(mixer.GroupGain(music), 0.0f) << "the master switch silences every group";
    EXPECT_EQ(mixer.GroupGain(sound), 0.0f);
    ASSERT_TRUE(mixer.SetFloat("masterVal", 0.0f));
    // Raising the master again brings back 0.5, which shows that muting it did not overwrite the
    // music level.
    EXPECT_NEAR(mixer.GroupGain(music), 0.5f, 1e-4f);

    mixer.SetFloat("soundVol", std::nanf(""));
    EXPECT_EQ(mixer.GroupGain(sound), 0.0f) << "a NaN level is silence, not noise";
}

TEST(AudioMixer, SnapshotsBlendLinearlyOverTheirTransition) {
    AudioMixer mixer;
    const int main = mixer.FindSnapshot("Main");
    const int pause = mixer.FindSnapshot("Pause");
    ASSERT_EQ(main, 0);
    ASSERT_GE(pause, 0);
    EXPECT_EQ(mixer.FindSnapshot("Nope"), -1);
    EXPECT_FALSE(mixer.TransitionTo(-1, 0.1f));

    const int sound = mixer.FindGroup("Sound");
    const int music = mixer.FindGroup("Music");
    ASSERT_TRUE(mixer.TransitionTo(pause, 0.1f));
    EXPECT_TRUE(mixer.InTransition());
    EXPECT_FLOAT_EQ(mixer.GroupDecibels(sound), 0.0f);
    mixer.Update(0.05f);
    // Halfway through a 0.1 s move from 0 to -80 dB is -40 dB, so the blend is linear in decibels,
    // not in gain.
    EXPECT_NEAR(mixer.GroupDecibels(sound), -40.0f, 1e-3f);
    EXPECT_FLOAT_EQ(mixer.GroupDecibels(music), 0.0f) << "music plays on in the pause snapshot";
    // This step overshoots the 0.05 s that remain; the blend must stop at its target and not run
    // past -80.
    mixer.Update(0.2f);
    EXPECT_FALSE(mixer.InTransition());
    EXPECT_FLOAT_EQ(mixer.GroupDecibels(sound), -80.0f);
    EXPECT_EQ(mixer.GroupGain(sound), 0.0f);

    // Leaving halfway through a transition starts from where the blend was.
    ASSERT_TRUE(mixer.TransitionTo(main, 0.1f));
    mixer.Update(0.05f);
    ASSERT_TRUE(mixer.TransitionTo(pause, 0.1f));
    // Read before any Update, so the new transition must begin at the interrupted -40 dB and not
    // jump. Half of the way from there to -80 is then -60.
    EXPECT_NEAR(mixer.GroupDecibels(sound), -40.0f, 1e-3f);
    mixer.Update(0.05f);
    EXPECT_NEAR(mixer.GroupDecibels(sound), -60.0f, 1e-3f);

    ASSERT_TRUE(mixer.TransitionTo(main, 0.0f));
    EXPECT_FLOAT_EQ(mixer.GroupDecibels(sound), 0.0f) << "a zero-length transition applies at once";
    EXPECT_EQ(mixer.SnapshotName(mixer.CurrentSnapshot()), "Main");
}

TEST(AudioMixer, ParametersAndSnapshotsAddUp) {
    AudioMixer mixer;
    const int sound = mixer.FindGroup("Sound");
    mixer.SetFloat("soundVol", -6.0f);
    mixer.TransitionTo(mixer.FindSnapshot("Pause"), 0.1f);
    mixer.Update(0.05f);
    // The parameter gives -6 dB and the half-finished snapshot -40 dB, which sum to -46 dB.
    EXPECT_NEAR(mixer.GroupDecibels(sound), -46.0f, 1e-3f);
}

TEST(AudioMixer, CustomLayoutsResolveParentsAndIgnoreBrokenEntries) {
    AudioMixerSettings settings;
    settings.groups = {{"Master", ""}, {"Sfx", "Master"}, {"Guns", "Sfx"}, {"Orphan", "Missing"}};
    // "broken" targets a group that is not in the list, so the parameter is not exposed and
    // GetFloat returns nothing for it.
    settings.parameters = {{"gunsVol", "Guns"}, {"sfxVol", "Sfx"}, {"broken", "Nowhere"}};
    settings.snapshots = {{"Normal", {}}, {"Duck", {{"Sfx", -12.0f}, {"NotAGroup", -3.0f}}}};
    ScopedLogCapture capture;
    AudioMixer mixer(settings);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "unknown parent 'Missing'"));
    const int guns = mixer.FindGroup("Guns");
    mixer.SetFloat("gunsVol", -6.0f);
    mixer.SetFloat("sfxVol", -6.0f);
    // Guns takes its own -6 dB plus -6 dB from its parent Sfx, -12 dB in total.
    EXPECT_NEAR(mixer.GroupGain(guns), AudioMixer::DecibelsToVolume(-12.0f), 1e-5f);
    EXPECT_FALSE(mixer.GetFloat("broken"));
    mixer.TransitionTo(mixer.FindSnapshot("Duck"), 0.0f);
    // Duck lowers Sfx by another 12 dB, and Guns inherits that to reach -24 dB; the entry for
    // NotAGroup has no effect.
    EXPECT_NEAR(mixer.GroupGain(guns), AudioMixer::DecibelsToVolume(-24.0f), 1e-5f);
    // A group whose parent cannot be resolved still exists and plays at full gain.
    EXPECT_FLOAT_EQ(mixer.GroupGain(mixer.FindGroup("Orphan")), 1.0f);
}

} // namespace
} // namespace engine
