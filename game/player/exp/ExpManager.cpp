/*
 * Keeps the player's experience and level, and hands out skill points, events and achievement
 * progress as they grow. The level is the whole part of a curve evaluated at the total experience,
 * and the fraction is the progress to the next one. PostResolved loads both values and must run
 * before experience is added; every gain then goes through AddExperience(float), which saves the
 * total, checks the level and tells the listeners.
 */
#include "game/player/exp/ExpManager.h"

#include "game/services/meta/AchievementManager.h"
#include "game/services/meta/StorageManager.h"
#include "game/services/preferences/IPreferenceManager.h"
#include "game/services/scenes/ILoadSceneManager.h"

#include <cmath>
#include <stdexcept>
#include <string>

ENGINE_REFLECT(Zumbra::Velk::Mission::Player::ExpManager::ExperienceGainEventInfo,
               "Zumbra.Velk.Mission.Player.ExpManager.ExperienceGainEventInfo")
{
    ENGINE_FIELD(PlayerLevelRequirement);
    ENGINE_FIELD(eventType);
    ENGINE_FIELD(BaseExperience);
    ENGINE_FIELD(AdditionalExperiencePercent);
}

ENGINE_REFLECT(Zumbra::Velk::Mission::Player::ExpManager::ExpManager, "Zumbra.Velk.Mission.Player.ExpManager.ExpManager")
{
    t.Implements<IExpManager, Corvane::Core::IPostResolved>();
    t.Mark(engine::TypeMark::Singleton);
    // PostResolved reads from both of these managers, so they are declared as its dependencies.
    t.Mark<Global::Storage::IStorageManager, Global::Preferences::IPreferenceManager>(
        engine::TypeMark::PostResolveDependency);
    ENGINE_FIELD(expToLevelCurve);
    ENGINE_FIELD(skillPointsPerLevel);
    ENGINE_FIELD(expGainInfos);
    ENGINE_INJECT(loadSceneManager);
    ENGINE_INJECT(storageManager);
    ENGINE_INJECT(preferenceManager);
    ENGINE_INJECT(achievementManager);
}

namespace Zumbra::Velk::Mission::Player::ExpManager {

using Velk::Common::EventController::EventContextType;
using Velk::Common::EventController::EventController;
using Velk::Common::EventController::Listener;
using Velk::Common::EventController::PlayerEvent;
using Velk::Common::EventController::PlayerEventParametrs;

// Copies the settings only. Level, experience, injected services and listeners are not taken over,
// and the copy makes its own event controller when it needs one.
ExpManager::ExpManager(const ExpManager& other)
    : engine::Component(other),
      expToLevelCurve(other.expToLevelCurve),
      skillPointsPerLevel(other.skillPointsPerLevel),
      expGainInfos(other.expGainInfos)
{
}

// Created on demand because a listener may register before PostResolved has run; loadSceneManager
// is handed over at that moment.
void ExpManager::EnsureController()
{
    if (eventController == nullptr) {
        eventController = std::make_unique<EventController<PlayerEvent, PlayerEventParametrs>>(loadSceneManager, true);
    }
}

void ExpManager::PostResolved()
{
    EnsureController();
    currentLevel = storageManager->Lvl();
    currentExp = preferenceManager->LoadValue<float>(PlayerExperienceKey, 0.0f);
    // Both at zero is taken as a new player. The starting level then comes from the curve and is
    // stored at once: a curve that gives 1 at 0 experience starts the player at level 1.
    if (currentExp == 0.0f && currentLevel == 0) {
        currentLevel = GetLevelForExp(0.0f);
        storageManager->Lvl(currentLevel);
    }
}

int ExpManager::GetLevelForExp(float newExp) const
{
    // A curve value of 3.9 is still level 3.
    return static_cast<int>(std::trunc(expToLevelCurve.Evaluate(newExp)));
}

// Picks the entry with the highest requirement the player meets: with 1, 5 and 10 at level 7 it is
// the one for 5. On a tie the earlier entry stays. It throws when none fits, so each event type in
// use needs an entry for the lowest level. The reference points into expGainInfos.
const ExperienceGainEventInfo& ExpManager::GetActualInfo(ExperienceGainEventType type) const
{
    const ExperienceGainEventInfo* best = nullptr;
    for (const ExperienceGainEventInfo& info : expGainInfos) {
        if (info.eventType != type || info.PlayerLevelRequirement > currentLevel) {
            continue;
        }
        if (best == nullptr || info.PlayerLevelRequirement > best->PlayerLevelRequirement) {
            best = &info;
        }
    }
    if (best == nullptr) {
        throw std::runtime_error("Can not find experience gain info: '" + engine::EnumText(type) +
                                 "' for player level: '" + std::to_string(currentLevel) + "'.");
    }
    return *best;
}

void ExpManager::AddExperience(ExperienceGainEventType expEventType)
{
    const ExperienceGainEventInfo& info = GetActualInfo(expEventType);
    // The percentage is a fraction per level: base 100 with 0.05 at level 4 gives 100 + 100 * 0.2
    // = 120.
    AddExperience(info.BaseExperience +
                  info.BaseExperience * (info.AdditionalExperiencePercent * static_cast<float>(currentLevel)));
}

void ExpManager::AddExperience(float value)
{
    currentExp += value;
    preferenceManager->SaveValue<float>(PlayerExperienceKey, currentExp);
    // The level is brought up to date before the progress is read. Otherwise a curve value of 3.25
    // at old level 2 would be reported as 1.25 instead of 0.25.
    CheckLevel(currentExp);
    PlayerEventParametrs parameters;
    parameters.ExpParametrs.LevelProgress = GetLevelProgress();
    if (eventController != nullptr) {
        eventController->RaiseEvent<Velk::Common::EventController::PlayerAddExpEvent>(parameters);
    }
}

void ExpManager::CheckLevel(float newExp)
{
    const int level = GetLevelForExp(newExp);
    const int upCount = level - currentLevel;
    // The level never goes down here, even if the total falls.
    if (upCount <= 0) {
        return;
    }
    LevelUp(upCount);
    PlayerEventParametrs parameters;
    // One event covers the whole jump, for example from 2 to 5. While listeners run, the skill
    // points are already stored but currentLevel is still the old one, so the parameters carry
    // both levels.
    parameters.LevelParametrs = {currentLevel, level};
    if (eventController != nullptr) {
        eventController->RaiseEvent<Velk::Common::EventController::PlayerLevelUpEvent>(parameters);
    }
    currentLevel = level;
    storageManager->Lvl(currentLevel);
    achievementManager->SendEvent(Global::Achievements::AchievementType::LevelUp, upCount);
}

void ExpManager::LevelUp(int upCount)
{
    // Adds to the stored total: three levels at 2 points each add 6.
    storageManager->SkillPoints(storageManager->SkillPoints() + upCount * skillPointsPerLevel);
}

float ExpManager::GetLevelProgress() const
{
    return expToLevelCurve.Evaluate(currentExp) - static_cast<float>(currentLevel);
}

void ExpManager::AddListenerOf(std::type_index eventClass, const Listener<PlayerEventParametrs>& listener,
                               EventContextType context)
{
    // Makes registration work at any time after injection.
    EnsureController();
    eventController->AddListenerOf(eventClass, listener, context);
}

void ExpManager::RemoveListenerOf(std::type_index eventClass, const Listener<PlayerEventParametrs>& listener,
                                  EventContextType context)
{
    // Without a controller nothing was ever registered, so there is nothing to remove.
    if (eventController != nullptr) {
        eventController->RemoveListenerOf(eventClass, listener, context);
    }
}

} // namespace Zumbra::Velk::Mission::Player::ExpManager
