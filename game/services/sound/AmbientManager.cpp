#include "game/services/sound/AmbientManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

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

std::optional<std::string> AmbientManager::ChooseSound(const std::vector<BoundSound>& boxes,
                                                       const std::vector<PointSound>& points,
                                                       const engine::Vector3& p)
{
    for (const BoundSound& box : boxes) {
        if (box.Min.x < p.x && p.x < box.Max.x && box.Min.y < p.y && p.y < box.Max.y && box.Min.z < p.z &&
            p.z < box.Max.z) {
            return box.SoundString;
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
    if (nearest == nullptr) {
        return std::nullopt;
    }
    return nearest->SoundString;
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
    // The worker reads only copies: the lists are shared read-only and the current sound is a snapshot.
    std::shared_ptr<const Lists> snapshot = lists;
    const engine::Vector3 position = updPlayerPosition;
    const std::string current = curAmbientString;
    MainThread::IMainThreadExecutor* executor = mainThreadExecutor;
    std::weak_ptr<bool> life = alive;
    auto search = [this, snapshot, position, current, executor, life](ExternalThreadExecuter::ExecuteInfo&) {
        const std::optional<std::string> sound = ChooseSound(snapshot->boxes, snapshot->points, position);
        if (!sound.has_value() || *sound == current) {
            return;
        }
        auto change = [this, life, chosen = *sound] {
            if (auto a = life.lock(); a && *a) {
                ChangeAmbient(chosen);
            }
        };
        if (executor != nullptr) {
            executor->Run(change, EventContextType::Scene);
        } else {
            change();
        }
    };
    if (externalThreadExecuter != nullptr) {
        externalThreadExecuter->Run(search, EventContextType::Scene);
    } else {
        ExternalThreadExecuter::ExecuteInfo info;
        search(info);
    }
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
