/*
 * Keeps the player's experience total and the level read from it through a curve, along with a
 * table of gain entries that price a deed by its event type and a player level. Experience comes
 * in either as a plain amount or as an event type, and other code can register listeners for
 * player events. The services it works with are plain pointers that start null and are merely
 * forward declared here, so a source file that calls them has to include their own headers.
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/AnimationCurve.h"
#include "game/framework/events/EventController.h"
#include "game/player/IExpManager.h"

#include <memory>
#include <vector>

namespace Zumbra::Velk::Global::Scenes {
class ILoadSceneManager;
}
namespace Zumbra::Velk::Global::Storage {
class IStorageManager;
}
namespace Zumbra::Velk::Global::Preferences {
class IPreferenceManager;
}
namespace Zumbra::Velk::Global::Achievements {
class IAchievementManager;
}

namespace Zumbra::Velk::Mission::Player::ExpManager {

/// The worth of a deed from a player level on: the base plus a share of it per level.
struct ExperienceGainEventInfo {
    ENGINE_TYPE(ExperienceGainEventInfo, void)
    int PlayerLevelRequirement = 0;
    ExperienceGainEventType eventType = ExperienceGainEventType::KillNpc;
    float BaseExperience = 0.0f;
    /// Extra share of the base per player level (0.1 adds 10 % per level).
    float AdditionalExperiencePercent = 0.0f;
};

/// The player's experience total, turned into a level by a curve; each level gained grants skill points.
class ExpManager final : public engine::Component, public IExpManager, public Corvane::Core::IPostResolved {
    ENGINE_COMPONENT(ExpManager, engine::Component)

public:
    static constexpr const char* PlayerExperienceKey = "PlayerExperience";

    ExpManager() = default;
    // Written out because the unique_ptr member rules out an implicit copy. A field added to this
    // class has to be considered in this constructor too.
    ExpManager(const ExpManager& other);

    /// Experience to level.
    engine::AnimationCurve expToLevelCurve;
    int skillPointsPerLevel = 5;
    std::vector<ExperienceGainEventInfo> expGainInfos;

    void AddExperience(float value) override;
    void AddExperience(ExperienceGainEventType expEventType) override;
    float GetLevelProgress() const override;
    void AddListenerOf(std::type_index eventClass,
                       const Velk::Common::EventController::Listener<Velk::Common::EventController::PlayerEventParametrs>& listener,
                       Velk::Common::EventController::EventContextType context) override;
    void RemoveListenerOf(std::type_index eventClass,
                          const Velk::Common::EventController::Listener<Velk::Common::EventController::PlayerEventParametrs>& listener,
                          Velk::Common::EventController::EventContextType context) override;
    void PostResolved() override;
    // Returns the stored level without consulting the curve, so it reads 0 until something has set
    // it.
    int GetCurrentLevel() const { return currentLevel; }
    float GetCurrentExp() const { return currentExp; }

private:
    int GetLevelForExp(float newExp) const;
    const ExperienceGainEventInfo& GetActualInfo(ExperienceGainEventType type) const;
    void CheckLevel(float newExp);
    void LevelUp(int upCount);
    void EnsureController();

    Global::Scenes::ILoadSceneManager* loadSceneManager = nullptr;
    Global::Storage::IStorageManager* storageManager = nullptr;
    Global::Preferences::IPreferenceManager* preferenceManager = nullptr;
    Global::Achievements::IAchievementManager* achievementManager = nullptr;
    // Starts null, so it has to be created before a listener can be put in. This component owns
    // it, and it is destroyed together with the component.
    std::unique_ptr<Velk::Common::EventController::EventController<Velk::Common::EventController::PlayerEvent,
                                                             Velk::Common::EventController::PlayerEventParametrs>>
        eventController;
    // Kept beside the total although it follows from it: code that changes currentExp has to bring
    // the level in line.
    int currentLevel = 0;
    float currentExp = 0.0f;
};

} // namespace Zumbra::Velk::Mission::Player::ExpManager
