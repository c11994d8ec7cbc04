#pragma once

#include "engine/core/SiblingList.h"

#include <string>
#include <vector>

namespace engine {

class Engine;
class SceneObject;
namespace detail {
class Lifecycle;
}

/// A loaded scene: a name, a path, a build index, and its root objects in order. Scene pointers are
/// valid while the scene is loaded (and until the end of the frame it was unloaded in).
class Scene {
public:
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    /// The scene's name (the file stem for scene files).
    const std::string& Name() const { return name_; }
    /// The path the scene came from (empty for built or default scenes).
    const std::string& Path() const { return path_; }
    /// Position in the source's scene list; -1 when it has none.
    int BuildIndex() const { return buildIndex_; }
    /// Unique id for the run (distinguishes two loads of the same scene).
    int Id() const { return id_; }
    /// True from the end of its load until it starts unloading.
    bool IsLoaded() const { return loaded_; }
    /// True for the scene that survives scene loads.
    bool IsPersistent() const { return persistent_; }
    /// True for the engine's template holding scene (its objects never run).
    bool IsTemplateScene() const { return templates_; }

    /// Root objects in order.
    const std::vector<SceneObject*>& RootObjects() const { return roots_.Items(); }
    /// Copies the root objects into out (cleared first).
    void GetRootObjects(std::vector<SceneObject*>& out) const;
    /// Number of root objects.
    int RootCount() const { return static_cast<int>(roots_.Size()); }
    /// Seconds of game time since the scene finished loading.
    float TimeSinceLoaded() const;

    /// Creates an empty active object at the root of this scene. While the scene is being built its
    /// objects run nothing; they are activated together when the build ends.
    SceneObject* CreateObject(std::string name = "SceneObject");
    /// The engine the scene belongs to.
    Engine& GetEngine() const { return *engine_; }

private:
    friend class Engine;
    friend class SceneManager;
    friend class SceneObject;
    friend class Transform;
    friend class detail::Lifecycle;

    Scene(Engine& engine, std::string name, std::string path, int buildIndex);
    /// True when objects in this scene may be active in the hierarchy.
    bool RunsObjects() const { return !building_ && !templates_ && !unloading_; }

    Engine* engine_ = nullptr;
    std::string name_;
    std::string path_;
    int buildIndex_ = -1;
    int id_ = 0;
    bool loaded_ = false;
    bool persistent_ = false;
    bool templates_ = false;
    bool building_ = false;
    bool unloading_ = false;
    double loadedAtGameTime_ = 0.0;
    detail::SiblingList<SceneObject> roots_;
};

} // namespace engine
