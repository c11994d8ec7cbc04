/*
 * Turns a sound id into a short mono clip by arithmetic alone, reading no audio files. The id is
 * hashed to a seed and matched against path patterns to find its kind. Kind and seed fix the
 * buffer length, and the recipe for that kind then adds sines, harmonic tones and filtered noise
 * into one buffer of doubles. Looping kinds have their tail blended into their head, and scaling
 * to 16-bit samples comes last. All randomness is drawn from one generator started with the seed,
 * so the order of calls within a recipe is part of the sound.
 */
#include "engine/audio/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace engine {

namespace {

constexpr double kTau = 6.283185307179586;

bool Has(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

bool Starts(std::string_view text, std::string_view prefix) {
    return text.rfind(prefix, 0) == 0;
}

// FNV-1a in 32 bits: xor a byte in, then multiply, letting unsigned arithmetic wrap. The result
// also selects pitch, key and tempo, so a different hash would change how existing ids sound.
std::uint32_t Hash(std::string_view text) {
    std::uint32_t h = 2166136261u;
    for (const char c : text) {
        // The cast keeps bytes above 127 from being sign-extended on platforms where char is
        // signed, which would alter the seed.
        h = (h ^ static_cast<std::uint8_t>(c)) * 16777619u;
    }
    return h;
}

// The digit after a marker, e.g. the 3 of "Variant3"; `fallback` when there is none.
int NumberAfter(std::string_view text, std::string_view marker, int fallback) {
    const auto at = text.find(marker);
    if (at == std::string_view::npos || at + marker.size() >= text.size()) {
        return fallback;
    }
    // One character is read after the first occurrence of the marker, so "Variant12" gives 1.
    const char c = text[at + marker.size()];
    return (c >= '0' && c <= '9') ? c - '0' : fallback;
}

// A mono float buffer with the handful of shapes the recipes are made of.
class Synth {
public:
    Synth(int rate, double seconds, std::uint32_t seed)
        : rate_(rate), buffer_(static_cast<std::size_t>(std::max(1.0, seconds * rate)), 0.0), random_(seed) {}

    std::size_t Size() const { return buffer_.size(); }
    double Seconds() const { return static_cast<double>(buffer_.size()) / rate_; }
    double Noise() { return std::uniform_real_distribution<double>(-1.0, 1.0)(random_); }
    double Uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(random_); }

    /// Low-passed noise under an exponential decay, starting at `start` seconds.
    void NoiseBurst(double start, double length, double decay, double cutoffHz, double gain) {
        const double alpha = OnePole(cutoffHz);
        double state = 0.0;
        ForRange(start, length, [&](std::size_t i, double t) {
            // One-pole low-pass: the state moves a fraction alpha towards a fresh noise value at
            // each sample. A low cutoff means a small alpha, which makes the noise duller and also
            // quieter before the gain.
            state += alpha * (Noise() - state);
            buffer_[i] += gain * state * std::exp(-t * decay);
        });
    }

    /// A sine whose frequency slides from f0 to f1, under an exponential decay.
    void Tone(double start, double length, double f0, double f1, double decay, double gain) {
        double phase = 0.0;
        ForRange(start, length, [&](std::size_t i, double t) {
            const double f = f0 + (f1 - f0) * (t / length);
            // The phase is accumulated because the frequency moves; taking sin(kTau * f * t) with
            // the current f would sweep well past f1.
            phase += kTau * f / rate_;
            buffer_[i] += gain * std::sin(phase) * std::exp(-t * decay) * Attack(t);
        });
    }

    /// Harmonic tone (saw-like) with vibrato, for voices and engines.
    void Harmonics(double start, double length, double f0, int count, double vibratoHz, double vibratoDepth,
                   double decay, double gain) {
        double phase = 0.0;
        ForRange(start, length, [&](std::size_t i, double t) {
            const double f = f0 * (1.0 + vibratoDepth * std::sin(kTau * vibratoHz * t));
            phase += kTau * f / rate_;
            double v = 0.0;
            for (int h = 1; h <= count; ++h) {
                // Partials of strength 1/h are the first terms of a sawtooth's Fourier series.
                // Multiplying one running phase by h keeps them locked together while the vibrato
                // bends the pitch.
                v += std::sin(phase * h) / h;
            }
            buffer_[i] += gain * v * std::exp(-t * decay) * Attack(t) * Release(t, length);
        });
    }

    /// Multiplies everything by 1 - depth + depth * (0.5 + 0.5 sin(2 pi f t)).
    void Tremolo(double hz, double depth) {
        for (std::size_t i = 0; i < buffer_.size(); ++i) {
            const double t = static_cast<double>(i) / rate_;
            // With a depth from 0 to 1 the factor stays between 1 - depth and 1, so depth 0.9
            // swings between 0.1 and 1. Shapes added after this call are not modulated.
            buffer_[i] *= 1.0 - depth + depth * (0.5 + 0.5 * std::sin(kTau * hz * t));
        }
    }

    /// Continuous low-passed noise over the whole clip.
    void Bed(double cutoffHz, double gain) { NoiseBurst(0.0, Seconds(), 0.0, cutoffHz, gain); }

    /// Blends the tail into the head so the clip loops without a click.
    void MakeLoop(double crossfadeSeconds) {
        // Capped at half the buffer so that head and tail cannot overlap. At 22050 Hz, 0.05 s is
        // 1102 samples.
        const auto n = std::min(buffer_.size() / 2, static_cast<std::size_t>(crossfadeSeconds * rate_));
        if (n == 0) {
            return;
        }
        const std::size_t tail = buffer_.size() - n;
        for (std::size_t i = 0; i < n; ++i) {
            const double w = static_cast<double>(i) / static_cast<double>(n);
            // At i = 0 the weight is 0, so the new first sample is buffer_[tail], which used to
            // follow buffer_[tail - 1], the last sample left after the resize. Playback therefore
            // carries on across the seam and then eases back into the original head.
            buffer_[i] = buffer_[i] * w + buffer_[tail + i] * (1.0 - w);
        }
        buffer_.resize(tail);
    }

    // Scales the loudest sample to `peak` of full range, 0.8 * 32767 or about 26214, so the gains
    // in a recipe matter only relative to one another.
    std::shared_ptr<const AudioClip> Finish(std::string name, double peak = 0.8) {
        double max = 0.0;
        for (const double v : buffer_) {
            max = std::max(max, std::abs(v));
        }
        // A silent buffer would divide by zero here; scale 0 gives a silent clip instead.
        const double scale = max > 0.0 ? peak * 32767.0 / max : 0.0;
        std::vector<std::int16_t> samples(buffer_.size());
        for (std::size_t i = 0; i < buffer_.size(); ++i) {
            samples[i] = static_cast<std::int16_t>(std::lround(std::clamp(buffer_[i] * scale, -32767.0, 32767.0)));
        }
        return std::make_shared<const AudioClip>(std::move(name), rate_, 1, std::move(samples));
    }

private:
    // The filter's alpha for a cutoff in Hz. It depends on the rate so that a recipe keeps its
    // colour at other sample rates; 1200 Hz at 22050 Hz gives about 0.29.
    double OnePole(double cutoffHz) const { return 1.0 - std::exp(-kTau * cutoffHz / rate_); }
    static double Attack(double t) { return std::min(1.0, t / 0.004); }
    // Fades over the last 10 ms of the requested length, even if the buffer ends before that.
    static double Release(double t, double length) { return std::min(1.0, (length - t) / 0.01); }

    template <typename Body>
    void ForRange(double start, double length, Body body) {
        const auto first = static_cast<std::size_t>(std::max(0.0, start) * rate_);
        // A shape may ask for more time than is left: the excess is cut off, and one that starts
        // past the end adds nothing.
        const auto last = std::min(buffer_.size(), static_cast<std::size_t>((start + length) * rate_));
        for (std::size_t i = first; i < last; ++i) {
            // Time counts from the shape's own start, so envelopes begin at t = 0 wherever it sits
            // in the clip.
            body(i, static_cast<double>(i - first) / rate_);
        }
    }

    int rate_;
    std::vector<double> buffer_;
    // Shared by Noise() and Uniform(), so an extra draw in a recipe shifts the random values that
    // come after it.
    std::mt19937 random_;
};

// Equal temperament: 12 gives 880 Hz, -24 gives 110 Hz.
double Note(int semitonesFromA4) {
    return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0);
}

// A music loop: bass, chords and an arpeggio over a four-chord progression; the seed picks key and tempo.
void Song(Synth& s, std::uint32_t seed, bool radio) {
    // The cast comes before the subtraction because seed % 12 - 12 would wrap in unsigned
    // arithmetic. The key lands 1 to 12 semitones below A4.
    const int key = static_cast<int>(seed % 12) - 12;
    // LengthFor repeats this tempo to size the buffer, so the two must change together. Radio runs
    // from 90 to 139 bpm.
    const double bpm = radio ? 90.0 + (seed >> 4) % 50 : 100.0;
    const double beat = 60.0 / bpm;
    // Chord roots in semitones above the key. The 9 is the sixth degree, whose triad in a major
    // key is minor; the test for `minor` relies on that value.
    static const int progressions[3][4] = {{0, 7, 9, 5}, {9, 5, 0, 7}, {0, 5, 7, 5}};
    const auto& chords = progressions[(seed >> 8) % 3];
    for (int bar = 0; bar < 4; ++bar) {
        const int root = key + chords[bar];
        const bool minor = chords[bar] == 9;
        const int third = minor ? 3 : 4;
        const double barStart = bar * 4 * beat;
        for (int b = 0; b < 4; ++b) {
            s.Tone(barStart + b * beat, beat * 0.9, Note(root - 24), Note(root - 24), 3.0, 0.5);
        }
        for (int step = 0; step < 8; ++step) {
            const int offsets[4] = {0, third, 7, 12};
            // Eight half-beat steps climb root, third, fifth and octave twice. For radio the bar
            // number rotates the pattern, so bar 1 starts on the third.
            const int n = root + offsets[(step + (radio ? bar : 0)) % 4];
            s.Harmonics(barStart + step * beat / 2, beat / 2 * 0.8, Note(n), 3, 5.0, 0.003, 6.0, 0.25);
        }
        s.Harmonics(barStart, 4 * beat * 0.98, Note(root), 2, 0.0, 0.0, 0.4, 0.12);
        s.Harmonics(barStart, 4 * beat * 0.98, Note(root + third), 2, 0.0, 0.0, 0.4, 0.1);
        for (int b = 0; b < 4; ++b) {
            s.NoiseBurst(barStart + b * beat + beat / 2, 0.05, 60.0, 6000.0, 0.15); // hi-hat
        }
    }
}

double LengthFor(SynthSoundKind kind, std::uint32_t seed) {
    switch (kind) {
    case SynthSoundKind::Music:
        // Four bars of four beats at the 100 bpm used in Song, plus 0.05 s that MakeLoop takes
        // away again. The 9.6 s left keep the loop on the beat.
        return 16 * 60.0 / 100.0 + 0.05;
    case SynthSoundKind::Radio:
        return 16 * 60.0 / (90.0 + (seed >> 4) % 50) + 0.05;
    case SynthSoundKind::Ambient:
    case SynthSoundKind::Wind:
    case SynthSoundKind::Water:
    case SynthSoundKind::Fire:
        return 4.2;
    case SynthSoundKind::Siren:
        return 2.1;
    case SynthSoundKind::Engine:
    case SynthSoundKind::Rotor:
    case SynthSoundKind::Chain:
        return 1.05;
    case SynthSoundKind::Explosion:
        return 1.8;
    case SynthSoundKind::Heartbeat:
    case SynthSoundKind::Breath:
        // The crossfade leaves 0.95 s, so a looped heartbeat repeats about 63 times a minute.
        return 1.0;
    default:
        return 0.7;
    }
}

} // namespace

// Rules are tried from top to bottom and the first match wins, so a specific word has to stand
// above the broad prefix it occurs under. Matching is case-sensitive.
SynthSoundKind ClassifySoundId(std::string_view id) {
    using K = SynthSoundKind;
    if (Starts(id, "Music/")) return K::Music;
    if (Starts(id, "Radio/") || Has(id, "/Radio/")) return K::Radio;
    if (Has(id, "Laser")) return K::Laser;
    if (Has(id, "Explosion")) return K::Explosion;
    if (Has(id, "Launcher") || Has(id, "ShootRope")) return K::Launcher;
    if (Starts(id, "Attack/Melee")) return K::Hit;
    if (Starts(id, "Attack/")) return K::Shot;
    // Stands above the "Glider" rule, so "Glider/Engine/Default" is an engine and not wind.
    if (Has(id, "Engine")) return K::Engine;
    if (Has(id, "Blades")) return K::Rotor;
    if (Has(id, "Siren")) return K::Siren;
    if (Has(id, "Brake")) return K::Brake;
    if (Has(id, "Car/Enter")) return K::Door;
    if (Has(id, "HitMark") || Starts(id, "UI/")) return K::Click;
    if (Has(id, "Metal")) return K::Metal;
    if (Starts(id, "Hit/") || Has(id, "PlasticHit")) return K::Hit;
    if (Starts(id, "Move/")) return K::Footstep;
    if (Has(id, "Swim")) return K::Splash;
    if (Has(id, "Water") || Has(id, "Ocean") || Has(id, "Beach")) return K::Water;
    if (Starts(id, "Ambient/")) return K::Ambient;
    if (Starts(id, "Pickup/") || Has(id, "Healthpack")) return K::Chime;
    if (Has(id, "Quest/Complete")) return K::Fanfare;
    if (Has(id, "Quest/Fail") || Has(id, "Player/Death")) return K::Failure;
    if (Has(id, "Vocalize")) return K::Voice;
    if (Has(id, "HealthLow")) return K::Heartbeat;
    if (Has(id, "StaminaLow")) return K::Breath;
    if (Has(id, "Wind") || Has(id, "Parachute") || Has(id, "Glider")) return K::Wind;
    if (Has(id, "Fire")) return K::Fire;
    if (Has(id, "Spark")) return K::Spark;
    if (Has(id, "Crate") || Has(id, "Lootable")) return K::Wood;
    if (Has(id, "Jumper")) return K::Boing;
    if (Starts(id, "Weapon/")) return K::Reload;
    if (Starts(id, "Bicycle/")) return K::Chain;
    return K::Blip;
}

bool IsLoopingSoundKind(SynthSoundKind kind) {
    using K = SynthSoundKind;
    switch (kind) {
    case K::Engine: case K::Rotor: case K::Siren: case K::Water: case K::Ambient: case K::Music: case K::Radio:
    case K::Heartbeat: case K::Breath: case K::Wind: case K::Fire: case K::Chain:
        return true;
    default:
        return false;
    }
}

std::shared_ptr<const AudioClip> SynthesizeSound(std::string_view soundId, int sampleRate) {
    using K = SynthSoundKind;
    const std::uint32_t seed = Hash(soundId);
    const K kind = ClassifySoundId(soundId);
    Synth s(sampleRate, LengthFor(kind, seed), seed);
    // Runs from 0.85 to just under 1.15; a seed ending in 500 gives 1.0.
    const double vary = 0.85 + 0.3 * static_cast<double>(seed % 1000) / 1000.0; // per-id character
    switch (kind) {
    case K::Shot: {
        const bool shotgun = Has(soundId, "Shotgun");
        const bool heavy = Has(soundId, "MachineGun") || Has(soundId, "Rifle");
        // `vary` belongs to the last operand alone, so shotguns keep a fixed 2500 Hz cutoff while
        // other shots shift around 4000 Hz. The smaller decay makes a shotgun ring longer.
        s.NoiseBurst(0.0, 0.6, shotgun ? 9.0 : 16.0, shotgun ? 2500.0 : 4000.0 * vary, 1.0);
        s.Tone(0.0, 0.3, heavy ? 140.0 : 180.0 * vary, 60.0, 14.0, 0.8);
        s.NoiseBurst(0.0, 0.01, 0.0, 9000.0, 1.2); // the crack
        break;
    }
    case K::Laser:
        s.Tone(0.0, 0.35, 1900.0 * vary, 280.0, 7.0, 1.0);
        s.Tone(0.0, 0.35, 950.0 * vary, 140.0, 9.0, 0.4);
        break;
    case K::Launcher:
        s.NoiseBurst(0.0, 0.65, 4.0, 1200.0 * vary, 1.0);
        s.Tone(0.0, 0.4, 90.0, 50.0, 6.0, 0.7);
        break;
    case K::Explosion:
        s.NoiseBurst(0.0, 1.8, 2.2, 700.0 * vary, 1.0);
        s.Tone(0.0, 1.2, 70.0, 30.0, 3.0, 1.0);
        s.NoiseBurst(0.0, 0.05, 0.0, 8000.0, 0.6);
        break;
    case K::Hit:
        s.NoiseBurst(0.0, 0.2, 25.0, 1500.0 * vary, 1.0);
        s.Tone(0.0, 0.15, 160.0 * vary, 90.0, 25.0, 0.8);
        break;
    case K::Metal:
        // Ratios that are not whole numbers keep the partials from fusing into one pitch, as in
        // struck metal. Higher ones are quieter and die sooner.
        for (const double ratio : {1.0, 2.76, 5.4, 8.93}) {
            s.Tone(0.0, 0.7, 420.0 * vary * ratio, 420.0 * vary * ratio, 5.0 + ratio, 0.5 / ratio);
        }
        s.NoiseBurst(0.0, 0.02, 0.0, 6000.0, 0.5);
        break;
    case K::Engine: {
        const int variant = NumberAfter(soundId, "Variant", 1);
        // Traffic counts as gear 2 without looking for a digit. Variant 3 in gear 4 starts from 28
        // + 18 + 44 = 90 Hz before rounding.
        const int gear = Has(soundId, "Traffic") ? 2 : NumberAfter(soundId, "/G", 1);
        // Whole cycles in the clip length so the loop joins without a click.
        const double f0 = std::round((28.0 + 6.0 * variant + 11.0 * gear) * s.Seconds()) / s.Seconds();
        // The extra second puts the release ramp beyond the end of the buffer, where ForRange cuts
        // it off, so the tone holds its level to the last sample.
        s.Harmonics(0.0, s.Seconds() + 1.0, f0, 8, 0.0, 0.0, 0.0, 1.0);
        s.Tremolo(std::round(f0 / 2.0 * s.Seconds()) / s.Seconds(), 0.35);
        break;
    }
    case K::Rotor:
        s.Bed(900.0, 1.0);
        s.Harmonics(0.0, s.Seconds() + 1.0, std::round(48.0 * s.Seconds()) / s.Seconds(), 4, 0.0, 0.0, 0.0, 0.4);
        s.Tremolo(std::round(11.0 * s.Seconds()) / s.Seconds(), 0.9);
        break;
    case K::Siren:
        s.Tone(0.0, 1.05, 650.0, 1250.0, 0.0, 0.8);
        // Falls back to the 650 Hz at which the first half began, so the pitch matches when the
        // loop restarts.
        s.Tone(1.05, 1.05, 1250.0, 650.0, 0.0, 0.8);
        break;
    case K::Brake:
        s.Harmonics(0.0, 0.7, 2300.0 * vary, 2, 9.0, 0.02, 3.0, 0.7);
        s.NoiseBurst(0.0, 0.7, 3.0, 3000.0, 0.3);
        break;
    case K::Door:
        s.NoiseBurst(0.0, 0.12, 30.0, 900.0, 1.0);
        s.NoiseBurst(0.3, 0.15, 25.0, 700.0, 1.0);
        s.Tone(0.3, 0.12, 120.0, 80.0, 20.0, 0.6);
        break;
    case K::Footstep:
        s.NoiseBurst(0.0, 0.09, 45.0, 600.0 * vary, 1.0);
        s.NoiseBurst(0.02, 0.05, 70.0, 3000.0, 0.3);
        break;
    case K::Splash:
        s.NoiseBurst(0.0, 0.6, 6.0, 2500.0 * vary, 1.0);
        s.Tone(0.05, 0.2, 500.0, 1400.0, 10.0, 0.3);
        break;
    case K::Water:
        s.Bed(1200.0 * vary, 1.0);
        // 0.5 Hz over 4.2 s is 2.1 swells; rounding to 2 gives about 0.48 Hz and a whole number of
        // swells in the buffer.
        s.Tremolo(std::round(0.5 * s.Seconds()) / s.Seconds(), 0.6);
        break;
    case K::Click:
        s.Tone(0.0, 0.04, 1400.0 * vary, 1000.0 * vary, 60.0, 1.0);
        if (Has(soundId, "Tab")) {
            s.Tone(0.06, 0.04, 1800.0, 1500.0, 60.0, 0.8);
        }
        break;
    case K::Chime:
        for (int i = 0; i < 3; ++i) {
            s.Tone(0.08 * i, 0.4, Note(12 + 4 * i + static_cast<int>(seed % 5)), Note(12 + 4 * i + static_cast<int>(seed % 5)),
                   8.0, 0.6);
        }
        break;
    case K::Fanfare:
        for (int i = 0; i < 4; ++i) {
            const int offsets[4] = {0, 4, 7, 12};
            s.Harmonics(0.12 * i, 0.5 - 0.05 * i, Note(3 + offsets[i]), 4, 5.0, 0.004, 3.0, 0.6);
        }
        break;
    case K::Failure:
        for (int i = 0; i < 3; ++i) {
            // Three notes falling by three semitones, from about 392 Hz to 330 and 277 Hz.
            s.Harmonics(0.18 * i, 0.3, Note(-2 - 3 * i), 4, 4.0, 0.01, 3.0, 0.6);
        }
        break;
    case K::Voice: {
        const double pitch = Has(soundId, "Woman") ? 220.0 : (Has(soundId, "Cop") ? 140.0 : 115.0);
        s.Harmonics(0.0, 0.45, pitch * vary, 12, 6.0, 0.03, 3.0, 1.0);
        s.NoiseBurst(0.0, 0.45, 6.0, 2500.0, 0.15);
        break;
    }
    case K::Heartbeat:
        s.Tone(0.0, 0.15, 60.0, 45.0, 18.0, 1.0);
        s.Tone(0.25, 0.15, 55.0, 40.0, 18.0, 0.8);
        break;
    case K::Breath:
        s.NoiseBurst(0.0, 0.45, 2.0, 1500.0, 0.8);
        s.NoiseBurst(0.5, 0.45, 3.0, 1100.0, 0.6);
        break;
    case K::Wind:
        s.Bed(500.0 * vary, 1.0);
        s.Tremolo(std::round(0.7 * s.Seconds()) / s.Seconds(), 0.5);
        break;
    case K::Ambient: {
        s.Bed(Has(soundId, "Park") ? 2500.0 : 350.0 * vary, 0.8);
        if (Has(soundId, "Park")) {
            for (int i = 0; i < 6; ++i) {
                // The margins keep chirps out of the stretches that MakeLoop blends: the latest
                // starts at 3.6 s and is over by 3.72 s of 4.2.
                const double t = s.Uniform(0.1, s.Seconds() - 0.6);
                const double f = s.Uniform(2500.0, 4200.0);
                s.Tone(t, 0.12, f, f * 1.3, 10.0, 0.5); // birds
            }
        } else {
            for (int i = 0; i < 3; ++i) {
                const double t = s.Uniform(0.2, s.Seconds() - 0.8);
                s.Harmonics(t, 0.5, s.Uniform(80.0, 140.0), 6, 0.0, 0.0, 2.0, 0.2); // distant traffic
            }
        }
        break;
    }
    case K::Music:
    case K::Radio:
        Song(s, seed, kind == K::Radio);
        break;
    case K::Fire:
        s.Bed(800.0, 0.6);
        for (int i = 0; i < 40; ++i) {
            s.NoiseBurst(s.Uniform(0.0, s.Seconds() - 0.3), 0.03, 80.0, 5000.0, s.Uniform(0.3, 1.0)); // crackle
        }
        break;
    case K::Spark:
        for (int i = 0; i < 8; ++i) {
            s.NoiseBurst(s.Uniform(0.0, 0.5), 0.02, 120.0, 9000.0, s.Uniform(0.5, 1.0));
        }
        s.Tone(0.0, 0.5, 120.0, 120.0, 4.0, 0.3); // mains hum
        break;
    case K::Wood:
        s.Tone(0.0, 0.15, 320.0 * vary, 250.0, 30.0, 1.0);
        s.NoiseBurst(0.0, 0.08, 50.0, 1800.0, 0.6);
        break;
    case K::Boing:
        s.Tone(0.0, 0.5, 150.0, 600.0 * vary, 4.0, 1.0);
        break;
    case K::Reload:
        s.NoiseBurst(0.0, 0.03, 100.0, 6000.0, 1.0);
        s.Tone(0.0, 0.05, 2200.0, 2000.0, 80.0, 0.5);
        s.NoiseBurst(0.25, 0.03, 100.0, 5000.0, 1.0);
        s.Tone(0.25, 0.06, 1700.0, 1600.0, 70.0, 0.6);
        break;
    case K::Chain:
        for (int i = 0; i < 6; ++i) {
            s.NoiseBurst(i * s.Seconds() / 6.0, 0.02, 120.0, 7000.0, 1.0);
        }
        s.Bed(300.0, 0.2);
        break;
    case K::Blip:
        s.Tone(0.0, 0.15, 600.0 * vary, 600.0 * vary, 15.0, 1.0);
        break;
    }
    // Comes after the recipe and before Finish, so that the peak is measured on the blended
    // samples that will be heard.
    if (IsLoopingSoundKind(kind)) {
        s.MakeLoop(0.05);
    }
    return s.Finish(std::string(soundId));
}

} // namespace engine
