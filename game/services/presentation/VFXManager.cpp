/*
 * Starts, places and stops visual effects by type name, with renderer objects taken from a pool.
 * VFXManager maps a type name to an effect and forwards the parameter record; the effect finds or
 * creates an instance, places its renderer and has the renderer's controller emit or play
 * particles. Live instances are kept per effect in existingInstances under a string key, and
 * InstanceInfo points at the one in use, so GetInstanceInfo must come before Fire. OnUpdate stops
 * instances whose life time has run out. PostResolved must run first, because it hands the pool to
 * the effects and builds the lookup.
 */
#include "game/services/presentation/VFXManager.h"

#include "engine/core/Log.h"

#include <algorithm>
#include "engine/core/Time.h"
#include "engine/math/Quaternion.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/ui/RectTransform.h"

ENGINE_REFLECT(Zumbra::Velk::Global::VFX::BaseVFXRendererController, "Zumbra.Velk.Global.VFX.BaseVFXRendererController") {}
ENGINE_REFLECT(Zumbra::Velk::Global::VFX::SimplePSController, "Zumbra.Velk.Global.VFX.SimplePSController") {}
ENGINE_REFLECT(Zumbra::Velk::Global::VFX::CountPSController, "Zumbra.Velk.Global.VFX.CountPSController")
{
    ENGINE_FIELD(emitCount);
}
ENGINE_REFLECT(Zumbra::Velk::Global::VFX::ShotTracerRendererController,
               "Zumbra.Velk.Global.VFX.ShotTracerRendererController")
{
}
ENGINE_REFLECT(Zumbra::Velk::Global::VFX::SizedBoxEffectRendererController,
               "Zumbra.Velk.Global.VFX.SizedBoxEffectRendererController")
{
    ENGINE_FIELD(normalizedBoxScale);
}
ENGINE_REFLECT(Zumbra::Velk::Global::VFX::VFXManager, "Zumbra.Velk.Global.VFX.VFXManager")
{
    t.Implements<Zumbra::Velk::Global::VFX::IVFXManager, Zumbra::Corvane::Core::IPostResolved>();
    t.Mark(engine::TypeMark::Singleton);
    ENGINE_FIELD(database);
    ENGINE_INJECT(poolManager);
}
ENGINE_REFLECT(Zumbra::Velk::Global::VFX::BaseVFX, "Zumbra.Velk.Global.VFX.BaseVFX")
{
    ENGINE_FIELD(effectType);
    ENGINE_FIELD(initPoolCount);
    ENGINE_FIELD(singleton);
    ENGINE_FIELD(oneshot);
    ENGINE_FIELD(instantiate);
    ENGINE_FIELD(lifeTime);
    ENGINE_FIELD(rendererPrefab);
}
ENGINE_REFLECT(Zumbra::Velk::Global::VFX::SimplePointEffect, "Zumbra.Velk.Global.VFX.SimplePointEffect") {}
ENGINE_REFLECT(Zumbra::Velk::Global::VFX::SimpleDirectedEffect, "Zumbra.Velk.Global.VFX.SimpleDirectedEffect") {}
ENGINE_REFLECT(Zumbra::Velk::Global::VFX::SimpleParentedEffect, "Zumbra.Velk.Global.VFX.SimpleParentedEffect") {}
ENGINE_REFLECT(Zumbra::Velk::Global::VFX::SizedBoxEffect, "Zumbra.Velk.Global.VFX.SizedBoxEffect") {}
ENGINE_REFLECT(Zumbra::Velk::Global::VFX::SizedExplosionEffect, "Zumbra.Velk.Global.VFX.SizedExplosionEffect") {}
ENGINE_REFLECT(Zumbra::Velk::Global::VFX::ShotTracerVFX, "Zumbra.Velk.Global.VFX.ShotTracerVFX") {}
ENGINE_REFLECT(Zumbra::Velk::Global::VFX::BaseUIVFX, "Zumbra.Velk.Global.VFX.BaseUIVFX") {}
ENGINE_REFLECT(Zumbra::Velk::Global::VFX::VFXDatabase, "Zumbra.Velk.Global.VFX.VFXDatabase")
{
    // The kinds are named only by content files.
    (void)engine::TypeOf<SimplePointEffect>();
    (void)engine::TypeOf<SimpleDirectedEffect>();
    (void)engine::TypeOf<SimpleParentedEffect>();
    (void)engine::TypeOf<SizedBoxEffect>();
    (void)engine::TypeOf<SizedExplosionEffect>();
    (void)engine::TypeOf<ShotTracerVFX>();
    (void)engine::TypeOf<BaseUIVFX>();
    (void)engine::TypeOf<SimplePSController>();
    (void)engine::TypeOf<CountPSController>();
    (void)engine::TypeOf<ShotTracerRendererController>();
    (void)engine::TypeOf<SizedBoxEffectRendererController>();
    (void)engine::TypeOf<engine::ParticleSystem>();
    ENGINE_FIELD(effects);
}

namespace Zumbra::Velk::Global::VFX {

namespace {

void PlaceAt(engine::SceneObject& object, const engine::Vector3& position)
{
    object.GetTransform()->SetPosition(position);
}

// Because of the bias, a zero direction ends up facing along the (1, 1, 1) diagonal, while a
// direction of ordinary length turns by an unnoticeable amount.
void PlaceFacing(engine::SceneObject& object, const engine::Vector3& position, const engine::Vector3& direction)
{
    // The tiny bias keeps a zero direction from reaching the look rotation as a zero vector.
    const engine::Vector3 forward = direction + engine::Vector3(0.00001f, 0.00001f, 0.00001f);
    object.GetTransform()->SetPositionAndRotation(position, engine::Quaternion::LookRotation(forward));
}

// Sets position and rotation relative to the parent, after parenting, so values left on a pooled
// object from its previous use are overwritten. Without a parent the object stays where it is in
// the hierarchy and the offset applies there.
void AttachTo(engine::SceneObject& object, engine::Transform* parent, const engine::Vector3& localPosition)
{
    engine::Transform* transform = object.GetTransform();
    if (parent != nullptr) {
        transform->SetParent(parent, false);
    }
    transform->SetLocalPositionAndRotation(localPosition, engine::Quaternion::Identity());
}

} // namespace

// ---- parameter records ----

void ParentedVFXParameters::Set(std::string type, engine::Transform* parent)
{
    // A null parent leaves the whole record as it was, including the type and parent of an earlier
    // call.
    if (parent == nullptr) {
        engine::Log::Warning("You are trying to set parented effect without any parent.");
        return;
    }
    EffectType = std::move(type);
    const engine::SceneObject* object = parent->GetSceneObject();
    // This id becomes part of the instance key, so repeated effects of one type on the same parent
    // find the same instance, while another parent gets its own. The transform's id stands in when
    // it has no scene object.
    InstanceIdentificator = object != nullptr ? object->InstanceId() : parent->InstanceId();
    Parent = parent;
}

void SizedBoxEffectParametrs::Set(std::string type, engine::Transform* parent, const engine::Vector3& positionOffset,
                                  const engine::Vector3& dimensions)
{
    ParentedVFXParameters::Set(std::move(type), parent);
    // The base call reports a null parent only in the log, so it is tested again here to keep the
    // offset and dimensions in step with the unchanged base fields.
    if (parent == nullptr) {
        return;
    }
    PosOffset = positionOffset;
    Dimensions = dimensions;
}

// ---- renderers ----

IVFXParticles* BaseVFXRendererController::Particles()
{
    engine::SceneObject* object = GetSceneObject();
    if (object == nullptr) {
        return nullptr;
    }
    if (IVFXParticles* particles = object->GetComponent<IVFXParticles>()) {
        return particles;
    }
    engineParticles_.system = object->GetComponent<engine::ParticleSystem>();
    // The adapter's methods use system without testing it, so the adapter is handed out only when
    // a system was found.
    return engineParticles_.system != nullptr ? &engineParticles_ : nullptr;
}

void BaseVFXRendererController::EngineParticles::EmitParticles(int count) { system->Emit(count); }
void BaseVFXRendererController::EngineParticles::PlayParticles() { system->Play(); }
void BaseVFXRendererController::EngineParticles::StopParticles() { system->Stop(); }
float BaseVFXRendererController::EngineParticles::StartSpeedMultiplier() const
{
    return system->StartSpeedMultiplier();
}
void BaseVFXRendererController::EngineParticles::SetStartLifetime(float seconds) { system->SetStartLifetime(seconds); }

void SimplePSController::Emit(const VFXParameters&)
{
    if (IVFXParticles* ps = Particles()) {
        ps->EmitParticles(1);
    }
}
void SimplePSController::Play(const VFXParameters&)
{
    if (IVFXParticles* ps = Particles()) {
        ps->PlayParticles();
    }
}
void SimplePSController::Stop()
{
    if (IVFXParticles* ps = Particles()) {
        ps->StopParticles();
    }
}

// Differs from SimplePSController only here: one emission releases emitCount particles instead of
// a single one.
void CountPSController::Emit(const VFXParameters&)
{
    if (IVFXParticles* ps = Particles()) {
        ps->EmitParticles(emitCount);
    }
}
void CountPSController::Play(const VFXParameters&)
{
    if (IVFXParticles* ps = Particles()) {
        ps->PlayParticles();
    }
}
void CountPSController::Stop()
{
    if (IVFXParticles* ps = Particles()) {
        ps->StopParticles();
    }
}

// Makes a tracer particle die just as it has covered the shot's length. A record of another type
// throws before the particle system is touched.
void ShotTracerRendererController::Emit(const VFXParameters& parameters)
{
    const auto* tracer = dynamic_cast<const ShotTracerVFXParameters*>(&parameters);
    if (tracer == nullptr) {
        throw WrongVFXParametersException("Zumbra.Velk.Global.VFX.ShotTracerRendererController");
    }
    IVFXParticles* ps = Particles();
    if (ps == nullptr) {
        return;
    }
    // A system without speed cannot cover a length; it keeps its own life time.
    if (ps->StartSpeedMultiplier() > 0.0f) {
        // Life time is distance over speed: a length of 30 at speed 60 gives 0.5 seconds. It is
        // set before the emission so that the particle released below starts with it.
        ps->SetStartLifetime(tracer->length / ps->StartSpeedMultiplier());
    }
    ps->EmitParticles(1);
}

// Multiplies the box dimensions by the renderer's own factor, axis by axis: a factor of (0.5, 1,
// 1) and dimensions of (4, 2, 6) give a scale of (2, 2, 6). The scale is replaced rather than
// multiplied, so a reused instance takes the new size without building on the old one. It runs
// before particles start, and a record of another type throws.
void SizedBoxEffectRendererController::Scale(const VFXParameters& parameters)
{
    const auto* box = dynamic_cast<const SizedBoxEffectParametrs*>(&parameters);
    if (box == nullptr) {
        throw WrongVFXParametersException("Zumbra.Velk.Global.VFX.SizedBoxEffectRendererController");
    }
    const engine::Vector3 scale(normalizedBoxScale.x * box->Dimensions.x, normalizedBoxScale.y * box->Dimensions.y,
                                normalizedBoxScale.z * box->Dimensions.z);
    GetSceneObject()->GetTransform()->SetLocalScale(scale);
}

void SizedBoxEffectRendererController::Emit(const VFXParameters& parameters)
{
    Scale(parameters);
    if (IVFXParticles* ps = Particles()) {
        ps->EmitParticles(1);
    }
}

void SizedBoxEffectRendererController::Play(const VFXParameters& parameters)
{
    Scale(parameters);
    if (IVFXParticles* ps = Particles()) {
        ps->PlayParticles();
    }
}

// ---- effects ----

engine::SceneObject* BaseVFX::RendererTemplate() const
{
    // An object assigned directly takes precedence over the prefab. Null means that neither
    // exists, which Init tolerates but CreateVFXInstance answers with an exception.
    if (engine::SceneObject* object = rendererControllerTemplate.Get()) {
        return object;
    }
    return rendererPrefab ? rendererPrefab->Root() : nullptr;
}

// Registers the renderer template with the pool and starts with no known instances. A null pool is
// accepted here, but creating an instance then throws.
void BaseVFX::Init(Common::Pool::IPoolManager* pool)
{
    poolManager = pool;
    if (poolManager != nullptr) {
        if (engine::SceneObject* templateObject = RendererTemplate()) {
            poolManager->InitPoolingTemplate(*templateObject, initPoolCount);
        }
    }
    existingInstances.clear();
}

// After this no new instance can be made until Init supplies a pool again.
void BaseVFX::DeInit()
{
    poolManager = nullptr;
    existingInstances.clear();
}

// A singleton effect has one key whatever the id, so its callers share an instance. Otherwise type
// "Smoke" with id 42 gives "Smoke42".
std::string BaseVFX::CreateInstanceKey(int id) const { return singleton ? effectType : effectType + std::to_string(id); }

// Reuses the instance stored under the record's key unless instantiate is set, in which case each
// call creates a new one. Either way InstanceInfo is left pointing at the result, which Fire
// relies on.
VFXInstanceInfo& BaseVFX::GetInstanceInfo(const VFXParameters& p)
{
    if (!instantiate) {
        const auto found = existingInstances.find(CreateInstanceKey(p.InstanceIdentificator));
        if (found != existingInstances.end()) {
            InstanceInfo = &found->second;
            return found->second;
        }
    }
    VFXInstanceInfo& created = CreateVFXInstance(p);
    InstanceInfo = &created;
    return created;
}

// Takes a renderer from the pool and records it. Effect kinds that attach to a parent extend this
// step, so their parenting happens once per instance and not at each emission.
VFXInstanceInfo& BaseVFX::CreateVFXInstance(const VFXParameters& p)
{
    engine::SceneObject* templateObject = RendererTemplate();
    if (poolManager == nullptr || templateObject == nullptr) {
        throw VFXException("Effect \"" + effectType + "\" has no renderer template or pool");
    }
    engine::SceneObject& object = poolManager->GetFromPool(*templateObject);
    // With instantiate set, the id comes from the pooled object itself, so instances started from
    // equal records still get separate keys when the effect is not a singleton.
    const int id = instantiate ? object.InstanceId() : p.InstanceIdentificator;
    VFXInstanceInfo info;
    info.InstanceKey = CreateInstanceKey(id);
    info.RendererController = object.GetComponent<BaseVFXRendererController>();
    // Only a placeholder: Fire writes the real start time within the same emit or play call.
    info.StartTime = -1.0f;
    auto [it, inserted] = existingInstances.insert_or_assign(info.InstanceKey, info);
    (void)inserted;
    return it->second;
}

// Requires an instance whose renderer has a BaseVFXRendererController, since the object is reached
// through it. Templates of effects that are placed or attached must carry that component.
engine::SceneObject& BaseVFX::RendererObject(const VFXInstanceInfo& info) const
{
    return *info.RendererController->GetSceneObject();
}

// Works on the instance that GetInstanceInfo selected last, so that call has to come first.
void BaseVFX::Fire(const VFXParameters& p, bool play)
{
    VFXInstanceInfo& info = *InstanceInfo;
    if (info.RendererController != nullptr) {
        if (play) {
            info.RendererController->Play(p);
        } else {
            info.RendererController->Emit(p);
        }
    }
    // Firing a reused instance restarts its life time, which counts from the latest emit or play.
    info.StartTime = engine::Time::GameTime();
}

void BaseVFX::EmitEffect(const VFXParameters& p)
{
    GetInstanceInfo(p);
    Fire(p, false);
}

void BaseVFX::PlayEffect(const VFXParameters& p)
{
    GetInstanceInfo(p);
    Fire(p, true);
}

// Builds the key from the record, so the record must carry the same InstanceIdentificator under
// which the instance was stored.
void BaseVFX::StopEffect(const VFXParameters& p) { StopEffect(CreateInstanceKey(p.InstanceIdentificator)); }

// An unknown key is ignored, so a repeated stop of a removed instance does nothing. A oneshot
// effect gives its renderer back to the pool here; another effect keeps the instance for its next
// emission.
void BaseVFX::StopEffect(const std::string& instanceKey)
{
    const auto found = existingInstances.find(instanceKey);
    if (found == existingInstances.end()) {
        return;
    }
    if (found->second.RendererController != nullptr) {
        found->second.RendererController->Stop();
    }
    if (oneshot) {
        RemoveVFXInstance(instanceKey);
    }
}

void BaseVFX::RemoveVFXInstance(const std::string& instanceKey)
{
    const auto found = existingInstances.find(instanceKey);
    if (found == existingInstances.end()) {
        return;
    }
    // InstanceInfo points into the map, so it is cleared before the entry it refers to is erased.
    if (InstanceInfo == &found->second) {
        InstanceInfo = nullptr;
    }
    // The controller is read from the map entry, so the return to the pool has to precede the
    // erase.
    if (poolManager != nullptr && found->second.RendererController != nullptr) {
        poolManager->ReturnToPool(found->second.RendererController);
    }
    existingInstances.erase(found);
}

// Expiry is inclusive: an instance started at 10 with a life time of 2 is stopped by the first
// update at time 12 or later. Keys are copied into stopList first, because stopping a oneshot
// effect erases its map entry, which would break the loop over the map and invalidate a key
// referenced from it.
void BaseVFX::UpdateEffect()
{
    const float now = engine::Time::GameTime();
    for (const auto& [key, info] : existingInstances) {
        if (info.StartTime + lifeTime <= now) {
            stopList.push_back(key);
        }
    }
    for (const std::string& key : stopList) {
        StopEffect(key);
    }
    stopList.clear();
}

// ---- kinds ----

void SimplePointEffect::EmitEffect(const VFXParameters& p)
{
    const auto& point = Require<SimplePointVFXParameters>(p);
    PlaceAt(RendererObject(GetInstanceInfo(p)), point.Position);
    Fire(p, false);
}
void SimplePointEffect::PlayEffect(const VFXParameters& p)
{
    const auto& point = Require<SimplePointVFXParameters>(p);
    PlaceAt(RendererObject(GetInstanceInfo(p)), point.Position);
    Fire(p, true);
}
VFXInstanceInfo& SimplePointEffect::CreateVFXInstance(const VFXParameters& p) { return BaseVFX::CreateVFXInstance(p); }

void SimpleDirectedEffect::EmitEffect(const VFXParameters& p)
{
    const auto& directed = Require<SimpleDirectedVFXParameters>(p);
    PlaceFacing(RendererObject(GetInstanceInfo(p)), directed.Position, directed.Direction);
    Fire(p, false);
}
void SimpleDirectedEffect::PlayEffect(const VFXParameters& p)
{
    const auto& directed = Require<SimpleDirectedVFXParameters>(p);
    PlaceFacing(RendererObject(GetInstanceInfo(p)), directed.Position, directed.Direction);
    Fire(p, true);
}
VFXInstanceInfo& SimpleDirectedEffect::CreateVFXInstance(const VFXParameters& p)
{
    return BaseVFX::CreateVFXInstance(p);
}

void SimpleParentedEffect::EmitEffect(const VFXParameters& p) { BaseVFX::EmitEffect(p); }
void SimpleParentedEffect::PlayEffect(const VFXParameters& p) { BaseVFX::PlayEffect(p); }
// Attaches the renderer at the parent's origin when the instance is created. A reused instance is
// not attached again; it moves along with the parent it already has.
VFXInstanceInfo& SimpleParentedEffect::CreateVFXInstance(const VFXParameters& p)
{
    const auto& parented = Require<ParentedVFXParameters>(p);
    VFXInstanceInfo& info = BaseVFX::CreateVFXInstance(p);
    AttachTo(RendererObject(info), parented.Parent, engine::Vector3::Zero());
    return info;
}

void SizedBoxEffect::EmitEffect(const VFXParameters& p) { BaseVFX::EmitEffect(p); }
void SizedBoxEffect::PlayEffect(const VFXParameters& p) { BaseVFX::PlayEffect(p); }
// The offset is applied once, at creation. Dimensions are not used here:
// SizedBoxEffectRendererController reads them from the record at each emission, so a reused box
// can change size but keeps its offset.
VFXInstanceInfo& SizedBoxEffect::CreateVFXInstance(const VFXParameters& p)
{
    const auto& box = Require<SizedBoxEffectParametrs>(p);
    VFXInstanceInfo& info = BaseVFX::CreateVFXInstance(p);
    AttachTo(RendererObject(info), box.Parent, box.PosOffset);
    return info;
}

void SizedExplosionEffect::EmitEffect(const VFXParameters& p)
{
    const auto& explosion = Require<SizedExplosionParametrs>(p);
    PlaceAt(RendererObject(GetInstanceInfo(p)), explosion.Position);
    Fire(p, false);
}
void SizedExplosionEffect::PlayEffect(const VFXParameters& p)
{
    const auto& explosion = Require<SizedExplosionParametrs>(p);
    PlaceAt(RendererObject(GetInstanceInfo(p)), explosion.Position);
    Fire(p, true);
}
VFXInstanceInfo& SizedExplosionEffect::CreateVFXInstance(const VFXParameters& p)
{
    return BaseVFX::CreateVFXInstance(p);
}

// Position and direction are set again for each shot, since a reused renderer still faces along
// the previous one.
void ShotTracerVFX::EmitEffect(const VFXParameters& p)
{
    const auto& tracer = Require<ShotTracerVFXParameters>(p);
    PlaceFacing(RendererObject(GetInstanceInfo(p)), tracer.position, tracer.direction);
    Fire(p, false);
}
void ShotTracerVFX::PlayEffect(const VFXParameters& p) { BaseVFX::PlayEffect(p); }
VFXInstanceInfo& ShotTracerVFX::CreateVFXInstance(const VFXParameters& p) { return BaseVFX::CreateVFXInstance(p); }

void BaseUIVFX::EmitEffect(const VFXParameters& p) { BaseVFX::EmitEffect(p); }
// Moves the renderer to the record's present world position at each play, so a reused instance
// follows a target that has moved since.
void BaseUIVFX::PlayEffect(const VFXParameters& p)
{
    const auto& ui = Require<BaseUIVFXParameters>(p);
    PlaceAt(RendererObject(GetInstanceInfo(p)), ui.WorldPosition());
    Fire(p, true);
}
VFXInstanceInfo& BaseUIVFX::CreateVFXInstance(const VFXParameters& p)
{
    const auto& ui = Require<BaseUIVFXParameters>(p);
    VFXInstanceInfo& info = BaseVFX::CreateVFXInstance(p);
    engine::SceneObject& object = RendererObject(info);
    // The target rectangle is optional. With one, the effect becomes a child of its owner; without
    // one, it keeps the parent it has.
    if (ui.TargetRect() != nullptr) {
        const engine::Component* rect = ui.TargetRect();
        if (engine::SceneObject* owner = rect->GetSceneObject()) {
            object.GetTransform()->SetParent(owner->GetTransform(), false);
        }
    }
    // Placed after parenting, because a change of parent can move the object and the world
    // position must be the final word.
    PlaceAt(object, ui.WorldPosition());
    return info;
}

// ---- manager ----

void VFXManager::PostResolved()
{
    indexMap.clear();
    updatables.clear();
    if (database) {
        for (const auto& effect : database->effects) {
            // Shares the asset's ownership: the effects live as long as the database does.
            if (effect != nullptr && std::none_of(effects.begin(), effects.end(),
                                                  [&](const auto& e) { return e.get() == effect.get(); })) {
                effects.emplace_back(database.Shared(), effect.get());
            }
        }
    }
    for (std::size_t i = 0; i < effects.size(); ++i) {
        BaseVFX* effect = effects[i].get();
        if (effect == nullptr) {
            continue;
        }
        effect->Init(poolManager);
        // The first effect of a type wins: with "Smoke" at positions 0 and 3, Find returns
        // position 0. The later one is still initialised and, if it needs it, updated.
        indexMap.try_emplace(effect->Type(), i);
        if (effect->NeedUpdate()) {
            updatables.push_back(effect);
        }
    }
}

// An unknown type is logged and gives null, which the callers treat as nothing to do, so a missing
// effect does not interrupt the game.
BaseVFX* VFXManager::Find(const std::string& type) const
{
    const auto found = indexMap.find(type);
    if (found == indexMap.end()) {
        engine::Log::Warning("Effect of type \"" + type + "\" wasn't found");
        return nullptr;
    }
    return effects[found->second].get();
}

void VFXManager::EmitEffect(const VFXParameters& p)
{
    if (BaseVFX* effect = Find(p.EffectType)) {
        effect->EmitEffect(p);
    }
}

void VFXManager::PlayEffect(const VFXParameters& p)
{
    // An empty type or "None" stands for no effect, so it returns before Find would log a warning.
    // StopEffect does the same.
    if (p.EffectType.empty() || p.EffectType == "None") {
        return;
    }
    if (BaseVFX* effect = Find(p.EffectType)) {
        effect->PlayEffect(p);
    }
}

void VFXManager::StopEffect(const VFXParameters& p)
{
    if (p.EffectType.empty() || p.EffectType == "None") {
        return;
    }
    if (BaseVFX* effect = Find(p.EffectType)) {
        effect->StopEffect(p);
    }
}

// Visits only the effects that asked for updates in PostResolved; a change in what NeedUpdate
// returns after that has no influence until PostResolved runs again.
void VFXManager::OnUpdate()
{
    for (BaseVFX* effect : updatables) {
        effect->UpdateEffect();
    }
}

} // namespace Zumbra::Velk::Global::VFX
