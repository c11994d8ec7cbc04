#pragma once

#include <cstdint>
#include <string_view>

#include "engine/math/Mathf.h"
#include "engine/math/Vector.h"

namespace engine {

/// A linear-float RGBA colour; components are nominally 0..1 but may exceed it (HDR).
struct Color {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 0.0f;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Red() { return {1, 0, 0, 1}; }
  static constexpr Color Green() { return {0, 1, 0, 1}; }
  static constexpr Color Blue() { return {0, 0, 1, 1}; }
  static constexpr Color Yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
  static constexpr Color Cyan() { return {0, 1, 1, 1}; }
  static constexpr Color Magenta() { return {1, 0, 1, 1}; }
  static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1}; }
  static constexpr Color Grey() { return Gray(); }
  /// Fully transparent black.
  static constexpr Color Clear() { return {0, 0, 0, 0}; }

  constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  constexpr Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
  /// Component-wise product (tinting).
  constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  constexpr Color operator/(float s) const { return {r / s, g / s, b / s, a / s}; }
  /// Near-equality per component (within 1e-5 overall).
  bool operator==(const Color& o) const;
  bool operator!=(const Color& o) const { return !(*this == o); }
  /// Component by index 0..3 (r, g, b, a).
  float operator[](int i) const { return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a)); }

  /// Luminance-weighted grey value (0.299 r + 0.587 g + 0.114 b).
  constexpr float Grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
  /// The largest of r, g, b.
  float MaxColorComponent() const { return std::fmax(r, std::fmax(g, b)); }
  /// The same colour with alpha replaced.
  constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
  /// sRGB-encoded to linear, per colour component (alpha kept).
  Color Linear() const;
  /// Linear to sRGB-encoded, per colour component (alpha kept).
  Color Gamma() const;
  constexpr Vector4 ToVector4() const { return {r, g, b, a}; }

  /// Linear interpolation, t clamped to 0..1.
  static Color Lerp(const Color& from, const Color& to, float t);
  static constexpr Color LerpUnclamped(const Color& from, const Color& to, float t) {
    return from + (to - from) * t;
  }
  /// Hue, saturation and value (each 0..1) of an RGB colour.
  static void RGBToHSV(const Color& rgb, float& h, float& s, float& v);
  /// Opaque RGB colour of hue, saturation and value (hue wraps, s and v clamped to 0..1).
  static Color HSVToRGB(float h, float s, float v);
  /// Parses "#RGB", "#RGBA", "#RRGGBB" or "#RRGGBBAA" (the '#' is optional).
  /// Returns false and leaves out untouched on any other text.
  static bool ParseHex(std::string_view text, Color& out);
};

constexpr Color operator*(float s, const Color& c) { return c * s; }

/// An 8-bit-per-channel RGBA colour (textures, vertex colours).
struct Color32 {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 0;

  constexpr Color32() = default;
  constexpr Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_)
      : r(r_), g(g_), b(b_), a(a_) {}
  /// Each component clamped to 0..1 and rounded to 0..255.
  explicit Color32(const Color& c);
  /// The float colour, each component / 255.
  constexpr Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
  constexpr bool operator==(const Color32& o) const = default;

  /// Linear interpolation per channel, t clamped to 0..1.
  static Color32 Lerp(const Color32& from, const Color32& to, float t);
};

}  // namespace engine
