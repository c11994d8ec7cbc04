#pragma once

// Achievements: progress by type across runs, levels reached and announced, rewards collected later
// by the achievements screen. All progress lives in the preference store.

#include "engine/core/Component.h"
#include "game/framework/container/Corvane.h"
#include "game/framework/data/Databases.h"
#include "game/framework/events/EventController.h"
#include "game/framework/events/EventFamilies.h"
#include "game/framework/threads/SlowUpdateProc.h"
#include "game/services/scenes/ILoadSceneManager.h"
#include "game/services/preferences/IPreferenceManager.h"
#include "game/services/meta/SlotsManager.h"
#include "game/services/meta/StorageManager.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Sprite;
}

namespace Zumbra::Velk::Global::Achievements {

enum class AchievementType : int {
    None = -1,
    KillPeople = 0,
    KillPeopleOnVehicle = 1,
    KillDriverOrPassenger = 2,
    TheftVehicle = 100,
    DestroyVehicles = 101,
    LevelUp = 200,
    FullSkill = 201,
    ResetPoliceRate = 300,
    Walking = 400,
    Driving = 401,
    Swimming = 402,
    FreeFall = 403,
    Jumping = 500,
    UseMedKit = 600,
    UseArmorKit = 601,
    UseRepairKit = 602,
};
ENGINE_ENUM(AchievementType, "Zumbra.Velk.Global.Achievements.AchievementType", {"None", AchievementType::None},
            {"KillPeople", AchievementType::KillPeople}, {"KillPeopleOnVehicle", AchievementType::KillPeopleOnVehicle},
            {"KillDriverOrPassenger", AchievementType::KillDriverOrPassenger},
            {"TheftVehicle", AchievementType::TheftVehicle}, {"DestroyVehicles", AchievementType::DestroyVehicles},
            {"LevelUp", AchievementType::LevelUp}, {"FullSkill", AchievementType::FullSkill},
            {"ResetPoliceRate", AchievementType::ResetPoliceRate}, {"Walking", AchievementType::Walking},
            {"Driving", AchievementType::Driving}, {"Swimming", AchievementType::Swimming},
            {"FreeFall", AchievementType::FreeFall}, {"Jumping", AchievementType::Jumping},
            {"UseMedKit", AchievementType::UseMedKit}, {"UseArmorKit", AchievementType::UseArmorKit},
            {"UseRepairKit", AchievementType::UseRepairKit})

/// The member name of a type ("KillPeople"), used in the stored keys.
std::string ToString(AchievementType type);

struct AchievementReward {
    ENGINE_TYPE(AchievementReward, void)
    std::string RewardName = "None";
    int Count = 0;
};

struct AchievementLevel {
    ENGINE_TYPE(AchievementLevel, void)
    int Rate = 0;
    int Experience = 0;
    std::vector<AchievementReward> items;
};

/// An achievement entry of the databases.
class AchievementInfo : public Common::Database::IInfo {
public:
    ENGINE_TYPE(AchievementInfo, void)

    AchievementType type = AchievementType::None;
    std::string achievementName;
    std::string descriptionKey;
    std::vector<AchievementLevel> levels;
    const engine::Sprite* icon = nullptr;
    bool saveInUpdate = false;

    std::string GetName() const override { return achievementName; }
    AchievementType Type() const { return type; }
    const std::string& Description() const { return descriptionKey; }
    const engine::Sprite* Icon() const { return icon; }
    const std::vector<AchievementLevel>& Levels() const { return levels; }
    bool SaveInUpdate() const { return saveInUpdate; }
};

class AchievementDatabase final : public Common::Database::Database<AchievementInfo> {
    ENGINE_TYPE(AchievementDatabase, Common::Database::Database<AchievementInfo>)
};

using AchievementEvents = Common::EventController::IEventController<Common::EventController::AchievementEvent,
                                                                    Common::EventController::AchievementEventParametrs>;

class IAchievementManager;

/// The progress of one achievement.
class IAchievement {
public:
    virtual ~IAchievement() = default;
    virtual void Init(IAchievementManager* manager) = 0;
    virtual void SetRate(float rate) = 0;
    virtual void SetLevel(int level) = 0;
    virtual void SetInfo(const AchievementInfo* info) = 0;
    virtual void AddRate(float deltaRate) = 0;
    virtual float GetCurrentRate() const = 0;
    /// The level, the last one past the end; nullptr without levels.
    virtual const AchievementLevel* GetLevel(int level) const = 0;
    virtual AchievementType GetAchievementType() const = 0;
    virtual const AchievementInfo* GetInfo() const = 0;
};

/// Achievements as gameplay and the achievement screens use them.
class IAchievementManager : public virtual Corvane::Core::IPostResolved, public AchievementEvents {
public:
    ENGINE_INTERFACE(IAchievementManager, "Zumbra.Velk.Global.Achievements.IAchievementManager",
                     Corvane::Core::IPostResolved, AchievementEvents)
    /// Progress; ignored unless count > 0 and the type is registered.
    virtual void SendEvent(AchievementType type, int count) = 0;
    virtual void SendEvent(AchievementType type, float count) = 0;
    /// Saves the level count and announces it.
    virtual void IncreaseLevel(AchievementType type, int levelId) = 0;
    /// Saves the progress.
    virtual void IncreaseRate(AchievementType type, float rate) = 0;
    /// The manager's own list of entries.
    virtual void GetAchievements(const std::vector<const AchievementInfo*>*& list) const = 0;
    /// Grants the pending rewards of the type and lists what was granted.
    virtual void CollectReward(AchievementType type, std::vector<AchievementReward>& collectedRewards) = 0;
};

class BaseAchievement : public IAchievement {
public:
    void Init(IAchievementManager* manager) override
    {
        AchievementManager = manager;
        SetActive(true);
    }
    virtual void SetActive(bool active) { isActive = active; }
    bool IsActive() const { return isActive; }
    void AddRate(float deltaRate) override;
    void SetInfo(const AchievementInfo* info) override { Info = info; }
    /// Inactive once every level is reached.
    void SetLevel(int level) override;
    void SetRate(float rate) override { CurrentRate = rate; }
    AchievementType GetAchievementType() const override { return Info != nullptr ? Info->type : AchievementType::None; }
    float GetCurrentRate() const override { return CurrentRate; }
    const AchievementInfo* GetInfo() const override { return Info; }
    const AchievementLevel* GetLevel(int level) const override;
    int Level() const { return CurrentLevel; }

protected:
    IAchievementManager* AchievementManager = nullptr;
    const AchievementInfo* Info = nullptr;
    float CurrentRate = 0.0f;
    int CurrentLevel = 0;
    bool isActive = false;
};

/// The achievement service, a bean of the global context stepped each physics step.
class AchievementManager final : public engine::Component, public IAchievementManager, public IFixedUpdate {
    ENGINE_COMPONENT(AchievementManager, engine::Component)

public:
    static constexpr float SlowUpdatePeriod = 1.0f;

    AchievementManager() = default;
    AchievementManager(const AchievementManager& other) : engine::Component(other) {}
    ~AchievementManager() override;

    Common::Database::IDatabaseManager* databaseManager = nullptr;
    Preferences::IPreferenceManager* preferenceManager = nullptr;
    Storage::IStorageManager* storageManager = nullptr;
    Slots::ISlotsManager* slotsManager = nullptr;
    Scenes::ILoadSceneManager* loadSceneManager = nullptr;
    /// The experience service's AddExperience; empty while that service is absent.
    std::function<void(int)> addExperience;

    void SendEvent(AchievementType type, int count) override;
    void SendEvent(AchievementType type, float count) override;
    void IncreaseLevel(AchievementType type, int levelId) override;
    void IncreaseRate(AchievementType type, float rate) override;
    void GetAchievements(const std::vector<const AchievementInfo*>*& list) const override { list = &achievementsList; }
    void CollectReward(AchievementType type, std::vector<AchievementReward>& collectedRewards) override;
    void PostResolved() override;
    void AddListenerOf(std::type_index eventClass,
                       const Common::EventController::Listener<Common::EventController::AchievementEventParametrs>& listener,
                       Common::EventController::EventContextType context) override;
    void RemoveListenerOf(std::type_index eventClass,
                          const Common::EventController::Listener<Common::EventController::AchievementEventParametrs>& listener,
                          Common::EventController::EventContextType context) override;
    /// Steps the once-per-second save of the progress of saveInUpdate entries.
    void MFixedUpdate() override;
    void RegisterAchievement(std::unique_ptr<IAchievement> achievement);
    void UnregisterAchievement(const IAchievement* achievement);
    void UnregisterAchievement(AchievementType type);
    /// The registered achievement of a type; nullptr when none.
    IAchievement* Find(AchievementType type) const;

private:
    const AchievementLevel* GetLevel(AchievementType type, int level) const;
    void Grant(const AchievementReward& reward);
    void SaveExperience();
    void SlowUpdate();

    std::map<AchievementType, std::unique_ptr<IAchievement>> achievementsByType;
    std::vector<const AchievementInfo*> achievementsList;
    std::vector<AchievementType> savedInUpdate;
    std::vector<std::string> savedInUpdateKeys; // their rate keys, made once: the periodic save builds no text
    std::vector<float> savedInUpdateRates;      // the rates last saved: an unchanged rate is not saved again
    std::map<AchievementType, std::string> rateKeys; // every achievement's rate key, made once
    int experienceForSaving = 0;
    std::unique_ptr<Common::SlowUpdate::SlowUpdateProc> saveUpdateProc;
    std::unique_ptr<Common::EventController::EventController<Common::EventController::AchievementEvent,
                                                             Common::EventController::AchievementEventParametrs>>
        eventController;
};

} // namespace Zumbra::Velk::Global::Achievements
