#pragma once

// Boxes of the city that a fraction owns. Twice a second every box is tested; while the player stands in one, a
// noise source follows the player and the box's owner is the active danger-area fraction.

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Vector.h"
#include "game/framework/container/Corvane.h"
#include "game/framework/threads/SlowUpdateProc.h"
#include "game/npc/IFractionManager.h"

#include <vector>

namespace Zumbra::Velk::Global::Scenes {
class ILoadSceneManager;
struct SceneEventParametrs;
} // namespace Zumbra::Velk::Global::Scenes
namespace Zumbra::Velk::Mission::Battlefield {
class IBattlefieldManager;
}
namespace Zumbra::Velk::Mission::Player {
class IPlayerManager;
}

namespace Zumbra::Velk::Mission::DangerArea {

/// A box along the world axes owned by a fraction.
struct DangerArea {
    ENGINE_TYPE(DangerArea, void)
    engine::Vector3 Center;
    /// Full extents.
    engine::Vector3 Size;
    Fractions::FractionType FractionOwner = Fractions::FractionType::Gangster;

    /// Faces count as inside.
    bool Contains(const engine::Vector3& position) const;
};

/// The location's danger areas.
class DangerAreaHelper final : public engine::Component {
    ENGINE_COMPONENT(DangerAreaHelper, engine::Component)
public:
    std::vector<DangerArea> Areas;
};

class IDangerAreaManager : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(IDangerAreaManager, "Zumbra.Velk.Mission.DangerArea.IDangerAreaManager", Corvane::Core::IBean)
    /// The owner of the area the player stands in, Player when none.
    virtual Fractions::FractionType GetActiveDangerAreaFraction() const = 0;
};

class DangerAreaManager final : public engine::Component, public IDangerAreaManager, public Corvane::Core::IPostResolved {
    ENGINE_COMPONENT(DangerAreaManager, engine::Component)

public:
    static constexpr float SlowUpdatePeriod = 0.5f;
    static constexpr float BattlefieldRadius = 20.0f;

    DangerAreaManager();
    DangerAreaManager(const DangerAreaManager& other);

    Fractions::FractionType GetActiveDangerAreaFraction() const override;
    void PostResolved() override;
    void OnPhysicsStep() override;
    /// One physics step of dt seconds.
    void ProcessFixedUpdate(float dt);
    /// Replaces the areas (what a location load does with its helper's list).
    void SetAreas(const std::vector<DangerArea>& areas);

private:
    void ResolveServices();
    void OnSceneLoad(const Global::Scenes::SceneEventParametrs& parameters);
    void SlowUpdate();

    // Services are looked up in the context: a scene without one plays on without it.

    Corvane::Core::CorvaneContext* context = nullptr;

    Global::Scenes::ILoadSceneManager* loadSceneManager = nullptr;
    Battlefield::IBattlefieldManager* battlefieldManager = nullptr;
    Player::IPlayerManager* playerManager = nullptr;
    std::vector<DangerArea> currentAreas;
    int activeAreaIndex = -1;
    Velk::Common::SlowUpdate::SlowUpdateProc slowUpdateProc;
};

} // namespace Zumbra::Velk::Mission::DangerArea
