/*
 * Hands out copies of scene objects and takes them back for reuse, with one pool per template,
 * keyed by the template's instance id. A take pops a copy from the free list, or makes one when
 * the list is empty, then detaches, places and activates it and calls Init. A return runs the
 * callbacks, deactivates the copy, calls DeInit and parks it under the pool's inactive holder. The
 * PooledCopy marker ties the two paths together: it carries the pool id and the in-use flag that
 * decides whether a copy counts as out.
 */
#include "game/framework/pool/PoolManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/framework/views/Text.h"

#include <exception>
#include <stdexcept>

ENGINE_REFLECT(Zumbra::Velk::Common::Pool::PoolManager, "Zumbra.Velk.Common.Pool.PoolManager")
{
    t.Implements<IPoolManager, Corvane::Core::IPostResolved>();
    t.Mark(engine::TypeMark::Singleton);
}

ENGINE_REFLECT(Zumbra::Velk::Common::Pool::PooledCopy, "Zumbra.Velk.Common.Pool.PooledCopy") {}

namespace Zumbra::Velk::Common::Pool {

PoolManager::~PoolManager() = default;

PoolManager::PoolConfig* PoolManager::Find(const engine::SceneObject& poolTemplate)
{
    const auto found = poolConfigsByTemplate_.find(poolTemplate.InstanceId());
    return found == poolConfigsByTemplate_.end() ? nullptr : &found->second;
}

const PoolManager::PoolConfig* PoolManager::ConfigOf(const engine::SceneObject& poolTemplate) const
{
    const auto found = poolConfigsByTemplate_.find(poolTemplate.InstanceId());
    return found == poolConfigsByTemplate_.end() ? nullptr : &found->second;
}

void PoolManager::InitPoolingTemplate(engine::SceneObject& poolTemplate, int initialCount)
{
    // An existing pool keeps its first size: after a take has made it with one copy, a call with 5
    // adds nothing.
    if (initialCount <= 0 || Find(poolTemplate) != nullptr) {
        return;
    }
    // The test is on the name alone, so an object with this text anywhere in its name is refused.
    // It throws before the map gets an entry, which leaves no half-made pool behind.
    if (poolTemplate.Name().find("(Clone)") != std::string::npos) {
        throw std::invalid_argument("Template based objects are only allowed");
    }
    engine::Engine* engine = GetEngine();
    const int id = poolTemplate.InstanceId();
    PoolConfig& config = poolConfigsByTemplate_[id];
    config.Template = engine::Handle<engine::SceneObject>(&poolTemplate);
    config.Name = poolTemplate.Name();
    config.InitialCount = initialCount;
    // The holder stays inactive, so free copies never run and activating an authored-active
    // template's copy happens only at the take.
    engine::SceneObject* wrapper = engine->CreateObject(poolTemplate.Name() + "_Pool", GetSceneObject()->GetScene());
    wrapper->GetTransform()->SetParent(GetTransform(), false);
    wrapper->GetTransform()->SetPosition(engine::Vector3::Zero());
    wrapper->SetActive(false);
    config.Wrapper = engine::Handle<engine::SceneObject>(wrapper);
    config.Free.reserve(static_cast<std::size_t>(initialCount));
    for (int i = 0; i < initialCount; ++i) {
        // A failed copy is skipped, so the pool may start smaller than asked; GetFromPool makes
        // more when the list runs empty.
        if (engine::SceneObject* copy = MakeCopy(config, id)) {
            config.Free.emplace_back(copy);
        }
    }
}

// Makes an inactive, marked copy under the holder but does not put it on the free list; the caller
// does that. Gives nullptr when the template or the holder no longer exists.
engine::SceneObject* PoolManager::MakeCopy(PoolConfig& config, int poolId)
{
    engine::SceneObject* poolTemplate = config.Template.Get();
    engine::SceneObject* wrapper = config.Wrapper.Get();
    if (poolTemplate == nullptr || wrapper == nullptr) {
        return nullptr;
    }
    engine::SceneObject* copy = engine::Instantiate(*poolTemplate, wrapper->GetTransform());
    if (copy == nullptr) {
        return nullptr;
    }
    copy->GetTransform()->SetPosition(engine::Vector3::Zero());
    copy->SetActive(false);
    // A template may bring a marker of its own. The marker's copy constructor carries over no pool
    // data, so the fields are filled in below in either case.
    auto* marker = copy->GetComponent<PooledCopy>();
    if (marker == nullptr) {
        marker = copy->AddComponent<PooledCopy>();
    }
    marker->owner = engine::Handle<PoolManager>(this);
    marker->poolId = poolId;
    marker->inUse = false;
    marker->beforeReturn.reserve(2);
    ++config.Made;
    return copy;
}

// The gate for operations on copies that are out: a marker comes back only if this manager owns it
// and its copy has not been returned. Another manager's copies give nullptr.
PooledCopy* PoolManager::InUseMarker(engine::SceneObject* object) const
{
    if (object == nullptr) {
        return nullptr;
    }
    auto* marker = object->GetComponent<PooledCopy>();
    if (marker == nullptr || marker->owner.Get() != this || !marker->inUse) {
        return nullptr;
    }
    return marker;
}

// Picks the list for the current nesting depth and adds one if that depth is new. If an Init takes
// another copy, the outer take iterates list 0 while the inner one fills list 1. The lists sit
// behind unique_ptr, so growing the outer vector leaves references already handed out valid.
PoolManager::InitableScratch::InitableScratch(PoolManager& owner)
    : owner_(owner),
      list_([&owner]() -> std::vector<IInitable*>& {
          if (owner.scratchDepth_ == owner.initableScratch_.size()) {
              owner.initableScratch_.push_back(std::make_unique<std::vector<IInitable*>>());
          }
          return *owner.initableScratch_[owner.scratchDepth_++];
      }())
{
}

engine::SceneObject& PoolManager::GetFromPool(engine::SceneObject& poolTemplate, const engine::Vector3& position,
                                              const engine::Quaternion& rotation)
{
    InitPoolingTemplate(poolTemplate, DefaultInitialCount);
    PoolConfig* config = Find(poolTemplate);
    if (config == nullptr) {
        throw std::invalid_argument("No such pool named " + poolTemplate.Name());
    }
    // Drop copies that others destroyed while they lay in the pool.
    while (!config->Free.empty() && config->Free.back().Get() == nullptr) {
        // Only the end of the list is checked; a dead handle further down is dropped once it
        // becomes the last.
        config->Free.pop_back();
    }
    if (config->Free.empty()) {
        // The limit is tested only when a new copy is needed: with 100 out and none free, the next
        // take warns, while a free copy goes out without the test.
        if (config->ItemsInUse >= config->MaximumCount) {
            // Callers use the copy without checking; a warning and one copy more beat a crash.
            engine::Log::Warning(FormatText("PoolManager: pool, named {0} exceed maximum object count {1}",
                                            {config->Name, std::to_string(config->MaximumCount)}));
        }
        engine::SceneObject* copy = MakeCopy(*config, poolTemplate.InstanceId());
        if (copy == nullptr) {
            throw std::invalid_argument("No such pool named " + config->Name);
        }
        config->Free.emplace_back(copy);
    }
    engine::SceneObject* copy = config->Free.back().Get();
    config->Free.pop_back();
    engine::Transform* transform = copy->GetTransform();
    // The copy must leave the inactive holder first, or activating it below would not make it run.
    transform->SetParent(nullptr, true);
    transform->SetPositionAndRotation(position, rotation);
    auto* marker = copy->GetComponent<PooledCopy>();
    marker->delayedReturn.Cancel();
    // Set before activation and Init, so that code running in them can already register a
    // before-return callback or return the copy.
    marker->inUse = true;
    ++config->ItemsInUse;
    // Counts copies out across all pools, while ItemsInUse counts them for one.
    ++outstanding_;
    copy->SetActive(true);
    InitableScratch scratch(*this);
    std::vector<IInitable*>& initables = scratch.List();
    copy->GetComponents<IInitable>(initables);
    for (IInitable* initable : initables) {
        initable->Init();
    }
    return *copy;
}

bool PoolManager::ReturnToPool(engine::SceneObject* pooledObject)
{
    if (pooledObject == nullptr) {
        return false;
    }
    PooledCopy* marker = InUseMarker(pooledObject);
    if (marker == nullptr) {
        // A copy that is already back lies under the holder, itself a child of this manager, so a
        // second return gives true without running callbacks or DeInit again.
        return pooledObject->GetTransform()->IsChildOf(GetTransform());
    }
    // Newest first; the list is re-read after each call since a callback may add more.
    for (std::size_t i = marker->beforeReturn.size(); i > 0; i = std::min(i - 1, marker->beforeReturn.size())) {
        // Copied out of the list because a callback that adds another may reallocate the storage
        // it would be running from.
        PoolEvent callback = marker->beforeReturn[i - 1];
        try {
            if (callback) {
                callback(*pooledObject);
            }
        } catch (const std::exception& error) {
            // The loop goes on after a logged exception, so one failing callback does not stop the
            // others or the return.
            engine::Log::Error(std::string(error.what()) + "\n" + "(before-return callback)");
        }
    }
    // Callbacks last for one take; the next user of this copy starts with none.
    marker->beforeReturn.clear();
    marker->delayedReturn.Cancel();

    const auto found = poolConfigsByTemplate_.find(marker->poolId);
    pooledObject->SetActive(false);
    {
        InitableScratch scratch(*this);
        std::vector<IInitable*>& initables = scratch.List();
        pooledObject->GetComponents<IInitable>(initables);
        for (IInitable* initable : initables) {
            initable->DeInit();
        }
    }
    // Cleared only after DeInit, so TemplateOf still answers while components shut down.
    marker->inUse = false;
    --outstanding_;
    if (found == poolConfigsByTemplate_.end() || found->second.Wrapper.Get() == nullptr) {
        return true;
    }
    PoolConfig& config = found->second;
    --config.ItemsInUse;
    // Added at the end, where takes also happen, so the copy returned last is reused first.
    config.Free.emplace_back(pooledObject);
    pooledObject->GetTransform()->SetParent(config.Wrapper->GetTransform(), true);
    pooledObject->GetTransform()->SetPosition(engine::Vector3::Zero());
    return true;
}

bool PoolManager::ReturnToPoolWithDelay(engine::SceneObject* pooledObject, float timeDelay)
{
    PooledCopy* marker = InUseMarker(pooledObject);
    if (marker == nullptr) {
        return false;
    }
    // A new delay replaces the pending one: 5 seconds, then 2 seconds asked one second later,
    // returns the copy at second 3.
    marker->delayedReturn.Cancel();
    // The handle yields nullptr if the object is destroyed during the wait, and the timer then
    // does nothing.
    engine::Handle<engine::SceneObject> target(pooledObject);
    marker->delayedReturn = Invoke(timeDelay, [this, target] {
        if (engine::SceneObject* object = target.Get()) {
            ReturnToPool(object);
        }
    });
    return true;
}

bool PoolManager::AddBeforeReturnEvent(engine::SceneObject* pooledObject, PoolEvent callback)
{
    PooledCopy* marker = InUseMarker(pooledObject);
    if (marker == nullptr || !callback) {
        return false;
    }
    marker->beforeReturn.push_back(std::move(callback));
    return true;
}

engine::SceneObject* PoolManager::TemplateOf(engine::SceneObject* pooledObject) const
{
    const PooledCopy* marker = InUseMarker(pooledObject);
    if (marker == nullptr) {
        return nullptr;
    }
    const auto found = poolConfigsByTemplate_.find(marker->poolId);
    return found == poolConfigsByTemplate_.end() ? nullptr : found->second.Template.Get();
}

} // namespace Zumbra::Velk::Common::Pool
