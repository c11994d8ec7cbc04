/*
 * Registers these components' fields with the engine's type registry and implements the ones that
 * have behaviour. The tip runs as a small state machine: Init arms it, ActivateAnimationElement or
 * CloseTip disarms it, and OnUpdate hides a disarmed tip whose highlight is off. The followers and
 * the slider rewrite a position every update and do nothing while their handle is empty. The
 * remaining code runs at creation or start, on a repeating timer, or when a test asks for a point.
 */
#include "game/framework/common/SceneComponents.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/assets/Material.h"

namespace Tips = Zumbra::Velk::Common::GameplayTips;

// The armed flag and the button binding are not registered, being run-time state that Init and
// OnEnable set up.
ENGINE_REFLECT(Tips::BaseTip, "Zumbra.Velk.Common.GameplayTips.BaseTip")
{
    ENGINE_FIELD(animationElement);
    ENGINE_FIELD(animator);
    ENGINE_FIELD(tipName);
}
ENGINE_REFLECT(Zumbra::ObjectFollow, "ObjectFollow") { ENGINE_FIELD(objectToFollow); }
ENGINE_REFLECT(Zumbra::BlobShadowFollow, "BlobShadowFollow") { ENGINE_FIELD(target); }
ENGINE_REFLECT(Zumbra::AnimSmoothMove, "AnimSmoothMove")
{
    ENGINE_FIELD(tfObject);
    ENGINE_FIELD(speed);
    ENGINE_FIELD(duration);
    ENGINE_FIELD(insialPosition);
}
ENGINE_REFLECT(Zumbra::SceneEnableObjs, "SceneEnableObjs") { ENGINE_FIELD(sceneObjects); }
ENGINE_REFLECT(Zumbra::ShaderVariantPreloader, "ShaderVariantPreloader") { ENGINE_FIELD(warmupOnStart); }
ENGINE_REFLECT(Zumbra::PrepareForNavMesh, "PrepareForNavMesh") {}
ENGINE_REFLECT(Zumbra::QualityController, "QualityController") {}
ENGINE_REFLECT(Zumbra::QualityItem, "QualityItem") {}
ENGINE_REFLECT(Zumbra::HighLODs, "HighLODs") {}
ENGINE_REFLECT(Zumbra::HighlightColliders, "HighlightColliders") {}
ENGINE_REFLECT(Zumbra::ItemTrigger, "ItemTrigger") { ENGINE_FIELD(mc); }
ENGINE_REFLECT(Zumbra::BeaconLight, "BeaconLight") {}
ENGINE_REFLECT(Zumbra::JustTests, "JustTests") {}
ENGINE_REFLECT(Zumbra::TestScript, "TestScript") {}
ENGINE_REFLECT(Zumbra::Velk::Common::TestHelpers::TestTrigger, "Zumbra.Velk.Common.TestHelpers.TestTrigger")
{
    ENGINE_FIELD(TriggerChecked);
}
ENGINE_REFLECT(Zumbra::SectorManagerTestHelper, "SectorManagerTestHelper")
{
    ENGINE_FIELD(CheckPoints);
    ENGINE_FIELD(outPoints);
    ENGINE_FIELD(checkNumbers);
    ENGINE_FIELD(points);
    ENGINE_FIELD(checkcount);
}

namespace Zumbra::Velk::Common::GameplayTips {

// The cast yields null both for an empty handle and for a component without the interface, so a
// tip without a usable animator still shows and hides.
void BaseTip::SetNeedAnimate(bool value)
{
    if (auto* target = dynamic_cast<UI::IAnimatorBoolTarget*>(animator.Get())) {
        target->SetBool(ShopButtonAnimationState, value);
    }
}

void BaseTip::Init(bool needShow)
{
    if (!needShow) {
        GetSceneObject()->SetActive(false);
        return;
    }
    // While this is set, OnUpdate leaves the tip alone; otherwise the highlight switched off below
    // would make the next update hide the whole tip.
    shouldActivate = true;
    if (engine::SceneObject* element = animationElement.Get()) {
        element->SetActive(false);
    }
}

void BaseTip::ActivateAnimationElement()
{
    // The highlight goes on before the flag drops, because a disarmed tip with an inactive
    // highlight counts as finished in OnUpdate.
    if (engine::SceneObject* element = animationElement.Get()) {
        element->SetActive(true);
    }
    SetNeedAnimate(true);
    shouldActivate = false;
}

void BaseTip::CloseTip()
{
    // Also disarms a tip that was never activated, so OnUpdate can hide it.
    shouldActivate = false;
    if (engine::SceneObject* element = animationElement.Get()) {
        element->SetActive(false);
    }
}

void BaseTip::OnClick() { GetSceneObject()->SetActive(false); }

// The handler captures this component, so the binding must not outlive it; OnDisable is the
// matching release.
void BaseTip::OnEnable() { click_.Bind(GetSceneObject(), [this] { OnClick(); }); }

void BaseTip::OnDisable() { click_.Unbind(); }

void BaseTip::OnUpdate()
{
    if (shouldActivate) {
        return;
    }
    engine::SceneObject* element = animationElement.Get();
    // Looks at the whole hierarchy, so switching off a parent of the highlight ends the tip just
    // as CloseTip does. A tip with no highlight ends here too once disarmed.
    if (element == nullptr || !element->ActiveInHierarchy()) {
        GetSceneObject()->SetActive(false);
        return;
    }
    SetNeedAnimate(true);
}

} // namespace Zumbra::Velk::Common::GameplayTips

namespace Zumbra {

// Copies the position only; rotation and scale stay the follower's own.
void ObjectFollow::OnUpdate()
{
    if (const engine::Transform* followed = objectToFollow.Get()) {
        GetTransform()->SetPosition(followed->Position());
    }
}

void BlobShadowFollow::OnUpdate()
{
    if (const engine::Transform* followed = target.Get()) {
        GetTransform()->SetPosition(followed->Position());
    }
}

void AnimSmoothMove::OnUpdate()
{
    engine::Transform* element = tfObject.Get();
    if (element == nullptr) {
        return;
    }
    const float now = engine::Time::UnscaledTime();
    // The reset time begins at 0, so the first update with a clock above 0 starts a cycle. The
    // next reset counts from the current time, so a late frame delays the following cycles instead
    // of shortening them.
    if (now > nextResetTime_) {
        nextResetTime_ = now + duration;
        elapsed_ = 0.0f;
        element->SetLocalPosition(engine::Vector3(insialPosition, element->LocalPosition().y, 0.0f));
    }
    // Runs on the reset frame too: with a 0.02 s frame and speed 150 that frame ends 3 units right
    // of the start. A 5 s cycle covers about 750 units. Height is kept and local z is forced to 0.
    elapsed_ += engine::Time::UnscaledDeltaTime();
    element->SetLocalPosition(engine::Vector3(insialPosition + elapsed_ * speed, element->LocalPosition().y, 0.0f));
}

void SceneEnableObjs::OnCreate()
{
    for (const auto& object : sceneObjects) {
        if (engine::SceneObject* target = object.Get()) {
            target->SetActive(true);
        }
    }
}

void ShaderVariantPreloader::OnStart()
{
    if (warmupOnStart) {
        WarmupShaderVariantCollection();
    }
}

// Can be called directly when warmupOnStart is off; OnStart ignores the result.
bool ShaderVariantPreloader::WarmupShaderVariantCollection() { return target != nullptr && target->WarmUp(); }

void JustTests::OnStart()
{
    if (engine::Engine* owner = GetEngine()) {
        owner->Scenes().DontDestroyOnLoad(GetSceneObject());
    }
    InvokeRepeating(Period, Period, [this] { Gather(); });
}

void JustTests::Gather()
{
    engine::Engine* owner = GetEngine();
    if (owner == nullptr) {
        return;
    }
    engine::SceneObject* parent = nullptr;
    std::vector<engine::Transform*> transforms;
    // The parent and the lights are looked up afresh on each pass, so no pointer is kept across a
    // scene load. The first name match wins.
    owner->FindObjectsOfType(transforms, true);
    for (engine::Transform* transform : transforms) {
        if (transform->GetSceneObject()->Name() == ParentName) {
            parent = transform->GetSceneObject();
            break;
        }
    }
    if (parent == nullptr) {
        return; // nothing to gather under: the lights stay where they are
    }
    std::vector<BeaconLight*> lights;
    owner->FindObjectsOfType(lights, true);
    for (BeaconLight* light : lights) {
        light->GetTransform()->SetParent(parent->GetTransform());
    }
}

// Stores positions as they are at creation, so later moves of the objects are not seen. Empty
// handles are skipped, which can make points shorter than CheckPoints.
void SectorManagerTestHelper::OnCreate()
{
    points.clear();
    for (const auto& point : CheckPoints) {
        if (const engine::SceneObject* object = point.Get()) {
            points.push_back(object->GetTransform()->Position());
        }
    }
}

engine::Vector3 SectorManagerTestHelper::GetNextCheckPoint()
{
    if (points.empty()) {
        return engine::Vector3::Zero();
    }
    // Advances before reading, so the initial -1 gives index 0 first. With three points the
    // indices run 0, 1, 2, 0.
    checkcount = (checkcount + 1) % static_cast<int>(points.size());
    return points[static_cast<std::size_t>(checkcount)];
}

// Reads the object's position at the time of the call, unlike the recorded check points.
engine::Vector3 SectorManagerTestHelper::GetOutPoint() const
{
    const engine::SceneObject* object = outPoints.Get();
    return object != nullptr ? object->GetTransform()->Position() : engine::Vector3::Zero();
}

} // namespace Zumbra
