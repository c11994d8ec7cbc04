#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// One group of the mixer; every group but the first has a parent.
struct AudioMixerGroupSettings {
    std::string name;
    std::string parent; ///< Empty for the master group.
};

/// A parameter scripts set in decibels; it attenuates one group on top of the snapshot.
struct AudioMixerParameterSettings {
    std::string name;
    std::string group;
};

/// A snapshot: the attenuation of each listed group in decibels (groups not listed stay at 0 dB).
struct AudioMixerSnapshotSettings {
    std::string name;
    std::vector<std::pair<std::string, float>> groupDecibels;
};

/// The mixer's layout: groups, exposed parameters and snapshots (the first snapshot is active at start).
struct AudioMixerSettings {
    std::vector<AudioMixerGroupSettings> groups;
    std::vector<AudioMixerParameterSettings> parameters;
    std::vector<AudioMixerSnapshotSettings> snapshots;

    /// The game's mixer: Master with Music, Sound, Effect, Radio and Voices under it; the parameters
    /// "masterVal", "musicVol", "soundVol", "effectVol", "radioVol", "voicesVol"; the snapshots "Main"
    /// (everything at 0 dB) and "Pause" (sound, effects, voices and radio silenced, music kept).
    static AudioMixerSettings Default();
};

/// A mixer: groups in a tree, each with a snapshot level and an exposed parameter level in decibels; a
/// group's gain is the product of its own and its ancestors' levels. Snapshot changes blend linearly in
/// decibels over a transition time of unscaled seconds.
class AudioMixer {
public:
    /// Quietest level; a level at or below it is silence.
    static constexpr float kMinDecibels = -80.0f;

    explicit AudioMixer(const AudioMixerSettings& settings = AudioMixerSettings::Default());

    /// -80 when `volume` is approximately 0, else 20 log10(volume).
    static float VolumeToDecibels(float volume);
    /// 0 at or below -80 dB, else 10^(dB/20).
    static float DecibelsToVolume(float decibels);

    /// Sets an exposed parameter (clamped to -80..20 dB); false when no parameter has the name.
    bool SetFloat(std::string_view name, float decibels);
    /// The value of an exposed parameter; nullopt when no parameter has the name.
    std::optional<float> GetFloat(std::string_view name) const;

    /// The index of a snapshot; -1 when there is none of that name.
    int FindSnapshot(std::string_view name) const;
    /// Blends to a snapshot over `seconds` (0: at once); false for an unknown index.
    bool TransitionTo(int snapshot, float seconds);
    /// The snapshot last transitioned to.
    int CurrentSnapshot() const { return target_; }
    /// A snapshot's name; "" for an unknown index.
    const std::string& SnapshotName(int snapshot) const;
    /// True while a snapshot transition runs.
    bool InTransition() const { return elapsed_ < duration_; }

    /// Advances a running transition by unscaled seconds.
    void Update(float unscaledDeltaTime);

    /// The index of a group; -1 when there is none of that name.
    int FindGroup(std::string_view name) const;
    /// The linear gain of a group with its ancestors; 1 for an unknown index.
    float GroupGain(int group) const;
    /// The group's own level in decibels (snapshot plus parameter), without its ancestors.
    float GroupDecibels(int group) const;
    /// The number of groups, and a group's name ("" for an unknown index).
    int GroupCount() const { return static_cast<int>(groups_.size()); }
    const std::string& GroupName(int group) const;

private:
    struct Group {
        std::string name;
        int parent = -1;
        float parameterDecibels = 0.0f;
    };
    struct Parameter {
        std::string name;
        int group = -1;
    };
    struct Snapshot {
        std::string name;
        std::vector<float> decibels; // per group
    };

    float SnapshotDecibels(int group) const;

    std::vector<Group> groups_;
    std::vector<Parameter> parameters_;
    std::vector<Snapshot> snapshots_;
    std::vector<float> from_;     // per group, the levels the transition started from
    int target_ = 0;
    float duration_ = 0.0f;
    float elapsed_ = 0.0f;
};

} // namespace engine
