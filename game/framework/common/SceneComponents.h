#pragma once

// Small scene components shared by screens and scenes: the gameplay tip, followers, a sliding UI
// element, start-up helpers, markers, editor annotations and test aids that stay inert in play.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Vector.h"
#include "engine/physics/Collision.h"
#include "game/framework/views/ButtonBinding.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class SceneObject;
class ShaderVariantCollection;
class Transform;
} // namespace engine

namespace Zumbra::Velk::Common::UI {

/// An animator's bool parameters, as the tips drive them.
class IAnimatorBoolTarget {
public:
    virtual ~IAnimatorBoolTarget() = default;
    virtual void SetBool(std::string_view name, bool value) = 0;
};

} // namespace Zumbra::Velk::Common::UI

namespace Zumbra::Velk::Common::GameplayTips {

/// A hint of the in-mission HUD with an animated highlight; shown once per tip name.
class BaseTip : public engine::Component {
    ENGINE_COMPONENT(BaseTip, engine::Component)

public:
    static constexpr const char* ShopButtonAnimationState = "NeedAnimate";

    engine::Handle<engine::SceneObject> animationElement;
    /// A component implementing UI::IAnimatorBoolTarget.
    engine::Handle<engine::Component> animator;
    std::string tipName;

    /// Hides the tip when needShow is false; otherwise arms it with the highlight off.
    void Init(bool needShow);
    /// Shows the highlight and starts its animation.
    void ActivateAnimationElement();
    /// Hides the highlight; the tip hides itself on the next frame.
    void CloseTip();
    /// Hides the tip; an engine::Button on the tip's object calls it while the tip is enabled.
    void OnClick();
    const std::string& GetTipName() const { return tipName; }
    bool ShouldActivate() const { return shouldActivate; }

    void OnUpdate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void SetNeedAnimate(bool value);
    bool shouldActivate = false;
    UI::ButtonBinding click_;
};

} // namespace Zumbra::Velk::Common::GameplayTips

namespace Zumbra {

/// Keeps its own position at the target's.
class ObjectFollow final : public engine::Component {
    ENGINE_COMPONENT(ObjectFollow, engine::Component)
public:
    engine::Handle<engine::Transform> objectToFollow;
    void OnUpdate() override;
};

/// Keeps a blob shadow at its target's position.
class BlobShadowFollow final : public engine::Component {
    ENGINE_COMPONENT(BlobShadowFollow, engine::Component)
public:
    engine::Handle<engine::Transform> target;
    void OnUpdate() override;
};

/// Slides a UI element to the right at `speed` and jumps back every `duration` seconds (unscaled).
class AnimSmoothMove final : public engine::Component {
    ENGINE_COMPONENT(AnimSmoothMove, engine::Component)
public:
    engine::Handle<engine::Transform> tfObject;
    float speed = 150.0f;
    float duration = 5.0f;
    float insialPosition = 0.0f;
    void OnUpdate() override;

private:
    float nextResetTime_ = 0.0f;
    float elapsed_ = 0.0f;
};

/// Activates the listed objects, in order, when created.
class SceneEnableObjs final : public engine::Component {
    ENGINE_COMPONENT(SceneEnableObjs, engine::Component)
public:
    std::vector<engine::Handle<engine::SceneObject>> sceneObjects;
    void OnCreate() override;
};

/// Compiles a shader collection ahead of use.
class ShaderVariantPreloader final : public engine::Component {
    ENGINE_COMPONENT(ShaderVariantPreloader, engine::Component)
public:
    std::shared_ptr<engine::ShaderVariantCollection> target;
    bool warmupOnStart = true;
    void OnStart() override;
    /// Compiles the collection now; false without a collection or when a shader failed.
    bool WarmupShaderVariantCollection();
};

// Markers other code or the editor finds objects by.
class PrepareForNavMesh final : public engine::Component {
    ENGINE_COMPONENT(PrepareForNavMesh, engine::Component)
};
class QualityController final : public engine::Component {
    ENGINE_COMPONENT(QualityController, engine::Component)
};
class QualityItem final : public engine::Component {
    ENGINE_COMPONENT(QualityItem, engine::Component)
};
class HighLODs final : public engine::Component {
    ENGINE_COMPONENT(HighLODs, engine::Component)
};
class HighlightColliders final : public engine::Component {
    ENGINE_COMPONENT(HighlightColliders, engine::Component)
};
/// Holds a motorcycle controller for the editor; no behaviour.
class ItemTrigger final : public engine::Component {
    ENGINE_COMPONENT(ItemTrigger, engine::Component)
public:
    engine::Handle<engine::Component> mc;
};

// Field annotations: they guide the editor only.
struct LayerAttribute {};
struct MinMaxRangeAttribute {
    constexpr MinMaxRangeAttribute(float min, float max) : Min(min), Max(max) {}
    float Min;
    float Max;
};
struct TimeSpanLongPropertyAttribute {};
struct TypeConstraintAttribute {
    explicit TypeConstraintAttribute(const engine::TypeInfo* type_) : type(type_) {}
    const engine::TypeInfo* type;
};

/// A light a test scene gathers under one parent.
class BeaconLight final : public engine::Component {
    ENGINE_COMPONENT(BeaconLight, engine::Component)
};

/// Re-parents every beacon light under the object named ParentName every 2 s, 2 s after its start;
/// lights stay where they are while no such object exists. Survives scene loads.
class JustTests final : public engine::Component {
    ENGINE_COMPONENT(JustTests, engine::Component)
public:
    static constexpr const char* ParentName = "BeaconLightsParent";
    static constexpr float Period = 2.0f;
    void OnStart() override;
    /// One gathering pass.
    void Gather();
};

/// Holds a reference to the item storage; no behaviour.
class TestScript final : public engine::Component {
    ENGINE_COMPONENT(TestScript, engine::Component)
};

} // namespace Zumbra

namespace Zumbra::Velk::Common::TestHelpers {

/// Becomes triggered when any collider enters its trigger.
class TestTrigger final : public engine::Component, public engine::ITriggerHandler {
    ENGINE_COMPONENT(TestTrigger, engine::Component)
public:
    bool TriggerChecked = false;
    void OnTriggerEnter(engine::Collider&) override { TriggerChecked = true; }
};

} // namespace Zumbra::Velk::Common::TestHelpers

namespace Zumbra {

/// Records check points for a scripted sector test; nothing in the game calls it.
class SectorManagerTestHelper final : public engine::Component {
    ENGINE_COMPONENT(SectorManagerTestHelper, engine::Component)
public:
    std::vector<engine::Handle<engine::SceneObject>> CheckPoints;
    engine::Handle<engine::SceneObject> outPoints;
    std::vector<bool> checkReferences;
    std::vector<int> checkNumbers;
    std::vector<engine::Vector3> points;
    int checkcount = -1;
    void OnCreate() override;
    /// The next recorded point; the first point again after the last; zero when there are none.
    engine::Vector3 GetNextCheckPoint();
    /// The position of outPoints; zero without it.
    engine::Vector3 GetOutPoint() const;
};

} // namespace Zumbra
