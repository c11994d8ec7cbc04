/*
 * Works out how loud each group is, from levels that game code sets by name and from snapshots
 * that can blend over time. Groups, parameters and snapshots refer to each other by index,
 * resolved once in the constructor. A group's own level is its snapshot level plus its parameter
 * level in decibels, and GroupGain multiplies the linear gains from the group up to its root.
 * Update only moves the blend's clock; levels are computed when asked for.
 */
#include "engine/audio/AudioMixer.h"

#include "engine/core/Log.h"
#include "engine/math/Mathf.h"

#include <algorithm>
#include <cmath>

namespace engine {

AudioMixerSettings AudioMixerSettings::Default() {
    AudioMixerSettings settings;
    settings.groups = {{"Master", ""}, {"Music", "Master"}, {"Sound", "Master"}, {"Effect", "Master"},
                       {"Radio", "Master"}, {"Voices", "Master"}};
    settings.parameters = {{"masterVal", "Master"}, {"musicVol", "Music"},   {"soundVol", "Sound"},
                           {"effectVol", "Effect"}, {"radioVol", "Radio"},   {"voicesVol", "Voices"}};
    // Groups a snapshot does not list stay at 0 dB, so "Main" changes nothing, while "Pause" mutes
    // four groups and leaves "Music" and "Master" as they are.
    settings.snapshots = {
        {"Main", {}},
        {"Pause", {{"Sound", AudioMixer::kMinDecibels}, {"Effect", AudioMixer::kMinDecibels},
                   {"Voices", AudioMixer::kMinDecibels}, {"Radio", AudioMixer::kMinDecibels}}},
    };
    return settings;
}

AudioMixer::AudioMixer(const AudioMixerSettings& settings) {
    for (const auto& group : settings.groups) {
        Group g;
        g.name = group.name;
        // The search sees only groups added so far, so a parent must be listed before its
        // children. Parent indices are thus always smaller than the child's, which rules out
        // cycles and lets the walk in GroupGain end.
        g.parent = group.parent.empty() ? -1 : FindGroup(group.parent);
        // The group is kept as a root after the error, so it still plays but follows no parent.
        if (!group.parent.empty() && g.parent < 0) {
            Log::Error("AudioMixer: group '" + group.name + "' names an unknown parent '" + group.parent + "'");
        }
        groups_.push_back(std::move(g));
    }
    if (groups_.empty()) {
        groups_.push_back({"Master", -1, 0.0f});
    }
    for (const auto& parameter : settings.parameters) {
        const int group = FindGroup(parameter.group);
        if (group < 0) {
            Log::Error("AudioMixer: parameter '" + parameter.name + "' names an unknown group '" + parameter.group + "'");
            continue;
        }
        parameters_.push_back({parameter.name, group});
    }
    for (const auto& snapshot : settings.snapshots) {
        // Every snapshot holds one level per group, so a group index is valid in each of them;
        // names of unknown groups are skipped.
        Snapshot s{snapshot.name, std::vector<float>(groups_.size(), 0.0f)};
        for (const auto& [groupName, decibels] : snapshot.groupDecibels) {
            if (const int group = FindGroup(groupName); group >= 0) {
                s.decibels[static_cast<std::size_t>(group)] = decibels;
            }
        }
        snapshots_.push_back(std::move(s));
    }
    if (snapshots_.empty()) {
        snapshots_.push_back({"Main", std::vector<float>(groups_.size(), 0.0f)});
    }
    // Also gives `from_` its size, which TransitionTo relies on when it writes by group index.
    from_ = snapshots_[0].decibels;
}

float AudioMixer::VolumeToDecibels(float volume) {
    if (Mathf::Approximately(volume, 0.0f)) {
        return kMinDecibels;
    }
    return 20.0f * std::log10(volume);
}

float AudioMixer::DecibelsToVolume(float decibels) {
    // At or below the floor the result is exactly 0, not just a very small gain, so a muted group
    // is truly silent. Above it, -20 dB gives 0.1.
    if (decibels <= kMinDecibels) {
        return 0.0f;
    }
    return std::pow(10.0f, decibels / 20.0f);
}

bool AudioMixer::SetFloat(std::string_view name, float decibels) {
    for (const auto& parameter : parameters_) {
        if (parameter.name == name) {
            // The level is stored in the group, so two parameters naming the same group share one
            // value. The upper limit of 20 dB is a gain of 10, and NaN mutes.
            groups_[static_cast<std::size_t>(parameter.group)].parameterDecibels =
                std::isnan(decibels) ? kMinDecibels : std::clamp(decibels, kMinDecibels, 20.0f);
            return true;
        }
    }
    return false;
}

// Gives the level after SetFloat's clamping, without the snapshot's share.
std::optional<float> AudioMixer::GetFloat(std::string_view name) const {
    for (const auto& parameter : parameters_) {
        if (parameter.name == name) {
            return groups_[static_cast<std::size_t>(parameter.group)].parameterDecibels;
        }
    }
    return std::nullopt;
}

int AudioMixer::FindSnapshot(std::string_view name) const {
    for (std::size_t i = 0; i < snapshots_.size(); ++i) {
        if (snapshots_[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

const std::string& AudioMixer::SnapshotName(int snapshot) const {
    static const std::string none;
    return snapshot >= 0 && snapshot < static_cast<int>(snapshots_.size())
               ? snapshots_[static_cast<std::size_t>(snapshot)].name
               : none;
}

bool AudioMixer::TransitionTo(int snapshot, float seconds) {
    if (snapshot < 0 || snapshot >= static_cast<int>(snapshots_.size())) {
        return false;
    }
    // Must run before the fields below change, because SnapshotDecibels reads the old target and
    // clock. Starting from the current levels avoids a jump when one blend interrupts another.
    for (std::size_t g = 0; g < groups_.size(); ++g) {
        from_[g] = SnapshotDecibels(static_cast<int>(g)); // start from where a running blend is now
    }
    target_ = snapshot;
    duration_ = std::max(0.0f, seconds);
    elapsed_ = 0.0f;
    return true;
}

void AudioMixer::Update(float unscaledDeltaTime) {
    if (InTransition()) {
        // Stops at the duration, so the blend factor does not pass 1; negative time steps count as
        // 0.
        elapsed_ = std::min(duration_, elapsed_ + std::max(0.0f, unscaledDeltaTime));
    }
}

// Blends in a straight line in decibels, not in gain: from 0 to -40 dB over 2 seconds, the level
// after 0.5 seconds is -10 dB. The index is not checked here, so callers must pass a valid group.
float AudioMixer::SnapshotDecibels(int group) const {
    const auto g = static_cast<std::size_t>(group);
    const float to = snapshots_[static_cast<std::size_t>(target_)].decibels[g];
    if (!InTransition()) {
        return to;
    }
    return from_[g] + (to - from_[g]) * (elapsed_ / duration_);
}

int AudioMixer::FindGroup(std::string_view name) const {
    for (std::size_t i = 0; i < groups_.size(); ++i) {
        if (groups_[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Adding decibels equals multiplying gains: -6 from the snapshot and -6 from the parameter give
// -12. An unknown group reads as 0 dB, unchanged volume.
float AudioMixer::GroupDecibels(int group) const {
    if (group < 0 || group >= GroupCount()) {
        return 0.0f;
    }
    return SnapshotDecibels(group) + groups_[static_cast<std::size_t>(group)].parameterDecibels;
}

float AudioMixer::GroupGain(int group) const {
    float gain = 1.0f;
    // Each ancestor scales the result, so a muted parent silences everything below it. A group at
    // -20 dB under a parent at -20 dB gives 0.1 x 0.1 = 0.01. An index outside the range skips the
    // loop and gives 1.
    for (int g = group; g >= 0 && g < GroupCount(); g = groups_[static_cast<std::size_t>(g)].parent) {
        gain *= DecibelsToVolume(GroupDecibels(g));
    }
    return gain;
}

const std::string& AudioMixer::GroupName(int group) const {
    // Static, because the function returns a reference that has to outlive the call.
    static const std::string none;
    return group >= 0 && group < GroupCount() ? groups_[static_cast<std::size_t>(group)].name : none;
}

} // namespace engine
