#pragma once

// Do-nothing stand-ins for the services the player's parts call but that other subsystems build (the
// interface, quests, NPCs, world, shooting). The mission scenes register them so that the player runs now;
// each goes away from the scenes when its owner's real bean arrives.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Vector.h"
#include "game/actors/ICurrentActorProcessor.h"
#include "game/npc/IBattlefieldManager.h"
#include "game/npc/INPCManager.h"
#include "game/npc/IPedestrianManager.h"
#include "game/npc/IPoliceManager.h"
#include "game/player/IDontDieManager.h"
#include "game/player/IInventoryManager.h"
#include "game/player/IPlayerShootManager.h"
#include "game/quests/IQuestManager.h"
#include "game/ui/IMissionUIControllers.h"
#include "game/ui/IMissionViews.h"
#include "game/world/IMapManager.h"
#include "game/world/ISectorManager.h"
#include "game/world/IWaterManager.h"

#include <array>
#include <vector>

namespace Zumbra::Velk::StandIns {

/// A view that only remembers whether it is open.
class StandInView : public engine::Component, public virtual Velk::Common::PanelManager::UI::IView {
    ENGINE_TYPE(StandInView, engine::Component)

public:
    void Open() override { open_ = true; }
    void Close() override { open_ = false; }
    void OnFocus() override {}
    void OnFocusLost() override {}
    engine::SceneObject* GetSceneObject() const override { return engine::Component::GetSceneObject(); }
    Velk::Common::PanelManager::UI::ViewType GetViewType() const override
    {
        return Velk::Common::PanelManager::UI::ViewType::Content;
    }
    bool IsOverlapFocus() const override { return false; }
    bool IsActive() const override { return open_; }
    void ResetInputCallers() override {}

private:
    bool open_ = false;
};

/// A view controller whose hooks do nothing.
class StandInController : public engine::Component, public virtual Velk::Common::PanelManager::UI::IUIController {
    ENGINE_TYPE(StandInController, engine::Component)

public:
    void OnOpen() override {}
    void OnClose() override {}
    void OnFocus() override {}
    void OnFocusLost() override {}
};

#define VELK_STAND_IN(Name, Base, ...)                                                                                 \
    class Name final : public Base, public __VA_ARGS__ {                                                               \
        ENGINE_COMPONENT(Name, Base)                                                                                   \
    };

VELK_STAND_IN(YouDiedViewStandIn, StandInView, Mission::UI::IYouDiedView)
VELK_STAND_IN(CommonGameViewStandIn, StandInView, Mission::UI::ICommonGameView)
VELK_STAND_IN(DefaultViewStandIn, StandInView, Mission::UI::IDefaultView)
VELK_STAND_IN(QuestManagerStandIn, engine::Component, Mission::Quests::IQuestManager)
VELK_STAND_IN(InventoryManagerStandIn, engine::Component, Mission::Inventory::IInventoryManager)
VELK_STAND_IN(MapManagerStandIn, engine::Component, Mission::Map::IMapManager)
VELK_STAND_IN(SectorManagerStandIn, engine::Component, Velk::Common::SectorManager::ISectorManager)
VELK_STAND_IN(WaterManagerStandIn, engine::Component, Mission::Water::IWaterManager)
VELK_STAND_IN(BattlefieldManagerStandIn, engine::Component, Mission::Battlefield::IBattlefieldManager)
VELK_STAND_IN(NPCManagerStandIn, engine::Component, Mission::NPC::INPCManager)
VELK_STAND_IN(PoliceManagerStandIn, engine::Component, Mission::Police::IPoliceManager)
VELK_STAND_IN(PedestrianManagerStandIn, engine::Component, Mission::Pedestrians::IPedestrianManager)
VELK_STAND_IN(DontDieManagerStandIn, engine::Component, Mission::Player::IDontDieManager)
VELK_STAND_IN(PlayerShootManagerStandIn, engine::Component, Mission::PlayerShoot::IPlayerShootManager)

#undef VELK_STAND_IN

/// Shows and hides the scene's three ability buttons (slot 0 first) as the abilities ask.
class CommonGameUIControllerStandIn final : public StandInController, public Mission::UI::ICommonGameUIController {
    ENGINE_COMPONENT(CommonGameUIControllerStandIn, StandInController)

public:
    CommonGameUIControllerStandIn() = default;
    CommonGameUIControllerStandIn(const CommonGameUIControllerStandIn& other)
        : StandInController(other), abilityButtons(other.abilityButtons)
    {
    }
    std::vector<engine::Handle<engine::SceneObject>> abilityButtons;
    void ChangeAbilityButtonSprite(Velk::Common::Input::InputType type, const engine::TextureAsset* sprite) override;
    void ToggleAbilityButtons(Velk::Common::Input::InputType type, bool status) override;
    /// The picture last given to a slot's button (nullptr for none).
    const engine::TextureAsset* AbilitySprite(int slot) const;

private:
    std::array<const engine::TextureAsset*, 3> sprites_{};
};

/// Shows the balloon tie or untie button of the scene, or neither.
class DefaultUIControllerStandIn final : public StandInController, public Mission::UI::IDefaultUIController {
    ENGINE_COMPONENT(DefaultUIControllerStandIn, StandInController)

public:
    DefaultUIControllerStandIn() = default;
    DefaultUIControllerStandIn(const DefaultUIControllerStandIn& other)
        : StandInController(other), bindButton(other.bindButton), unbindButton(other.unbindButton)
    {
    }
    engine::Handle<engine::SceneObject> bindButton;
    engine::Handle<engine::SceneObject> unbindButton;
    void ToggleAerostatButton(Mission::UI::AerostatButtonType type) override;
};

/// Registers the stand-ins (content names them).
void RegisterStandInTypes();

} // namespace Zumbra::Velk::StandIns
