#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/math/Vector.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// What a voice plays with: the final gain (mixer, volume and distance already applied), pitch, looping and,
/// for 3D sounds, the direction from the listener for panning.
struct AudioVoiceParams {
    float gain = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool spatial = false;
    Vector3 direction;  ///< Listener-relative unit direction of a spatial voice (x right, y up, z forward).
};

/// The device behind the audio system: a fixed number of voices, each playing one clip. The audio engine
/// decides what plays where and how loud; the backend only renders. Voices are numbered 0..VoiceCount()-1.
class IAudioBackend {
public:
    virtual ~IAudioBackend() = default;

    /// A name for logs ("null", "openal", "openal-loopback").
    virtual std::string Name() const = 0;
    /// How many voices can sound at once.
    virtual int VoiceCount() const = 0;
    /// Starts `clip` on a voice at `startSeconds` into it.
    virtual void Start(int voice, const std::shared_ptr<const AudioClip>& clip, const AudioVoiceParams& params,
                       float startSeconds) = 0;
    /// Changes the parameters of a sounding voice.
    virtual void SetParams(int voice, const AudioVoiceParams& params) = 0;
    /// Pauses or resumes a voice, keeping its position.
    virtual void SetPaused(int voice, bool paused) = 0;
    /// Moves a voice to `seconds` into its clip.
    virtual void Seek(int voice, float seconds) = 0;
    /// Silences a voice and frees it.
    virtual void Stop(int voice) = 0;
    /// Seconds into the clip of a voice; 0 for an idle voice.
    virtual float PlaybackSeconds(int voice) const = 0;
    /// True once a non-looping voice has played its clip to the end (or was never started).
    virtual bool IsFinished(int voice) const = 0;
    /// Lets the device time pass: the headless backend moves its voices on, a loopback device renders.
    virtual void Advance(float seconds) = 0;
};

/// No device: voices keep their state and move on with the time given to Advance (pitch applies), so timing
/// matches a real device without a sound card.
class NullAudioBackend final : public IAudioBackend {
public:
    explicit NullAudioBackend(int voiceCount = 32);

    std::string Name() const override { return "null"; }
    int VoiceCount() const override { return static_cast<int>(voices_.size()); }
    void Start(int voice, const std::shared_ptr<const AudioClip>& clip, const AudioVoiceParams& params,
               float startSeconds) override;
    void SetParams(int voice, const AudioVoiceParams& params) override;
    void SetPaused(int voice, bool paused) override;
    void Seek(int voice, float seconds) override;
    void Stop(int voice) override;
    float PlaybackSeconds(int voice) const override;
    bool IsFinished(int voice) const override;
    void Advance(float seconds) override;

    /// The parameters a voice plays with (tests); defaults for an unknown voice.
    const AudioVoiceParams& Params(int voice) const;

private:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        AudioVoiceParams params;
        float seconds = 0.0f;
        bool paused = false;
        bool finished = true;
    };
    Voice* Get(int voice);
    const Voice* Get(int voice) const;
    std::vector<Voice> voices_;
};

/// Settings of the OpenAL Soft backend.
struct OpenAlBackendSettings {
    bool loopback = false;      ///< Render into memory instead of a device (tests, capture to WAV).
    int sampleRate = 44100;     ///< Of the loopback rendering.
    int voiceCount = 32;
    std::string deviceName;     ///< Empty: the default device.
};

/// OpenAL Soft: one OpenAL source per voice, one buffer per clip. With `loopback` it opens OpenAL Soft's
/// loopback device, so Advance renders the real mix into memory and WriteRecording saves it as WAV.
class OpenAlAudioBackend final : public IAudioBackend {
public:
    /// Opens the device; nullptr, with the reason in the log, when there is none.
    static std::unique_ptr<OpenAlAudioBackend> Create(const OpenAlBackendSettings& settings = {});
    ~OpenAlAudioBackend() override;
    OpenAlAudioBackend(const OpenAlAudioBackend&) = delete;
    OpenAlAudioBackend& operator=(const OpenAlAudioBackend&) = delete;

    std::string Name() const override;
    int VoiceCount() const override;
    void Start(int voice, const std::shared_ptr<const AudioClip>& clip, const AudioVoiceParams& params,
               float startSeconds) override;
    void SetParams(int voice, const AudioVoiceParams& params) override;
    void SetPaused(int voice, bool paused) override;
    void Seek(int voice, float seconds) override;
    void Stop(int voice) override;
    float PlaybackSeconds(int voice) const override;
    bool IsFinished(int voice) const override;
    void Advance(float seconds) override;

    /// The stereo 16-bit samples rendered so far by a loopback device.
    const std::vector<std::int16_t>& Recording() const;
    /// Writes the rendering as a WAV file; false when not a loopback device or the file cannot be written.
    bool WriteRecording(const std::filesystem::path& path) const;
    /// Forgets the rendering so far.
    void ClearRecording();
    /// The loopback rendering's sample rate.
    int SampleRate() const;

    struct Impl;
    explicit OpenAlAudioBackend(std::unique_ptr<Impl> impl); ///< Use Create.

private:
    std::unique_ptr<Impl> impl_;
};

/// Which backend the audio system gets.
enum class AudioBackendKind { Null, Device };

/// The device backend when a device opens, otherwise (and for Null) the headless one.
std::unique_ptr<IAudioBackend> CreateAudioBackend(AudioBackendKind kind, int voiceCount = 32);

} // namespace engine
