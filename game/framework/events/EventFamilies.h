/*
 * Declares the keys and payloads that the event controllers work with. An event class adds no
 * members: its typeid picks the listener list, while its base class lets the compile-time checks
 * refuse an event of another family. The lookup is by exact type, so a listener filed under a
 * family's base class does not hear the derived events. The listeners of one raise get the same
 * record by const reference, and the pointers in the records are plain, unowned and null by
 * default.
 */
#pragma once

// The event families of the game: family classes, their events and parameter records. Each family
// is owned (raised) by one manager; everyone else subscribes through IEventController.

#include "engine/math/Vector.h"
#include "game/framework/events/EventCore.h"
#include "game/framework/events/SceneEvents.h"

#include <string>
#include <vector>

namespace engine {
// Forward declarations suffice because the records hold just pointers to these types; a listener
// that follows one must include the full header itself.
class Transform;
class Collider;
class Sprite;
} // namespace engine

namespace Zumbra::Velk::Mission::Common {
class ISourceWithID;
}
namespace Zumbra::Velk::Common::Weapon {
class IWeapon;
}
namespace Zumbra::Velk::Mission::Player {
class IPlayerPresenter;
}

namespace Zumbra::Velk::Common::EventController {

// ---- player (two controllers: the player manager's and the experience manager's) ----
class PlayerEvent : public BaseEvent {};
// The player events share one record that does not name the event raised, so a method subscribed
// to several cannot tell from its parameter which one called it.
class PlayerPresenterChangeEvent : public PlayerEvent {};
class PlayerHPChangeEvent : public PlayerEvent {};
class PlayerStaminaChangeEvent : public PlayerEvent {};
class PlayerArmorChangeEvent : public PlayerEvent {};
class PlayerChangeWeaponModelEvent : public PlayerEvent {};
class PlayerDieEvent : public PlayerEvent {};
class PlayerRessurectEvent : public PlayerEvent {};
class PlayerTriggerEnterEvent : public PlayerEvent {};
class PlayerTriggerExitEvent : public PlayerEvent {};
class PlayerAddExpEvent : public PlayerEvent {};
class PlayerLevelUpEvent : public PlayerEvent {};

// One group per topic, and a raise delivers all of them. Groups the raiser leaves alone keep their
// defaults, so a listener should read just those that belong to its event: a CurrentHP of 0 may
// simply be unfilled.
struct PlayerEventParametrs {
    struct PresenterParametrsRecord {
        Mission::Player::IPlayerPresenter* NewPresenter = nullptr;
    };
    struct HPParametrsRecord {
        float CurrentHP = 0.0f;
        float MaxHP = 0.0f;
    };
    struct StaminaParametrsRecord {
        float CurrentStamina = 0.0f;
        float CurrentMaxStamina = 0.0f;
        bool IsExhausted = false;
    };
    struct ArmorParametrsRecord {
        float CurrentArmor = 0.0f;
    };
    struct MuzzleParametrsRecord {
        engine::Transform* NewMuzzle = nullptr;
    };
    struct LevelParametrsRecord {
        int PrevLevel = 0;
        int NewLevel = 0;
    };
    struct ExpParametrsRecord {
        float LevelProgress = 0.0f;
    };
    struct TriggerParametrsRecord {
        engine::Collider* Collider = nullptr;
        Mission::Common::ISourceWithID* SourceWithID = nullptr;
    };
    PresenterParametrsRecord PresenterParametrs;
    HPParametrsRecord HPParametrs;
    StaminaParametrsRecord StaminaParametrs;
    ArmorParametrsRecord ArmorParametrs;
    MuzzleParametrsRecord MuzzleParametrs;
    LevelParametrsRecord LevelParametrs;
    ExpParametrsRecord ExpParametrs;
    TriggerParametrsRecord TriggerParametrs;
};

// ---- inventory ----
class InventoryEvent : public BaseEvent {};
class ChangeCurrentWeaponEvent : public InventoryEvent {};
class ChangeAmmoCountEvent : public InventoryEvent {};
class StartReloadEvent : public InventoryEvent {};
class EndReloadEvent : public InventoryEvent {};
class ChangeClothEvent : public InventoryEvent {};

struct InventoryEventParametrs {
    struct WeaponParametrsRecord {
        Common::Weapon::IWeapon* NewCurrentWeapon = nullptr;
    };
    struct AmmoParametrsRecord {
        int CurrentAmmoCount = 0;
        int TotalAmmoCount = 0;
    };
    WeaponParametrsRecord WeaponParametrs;
    AmmoParametrsRecord AmmoParametrs;
};

// ---- single-event families ----
class PlayerShootEvent : public BaseEvent {};
struct PlayerShootEventParametrs {
    engine::Vector3 HitPosition;
};

// Family and event are the same class here, which passes the controller's check because is_base_of
// holds for a class and itself.
class PlayerActorChangeEvent : public BaseEvent {};
// Empty, yet still needed: the record type is what makes this family's Listener a different type
// from the others. Listeners have to fetch the new state themselves.
struct PlayerActorEventParametrs {};

/// How the vehicle panels are steered.
enum class UIVehicleControlType : int { Joystick = 0, Buttons = 1 };
class VehicleControllChangeEvent : public BaseEvent {};
struct VehicleControllChangeEventParametrs {
    UIVehicleControlType NewType = UIVehicleControlType::Joystick;
};

class PoliceEvent : public BaseEvent {};
class PoliceStarsChangeEvent : public PoliceEvent {};
class PolicePlayerInSearchRadiusEvent : public PoliceEvent {};
struct PoliceEventParametrs {
    int CurrentStars = 0;
    bool PlayerInSearchRadius = false;
};

class CloseGameStarsViewEvent : public BaseEvent {};
struct GameStarsViewEventParametrs {};

class StorageEvent : public BaseEvent {};
class StorageChangeCountEvent : public StorageEvent {};
// Describes the count of one item; NewValue minus OldValue is the signed change, so going from 5
// to 3 is -2.
struct StorageEventParametrs {
    std::string ItemId;
    int OldValue = 0;
    int NewValue = 0;
};

class StatsRecalculateEvent : public BaseEvent {};
struct StatsRecalculateEventParametrs {};

class SlotsEquipmentEvent : public BaseEvent {};
struct SlotsEquipmentEventParametrs {};

class OnLoadRemoteConfigEvent : public BaseEvent {};
struct OnLoadRemoteConfigEventParametrs {};

class LanguageChangedEvent : public BaseEvent {};
struct LanguageChangedEventParametrs {};

// The event class alone carries the state, as the record is empty; a listener that follows pausing
// needs a subscription to each of the two derived events.
class PauseEvent : public BaseEvent {};
class PauseActivateEvent : public PauseEvent {};
class PauseDeactivateEvent : public PauseEvent {};
struct PauseEventParametrs {};

class AchievementEvent : public BaseEvent {};
class AchievementUpgradeEvent : public AchievementEvent {};
struct AchievementEventParametrs {
    const engine::Sprite* Icon = nullptr;
};

} // namespace Zumbra::Velk::Common::EventController

namespace Zumbra::Velk::Common::SectorManager {

class SectorEvent : public EventController::BaseEvent {};
class SectorDeactivateEvent : public SectorEvent {};
class SectorActivateEvent : public SectorEvent {};
// A listener that needs the indices after the raise must copy the vector, not the pointer, and
// must tell null (not set) from an empty list.
struct SectorEventParametrs {
    /// Sector indices; points into the sector manager's own list, valid during the raise.
    const std::vector<int>* ReadOnlySectors = nullptr;
};

} // namespace Zumbra::Velk::Common::SectorManager

namespace Zumbra::Quillon::Global::Tutorial {

class TutorialScenarioEndEvent : public Velk::Common::EventController::BaseEvent {};
struct TutorialEventParametrs {};

} // namespace Zumbra::Quillon::Global::Tutorial

namespace Zumbra::Velk::Global::Quality {

// The quality manager's own family (its owner may alias these as nested names).
class QualityChangeEvent : public Common::EventController::BaseEvent {};
// An alias of the event class in its owner keeps the same typeid and so the same listener list; a
// class declared anew there would be a separate key.
struct QualityChangeEventParametrs {};

} // namespace Zumbra::Velk::Global::Quality
