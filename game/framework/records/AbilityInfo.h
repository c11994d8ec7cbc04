#pragma once

// The ability entries the shop sells and the slots hold: which controller class runs an ability, with which
// parameters, under which player actors, and the picture of its button.

#include "engine/assets/Asset.h"
#include "engine/assets/AssetRef.h"
#include "engine/render/assets/TextureAsset.h"
#include "game/framework/container/ClassTypeReference.h"
#include "game/framework/records/ShopItemInfo.h"

#include <string>
#include <vector>

namespace Zumbra::Velk::Global::Slots {

/// What the slots need of an ability entry: which group of places it goes to.
class IEquippableAbility {
public:
    ENGINE_INTERFACE(IEquippableAbility, "Zumbra.Velk.Global.Slots.IEquippableAbility")
    virtual ~IEquippableAbility() = default;
    /// True for an active ability (places 0..2), false for a passive one (places 3..5).
    virtual bool IsActiveAbility() const = 0;
};

} // namespace Zumbra::Velk::Global::Slots

namespace Zumbra::Velk::Common::Database {

/// The configuration of one ability controller; each controller reads its own subclass.
class BaseAbilityParametrs : public engine::Asset {
    ENGINE_TYPE(BaseAbilityParametrs, engine::Asset)
};

/// A player ability.
class AbilityInfo : public Item::ShopItemInfo, public Global::Slots::IEquippableAbility {
    ENGINE_TYPE(AbilityInfo, Item::ShopItemInfo)

public:
    std::string abilityName;
    /// Picture of the HUD button while the ability sits in an active slot.
    engine::AssetRef<engine::TextureAsset> abilityButtonSprite;
    engine::AssetRef<BaseAbilityParametrs> abilityParametrs;
    /// True for abilities that own a button (the three active places); only these touch the HUD.
    bool isActiveAbility = false;
    /// The controller class to create.
    ClassTypeReference::ClassTypeReference controllerType;
    /// The player-actor classes under which the controller runs (exact classes).
    std::vector<ClassTypeReference::ClassTypeReference> affectedActors;

    std::string GetName() const override { return abilityName; }
    bool IsActiveAbility() const override { return isActiveAbility; }
};

class AbilityDatabase final : public Database<AbilityInfo> {
    ENGINE_TYPE(AbilityDatabase, Database<AbilityInfo>)
};

} // namespace Zumbra::Velk::Common::Database
