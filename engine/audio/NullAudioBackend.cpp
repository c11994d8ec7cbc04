/*
 * Simulates playback without making sound, by keeping a clock for each voice. Start loads a voice,
 * Advance moves the clocks of running voices, and the queries read the result. Calls with an index
 * out of range are ignored or answered with a default.
 */
#include "engine/audio/AudioBackend.h"

#include <algorithm>
#include <cmath>

namespace engine {

// A count of 0 or less still gives one voice.
NullAudioBackend::NullAudioBackend(int voiceCount) : voices_(static_cast<std::size_t>(std::max(1, voiceCount))) {}

NullAudioBackend::Voice* NullAudioBackend::Get(int voice) {
    return voice >= 0 && voice < VoiceCount() ? &voices_[static_cast<std::size_t>(voice)] : nullptr;
}

const NullAudioBackend::Voice* NullAudioBackend::Get(int voice) const {
    return voice >= 0 && voice < VoiceCount() ? &voices_[static_cast<std::size_t>(voice)] : nullptr;
}

void NullAudioBackend::Start(int voice, const std::shared_ptr<const AudioClip>& clip, const AudioVoiceParams& params,
                             float startSeconds) {
    if (Voice* v = Get(voice)) {
        v->clip = clip;
        v->params = params;
        v->paused = false;
        // Without a clip the voice is finished from the start.
        v->finished = clip == nullptr;
        v->seconds = 0.0f;
        // Comes last because Seek reads the clip and the loop flag; a start at or past the end of
        // a clip that doesn't loop finishes it at once.
        Seek(voice, startSeconds);
    }
}

void NullAudioBackend::SetParams(int voice, const AudioVoiceParams& params) {
    if (Voice* v = Get(voice)) {
        v->params = params;
    }
}

void NullAudioBackend::SetPaused(int voice, bool paused) {
    if (Voice* v = Get(voice)) {
        v->paused = paused;
    }
}

void NullAudioBackend::Seek(int voice, float seconds) {
    Voice* v = Get(voice);
    if (!v || !v->clip) {
        return;
    }
    const float length = v->clip->Length();
    v->seconds = std::clamp(seconds, 0.0f, length);
    if (v->seconds >= length && !v->params.loop) {
        v->finished = true;
    }
}

void NullAudioBackend::Stop(int voice) {
    if (Voice* v = Get(voice)) {
        *v = Voice{};
    }
}

float NullAudioBackend::PlaybackSeconds(int voice) const {
    const Voice* v = Get(voice);
    // A finished voice reports 0 although its clock rests at the clip's length.
    return v && v->clip && !v->finished ? v->seconds : 0.0f;
}

bool NullAudioBackend::IsFinished(int voice) const {
    const Voice* v = Get(voice);
    return !v || v->finished;
}

void NullAudioBackend::Advance(float seconds) {
    if (seconds <= 0.0f) {
        return;
    }
    for (auto& v : voices_) {
        if (!v.clip || v.finished || v.paused) {
            continue;
        }
        const float length = v.clip->Length();
        // Pitch scales the clock: 0.5 s at pitch 2 moves 1 s. A negative pitch counts as 0, so the
        // clip stands still.
        v.seconds += seconds * std::max(0.0f, v.params.pitch);
        if (v.seconds >= length) {
            // The length test keeps fmod from dividing by zero; an empty clip finishes even when
            // looping.
            if (v.params.loop && length > 0.0f) {
                // The overshoot is kept: a 2 s clip reaching 2.25 s continues at 0.25 s.
                v.seconds = std::fmod(v.seconds, length);
            } else {
                v.seconds = length;
                v.finished = true;
            }
        }
    }
}

const AudioVoiceParams& NullAudioBackend::Params(int voice) const {
    // Static, because the returned reference must outlive the call.
    static const AudioVoiceParams none;
    const Voice* v = Get(voice);
    return v ? v->params : none;
}

} // namespace engine
