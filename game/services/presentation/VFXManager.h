#pragma once

// Particle effects by effect type: seven placement kinds, pooled renderer objects, instances keyed
// per caller, timed stops.

#include "engine/assets/Asset.h"
#include "engine/assets/AssetRef.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector.h"
#include "game/framework/container/Corvane.h"
#include "game/framework/pool/PoolManager.h"

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {
class RectTransform;
class ParticleSystem;
} // namespace engine

namespace Zumbra::Velk::Global::VFX {

/// The base of the service's exceptions.
class VFXException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
/// A parameter record of the wrong class for an effect kind or renderer.
class WrongVFXParametersException : public VFXException {
public:
    /// `className` is the full class name of the effect or renderer that got the record.
    explicit WrongVFXParametersException(const std::string& className)
        : VFXException("Wrong parameters for VFX: " + className)
    {
    }
};

/// What an effect call names: the effect type and which of its instances.
class VFXParameters {
public:
    std::string EffectType = "None";
    int InstanceIdentificator = 0;

    VFXParameters() = default;
    VFXParameters(std::string type, int identificator) : EffectType(std::move(type)), InstanceIdentificator(identificator) {}
    virtual ~VFXParameters() = default;
    void Set(std::string type, int identificator)
    {
        EffectType = std::move(type);
        InstanceIdentificator = identificator;
    }
    void Set(std::string type) { EffectType = std::move(type); }
    const std::string& Type() const { return EffectType; }
    int Identificator() const { return InstanceIdentificator; }
};

class SimplePointVFXParameters : public VFXParameters {
public:
    using VFXParameters::VFXParameters;
    using VFXParameters::Set;
    engine::Vector3 Position;
};

class SizedExplosionParametrs : public SimplePointVFXParameters {
public:
    using SimplePointVFXParameters::SimplePointVFXParameters;
    using SimplePointVFXParameters::Set;
    float Radius = 0.0f;
    void Set(const engine::Vector3& position, float radius)
    {
        Position = position;
        Radius = radius;
    }
};

class SimpleDirectedVFXParameters : public VFXParameters {
public:
    SimpleDirectedVFXParameters() = default;
    explicit SimpleDirectedVFXParameters(std::string type) : VFXParameters(std::move(type), 0) {}
    using VFXParameters::Set;
    engine::Vector3 Position;
    engine::Vector3 Direction;
    void Set(const engine::Vector3& position, const engine::Vector3& direction)
    {
        Position = position;
        Direction = direction;
    }
};

class ParentedVFXParameters : public VFXParameters {
public:
    using VFXParameters::VFXParameters;
    using VFXParameters::Set;
    engine::Transform* Parent = nullptr;
    /// One instance per parent object; without a parent logs a warning and changes nothing.
    void Set(std::string type, engine::Transform* parent);
};

class SizedBoxEffectParametrs : public ParentedVFXParameters {
public:
    using ParentedVFXParameters::ParentedVFXParameters;
    using ParentedVFXParameters::Set;
    engine::Vector3 Dimensions;
    engine::Vector3 PosOffset;
    void Set(std::string type, engine::Transform* parent, const engine::Vector3& positionOffset,
             const engine::Vector3& dimensions);
};

class ShotTracerVFXParameters : public VFXParameters {
public:
    using VFXParameters::VFXParameters;
    using VFXParameters::Set;
    engine::Vector3 position;
    engine::Vector3 direction;
    float length = 0.0f;
    void Set(const engine::Vector3& pos, const engine::Vector3& dir, float len)
    {
        position = pos;
        direction = dir;
        length = len;
    }
};

class BaseUIVFXParameters : public VFXParameters {
public:
    using VFXParameters::VFXParameters;
    engine::RectTransform* targetRect = nullptr;
    engine::Vector3 worldPosition;
    engine::RectTransform* TargetRect() const { return targetRect; }
    const engine::Vector3& WorldPosition() const { return worldPosition; }
};

/// The particle system a renderer drives (the engine's particle module or a test double provides it).
class IVFXParticles {
public:
    ENGINE_INTERFACE(IVFXParticles, "Zumbra.Velk.Global.VFX.IVFXParticles")
    virtual ~IVFXParticles() = default;
    virtual void EmitParticles(int count) = 0;
    virtual void PlayParticles() = 0;
    virtual void StopParticles() = 0;
    virtual float StartSpeedMultiplier() const = 0;
    virtual void SetStartLifetime(float seconds) = 0;
};

/// The component on a renderer template that shows the effect; all operations do nothing by default.
class BaseVFXRendererController : public engine::Component {
    ENGINE_TYPE(BaseVFXRendererController, engine::Component)
public:
    virtual void Emit(const VFXParameters&) {}
    virtual void Play(const VFXParameters&) {}
    virtual void Stop() {}

protected:
    /// The particle system on the renderer's own object: an IVFXParticles component, else the engine's
    /// particle system there; nullptr when there is neither.
    IVFXParticles* Particles();

private:
    /// Drives an engine particle system through IVFXParticles.
    class EngineParticles final : public IVFXParticles {
    public:
        engine::ParticleSystem* system = nullptr;
        void EmitParticles(int count) override;
        void PlayParticles() override;
        void StopParticles() override;
        float StartSpeedMultiplier() const override;
        void SetStartLifetime(float seconds) override;
    };
    EngineParticles engineParticles_;
};

/// Emits one particle, plays and stops its system.
class SimplePSController final : public BaseVFXRendererController {
    ENGINE_COMPONENT(SimplePSController, BaseVFXRendererController)
public:
    void Emit(const VFXParameters&) override;
    void Play(const VFXParameters&) override;
    void Stop() override;
};

/// Emits `emitCount` particles.
class CountPSController final : public BaseVFXRendererController {
    ENGINE_COMPONENT(CountPSController, BaseVFXRendererController)
public:
    int emitCount = 1;
    void Emit(const VFXParameters&) override;
    void Play(const VFXParameters&) override;
    void Stop() override;
};

/// One particle that flies exactly the tracer's length.
class ShotTracerRendererController final : public BaseVFXRendererController {
    ENGINE_COMPONENT(ShotTracerRendererController, BaseVFXRendererController)
public:
    /// Throws WrongVFXParametersException for a record that is no ShotTracerVFXParameters.
    void Emit(const VFXParameters& parameters) override;
};

/// A box of particles scaled to the record's dimensions.
class SizedBoxEffectRendererController final : public BaseVFXRendererController {
    ENGINE_COMPONENT(SizedBoxEffectRendererController, BaseVFXRendererController)
public:
    engine::Vector3 normalizedBoxScale = engine::Vector3::One();
    /// Both throw WrongVFXParametersException for a record that is no SizedBoxEffectParametrs.
    void Emit(const VFXParameters& parameters) override;
    void Play(const VFXParameters& parameters) override;

private:
    void Scale(const VFXParameters& parameters);
};

/// One live instance of an effect.
struct VFXInstanceInfo {
    std::string InstanceKey;
    BaseVFXRendererController* RendererController = nullptr;
    float StartTime = -1.0f;
};

/// One effect type: its flags, its renderer template and its instances.
class BaseVFX : public engine::Asset {
    ENGINE_TYPE(BaseVFX, engine::Asset)
public:
    BaseVFX() = default;
    BaseVFX(const BaseVFX&) = delete;
    BaseVFX& operator=(const BaseVFX&) = delete;
    ~BaseVFX() override = default;

    VFXInstanceInfo* InstanceInfo = nullptr;
    std::string effectType = "None";
    int initPoolCount = 5;
    bool singleton = false;
    bool oneshot = false;
    bool instantiate = false;
    float lifeTime = -1.0f;
    /// The renderer template object (authored inactive) carrying a BaseVFXRendererController.
    engine::Handle<engine::SceneObject> rendererControllerTemplate;
    /// In content: the prefab whose root is the renderer template (used when no template object is set).
    engine::AssetRef<engine::Prefab> rendererPrefab;

    const std::string& Type() const { return effectType; }
    virtual bool NeedUpdate() const { return lifeTime > 0.0f; }
    virtual void EmitEffect(const VFXParameters& p);
    virtual void PlayEffect(const VFXParameters& p);
    virtual void StopEffect(const VFXParameters& p);
    /// Stops every instance whose life time has run out (game time).
    virtual void UpdateEffect();

    /// Keeps the pool and prepares initPoolCount renderer objects.
    void Init(Common::Pool::IPoolManager* pool);
    /// The renderer template: the template object, else the root of the renderer prefab; nullptr without either.
    engine::SceneObject* RendererTemplate() const;
    void DeInit();
    /// The instance named by the record (made when missing or with instantiate).
    VFXInstanceInfo& GetInstanceInfo(const VFXParameters& p);
    std::string CreateInstanceKey(int id) const;
    /// Stops the instance of the key; a oneshot effect returns it to the pool.
    void StopEffect(const std::string& instanceKey);
    void RemoveVFXInstance(const std::string& instanceKey);
    /// Live instances.
    std::size_t InstanceCount() const { return existingInstances.size(); }

protected:
    virtual VFXInstanceInfo& CreateVFXInstance(const VFXParameters& p);
    /// The class name reported by WrongVFXParametersException.
    virtual std::string ClassName() const = 0;
    engine::SceneObject& RendererObject(const VFXInstanceInfo& info) const;
    template <class P>
    const P& Require(const VFXParameters& p) const
    {
        const P* typed = dynamic_cast<const P*>(&p);
        if (typed == nullptr) {
            throw WrongVFXParametersException(ClassName());
        }
        return *typed;
    }

    Common::Pool::IPoolManager* poolManager = nullptr;
    std::map<std::string, VFXInstanceInfo> existingInstances;
    std::vector<std::string> stopList;

    /// Emits or plays the current instance and stamps its start time.
    void Fire(const VFXParameters& p, bool play);
};

#define VELK_VFX_KIND(Name)                                                                                            \
    class Name final : public BaseVFX {                                                                                \
        ENGINE_TYPE(Name, BaseVFX)                                                                                     \
                                                                                                                       \
    public:                                                                                                            \
        void EmitEffect(const VFXParameters& p) override;                                                              \
        void PlayEffect(const VFXParameters& p) override;                                                              \
        void StopEffect(const VFXParameters& p) override { BaseVFX::StopEffect(p); }                                   \
        using BaseVFX::StopEffect;                                                                                     \
                                                                                                                       \
    protected:                                                                                                         \
        VFXInstanceInfo& CreateVFXInstance(const VFXParameters& p) override;                                           \
        std::string ClassName() const override { return "Zumbra.Velk.Global.VFX." #Name; }                             \
    };

VELK_VFX_KIND(SimplePointEffect)
VELK_VFX_KIND(SimpleDirectedEffect)
VELK_VFX_KIND(SimpleParentedEffect)
VELK_VFX_KIND(SizedBoxEffect)
VELK_VFX_KIND(SizedExplosionEffect)
VELK_VFX_KIND(ShotTracerVFX)
VELK_VFX_KIND(BaseUIVFX)
#undef VELK_VFX_KIND

/// The game's effects in one configuration asset: one entry per effect type, each of its kind.
class VFXDatabase final : public engine::Asset {
    ENGINE_TYPE(VFXDatabase, engine::Asset)
public:
    VFXDatabase() = default;
    VFXDatabase(const VFXDatabase&) = delete;
    VFXDatabase& operator=(const VFXDatabase&) = delete;
    std::vector<std::unique_ptr<BaseVFX>> effects;
};

/// Effects as callers use them.
class IVFXManager : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(IVFXManager, "Zumbra.Velk.Global.VFX.IVFXManager", Corvane::Core::IBean)
    /// A burst of the effect; an unknown type (also "None") writes a warning.
    virtual void EmitEffect(const VFXParameters& p) = 0;
    /// Starts or restarts the effect's instance; "None" and "" do nothing.
    virtual void PlayEffect(const VFXParameters& p) = 0;
    /// Stops the effect's instance; "None" and "" do nothing.
    virtual void StopEffect(const VFXParameters& p) = 0;
};

/// The effects service, a bean of the global context.
class VFXManager final : public engine::Component, public IVFXManager, public Corvane::Core::IPostResolved {
    ENGINE_COMPONENT(VFXManager, engine::Component)
public:
    VFXManager() = default;
    VFXManager(const VFXManager& other) : engine::Component(other), effects(other.effects), database(other.database) {}

    std::vector<std::shared_ptr<BaseVFX>> effects;
    /// Effects from content, added after `effects` at post-resolution.
    engine::AssetRef<VFXDatabase> database;
    Common::Pool::IPoolManager* poolManager = nullptr;

    /// Indexes the effects (those of `database` after the ones set directly) and prepares their pools.
    void PostResolved() override;
    void EmitEffect(const VFXParameters& p) override;
    void PlayEffect(const VFXParameters& p) override;
    void StopEffect(const VFXParameters& p) override;
    /// Timed stops of the effects that need them.
    void OnUpdate() override;

private:
    BaseVFX* Find(const std::string& type) const;
    std::unordered_map<std::string, std::size_t> indexMap;
    std::vector<BaseVFX*> updatables;
};

} // namespace Zumbra::Velk::Global::VFX
