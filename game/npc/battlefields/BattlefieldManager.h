#pragma once

// The combat noise of a location: sources merge into battlefields, and four times a second one
// battlefield in turn tells the owners of the entities inside it.

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "game/framework/threads/SlowUpdateProc.h"
#include "game/npc/IBattlefieldManager.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace engine {
class Collider;
}
namespace Zumbra::Velk::Mission::UniversalDialing {
class IUniversalDialer;
}
namespace Zumbra::Velk::Mission::RuntimeID {
class IRuntimeGeneratorID;
}

namespace Zumbra::Velk::Mission::Battlefield {

class Battlefield;

/// One noise source.
class Source {
public:
    int CreatorID = -1;
    BfSourceType SourceType = BfSourceType::PlayerShoot;
    engine::Vector3 Center;
    float Radius = 0.0f;
    float LastUpdateTime = 0.0f;
    Battlefield* BattlefieldLink = nullptr;
};

/// A sphere enclosing its member sources.
class Battlefield {
public:
    int ID = -1;
    /// Never empty while the battlefield is listed.
    std::vector<Source*> MemberSources;
    engine::Vector3 Center;
    float Radius = 0.0f;
    /// Set when another battlefield swallowed this one.
    Battlefield* SwallowedBy = nullptr;
};

/// A centre and a radius.
struct BfSphere {
    engine::Vector3 Center;
    float Radius = 0.0f;
};

class BattlefieldManager final : public engine::Component, public IBattlefieldManager, public Corvane::Core::IPostResolved {
    ENGINE_COMPONENT(BattlefieldManager, engine::Component)

public:
    static constexpr float SourceLifeTime = 1.0f;
    static constexpr float SlowUpdatePeriod = 0.25f;
    static constexpr int MaxCollidersPerScan = 20;

    BattlefieldManager();
    BattlefieldManager(const BattlefieldManager& other);
    ~BattlefieldManager() override;

    /// Types whose source is refreshed per creator instead of added anew.
    std::vector<BfSourceType> singleTypes{BfSourceType::PlayerPoliceAttention, BfSourceType::PlayerShoot,
                                          BfSourceType::NPCShoot, BfSourceType::PlayerInDangerArea};
    /// Layers searched for entities.
    std::uint32_t overlapLayerMask = 0xFFFFFFFFu;
    bool isDebug = false;

    void RegisterSource(int creatorID, BfSourceType sourceType, const engine::Vector3& point, float radius) override;
    void GetBattlefieldMembers(int battlefieldID, std::vector<BattlefieldMemberInfo>& members) override;
    void ResetAllBattlefields() override;
    void PostResolved() override {}

    int GetBattlefieldsCount() const { return static_cast<int>(battlefields.size()); }
    /// The listed battlefields and sources (tests, debugging).
    const std::vector<Battlefield*>& Battlefields() const { return battlefields; }
    const std::vector<Source*>& Sources() const { return sources; }

    /// One physics step of dt seconds: every 0.25 s expires sources and scans one battlefield.
    void ProcessFixedUpdate(float dt);
    void OnPhysicsStep() override;

    /// The smallest sphere enclosing two touching or nested spheres.
    static BfSphere CombineSpheres(const BfSphere& first, const BfSphere& second);
    static bool Touch(const BfSphere& first, const BfSphere& second);

private:
    void SlowUpdate();
    Battlefield* FindBattlefield(Source& source);
    std::optional<BfSphere> SphereWithout(const Battlefield& battlefield, const Source& source) const;
    void Recalculate(Battlefield& battlefield);
    void LeaveBattlefield(Source& source);
    void RemoveBattlefield(Battlefield& battlefield);
    void ProcessBattlefield(const Battlefield& battlefield);
    Source* NewSource();
    Battlefield* NewBattlefield();
    void Recycle();

    std::vector<Source*> sources;
    std::vector<Battlefield*> battlefields;
    // Storage of every source and battlefield ever made; removed ones are reused.
    std::vector<std::unique_ptr<Source>> sourceStore;
    std::vector<std::unique_ptr<Battlefield>> battlefieldStore;
    std::vector<Source*> freeSources;
    std::vector<Battlefield*> freeBattlefields;
    std::vector<Battlefield*> retiredBattlefields;
    std::array<engine::Collider*, MaxCollidersPerScan> colliderBuffer{};
    int nextBattlefieldIndex = 0;
    Velk::Common::SlowUpdate::SlowUpdateProc slowUpdateProc;
    UniversalDialing::IUniversalDialer* universalDialer = nullptr;
    RuntimeID::IRuntimeGeneratorID* runtimeGeneratorID = nullptr;
};

} // namespace Zumbra::Velk::Mission::Battlefield
