/*
 * Runs the player's consumables through one shared use sequence, with each kind supplying its own
 * condition, effect, automatic threshold and achievement. Initialisation must come first: it
 * stores the services, reads the count and registers the listeners that keep count and setting
 * current. After that a button's UseItem and the per-frame ProcessUpdate meet in the same
 * sequence, and the storage's change event brings the lowered count back. The repair kit also
 * tracks the current actor, because its target changes with it.
 */
#include "game/player/inventory/UsableItems.h"

#include "engine/core/ReflectionMath.h"
#include "game/actors/ICurrentActorProcessor.h"
#include "game/player/IPlayerManager.h"
#include "game/player/IPlayerPresenter.h"
#include "game/services/meta/AchievementManager.h"
#include "game/services/meta/StorageManager.h"
#include "game/services/preferences/IPreferenceManager.h"
#include "game/services/sound/SoundManager.h"
#include "game/services/ui/CanvasManager.h"
#include "game/vehicles/IPlayerActorWithVehicle.h"

namespace Inv = Zumbra::Velk::Mission::Inventory;

ENGINE_REFLECT(Inv::BaseUsableItem, "Zumbra.Velk.Mission.Inventory.BaseUsableItem")
{
    ENGINE_FIELD(ValueProcentForAuto);
    ENGINE_FIELD(itemType);
    ENGINE_FIELD(useSound);
    ENGINE_FIELD(visualEffect);
}
ENGINE_REFLECT(Inv::UsableMedKit, "Zumbra.Velk.Mission.Inventory.UsableMedKit")
{
    ENGINE_FIELD(restoreHPProcent);
    ENGINE_FIELD(minHPForAuto);
}
ENGINE_REFLECT(Inv::UsableArmor, "Zumbra.Velk.Mission.Inventory.UsableArmor") { ENGINE_FIELD(addArmorProcent); }
ENGINE_REFLECT(Inv::UsableRepairKit, "Zumbra.Velk.Mission.Inventory.UsableRepairKit") { ENGINE_FIELD(repairProcent); }

namespace Zumbra::Velk::Mission::Inventory {

using Velk::Common::EventController::EventContextType;
using Velk::Common::EventController::Listener;
using Velk::Common::EventController::PauseEventParametrs;
using Velk::Common::EventController::PlayerActorEventParametrs;
using Velk::Common::EventController::StorageEventParametrs;
using Global::Achievements::AchievementType;

void BaseUsableItem::BaseInit(const UsableItemServices& services_)
{
    services = services_;
    // The storage manager is required, unlike the canvas and preference managers. The count is
    // read once here because the listener below reports later changes only.
    ItemCount = services.storageManager->GetItemCount(itemType);
    services.storageManager->AddListener<Velk::Common::EventController::StorageChangeCountEvent>(
        Listener<StorageEventParametrs>::Bind(this, &BaseUsableItem::OnStorageChange, lifetime_),
        EventContextType::Scene);
    if (services.canvasManager != nullptr) {
        // The setting is read again when a pause ends, so a choice changed during the pause takes
        // effect without a read each frame.
        services.canvasManager->AddListener<Velk::Common::EventController::PauseDeactivateEvent>(
            Listener<PauseEventParametrs>::Bind(this, &BaseUsableItem::OnPauseDeactivate, lifetime_),
            EventContextType::Scene);
    }
    RefreshCanAutoUse();
}

void BaseUsableItem::RefreshCanAutoUse()
{
    // Without a preference manager automatic use counts as on, the same as for a preference that
    // was not saved.
    CanAutoUse = services.preferenceManager == nullptr ||
                 services.preferenceManager->LoadValue<bool>(AutoUseConsumablesKey, true);
}

void BaseUsableItem::OnStorageChange(const StorageEventParametrs& parameters)
{
    // The event can concern another item, so the id is compared first. The new total is stored as
    // it is, not added up from differences.
    if (parameters.ItemId == itemType) {
        ItemCount = parameters.NewValue;
    }
}

void BaseUsableItem::UseItem()
{
    if (!CanUse()) {
        return;
    }
    if (services.soundManager != nullptr) {
        services.soundManager->Play(useSound, 1.0f);
    }
    if (services.vfxManager != nullptr && services.playerManager != nullptr) {
        // With no current body the visual effect is skipped, but the item is still used and paid
        // for.
        if (Player::IPlayerPresenter* body = services.playerManager->GetCurrentPlayerPresenter()) {
            VFXParams.Set(visualEffect, body->GetTransformForEffects());
            services.vfxManager->PlayEffect(VFXParams);
        }
    }
    ApplyEffect();
    // ItemCount is not lowered here; it changes when OnStorageChange receives the new total.
    DecreaseItemCount();
    if (services.achievementManager != nullptr) {
        services.achievementManager->SendEvent(static_cast<AchievementType>(UseAchievement()), 1);
    }
}

void BaseUsableItem::ProcessUpdate()
{
    // CanUse must stand before IsAutoUseDue: the repair kit's threshold test uses its vehicle
    // pointer unchecked and relies on CanUse having tested it.
    if (CanAutoUse && CanUse() && IsAutoUseDue()) {
        UseItem();
    }
}

void BaseUsableItem::DecreaseItemCount() { services.storageManager->ChangeItemCount(itemType, -1); }

// ---- medkit

bool UsableMedKit::CanUse() const
{
    const Player::IPlayerManager* player = services.playerManager;
    // The count is tested first, so the player manager is not touched while there is no stock.
    // Full health refuses the kit, so none is wasted.
    return ItemCount > 0 && player->IsAlive() && player->GetPlayerHP() < player->GetPlayerMaxHP();
}

void UsableMedKit::ApplyEffect()
{
    services.playerManager->HealPlayer(services.playerManager->GetPlayerMaxHP() * restoreHPProcent);
}

bool UsableMedKit::IsAutoUseDue()
{
    // Worked out anew at each call, so a changed maximum counts at once: 200 health with a
    // fraction of 0.25 triggers at 50 or less.
    return services.playerManager->GetPlayerHP() <= services.playerManager->GetPlayerMaxHP() * ValueProcentForAuto;
}

int UsableMedKit::UseAchievement() const { return static_cast<int>(AchievementType::UseMedKit); }

// ---- armour

bool UsableArmor::CanUse() const
{
    const Player::IPlayerManager* player = services.playerManager;
    return ItemCount > 0 && player->IsAlive() && player->GetPlayerArmor() != player->GetPlayerMaxArmor();
}

void UsableArmor::ApplyEffect()
{
    services.playerManager->AddArmor(services.playerManager->GetPlayerMaxArmor() * addArmorProcent);
}

bool UsableArmor::IsAutoUseDue()
{
    // A negative value means not worked out yet. With a maximum of 100 and a fraction of 0.25 the
    // threshold becomes 25 and stays 25 if the maximum later changes.
    if (minArmorToAutoUse < 0.0f) {
        minArmorToAutoUse = services.playerManager->GetPlayerMaxArmor() * ValueProcentForAuto;
    }
    return services.playerManager->GetPlayerArmor() <= minArmorToAutoUse;
}

int UsableArmor::UseAchievement() const { return static_cast<int>(AchievementType::UseArmorKit); }

// ---- repair kit

void UsableRepairKit::InitItem(const UsableItemServices& services_)
{
    // This has to run first, because the lines below read the services it stores.
    BaseInit(services_);
    if (services.currentActorProcessor != nullptr) {
        services.currentActorProcessor->AddListener<Velk::Common::EventController::PlayerActorChangeEvent>(
            Listener<PlayerActorEventParametrs>::Bind(this, &UsableRepairKit::OnActorChange, actorLifetime_),
            EventContextType::Scene);
    }
    // The listener reports later changes, so the actor that is already current is picked up here.
    RefreshActor();
}

void UsableRepairKit::RefreshActor()
{
    // Cleared first so that no pointer to the former actor remains when there is no processor to
    // fill it in.
    playerActorWithVehicle = nullptr;
    isActual = services.currentActorProcessor != nullptr &&
               services.currentActorProcessor->IsCurrentActorHasVehicle(playerActorWithVehicle);
    // Forces a new threshold for the new vehicle: at a fraction of 0.25, 800 health gives 200 and
    // the next vehicle's 400 gives 100.
    autoRepairHP = -1.0f;
}

bool UsableRepairKit::CanUse() const
{
    // The pointer is tested before the calls made through it; ApplyEffect and IsAutoUseDue depend
    // on this check.
    return isActual && ItemCount > 0 && playerActorWithVehicle != nullptr && playerActorWithVehicle->IsVehicleInited() &&
           playerActorWithVehicle->IsVehicleAlive() &&
           playerActorWithVehicle->GetVehicleHP() != playerActorWithVehicle->GetVehicleMaxHP();
}

void UsableRepairKit::ApplyEffect()
{
    playerActorWithVehicle->RepairVehicle(playerActorWithVehicle->GetVehicleMaxHP() * repairProcent);
}

bool UsableRepairKit::IsAutoUseDue()
{
    if (autoRepairHP < 0.0f) {
        autoRepairHP = playerActorWithVehicle->GetVehicleMaxHP() * ValueProcentForAuto;
    }
    return playerActorWithVehicle->GetVehicleHP() <= autoRepairHP;
}

int UsableRepairKit::UseAchievement() const { return static_cast<int>(AchievementType::UseRepairKit); }

} // namespace Zumbra::Velk::Mission::Inventory
