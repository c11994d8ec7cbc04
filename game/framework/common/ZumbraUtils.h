#pragma once

// Small shared utilities: seeded random ranges, a float range record, remapping, layer tests,
// list and transform helpers, shader property ids, and the UI camera bean.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Random.h"
#include "engine/math/Vector.h"
#include "game/framework/container/Corvane.h"

#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace engine {
class Camera;
class Transform;
} // namespace engine

namespace Zumbra::Velk::Common {

class ZumbraUtils {
public:
    /// The generator's next integer in [from, to) (from when from == to).
    static int Range(engine::Random& generator, int from, int to) { return generator.Range(from, to); }
    /// from + (to - from) x the generator's next double in [0, 1), computed in double precision.
    static float Range(engine::Random& generator, float from, float to)
    {
        const double f = from;
        return static_cast<float>(f + (static_cast<double>(to) - f) * generator.NextDouble());
    }
    /// A random point at `radius` from the origin in the horizontal plane (engine generator).
    static engine::Vector3 RandomPointOnCircleEdge(float radius);
    /// Asks the application to quit.
    static void ApplicationQuit();
};

} // namespace Zumbra::Velk::Common

namespace Zumbra {

/// A configured float range.
struct RangedFloat {
    ENGINE_TYPE_INLINE(RangedFloat, void, "RangedFloat")
    {
        ENGINE_FIELD(minValue);
        ENGINE_FIELD(maxValue);
    }
    float minValue = 0.0f;
    float maxValue = 0.0f;

    RangedFloat() = default;
    RangedFloat(float min, float max) : minValue(min), maxValue(max) {}
    /// A float in [minValue, maxValue] from the engine generator.
    float Random() const;
    /// ZumbraUtils::Range(generator, minValue, maxValue).
    float Random(engine::Random& generator) const
    {
        return Velk::Common::ZumbraUtils::Range(generator, minValue, maxValue);
    }
    /// True when v lies within the bounds, either bound approximately included.
    bool InRange(float v) const;
};

class ExtensionMethods {
public:
    /// Destroys every child of the transform; in play each child is detached at once and destroyed at
    /// the end of the frame.
    static void DestroyChildrens(engine::Transform& transform);
    /// True when bit (layer & 31) of the mask is set.
    static bool LayerInMask(std::uint32_t mask, int layer) { return (mask >> (layer & 31)) & 1u; }
    /// Maps value from [from1, to1] onto [from2, to2]; an empty source range gives from2.
    static float Remap(float value, float from1, float to1, float from2, float to2)
    {
        if (to1 == from1) {
            return from2;
        }
        return (value - from1) / (to1 - from1) * (to2 - from2) + from2;
    }
    /// A random element (engine generator); throws std::out_of_range for an empty list.
    template <class T>
    static const T& GetRandomElement(const std::vector<T>& list)
    {
        if (list.empty()) {
            throw std::out_of_range("GetRandomElement of an empty list");
        }
        return list[static_cast<std::size_t>(engine::GlobalRandom().Range(0, static_cast<int>(list.size())))];
    }
    /// |b - a| < max(0.000001 x max(|a|, |b|), 8 x the smallest positive float).
    static bool Approximately(float a, float b);
};

} // namespace Zumbra

namespace Zumbra::Shaders {

class ZumbraShaderHelper {
public:
    /// The property id of "_ColorVar0" (looked up once, then cached).
    static int GetRedPropertyID();
    /// The property id of "_ColorVar1" (looked up once, then cached).
    static int GetGreenPropertyID();
    /// The renderer's id of a shader property name.
    static int PropertyToID(std::string_view name);
    /// Number of lookups made so far (each cached id is looked up once).
    static int LookupCount();

private:
    static inline int redID = -1;
    static inline int greenID = -1;
};

} // namespace Zumbra::Shaders

namespace Zumbra::Velk::Common {

/// The camera of the menu and shop screens.
class IUICameraManager : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(IUICameraManager, "Zumbra.Velk.Common.IUICameraManager", Corvane::Core::IBean)
    virtual engine::Vector3 GetCameraPosition() const = 0;
    virtual engine::Vector3 GetCameraRightDirection() const = 0;
    /// Activates or deactivates the camera's object.
    virtual void SetMenuCameraState(bool state) = 0;
};

class UICameraManager final : public engine::Component, public IUICameraManager, public Corvane::Core::IPostResolved {
    ENGINE_COMPONENT(UICameraManager, engine::Component)

public:
    engine::Handle<engine::Camera> uiCamera;

    void PostResolved() override;
    engine::Vector3 GetCameraPosition() const override;
    engine::Vector3 GetCameraRightDirection() const override;
    void SetMenuCameraState(bool state) override;
    /// The camera's far clipping distance (0 without a camera).
    float GetFarClipPlane() const;
    /// The world point of a viewport point (zero without a camera).
    engine::Vector3 ViewportToWorldPoint(const engine::Vector3& pos) const;

private:
    engine::Handle<engine::Transform> cameraTransform;
};

} // namespace Zumbra::Velk::Common
