#pragma once

#include "engine/core/Component.h"
#include "engine/core/EngineObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class Engine;
class Scene;

/// Editor-style flags for helper objects ("not in hierarchy, never saved").
enum HideFlags : std::uint32_t {
    kHideNone = 0,
    kHideInHierarchy = 1,
    kDontSave = 2,
    kHideAndDontSave = 3,
};

/// Raised by code that meets a scene object with a missing component slot (SceneObject::MissingComponentSlot).
class MissingComponentException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A node of a scene: a name, a tag, a layer (0..31), an own active flag, one transform (which
/// holds the hierarchy) and an ordered list of components. Objects are owned by the engine; refer
/// to them across frames with Handle<SceneObject>.
class SceneObject final : public EngineObject {
public:
    ~SceneObject() override;
    SceneObject(const SceneObject&) = delete;

    /// Creates an empty active object in the active scene of the current engine; nullptr (and logs)
    /// when no engine exists.
    static SceneObject* Create(std::string name = "SceneObject");

    /// The object's name.
    const std::string& Name() const { return name_; }
    /// Renames the object.
    void SetName(std::string name) { name_ = std::move(name); }
    /// The tag ("Untagged" by default).
    const std::string& Tag() const { return tag_; }
    /// Sets the tag.
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    /// True when the tag equals `tag`.
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    /// Layer 0..31 (0 by default).
    int Layer() const { return layer_; }
    /// Sets the layer; a value outside 0..31 is logged as an error and ignored.
    void SetLayer(int layer);
    /// Sets the layer on this object and all its descendants.
    void SetLayerRecursively(int layer);
    /// HideFlags bits (helper objects that are not listed or saved).
    std::uint32_t GetHideFlags() const { return hideFlags_; }
    /// Sets the HideFlags bits.
    void SetHideFlags(std::uint32_t flags) { hideFlags_ = flags; }

    /// Sets the own active flag. Becoming active in the hierarchy runs OnCreate (first time only)
    /// then OnEnable on the components of every object that becomes active; becoming inactive runs
    /// OnDisable. Setting the current value changes nothing.
    void SetActive(bool active);
    /// The own active flag.
    bool ActiveSelf() const { return activeSelf_; }
    /// True when this object and all its ancestors are active and its scene runs objects.
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    /// True for a copy made by Instantiate (the root of the copy).
    bool IsInstance() const { return isInstance_; }
    /// True after Destroy was called on it or an ancestor and before the destruction ran.
    bool IsPendingDestroy() const;
    /// For a copy made by Instantiate: the component index at which the first component of the original that
    /// could not be copied would stand (its slot is missing from the copy); -1 when every component was copied.
    int MissingComponentSlot() const { return missingComponentSlot_; }

    /// The object's transform (never null).
    Transform* GetTransform() const { return transform_; }
    /// The scene holding this object.
    Scene* GetScene() const { return scene_; }
    /// The engine that owns the object.
    Engine* GetEngine() const override { return engine_; }

    /// Adds a component constructed from args. On an object active in the hierarchy it runs
    /// OnCreate and OnEnable at once; otherwise they wait for activation. nullptr when T is Transform.
    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    /// Adds an already constructed component (factories, Clone); returns it, or nullptr (and logs)
    /// for null, a Transform or a component attached elsewhere.
    Component* AddComponent(std::unique_ptr<Component> component);

    /// First component of type T (class, subclass or interface) on this object; nullptr if none.
    template <class T>
    T* GetComponent() const;
    /// All components of type T on this object, in order (out is cleared first).
    template <class T>
    void GetComponents(std::vector<T*>& out) const;
    /// First T on this object or its descendants, depth-first in hierarchy order, this object first;
    /// only active objects unless includeInactive.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    /// All T on this object and its descendants, depth-first in hierarchy order (out cleared first).
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    /// Calls visitor(T*) for each T on this object and its descendants, in the order of GetComponentsInChildren,
    /// until it returns true (then true); for hot paths that would otherwise fill a list. The visitor must not
    /// change the hierarchy.
    template <class T, class Visitor>
    bool VisitChildren(bool includeInactive, Visitor&& visitor) const;
    /// First T on this object or its ancestors, nearest first; only active objects unless includeInactive.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    /// All T on this object and its ancestors, nearest first (out cleared first).
    template <class T>
    void GetComponentsInParent(std::vector<T*>& out, bool includeInactive = false) const;
    /// First T on the root object of this object's hierarchy; nullptr if none.
    template <class T>
    T* GetComponentInRoot() const;

    /// Number of components, the transform included.
    int ComponentCount() const { return static_cast<int>(components_.size()); }
    /// The i-th component (0 is the transform); nullptr when out of range.
    Component* GetComponentAt(int index) const;
    /// Display text: the name and the instance id.
    std::string ToString() const;

private:
    friend class Engine;
    friend class Scene;
    friend class SceneManager;
    friend class Transform;
    friend class RoutineScheduler;
    friend class detail::Lifecycle;
    friend std::span<const std::unique_ptr<Component>> detail::ComponentsOf(const SceneObject&);

    SceneObject(Engine& engine, Scene& scene, std::string name);
    Component* Attach(std::unique_ptr<Component> component);

    Engine* engine_ = nullptr;
    Scene* scene_ = nullptr;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    std::uint32_t hideFlags_ = kHideNone;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool isInstance_ = false;
    int missingComponentSlot_ = -1;
    bool pendingDestroy_ = false;
    bool destroying_ = false;
    /// Bumped each time the object stops being active in the hierarchy (ends owned routines).
    std::uint32_t deactivationCount_ = 0;
    std::int32_t storageIndex_ = -1;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
};

/// Where and how Instantiate places a copy.
struct InstantiateSettings {
    /// Parent of the copy; nullptr puts it at the root of `scene`.
    Transform* parent = nullptr;
    /// Scene for a copy without a parent (a scene being built, say); nullptr: the active scene.
    Scene* scene = nullptr;
    /// World position and rotation of the copy; unset keeps the template's local pose.
    std::optional<Vector3> position;
    std::optional<Quaternion> rotation;
};

/// Destroys the object (and its children) at the end of the frame, or after `delay` seconds of game
/// time. Null or already destroyed objects are ignored.
void Destroy(SceneObject* object, float delay = 0.0f);
/// Destroys the component at the end of the frame (or after `delay`); a Transform is refused (logged).
void Destroy(Component* component, float delay = 0.0f);
/// Copies `original` with its children and components into the original's engine (see
/// Engine::Instantiate); nullptr when the original has no engine.
SceneObject* Instantiate(const SceneObject& original, const InstantiateSettings& settings = {});
/// Copies `original` under `parent`, keeping the template's local pose.
SceneObject* Instantiate(const SceneObject& original, Transform* parent);
/// Copies `original` at a world position and rotation (optionally under a parent).
SceneObject* Instantiate(const SceneObject& original, const Vector3& position, const Quaternion& rotation,
                         Transform* parent = nullptr);

// ---- templates ----

template <class T, class... Args>
T* SceneObject::AddComponent(Args&&... args)
{
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a component type");
    static_assert(!std::is_same_v<T, Transform>, "an object has exactly one Transform");
    return static_cast<T*>(Attach(MakeComponent<T>(std::forward<Args>(args)...)));
}

template <class T>
T* SceneObject::GetComponent() const
{
    for (const auto& component : components_) {
        if (component->pendingDestroy_) {
            continue;
        }
        if (T* match = dynamic_cast<T*>(component.get())) {
            return match;
        }
    }
    return nullptr;
}

template <class T>
void SceneObject::GetComponents(std::vector<T*>& out) const
{
    out.clear();
    for (const auto& component : components_) {
        if (component->pendingDestroy_) {
            continue;
        }
        if (T* match = dynamic_cast<T*>(component.get())) {
            out.push_back(match);
        }
    }
}

template <class T, class Visitor>
bool SceneObject::VisitChildren(bool includeInactive, Visitor&& visitor) const
{
    if (!includeInactive && !activeInHierarchy_) {
        return false;
    }
    for (const auto& component : components_) {
        if (component->pendingDestroy_) {
            continue;
        }
        if (T* match = dynamic_cast<T*>(component.get())) {
            if (visitor(match)) {
                return true;
            }
        }
    }
    for (const Transform* child : transform_->Children()) {
        if (child->GetSceneObject()->template VisitChildren<T>(includeInactive, visitor)) {
            return true;
        }
    }
    return false;
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const
{
    T* found = nullptr;
    VisitChildren<T>(includeInactive, [&found](T* match) {
        found = match;
        return true;
    });
    return found;
}

template <class T>
void SceneObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const
{
    out.clear();
    VisitChildren<T>(includeInactive, [&out](T* match) {
        out.push_back(match);
        return false;
    });
}

template <class T>
T* SceneObject::GetComponentInParent(bool includeInactive) const
{
    for (const Transform* at = transform_; at != nullptr; at = at->Parent()) {
        const SceneObject* object = at->GetSceneObject();
        if (!includeInactive && !object->activeInHierarchy_) {
            continue;
        }
        if (T* match = object->GetComponent<T>()) {
            return match;
        }
    }
    return nullptr;
}

template <class T>
void SceneObject::GetComponentsInParent(std::vector<T*>& out, bool includeInactive) const
{
    out.clear();
    for (const Transform* at = transform_; at != nullptr; at = at->Parent()) {
        const SceneObject* object = at->GetSceneObject();
        if (!includeInactive && !object->activeInHierarchy_) {
            continue;
        }
        for (const auto& component : object->components_) {
            if (component->pendingDestroy_) {
                continue;
            }
            if (T* match = dynamic_cast<T*>(component.get())) {
                out.push_back(match);
            }
        }
    }
}

template <class T>
T* SceneObject::GetComponentInRoot() const
{
    return transform_->Root()->GetSceneObject()->GetComponent<T>();
}

} // namespace engine
