/*
 * Gathers the NPC subsystem's reflected types in one function, so a single call makes the engine's
 * type registry look up each listed type. It goes through the database records, presenters,
 * managers, pickups and props by explicit TypeOf instantiation, then hands over to the behaviour
 * graph's own registration function. No state is kept here.
 */
#include "game/npc/NPCTypes.h"

#include "game/npc/areas/DangerAreaManager.h"
#include "game/npc/battlefields/BattlefieldManager.h"
#include "game/npc/behaviour/NPCGraphNodes.h"
#include "game/npc/core/NPCInfo.h"
#include "game/npc/districts/DistrictManager.h"
#include "game/npc/core/NPCPresenters.h"
#include "game/npc/core/NPCRecords.h"
#include "game/npc/explosions/ExplosionManager.h"
#include "game/npc/fractions/FractionManager.h"
#include "game/npc/manager/NPCManager.h"
#include "game/npc/pedestrians/PedestrianManager.h"
#include "game/npc/pickups/LootInfo.h"
#include "game/npc/pickups/PickupManager.h"
#include "game/npc/pickups/PickupObjects.h"
#include "game/npc/police/PoliceManager.h"
#include "game/npc/props/PDOManager.h"
#include "game/npc/shooting/NPCShootManager.h"
#include "game/npc/spawning/NPCGroupSpawner.h"

namespace Zumbra::Velk::Mission::NPC {

// The list is kept by hand: a new type is not covered by this function until it has a line here
// and its header among the includes.
void RegisterNPCTypes()
{
    using engine::TypeOf;
    // The returned descriptors are dropped; the calls are made for their side effect alone.
    TypeOf<Velk::Common::Database::NPCInfo>();
    TypeOf<Velk::Common::Database::NPCDatabase>();
    TypeOf<Pickups::LootInfo>();
    TypeOf<NPCSource>();
    TypeOf<DummyNPCPresenter>();
    TypeOf<SmartNPCPresenter>();
    TypeOf<RagdollNPCPresenter>();
    TypeOf<TransportNPCPresenter>();
    TypeOf<SmartNPCCollisionSensor>();
    // Qualifiers such as Fractions:: and Pickups:: resolve through the enclosing Mission
    // namespace, while unqualified names belong to NPC.
    TypeOf<Fractions::FractionManager>();
    TypeOf<Battlefield::BattlefieldManager>();
    TypeOf<NPCShootManager>();
    TypeOf<NPCManager>();
    TypeOf<NPCGroupSpawner>();
    TypeOf<Police::PoliceManager>();
    TypeOf<Explosions::ExplosionManager>();
    TypeOf<Pickups::AmmoPickup>();
    TypeOf<Pickups::CurrencyPickup>();
    TypeOf<Pickups::WeaponPickup>();
    TypeOf<Pickups::QuestPickup>();
    TypeOf<Pickups::CollectionPickup>();
    TypeOf<Pickups::PickupObject>();
    TypeOf<Pickups::PickupFlyOut>();
    TypeOf<Pickups::PickupSpawner>();
    TypeOf<Pickups::PickupSpawnerHelper>();
    TypeOf<Pickups::PickupManager>();
    TypeOf<Districts::DistrictManager>();
    TypeOf<Pedestrians::PedestrianManager>();
    TypeOf<DangerArea::DangerAreaHelper>();
    TypeOf<DangerArea::DangerAreaManager>();
    TypeOf<PDO::PDOHitEffect>();
    TypeOf<PDO::PDOEffect>();
    TypeOf<PDO::PDOSource>();
    TypeOf<PDO::PseudoDynamicObject>();
    TypeOf<PDO::HittablePseudoDynamicObject>();
    TypeOf<PDO::ExplosivePseudoDynamicObject>();
    TypeOf<PDO::LootablePseudoDynamicObject>();
    TypeOf<PDO::PDOHelper>();
    TypeOf<PDO::PDOManager>();
    // Graph nodes are delegated, so a new node type belongs in that function, not in this list.
    RegisterNPCGraphNodes();
}

} // namespace Zumbra::Velk::Mission::NPC
