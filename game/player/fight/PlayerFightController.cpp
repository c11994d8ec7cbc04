/*
 * Lets the player's melee attack find its own targets. The manager gathers the ids of NPCs and
 * pedestrians within a distance and turns an id back into a transform. The controller picks one id
 * at the start of an attack and looks its transform up again when needed, so a target that has
 * gone simply yields null. Sources not owned by NPCs are reported from outside as they come in
 * front of the player or leave, and the swing strikes them in addition to the chosen target. The
 * attack's states and timing stay in the base class, whose MoveProcess calls the overrides here.
 */
#include "game/player/fight/PlayerFightController.h"

#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "game/npc/INPCManager.h"
#include "game/npc/IPedestrianManager.h"
#include "game/npc/core/NPCPresenters.h"
#include "game/player/inventory/ResultingWeapons.h"
#include "game/player/models/ISourceWithID.h"
#include "game/services/sound/SoundManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Registered as a singleton behind its interface, with both managers injected. The methods check
// each for null, so one kind of target works without the other.
ENGINE_REFLECT(Zumbra::Velk::Mission::Player::MeleeTargetManager, "Zumbra.Velk.Mission.Player.MeleeTargetManager")
{
    t.Implements<Zumbra::Velk::Mission::Player::IMeleeTargetManager>();
    t.Mark(engine::TypeMark::Singleton);
    ENGINE_INJECT(npcManager);
    ENGINE_INJECT(pedestrianManager);
}

namespace Zumbra::Velk::Mission::Player {

namespace {
// The manager is just tested for null; the presenters come from the buffer, which the caller has
// to fill first. The limit is inclusive: with a distance of 5, a target at exactly 5 counts.
template <class Manager>
void AddInRange(const Manager* manager, const std::unordered_map<int, NPC::INPCPresenter*>& buffer, const engine::Vector3& position, float distance,
                std::vector<NPC::MeleeTargetnfo>& result)
{
    if (manager == nullptr) {
        return;
    }
    for (const auto& [id, presenter] : buffer) {
        const engine::Transform* transform = presenter != nullptr ? presenter->GetTransform() : nullptr;
        if (transform != nullptr && engine::Vector3::Distance(transform->Position(), position) <= distance) {
            result.push_back({id});
        }
    }
}
} // namespace

void MeleeTargetManager::GetTargetsInRange(const engine::Vector3& position, float distance,
                                           std::vector<NPC::MeleeTargetnfo>& result)
{
    // The result replaces what the caller's vector held, so one vector can serve call after call.
    result.clear();
    if (npcManager != nullptr) {
        npcManager->GetPresentersForFight(npcTargets);
        AddInRange(npcManager, npcTargets, position, distance, result);
    }
    if (pedestrianManager != nullptr) {
        pedestrianManager->GetPresenters(pedestrianTargets);
        AddInRange(pedestrianManager, pedestrianTargets, position, distance, result);
    }
}

engine::Transform* MeleeTargetManager::GetTargetTransform(int id)
{
    // Pedestrians are asked first, so they win if both managers know the id.
    if (pedestrianManager != nullptr && pedestrianManager->IsContainsID(id)) {
        return pedestrianManager->GetTargetTransform(id);
    }
    if (npcManager != nullptr && npcManager->IsContainsID(id)) {
        return npcManager->GetTargetTransform(id);
    }
    return nullptr;
}

float MeleeTargetManager::GetDistanceToTarget(int id, const engine::Vector3& position)
{
    const engine::Transform* transform = GetTargetTransform(id);
    // Infinity for an id without a transform makes it lose any "nearer than" comparison.
    return transform != nullptr ? engine::Vector3::Distance(position, transform->Position())
                                : std::numeric_limits<float>::infinity();
}

PlayerFightController::PlayerFightController(UniversalDialing::IUniversalDialer* dialer, std::uint32_t groundLayerMask,
                                             Global::Sound::ISoundManager* soundManager,
                                             IMeleeTargetManager* meleeTargetManager_)
    : HumanoidFightController(dialer, groundLayerMask, soundManager), meleeTargetManager(meleeTargetManager_)
{
    selectedTargets.reserve(16);
    targetsInFrontPlayer.reserve(8);
}

// Hides the base method, which is not virtual: called through a base reference, the weapon would
// change but the moves would not.
void PlayerFightController::SetWeapon(const Velk::Common::Weapon::IWeapon* weapon)
{
    HumanoidFightController::SetWeapon(weapon);
    if (const auto* resulting = dynamic_cast<const Inventory::MeleeResultingWeapon*>(weapon)) {
        SetMeleeFightMoveInfos(resulting->MeleeFightMoveInfos());
    } else if (const auto* record = dynamic_cast<const Velk::Common::Weapon::MeleeWeaponInfo*>(weapon)) {
        SetMeleeFightMoveInfos(record->MeleeFightMoveInfos());
    } else {
        // Reached for a null weapon too, since dynamic_cast of null gives null. The old weapon's
        // moves are dropped, and an attack runs without a move.
        SetMeleeFightMoveInfos(std::vector<const NPC::MeleeFightMoveInfo*>{});
    }
}

void PlayerFightController::SourceInFrontPlayer(Mission::Common::ISourceWithID* source)
{
    // NPC sources are left out because NPCs are struck through the chosen target.
    if (source == nullptr || source->GetSourceOwnerType() == Mission::Common::SourceOwnerType::NPC) {
        return;
    }
    // A source reported twice is stored once, so one swing doesn't hit it twice.
    if (std::find(targetsInFrontPlayer.begin(), targetsInFrontPlayer.end(), source) == targetsInFrontPlayer.end()) {
        // The pointer is not owned, and TryOtherHit calls through it, so a source must be reported
        // out before it is destroyed.
        targetsInFrontPlayer.push_back(source);
    }
}

void PlayerFightController::SourceOutFrontPlayer(Mission::Common::ISourceWithID* source)
{
    if (source == nullptr || source->GetSourceOwnerType() == Mission::Common::SourceOwnerType::NPC) {
        return;
    }
    targetsInFrontPlayer.erase(std::remove(targetsInFrontPlayer.begin(), targetsInFrontPlayer.end(), source),
                               targetsInFrontPlayer.end());
}

engine::Transform* PlayerFightController::GetTargetTransform()
{
    return hasCurrentTarget && meleeTargetManager != nullptr ? meleeTargetManager->GetTargetTransform(currentTarget.id)
                                                             : nullptr;
}

void PlayerFightController::HitTarget(bool aggroOnly)
{
    if (!hasCurrentTarget || isTargetHitted) {
        return;
    }
    isTargetHitted = !aggroOnly;
    // The warning at the start of the swing is a hit of no damage; the real hit stays possible.
    SendHit(currentTarget.id, aggroOnly ? 0.0f : WeaponDamage(), HitPosition());
}

void PlayerFightController::SelectTarget()
{
    if (meleeTargetManager == nullptr) {
        // The attack still runs, but swings at nothing in particular.
        hasCurrentTarget = false;
        return;
    }
    const engine::Vector3 position = controlledTransform->Position();
    meleeTargetManager->GetTargetsInRange(position, maxChaseDistance, targets);
    if (targets.empty()) {
        hasCurrentTarget = false;
        return;
    }
    // A held target stays chosen while it is within maxChaseDistance, even if another is nearer or
    // it is now behind the player.
    if (holdSelectedTarget && hasCurrentTarget) {
        for (const NPC::MeleeTargetnfo& target : targets) {
            if (target.id == currentTarget.id) {
                currentTarget = target;
                return;
            }
        }
    }
    const engine::Vector3 forward = controlledTransform->Forward();
    selectedTargets.clear();
    for (const NPC::MeleeTargetnfo& target : targets) {
        const engine::Transform* transform = meleeTargetManager->GetTargetTransform(target.id);
        if (transform != nullptr &&
            engine::Vector3::Angle(forward, (transform->Position() - position).Normalized()) < SelectTargetAngle) {
            selectedTargets.push_back(target);
        }
    }
    // With nobody inside the angle in front, the whole range counts, so a target behind the player
    // can be picked.
    const std::vector<NPC::MeleeTargetnfo>& pool = selectedTargets.empty() ? targets : selectedTargets;
    float best = std::numeric_limits<float>::infinity();
    hasCurrentTarget = false;
    for (const NPC::MeleeTargetnfo& target : pool) {
        const engine::Transform* transform = meleeTargetManager->GetTargetTransform(target.id);
        const float d = transform != nullptr ? engine::Vector3::Distance(transform->Position(), position)
                                             : std::numeric_limits<float>::infinity();
        // The first candidate is taken even at infinite distance, so a non-empty pool yields a
        // target. After that only a strictly nearer one replaces it: of 3, 2 and 2, the second
        // wins.
        if (!hasCurrentTarget || d < best) {
            best = d;
            currentTarget = target;
            hasCurrentTarget = true;
        }
    }
}

// Replaces the base version without calling it, so the once-per-attack flag and the sound are
// handled here again.
void PlayerFightController::TryOtherHit()
{
    if (isTryOtherHit) {
        return;
    }
    isTryOtherHit = true;
    if (soundManager != nullptr) {
        soundManager->Play(MeleeSound, controlledTransform, 1.0f);
    }
    const engine::Vector3 hitPosition = HitPosition();
    const engine::Vector3 position = controlledTransform->Position();
    // Runs from the back so that erasing an entry shifts only those already visited. Testing
    // before the decrement ends the loop at 0 without wrapping the unsigned index.
    for (std::size_t i = targetsInFrontPlayer.size(); i-- > 0;) {
        Mission::Common::ISourceWithID* source = targetsInFrontPlayer[i];
        if (engine::Vector3::Distance(position, source->GetMainObjectPosition()) > MaxSourceDistance) {
            // A source left too far behind is dropped for good, until SourceInFrontPlayer reports
            // it again.
            targetsInFrontPlayer.erase(targetsInFrontPlayer.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // Each remaining source takes the full weapon damage at the same hit position, whether or
        // not the chosen target was hit.
        SendHit(source->GetID(), WeaponDamage(), hitPosition);
    }
}

} // namespace Zumbra::Velk::Mission::Player
