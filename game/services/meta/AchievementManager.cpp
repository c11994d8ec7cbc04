/*
 * Counts progress towards achievements, keeps it in preferences and pays out the rewards of
 * reached levels. PostResolved builds a BaseAchievement for each AchievementInfo of the database
 * and restores its rate and level. SendEvent passes an amount to AddRate, which calls back into
 * IncreaseLevel and IncreaseRate to store the result and raise the upgrade event. Achievements
 * with saveInUpdate leave plain rate changes to SlowUpdate, which MFixedUpdate drives. Rewards are
 * a separate step: CollectReward compares the level reached with the levels already rewarded and
 * grants the difference.
 */
#include "game/services/meta/AchievementManager.h"

#include "engine/core/Log.h"
#include "game/framework/records/ShopItemInfo.h"
#include "game/framework/records/WeaponInfo.h"

#include <utility>

ENGINE_REFLECT(Zumbra::Velk::Global::Achievements::AchievementReward, "Zumbra.Velk.Global.Achievements.AchievementReward")
{
    ENGINE_FIELD(RewardName);
    ENGINE_FIELD(Count);
}
ENGINE_REFLECT(Zumbra::Velk::Global::Achievements::AchievementLevel, "Zumbra.Velk.Global.Achievements.AchievementLevel")
{
    ENGINE_FIELD(Rate);
    ENGINE_FIELD(Experience);
    ENGINE_FIELD(items);
}
ENGINE_REFLECT(Zumbra::Velk::Global::Achievements::AchievementInfo, "Zumbra.Velk.Global.Achievements.AchievementInfo")
{
    t.Implements<Zumbra::Velk::Common::Database::IInfo>();
    ENGINE_FIELD(type);
    ENGINE_FIELD(achievementName);
    ENGINE_FIELD(descriptionKey);
    ENGINE_FIELD(levels);
    ENGINE_FIELD(saveInUpdate);
}
ENGINE_REFLECT(Zumbra::Velk::Global::Achievements::AchievementDatabase, "Zumbra.Velk.Global.Achievements.AchievementDatabase")
{
    (void)engine::TypeOf<AchievementInfo>();
}
ENGINE_REFLECT(Zumbra::Velk::Global::Achievements::AchievementManager, "Zumbra.Velk.Global.Achievements.AchievementManager")
{
    using namespace Zumbra::Velk;
    t.Implements<Global::Achievements::IAchievementManager, Zumbra::IFixedUpdate>();
    t.Mark(engine::TypeMark::Singleton);
    t.Mark<Global::Preferences::IPreferenceManager, Global::Storage::IStorageManager, Common::Database::IDatabaseManager>(
        engine::TypeMark::PostResolveDependency);
    ENGINE_INJECT(databaseManager);
    ENGINE_INJECT(preferenceManager);
    ENGINE_INJECT(storageManager);
    ENGINE_INJECT(slotsManager);
    ENGINE_INJECT(loadSceneManager);
}

namespace Zumbra::Velk::Global::Achievements {

using Common::EventController::AchievementEventParametrs;
using Common::EventController::AchievementUpgradeEvent;

// These names become part of the preference keys, so renaming one cuts off the progress stored
// under the old name. A value outside the enumerators gives its number as text.
std::string ToString(AchievementType type)
{
    switch (type) {
    case AchievementType::None: return "None";
    case AchievementType::KillPeople: return "KillPeople";
    case AchievementType::KillPeopleOnVehicle: return "KillPeopleOnVehicle";
    case AchievementType::KillDriverOrPassenger: return "KillDriverOrPassenger";
    case AchievementType::TheftVehicle: return "TheftVehicle";
    case AchievementType::DestroyVehicles: return "DestroyVehicles";
    case AchievementType::LevelUp: return "LevelUp";
    case AchievementType::FullSkill: return "FullSkill";
    case AchievementType::ResetPoliceRate: return "ResetPoliceRate";
    case AchievementType::Walking: return "Walking";
    case AchievementType::Driving: return "Driving";
    case AchievementType::Swimming: return "Swimming";
    case AchievementType::FreeFall: return "FreeFall";
    case AchievementType::Jumping: return "Jumping";
    case AchievementType::UseMedKit: return "UseMedKit";
    case AchievementType::UseArmorKit: return "UseArmorKit";
    case AchievementType::UseRepairKit: return "UseRepairKit";
    }
    return std::to_string(static_cast<int>(type));
}

namespace {
// Walking, for example, uses "AchievementRateWalking", "AchievementLevelWalking" and
// "AchievementRewardLevelWalking" for its progress, the level reached and the number of levels
// already rewarded.
std::string RateKey(AchievementType t) { return "AchievementRate" + ToString(t); }
std::string LevelKey(AchievementType t) { return "AchievementLevel" + ToString(t); }
std::string RewardLevelKey(AchievementType t) { return "AchievementRewardLevel" + ToString(t); }
} // namespace

// ---- one achievement ----

void BaseAchievement::SetLevel(int level)
{
    CurrentLevel = level;
    // CurrentLevel counts passed levels, so with 3 levels the value 3 means finished and switches
    // the achievement off. Info must be set beforehand, since a missing Info switches it off too.
    if (Info == nullptr || CurrentLevel >= static_cast<int>(Info->levels.size())) {
        SetActive(false);
    }
}

const AchievementLevel* BaseAchievement::GetLevel(int level) const
{
    if (Info == nullptr || Info->levels.empty() || level < 0) {
        return nullptr;
    }
    // A level past the end yields the last one: with 3 levels, a request for 5 gives index 2. The
    // empty check above keeps size() - 1 from wrapping round.
    const std::size_t index = std::min<std::size_t>(static_cast<std::size_t>(level), Info->levels.size() - 1);
    return &Info->levels[index];
}

// CurrentRate is a running total that is not reset at a new level, so the Rate values are
// thresholds on that total. With thresholds 10 and 50, a total of 8 plus 45 makes 53 and passes
// both levels in one call.
void BaseAchievement::AddRate(float deltaRate)
{
    if (!isActive || Info == nullptr) {
        return;
    }
    const int count = static_cast<int>(Info->levels.size());
    if (CurrentLevel >= count) {
        return;
    }
    CurrentRate += deltaRate;
    bool passed = false;
    while (CurrentLevel < count && CurrentRate >= static_cast<float>(Info->levels[static_cast<std::size_t>(CurrentLevel)].Rate)) {
        ++CurrentLevel;
        passed = true;
    }
    // Without a manager the progress counts in memory only.
    if (AchievementManager == nullptr) {
        return;
    }
    // Several levels passed at once lead to one IncreaseLevel call with the final level, hence one
    // upgrade event. The rate is stored here even for saveInUpdate achievements, so the stored
    // rate does not lag behind the stored level.
    if (passed) {
        AchievementManager->IncreaseLevel(Info->type, CurrentLevel);
        AchievementManager->IncreaseRate(Info->type, CurrentRate);
    }
    if (!Info->saveInUpdate) {
        AchievementManager->IncreaseRate(Info->type, CurrentRate);
    }
}

// ---- the manager ----

AchievementManager::~AchievementManager() = default;

void AchievementManager::PostResolved()
{
    eventController = std::make_unique<
        Common::EventController::EventController<Common::EventController::AchievementEvent, AchievementEventParametrs>>(
        loadSceneManager, true);
    experienceForSaving = preferenceManager->LoadValue<int>("AchievementExperience", 0);
    achievementsList.clear();
    // The three savedInUpdate lists run in parallel, one index per achievement, and must be
    // cleared and filled together.
    savedInUpdate.clear();
    savedInUpdateKeys.clear();
    savedInUpdateRates.clear();
    rateKeys.clear();
    if (databaseManager != nullptr) {
        for (AchievementInfo* info : databaseManager->GetAllInfoByType<AchievementInfo>()) {
            achievementsList.push_back(info);
        }
    }
    for (const AchievementInfo* info : achievementsList) {
        auto achievement = std::make_unique<BaseAchievement>();
        achievement->SetInfo(info);
        BaseAchievement& ref = *achievement;
        // Moving the unique_ptr does not move the object, so ref stays valid after the map has
        // taken ownership.
        RegisterAchievement(std::move(achievement));
        const std::string& rateKey = rateKeys[info->type] = RateKey(info->type);
        ref.SetRate(preferenceManager->LoadValue<float>(rateKey, 0.0f));
        // Restoring through SetLevel bypasses IncreaseLevel, so loading raises no upgrade event.
        ref.SetLevel(preferenceManager->LoadValue<int>(LevelKey(info->type), 0));
        if (info->saveInUpdate) {
            savedInUpdate.push_back(info->type);
            savedInUpdateKeys.push_back(rateKey);
            // The restored rate is the baseline, so the first SlowUpdate writes only if the rate
            // has changed since.
            savedInUpdateRates.push_back(ref.GetCurrentRate());
        }
    }
    saveUpdateProc = std::make_unique<Common::SlowUpdate::SlowUpdateProc>([this] { SlowUpdate(); }, SlowUpdatePeriod);
}

// Relies on the controller that PostResolved creates; a listener added earlier is dropped without
// a message.
void AchievementManager::AddListenerOf(std::type_index eventClass,
                                       const Common::EventController::Listener<AchievementEventParametrs>& listener,
                                       Common::EventController::EventContextType context)
{
    if (eventController != nullptr) {
        eventController->AddListenerOf(eventClass, listener, context);
    }
}

void AchievementManager::RemoveListenerOf(std::type_index eventClass,
                                          const Common::EventController::Listener<AchievementEventParametrs>& listener,
                                          Common::EventController::EventContextType context)
{
    if (eventController != nullptr) {
        eventController->RemoveListenerOf(eventClass, listener, context);
    }
}

// The map keeps ownership; the returned pointer is valid until the type is unregistered or
// replaced.
IAchievement* AchievementManager::Find(AchievementType type) const
{
    const auto found = achievementsByType.find(type);
    return found == achievementsByType.end() ? nullptr : found->second.get();
}

// The cast selects the float overload; passing the int on would call this overload again without
// end.
void AchievementManager::SendEvent(AchievementType type, int count) { SendEvent(type, static_cast<float>(count)); }

void AchievementManager::SendEvent(AchievementType type, float count)
{
    // The negated comparison rejects NaN along with zero and negative amounts; a NaN added once
    // would stay in the running total.
    if (!(count > 0.0f)) {
        return;
    }
    if (IAchievement* achievement = Find(type)) {
        achievement->AddRate(count);
    }
}

// levelId is the number of levels passed, not the index of the one just completed: finishing the
// first level stores 1.
void AchievementManager::IncreaseLevel(AchievementType type, int levelId)
{
    IAchievement* achievement = Find(type);
    if (achievement == nullptr) {
        return;
    }
    preferenceManager->SaveValue<int>(LevelKey(type), levelId);
    AchievementEventParametrs parameters;
    parameters.Icon = achievement->GetInfo() != nullptr ? achievement->GetInfo()->icon : nullptr;
    if (eventController != nullptr) {
        eventController->RaiseEvent<AchievementUpgradeEvent>(parameters);
    }
}

void AchievementManager::IncreaseRate(AchievementType type, float rate)
{
    if (Find(type) == nullptr) {
        return;
    }
    const auto key = rateKeys.find(type);
    if (key != rateKeys.end()) {
        preferenceManager->SaveValue<float>(key->second, rate);
    } else {
        preferenceManager->SaveValue<float>(RateKey(type), rate);
    }
    // Brings SlowUpdate's baseline in line with the value just stored, so it does not write the
    // same rate again.
    for (std::size_t i = 0; i < savedInUpdate.size(); ++i) {
        if (savedInUpdate[i] == type) {
            savedInUpdateRates[i] = rate;
        }
    }
}

void AchievementManager::MFixedUpdate()
{
    if (saveUpdateProc != nullptr) {
        saveUpdateProc->ProceedOnFixedUpdate(-1.0f);
    }
}

// Writes a rate only when it differs from its baseline: with 12.5 stored and 14 reached, 14 is
// saved once and becomes the new baseline.
void AchievementManager::SlowUpdate()
{
    for (std::size_t i = 0; i < savedInUpdate.size(); ++i) {
        if (IAchievement* achievement = Find(savedInUpdate[i])) {
            const float rate = achievement->GetCurrentRate();
            if (rate != savedInUpdateRates[i]) {
                savedInUpdateRates[i] = rate;
                preferenceManager->SaveValue<float>(savedInUpdateKeys[i], rate);
            }
        }
    }
}

void AchievementManager::RegisterAchievement(std::unique_ptr<IAchievement> achievement)
{
    if (achievement == nullptr) {
        return;
    }
    IAchievement& ref = *achievement;
    // std::move is only a cast here, so the type is still read from the object before the map
    // entry takes it over. The local pointer is null afterwards, hence ref. An achievement already
    // held under this type is destroyed.
    achievementsByType[achievement->GetAchievementType()] = std::move(achievement);
    ref.Init(this);
}

// Compares identity, so an object that was not registered cannot remove the one held under its
// type. Removal destroys the object, and the caller's pointer must not be used afterwards.
void AchievementManager::UnregisterAchievement(const IAchievement* achievement)
{
    if (achievement != nullptr && Find(achievement->GetAchievementType()) == achievement) {
        achievementsByType.erase(achievement->GetAchievementType());
    }
}

void AchievementManager::UnregisterAchievement(AchievementType type) { achievementsByType.erase(type); }

// A registered achievement answers through its own GetLevel, which BaseAchievement clamps; an
// unregistered type falls back to the database infos with a strict range. With 3 levels, level 7
// gives the third level in the first case and nullptr in the second.
const AchievementLevel* AchievementManager::GetLevel(AchievementType type, int level) const
{
    if (const IAchievement* achievement = Find(type)) {
        return achievement->GetLevel(level);
    }
    for (const AchievementInfo* info : achievementsList) {
        if (info->type == type) {
            if (level >= 0 && level < static_cast<int>(info->levels.size())) {
                return &info->levels[static_cast<std::size_t>(level)];
            }
            return nullptr;
        }
    }
    return nullptr;
}

void AchievementManager::Grant(const AchievementReward& reward)
{
    if (storageManager == nullptr) {
        return;
    }
    // Without a database info is null, both casts below fail and the reward is added as a plain
    // item count.
    Common::Database::IInfo* info = databaseManager != nullptr ? databaseManager->FindInfo(reward.RewardName) : nullptr;
    if (dynamic_cast<Common::Weapon::WeaponInfo*>(info) != nullptr) {
        // A weapon already owned ends here: its count stays as it is and it is not equipped.
        if (storageManager->IsItemBought(reward.RewardName)) {
            return;
        }
        storageManager->SetItemCount(reward.RewardName, reward.Count);
        if (slotsManager != nullptr && !slotsManager->IsItemEquipped(reward.RewardName)) {
            slotsManager->EquipItem(reward.RewardName);
        }
        return;
    }
    if (dynamic_cast<Common::Clothes::ClothesInfo*>(info) != nullptr) {
        // Clothes are either owned or not, so the reward's Count is ignored and the item count
        // becomes 1.
        if (!storageManager->IsItemBought(reward.RewardName)) {
            storageManager->SetItemCount(reward.RewardName, 1);
        }
        return;
    }
    storageManager->ChangeItemCount(reward.RewardName, reward.Count);
}

// The stored count of rewarded levels is also the index of the next one to reward. With 3 levels
// reached and 1 rewarded, the loop grants indices 1 and 2 and then stores 3.
void AchievementManager::CollectReward(AchievementType type, std::vector<AchievementReward>& collectedRewards)
{
    collectedRewards.clear();
    const int reached = preferenceManager->LoadValue<int>(LevelKey(type), 0);
    int collected = preferenceManager->LoadValue<int>(RewardLevelKey(type), 0);
    if (collected >= reached) {
        return;
    }
    bool any = false;
    while (collected < reached) {
        const AchievementLevel* level = GetLevel(type, collected);
        if (level == nullptr) {
            // With nothing granted there is nothing to store. Otherwise the loop is left by break,
            // so the levels already granted are still recorded and not paid again.
            if (!any) {
                return;
            }
            break;
        }
        for (const AchievementReward& reward : level->items) {
            Grant(reward);
            // The reward is listed even when Grant added nothing, as for a weapon already owned.
            collectedRewards.push_back(reward);
        }
        ++collected;
        experienceForSaving += level->Experience;
        any = true;
    }
    SaveExperience();
    preferenceManager->SaveValue<int>(RewardLevelKey(type), collected);
}

// The pending total is stored before it is handed over. While addExperience is not set, it stays
// in preferences, PostResolved reads it back and the next payout adds to it: 30 left over plus 20
// new hands over 50.
void AchievementManager::SaveExperience()
{
    preferenceManager->SaveValue<int>("AchievementExperience", experienceForSaving);
    if (addExperience) {
        addExperience(experienceForSaving);
        experienceForSaving = 0;
        preferenceManager->SaveValue<int>("AchievementExperience", 0);
    }
}

} // namespace Zumbra::Velk::Global::Achievements
