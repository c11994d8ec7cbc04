/*
 * Builds decoration from data in timed steps and later shows or hides it by distance to the
 * player. LevelObjectsManager calls generateObjects on one handler per step, and the handler
 * copies a named template for each entry of its list. RunTimeGenObj carries the template name and
 * records its own state and position when it is switched. ObjAppearanceManager reads that record
 * to decide which objects to switch, and its SetActive calls in turn refresh it.
 */
#include "game/framework/common/LevelObjectsManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Lo = Zumbra::Velk::Common::LevelObjects;

ENGINE_REFLECT(Lo::LevelObjectsData::LevelObjectsClass, "Zumbra.Velk.Common.LevelObjects.LevelObjectsData.LevelObjectsClass")
{
    ENGINE_FIELD(position);
    ENGINE_FIELD(scale);
    ENGINE_FIELD(rotation);
    ENGINE_FIELD(templateName);
    ENGINE_FIELD(objectName);
}

ENGINE_REFLECT(Lo::LevelObjectsData, "Zumbra.Velk.Common.LevelObjects.LevelObjectsData") { ENGINE_FIELD(list); }

ENGINE_REFLECT(Lo::RunTimeGenObj, "Zumbra.Velk.Common.LevelObjects.RunTimeGenObj")
{
    ENGINE_FIELD(isVisible);
    ENGINE_FIELD(currentPosition);
    ENGINE_FIELD(templateName);
}

ENGINE_REFLECT(Lo::LevelObjectsHandler, "Zumbra.Velk.Common.LevelObjects.LevelObjectsHandler")
{
    ENGINE_FIELD(listData);
    ENGINE_FIELD(templatesToGenerate);
    ENGINE_FIELD(templateObjectsToGenerate);
}

ENGINE_REFLECT(Lo::LevelObjectsManager, "Zumbra.Velk.Common.LevelObjects.LevelObjectsManager")
{
    ENGINE_FIELD(pDOHelper);
    ENGINE_FIELD(semiStaticBatchingHelper);
    ENGINE_FIELD(levelObjectsHandlers);
}

ENGINE_REFLECT(Lo::ObjAppearanceManager, "Zumbra.Velk.Common.LevelObjects.ObjAppearanceManager")
{
    ENGINE_FIELD(distanceFromPlayer);
    ENGINE_FIELD(player);
    ENGINE_FIELD(processOneFrame);
}

namespace Zumbra::Velk::Common::LevelObjects {

void RunTimeGenObj::OnEnable()
{
    isVisible = true;
    // The position is stored at the moment of switching, so movement while the object stays active
    // does not show in the distance check.
    currentPosition = GetTransform()->Position();
}

void RunTimeGenObj::OnDisable()
{
    isVisible = false;
    currentPosition = GetTransform()->Position();
}

void RunTimeGenObj::OnDestroy() { isVisible = false; }

const engine::SceneObject* LevelObjectsHandler::GetTemplate(const std::string& templateName) const
{
    // A template is known by the templateName on its RunTimeGenObj, not by its object name; a
    // candidate without that component cannot match.
    auto matches = [&templateName](const engine::SceneObject* candidate) {
        if (candidate == nullptr) {
            return false;
        }
        const RunTimeGenObj* marker = candidate->GetComponent<RunTimeGenObj>();
        return marker != nullptr && marker->templateName == templateName;
    };
    for (const auto& prefab : templatesToGenerate) {
        if (prefab && matches(prefab->Root())) {
            return prefab->Root();
        }
    }
    for (const auto& object : templateObjectsToGenerate) {
        if (matches(object.Get())) {
            return object.Get();
        }
    }
    return nullptr;
}

void LevelObjectsHandler::generateObjects(bool setActive)
{
    // Fills listObjects with what exists before building, which also guards against building
    // twice. Objects made below are not added to it by this call.
    GetSceneObject()->GetComponentsInChildren(listObjects, false);
    if (!listObjects.empty() || !listData) {
        return;
    }
    for (const LevelObjectsData::LevelObjectsClass& entry : listData->list) {
        const engine::SceneObject* objectTemplate = GetTemplate(entry.templateName);
        if (objectTemplate == nullptr) {
            engine::Log::Warning("Not found template '" + entry.templateName + "' for level object '" +
                                 entry.objectName + "'");
            continue;
        }
        engine::SceneObject* made =
            engine::Instantiate(*objectTemplate, entry.position, entry.rotation, GetTransform());
        if (made == nullptr) {
            continue;
        }
        // Instantiate takes only position and rotation, so the scale has to follow separately.
        made->GetTransform()->SetLocalScale(entry.scale);
        made->SetName(entry.objectName);
        // Templates may be inactive scene objects, so the copy's state is set explicitly.
        made->SetActive(setActive);
    }
}

void LevelObjectsManager::OnUpdate()
{
    const float now = engine::Time::GameTime();
    // prevCheckTime holds the time after which the next step is due, and zero means not started. A
    // first update at 10.0 sets 10.3; if the next step then runs at 10.4, the one after waits
    // until past 10.7.
    if (prevCheckTime == 0.0f) {
        // The first handler waits one delay after the manager starts.
        prevCheckTime = now + ProcessDelay;
        return;
    }
    if (now <= prevCheckTime) {
        return;
    }
    prevCheckTime = now + ProcessDelay;
    // The helpers come one step after the last handler: three handlers take three steps and the
    // fourth ends here.
    if (mainListIndex >= static_cast<int>(levelObjectsHandlers.size())) {
        if (engine::SceneObject* helper = pDOHelper.Get()) {
            helper->SetActive(true);
        }
        if (engine::SceneObject* helper = semiStaticBatchingHelper.Get()) {
            helper->SetActive(true);
        }
        // Switching off its own object ends the updates, so this branch is not repeated while the
        // object stays inactive.
        GetSceneObject()->SetActive(false);
        return;
    }
    if (LevelObjectsHandler* handler = levelObjectsHandlers[static_cast<std::size_t>(mainListIndex)].Get()) {
        handler->generateObjects(true);
    }
    // An unset or destroyed handler still uses up its step.
    ++mainListIndex;
}

void ObjAppearanceManager::OnCreate()
{
    list.clear();
    prevCheckTime = engine::Time::GameTime() + PassDelay;
    engine::Engine* owner = GetEngine();
    if (owner == nullptr) {
        return;
    }
    std::vector<RunTimeGenObj*> found;
    // The list is made once, so objects created later are not managed. Handles are kept because
    // objects may be destroyed in the meantime.
    owner->FindObjectsOfType(found, false);
    list.reserve(found.size());
    for (RunTimeGenObj* object : found) {
        list.emplace_back(object);
    }
}

void ObjAppearanceManager::OnUpdate()
{
    const float now = engine::Time::GameTime();
    if (now <= prevCheckTime) {
        return;
    }
    prevCheckTime = now + PassDelay;
    Pass();
}

void ObjAppearanceManager::Pass()
{
    const engine::Transform* playerTransform = player.Get();
    if (processOneFrame < 0 || list.empty() || playerTransform == nullptr) {
        return;
    }
    const engine::Vector3 playerPosition = playerTransform->Position();
    // The default of 100 gives 101 visits per pass, so 500 objects take five passes, about 4.5
    // seconds, for one full round.
    const int count = processOneFrame + 1;
    for (int i = 0; i < count; ++i) {
        // index carries on from the previous pass and wraps at the end. A list shorter than the
        // batch is gone through more than once in a pass.
        if (index >= list.size()) {
            index = 0;
        }
        RunTimeGenObj* object = list[index].Get();
        ++index;
        if (object == nullptr) {
            continue; // destroyed since the list was made
        }
        // The comparison is strict: an object exactly at distanceFromPlayer counts as far.
        const bool near = (playerPosition - object->currentPosition).Magnitude() < distanceFromPlayer;
        // SetActive is called only on a change. OnEnable and OnDisable then update isVisible, so
        // the flag is not written here.
        if (near && !object->isVisible) {
            object->GetSceneObject()->SetActive(true);
        } else if (!near && object->isVisible) {
            object->GetSceneObject()->SetActive(false);
        }
    }
}

} // namespace Zumbra::Velk::Common::LevelObjects
