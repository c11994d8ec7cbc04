#pragma once

// Every explosion of the game: the kind's parameters, everything in range that is not shielded is damaged and
// pushed once through the dialer (linear falloff), loose bodies without an id are pushed, then the effect, the
// sound and the combat noise. An explosion started while another is being applied (a barrel set off by a blast)
// waits until the first one is done and then runs with the same buffers, so neither sees the other's hits.

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/PhysicsTypes.h"
#include "game/framework/data/Dialing.h"
#include "game/npc/IExplosionManager.h"
#include "game/services/presentation/VFXManager.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class SceneObject;
}
namespace Zumbra::Velk::Global::Sound {
class ISoundManager;
}
namespace Zumbra::Velk::Mission::Battlefield {
class IBattlefieldManager;
}

namespace Zumbra::Velk::Mission::Explosions {

/// The parameters of one kind of explosion.
struct ExplosionParametrs {
    ENGINE_TYPE(ExplosionParametrs, void)
    ExplosionType Type = ExplosionType::Grenade;
    /// Radius in metres; 0 or less hurts nobody.
    float Range = 0.0f;
    float MaxDamage = 0.0f;
    float MaxForce = 0.0f;
    engine::ForceMode ApplyForceMode = engine::ForceMode::Impulse;
    UniversalDialing::DamageType DmgType = UniversalDialing::DamageType::Fire;
    std::string EffectType = "None";
    std::string SoundType = "None";
};

/// A collider kept out of its own explosion, with the layer its scene object had before.
struct IgnoredCollider {
    engine::SceneObject* Object = nullptr;
    int CachedLayer = 0;
};

class ExplosionManager final : public engine::Component, public IExplosionManager, public Corvane::Core::IPostResolved {
    ENGINE_COMPONENT(ExplosionManager, engine::Component)

public:
    static constexpr const char* IgnoreForceTag = "IgnoreExplosionForce";
    static constexpr float AdditionalRangeCoefForBf = 1.5f;
    static constexpr int MaxColliders = 50;
    /// Ignored colliders wait out the explosion on this layer, which explosionLayerMask never holds.
    static constexpr int IgnoredLayer = 4;

    ExplosionManager();
    ExplosionManager(const ExplosionManager& other);

    std::vector<ExplosionParametrs> explosionParametrs;
    std::uint32_t explosionLayerMask = 0xFFFFFFFFu;
    std::uint32_t checkHidingLayerMask = 0u;

    /// Throws std::invalid_argument "Not found explosion parametrs for type '{0}'." for a kind without parameters.
    void InitExplosion(int initiatorID, ExplosionType type, const engine::Vector3& point,
                       std::span<engine::Collider* const> ignoredColliders) override;
    void PostResolved() override;

private:
    void ResolveServices();
    struct PendingExplosion {
        int initiatorID = -1;
        ExplosionType type = ExplosionType::Grenade;
        engine::Vector3 point;
        std::vector<engine::Collider*> ignored;
    };
    const ExplosionParametrs& FindParametrs(ExplosionType type) const;
    void Apply(int initiatorID, const ExplosionParametrs& parametrs, const engine::Vector3& point,
               std::span<engine::Collider* const> ignoredColliders);
    void IgnoreCollider(engine::Collider* collider);

    // Services are looked up in the context: a scene without one plays on without it.

    Corvane::Core::CorvaneContext* context = nullptr;

    Global::VFX::IVFXManager* vfxManager = nullptr;
    Global::Sound::ISoundManager* soundManager = nullptr;
    UniversalDialing::IUniversalDialer* universalDialer = nullptr;
    Battlefield::IBattlefieldManager* battlefieldManager = nullptr;

    Global::VFX::SizedExplosionParametrs effectRequest;
    std::array<engine::Collider*, MaxColliders> colliderBuffer{};
    std::vector<int> hitIDs;
    std::vector<IgnoredCollider> ignoredColliderList;
    bool isExploding = false;
    // Explosions raised while one is applied; entries are kept for reuse, pendingCount of them are due.
    std::vector<PendingExplosion> pending;
    std::size_t pendingCount = 0;
};

} // namespace Zumbra::Velk::Mission::Explosions
