#pragma once

// Do-nothing stand-ins for the services and actors the player's parts call but that other subsystems build
// (the interface, quests, NPCs, world, shooting) or that come later (the swimming actor). The mission scenes
// register them so that the player runs now; each goes away from the scenes when its owner's real bean arrives.

#include "engine/core/Component.h"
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
VELK_STAND_IN(CommonGameUIControllerStandIn, StandInController, Mission::UI::ICommonGameUIController)
VELK_STAND_IN(DefaultUIControllerStandIn, StandInController, Mission::UI::IDefaultUIController)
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

/// What the stand-in actors share: the protocol, the on-foot body, and a hand-back to the on-foot actor.
class StandInActor : public engine::Component, public virtual Mission::PlayerActors::IPlayerActor {
    ENGINE_TYPE(StandInActor, engine::Component)

public:
    void Play() override;
    bool IsStopped() const override { return isStopped; }
    void ProcessUpdate() override {}
    void ProcessFixedUpdate() override;
    void ProcessLateUpdate() override {}
    void OnPlayerCollisionEnter(int, int, const engine::Collision&) override {}
    void OnPlayerTriggerEnter(engine::Collider*) override {}
    void OnPlayerTriggerExit(engine::Collider*) override {}
    engine::Vector3 GetPlayerPosition() const override;
    engine::Quaternion GetPlayerRotation() const override;
    engine::Vector3 GetNPCTargetOffset() const override { return {0.0f, 1.0f, 0.0f}; }
    bool IsCarIDPlayer(int) const override { return false; }
    bool IsPlayerCarDrive() const override { return false; }
    bool IsCanShoot() const override { return false; }
    bool IsCanRegenStamina() const override { return false; }
    bool TeleportPlayer(const engine::Vector3& pos, const engine::Quaternion& rot, bool) override;
    void PlayerStepOnJumper(const engine::Vector3&) override {}
    void OnRedressFinished() override {}
    engine::Vector3 GetPlayerVelocity() const override;
    bool IsOnGround() const override;
    void PlayerHit(float, Mission::UniversalDialing::DamageType, const engine::Vector3&, const engine::Vector3&) override {}
    void PlayerExplode(const engine::Vector3&, Mission::UniversalDialing::DamageType, float, engine::ForceMode) override {}
    void PlayerDie() override { dead = true; }
    void PlayerResurrect() override;
    void ProcessPlayerAnimatorIK(int) override {}

    /// Seconds until the stand-in gives the player back to the on-foot actor (the ragdoll's lying time).
    float handBackAfter = 2.0f;

protected:
    /// True when this step should end the stand-in.
    virtual bool Done() const;
    void HandBack();

    Mission::PlayerActors::ICurrentActorProcessor* processor = nullptr;
    Mission::PlayerActors::IDefaultPlayerActor* defaultActor = nullptr;
    Mission::Player::IPlayerManager* playerManager = nullptr;
    Mission::Player::IPlayerPresenter* body = nullptr;
    bool isStopped = true;
    bool dead = false;
    float startTime = 0.0f;
};

/// Floats until the water under the player is shallow again.
class SwimmingPlayerActorStandIn final : public StandInActor, public Mission::PlayerActors::ISwimmingPlayerActor {
    ENGINE_COMPONENT(SwimmingPlayerActorStandIn, StandInActor)

protected:
    bool Done() const override;

private:
    Mission::Water::IWaterManager* waterManager = nullptr;
};

/// Registers the stand-ins (content names them).
void RegisterStandInTypes();

} // namespace Zumbra::Velk::StandIns
