/*
 * Builds a small world in which an ability can run without the full player. Its context hands the
 * ability fakes for the player, the camera, the dialer and the other services, while the engine,
 * the animator and the colliders are real. Tests shape the input through Touch, Untouch and Aim,
 * then call Run, which steps the engine and the ability in turn. Kicks and drags travel through
 * the dialer to the owner of the id, which stores them for the test to read. All fakes are members
 * of the stage, so the raw pointers passed around last as long as it does.
 */
#pragma once

// A player body with the on-foot animator on flat ground, a crosshair the test aims, and recording owners of
// kickable and draggable entities behind a dialer: the stage of the kick and the rope.

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/actors/tests/AbilityTestSupport.h"
#include "game/actors/tests/OnFootFixture.h"
#include "game/player/models/ISourceWithID.h"

#include <gtest/gtest.h>

namespace actors_test {

/// A body with an animator and a right foot half a metre ahead of it.
class AbilityBody final : public FakeBody {
public:
    ENGINE_TYPE_INLINE(AbilityBody, engine::Component, "Test.Abilities.AbilityBody") {}
    Mission::Player::PlayerModelType UsedModelType() const override { return Mission::Player::PlayerModelType::Ragdoll; }
    engine::Animator* GetAnimator() const override { return animator; }
    engine::Transform* GetMuzzleTransform() const override { return muzzle; }
    // Only the right foot is known; for another bone it returns false and leaves both outputs as
    // they were. The foot follows the body's facing, so turning the body moves it too.
    bool GetBodyPartPosRot(engine::HumanoidBone bone, engine::Vector3& position, engine::Quaternion& rotation) const override
    {
        if (bone != engine::HumanoidBone::RightFoot) {
            return false;
        }
        position = GetTransform()->Position() + GetTransform()->Forward() * 0.5f;
        rotation = engine::Quaternion::Identity();
        return true;
    }
    engine::Animator* animator = nullptr;
    engine::Transform* muzzle = nullptr;
};

/// What an owner received.
struct Received {
    int id;
    float damage;
    float force;
    engine::Vector3 pos;
    engine::Vector3 dir;
};

/// Owns a set of ids of one kind and records kicks and drags on them.
class RecordingOwner final : public Dialing::IKickableManager, public Dialing::IRopeDraggableManager {
public:
    RecordingOwner(Zumbra::Velk::Common::EntityType kind, std::vector<int> ids) : kind(kind), ids(std::move(ids)) {}
    // One override answers for both interfaces, so an id that can be kicked can also be dragged.
    bool IsContainsID(int id) const override { return std::find(ids.begin(), ids.end(), id) != ids.end(); }
    Zumbra::Velk::Common::EntityType GetTargetType() const override { return kind; }
    void Kick(int id, float damage, float force, const engine::Vector3& pos, const engine::Vector3& dir) override
    {
        kicks.push_back({id, damage, force, pos, dir});
    }
    void Drag(int id, const engine::Vector3& dir, float force, engine::Transform*& attach) override
    {
        drags.push_back({id, 0.0f, force, {}, dir});
        // Overwrites the caller's pointer on each drag, with null unless the test has set handBack
        // first.
        attach = handBack;
    }
    Zumbra::Velk::Common::EntityType kind;
    std::vector<int> ids;
    std::vector<Received> kicks;
    std::vector<Received> drags;
    engine::Transform* handBack = nullptr;
};

/// A trigger source of an entity.
class FakeSource final : public Mission::Common::ISourceWithID {
public:
    int GetID() const override { return id; }
    // Reads through the transform, so that has to be set before the source is handed out; Touch
    // does this.
    engine::Vector3 GetMainObjectPosition() const override { return transform->Position(); }
    engine::Transform* GetMainObjectTransform() const override { return transform; }
    // The same answer for cars and props too. The row of a kick follows the owner's GetTargetType,
    // which is why id 20 still gets the vehicle row.
    Mission::Common::SourceOwnerType GetSourceOwnerType() const override { return Mission::Common::SourceOwnerType::NPC; }
    engine::Collider* GetSourceCollider() override { return collider; }
    int id = -1;
    engine::Transform* transform = nullptr;
    engine::Collider* collider = nullptr;
};

// Members are built in the order written: the engine before the world installed in it, the
// processor and the log before the walker that takes both. Keep that order when adding one.
struct AbilityStage {
    engine::Engine engine;
    engine::PhysicsWorld& world = engine::PhysicsWorld::Install(engine);
    FakePlayerManager player;
    SwitchingProcessor processor;
    std::vector<std::string> actorLog;
    WalkerActor walker{"Walker", processor, actorLog};
    FakeCamera camera;
    FakeDialer dialer;
    FakeTracking tracking;
    FakeSound sound;
    FakeVfx vfx;
    BeanContext context;
    RecordingOwner npcs{Zumbra::Velk::Common::EntityType::NPC, {10, 11}};
    RecordingOwner cars{Zumbra::Velk::Common::EntityType::Vehicle, {20}};
    RecordingOwner props{Zumbra::Velk::Common::EntityType::PDO, {30}};
    AbilityBody* body = nullptr;
    engine::Animator* animator = nullptr;
    // Held by unique_ptr so that a source keeps its address when the vector grows; the trigger
    // events carry raw pointers to them.
    std::vector<std::unique_ptr<FakeSource>> sources;

    AbilityStage()
    {
        engine::SceneObject* bodyObject = engine.CreateObject("Body");
        animator = bodyObject->AddComponent<engine::Animator>();
        animator->SetRuntimeController(OnFootController());
        body = bodyObject->AddComponent<AbilityBody>();
        body->animator = animator;
        engine::SceneObject* muzzle = engine.CreateObject("Muzzle");
        // Parented to the body, so the offset set next is local and the muzzle moves and turns
        // with it.
        muzzle->GetTransform()->SetParent(bodyObject->GetTransform(), false);
        muzzle->GetTransform()->SetLocalPosition(engine::Vector3(0.3f, 1.4f, 0.5f));
        body->muzzle = muzzle->GetTransform();
        player.presenter = body;
        processor.current = &walker;
        // Each owner has two interface bases, and the casts enter it in the list by its kickable
        // side.
        dialer.managers = {static_cast<Dialing::IKickableManager*>(&npcs), static_cast<Dialing::IKickableManager*>(&cars),
                           static_cast<Dialing::IKickableManager*>(&props)};
        context.Add<Mission::Player::IPlayerManager>(&player);
        context.Add<PA::ICurrentActorProcessor>(&processor);
        context.Add<Mission::Camera::ICameraManager>(&camera);
        context.Add<Dialing::IUniversalDialer>(&dialer);
        context.Add<Global::TimeTracking::IGameplayTrackingManager>(&tracking);
        context.Add<Global::VFX::IVFXManager>(&vfx);
    }

    /// A box of an entity at a position (1 m cube).
    engine::SceneObject* Entity(const std::string& name, const engine::Vector3& position)
    {
        engine::SceneObject* object = engine.CreateObject(name);
        object->GetTransform()->SetPosition(position);
        // A centre at height 0.5 makes the cube span 0 to 1 m, and its faces lie half a metre from
        // the position on each axis.
        object->AddComponent<engine::BoxCollider>()->SetSize(engine::Vector3(1.0f, 1.0f, 1.0f));
        return object;
    }
    /// The body touches the entity's trigger.
    void Touch(int id, engine::SceneObject* object)
    {
        auto source = std::make_unique<FakeSource>();
        source->id = id;
        source->transform = object->GetTransform();
        source->collider = object->GetComponent<engine::Collider>();
        EC::PlayerEventParametrs parameters;
        parameters.TriggerParametrs.SourceWithID = source.get();
        parameters.TriggerParametrs.Collider = source->collider;
        player.controller.RaiseEvent<EC::PlayerTriggerEnterEvent>(parameters);
        // Moving the pointer into the list leaves the source at the same address, so what
        // listeners took from the event stays valid.
        sources.push_back(std::move(source));
    }
    // Raises the exit for each source with this id but keeps the source in the list. An entity
    // touched twice therefore gets two exits, and an id never touched raises nothing.
    void Untouch(int id)
    {
        for (auto& source : sources) {
            if (source->id == id) {
                EC::PlayerEventParametrs parameters;
                parameters.TriggerParametrs.SourceWithID = source.get();
                player.controller.RaiseEvent<EC::PlayerTriggerExitEvent>(parameters);
            }
        }
    }
    /// The crosshair rests on the entity (or on nothing).
    void Aim(int id, engine::SceneObject* object, float distance = 2.0f)
    {
        Mission::Camera::CameraRayResult focus;
        // The time is stamped once, here. Run does not refresh the focus, so it stays as it is
        // until the next Aim.
        focus.Time = engine::Time::TimeSinceLevelLoad();
        if (object != nullptr) {
            focus.GotObject = true;
            focus.HittedId = id;
            focus.ObjectCollider = object->GetComponent<engine::Collider>();
            focus.RaycastHit.point = object->GetTransform()->Position();
            // A stated distance, not a measured one: it stays 2 m by default wherever the object
            // stands.
            focus.RaycastHit.distance = distance;
        }
        camera.focus = focus;
    }
    /// Runs frames, stepping the ability after each.
    void Run(Ab::IAbility& ability, float seconds)
    {
        // The small margin absorbs rounding in the summed time. For 0.04 s the loop runs at t = 0
        // and 0.02 and stops at 0.04; without the margin a sum slightly too low would add a frame.
        for (float t = 0.0f; t < seconds - 1e-4f; t += 0.02f) {
            engine.Step(0.02f);
            ability.ProcessUpdate();
        }
    }
};

} // namespace actors_test
