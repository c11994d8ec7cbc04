/*
 * Converts colours between sRGB and linear, RGB and HSV, hex text and floats, and float and 8-bit
 * channels. Float channels may exceed 0..1, so clamping happens only where a conversion needs it,
 * such as ToByte and HSVToRGB. Alpha bypasses the sRGB curves.
 */
#include "engine/math/Color.h"

namespace engine {
namespace {

float ToLinear(float c) {
  // The straight part near zero also takes negative input, so pow doesn't get a negative base;
  // ToGamma does the same.
  if (c <= 0.04045f) return c / 12.92f;
  return std::pow((c + 0.055f) / 1.055f, 2.4f);
}

float ToGamma(float c) {
  if (c <= 0.0031308f) return c * 12.92f;
  return 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

std::uint8_t ToByte(float c) {
  // Clamps before the cast so the result fits a byte, and rounds halves up: 0.5 gives 127.5, then
  // 128.
  return static_cast<std::uint8_t>(std::lround(Mathf::Clamp01(c) * 255.0f));
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool Color::operator==(const Color& o) const {
  const Color d = *this - o;
  // Compares the squared distance over all four channels with 1e-5 squared, so small differences
  // add up.
  return d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a < 1e-10f;
}

Color Color::Linear() const { return {ToLinear(r), ToLinear(g), ToLinear(b), a}; }
Color Color::Gamma() const { return {ToGamma(r), ToGamma(g), ToGamma(b), a}; }

Color Color::Lerp(const Color& from, const Color& to, float t) {
  return LerpUnclamped(from, to, Mathf::Clamp01(t));
}

void Color::RGBToHSV(const Color& rgb, float& h, float& s, float& v) {
  const float maxC = rgb.MaxColorComponent();
  const float minC = std::fmin(rgb.r, std::fmin(rgb.g, rgb.b));
  const float delta = maxC - minC;
  v = maxC;
  s = maxC > 0.0f ? delta / maxC : 0.0f;
  if (delta <= 0.0f) {
    h = 0.0f;
    return;
  }
  float hue;
  // Hue is counted in sixths of the circle, with red at 0, green at 2 and blue at 4. For (1, 0,
  // 0.5) it is -0.5, which Repeat wraps to about 0.917.
  if (maxC == rgb.r) hue = (rgb.g - rgb.b) / delta;
  else if (maxC == rgb.g) hue = 2.0f + (rgb.b - rgb.r) / delta;
  else hue = 4.0f + (rgb.r - rgb.g) / delta;
  h = Mathf::Repeat(hue / 6.0f, 1.0f);
  // Repeat can return exactly 1 through rounding; that is the same hue as 0.
  if (h >= 1.0f) h = 0.0f;
}

Color Color::HSVToRGB(float h, float s, float v) {
  s = Mathf::Clamp01(s);
  v = Mathf::Clamp01(v);
  const float sector = Mathf::Repeat(h, 1.0f) * 6.0f;
  // If Repeat rounds up to 1, sector is 6; the remainder brings it back to case 0, red.
  const int i = static_cast<int>(std::floor(sector)) % 6;
  const float f = sector - std::floor(sector);
  const float p = v * (1.0f - s);
  const float q = v * (1.0f - s * f);
  const float t = v * (1.0f - s * (1.0f - f));
  switch (i) {
    case 0: return {v, t, p, 1};
    case 1: return {q, v, p, 1};
    case 2: return {p, v, t, 1};
    case 3: return {p, q, v, 1};
    case 4: return {t, p, v, 1};
    default: return {v, p, q, 1};
  }
}

bool Color::ParseHex(std::string_view text, Color& out) {
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  const std::size_t n = text.size();
  if (n != 3 && n != 4 && n != 6 && n != 8) return false;
  const bool shortForm = n <= 4;
  const std::size_t channels = shortForm ? n : n / 2;
  // Alpha stays 1 when the text has only three channels.
  float values[4] = {1, 1, 1, 1};
  for (std::size_t c = 0; c < channels; ++c) {
    int value;
    if (shortForm) {
      const int d = HexDigit(text[c]);
      if (d < 0) return false;
      // Multiplying by 17 doubles the digit: 8 becomes 136, or 0x88, and F becomes 255.
      value = d * 17;
    } else {
      const int hi = HexDigit(text[2 * c]);
      const int lo = HexDigit(text[2 * c + 1]);
      if (hi < 0 || lo < 0) return false;
      value = hi * 16 + lo;
    }
    values[c] = value / 255.0f;
  }
  out = {values[0], values[1], values[2], values[3]};
  return true;
}

Color32::Color32(const Color& c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}

Color32 Color32::Lerp(const Color32& from, const Color32& to, float t) {
  t = Mathf::Clamp01(t);
  auto mix = [t](std::uint8_t x, std::uint8_t y) {
    // The subtraction is done in float, so y may be below x. From 10 to 20 at t = 0.25 gives 12.5,
    // rounded to 13.
    return static_cast<std::uint8_t>(std::lround(x + (static_cast<float>(y) - x) * t));
  };
  return {mix(from.r, to.r), mix(from.g, to.g), mix(from.b, to.b), mix(from.a, to.a)};
}

}  // namespace engine
