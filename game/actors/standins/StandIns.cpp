#include "game/actors/standins/StandIns.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/bodies/PlayerPresenters.h"

namespace SI = Zumbra::Velk::StandIns;

ENGINE_REFLECT(SI::StandInView, "Zumbra.Velk.StandIns.StandInView") {}
ENGINE_REFLECT(SI::StandInController, "Zumbra.Velk.StandIns.StandInController") {}

#define VELK_REFLECT_STAND_IN(Name, Interface)                                                                         \
    ENGINE_REFLECT(SI::Name, "Zumbra.Velk.StandIns." #Name)                                                            \
    {                                                                                                                  \
        t.Implements<Interface>();                                                                                     \
        t.Mark(engine::TypeMark::Singleton);                                                                           \
    }

VELK_REFLECT_STAND_IN(YouDiedViewStandIn, Zumbra::Velk::Mission::UI::IYouDiedView)
VELK_REFLECT_STAND_IN(CommonGameViewStandIn, Zumbra::Velk::Mission::UI::ICommonGameView)
VELK_REFLECT_STAND_IN(DefaultViewStandIn, Zumbra::Velk::Mission::UI::IDefaultView)
VELK_REFLECT_STAND_IN(CommonGameUIControllerStandIn, Zumbra::Velk::Mission::UI::ICommonGameUIController)
VELK_REFLECT_STAND_IN(DefaultUIControllerStandIn, Zumbra::Velk::Mission::UI::IDefaultUIController)
VELK_REFLECT_STAND_IN(QuestManagerStandIn, Zumbra::Velk::Mission::Quests::IQuestManager)
VELK_REFLECT_STAND_IN(InventoryManagerStandIn, Zumbra::Velk::Mission::Inventory::IInventoryManager)
VELK_REFLECT_STAND_IN(MapManagerStandIn, Zumbra::Velk::Mission::Map::IMapManager)
VELK_REFLECT_STAND_IN(SectorManagerStandIn, Zumbra::Velk::Common::SectorManager::ISectorManager)
VELK_REFLECT_STAND_IN(WaterManagerStandIn, Zumbra::Velk::Mission::Water::IWaterManager)
VELK_REFLECT_STAND_IN(BattlefieldManagerStandIn, Zumbra::Velk::Mission::Battlefield::IBattlefieldManager)
VELK_REFLECT_STAND_IN(NPCManagerStandIn, Zumbra::Velk::Mission::NPC::INPCManager)
VELK_REFLECT_STAND_IN(PoliceManagerStandIn, Zumbra::Velk::Mission::Police::IPoliceManager)
VELK_REFLECT_STAND_IN(PedestrianManagerStandIn, Zumbra::Velk::Mission::Pedestrians::IPedestrianManager)
VELK_REFLECT_STAND_IN(DontDieManagerStandIn, Zumbra::Velk::Mission::Player::IDontDieManager)
VELK_REFLECT_STAND_IN(PlayerShootManagerStandIn, Zumbra::Velk::Mission::PlayerShoot::IPlayerShootManager)

#undef VELK_REFLECT_STAND_IN

ENGINE_REFLECT(SI::StandInActor, "Zumbra.Velk.StandIns.StandInActor")
{
    t.Implements<Zumbra::Velk::Mission::PlayerActors::IPlayerActor>();
    ENGINE_FIELD(handBackAfter);
    ENGINE_INJECT(processor);
    ENGINE_INJECT(defaultActor);
    ENGINE_INJECT(playerManager);
}

ENGINE_REFLECT(SI::SwimmingPlayerActorStandIn, "Zumbra.Velk.StandIns.SwimmingPlayerActorStandIn")
{
    t.Implements<Zumbra::Velk::Mission::PlayerActors::ISwimmingPlayerActor>();
    t.Mark(engine::TypeMark::Singleton);
    ENGINE_INJECT(waterManager);
}

namespace Zumbra::Velk::StandIns {

using Mission::Player::ComplexPlayerPresenter;

void StandInActor::Play()
{
    processor->ProcessNewActor(this);
    isStopped = false;
    body = playerManager->ChangePlayerPresenter<ComplexPlayerPresenter>();
    startTime = engine::Time::GameTime();
}

void StandInActor::HandBack()
{
    isStopped = true;
    defaultActor->Play();
}

bool StandInActor::Done() const { return !dead && engine::Time::GameTime() - startTime >= handBackAfter; }

void StandInActor::ProcessFixedUpdate()
{
    if (Done()) {
        HandBack();
    }
}

void StandInActor::PlayerResurrect()
{
    dead = false;
    HandBack();
}

engine::Vector3 StandInActor::GetPlayerPosition() const
{
    return body != nullptr ? body->GetTransform()->Position() : engine::Vector3::Zero();
}

engine::Quaternion StandInActor::GetPlayerRotation() const
{
    return body != nullptr ? body->GetTransform()->Rotation() : engine::Quaternion::Identity();
}

engine::Vector3 StandInActor::GetPlayerVelocity() const
{
    engine::Rigidbody* rigidbody = body != nullptr ? body->GetRigidbody() : nullptr;
    return rigidbody != nullptr ? rigidbody->Velocity() : engine::Vector3::Zero();
}

bool StandInActor::IsOnGround() const
{
    engine::Rigidbody* rigidbody = body != nullptr ? body->GetRigidbody() : nullptr;
    return rigidbody == nullptr || std::abs(rigidbody->Velocity().y) < 0.1f;
}

bool StandInActor::TeleportPlayer(const engine::Vector3& pos, const engine::Quaternion& rot, bool)
{
    return Mission::PlayerActors::PlayerActorUtils::TeleportPlayer(body, pos, rot);
}

bool SwimmingPlayerActorStandIn::Done() const
{
    if (waterManager == nullptr) {
        return true;
    }
    const Mission::Water::WaterInteractionType water = waterManager->GetWaterInteractionType(GetPlayerPosition());
    return water != Mission::Water::WaterInteractionType::Swiming && water != Mission::Water::WaterInteractionType::Underwater;
}

void RegisterStandInTypes()
{
    using engine::TypeOf;
    TypeOf<YouDiedViewStandIn>();
    TypeOf<CommonGameViewStandIn>();
    TypeOf<DefaultViewStandIn>();
    TypeOf<CommonGameUIControllerStandIn>();
    TypeOf<DefaultUIControllerStandIn>();
    TypeOf<QuestManagerStandIn>();
    TypeOf<InventoryManagerStandIn>();
    TypeOf<MapManagerStandIn>();
    TypeOf<SectorManagerStandIn>();
    TypeOf<WaterManagerStandIn>();
    TypeOf<BattlefieldManagerStandIn>();
    TypeOf<NPCManagerStandIn>();
    TypeOf<PoliceManagerStandIn>();
    TypeOf<DontDieManagerStandIn>();
    TypeOf<PlayerShootManagerStandIn>();
    TypeOf<SwimmingPlayerActorStandIn>();
}

} // namespace Zumbra::Velk::StandIns
