#pragma once

#include <vector>

#include "engine/math/Color.h"

namespace engine {

/// A colour stop of a gradient (alpha of `color` is ignored; alpha keys carry it).
struct GradientColorKey {
  Color color = Color::White();
  float time = 0.0f;
};

/// An alpha stop of a gradient.
struct GradientAlphaKey {
  float alpha = 1.0f;
  float time = 0.0f;
};

/// How a gradient fills between keys.
enum class GradientMode {
  Blend = 0,  ///< linear between neighbouring keys
  Fixed = 1,  ///< the value of the first key at or after t (steps)
};

/// Colour over 0..1 from separate colour and alpha keys; outside the keys the end values hold.
/// A new gradient is opaque white.
class Gradient {
 public:
  Gradient();

  /// Replaces both key lists (each sorted by time here). An empty list means opaque white.
  void SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);
  const std::vector<GradientColorKey>& ColorKeys() const { return colorKeys_; }
  const std::vector<GradientAlphaKey>& AlphaKeys() const { return alphaKeys_; }

  GradientMode Mode() const { return mode_; }
  void SetMode(GradientMode mode) { mode_ = mode; }

  /// The colour (with alpha) at time t (the first keys' values for NaN).
  Color Evaluate(float t) const;

 private:
  std::vector<GradientColorKey> colorKeys_;
  std::vector<GradientAlphaKey> alphaKeys_;
  GradientMode mode_ = GradientMode::Blend;
};

}  // namespace engine
