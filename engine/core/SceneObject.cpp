/*
 * Implements the scene object: its built-in transform, layer, active flag and component list, plus
 * free functions that forward to the owning engine. Changes of the active flag go through
 * detail::Lifecycle, which runs the component callbacks. Both ways of adding a component end in
 * Attach, which takes ownership and starts the component at once when the object is active in the
 * hierarchy.
 */
#include "engine/core/SceneObject.h"

#include "engine/core/EngineInternal.h"
#include "engine/core/Log.h"

namespace engine {

SceneObject::SceneObject(Engine& engine, Scene& scene, std::string name)
    : engine_(&engine), scene_(&scene), name_(std::move(name))
{
    // The transform is put in place directly, not through Attach, and is marked created with an
    // empty callback mask. Being pushed first it holds index 0, and transform_ stays valid because
    // the list owns it through a unique_ptr.
    auto transform = std::make_unique<Transform>();
    transform->object_ = this;
    transform->callbackMask_ = 0;
    transform->created_ = true;
    transform_ = transform.get();
    components_.push_back(std::move(transform));
}

SceneObject::~SceneObject() = default;

SceneObject* SceneObject::Create(std::string name)
{
    Engine* engine = Engine::Current();
    if (engine == nullptr) {
        Log::Error("SceneObject::Create(\"" + name + "\"): no engine exists");
        return nullptr;
    }
    return engine->CreateObject(std::move(name));
}

void SceneObject::SetLayer(int layer)
{
    if (layer < 0 || layer > 31) {
        Log::Error("SetLayer on '" + name_ + "': layer " + std::to_string(layer) + " is outside 0..31");
        return;
    }
    if (layer_ == layer) {
        return;
    }
    layer_ = layer;
    transform_->NoteChange(); // physics filters pairs and renderers cull by layer
}

void SceneObject::SetLayerRecursively(int layer)
{
    SetLayer(layer);
    for (Transform* child : transform_->Children()) {
        child->GetSceneObject()->SetLayerRecursively(layer);
    }
}

void SceneObject::SetActive(bool active)
{
    if (activeSelf_ == active) {
        return;
    }
    // An object being destroyed may still be switched off but not on again, which would restart
    // components that are being torn down.
    if (destroying_ && active) {
        return;
    }
    activeSelf_ = active;
    detail::Lifecycle::Refresh(*this);
}

bool SceneObject::IsPendingDestroy() const
{
    // Destroying an ancestor takes this object with it, so the whole parent chain is checked. An
    // object that is no longer alive also yields true.
    for (const Transform* at = transform_; at != nullptr; at = at->Parent()) {
        if (at->GetSceneObject()->pendingDestroy_) {
            return true;
        }
    }
    return !IsAlive();
}

// The component is taken by value, so one that is refused is deleted when the call returns; the
// caller does not get it back.
Component* SceneObject::AddComponent(std::unique_ptr<Component> component)
{
    if (component == nullptr) {
        Log::Error("AddComponent on '" + name_ + "': the component is null");
        return nullptr;
    }
    if (dynamic_cast<Transform*>(component.get()) != nullptr) {
        Log::Error("AddComponent on '" + name_ + "': an object has exactly one Transform");
        return nullptr;
    }
    if (component->object_ != nullptr) {
        Log::Error("AddComponent on '" + name_ + "': the " + component->TypeName() +
                   " is already attached to another object");
        return nullptr;
    }
    return Attach(std::move(component));
}

Component* SceneObject::Attach(std::unique_ptr<Component> component)
{
    // This check sits here and not in AddComponent because the template overload calls Attach
    // directly.
    if (!IsAlive()) {
        Log::Error("AddComponent on a destroyed object ('" + name_ + "')");
        return nullptr;
    }
    Component* raw = component.get();
    // The owner and the list entry are set before activation, so the component's own callbacks can
    // already reach the object and find themselves with GetComponent. On an inactive object they
    // wait until it becomes active.
    raw->object_ = this;
    components_.push_back(std::move(component));
    ++detail::g_componentChanges;
    if (activeInHierarchy_) {
        detail::Lifecycle::ActivateAttached(*raw);
    }
    return raw;
}

Component* SceneObject::GetComponentAt(int index) const
{
    if (index < 0 || index >= static_cast<int>(components_.size())) {
        return nullptr;
    }
    return components_[static_cast<std::size_t>(index)].get();
}

std::string SceneObject::ToString() const { return name_ + " (id " + std::to_string(InstanceId()) + ")"; }

void Destroy(SceneObject* object, float delay)
{
    // An object without an engine is ignored just like null, so callers need no checks of their
    // own.
    if (object != nullptr && object->GetEngine() != nullptr) {
        object->GetEngine()->Destroy(object, delay);
    }
}

void Destroy(Component* component, float delay)
{
    if (component != nullptr && component->GetEngine() != nullptr) {
        component->GetEngine()->Destroy(component, delay);
    }
}

SceneObject* Instantiate(const SceneObject& original, const InstantiateSettings& settings)
{
    Engine* engine = original.GetEngine();
    if (engine == nullptr) {
        Log::Error("Instantiate: the original has no engine");
        return nullptr;
    }
    return engine->Instantiate(original, settings);
}

SceneObject* Instantiate(const SceneObject& original, Transform* parent)
{
    // With position and rotation left unset the copy keeps the original's local pose under the new
    // parent.
    InstantiateSettings settings;
    settings.parent = parent;
    return Instantiate(original, settings);
}

SceneObject* Instantiate(const SceneObject& original, const Vector3& position, const Quaternion& rotation,
                         Transform* parent)
{
    InstantiateSettings settings;
    settings.parent = parent;
    settings.position = position;
    settings.rotation = rotation;
    return Instantiate(original, settings);
}

} // namespace engine
