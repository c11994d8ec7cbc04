#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

/// Sound data: 16-bit PCM, mono or stereo, interleaved. Immutable once made; shared between sources.
class AudioClip {
public:
    /// A clip from samples; channels must be 1 or 2 and the sample count a multiple of it.
    AudioClip(std::string name, int sampleRate, int channels, std::vector<std::int16_t> samples);

    /// Reads a RIFF/WAVE file (PCM 8, 16, 24 or 32 bit, or 32-bit float; mono or stereo); nullptr with the
    /// reason in `error` when it cannot.
    static std::shared_ptr<const AudioClip> LoadWav(const std::filesystem::path& path, std::string* error = nullptr);
    /// Parses WAV data from memory; nullptr with the reason in `error` when it is not a supported WAV.
    static std::shared_ptr<const AudioClip> ParseWav(std::string name, std::span<const std::uint8_t> data,
                                                     std::string* error = nullptr);

    /// The clip's name (a sound id or a file name), sample rate and channel count.
    const std::string& Name() const { return name_; }
    int SampleRate() const { return sampleRate_; }
    int Channels() const { return channels_; }
    /// Sample frames (one sample per channel each).
    std::size_t FrameCount() const { return samples_.size() / static_cast<std::size_t>(channels_); }
    /// Length in seconds.
    float Length() const { return static_cast<float>(FrameCount()) / static_cast<float>(sampleRate_); }
    /// The interleaved samples.
    const std::vector<std::int16_t>& Samples() const { return samples_; }
    /// Identifies the clip for backend caches (unique per clip made in the process).
    std::uint64_t Id() const { return id_; }

private:
    std::string name_;
    int sampleRate_;
    int channels_;
    std::vector<std::int16_t> samples_;
    std::uint64_t id_;
};

/// Writes 16-bit PCM interleaved samples as a WAV file; false when the file cannot be written.
bool WriteWavFile(const std::filesystem::path& path, int sampleRate, int channels,
                  std::span<const std::int16_t> samples);

} // namespace engine
