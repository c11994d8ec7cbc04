/*
 * Keeps the player's wanted level and drives the police answer to it. Crimes add points, which
 * criminalCurve turns into whole stars; the stars pick the spawn lists, the chance of a cop and
 * the battlefield range. UpdateProcess lets points fade, or drops them when the player dies or
 * stays out of the search area too long; from one star up it also searches, activates cops, moves
 * ghost cars and sends helicopters. PostResolved builds the spawn lists and the event controller,
 * so before it no cop is offered and no event raised. The queries for cops share idPositions as a
 * scratch list.
 */
#include "game/npc/police/PoliceManager.h"

#include "game/framework/container/OptionalBeans.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/framework/common/ZumbraUtils.h"
#include "game/framework/data/Databases.h"
#include "game/framework/data/Dialing.h"
#include "game/npc/IBattlefieldManager.h"
#include "game/npc/INPCManager.h"
#include "game/player/IPlayerManager.h"
#include "game/services/meta/AchievementManager.h"
#include "game/services/meta/GameplayTrackingManager.h"
#include "game/services/scenes/ILoadSceneManager.h"
#include "game/world/IMapManager.h"
#include "game/world/ISectorManager.h"
#include "game/world/roads/RoadManager.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

ENGINE_REFLECT(Zumbra::Velk::Mission::Police::CriminalAction, "Zumbra.Velk.Mission.Police.CriminalAction")
{
    ENGINE_FIELD(CriminalType);
    ENGINE_FIELD(CriminalPoints);
    ENGINE_FIELD(NearPolicemanMultiplier);
    ENGINE_FIELD(PolicemanMultiplier);
}
ENGINE_REFLECT(Zumbra::Velk::Mission::Police::CopSpawnSetInfo, "Zumbra.Velk.Mission.Police.CopSpawnSetInfo")
{
    ENGINE_FIELD(PedestrianSpawnListId);
    ENGINE_FIELD(TrafficSpawnListId);
    ENGINE_FIELD(Stars);
}
ENGINE_REFLECT(Zumbra::Velk::Mission::Police::PoliceManager, "Zumbra.Velk.Mission.Police.PoliceManager")
{
    ENGINE_INJECT(context);
    t.Implements<IPoliceManager, PoliceEvents, Corvane::Core::IPostResolved>();
    t.Mark(engine::TypeMark::Singleton);
    ENGINE_FIELD(criminalCurve);
    ENGINE_FIELD(battlefieldRangeCurve);
    ENGINE_FIELD(nearCopsRadius);
    ENGINE_FIELD(searchPlayerRadius);
    ENGINE_FIELD(searchPlayerColor);
    ENGINE_FIELD(circlesDrawDelay);
    ENGINE_FIELD(updateSearchDelay);
    ENGINE_FIELD(sendCopsActivationDelay);
    ENGINE_FIELD(resetCriminalPointsDelay);
    ENGINE_FIELD(maxSmartCops);
    ENGINE_FIELD(maxGhostCops);
    ENGINE_FIELD(spawnGhostCopsDelay);
    ENGINE_FIELD(minDistanceBetweenGhostSpawn);
    ENGINE_FIELD(minDistanceBetweenGhostMove);
    ENGINE_FIELD(moveSpeedGhost);
    ENGINE_FIELD(criminalActions);
    ENGINE_FIELD(copSpawnSetInfoList);
    ENGINE_FIELD(copSpawnByStarsPercentage);
    ENGINE_FIELD(policeVehicleName);
    ENGINE_FIELD(policeNPCName);
    ENGINE_FIELD(policeHelicopterName);
    ENGINE_FIELD(zeroStarsCriminalPointDecreaseSpeed);
    ENGINE_INJECT(policemansHolders);
}

namespace Zumbra::Velk::Mission::Police {

namespace {

namespace Events = Velk::Common::EventController;
namespace Db = Velk::Common::Database;
using Velk::Common::ZumbraUtils;
using Global::TimeTracking::TrackingId;

// Starting capacities, not limits: maxGhostCops holds the number of ghosts down, and both lists
// can grow past these sizes.
constexpr std::size_t GhostCapacity = 10;
constexpr std::size_t IDPositionCapacity = 50;

// A static object, so that FindAction can return a reference even when no action is listed for the
// kind.
const CriminalAction& EmptyAction()
{
    static const CriminalAction empty{};
    return empty;
}

// Takes 1 to 5 and does not check: one star reads ids[0], five read ids[4], while 0 or 6 would
// read outside the array. ChangeCriminalPoints tests the range before it calls.
TrackingId StarsTrackingId(int stars)
{
    static constexpr TrackingId ids[] = {TrackingId::PoliceStar1, TrackingId::PoliceStar2, TrackingId::PoliceStar3,
                                         TrackingId::PoliceStar4, TrackingId::PoliceStar5};
    return ids[stars - 1];
}

} // namespace

PoliceManager::PoliceManager()
{
    ghostCars.reserve(GhostCapacity);
    idPositions.reserve(IDPositionCapacity);
}

// Copies the settings only. Points, timers, ghosts, services and holders stay out of the copy, and
// the two lists get their own reserved space. A new setting has to be added to this list, or
// copies lose it.
PoliceManager::PoliceManager(const PoliceManager& other)
    : engine::Component(other), criminalCurve(other.criminalCurve), battlefieldRangeCurve(other.battlefieldRangeCurve),
      nearCopsRadius(other.nearCopsRadius), searchPlayerRadius(other.searchPlayerRadius),
      searchPlayerColor(other.searchPlayerColor), circlesDrawDelay(other.circlesDrawDelay),
      updateSearchDelay(other.updateSearchDelay), sendCopsActivationDelay(other.sendCopsActivationDelay),
      resetCriminalPointsDelay(other.resetCriminalPointsDelay), maxSmartCops(other.maxSmartCops),
      maxGhostCops(other.maxGhostCops), spawnGhostCopsDelay(other.spawnGhostCopsDelay),
      minDistanceBetweenGhostSpawn(other.minDistanceBetweenGhostSpawn),
      minDistanceBetweenGhostMove(other.minDistanceBetweenGhostMove), moveSpeedGhost(other.moveSpeedGhost),
      criminalActions(other.criminalActions), copSpawnSetInfoList(other.copSpawnSetInfoList),
      copSpawnByStarsPercentage(other.copSpawnByStarsPercentage), policeVehicleName(other.policeVehicleName),
      policeNPCName(other.policeNPCName), policeHelicopterName(other.policeHelicopterName),
      zeroStarsCriminalPointDecreaseSpeed(other.zeroStarsCriminalPointDecreaseSpeed)
{
    ghostCars.reserve(GhostCapacity);
    idPositions.reserve(IDPositionCapacity);
}

PoliceManager::~PoliceManager() = default;

// Fills only the pointers that are still null, so a service set earlier is kept. One that isn't
// found stays null, which is why the code tests its services before use.
void PoliceManager::ResolveServices()
{
    if (context == nullptr) {
        return;
    }
    using Corvane::Core::FindOptionalBean;
    playerManager = playerManager != nullptr ? playerManager : FindOptionalBean<Player::IPlayerManager>(context);
    smartCarManager = smartCarManager != nullptr ? smartCarManager : FindOptionalBean<SmartCars::ISmartCarManager>(context);
    smartHelicopterManager = smartHelicopterManager != nullptr ? smartHelicopterManager : FindOptionalBean<IPoliceHelicopterSpawner>(context);
    npcManager = npcManager != nullptr ? npcManager : FindOptionalBean<NPC::INPCManager>(context);
    mapManager = mapManager != nullptr ? mapManager : FindOptionalBean<Map::IMapManager>(context);
    roadManager = roadManager != nullptr ? roadManager : FindOptionalBean<RoadSystem::IRoadManager>(context);
    sectorManager = sectorManager != nullptr ? sectorManager : FindOptionalBean<Velk::Common::SectorManager::ISectorManager>(context);
    runtimeGeneratorID = runtimeGeneratorID != nullptr ? runtimeGeneratorID : FindOptionalBean<RuntimeID::IRuntimeGeneratorID>(context);
    loadSceneManager = loadSceneManager != nullptr ? loadSceneManager : FindOptionalBean<Global::Scenes::ILoadSceneManager>(context);
    battlefieldManager = battlefieldManager != nullptr ? battlefieldManager : FindOptionalBean<Battlefield::IBattlefieldManager>(context);
    databaseManager = databaseManager != nullptr ? databaseManager : FindOptionalBean<Velk::Common::Database::IDatabaseManager>(context);
    gameplayTrackingManager = gameplayTrackingManager != nullptr ? gameplayTrackingManager : FindOptionalBean<Global::TimeTracking::IGameplayTrackingManager>(context);
    achievementManager = achievementManager != nullptr ? achievementManager : FindOptionalBean<Global::Achievements::IAchievementManager>(context);
}

// The order matters: the holders, the ghost points and the spawn lists all need the services
// resolved first.
void PoliceManager::PostResolved()
{
    ResolveServices();
    currentCriminalPoints = 0;
    ghostCars.clear();
    // The managers are seen through their IPolicemanHolder side, if they have one. A null manager
    // or one without that side gives null, and ActivePoliceUnits skips it.
    smartCarHolder = dynamic_cast<IPolicemanHolder*>(smartCarManager);
    npcHolder = dynamic_cast<IPolicemanHolder*>(npcManager);
    smartHelicopterHolder = dynamic_cast<IPolicemanHolder*>(smartHelicopterManager);
    FileGhostSpawnPoints();
    PrepareSpawnLists();
    eventController = std::make_unique<
        Events::EventController<Events::PoliceEvent, Events::PoliceEventParametrs>>(loadSceneManager, true);
}

// Sorts the road points by sector once, so that SpawnGhost can pick a sector and then a point
// without walking the whole road net. Indexes are stored, not points. Without roads or sectors the
// map stays empty and no ghost appears.
void PoliceManager::FileGhostSpawnPoints()
{
    sectorsToSpawnGhostPoints.clear();
    if (roadManager == nullptr || sectorManager == nullptr) {
        return;
    }
    const int count = roadManager->GetCountRoadPoints(RoadSystem::RoadMapType::CAR);
    for (int i = 0; i < count; ++i) {
        const RoadSystem::RoadPoint* point = roadManager->GetRoadPoint(i, RoadSystem::RoadMapType::CAR);
        if (point != nullptr && point->Spawner && !point->Parking) {
            sectorsToSpawnGhostPoints[sectorManager->GetSector(point->Point)].push_back(i);
        }
    }
}

// Gives each star level its own lists. A level without a set of its own takes those of the nearest
// lower one: with sets for 0 and 3 stars and a maximum of 5, levels 0 to 2 use the first and 3 to
// 5 the second.
void PoliceManager::PrepareSpawnLists()
{
    if (copSpawnSetInfoList.empty()) {
        throw std::runtime_error("Cop spawn set for zero stars did not set");
    }
    // Sorted in a copy, so the configured list keeps its order.
    std::vector<CopSpawnSetInfo> sorted = copSpawnSetInfoList;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const CopSpawnSetInfo& a, const CopSpawnSetInfo& b) { return a.Stars < b.Stars; });
    // Level 0 has no lower level to take from; without this check cars and pedestrians would still
    // be null when they are read below.
    if (sorted.front().Stars != 0) {
        throw std::runtime_error("Cop spawn set for zero stars did not set");
    }
    // One list per level from 0 up to and including the maximum, so 5 stars make 6 lists. The
    // count comes from criminalCurve, so a curve changed later does not resize them.
    const int levels = MaxCriminalStars() + 1;
    carListByStarsArray.assign(static_cast<std::size_t>(std::max(levels, 1)), {});
    pedestrianListByStarsArray.assign(static_cast<std::size_t>(std::max(levels, 1)), {});
    std::size_t cursor = 0;
    const std::vector<Db::CarForSpawn>* cars = nullptr;
    const std::vector<std::string>* pedestrians = nullptr;
    for (int level = 0; level < levels; ++level) {
        if (cursor < sorted.size() && sorted[cursor].Stars == level) {
            if (databaseManager == nullptr) {
                throw std::runtime_error("Cop spawn sets need the database manager");
            }
            cars = &databaseManager->GetInfo<Db::TrafficSpawnSet>(sorted[cursor].TrafficSpawnListId).SpawnCars;
            pedestrians =
                &databaseManager->GetInfo<Db::PedestrianSpawnSet>(sorted[cursor].PedestrianSpawnListId).SpawnNPC;
            ++cursor;
        }
        carListByStarsArray[static_cast<std::size_t>(level)] = *cars;
        pedestrianListByStarsArray[static_cast<std::size_t>(level)] = *pedestrians;
    }
}

// A straight line of one star per 200 points, up to 5 stars at 1000. Each inner tangent equals the
// slope between the keys, 5 / 1000 = 0.005, so the spline does not bulge between them.
engine::AnimationCurve PoliceManager::DefaultCriminalCurve()
{
    constexpr float slope = 5.0f / 1000.0f;
    std::vector<engine::Keyframe> keys;
    for (int star = 0; star <= 5; ++star) {
        keys.emplace_back(200.0f * static_cast<float>(star), static_cast<float>(star), star == 0 ? 0.0f : slope,
                          star == 5 ? 0.0f : slope);
    }
    engine::AnimationCurve curve;
    curve.SetKeys(keys);
    return curve;
}

// Rounds down to whole stars: on the default curve 450 points give 2.25, so 2 stars.
int PoliceManager::CurrentCriminalStars() const
{
    // A hair above the value: the spline may land a key's whole star a rounding step below it.
    constexpr float tolerance = 1e-4f;
    return static_cast<int>(std::floor(criminalCurve.Evaluate(static_cast<float>(currentCriminalPoints)) + tolerance));
}

// The value of the curve's last key, 5 on the default curve; an empty curve allows no stars.
int PoliceManager::MaxCriminalStars() const
{
    return criminalCurve.Length() == 0 ? 0 : static_cast<int>(std::floor(criminalCurve[criminalCurve.Length() - 1].value));
}

// The time of the last key, 1000 on the default curve. ChangeCriminalPoints clamps to it, so with
// an empty curve the points stay at 0.
int PoliceManager::MaxCriminalPoints() const
{
    return criminalCurve.Length() == 0 ? 0 : static_cast<int>(std::floor(criminalCurve[criminalCurve.Length() - 1].time));
}

// Takes the second key as the start of the first star, 200 points on the default curve. A curve
// whose second key is not at one star would break the jump to a star in PlayerCreateCriminal.
int PoliceManager::FirstStarThreshold() const
{
    return criminalCurve.Length() < 2 ? 0 : static_cast<int>(criminalCurve[1].time);
}

// The first entry of a kind wins, so a second one for the same kind has no effect.
const CriminalAction& PoliceManager::FindAction(Criminal kind) const
{
    for (const CriminalAction& action : criminalActions) {
        if (action.CriminalType == kind) {
            return action;
        }
    }
    return EmptyAction();
}

// Does nothing while frozen. Listeners and tracking hear only of a change in whole stars: going
// from 210 to 390 points on the default curve stays at one star and is silent, while 390 to 400
// raises the event.
void PoliceManager::ChangeCriminalPoints(int amount)
{
    if (isFreezeCriminalPoints) {
        return;
    }
    const int starsBefore = CurrentCriminalStars();
    currentCriminalPoints = std::clamp(currentCriminalPoints + amount, 0, MaxCriminalPoints());
    const int stars = CurrentCriminalStars();
    if (stars == starsBefore) {
        return;
    }
    if (eventController != nullptr) {
        eventController->RaiseEvent<Events::PoliceStarsChangeEvent>({stars, false});
    }
    if (stars >= 1 && stars <= 5 && gameplayTrackingManager != nullptr) {
        gameplayTrackingManager->TrackEvent(StarsTrackingId(stars), 1);
    }
}

// Writes the points directly, so it works while they are frozen too, and raises the event even if
// there were no stars.
void PoliceManager::ResetCriminalPoints()
{
    // Has to come before the points are cleared, as it asks whether the player is shaking off the
    // full star count.
    if (CurrentCriminalStars() >= MaxCriminalStars() && achievementManager != nullptr) {
        achievementManager->SendEvent(Global::Achievements::AchievementType::ResetPoliceRate, 1);
    }
    zeroStarsCriminalPointDecreaseTimer = 0.0f;
    currentCriminalPoints = 0;
    if (eventController != nullptr) {
        eventController->RaiseEvent<Events::PoliceStarsChangeEvent>({CurrentCriminalStars(), false});
    }
}

// Freezing wipes the current points first, so the player stays at zero until the freeze is lifted;
// lifting it changes no points.
void PoliceManager::ToggleFreezeCriminalPoints(bool status)
{
    if (status) {
        ResetCriminalPoints();
    }
    isFreezeCriminalPoints = status;
}

void PoliceManager::PlayerCreateCriminal(Criminal criminalType, int injuredID, const engine::Vector3& positionCriminal)
{
    // A dead player commits no crimes: what his last shot or blast does after death earns nothing.
    if (playerManager != nullptr && playerManager->GetPlayerHP() <= 0.0f) {
        return;
    }
    const CriminalAction& action = FindAction(criminalType);
    if (action.CriminalPoints < 1) {
        // Worth nothing: no search position and no star, not even against a cop.
        return;
    }
    searchCriminalPosition = positionCriminal;
    // Each crime restarts the countdown to the reset, even when the player has already left the
    // search area.
    resetCriminalTime = engine::Time::GameTime() + resetCriminalPointsDelay;
    int amount = action.CriminalPoints;
    if (IsIDCop(injuredID)) {
        if (CurrentCriminalStars() == 0) {
            // Hurting a cop without a star lifts the player just past the first one, whatever the
            // action is worth: with a threshold of 200 and 50 points the amount is 200 - 50 + 1 =
            // 151, which makes 201.
            amount = FirstStarThreshold() - currentCriminalPoints + 1;
        } else {
            amount *= action.PolicemanMultiplier;
        }
    } else if (IsPolicemanNear(positionCriminal, nearCopsRadius)) {
        // Applies only if the victim is no cop, so the two multipliers are never combined.
        amount *= action.NearPolicemanMultiplier;
    }
    ChangeCriminalPoints(amount);
}

bool PoliceManager::IsIDCop(int ID) const
{
    for (IPolicemanHolder* holder : policemansHolders) {
        if (holder != nullptr && holder->IsIDPoliceman(ID)) {
            return true;
        }
    }
    return false;
}

// Measures to living cops of every holder and stops at the first one strictly inside the radius.
// It overwrites idPositions, so it must not be called from a loop over that list.
bool PoliceManager::IsPolicemanNear(const engine::Vector3& position, float radius)
{
    for (IPolicemanHolder* holder : policemansHolders) {
        if (holder == nullptr) {
            continue;
        }
        holder->GetAlivePolicemansPositions(idPositions);
        for (const RuntimeID::IDPosition& cop : idPositions) {
            if (engine::Vector3::Distance(cop.pos, position) < radius) {
                return true;
            }
        }
    }
    return false;
}

// Measured from the last known crime or sighting, not from the cops. Without a player manager the
// answer is false, so the points run out on the reset timer.
bool PoliceManager::PlayerInSearchRadius() const
{
    if (playerManager == nullptr) {
        return false;
    }
    return engine::Vector3::Distance(playerManager->GetPlayerPosition(), searchCriminalPosition) < searchPlayerRadius;
}

// Rolls against the chance that the curve gives for the current stars: at 0.3 about three calls in
// ten succeed. carForSpawn is written only when the answer is true.
bool PoliceManager::NeedSpawnPoliceCar(Db::CarForSpawn& carForSpawn)
{
    if (copSpawnByStarsPercentage.Length() == 0 || carListByStarsArray.empty()) {
        return false;
    }
    // The lists were sized in PrepareSpawnLists; the clamp keeps the index inside them whatever
    // the curve returns now.
    const int level = std::clamp(CurrentCriminalStars(), 0, static_cast<int>(carListByStarsArray.size()) - 1);
    const float p = copSpawnByStarsPercentage.Evaluate(static_cast<float>(CurrentCriminalStars()));
    const float r = ZumbraUtils::Range(random, 0.0f, 1.0f);
    const auto& cars = carListByStarsArray[static_cast<std::size_t>(level)];
    if (r > p || cars.empty()) {
        return false;
    }
    // The upper bound of the integer Range is exclusive, so the size itself is never drawn as an
    // index.
    carForSpawn = cars[static_cast<std::size_t>(ZumbraUtils::Range(random, 0, static_cast<int>(cars.size())))];
    return true;
}

// The same roll as for cars, with the pedestrian lists, but the id is cleared first, so after
// false it is empty.
bool PoliceManager::NeedSpawnPolicePedestrian(std::string& pedestrianId)
{
    pedestrianId.clear();
    if (copSpawnByStarsPercentage.Length() == 0 || pedestrianListByStarsArray.empty()) {
        return false;
    }
    const int level = std::clamp(CurrentCriminalStars(), 0, static_cast<int>(pedestrianListByStarsArray.size()) - 1);
    const float p = copSpawnByStarsPercentage.Evaluate(static_cast<float>(CurrentCriminalStars()));
    const float r = ZumbraUtils::Range(random, 0.0f, 1.0f);
    const auto& ids = pedestrianListByStarsArray[static_cast<std::size_t>(level)];
    if (r > p || ids.empty()) {
        return false;
    }
    pedestrianId = ids[static_cast<std::size_t>(ZumbraUtils::Range(random, 0, static_cast<int>(ids.size())))];
    return true;
}

// Before PostResolved there is no controller, and a listener added then is dropped without notice.
void PoliceManager::AddListenerOf(std::type_index eventClass, const Events::Listener<Events::PoliceEventParametrs>& listener,
                                  Events::EventContextType context)
{
    if (eventController != nullptr) {
        eventController->AddListenerOf(eventClass, listener, context);
    }
}

void PoliceManager::RemoveListenerOf(std::type_index eventClass,
                                     const Events::Listener<Events::PoliceEventParametrs>& listener,
                                     Events::EventContextType context)
{
    if (eventController != nullptr) {
        eventController->RemoveListenerOf(eventClass, listener, context);
    }
}

void PoliceManager::OnUpdate()
{
    UpdateProcess(engine::Time::GameTime(), engine::Time::DeltaTime());
}

void PoliceManager::ResetAndDropGhosts()
{
    ResetCriminalPoints();
    ghostCars.clear();
}

// Counts living cops, not vehicles, over cars, pedestrians and helicopters; the result is held
// against maxSmartCops. It refills idPositions for each holder, so calling it inside a loop over
// that list would change the list under the loop.
int PoliceManager::ActivePoliceUnits()
{
    int units = 0;
    for (IPolicemanHolder* holder : {smartCarHolder, npcHolder, smartHelicopterHolder}) {
        if (holder != nullptr) {
            holder->GetAlivePolicemansPositions(idPositions);
            units += static_cast<int>(idPositions.size());
        }
    }
    return units;
}

// Points are settled first and the police are sent after. Both resets return at once, because
// stars was read at the top and would still hold the old level.
void PoliceManager::UpdateProcess(float now, float dt)
{
    const int stars = CurrentCriminalStars();
    if (currentCriminalPoints > 0) {
        if (playerManager != nullptr && playerManager->GetPlayerHP() <= 0.0f) {
            ResetAndDropGhosts();
            return;
        }
        // Below the first star the points fade one at a time: at a speed of 0.5 a point goes about
        // every 2 seconds. What the timer holds above 1 is dropped, so an update takes at most one
        // point.
        if (stars == 0) {
            zeroStarsCriminalPointDecreaseTimer += dt * zeroStarsCriminalPointDecreaseSpeed;
            if (zeroStarsCriminalPointDecreaseTimer >= 1.0f) {
                ChangeCriminalPoints(-1);
                zeroStarsCriminalPointDecreaseTimer = 0.0f;
            }
        } else {
            zeroStarsCriminalPointDecreaseTimer = 0.0f;
        }
        const bool inRadius = PlayerInSearchRadius();
        // Raised only when the player crosses the edge of the area, not on each update spent
        // inside or outside.
        if (inRadius != playerInSearchRadius && eventController != nullptr) {
            eventController->RaiseEvent<Events::PolicePlayerInSearchRadiusEvent>({0, inRadius});
        }
        playerInSearchRadius = inRadius;
        // Inside the area the deadline keeps moving ahead; outside it stands still, and once it
        // has passed the points and the ghosts go.
        if (inRadius) {
            resetCriminalTime = now + resetCriminalPointsDelay;
        } else if (now > resetCriminalTime) {
            ResetAndDropGhosts();
            return;
        }
    }
    if (stars == 0) {
        return;
    }
    const engine::Vector3 playerPosition =
        playerManager != nullptr ? playerManager->GetPlayerPosition() : engine::Vector3::Zero();
    if (now > nextSearchTime) {
        nextSearchTime = now + updateSearchDelay;
        SearchPlayer(now, playerPosition);
    }
    // Each timer moves on before its action, so an attempt that finds no cop or place waits the
    // full delay instead of being repeated on the next update.
    if (now > nextCopsActivationTime && ActivePoliceUnits() < maxSmartCops) {
        nextCopsActivationTime = now + sendCopsActivationDelay;
        ActivateCop();
    }
    if (now > nextSpawnGhostCopsTime && static_cast<int>(ghostCars.size()) < maxGhostCops) {
        nextSpawnGhostCopsTime = now + spawnGhostCopsDelay;
        SpawnGhost();
    }
    if (now > nextDrawCirclesTime) {
        // The map draws no circles yet; the search area shows as the player's mark only.
        nextDrawCirclesTime = now + circlesDrawDelay;
    }
    MoveGhosts(dt);
    // Registered anew on every update with a star, so the source follows the player and its range
    // follows the stars.
    if (battlefieldManager != nullptr) {
        battlefieldManager->RegisterSource(playerManager != nullptr ? playerManager->GetPlayerID() : -1,
                                           Battlefield::BfSourceType::PlayerPoliceAttention, playerPosition,
                                           battlefieldRangeCurve.Evaluate(static_cast<float>(stars)));
    }
    if (stars >= HelicopterSpawnStars && smartHelicopterManager != nullptr) {
        const int helicopters = smartHelicopterManager->GetHelicoptersCount();
        // All helicopters are gone after one was sent: the flag is cleared, so the delay starts
        // once and is not pushed back on every update.
        if (helicopters == 0 && isHelicopterSpawned) {
            isHelicopterSpawned = false;
            helicopterSpawnTime = now + HelicopterSpawnDelay;
        }
        if (now > helicopterSpawnTime && helicopters < MaxHelicoptersCount && ActivePoliceUnits() < maxSmartCops) {
            SpawnHelicopter();
        }
    }
}

// A living cop within nearCopsRadius of the player moves the search area onto him and restarts the
// reset countdown. One sighting is enough, so the search ends there.
void PoliceManager::SearchPlayer(float now, const engine::Vector3& playerPosition)
{
    for (IPolicemanHolder* holder : policemansHolders) {
        // Only the car and pedestrian holders can spot the player; cops of other holders, such as
        // helicopters, are passed over.
        if (holder == nullptr || (holder != smartCarHolder && holder != npcHolder)) {
            continue;
        }
        holder->GetAlivePolicemansPositions(idPositions);
        for (const RuntimeID::IDPosition& cop : idPositions) {
            if (engine::Vector3::Distance(cop.pos, playerPosition) < nearCopsRadius) {
                searchCriminalPosition = playerPosition;
                resetCriminalTime = now + resetCriminalPointsDelay;
                return;
            }
        }
    }
}

// Wakes at most one cop per call, the first within searchPlayerRadius of the search position that
// its holder agrees to activate.
void PoliceManager::ActivateCop()
{
    if (policemansHolders.empty()) {
        return;
    }
    const int index = nextActivateManager % static_cast<int>(policemansHolders.size());
    if (IPolicemanHolder* holder = policemansHolders[static_cast<std::size_t>(index)]) {
        holder->GetAlivePolicemansPositions(idPositions);
        for (const RuntimeID::IDPosition& cop : idPositions) {
            if (engine::Vector3::Distance(cop.pos, searchCriminalPosition) < searchPlayerRadius &&
                holder->MakePolicemanActive(cop.ID)) {
                break;
            }
        }
    }
    // The holders take turns, even if this one was null or had nobody to send: with three of them
    // the index runs 0, 1, 2, 0.
    nextActivateManager = (index + 1) % static_cast<int>(policemansHolders.size());
}

// Adds a police car that exists only as data, in a sector that is not active. MoveGhosts drives it
// along the road and turns it into a real car once it enters an active sector.
void PoliceManager::SpawnGhost()
{
    if (sectorManager == nullptr || roadManager == nullptr || policeVehicleName.empty() || policeNPCName.empty()) {
        return;
    }
    sectorManager->GetAllActiveSectors(activeSectors);
    candidateSectors.clear();
    for (const auto& [sector, points] : sectorsToSpawnGhostPoints) {
        if (!points.empty() && std::find(activeSectors.begin(), activeSectors.end(), sector) == activeSectors.end()) {
            candidateSectors.push_back(sector);
        }
    }
    if (candidateSectors.empty()) {
        return;
    }
    const int sector =
        candidateSectors[static_cast<std::size_t>(ZumbraUtils::Range(random, 0, static_cast<int>(candidateSectors.size())))];
    const std::vector<int>& points = sectorsToSpawnGhostPoints[sector];
    const int pointIndex = points[static_cast<std::size_t>(ZumbraUtils::Range(random, 0, static_cast<int>(points.size())))];
    const RoadSystem::RoadPoint* point = roadManager->GetRoadPoint(pointIndex, RoadSystem::RoadMapType::CAR);
    // A point too near another ghost gives up the whole attempt; the next one comes after
    // spawnGhostCopsDelay.
    for (const GhostPoliceCar& ghost : ghostCars) {
        if (engine::Vector3::Distance(ghost.Pos, point->Point) < minDistanceBetweenGhostSpawn) {
            return;
        }
    }
    GhostPoliceCar ghost;
    ghost.ID = runtimeGeneratorID != nullptr ? runtimeGeneratorID->GetUniqueID() : -1;
    ghost.CarName =
        policeVehicleName[static_cast<std::size_t>(ZumbraUtils::Range(random, 0, static_cast<int>(policeVehicleName.size())))];
    ghost.Pos = point->Point;
    ghost.Rot = point->Rotation;
    // The upper bound is exclusive, so the crew is one or two. Names are drawn separately and may
    // repeat.
    const int crew = ZumbraUtils::Range(random, 1, 3);
    for (int i = 0; i < crew; ++i) {
        ghost.NpcNames.push_back(
            policeNPCName[static_cast<std::size_t>(ZumbraUtils::Range(random, 0, static_cast<int>(policeNPCName.size())))]);
    }
    // -1 marks a dead end: the ghost then stands still until its sector becomes active.
    ghost.NextRoadPoint = point->LinkedPointIndexes.empty() ? -1 : point->LinkedPointIndexes.front();
    ghostCars.push_back(std::move(ghost));
}

// Turns ghosts in active sectors into real cars and moves the others one step towards their next
// road point.
void PoliceManager::MoveGhosts(float dt)
{
    // Runs backwards so that erasing an entry does not make the loop skip the one after it.
    for (int i = static_cast<int>(ghostCars.size()) - 1; i >= 0; --i) {
        GhostPoliceCar& ghost = ghostCars[static_cast<std::size_t>(i)];
        if (sectorManager != nullptr && sectorManager->IsInActiveSector(ghost.Pos)) {
            if (smartCarManager != nullptr && ActivePoliceUnits() < maxSmartCops) {
                smartCarManager->SpawnSmartCar(ghost.CarName, ghost.NpcNames, ghost.Pos, ghost.Rot);
            }
            // The ghost leaves the list whether or not there was room under maxSmartCops for a
            // real car.
            ghostCars.erase(ghostCars.begin() + i);
            continue;
        }
        if (mapManager != nullptr) {
            mapManager->SetMapIcon(ghost.ID, Velk::Common::Map::MapIconType::PoliceCar, ghost.Pos, ghost.Rot);
        }
        if (ghost.NextRoadPoint < 0 || roadManager == nullptr) {
            continue;
        }
        const RoadSystem::RoadPoint* next = roadManager->GetRoadPoint(ghost.NextRoadPoint, RoadSystem::RoadMapType::CAR);
        const engine::Vector3 toNext = next->Point - ghost.Pos;
        // With almost no distance left there is no direction to normalise or to look along, so
        // position and rotation stay.
        if (toNext.SqrMagnitude() > 1e-8f) {
            const engine::Vector3 direction = toNext.Normalized();
            ghost.Rot = engine::Quaternion::LookRotation(direction, engine::Vector3::Up());
            // The step is cut to the distance left, so a long frame cannot overshoot: at speed 20
            // and 0.1 seconds the step is 2, but with 1.5 left the ghost moves 1.5.
            ghost.Pos = ghost.Pos + direction * std::min(moveSpeedGhost * dt, toNext.Magnitude());
        }
        // Within half a unit counts as arrived. The next target is a random link of the point, or
        // -1 when it has none.
        if (engine::Vector3::Distance(ghost.Pos, next->Point) < 0.5f) {
            const std::vector<int>& links = next->LinkedPointIndexes;
            ghost.NextRoadPoint =
                links.empty() ? -1 : links[static_cast<std::size_t>(ZumbraUtils::Range(random, 0, static_cast<int>(links.size())))];
        }
    }
}

// The caller has to check that smartHelicopterManager is set and that the stars and limits allow a
// helicopter; neither is tested here.
void PoliceManager::SpawnHelicopter()
{
    if (policeHelicopterName.empty() || policeNPCName.empty() || sectorManager == nullptr) {
        return;
    }
    const std::string& name = policeHelicopterName[static_cast<std::size_t>(
        ZumbraUtils::Range(random, 0, static_cast<int>(policeHelicopterName.size())))];
    std::vector<std::string> crew;
    const int count = ZumbraUtils::Range(random, 1, 3);
    for (int i = 0; i < count; ++i) {
        crew.push_back(
            policeNPCName[static_cast<std::size_t>(ZumbraUtils::Range(random, 0, static_cast<int>(policeNPCName.size())))]);
    }
    // Unlike ghosts, a helicopter starts in an active sector, at its centre. Without one nothing
    // is spawned and the flag stays as it was, so the next update may try again.
    sectorManager->GetAllActiveSectors(activeSectors);
    if (activeSectors.empty()) {
        return;
    }
    const int sector =
        activeSectors[static_cast<std::size_t>(ZumbraUtils::Range(random, 0, static_cast<int>(activeSectors.size())))];
    const engine::Vector3 position = sectorManager->GetSectorCenter(sector);
    const int id = smartHelicopterManager->SpawnSmartHelicopter(name, crew, position, engine::Quaternion::Identity());
    if (id >= 0 && mapManager != nullptr) {
        mapManager->SetMapIcon(id, Velk::Common::Map::MapIconType::PoliceCar, position, engine::Quaternion::Identity());
    }
    // Set even when the spawn gave a negative id. If the count is still 0 on the next update with
    // enough stars, UpdateProcess clears the flag and waits HelicopterSpawnDelay before another
    // try.
    isHelicopterSpawned = true;
}

} // namespace Zumbra::Velk::Mission::Police
