#pragma once

#include <cstdint>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace engine {

/// A seeded pseudo-random generator (xoshiro128**). The same seed gives the same sequence on
/// every platform and compiler: no standard-library distributions are involved.
/// Not thread-safe; give each thread or manager its own.
class Random {
 public:
  /// The generator's whole state, for saving and restoring a sequence.
  struct State {
    std::uint32_t s[4] = {0, 0, 0, 0};
  };

  /// A generator started from seed.
  explicit Random(int seed = 0) { Seed(seed); }

  /// Restarts the sequence from seed.
  void Seed(int seed);
  State GetState() const { return state_; }
  /// Restores a saved state; an all-zero state (which would repeat zeros) reseeds with 0.
  void SetState(const State& state);

  /// The next raw 32-bit value.
  std::uint32_t NextUInt();
  /// An int in [from, to): the upper bound is excluded. Returns from when from == to; when
  /// to < from the result lies in (to, from].
  int Range(int from, int to);
  /// A float in [a, b], both ends included (either order).
  float Range(float a, float b);
  /// A float in [0, 1).
  float Value();
  /// A double in [0, 1).
  double NextDouble();
  /// A point strictly inside the unit circle, uniformly spread.
  Vector2 InsideUnitCircle();
  /// A unit 2D direction, uniformly spread.
  Vector2 OnUnitCircle();
  /// A unit 3D direction, uniformly spread.
  Vector3 OnUnitSphere();
  /// A point inside the unit sphere, uniformly spread.
  Vector3 InsideUnitSphere();
  /// A uniformly spread rotation.
  Quaternion Rotation();

 private:
  std::uint32_t Bounded(std::uint32_t range);

  State state_;
};

/// The engine's shared generator, seeded from the system at first use; call Seed for a
/// repeatable run. Main thread only.
Random& GlobalRandom();

}  // namespace engine
