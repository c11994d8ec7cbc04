#pragma once

// The background ambience of a location, chosen every 4 s from where the player stands: the first
// sound box holding the player, otherwise the nearest point sound.

#include "engine/core/Component.h"
#include "engine/math/Vector.h"
#include "game/framework/container/Corvane.h"
#include "game/framework/data/Databases.h"
#include "game/framework/threads/ThreadExecutors.h"
#include "game/services/scenes/ILoadSceneManager.h"
#include "game/services/sound/SoundManager.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Zumbra::Velk::Global::Ambient {

struct BoundSound {
    ENGINE_TYPE(BoundSound, void)
    std::string SoundString;
    engine::Vector3 Min;
    engine::Vector3 Max;
};

struct PointSound {
    ENGINE_TYPE(PointSound, void)
    engine::Vector3 Position;
    std::string SoundString;
};

/// The ambience of one location scene.
class LocationAmbient : public Common::Database::IInfo {
public:
    ENGINE_TYPE(LocationAmbient, void)
    std::string LocationName;
    std::vector<BoundSound> BoundSoundList;
    std::vector<PointSound> PointSoundList;
    std::string GetName() const override { return LocationName; }
};

class AmbientDatabase final : public Common::Database::Database<LocationAmbient> {
    ENGINE_TYPE(AmbientDatabase, Common::Database::Database<LocationAmbient>)
public:
    std::vector<std::string> ambientSounds;
};

class IAmbientManager : public virtual Corvane::Core::IPostResolved {
public:
    ENGINE_INTERFACE(IAmbientManager, "Zumbra.Velk.Global.Ambient.IAmbientManager", Corvane::Core::IPostResolved)
};

/// The ambience service, a bean of the mission scene's context.
class AmbientManager final : public engine::Component, public IAmbientManager {
    ENGINE_COMPONENT(AmbientManager, engine::Component)

public:
    static constexpr float ambientUpdateTime = 4.0f;
    static constexpr float crossfadeTime = 2.0f;

    AmbientManager() = default;
    AmbientManager(const AmbientManager& other) : engine::Component(other) {}
    AmbientManager& operator=(const AmbientManager&) = delete;
    ~AmbientManager() override;

    Sound::ISoundManager* soundManager = nullptr;
    Common::Database::IDatabaseManager* databaseManager = nullptr;
    Scenes::ILoadSceneManager* loadSceneManager = nullptr;
    ExternalThreadExecuter::IExternalThreadExecuter* externalThreadExecuter = nullptr;
    MainThread::IMainThreadExecutor* mainThreadExecutor = nullptr;
    /// The player manager's position (subsystem 3); while there is none, where the sound is heard from
    /// (the engine's audio listener, else the world origin).
    std::function<engine::Vector3()> playerPosition;

    /// Subscribes to the location load.
    void PostResolved() override;
    /// Counts down in game time and makes a choice every 4 s once the location has loaded.
    void OnUpdate() override;

    /// The sound for a position: the first box holding it strictly, else the nearest point (later wins
    /// a tie); nullopt when neither list gives one.
    static std::optional<std::string> ChooseSound(const std::vector<BoundSound>& boxes,
                                                  const std::vector<PointSound>& points, const engine::Vector3& position);

    /// The hand-over between one manager and the worker (defined with the manager's code).
    struct SearchSlot;

    int CurrentAmbientId() const { return curAmbientID; }
    const std::string& CurrentAmbient() const { return curAmbientString; }

private:
    struct Lists {
        std::vector<BoundSound> boxes;
        std::vector<PointSound> points;
    };
    static const std::string* FindSound(const std::vector<BoundSound>& boxes, const std::vector<PointSound>& points,
                                        const engine::Vector3& position);
    static void RunSearch(SearchSlot& slot, std::uint64_t generation);
    static void ApplyChange(SearchSlot& slot, std::uint64_t generation);
    void OnSceneLoad(const Scenes::SceneEventParametrs& e);
    void Choose();
    void ChangeAmbient(const std::string& sound);
    engine::Vector3 ListeningPosition() const;

    float updateTimer = 0.0f;
    int curAmbientID = -1;
    std::string curAmbientString;
    std::shared_ptr<const Lists> lists;
    bool locationLoaded = false;
    engine::Vector3 updPlayerPosition;
    // What the last hand-over to the worker was made of. The worker's answer depends on these alone, so a choice
    // with the same position, lists and ambience (no change tried since) would only repeat it: it is not made.
    engine::Vector3 handedPosition_;
    std::uint64_t listsVersion_ = 0;
    std::uint64_t changeAttempts_ = 0;
    std::uint64_t handedListsVersion_ = 0;
    std::uint64_t handedChangeAttempts_ = 0;
    bool handedOver_ = false;
    Common::EventController::ListenerLifetime lifetime;
    // What the worker reads and answers through; taken at the first choice (see SearchSlot).
    SearchSlot* slot_ = nullptr;
};

} // namespace Zumbra::Velk::Global::Ambient
