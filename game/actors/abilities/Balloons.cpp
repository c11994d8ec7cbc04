/*
 * Takes balloons from fill to burst and keeps the registry that links each balloon to its lifted
 * object and mover. A hit, a rope pull or ForceBlow does not remove a balloon itself: it asks the
 * mover to blow it, while RemoveBallon unties the object, drops both map entries and starts the
 * timed burst that ends in the pool. The tow rope runs beside this: input handlers call Bind and
 * BreakBind, and the physics step refreshes the tie, tows the object and picks the button to show.
 * PostResolved has to run before input or the player's death can reach the registry.
 */
#include "game/actors/abilities/Balloons.h"

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/components/LineRenderer.h"
#include "game/framework/pool/PoolManager.h"
#include "game/player/ICameraManager.h"
#include "game/player/IInputManager.h"
#include "game/player/IPlayerManager.h"
#include "game/player/IPlayerPresenter.h"
#include "game/quests/IQuestAction.h"
#include "game/quests/IQuestManager.h"
#include "game/services/meta/GameplayTrackingManager.h"
#include "game/services/sound/SoundManager.h"

ENGINE_REFLECT(Ballon, "Ballon")
{
    ENGINE_FIELD(LiftForce);
    ENGINE_FIELD(LiftHeight);
    ENGINE_FIELD(Acceleration);
    ENGINE_FIELD(RopeLenght);
    // FillBallon copies this into LiftForce at every fill, so a LiftForce changed during one
    // flight does not carry over to the next use of a pooled balloon.
    ENGINE_FIELD(startLiftForce);
    // Seconds between BlowAway and the call of its action, counted down in physics steps.
    ENGINE_FIELD(blowAnimationTime);
    ENGINE_FIELD(ropeRenderer);
}

ENGINE_REFLECT(AerostatManager, "AerostatManager")
{
    t.Implements<IAerostatManager, Zumbra::Velk::Mission::UniversalDialing::IHitReceiverManager,
                 Zumbra::Velk::Mission::UniversalDialing::IRopeDraggableManager, Zumbra::Corvane::Core::IPostResolved>();
    t.Mark(engine::TypeMark::Singleton);
    ENGINE_FIELD(ballonTemplate);
    ENGINE_FIELD(bindDistance);
    ENGINE_FIELD(bindBreakDistance);
    // Each injected service is checked for null before use, so the registry keeps working with
    // some of them absent, minus their sounds, effects or buttons.
    ENGINE_INJECT(poolManager);
    ENGINE_INJECT(playerManager);
    ENGINE_INJECT(inputManager);
    ENGINE_INJECT(cameraManager);
    ENGINE_INJECT(defaultUIController);
    ENGINE_INJECT(runtimeGeneratorID);
    ENGINE_INJECT(vfxManager);
    ENGINE_INJECT(soundManager);
    ENGINE_INJECT(questManager);
    ENGINE_INJECT(gameplayTrackingManager);
}

namespace EC = Zumbra::Velk::Common::EventController;
using Zumbra::Velk::Common::Input::InputAction;
using Zumbra::Velk::Common::Input::InputType;
using Zumbra::Velk::Global::TimeTracking::TrackingId;

// ---- the balloon

Ballon::Ballon(const Ballon& other)
    : engine::Component(other), LiftForce(other.LiftForce), LiftHeight(other.LiftHeight),
      Acceleration(other.Acceleration), RopeLenght(other.RopeLenght), startLiftForce(other.startLiftForce),
      blowAnimationTime(other.blowAnimationTime), ropeRenderer(other.ropeRenderer)
{
}

// Looks the animator up on first use and caches it. The copy constructor leaves the cache out, so
// a cloned balloon finds its own animator and not the template's.
engine::Animator* Ballon::FindAnimator()
{
    if (animator == nullptr && GetSceneObject() != nullptr) {
        animator = GetSceneObject()->GetComponent<engine::Animator>();
    }
    return animator;
}

engine::LineRenderer* Ballon::Rope()
{
    if (ropeRenderer.Get() == nullptr && GetSceneObject() != nullptr) {
        ropeRenderer = GetSceneObject()->GetComponent<engine::LineRenderer>();
    }
    return ropeRenderer.Get();
}

// Resets whatever the previous use of a pooled balloon left behind. A zero timer keeps
// OnPhysicsStep idle, and dropping the old action means a burst that was still pending can no
// longer fire on the refilled balloon.
void Ballon::FillBallon(IBollonBlow* onBlow)
{
    blowTimer = 0.0f;
    afterBlowAction = nullptr;
    bollonBlow = onBlow;
    LiftForce = startLiftForce;
    if (engine::Animator* a = FindAnimator()) {
        a->SetTrigger("Begin");
    }
}

// Only starts the burst: the action is stored and runs from OnPhysicsStep once blowAnimationTime
// has passed. A second call before then replaces the action and restarts the timer.
void Ballon::BlowAway(std::function<void()> after)
{
    afterBlowAction = std::move(after);
    if (engine::Animator* a = FindAnimator()) {
        a->SetTrigger("Destroy");
    }
    blowTimer = blowAnimationTime;
    if (blowTimer <= 0.0f) {
        // No burst animation: the burst ends at the next step.
        blowTimer = 1e-6f;
    }
}

// Moves the balloon and redraws its rope from the balloon (point 0) to the attach point (point 1).
// The rope does not follow by itself, so both ends need a new call whenever either one moves.
void Ballon::PlaceOver(const engine::Vector3& attach, const engine::Vector3& balloonPosition)
{
    GetTransform()->SetPosition(balloonPosition);
    if (engine::LineRenderer* rope = Rope()) {
        rope->SetPositionCount(2);
        rope->SetPosition(0, balloonPosition);
        rope->SetPosition(1, attach);
    }
}

void Ballon::CollapseRope()
{
    if (engine::LineRenderer* rope = Rope()) {
        rope->SetPositionCount(2);
        rope->SetPosition(0, engine::Vector3::Zero());
        rope->SetPosition(1, engine::Vector3::Zero());
    }
}

// Clears the receiver only if it is still the one registered, so a former owner letting go late
// cannot cut off the owner that filled the balloon after it.
void Ballon::ReleaseBlowReceiver(IBollonBlow* receiver)
{
    if (bollonBlow == receiver) {
        bollonBlow = nullptr;
    }
}

// Runs the burst countdown and ends it once: the receiver hears OnBlow first, then the stored
// action runs. With a burst of 0.5 s and a step of 0.02 s that is about 25 steps after BlowAway.
void Ballon::OnPhysicsStep()
{
    if (blowTimer <= 0.0f) {
        return;
    }
    blowTimer -= engine::Time::FixedDeltaTime();
    if (blowTimer <= 0.0f && afterBlowAction) {
        // Moved out and cleared before anything is called, so a callback that fills or blows this
        // balloon again sets a fresh action that is not overwritten here.
        std::function<void()> after = std::move(afterBlowAction);
        afterBlowAction = nullptr;
        if (IBollonBlow* receiver = bollonBlow) {
            bollonBlow = nullptr;
            receiver->OnBlow(this);
        }
        after();
    }
}

// ---- the registry

AerostatManager::AerostatManager()
{
    ropeBreakEffect.Set(RopeBreakEffect);
}

// Copies just the three tuning fields. Services, both maps and the tie start at their defaults,
// and the effect name has to be set again because ropeBreakEffect is not copied.
AerostatManager::AerostatManager(const AerostatManager& other)
    : engine::Component(other), ballonTemplate(other.ballonTemplate), bindDistance(other.bindDistance),
      bindBreakDistance(other.bindBreakDistance)
{
    ropeBreakEffect.Set(RopeBreakEffect);
}

AerostatManager::~AerostatManager() = default;

void AerostatManager::PostResolved()
{
    // Without this guard a second call would subscribe the input and death handlers twice.
    if (started_) {
        return;
    }
    started_ = true;
    if (inputManager != nullptr) {
        inputManager->SubscribeToInputEvent(InputType::AerostatBind,
                                            InputAction::Bind(this, &AerostatManager::OnBindInput), false);
        inputManager->SubscribeToInputEvent(InputType::AerostatUnbind,
                                            InputAction::Bind(this, &AerostatManager::OnUnbindInput), false);
    }
    if (playerManager != nullptr) {
        playerManager->AddListener<EC::PlayerDieEvent>(
            EC::Listener<EC::PlayerEventParametrs>::Bind(this, &AerostatManager::OnPlayerDie), EC::EventContextType::Scene);
    }
    ShowTowRope(false);
}

// The pointer leads into the map entry itself, so it must not be kept across RemoveBallon, which
// erases that entry.
const AerostatStatus* AerostatManager::StatusOf(int attachedObjectId) const
{
    const auto found = aerostatsByAttached.find(attachedObjectId);
    return found != aerostatsByAttached.end() ? &found->second : nullptr;
}

// Gives an object one balloon at most: a repeated call for the same object swaps the mover and
// returns the balloon it already has. Returns nullptr, with neither map touched, when no balloon
// can be taken from the pool.
Ballon* AerostatManager::RegisterAerostat(int attachedToId, IAerostatMover* mover)
{
    if (auto found = aerostatsByAttached.find(attachedToId); found != aerostatsByAttached.end()) {
        found->second.Mover = mover;
        // The two maps hold separate copies of the status, so the mover has to be replaced in
        // both. Otherwise hits, which look up by balloon id, would still reach the old mover.
        aerostatsByBallon[found->second.ID].Mover = mover;
        if (attachedToId == bindedId) {
            // The new mover may re-attach its controller only after this call, so the tie keeps the mover even
            // without a transform yet; each physics step reads the attach point from the mover anew.
            Bind(attachedToId, false);
            bindedId = attachedToId;
            bindedMover = mover;
        }
        return found->second.Ballon;
    }
    Ballon* ballon = nullptr;
    if (poolManager != nullptr && ballonTemplate && ballonTemplate->Root() != nullptr) {
        ballon = poolManager->GetFromPool(*ballonTemplate->Root()).GetComponent<Ballon>();
    }
    if (ballon == nullptr) {
        engine::Log::Error("AerostatManager: no balloon template to lift an object with");
        return nullptr;
    }
    const int ballonId = runtimeGeneratorID != nullptr ? runtimeGeneratorID->GetUniqueID() : -1;
    ballon->SetID(ballonId);
    const AerostatStatus status{ballonId, mover, attachedToId, ballon};
    aerostatsByAttached[attachedToId] = status;
    aerostatsByBallon[ballonId] = status;
    if (gameplayTrackingManager != nullptr) {
        gameplayTrackingManager->TrackEvent(TrackingId::AerostatAttached, 1);
    }
    return ballon;
}

// Unregisters at once but returns the balloon to the pool only when its burst ends. A balloon the
// registry does not know still gets its burst and its return.
void AerostatManager::RemoveBallon(Ballon* ballon)
{
    if (ballon == nullptr) {
        return;
    }
    if (auto found = aerostatsByBallon.find(ballon->ID()); found != aerostatsByBallon.end()) {
        // Copied first, because erasing the entry below invalidates the iterator and the id is
        // still needed for the other map.
        const int objectId = found->second.AttahcedObjectId;
        if (objectId == bindedId) {
            // Untied while the entry still exists, so the mover is told to stop following and the
            // tow rope is hidden before the balloon goes.
            BreakBind();
        }
        // From here on the balloon's id is unknown, so hits and pulls during the burst animation
        // find nothing to blow.
        aerostatsByBallon.erase(found);
        aerostatsByAttached.erase(objectId);
    }
    // The action runs some steps later, so it captures the pool and a handle to the object and
    // does not reach back into this registry.
    Zumbra::Velk::Common::Pool::IPoolManager* pool = poolManager;
    engine::Handle<engine::SceneObject> object = ballon->GetSceneObject();
    ballon->BlowAway([pool, object] {
        if (pool != nullptr) {
            pool->ReturnToPool(object.Get());
        }
    });
}

void AerostatManager::ForceBlow(int attachedObjectId)
{
    if (const AerostatStatus* status = StatusOf(attachedObjectId); status != nullptr && status->Mover != nullptr) {
        status->Mover->BlowBallon(attachedObjectId);
    }
}

// The threshold is exclusive: with DamageToBlow at 1, damage of 1 is ignored and 1.5 blows the
// balloon. The owner id here is a balloon id, not the lifted object's.
void AerostatManager::Hit(int ownerID, int, float damage, DamageType, const engine::Vector3&, const engine::Vector3&)
{
    if (damage <= DamageToBlow) {
        return;
    }
    if (auto found = aerostatsByBallon.find(ownerID); found != aerostatsByBallon.end() && found->second.Mover != nullptr) {
        // A copy, because a mover that calls RemoveBallon from BlowBallon erases the map entry
        // while it is still being used here.
        const AerostatStatus status = found->second;
        status.Mover->BlowBallon(status.AttahcedObjectId);
    }
}

// Any pull on a known balloon blows it, whatever the force. The caller receives the balloon's
// transform to hold on to, or nullptr for an unknown id.
void AerostatManager::Drag(int id, const engine::Vector3&, float, engine::Transform*& attachTransform)
{
    attachTransform = nullptr;
    auto found = aerostatsByBallon.find(id);
    if (found == aerostatsByBallon.end()) {
        return;
    }
    const AerostatStatus status = found->second;
    attachTransform = status.Ballon != nullptr ? status.Ballon->GetTransform() : nullptr;
    if (status.Mover != nullptr) {
        status.Mover->BlowBallon(status.AttahcedObjectId);
    }
}

// Falls back to the body's own transform when the body has no muzzle, and gives nullptr only when
// there is no player body.
engine::Transform* AerostatManager::Muzzle() const
{
    Zumbra::Velk::Mission::Player::IPlayerPresenter* body =
        playerManager != nullptr ? playerManager->GetCurrentPlayerPresenter() : nullptr;
    if (body == nullptr) {
        return nullptr;
    }
    engine::Transform* muzzle = body->GetMuzzleTransform();
    return muzzle != nullptr ? muzzle : body->GetTransform();
}

engine::LineRenderer* AerostatManager::TowRope() const
{
    return GetSceneObject() != nullptr ? GetSceneObject()->GetComponent<engine::LineRenderer>() : nullptr;
}

void AerostatManager::ShowTowRope(bool visible)
{
    if (engine::LineRenderer* rope = TowRope()) {
        rope->SetEnabled(visible);
        if (!visible) {
            // Both ends are collapsed on hiding, so enabling the rope again cannot flash its last
            // position before the physics step sets new points.
            rope->SetPositionCount(2);
            rope->SetPosition(0, engine::Vector3::Zero());
            rope->SetPosition(1, engine::Vector3::Zero());
        }
    }
}

// Ties only an object that has a balloon and whose mover can name an attach point now. It does not
// release an earlier tie, so callers that switch objects call BreakBind first.
void AerostatManager::Bind(int objectId, bool playFX)
{
    const AerostatStatus* status = StatusOf(objectId);
    if (status == nullptr) {
        return;
    }
    bindedMover = status->Mover;
    engine::Transform* attached = nullptr;
    engine::Vector3 local;
    if (bindedMover != nullptr) {
        bindedMover->GetAttachPoint(objectId, attached, local);
    }
    if (attached == nullptr) {
        // Without an attach point the mover is cleared but bindedId stays as it was, which is why
        // RegisterAerostat sets both again after its own call.
        bindedMover = nullptr;
        return;
    }
    bindedId = objectId;
    bindedObject = attached;
    bindedLocalPoint = local;
    ShowTowRope(true);
    if (playFX && soundManager != nullptr) {
        soundManager->Play(ShootRopeSound, Muzzle(), 1.0f);
    }
    if (gameplayTrackingManager != nullptr) {
        gameplayTrackingManager->TrackEvent(TrackingId::AerostatTied, 1);
    }
    if (questManager != nullptr) {
        questManager->GetActionReceiver().AerostatBind(objectId);
    }
}

// The break effect and sound need a tie and a player body; the cleanup below them runs in either
// case.
void AerostatManager::BreakBind()
{
    engine::Transform* muzzle = Muzzle();
    if (bindedId != -1 && muzzle != nullptr) {
        engine::Vector3 tie = muzzle->Position();
        // The effect points from the muzzle to where the rope held the object, which is known only
        // while that object still exists.
        if (const engine::Transform* object = bindedObject.Get()) {
            tie = object->TransformPoint(bindedLocalPoint);
        }
        if (vfxManager != nullptr) {
            ropeBreakEffect.Set(muzzle->Position(), (tie - muzzle->Position()).Normalized());
            vfxManager->EmitEffect(ropeBreakEffect);
        }
        if (soundManager != nullptr) {
            soundManager->Play(ShootRopeSound, muzzle, 1.0f);
        }
    }
    // The quest receiver and the mover are both told the tied id, so it is reset only after these
    // two calls.
    if (questManager != nullptr) {
        questManager->GetActionReceiver().AerostatBrakeBind(bindedId);
    }
    if (bindedMover != nullptr) {
        bindedMover->StopFollow(bindedId);
    }
    bindedId = -1;
    bindedMover = nullptr;
    bindedObject = nullptr;
    bindBreakTimer = 0.0f;
    ShowTowRope(false);
}

// Acts on a full press only, so a release value of 0 does nothing. The target is the object
// remembered from the camera's focus, not necessarily the one in view at this moment.
void AerostatManager::OnBindInput(const float& value)
{
    if (value < 1.0f || toBindId == -1) {
        return;
    }
    if (bindedId != -1) {
        // The old tie goes first, so its mover gets StopFollow before Bind overwrites bindedMover.
        BreakBind();
    }
    Bind(toBindId, true);
    toBindId = -1;
}

void AerostatManager::OnUnbindInput(const float& value)
{
    if (value >= 1.0f && bindedId != -1) {
        BreakBind();
    }
}

void AerostatManager::OnPlayerDie(const EC::PlayerEventParametrs&)
{
    if (bindedId != -1) {
        BreakBind();
    }
}

// Settles the button in order of priority: a tied object suggests Unbind, and a recently focused
// other object overrides that with Bind. The unbind input works even while Bind is shown.
void AerostatManager::OnPhysicsStep()
{
    AerostatButtonType candidate = AerostatButtonType::None;
    if (bindedId != -1 && bindedMover != nullptr) {
        // The tied object may have changed body (a vehicle handed to another owner): its mover says where
        // the rope holds it now.
        engine::Transform* attached = nullptr;
        engine::Vector3 local;
        bindedMover->GetAttachPoint(bindedId, attached, local);
        if (attached != nullptr) {
            bindedObject = attached;
            bindedLocalPoint = local;
        }
    }
    if (bindedId != -1 && bindedMover != nullptr && bindedObject.Get() != nullptr) {
        candidate = AerostatButtonType::Unbind;
        const engine::Vector3 player = playerManager != nullptr ? playerManager->GetPlayerPosition() : engine::Vector3();
        const engine::Vector3 tie = bindedObject.Get()->TransformPoint(bindedLocalPoint);
        const float height = bindedMover->GetBallonHeight();
        // Height is left out, so an object floating 8 above the player and 3 aside counts as 3
        // away.
        const float distance =
            engine::Vector3::Distance(engine::Vector3(player.x, 0.0f, player.z), engine::Vector3(tie.x, 0.0f, tie.z));
        // With the default distances of 1 and 10, an object 0.5 away is left alone, one 4 away is
        // towed, and one 12 away is towed while the break timer also runs.
        if (distance > bindDistance) {
            bindedMover->MoveAerostatToPoint(bindedId, engine::Vector3(player.x, player.y + height, player.z));
        }
        if (engine::LineRenderer* rope = TowRope()) {
            const engine::Transform* muzzle = Muzzle();
            rope->SetPositionCount(2);
            rope->SetPosition(0, tie);
            rope->SetPosition(1, muzzle != nullptr ? muzzle->Position() : player);
        }
        if (distance > bindBreakDistance) {
            // Only unbroken strain counts: coming back within bindBreakDistance resets the timer,
            // so the rope snaps after BindBreakTimeout seconds in a row.
            bindBreakTimer += engine::Time::FixedDeltaTime();
            if (bindBreakTimer >= BindBreakTimeout) {
                BreakBind();
                candidate = AerostatButtonType::None;
            }
        } else {
            bindBreakTimer = 0.0f;
        }
    }

    const float now = engine::Time::TimeSinceLevelLoad();
    if (cameraManager != nullptr) {
        const Zumbra::Velk::Mission::Camera::CameraRayResult& focus = cameraManager->GetCameraFocus();
        // Each focus result is handled once, by its own time stamp. A stale result would otherwise
        // renew the button on every step.
        if (focus.HittedId != -1 && focus.Time > lastFocusTime) {
            lastFocusTime = focus.Time;
            if (aerostatsByAttached.count(focus.HittedId) != 0 && focus.HittedId != bindedId) {
                candidate = AerostatButtonType::Bind;
                toBindId = focus.HittedId;
                lastFocusedObjectTime = now;
            }
        }
    }
    // Keeps the offer for ButtonTimeout after the last focus: an object last seen at 12.0 can be
    // tied until just before 13.0, then the target is forgotten.
    if (now < lastFocusedObjectTime + ButtonTimeout && toBindId != -1) {
        candidate = AerostatButtonType::Bind;
    } else {
        toBindId = -1;
    }
    // The UI is called on changes only, not on every step.
    if (candidate != buttonType) {
        if (defaultUIController != nullptr) {
            defaultUIController->ToggleAerostatButton(candidate);
        }
        buttonType = candidate;
    }
}
