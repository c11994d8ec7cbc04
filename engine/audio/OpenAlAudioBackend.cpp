/*
 * Plays voices through OpenAL, either on an audio device or on a loopback device that renders into
 * memory. Create opens the device and context and makes one AL source per voice; Start attaches a
 * clip's buffer to a source, and the other calls address that source by voice index. Voices share
 * one buffer per clip, and Advance frees buffers whose clips are gone. Methods that touch AL state
 * first make this backend's context current, since the current context is global. At the end,
 * CreateAudioBackend chooses between this backend and the silent one.
 */
#include "engine/audio/AudioBackend.h"

#include "engine/core/Log.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace engine {

// Owns the device, context, sources and buffers. Create can drop a half-built Impl at any step,
// because the destructor copes with a missing context or device.
struct OpenAlAudioBackend::Impl {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loopback = false;
    int sampleRate = 44100;
    // Set for loopback alone; an extension function that has to be looked up at run time.
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
    // The part of a frame left over from earlier Advance calls, below 1 between calls.
    double pendingFrames = 0.0;
    // Interleaved left and right samples; grows with each rendered Advance until ClearRecording.
    std::vector<std::int16_t> recording;

    // The source lasts as long as the backend and is reused by one clip after another. The active
    // flag stays true after a clip has played out, until Stop, so IsFinished has to ask AL for the
    // state.
    struct Voice {
        ALuint source = 0;
        std::shared_ptr<const AudioClip> clip;
        bool active = false;
    };
    std::vector<Voice> voices;

    struct Buffer {
        ALuint buffer = 0;
        // Weak, so that the cache doesn't keep a clip alive after its last user lets go.
        std::weak_ptr<const AudioClip> clip;
    };
    // Keyed by clip id.
    std::unordered_map<std::uint64_t, Buffer> buffers;

    ~Impl() {
        if (context) {
            alcMakeContextCurrent(context);
            for (auto& voice : voices) {
                alSourceStop(voice.source);
                // AL refuses to delete a buffer that is still attached to a source, so sources are
                // detached and deleted before the buffers.
                alSourcei(voice.source, AL_BUFFER, 0);
                alDeleteSources(1, &voice.source);
            }
            for (auto& [id, buffer] : buffers) {
                alDeleteBuffers(1, &buffer.buffer);
            }
            // A context should not be current when it is destroyed, and the device can be closed
            // only after its contexts are gone.
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) {
            alcCloseDevice(device);
        }
    }

    // Several backends may exist at once (tests); each call works on its own context.
    void MakeCurrent() const {
        if (alcGetCurrentContext() != context) {
            alcMakeContextCurrent(context);
        }
    }

    Voice* Get(int voice) {
        return voice >= 0 && voice < static_cast<int>(voices.size()) ? &voices[static_cast<std::size_t>(voice)]
                                                                     : nullptr;
    }

    ALuint BufferFor(const std::shared_ptr<const AudioClip>& clip) {
        // The lookup creates an entry with buffer 0 for a new clip; AL doesn't hand out 0 as a
        // buffer name, so it marks data not yet uploaded.
        auto& entry = buffers[clip->Id()];
        if (entry.buffer == 0) {
            alGenBuffers(1, &entry.buffer);
            const ALenum format = clip->Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
            // AL copies the samples, so the buffer doesn't depend on the clip's memory afterwards.
            // The size is in bytes: 1000 samples are 2000.
            alBufferData(entry.buffer, format, clip->Samples().data(),
                         static_cast<ALsizei>(clip->Samples().size() * sizeof(std::int16_t)), clip->SampleRate());
            entry.clip = clip;
        }
        return entry.buffer;
    }

    // Buffers of clips nobody holds any more, and that no voice plays, are freed.
    void SweepBuffers() {
        for (auto it = buffers.begin(); it != buffers.end();) {
            // A voice holds its clip until Stop or until Start has attached another buffer, so an
            // expired pointer means that no source uses this one.
            if (it->second.clip.expired()) {
                alDeleteBuffers(1, &it->second.buffer);
                // erase returns the next entry, so the iterator advances in just one of the two
                // branches.
                it = buffers.erase(it);
            } else {
                ++it;
            }
        }
    }

    static void Apply(ALuint source, const AudioVoiceParams& params) {
        alSourcef(source, AL_GAIN, std::max(0.0f, params.gain));
        // AL needs a pitch above 0, so 0 becomes 0.01, a hundredth of normal speed.
        alSourcef(source, AL_PITCH, std::clamp(params.pitch, 0.01f, 10.0f));
        alSourcei(source, AL_LOOPING, params.loop ? AL_TRUE : AL_FALSE);
        // Distance attenuation is the engine's; OpenAL only pans by the direction.
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        // OpenAL positions mono buffers only; a stereo clip plays without panning whatever its
        // direction.
        if (params.spatial) {
            // OpenAL looks down -z; the engine's forward is +z.
            alSource3f(source, AL_POSITION, params.direction.x, params.direction.y, -params.direction.z);
        } else {
            // Relative to the listener, the origin is the listener's own place, so the sound isn't
            // panned; this also clears the direction left by an earlier spatial sound.
            alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        }
    }
};

// Returns nullptr when the device, the context or the very first source can't be made; whatever
// was opened by then is released with impl.
std::unique_ptr<OpenAlAudioBackend> OpenAlAudioBackend::Create(const OpenAlBackendSettings& settings) {
    auto impl = std::make_unique<Impl>();
    impl->loopback = settings.loopback;
    impl->sampleRate = std::clamp(settings.sampleRate, 8000, 192000);
    const ALCint voiceCount = std::clamp(settings.voiceCount, 1, 255);
    if (settings.loopback) {
        if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
            Log::Error("OpenAL: the loopback device is not available");
            return nullptr;
        }
        auto openLoopback =
            reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        impl->renderSamples =
            reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        impl->device = openLoopback ? openLoopback(nullptr) : nullptr;
        if (!impl->device || !impl->renderSamples) {
            Log::Error("OpenAL: cannot open the loopback device");
            return nullptr;
        }
        // Asks for 16-bit stereo, the layout of the recording that alcRenderSamplesSOFT fills. The
        // list consists of key and value pairs and ends with 0.
        const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                                     ALC_FREQUENCY, impl->sampleRate, ALC_MONO_SOURCES, voiceCount,
                                     ALC_STEREO_SOURCES, voiceCount, 0};
        impl->context = alcCreateContext(impl->device, attributes);
    } else {
        impl->device = alcOpenDevice(settings.deviceName.empty() ? nullptr : settings.deviceName.c_str());
        if (!impl->device) {
            Log::Warning("OpenAL: no audio device");
            return nullptr;
        }
        const ALCint attributes[] = {ALC_MONO_SOURCES, voiceCount, ALC_STEREO_SOURCES, voiceCount, 0};
        impl->context = alcCreateContext(impl->device, attributes);
    }
    if (!impl->context) {
        Log::Error("OpenAL: cannot create a context");
        return nullptr;
    }
    impl->MakeCurrent();
    // The gain already includes distance, so AL's own model would attenuate a second time.
    alDistanceModel(AL_NONE);
    impl->voices.resize(static_cast<std::size_t>(voiceCount));
    for (auto& voice : impl->voices) {
        alGenSources(1, &voice.source);
        // Sources made before the failure are kept: if 32 are asked for and the tenth fails, the
        // backend runs with 9 voices. The entries not reached still hold 0 and are removed with
        // the failed one.
        if (alGetError() != AL_NO_ERROR) {
            Log::Error("OpenAL: cannot create " + std::to_string(voiceCount) + " sources");
            impl->voices.erase(std::remove_if(impl->voices.begin(), impl->voices.end(),
                                              [](const Impl::Voice& v) { return v.source == 0; }),
                               impl->voices.end());
            break;
        }
    }
    if (impl->voices.empty()) {
        return nullptr;
    }
    return std::make_unique<OpenAlAudioBackend>(std::move(impl));
}

OpenAlAudioBackend::OpenAlAudioBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Defined here because unique_ptr needs the complete Impl to delete it.
OpenAlAudioBackend::~OpenAlAudioBackend() = default;

std::string OpenAlAudioBackend::Name() const {
    return impl_->loopback ? "openal-loopback" : "openal";
}

int OpenAlAudioBackend::VoiceCount() const {
    return static_cast<int>(impl_->voices.size());
}

void OpenAlAudioBackend::Start(int voice, const std::shared_ptr<const AudioClip>& clip,
                               const AudioVoiceParams& params, float startSeconds) {
    auto* v = impl_->Get(voice);
    // A null clip leaves the voice as it was, even when it is playing.
    if (!v || !clip) {
        return;
    }
    impl_->MakeCurrent();
    // AL rejects a new buffer on a playing or paused source, so the source is stopped first.
    alSourceStop(v->source);
    alSourcei(v->source, AL_BUFFER, static_cast<ALint>(impl_->BufferFor(clip)));
    Impl::Apply(v->source, params);
    // Set after the buffer, to which the offset refers, and before play, so the sound begins at
    // that point.
    alSourcef(v->source, AL_SEC_OFFSET, std::clamp(startSeconds, 0.0f, clip->Length()));
    alSourcePlay(v->source);
    v->clip = clip;
    v->active = true;
}

void OpenAlAudioBackend::SetParams(int voice, const AudioVoiceParams& params) {
    if (auto* v = impl_->Get(voice); v && v->active) {
        impl_->MakeCurrent();
        Impl::Apply(v->source, params);
    }
}

void OpenAlAudioBackend::SetPaused(int voice, bool paused) {
    if (auto* v = impl_->Get(voice); v && v->active) {
        impl_->MakeCurrent();
        ALint state = 0;
        alGetSourcei(v->source, AL_SOURCE_STATE, &state);
        // The state is checked because alSourcePlay restarts a source that is already playing and
        // would replay one that has finished; only a paused source resumes where it was held.
        if (paused && state == AL_PLAYING) {
            alSourcePause(v->source);
        } else if (!paused && state == AL_PAUSED) {
            alSourcePlay(v->source);
        }
    }
}

void OpenAlAudioBackend::Seek(int voice, float seconds) {
    if (auto* v = impl_->Get(voice); v && v->active && v->clip) {
        impl_->MakeCurrent();
        alSourcef(v->source, AL_SEC_OFFSET, std::clamp(seconds, 0.0f, v->clip->Length()));
    }
}

void OpenAlAudioBackend::Stop(int voice) {
    if (auto* v = impl_->Get(voice)) {
        impl_->MakeCurrent();
        alSourceStop(v->source);
        // Detaching the buffer and dropping the clip lets a later sweep free the buffer once
        // nobody else holds the clip.
        alSourcei(v->source, AL_BUFFER, 0);
        v->clip.reset();
        v->active = false;
    }
}

float OpenAlAudioBackend::PlaybackSeconds(int voice) const {
    auto* v = impl_->Get(voice);
    // A voice that has played out reports 0, not its length.
    if (!v || !v->active || IsFinished(voice)) {
        return 0.0f;
    }
    impl_->MakeCurrent();
    ALfloat seconds = 0.0f;
    alGetSourcef(v->source, AL_SEC_OFFSET, &seconds);
    return seconds;
}

bool OpenAlAudioBackend::IsFinished(int voice) const {
    auto* v = impl_->Get(voice);
    if (!v || !v->active) {
        return true;
    }
    impl_->MakeCurrent();
    ALint state = 0;
    alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    // A paused source is in neither state, so it counts as unfinished and keeps its voice.
    return state == AL_STOPPED || state == AL_INITIAL;
}

void OpenAlAudioBackend::Advance(float seconds) {
    impl_->MakeCurrent();
    // Runs for both kinds of device, even when no time has passed. A real device mixes by itself
    // and needs nothing more from here.
    impl_->SweepBuffers();
    if (!impl_->loopback || seconds <= 0.0f) {
        return;
    }
    // Whole frames are rendered and the fraction is carried over, so the recording doesn't drift
    // from the time passed in. At 44100 Hz, 1/64 s is 689.0625 frames: 689 are rendered and 0.0625
    // is kept, which adds one frame every 16 calls.
    impl_->pendingFrames += static_cast<double>(seconds) * impl_->sampleRate;
    const auto frames = static_cast<std::size_t>(impl_->pendingFrames);
    impl_->pendingFrames -= static_cast<double>(frames);
    if (frames == 0) {
        return;
    }
    const std::size_t start = impl_->recording.size();
    // Two samples per frame: 689 frames add 1378 values.
    impl_->recording.resize(start + frames * 2);
    // The pointer is taken after resize, which may have moved the storage.
    impl_->renderSamples(impl_->device, impl_->recording.data() + start, static_cast<ALCsizei>(frames));
}

const std::vector<std::int16_t>& OpenAlAudioBackend::Recording() const {
    return impl_->recording;
}

bool OpenAlAudioBackend::WriteRecording(const std::filesystem::path& path) const {
    // False for a real device, which records nothing; the 2 is the channel count that the loopback
    // context renders.
    return impl_->loopback && WriteWavFile(path, impl_->sampleRate, 2, impl_->recording);
}

void OpenAlAudioBackend::ClearRecording() {
    impl_->recording.clear();
}

int OpenAlAudioBackend::SampleRate() const {
    return impl_->sampleRate;
}

std::unique_ptr<IAudioBackend> CreateAudioBackend(AudioBackendKind kind, int voiceCount) {
    if (kind == AudioBackendKind::Device) {
        OpenAlBackendSettings settings;
        settings.voiceCount = voiceCount;
        // A failed Create leads to the silent backend, so the caller gets a usable object either
        // way.
        if (auto device = OpenAlAudioBackend::Create(settings)) {
            return device;
        }
        Log::Warning("Audio: no device; sound runs headless");
    }
    return std::make_unique<NullAudioBackend>(voiceCount);
}

} // namespace engine
