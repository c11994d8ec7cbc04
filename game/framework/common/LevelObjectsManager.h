#pragma once

// Decoration kept as data: handlers build their listed objects one handler per step when the
// location starts, then the props and batching helpers are switched on. A separate manager keeps the
// generated objects active only near the player.

#include "engine/assets/Asset.h"
#include "engine/assets/AssetRef.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

#include <string>
#include <vector>

namespace engine {
class SceneObject;
class Transform;
} // namespace engine

namespace Zumbra::Velk::Common::LevelObjects {

/// The list of objects one handler builds.
class LevelObjectsData : public engine::Asset {
    ENGINE_TYPE(LevelObjectsData, engine::Asset)

public:
    /// One object: where, how big, from which template and under which name.
    struct LevelObjectsClass {
        ENGINE_TYPE(LevelObjectsClass, void)
        engine::Vector3 position;
        engine::Vector3 scale = engine::Vector3::One();
        engine::Quaternion rotation = engine::Quaternion::Identity();
        std::string templateName;
        std::string objectName;
    };
    std::vector<LevelObjectsClass> list;
};

/// On every template and generated object: whether it is shown and where it was last switched.
class RunTimeGenObj final : public engine::Component {
    ENGINE_COMPONENT(RunTimeGenObj, engine::Component)

public:
    bool isVisible = false;
    engine::Vector3 currentPosition;
    std::string templateName;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

/// Builds the objects of one list under itself.
class LevelObjectsHandler final : public engine::Component {
    ENGINE_COMPONENT(LevelObjectsHandler, engine::Component)

public:
    engine::AssetRef<LevelObjectsData> listData;
    /// Templates given as prefabs.
    std::vector<engine::AssetRef<engine::Prefab>> templatesToGenerate;
    /// Templates given as (inactive) scene objects; searched after the prefabs.
    std::vector<engine::Handle<engine::SceneObject>> templateObjectsToGenerate;

    /// Builds the list's objects unless active generated objects already sit under the handler.
    /// An entry whose template is unknown is skipped with a warning.
    void generateObjects(bool setActive);
    /// The first template whose RunTimeGenObj carries the name; nullptr when none.
    const engine::SceneObject* GetTemplate(const std::string& templateName) const;
    /// The generated objects found by the last generateObjects.
    const std::vector<RunTimeGenObj*>& ListObjects() const { return listObjects; }

private:
    std::vector<RunTimeGenObj*> listObjects;
};

/// Generates one handler every ProcessDelay seconds, then switches on the helpers and itself off.
class LevelObjectsManager final : public engine::Component {
    ENGINE_COMPONENT(LevelObjectsManager, engine::Component)

public:
    static constexpr float ProcessDelay = 0.3f;
    engine::Handle<engine::SceneObject> pDOHelper;
    engine::Handle<engine::SceneObject> semiStaticBatchingHelper;
    std::vector<engine::Handle<LevelObjectsHandler>> levelObjectsHandlers;

    void OnUpdate() override;

private:
    float prevCheckTime = 0.0f;
    int mainListIndex = 0;
};

/// Keeps generated objects active only within distanceFromPlayer of the player, a batch per pass.
class ObjAppearanceManager final : public engine::Component {
    ENGINE_COMPONENT(ObjAppearanceManager, engine::Component)

public:
    static constexpr float PassDelay = 0.9f;
    float distanceFromPlayer = 50.0f;
    engine::Handle<engine::Transform> player;
    /// Objects looked at per pass, less one (a negative value stops the passes).
    int processOneFrame = 100;

    void OnCreate() override;
    void OnUpdate() override;
    /// One pass over the next processOneFrame + 1 objects.
    void Pass();
    /// The objects it manages.
    const std::vector<engine::Handle<RunTimeGenObj>>& List() const { return list; }

private:
    std::vector<engine::Handle<RunTimeGenObj>> list;
    float prevCheckTime = 0.0f;
    std::size_t index = 0;
};

} // namespace Zumbra::Velk::Common::LevelObjects
