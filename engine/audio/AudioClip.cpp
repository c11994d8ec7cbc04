/*
 * Turns WAV bytes into 16-bit interleaved clips, and writes such samples back out as WAV. LoadWav
 * reads the whole file into memory and passes it to ParseWav, which walks the chunks, checks the
 * format, converts each sample and hands the result to the constructor. Rejected input leaves
 * through Fail, giving a null clip and a reason. The multi-byte fields are read and written byte
 * by byte in little-endian order, whatever the host's own order.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>

namespace engine {

namespace {

// The atomic counter keeps ids distinct when clips are made on several threads at once. Counting
// starts at 1, so the first clip gets 1.
std::uint64_t NextClipId() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1);
}

// Each byte is widened before its shift, so a high top byte cannot run into the sign bit of an
// int. Bytes 44 AC 00 00 give 0x0000AC44, which is 44100.
std::uint32_t ReadU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint16_t ReadU16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
}

void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Rounds first and clamps after, while the value is still a long; narrowing first would wrap a
// loud peak to the opposite sign.
std::int16_t ClampToInt16(double v) {
    return static_cast<std::int16_t>(std::clamp(std::lround(v), -32768L, 32767L));
}

std::shared_ptr<const AudioClip> Fail(std::string* error, const std::string& message) {
    if (error) {
        *error = message;
    }
    return nullptr;
}

} // namespace

// A channel count other than 2 becomes mono and the rate is at least 1, so FrameCount() and
// Length() never divide by zero.
AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<std::int16_t> samples)
    : name_(std::move(name)), sampleRate_(std::max(1, sampleRate)), channels_(channels == 2 ? 2 : 1),
      samples_(std::move(samples)), id_(NextClipId()) {
    // Drops an incomplete last frame, so that the sample count is a multiple of the channels: 5
    // stereo samples become 4.
    samples_.resize(samples_.size() - samples_.size() % static_cast<std::size_t>(channels_));
}

std::shared_ptr<const AudioClip> AudioClip::LoadWav(const std::filesystem::path& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return Fail(error, "cannot open '" + path.string() + "'");
    }
    const std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ParseWav(path.stem().string(), data, error);
}

std::shared_ptr<const AudioClip> AudioClip::ParseWav(std::string name, std::span<const std::uint8_t> data,
                                                     std::string* error) {
    if (data.size() < 12 || std::memcmp(data.data(), "RIFF", 4) != 0 || std::memcmp(data.data() + 8, "WAVE", 4) != 0) {
        return Fail(error, name + ": not a RIFF/WAVE file");
    }
    std::uint16_t format = 0;
    std::uint16_t channels = 0;
    std::uint32_t rate = 0;
    std::uint16_t bits = 0;
    const std::uint8_t* pcm = nullptr;
    std::size_t pcmSize = 0;
    std::size_t offset = 12;
    // Runs only while a full 8-byte chunk header is left, which also keeps the subtraction for
    // `available` from wrapping. Unknown chunks are skipped, and a repeated chunk replaces what
    // the earlier one set.
    while (offset + 8 <= data.size()) {
        const std::uint8_t* chunk = data.data() + offset;
        const std::uint32_t size = ReadU32(chunk + 4);
        const std::size_t available = data.size() - offset - 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // The fields read below reach 16 bytes into the chunk body, so a shorter or cut-off
            // chunk is refused before they are touched.
            if (size < 16 || size > available) {
                return Fail(error, name + ": broken fmt chunk");
            }
            format = ReadU16(chunk + 8);
            channels = ReadU16(chunk + 10);
            rate = ReadU32(chunk + 12);
            bits = ReadU16(chunk + 22);
            if (format == 0xFFFE && size >= 40) {
                format = ReadU16(chunk + 8 + 24); // the sub-format of WAVE_FORMAT_EXTENSIBLE
            }
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            pcm = chunk + 8;
            pcmSize = std::min<std::size_t>(size, available); // a short last chunk keeps what is there
        }
        // Chunks are padded to an even length and the pad byte is not part of `size`: a 5-byte
        // body moves the offset by 8 + 5 + 1 = 14. The declared size is used, not the available
        // one, so a cut-off chunk ends the loop.
        offset += 8 + static_cast<std::size_t>(size) + (size & 1u);
    }
    // A format still at 0 stands for a fmt chunk that was never found. The check waits until after
    // the loop, so the two chunks may come in either order.
    if (format == 0 || pcm == nullptr) {
        return Fail(error, name + ": no fmt or data chunk");
    }
    if (channels < 1 || channels > 2) {
        return Fail(error, name + ": " + std::to_string(channels) + " channels (only mono and stereo)");
    }
    if (rate < 1000 || rate > 192000) {
        return Fail(error, name + ": unsupported sample rate " + std::to_string(rate));
    }
    const bool isFloat = format == 3 && bits == 32;
    const bool isPcm = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    if (!isFloat && !isPcm) {
        return Fail(error, name + ": unsupported sample format " + std::to_string(format) + "/" + std::to_string(bits));
    }
    const std::size_t bytesPerSample = bits / 8u;
    // Integer division leaves out a partial last sample. With 7 bytes of 16-bit stereo, 3 samples
    // are read and the constructor then trims them to 2, one frame.
    const std::size_t count = pcmSize / bytesPerSample;
    std::vector<std::int16_t> samples;
    samples.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = pcm + i * bytesPerSample;
        if (isFloat) {
            float value = 0.0f;
            std::memcpy(&value, p, sizeof value);
            // 1.0 maps to 32767 and -1.0 to -32767; values beyond full scale, such as 1.5, are
            // clamped.
            samples.push_back(ClampToInt16(static_cast<double>(value) * 32767.0));
        } else if (bits == 8) {
            // 8-bit WAV samples are unsigned with silence at 128: 0 becomes -32768, 128 becomes 0
            // and 255 becomes 32512.
            samples.push_back(static_cast<std::int16_t>((static_cast<int>(p[0]) - 128) << 8));
        } else if (bits == 16) {
            samples.push_back(static_cast<std::int16_t>(ReadU16(p)));
        } else if (bits == 24) {
            // Keeps the upper two of the three bytes: 56 34 12, the value 0x123456, becomes
            // 0x1234. The 32-bit case below drops its lower two bytes in the same way.
            samples.push_back(static_cast<std::int16_t>(p[1] | (p[2] << 8)));
        } else {
            samples.push_back(static_cast<std::int16_t>(ReadU16(p + 2)));
        }
    }
    return std::make_shared<const AudioClip>(std::move(name), static_cast<int>(rate), channels, std::move(samples));
}

bool WriteWavFile(const std::filesystem::path& path, int sampleRate, int channels,
                  std::span<const std::int16_t> samples) {
    std::vector<std::uint8_t> out;
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own 8-byte header: 4 bytes for WAVE, 24 for the fmt chunk and 8
    // for the data header make 36. 100 samples give 200 data bytes and a size of 236.
    PutU32(out, 36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutU32(out, 16);
    PutU16(out, 1);
    PutU16(out, static_cast<std::uint16_t>(channels));
    PutU32(out, static_cast<std::uint32_t>(sampleRate));
    // Bytes per second, then bytes per frame: 44100 Hz stereo gives 176400 and 4.
    PutU32(out, static_cast<std::uint32_t>(sampleRate * channels * 2));
    PutU16(out, static_cast<std::uint16_t>(channels * 2));
    PutU16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    PutU32(out, dataBytes);
    for (const std::int16_t s : samples) {
        PutU16(out, static_cast<std::uint16_t>(s));
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    // A failed open leaves the stream in a failed state and the write then does nothing, so this
    // one test covers both.
    return static_cast<bool>(file);
}

} // namespace engine
