/*
 * Checks how a model's pose is saved and copied to another model, when a collision is strong
 * enough for a ragdoll, the screen ratios, and how a source component is tied to its entity. The
 * pose tests build small models with MakeModel, change single bones and then compare the target
 * after CopyModelTransforms. Time matters there: a saved pose is used only for a short while, and
 * stepping the engine is what makes it age. The ragdoll test fills in a collision by hand and runs
 * no physics, so its numbers are exact.
 */
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/models/ModelHelper.h"

#include <gtest/gtest.h>

namespace player_test {
namespace {

namespace MC = Zumbra::Velk::Mission::Common;
using engine::HumanoidBone;

/// A model with a root and the given bones, each at a different local height.
MC::ModelHelper* MakeModel(engine::Engine& engine, std::initializer_list<HumanoidBone> bones)
{
    // Bones are direct children of the root, in list order: with Hips and Head, Hips stands at 1.0
    // and Head at 1.5. Every bone starts with x at 0, so another x seen in a target must have been
    // copied.
    engine::SceneObject* root = engine.CreateObject("Model");
    auto* helper = root->AddComponent<MC::ModelHelper>();
    float height = 1.0f;
    for (HumanoidBone bone : bones) {
        engine::SceneObject* object = engine.CreateObject("Bone");
        object->GetTransform()->SetParent(root->GetTransform(), false);
        object->GetTransform()->SetLocalPosition({0.0f, height, 0.0f});
        height += 0.5f;
        helper->BodyBones.push_back({bone, engine::Handle<engine::Transform>(object->GetTransform())});
    }
    return helper;
}

// The bone has to exist in the model. GetBoneTransform answers null for one that is missing, and
// the result is used here without a check.
float BoneX(const MC::ModelHelper& model, HumanoidBone bone) { return model.GetBoneTransform(bone)->LocalPosition().x; }

// The saved pose has the hips at x 0.25 and the live pose at 0.75, so the copied x tells which one
// was used. After 0.05 s the cache is still fresh and gives 0.25; after 0.2 s it has expired and
// the live bones give 0.75.
TEST(ModelHelper, APoseCopyUsesTheSavedPoseWhileItIsFreshThenTheLiveBones)
{
    struct Case {
        float secondsAfterSave;
        float expectedX;
    };
    const Case cases[] = {{0.05f, 0.25f}, {0.2f, 0.75f}};
    for (const Case& c : cases) {
        engine::Engine engine;
        MC::ModelHelper* source = MakeModel(engine, {HumanoidBone::Hips, HumanoidBone::Head});
        MC::ModelHelper* target = MakeModel(engine, {HumanoidBone::Hips, HumanoidBone::Head});
        source->GetBoneTransform(HumanoidBone::Hips)->SetLocalPosition({0.25f, 1.0f, 0.0f});
        source->SaveBonesCache();
        source->GetBoneTransform(HumanoidBone::Hips)->SetLocalPosition({0.75f, 1.0f, 0.0f});
        // The root moves only after the save, yet the target must end at 3 in both cases. The root
        // pose is therefore read live even when the bones come from the cache.
        source->GetTransform()->SetPosition({3.0f, 0.0f, 0.0f});
        engine.Step(c.secondsAfterSave);
        // The limit is inclusive: a cache exactly CacheLifeTime old still counts as fresh.
        EXPECT_EQ(source->IsHaveActualCache(), c.secondsAfterSave <= MC::ModelHelper::CacheLifeTime);
        MC::ModelUtils::CopyModelTransforms(*source, *target);
        EXPECT_FLOAT_EQ(BoneX(*target, HumanoidBone::Hips), c.expectedX) << c.secondsAfterSave << " s after saving";
        EXPECT_FLOAT_EQ(target->GetTransform()->Position().x, 3.0f) << "the root pose is always copied";
    }
}

// The source has no Head, so its cache has no record for one. The copy must skip that bone,
// because applying the all-zero record that GetCacheBoneInfo returns would shrink the target's
// head to nothing.
TEST(ModelHelper, ABoneMissingFromAFreshCacheKeepsItsLivePose)
{
    engine::Engine engine;
    MC::ModelHelper* source = MakeModel(engine, {HumanoidBone::Hips});
    MC::ModelHelper* target = MakeModel(engine, {HumanoidBone::Hips, HumanoidBone::Head});
    // The height 1.7 differs from the 1.5 that MakeModel gives the second bone, so the check also
    // notices a head put back to its starting place.
    target->GetBoneTransform(HumanoidBone::Head)->SetLocalPosition({0.1f, 1.7f, 0.0f});
    // No step runs between saving and copying, so the copy takes the cache path and not the live
    // one.
    source->SaveBonesCache();
    MC::ModelUtils::CopyModelTransforms(*source, *target);
    const engine::Transform* head = target->GetBoneTransform(HumanoidBone::Head);
    EXPECT_FLOAT_EQ(head->LocalPosition().y, 1.7f);
    EXPECT_FLOAT_EQ(head->LocalScale().x, 1.0f) << "not collapsed to a zero scale";
    EXPECT_NEAR(head->LocalRotation().w, 1.0f, 1e-6f);

    const MC::CacheBoneInfo missing = source->GetCacheBoneInfo(HumanoidBone::Head);
    EXPECT_EQ(missing.BoneType, HumanoidBone::None) << "a record of zeros for a bone the cache lacks";
    EXPECT_FLOAT_EQ(missing.LocalScale.x, 0.0f);
    EXPECT_EQ(source->GetBoneTransform(HumanoidBone::Head), nullptr);
}

// The contact speed is doubled when the player faces the hit, then multiplied if the other body is
// both heavy and fast enough; the result must be above 9. A 1500 mass at speed 5 gives 3 * 2 * 3 =
// 18 and passes. At speed 1 the same mass stays at 3 * 2 = 6, and 4.5 * 2 = 9 fails because the
// comparison is strict.
TEST(ModelUtils, ARagdollNeedsMoreThanNineOfJudgedSpeed)
{
    struct Case {
        const char* name;
        float contactSpeed;
        engine::Vector3 forward;
        float otherMass;
        float otherSpeed;
        float multiplier;
        bool expected;
        float judged;
    };
    const Case cases[] = {
        {"a heavy car head-on", 3.0f, {0, 0, 1}, 1500.0f, 5.0f, 3.0f, true, 18.0f},
        {"exactly nine does not pass", 4.5f, {0, 0, 1}, 1.0f, 0.0f, 3.0f, false, 9.0f},
        {"from behind the speed is not doubled", 6.0f, {0, 0, -1}, 1.0f, 0.0f, 3.0f, false, 6.0f},
        {"a heavy body too slow for the multiplier", 3.0f, {0, 0, 1}, 1500.0f, 1.0f, 3.0f, false, 6.0f},
        {"a light body is never multiplied", 3.0f, {0, 0, 1}, 999.0f, 5.0f, 3.0f, false, 6.0f},
    };
    for (const Case& c : cases) {
        engine::Engine engine;
        engine::PhysicsWorld::Install(engine);
        engine::SceneObject* car = engine.CreateObject("Car");
        car->AddComponent<engine::BoxCollider>();
        auto* body = car->AddComponent<engine::Rigidbody>();
        body->SetUseGravity(false);
        body->SetMass(c.otherMass);
        body->SetVelocity({0.0f, 0.0f, -c.otherSpeed});
        // The car closes in from the front along -z; the contact normal points back at the player.
        engine::ContactPoint contact;
        contact.normal = {0.0f, 0.0f, 1.0f};
        engine::Collision collision;
        collision.rigidbody = body;
        collision.relativeVelocity = {0.0f, 0.0f, c.contactSpeed};
        collision.contactCount = 1;
        // The collision only points at the contact, so the contact must live until the check has
        // run, and contactCount must match the number of contacts behind the pointer.
        collision.contacts = &contact;
        // The second value is the speed the other body must reach before the multiplier applies: 5
        // is enough, 1 is not.
        MC::ForceCheckParametrs parametrs{c.multiplier, 2.0f};
        float judged = 0.0f;
        EXPECT_EQ(MC::ModelUtils::IsEnoughForceForRagdoll(collision, c.forward, parametrs, judged), c.expected) << c.name;
        // The judged speed is written out even when the answer is no, so the rejected cases check
        // it too.
        EXPECT_FLOAT_EQ(judged, c.judged) << c.name;
    }
}

// The density ratio is the dpi divided by 160, so 480 gives 3. An unknown dpi of 0 must give 1,
// because a ratio of 0 would collapse whatever is scaled by it.
TEST(ScreenUtils, RatiosOfTheScreen)
{
    using MC::Utils::ScreenUtils;
    EXPECT_FLOAT_EQ(ScreenUtils::ScaleRatio(1080, 1920), 1.0f);
    EXPECT_FLOAT_EQ(ScreenUtils::DpxRatio(480.0f), 3.0f);
    EXPECT_FLOAT_EQ(ScreenUtils::DpxRatio(0.0f), 1.0f) << "an unknown dpi counts as 160";
}

// The smallest source that can be attached to an object: all it adds to BaseSource is an owner
// type.
class PropSource final : public MC::BaseSource {
public:
    MC::SourceOwnerType GetSourceOwnerType() const override { return MC::SourceOwnerType::PDO; }
};

// The source sits on a trigger object that is not a child of the prop. Id, transform and position
// must therefore come from what Init was given, while the collider, which is never handed over, is
// found on the source's own object.
TEST(BaseSource, TellsTheEntityItBelongsTo)
{
    engine::Engine engine;
    engine::SceneObject* trigger = engine.CreateObject("Trigger");
    auto* collider = trigger->AddComponent<engine::SphereCollider>();
    auto* source = trigger->AddComponent<PropSource>();
    engine::SceneObject* root = engine.CreateObject("Prop");
    root->GetTransform()->SetPosition({1.0f, 2.0f, 3.0f});
    source->Init(42, root->GetTransform());
    EXPECT_EQ(source->GetID(), 42);
    EXPECT_FLOAT_EQ(source->GetMainObjectPosition().z, 3.0f);
    EXPECT_EQ(source->GetMainObjectTransform(), root->GetTransform());
    EXPECT_EQ(source->GetSourceCollider(), collider);
}

} // namespace
} // namespace player_test
