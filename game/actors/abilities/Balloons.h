/*
 * Declares the per-balloon status record and the registry that other systems reach through its
 * mover, hit and rope-pull interfaces. Two id spaces meet here: lifting, tying and quests use the
 * lifted object's id, while hits and pulls use the balloon's own id. Each space has its own map,
 * and the two maps are filled and emptied together. The tie is a separate state on top, with -1
 * standing for no object.
 */
#pragma once

// The registry of every balloon: who lifts which object, hits and rope pulls that burst balloons, and the
// player's tow rope with its tie and untie buttons.

#include "engine/assets/AssetRef.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/actors/IAerostatManager.h"
#include "game/framework/data/Dialing.h"
#include "game/framework/events/EventFamilies.h"
#include "game/services/presentation/VFXManager.h"
#include "game/ui/IMissionUIControllers.h"

#include <unordered_map>

namespace Zumbra::Velk::Common::Pool {
class IPoolManager;
}
namespace Zumbra::Velk::Common::Input {
class IInputManager;
}
namespace Zumbra::Velk::Global::Sound {
class ISoundManager;
}
namespace Zumbra::Velk::Global::TimeTracking {
class IGameplayTrackingManager;
}
namespace Zumbra::Velk::Mission::Camera {
class ICameraManager;
}
namespace Zumbra::Velk::Mission::Player {
class IPlayerManager;
}
namespace Zumbra::Velk::Mission::Quests {
class IQuestManager;
}

/// One balloon and what it lifts.
struct AerostatStatus {
    /// The balloon's id.
    int ID = -1;
    // Not owned. RegisterAerostat replaces it when another mover takes over the same object.
    IAerostatMover* Mover = nullptr;
    int AttahcedObjectId = -1;
    ::Ballon* Ballon = nullptr;
};

class AerostatManager final : public engine::Component,
                              public IAerostatManager,
                              public Zumbra::Velk::Mission::UniversalDialing::IHitReceiverManager,
                              public Zumbra::Velk::Mission::UniversalDialing::IRopeDraggableManager,
                              public Zumbra::Corvane::Core::IPostResolved {
    ENGINE_COMPONENT(AerostatManager, engine::Component)

public:
    using DamageType = Zumbra::Velk::Mission::UniversalDialing::DamageType;
    using AerostatButtonType = Zumbra::Velk::Mission::UI::AerostatButtonType;
    // Seconds the Bind button stays after the camera last focused a liftable object.
    static constexpr float ButtonTimeout = 1.0f;
    // Seconds the rope may stay strained without a pause before it breaks.
    static constexpr float BindBreakTimeout = 3.0f;
    // Damage has to exceed this value to blow a balloon; an equal hit does not.
    static constexpr float DamageToBlow = 1.0f;
    static constexpr const char* ShootRopeSound = "Attack/Aerostat/ShootRope";
    static constexpr const char* RopeBreakEffect = "Other/RopeBreak";

    AerostatManager();
    AerostatManager(const AerostatManager& other);
    ~AerostatManager() override;

    // The prefab's root must carry a Ballon component, or RegisterAerostat logs an error and
    // returns nullptr.
    engine::AssetRef<engine::Prefab> ballonTemplate;
    /// Horizontal distance above which the tied object is towed.
    float bindDistance = 1.0f;
    /// Horizontal distance above which the rope strains.
    float bindBreakDistance = 10.0f;

    // IAerostatManager
    Ballon* RegisterAerostat(int attachedToId, IAerostatMover* mover) override;
    // Safe to call with nullptr, which does nothing. Starts the burst, so the balloon stays in the
    // scene until its animation time is over.
    void RemoveBallon(Ballon* ballon) override;
    // Passes the request to the object's mover and does nothing when the object has no balloon or
    // no mover.
    void ForceBlow(int attachedObjectId) override;

    // dialled faces: balloon ids only
    bool IsContainsID(int id) const override { return aerostatsByBallon.count(id) != 0; }
    void Hit(int ownerID, int otherID, float damage, DamageType damageType, const engine::Vector3& hitPos,
             const engine::Vector3& hitDir) override;
    // Answers false for every id, including balloons that can still be hit.
    bool IsHitTargetLivelyAndNotDead(int, const engine::Vector3&, const engine::Vector3&) override { return false; }
    // The direction and force have no effect; the call itself is what blows the balloon.
    void Drag(int id, const engine::Vector3& direction, float force, engine::Transform*& attachTransform) override;
    Zumbra::Velk::Common::EntityType GetTargetType() const override { return Zumbra::Velk::Common::EntityType::PDO; }

    void PostResolved() override;
    void OnPhysicsStep() override;

    /// Ties an object to the player's tow rope.
    void Bind(int objectId, bool playFX);
    /// Unties the tow rope.
    void BreakBind();

    // The tied object's id, or -1 when the rope is free.
    int BindedId() const { return bindedId; }
    /// How many balloons hang on objects now.
    std::size_t BallonCount() const { return aerostatsByBallon.size(); }
    /// Every balloon by its id.
    const std::unordered_map<int, AerostatStatus>& Statuses() const { return aerostatsByBallon; }
    int ToBindId() const { return toBindId; }
    AerostatButtonType ButtonType() const { return buttonType; }
    float BindBreakTimer() const { return bindBreakTimer; }
    /// The status of an object's balloon, or nullptr.
    const AerostatStatus* StatusOf(int attachedObjectId) const;

private:
    void OnBindInput(const float& value);
    void OnUnbindInput(const float& value);
    void OnPlayerDie(const Zumbra::Velk::Common::EventController::PlayerEventParametrs& parameters);
    engine::Transform* Muzzle() const;
    engine::LineRenderer* TowRope() const;
    void ShowTowRope(bool visible);

    Zumbra::Velk::Common::Pool::IPoolManager* poolManager = nullptr;
    Zumbra::Velk::Mission::Player::IPlayerManager* playerManager = nullptr;
    Zumbra::Velk::Common::Input::IInputManager* inputManager = nullptr;
    Zumbra::Velk::Mission::Camera::ICameraManager* cameraManager = nullptr;
    Zumbra::Velk::Mission::UI::IDefaultUIController* defaultUIController = nullptr;
    Zumbra::Velk::Mission::RuntimeID::IRuntimeGeneratorID* runtimeGeneratorID = nullptr;
    Zumbra::Velk::Global::VFX::IVFXManager* vfxManager = nullptr;
    Zumbra::Velk::Global::Sound::ISoundManager* soundManager = nullptr;
    Zumbra::Velk::Mission::Quests::IQuestManager* questManager = nullptr;
    Zumbra::Velk::Global::TimeTracking::IGameplayTrackingManager* gameplayTrackingManager = nullptr;

    // Keyed by the lifted object's id. Holds copies of the same statuses as the map below, so a
    // change to one must be made in the other.
    std::unordered_map<int, AerostatStatus> aerostatsByAttached;
    // Keyed by the balloon's id, which is the id that hits and rope pulls arrive with.
    std::unordered_map<int, AerostatStatus> aerostatsByBallon;
    int bindedId = -1;
    // Not owned; set together with the tie and cleared by BreakBind.
    IAerostatMover* bindedMover = nullptr;
    // A handle, since the tied object can disappear while the rope holds it; towing pauses while
    // it is empty.
    engine::Handle<engine::Transform> bindedObject;
    // The rope's hold in the local space of bindedObject, turned into a world point at each use so
    // that it follows the object's movement and rotation.
    engine::Vector3 bindedLocalPoint;
    // The object the Bind input would tie, or -1. It is cleared on use or when ButtonTimeout runs
    // out.
    int toBindId = -1;
    // Time stamp of the last focus result handled; starting at -1 lets a result stamped 0 through.
    float lastFocusTime = -1.0f;
    // Starts far in the past, so no Bind button is offered before the first focus.
    float lastFocusedObjectTime = -1e9f;
    // The button last sent to the UI, kept to detect changes.
    AerostatButtonType buttonType = AerostatButtonType::None;
    float bindBreakTimer = 0.0f;
    Zumbra::Velk::Global::VFX::SimpleDirectedVFXParameters ropeBreakEffect;
    bool started_ = false;
};
