#pragma once

#include "engine/assets/Asset.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"

namespace engine {

/// A loaded prefab: an object tree kept in the engine's template scene (it never runs) that
/// Instantiate copies. Referenced from other assets as AssetRef<Prefab> by its path.
class Prefab : public Asset {
    ENGINE_TYPE(Prefab, Asset);

public:
    Prefab() = default;
    Prefab(const Prefab&) = delete;
    Prefab& operator=(const Prefab&) = delete;
    /// Destroys the template tree (if the engine still holds it).
    ~Prefab() override;

    /// The template's root object; nullptr once its engine is gone.
    SceneObject* Root() const { return root_.Get(); }
    /// A copy of the tree (see engine::Instantiate); nullptr when the template is gone.
    SceneObject* Instantiate(const InstantiateSettings& settings = {}) const;
    /// A copy under a parent, keeping the template's local pose; nullptr when the template is gone.
    SceneObject* Instantiate(Transform* parent) const;

private:
    friend class AssetDatabase;
    Handle<SceneObject> root_;
};

} // namespace engine
