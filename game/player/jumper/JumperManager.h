#pragma once

// Jump pads: trigger zones of a location that launch whatever enters them. An object with an entity id
// is launched by the manager owning the id (the player, the player's vehicles, traffic); a plain rigid
// body gets the velocity change itself. The same id is not launched again within half a second. Only the
// pads of active world sectors are shown.

#include "engine/core/Component.h"
#include "engine/math/Vector.h"
#include "engine/physics/Collision.h"
#include "game/framework/container/Corvane.h"
#include "game/framework/events/EventFamilies.h"
#include "game/framework/events/SceneEvents.h"
#include "game/services/presentation/VFXManager.h"

#include <map>
#include <string>
#include <vector>

namespace engine {
class Collider;
}
namespace Zumbra::Velk::Global::Scenes {
class ILoadSceneManager;
}
namespace Zumbra::Velk::Global::Sound {
class ISoundManager;
}
namespace Zumbra::Velk::Common::SectorManager {
class ISectorManager;
}
namespace Zumbra::Velk::Mission::UniversalDialing {
class IUniversalDialer;
}

namespace Zumbra::Velk::Mission::Jumper {

class SimpleJumper;

class IJumperManager : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(IJumperManager, "Zumbra.Velk.Mission.Jumper.IJumperManager", Corvane::Core::IBean)
    /// A collider entered the pad's trigger.
    virtual void JumperTriggerEnter(SimpleJumper& jumper, engine::Collider& col) = 0;
};

/// One pad: a trigger that launches along its direction.
class SimpleJumper final : public engine::Component, public engine::ITriggerHandler {
    ENGINE_COMPONENT(SimpleJumper, engine::Component)

public:
    Global::VFX::ParentedVFXParameters parentedVFXParameters;
    float forceMultipler = 10.0f;
    /// In the pad's own space.
    engine::Vector3 forceDirection = engine::Vector3::Up();
    std::string jumpSound = "None";
    std::string liveEffectType = "None";

    void Init(IJumperManager* jumperManager, Global::VFX::IVFXManager* vfxManager);
    /// Shows the pad with its effect, or hides it.
    void ToggleJumper(bool status);
    /// The launch direction in world space, normalised.
    engine::Vector3 GetForceDirection() const;
    const std::string& GetJumpSound() const { return jumpSound; }
    float GetForceMultipler() const { return forceMultipler; }

    void OnTriggerEnter(engine::Collider& other) override;

private:
    Global::VFX::IVFXManager* vfxManagerLink = nullptr;
    IJumperManager* jumperManagerLink = nullptr;
};

/// The pads of a location.
class JumperHelper final : public engine::Component {
    ENGINE_COMPONENT(JumperHelper, engine::Component)

public:
    std::vector<engine::Handle<SimpleJumper>> jumpers;
    const std::vector<engine::Handle<SimpleJumper>>& GetJumpers() const { return jumpers; }
};

class JumperManager final : public engine::Component, public IJumperManager, public Corvane::Core::IPostResolved {
    ENGINE_COMPONENT(JumperManager, engine::Component)

public:
    static constexpr float ForceCooldownForID = 0.5f;

    struct EnteredIDInfo {
        int ID = -1;
        float EnteredTime = 0.0f;
    };

    JumperManager();
    JumperManager(const JumperManager& other);

    void PostResolved() override;
    void JumperTriggerEnter(SimpleJumper& jumper, engine::Collider& col) override;
    /// Forgets launches older than the cooldown.
    void OnPhysicsStep() override;

    /// Takes the pads of a location (when it has none, the pads the manager's own scene places for it): each goes
    /// to its sector and shows while that sector is active.
    void OnSceneLoad(const Global::Scenes::SceneEventParametrs& parameters);
    const std::vector<EnteredIDInfo>& LastEnteredIDs() const { return lastEnteredIDs; }

private:
    void OnSectorActivate(const Velk::Common::SectorManager::SectorEventParametrs& parameters);
    void OnSectorDeactivate(const Velk::Common::SectorManager::SectorEventParametrs& parameters);
    void ToggleSectors(const Velk::Common::SectorManager::SectorEventParametrs& parameters, bool status);

    std::map<int, std::vector<SimpleJumper*>> sectorToContainers;
    std::vector<EnteredIDInfo> lastEnteredIDs;
    std::vector<int> activeSectors;
    Global::Scenes::ILoadSceneManager* loadSceneManager = nullptr;
    UniversalDialing::IUniversalDialer* universalDialer = nullptr;
    Global::VFX::IVFXManager* vfxManager = nullptr;
    Global::Sound::ISoundManager* soundManager = nullptr;
    Velk::Common::SectorManager::ISectorManager* sectorManager = nullptr;
    bool subscribed_ = false;
};

} // namespace Zumbra::Velk::Mission::Jumper
