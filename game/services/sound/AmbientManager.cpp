#include "game/services/sound/AmbientManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <mutex>

ENGINE_REFLECT(Zumbra::Velk::Global::Ambient::BoundSound, "Zumbra.Velk.Global.Ambient.BoundSound")
{
    ENGINE_FIELD(SoundString);
    ENGINE_FIELD(Min);
    ENGINE_FIELD(Max);
}
ENGINE_REFLECT(Zumbra::Velk::Global::Ambient::PointSound, "Zumbra.Velk.Global.Ambient.PointSound")
{
    ENGINE_FIELD(Position);
    ENGINE_FIELD(SoundString);
}
ENGINE_REFLECT(Zumbra::Velk::Global::Ambient::LocationAmbient, "Zumbra.Velk.Global.Ambient.LocationAmbient")
{
    t.Implements<Zumbra::Velk::Common::Database::IInfo>();
    ENGINE_FIELD(LocationName);
    ENGINE_FIELD(BoundSoundList);
    ENGINE_FIELD(PointSoundList);
}
ENGINE_REFLECT(Zumbra::Velk::Global::Ambient::AmbientDatabase, "Zumbra.Velk.Global.Ambient.AmbientDatabase")
{
    (void)engine::TypeOf<LocationAmbient>();
    ENGINE_FIELD(ambientSounds);
}
ENGINE_REFLECT(Zumbra::Velk::Global::Ambient::AmbientManager, "Zumbra.Velk.Global.Ambient.AmbientManager")
{
    using namespace Zumbra::Velk::Global;
    t.Implements<Ambient::IAmbientManager>();
    t.Mark(engine::TypeMark::Singleton);
    ENGINE_INJECT(soundManager);
    ENGINE_INJECT(databaseManager);
    ENGINE_INJECT(loadSceneManager);
    ENGINE_INJECT(externalThreadExecuter);
    ENGINE_INJECT(mainThreadExecutor);
}

namespace Zumbra::Velk::Global::Ambient {

using Common::EventController::EventContextType;

// One manager's hand-over to the worker: the inputs of the search, filled on the main thread, and the worker's
// answer, read back on the main thread. Both queued tasks carry only the slot and its generation, so queueing
// them builds nothing on the heap. A slot outlives its manager (a task may still hold it): it goes to a free
// list with its generation moved on, and tasks of the old manager find that and do nothing.
struct AmbientManager::SearchSlot {
    std::mutex mutex;
    AmbientManager* owner = nullptr;
    std::uint64_t generation = 0;
    std::shared_ptr<const Lists> lists;
    engine::Vector3 position;
    std::string current;
    std::string chosen;
    bool searchQueued = false;
    bool changeQueued = false;
    SearchSlot* nextFree = nullptr;
};

namespace {
std::mutex gFreeSlotsMutex;
AmbientManager::SearchSlot* gFreeSlots = nullptr;
} // namespace


void AmbientManager::PostResolved()
{
    if (loadSceneManager != nullptr) {
        loadSceneManager->AddListener<Scenes::LoadSceneEvent>(
            Common::EventController::Listener<Scenes::SceneEventParametrs>::Bind(this, &AmbientManager::OnSceneLoad),
            EventContextType::Scene);
    }
}

void AmbientManager::OnSceneLoad(const Scenes::SceneEventParametrs& e)
{
    if (e.SceneContainer.SceneType != Scenes::SceneType::Location || databaseManager == nullptr) {
        return;
    }
    const auto& entry = databaseManager->GetInfo<LocationAmbient>(loadSceneManager->GetCurrentLocationName());
    auto fresh = std::make_shared<Lists>();
    fresh->boxes = entry.BoundSoundList;
    fresh->points = entry.PointSoundList;
    lists = std::move(fresh);
    ++listsVersion_;
    locationLoaded = true;
    if (slot_ != nullptr) {
        // A scene unload drops queued tasks: a search or change dropped so must not hold back the next ones.
        const std::lock_guard lock(slot_->mutex);
        slot_->searchQueued = false;
        slot_->changeQueued = false;
    }
}

void AmbientManager::OnUpdate()
{
    if (!locationLoaded) {
        return;
    }
    if (updateTimer > 0.0f) {
        updateTimer -= engine::Time::DeltaTime();
        return;
    }
    Choose();
    updateTimer = ambientUpdateTime;
}

AmbientManager::~AmbientManager()
{
    if (slot_ == nullptr) {
        return;
    }
    {
        const std::lock_guard lock(slot_->mutex);
        slot_->owner = nullptr;
        ++slot_->generation;
        slot_->lists.reset();
        slot_->searchQueued = false;
        slot_->changeQueued = false;
    }
    const std::lock_guard lock(gFreeSlotsMutex);
    slot_->nextFree = gFreeSlots;
    gFreeSlots = slot_;
}

const std::string* AmbientManager::FindSound(const std::vector<BoundSound>& boxes, const std::vector<PointSound>& points,
                                             const engine::Vector3& p)
{
    for (const BoundSound& box : boxes) {
        if (box.Min.x < p.x && p.x < box.Max.x && box.Min.y < p.y && p.y < box.Max.y && box.Min.z < p.z &&
            p.z < box.Max.z) {
            return &box.SoundString;
        }
    }
    const PointSound* nearest = nullptr;
    float best = 0.0f;
    for (const PointSound& point : points) {
        const engine::Vector3 d = point.Position - p;
        const float distance = d.x * d.x + d.y * d.y + d.z * d.z;
        if (nearest == nullptr || distance <= best) {
            nearest = &point;
            best = distance;
        }
    }
    return nearest != nullptr ? &nearest->SoundString : nullptr;
}

std::optional<std::string> AmbientManager::ChooseSound(const std::vector<BoundSound>& boxes,
                                                       const std::vector<PointSound>& points,
                                                       const engine::Vector3& p)
{
    const std::string* sound = FindSound(boxes, points, p);
    if (sound == nullptr) {
        return std::nullopt;
    }
    return *sound;
}

void AmbientManager::Choose()
{
    updPlayerPosition = playerPosition ? playerPosition() : ListeningPosition();
    const engine::Vector3& p = updPlayerPosition;
    if (handedOver_ && p.x == handedPosition_.x && p.y == handedPosition_.y && p.z == handedPosition_.z &&
        listsVersion_ == handedListsVersion_ && changeAttempts_ == handedChangeAttempts_) {
        return;
    }
    handedOver_ = true;
    handedPosition_ = p;
    handedListsVersion_ = listsVersion_;
    handedChangeAttempts_ = changeAttempts_;
    if (slot_ == nullptr) {
        {
            const std::lock_guard lock(gFreeSlotsMutex);
            if (gFreeSlots != nullptr) {
                slot_ = gFreeSlots;
                gFreeSlots = gFreeSlots->nextFree;
            }
        }
        if (slot_ == nullptr) {
            slot_ = new SearchSlot;
            slot_->current.reserve(64);
            slot_->chosen.reserve(64);
        }
        const std::lock_guard lock(slot_->mutex);
        slot_->owner = this;
    }
    // The worker reads only copies: the lists are shared read-only, the position and the current sound are
    // copied into the slot. A search still queued reads these newest inputs instead of a second one queued.
    std::uint64_t generation = 0;
    {
        const std::lock_guard lock(slot_->mutex);
        slot_->lists = lists;
        slot_->position = p;
        slot_->current.assign(curAmbientString);
        if (slot_->searchQueued) {
            return;
        }
        slot_->searchQueued = true;
        generation = slot_->generation;
    }
    SearchSlot* slot = slot_;
    auto search = [slot, generation](ExternalThreadExecuter::ExecuteInfo&) { RunSearch(*slot, generation); };
    if (externalThreadExecuter != nullptr) {
        externalThreadExecuter->Run(search, EventContextType::Scene);
    } else {
        RunSearch(*slot, generation);
    }
}

void AmbientManager::RunSearch(SearchSlot& slot, std::uint64_t generation)
{
    MainThread::IMainThreadExecutor* executor = nullptr;
    {
        const std::lock_guard lock(slot.mutex);
        if (slot.generation != generation || slot.owner == nullptr || !slot.lists) {
            return;
        }
        slot.searchQueued = false;
        const std::string* sound = FindSound(slot.lists->boxes, slot.lists->points, slot.position);
        if (sound == nullptr || *sound == slot.current) {
            return;
        }
        slot.chosen.assign(*sound);
        if (slot.changeQueued) {
            return; // the queued change applies the newest choice
        }
        slot.changeQueued = true;
        executor = slot.owner->mainThreadExecutor;
    }
    if (executor != nullptr) {
        SearchSlot* s = &slot;
        executor->Run([s, generation] { ApplyChange(*s, generation); }, EventContextType::Scene);
    } else {
        ApplyChange(slot, generation);
    }
}

void AmbientManager::ApplyChange(SearchSlot& slot, std::uint64_t generation)
{
    const std::lock_guard lock(slot.mutex);
    if (slot.generation != generation || slot.owner == nullptr) {
        return;
    }
    slot.changeQueued = false;
    slot.owner->ChangeAmbient(slot.chosen);
}

engine::Vector3 AmbientManager::ListeningPosition() const
{
    // The audio system already tracks the listener; no need to search the scenes for it.
    const engine::AudioSystem* audio = engine::AudioSystem::Of(GetEngine());
    const engine::AudioListener* listener = audio != nullptr ? audio->Listener() : nullptr;
    return listener != nullptr ? listener->GetTransform()->Position() : engine::Vector3::Zero();
}

void AmbientManager::ChangeAmbient(const std::string& sound)
{
    if (soundManager == nullptr || sound == curAmbientString) {
        return;
    }
    ++changeAttempts_; // a failed start is tried again at the next choice
    int id = -1;
    if (curAmbientID >= 0) {
        id = soundManager->CrossfadeTo(curAmbientID, sound, crossfadeTime);
    }
    // The old ambience may have ended: then the new one starts directly instead of staying silent.
    if (id < 0) {
        id = soundManager->Play(sound, 1.0f);
    }
    if (id >= 0) {
        curAmbientID = id;
        curAmbientString = sound;
    }
}

} // namespace Zumbra::Velk::Global::Ambient
