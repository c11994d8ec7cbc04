/*
 * Describes math types to the type registry by specialising ValueTraits, whose Make builds a
 * ValueType from Basic and then adds accessors for the kind. The accessors work on untyped
 * pointers, so a caller must pass the address of an object of exactly the type the ValueType was
 * made for. Float tuples are copied as raw floats, while curves and gradients are translated key
 * by key to and from neutral key records.
 */
#pragma once

// Value types of engine/math for the type registry: vectors, quaternions, colours, rects and bounds
// are float tuples; curves and gradients have their own kinds.

#include "engine/core/TypeRegistry.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Gradient.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector.h"

#include <cstring>

namespace engine {

namespace reflection_detail {

/// Float tuples whose members are exactly N consecutive floats (checked below).
template <class T, int N> ValueType FloatTuple(const char* const* names)
{
    // The accessors below copy raw bytes, so padding or an extra member must fail to compile. Size
    // alone says nothing of member order: the names array has to list the floats in memory order.
    static_assert(sizeof(T) == sizeof(float) * N && std::is_trivially_copyable_v<T>, "a float tuple must be N packed floats");
    ValueType v = Basic<T>(ValueKind::FloatTuple);
    v.tupleSize = N;
    v.tupleNames = names;
    // Moves exactly N floats, so the caller's buffer needs room for tupleSize values.
    v.getFloats = [](const void* p, float* out) { std::memcpy(out, p, sizeof(float) * N); };
    v.setFloats = [](void* p, const float* in) { std::memcpy(p, in, sizeof(float) * N); };
    return v;
}

// Entry i names the i-th float, so kBounds[3], "ex", labels the fourth float of a Bounds.
// FloatTuple receives a bare pointer without a length, so an array needs at least N entries.
// Static storage keeps the stored pointer valid.
inline constexpr const char* kXY[] = {"x", "y"};
inline constexpr const char* kXYZ[] = {"x", "y", "z"};
inline constexpr const char* kXYZW[] = {"x", "y", "z", "w"};
inline constexpr const char* kRGBA[] = {"r", "g", "b", "a"};
inline constexpr const char* kRect[] = {"x", "y", "width", "height"};
inline constexpr const char* kBounds[] = {"cx", "cy", "cz", "ex", "ey", "ez"};

} // namespace reflection_detail

template <> struct ValueTraits<Vector2> {
    static ValueType Make() { return reflection_detail::FloatTuple<Vector2, 2>(reflection_detail::kXY); }
};
template <> struct ValueTraits<Vector3> {
    static ValueType Make() { return reflection_detail::FloatTuple<Vector3, 3>(reflection_detail::kXYZ); }
};
template <> struct ValueTraits<Vector4> {
    static ValueType Make() { return reflection_detail::FloatTuple<Vector4, 4>(reflection_detail::kXYZW); }
};
template <> struct ValueTraits<Quaternion> {
    static ValueType Make()
    {
        ValueType v = reflection_detail::FloatTuple<Quaternion, 4>(reflection_detail::kXYZW);
        // A Quaternion has the same tuple size and names as a Vector4; this flag tells the two
        // apart.
        v.isRotation = true;
        return v;
    }
};
template <> struct ValueTraits<Color> {
    static ValueType Make() { return reflection_detail::FloatTuple<Color, 4>(reflection_detail::kRGBA); }
};
template <> struct ValueTraits<Rect> {
    static ValueType Make() { return reflection_detail::FloatTuple<Rect, 4>(reflection_detail::kRect); }
};
template <> struct ValueTraits<Bounds> {
    static ValueType Make() { return reflection_detail::FloatTuple<Bounds, 6>(reflection_detail::kBounds); }
};

template <> struct ValueTraits<AnimationCurve> {
    static ValueType Make()
    {
        ValueType v = reflection_detail::Basic<AnimationCurve>(ValueKind::Curve);
        v.getCurveKeys = [](const void* p, std::vector<CurveKeyData>& out) {
            out.clear();
            for (const Keyframe& k : static_cast<const AnimationCurve*>(p)->Keys()) {
                out.push_back({k.time, k.value, k.inTangent, k.outTangent});
            }
        };
        // The new keys are built in full before SetKeys is called, and only time, value and the
        // two tangents are carried over.
        v.setCurveKeys = [](void* p, std::span<const CurveKeyData> keys) {
            std::vector<Keyframe> frames;
            frames.reserve(keys.size());
            for (const CurveKeyData& k : keys) frames.emplace_back(k.time, k.value, k.inTangent, k.outTangent);
            static_cast<AnimationCurve*>(p)->SetKeys(frames);
        };
        return v;
    }
};

template <> struct ValueTraits<Gradient> {
    static ValueType Make()
    {
        ValueType v = reflection_detail::Basic<Gradient>(ValueKind::Gradient);
        v.getGradient = [](const void* p, std::vector<GradientKeyData>& colors, std::vector<GradientKeyData>& alphas) {
            const auto* g = static_cast<const Gradient*>(p);
            colors.clear();
            alphas.clear();
            // Both key lists share one record type, so the unused channels are filled with 1. An
            // alpha key of 0.25 at time 0.5 becomes {0.5, 1, 1, 1, 0.25}.
            for (const GradientColorKey& k : g->ColorKeys()) colors.push_back({k.time, k.color.r, k.color.g, k.color.b, 1.0f});
            for (const GradientAlphaKey& k : g->AlphaKeys()) alphas.push_back({k.time, 1.0f, 1.0f, 1.0f, k.alpha});
        };
        // Mirrors getGradient: the alpha of a colour record and the colour of an alpha record are
        // ignored.
        v.setGradient = [](void* p, std::span<const GradientKeyData> colors, std::span<const GradientKeyData> alphas) {
            std::vector<GradientColorKey> c;
            std::vector<GradientAlphaKey> a;
            for (const GradientKeyData& k : colors) {
                GradientColorKey key;
                key.color = Color{k.r, k.g, k.b, 1.0f};
                key.time = k.time;
                c.push_back(key);
            }
            for (const GradientKeyData& k : alphas) {
                GradientAlphaKey key;
                key.alpha = k.a;
                key.time = k.time;
                a.push_back(key);
            }
            static_cast<Gradient*>(p)->SetKeys(std::move(c), std::move(a));
        };
        return v;
    }
};

} // namespace engine
