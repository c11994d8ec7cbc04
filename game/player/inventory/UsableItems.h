#pragma once

// The three consumables (medkit, armour, repair kit), configured inside the inventory component: used by
// their buttons, by the stay-alive offer, and automatically when what they restore falls to a threshold.
// Their counts follow the item storage.

#include "engine/core/TypeRegistry.h"
#include "game/framework/events/EventCore.h"
#include "game/framework/events/EventFamilies.h"
#include "game/services/presentation/VFXManager.h"

#include <string>

namespace Zumbra::Velk::Global::Storage {
class IStorageManager;
}
namespace Zumbra::Velk::Global::Preferences {
class IPreferenceManager;
}
namespace Zumbra::Velk::Global::Canvas {
class ICanvasSwitch;
}
namespace Zumbra::Velk::Global::Sound {
class ISoundManager;
}
namespace Zumbra::Velk::Global::Achievements {
class IAchievementManager;
}
namespace Zumbra::Velk::Mission::Player {
class IPlayerManager;
}
namespace Zumbra::Velk::Mission::PlayerActors {
class ICurrentActorProcessor;
}
namespace Zumbra::Velk::Mission::Vehicle {
class IPlayerActorWithVehicle;
}

namespace Zumbra::Velk::Mission::Inventory {

/// The managers a consumable works with, handed over at initialisation.
struct UsableItemServices {
    Global::Storage::IStorageManager* storageManager = nullptr;
    Global::Preferences::IPreferenceManager* preferenceManager = nullptr;
    Global::Canvas::ICanvasSwitch* canvasManager = nullptr;
    Player::IPlayerManager* playerManager = nullptr;
    Global::Sound::ISoundManager* soundManager = nullptr;
    Global::VFX::IVFXManager* vfxManager = nullptr;
    Global::Achievements::IAchievementManager* achievementManager = nullptr;
    PlayerActors::ICurrentActorProcessor* currentActorProcessor = nullptr;
};

class BaseUsableItem {
public:
    ENGINE_TYPE(BaseUsableItem, void)
    /// The preference that turns automatic use on (true by default).
    static constexpr const char* AutoUseConsumablesKey = "AutoUseConsumables";

    virtual ~BaseUsableItem() = default;

    // ---- editor fields
    /// The fraction of the maximum at or below which the item is used automatically.
    float ValueProcentForAuto = 0.0f;
    /// The storage item id.
    std::string itemType;
    std::string useSound = "None";
    std::string visualEffect = "None";

    /// Keeps the managers, reads the count and the auto-use setting and follows both.
    void BaseInit(const UsableItemServices& services);
    /// Uses the item when it may be used: sound and effect on the body, the kind's effect, one item
    /// taken from storage, and the kind's achievement event; otherwise nothing.
    virtual void UseItem();
    /// Automatic use, each frame: while auto-use is on, the item may be used and its threshold is reached.
    void ProcessUpdate();
    /// Takes one item from storage.
    void DecreaseItemCount();
    /// Reads the auto-use setting again.
    void RefreshCanAutoUse();

    int ItemCount = 0;
    bool CanAutoUse = true;
    Global::VFX::ParentedVFXParameters VFXParams;

protected:
    /// Whether the item may be used now.
    virtual bool CanUse() const = 0;
    /// What the item does (after its sound and effect).
    virtual void ApplyEffect() = 0;
    /// Whether what the item restores has fallen to its automatic threshold.
    virtual bool IsAutoUseDue() = 0;
    /// The achievement event of a use (an AchievementType).
    virtual int UseAchievement() const = 0;

    UsableItemServices services;

private:
    void OnStorageChange(const Velk::Common::EventController::StorageEventParametrs& parameters);
    void OnPauseDeactivate(const Velk::Common::EventController::PauseEventParametrs&) { RefreshCanAutoUse(); }

    Velk::Common::EventController::ListenerLifetime lifetime_;
};

class UsableMedKit final : public BaseUsableItem {
public:
    ENGINE_TYPE(UsableMedKit, BaseUsableItem)
    /// The fraction of the maximum health healed.
    float restoreHPProcent = 0.0f;
    /// Kept for files that name it; the threshold is ValueProcentForAuto.
    float minHPForAuto = 0.0f;

    void InitItem(const UsableItemServices& services) { BaseInit(services); }
    bool CanUseMedKit() const { return CanUse(); }

protected:
    bool CanUse() const override;
    void ApplyEffect() override;
    bool IsAutoUseDue() override;
    int UseAchievement() const override;
};

class UsableArmor final : public BaseUsableItem {
public:
    ENGINE_TYPE(UsableArmor, BaseUsableItem)
    /// The fraction of the maximum armour added.
    float addArmorProcent = 0.0f;

    void InitItem(const UsableItemServices& services) { BaseInit(services); }
    bool CanUseArmor() const { return CanUse(); }

protected:
    bool CanUse() const override;
    void ApplyEffect() override;
    bool IsAutoUseDue() override;
    int UseAchievement() const override;

private:
    // Worked out once, the first time it is needed, and kept for the item's life.
    float minArmorToAutoUse = -1.0f;
};

class UsableRepairKit final : public BaseUsableItem {
public:
    ENGINE_TYPE(UsableRepairKit, BaseUsableItem)
    /// The fraction of the vehicle's maximum health repaired.
    float repairProcent = 0.0f;

    /// Also follows the current actor: the kit works only while it has a vehicle.
    void InitItem(const UsableItemServices& services);
    bool CanUseRepairKit() const { return CanUse(); }

protected:
    bool CanUse() const override;
    void ApplyEffect() override;
    bool IsAutoUseDue() override;
    int UseAchievement() const override;

private:
    void OnActorChange(const Velk::Common::EventController::PlayerActorEventParametrs&) { RefreshActor(); }
    void RefreshActor();

    Vehicle::IPlayerActorWithVehicle* playerActorWithVehicle = nullptr;
    float autoRepairHP = -1.0f;
    bool isActual = false;
    Velk::Common::EventController::ListenerLifetime actorLifetime_;
};

} // namespace Zumbra::Velk::Mission::Inventory
