// Prototype beans of a context: pooled copies of templates whose beans are injected and
// post-resolved at every take and cleared at every return.

#include "game/framework/container/BaseCorvaneContext.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/framework/views/Text.h"

#include <algorithm>
#include <exception>
#include <string>

using Zumbra::Corvane::Core::CorvaneException;
using Zumbra::Corvane::Core::IBean;
using Zumbra::Corvane::Core::IKnowALoss;
using Zumbra::Corvane::Core::IPostResolved;
using Zumbra::Corvane::Core::IPreReturned;
using Zumbra::Corvane::Core::NoSuchBeanException;
using Zumbra::Velk::Common::FormatText;

namespace Zumbra {

// Empty prefab references and dead handles are skipped. Two templates with the same name make
// InitCustomConfig throw, because pools are filed by name.
void BaseCorvaneContext::InitPrototypeConfigs()
{
    std::vector<engine::SceneObject*> templates;
    for (const auto& prefab : PrototypeBeanTemplates) {
        if (prefab && prefab->Root() != nullptr) {
            templates.push_back(prefab->Root());
        }
    }
    for (const auto& handle : PrototypeBeanTemplateObjects) {
        if (engine::SceneObject* object = handle.Get()) {
            templates.push_back(object);
        }
    }
    for (engine::SceneObject* poolTemplate : templates) {
        InitCustomConfig(InitPoolingTemplate(*poolTemplate, 2));
    }
}

// Leaves the new configuration in pendingConfigs_ without any copies; InitCustomConfig must follow
// before anything can be taken from it. beanToPoolConfig_ keeps a plain pointer to it, which stays
// valid because only the owning unique_ptr is moved later.
BaseCorvaneContext::PoolConfig& BaseCorvaneContext::InitPoolingTemplate(engine::SceneObject& poolTemplate, int initialCount)
{
    if (poolTemplate.Name().find("(Clone)") != std::string::npos) {
        throw CorvaneException("Template based objects are only allowed");
    }
    auto config = std::make_unique<PoolConfig>();
    config->Template = engine::Handle<engine::SceneObject>(&poolTemplate);
    config->Name = poolTemplate.Name();
    config->InitialCount = initialCount;
    poolTemplate.GetComponentsInChildren<IBean>(scratchBeans_, true);
    for (IBean* bean : scratchBeans_) {
        const TypeInfo& type = ClassOf(*bean);
        if (std::find(config->IBeanComponents.begin(), config->IBeanComponents.end(), &type) == config->IBeanComponents.end()) {
            config->IBeanComponents.push_back(&type);
        }
        for (const TypeInfo* registered : RegistrationTypes(type)) {
            beanToPoolConfig_.Add(registered, config.get());
            config->BeanTypes.push_back(registered);
        }
    }
    PoolConfig& made = *config;
    pendingConfigs_.push_back(std::move(config));
    return made;
}

// Turns a pending configuration into a usable pool: takes ownership out of pendingConfigs_, builds
// the holder and fills the free list. The configuration must come from InitPoolingTemplate; one
// that is not pending is refused.
void BaseCorvaneContext::InitCustomConfig(PoolConfig& config)
{
    if (poolConfigsByName_.count(config.Name) != 0) {
        throw CorvaneException("An item with the same key has already been added. Key: " + config.Name);
    }
    const auto pending = std::find_if(pendingConfigs_.begin(), pendingConfigs_.end(),
                                      [&config](const std::unique_ptr<PoolConfig>& p) { return p.get() == &config; });
    if (pending == pendingConfigs_.end()) {
        throw CorvaneException("Unknown pool configuration: " + config.Name);
    }
    std::unique_ptr<PoolConfig> owned = std::move(*pending);
    pendingConfigs_.erase(pending);

    engine::Engine* engine = GetEngine();
    engine::SceneObject* wrapper = engine->CreateObject(config.Name + "_Pool", GetSceneObject()->GetScene());
    wrapper->GetTransform()->SetParent(GetTransform(), false);
    wrapper->GetTransform()->SetPosition(engine::Vector3::Zero());
    // Free copies never run: their holder stays inactive.
    wrapper->SetActive(false);
    config.Wrapper = engine::Handle<engine::SceneObject>(wrapper);
    auto& free = storage_[config.Name];
    free.reserve(static_cast<std::size_t>(std::max(config.InitialCount, 1)));
    for (int i = 0; i < config.InitialCount; ++i) {
        if (engine::SceneObject* copy = InitObject(config)) {
            free.emplace_back(copy);
        }
    }
    poolOrder_.push_back(owned.get());
    poolConfigsByName_.emplace(config.Name, std::move(owned));
}

// Makes one free copy under the pool's holder, or returns nullptr once the template or the holder
// is gone.
engine::SceneObject* BaseCorvaneContext::InitObject(PoolConfig& config)
{
    engine::SceneObject* poolTemplate = config.Template.Get();
    engine::SceneObject* wrapper = config.Wrapper.Get();
    if (poolTemplate == nullptr || wrapper == nullptr) {
        return nullptr;
    }
    engine::SceneObject* copy = InstatiateSceneObject(*poolTemplate, engine::Vector3::Zero(), engine::Quaternion::Identity(),
                                                      wrapper->GetTransform());
    // GetFromPool moves a copy out of the inactive holder before its beans are injected, so a copy
    // whose own flag was on could start with empty fields. The flag is therefore turned off here.
    if (copy != nullptr && poolTemplate->ActiveSelf()) {
        engine::Log::Error(FormatText(
            "Template {0} active flag should be set to false. Otherwise invokation order will be violated.",
            {poolTemplate->Name()}));
        copy->SetActive(false);
    }
    return copy;
}

// Pools are found by name alone, so two different templates sharing a name share the pool of the
// first one.
BaseCorvaneContext::PoolConfig& BaseCorvaneContext::PoolOf(engine::SceneObject& poolTemplate)
{
    const auto found = poolConfigsByName_.find(poolTemplate.Name());
    if (found != poolConfigsByName_.end()) {
        return *found->second;
    }
    PoolConfig& config = InitPoolingTemplate(poolTemplate, 2);
    InitCustomConfig(config);
    return config;
}

const BaseCorvaneContext::PoolConfig* BaseCorvaneContext::GetConfig(const std::string& poolName) const
{
    const auto found = poolConfigsByName_.find(poolName);
    return found == poolConfigsByName_.end() ? nullptr : found->second.get();
}

// Without a configuration the type picks the pool; with one, the type only selects which bean of
// the copy is returned.
IBean* BaseCorvaneContext::CreatePrototype(const TypeInfo& type, const engine::Vector3& position,
                                           const engine::Quaternion& rotation, engine::Transform* parent,
                                           engine::SceneObject* master, PoolConfig* config)
{
    if (config == nullptr) {
        PoolConfig* const* first = beanToPoolConfig_.FirstOrNull(&type);
        if (first == nullptr) {
            LogAdditionalInfo();
            throw NoSuchBeanException("Cannot allocate template with provided IBean: " + type.Name());
        }
        if (beanToPoolConfig_.ValuesCount(&type) > 1) {
            engine::Log::Error(FormatText("Corvane: Resolving duplicate templates for type: {0}", {type.Name()}));
        }
        config = *first;
    }
    return GetFromPool(type, config->Name, position, rotation, parent, master);
}

// Keeps the components whose class is, or derives from, a class recorded from the template. Beans
// of unrelated classes found under the object are left out.
void BaseCorvaneContext::CollectBeansOf(engine::SceneObject& object, const PoolConfig& config, std::vector<IBean*>& out) const
{
    // Each component once, even when the template holds a class and a subclass of it.
    std::vector<IBean*> all;
    object.GetComponentsInChildren<IBean>(all, true);
    out.clear();
    for (IBean* bean : all) {
        const TypeInfo& type = ClassOf(*bean);
        for (const TypeInfo* beanClass : config.IBeanComponents) {
            if (type.IsOrDerivesFrom(*beanClass)) {
                out.push_back(bean);
                break;
            }
        }
    }
}

// Takes a free copy and prepares it while its own active flag is off: place it, record it as in
// use, file its beans in a local registry, inject them, call PostResolved, and activate it last.
// Activation callbacks thus find finished beans, and injection can look up through the registry
// filled just before.
IBean* BaseCorvaneContext::GetFromPool(const TypeInfo& type, const std::string& poolName, const engine::Vector3& position,
                                       const engine::Quaternion& rotation, engine::Transform* parent,
                                       engine::SceneObject* master)
{
    const auto freeList = storage_.find(poolName);
    const auto configEntry = poolConfigsByName_.find(poolName);
    if (freeList == storage_.end() || configEntry == poolConfigsByName_.end()) {
        throw CorvaneException("No such pool named " + poolName);
    }
    PoolConfig& config = *configEntry->second;
    auto& free = freeList->second;
    // Copies destroyed while free leave empty handles; these are dropped from the end until a live
    // one or nothing remains.
    while (!free.empty() && free.back().Get() == nullptr) {
        free.pop_back();
    }
    if (free.empty()) {
        if (config.ItemsInUse >= config.MaximumCount) {
            if (IsDebug) {
                engine::Log::Warning(FormatText("CorvaneContext: context, named {0} exceed maximum object count {1}",
                                                {poolName, std::to_string(config.MaximumCount)}));
            }
            return nullptr;
        }
        // Doubles the number out; a pool made empty still grows by one.
        const int grow = std::max(1, std::min(config.MaximumCount, 2 * config.ItemsInUse) - config.ItemsInUse);
        // With 2 out and the default maximum of 100, grow is min(100, 4) - 2 = 2. With 60 out it
        // is min(100, 120) - 60 = 40, which stops at the maximum. With none out the difference is
        // 0 and becomes 1.
        for (int i = 0; i < grow; ++i) {
            if (engine::SceneObject* copy = InitObject(config)) {
                free.emplace_back(copy);
            }
        }
        if (free.empty()) {
            throw CorvaneException("No such pool named " + poolName);
        }
    }
    engine::SceneObject* copy = free.back().Get();
    free.pop_back();
    copy->GetTransform()->SetParent(parent, true);
    copy->GetTransform()->SetPositionAndRotation(position, rotation);

    InUse& entry = itemsInUse_[copy];
    entry.pool = poolName;
    entry.object = engine::Handle<engine::SceneObject>(copy);
    entry.local = std::make_unique<BeanRegistry>();
    inUseOrder_.push_back(copy);
    ++config.ItemsInUse;
    if (master != nullptr) {
        masterToChild_[master].push_back(copy);
        childToMaster_[copy] = master;
    }

    std::vector<IBean*> beans;
    CollectBeansOf(*copy, config, beans);
    IBean* result = nullptr;
    std::vector<const TypeInfo*> types;
    // BeanTypes holds a type twice when two beans of the template share it; repeats are removed so
    // that a bean is not filed twice under one type.
    for (const TypeInfo* t : config.BeanTypes) {
        if (std::find(types.begin(), types.end(), t) == types.end()) {
            types.push_back(t);
        }
    }
    for (IBean* bean : beans) {
        prototypeBeansToOwnSceneObject_[bean] = copy;
        const TypeInfo& beanClass = ClassOf(*bean);
        // A bean is filed under each recorded type it satisfies. When several beans satisfy the
        // requested type, the last one collected is returned.
        for (const TypeInfo* t : types) {
            if (beanClass.IsOrDerivesFrom(*t)) {
                entry.local->Add(t, bean);
                if (t == &type) {
                    result = bean;
                }
            }
        }
    }
    // Injection is a separate pass so that beans of the same copy can receive each other, and
    // PostResolved waits until all of them have their fields. Those calls follow the collected
    // order, not the dependency order of PostResolve.
    for (IBean* bean : beans) {
        InjectBeanFields(bean);
    }
    for (IBean* bean : beans) {
        if (auto* hook = dynamic_cast<IPostResolved*>(bean)) {
            hook->PostResolved();
        }
    }
    ++itemInUseCount_;
    copy->SetActive(true);
    return result;
}

// Runs PreReturned on the object's beans, returns its children, runs the filed callbacks, and only
// then deactivates and clears, so hooks and callbacks still see the injected fields. A second call
// for the same object finds no entry and returns false.
bool BaseCorvaneContext::ReturnBean(engine::SceneObject* object)
{
    if (object == nullptr) {
        return false;
    }
    const auto found = itemsInUse_.find(object);
    if (found == itemsInUse_.end()) {
        return false;
    }
    // Copied because a hook or callback that takes another prototype can rehash itemsInUse_ and
    // invalidate `found`.
    const std::string poolName = found->second.pool;
    PoolConfig* config = poolConfigsByName_.at(poolName).get();
    std::vector<IBean*> beans;
    CollectBeansOf(*object, *config, beans);
    for (IBean* bean : beans) {
        if (auto* hook = dynamic_cast<IPreReturned*>(bean)) {
            hook->PreReturned();
        }
    }

    const auto children = masterToChild_.find(object);
    if (children != masterToChild_.end()) {
        // Copied because each child's own return removes it from the vector being walked.
        const std::vector<engine::SceneObject*> list = children->second;
        for (engine::SceneObject* child : list) {
            ReturnBean(child);
            childToMaster_.erase(child);
        }
        masterToChild_.erase(object);
    }
    // An object returned before its master must be unlinked, or the master's later return would
    // pull it back even after it was taken again for someone else.
    if (engine::SceneObject* master = MasterOf(object)) {
        auto& siblings = masterToChild_[master];
        siblings.erase(std::remove(siblings.begin(), siblings.end(), object), siblings.end());
        childToMaster_.erase(object);
    }

    const auto events = beforeReturn_.find(object);
    if (events != beforeReturn_.end()) {
        auto& list = events->second;
        // Runs the newest callback first. Each pair is copied because a callback may file further
        // events and reallocate the list. With 3 events, if the last adds a fourth, the next i is
        // min(2, 4) = 2, so the second runs next and the fourth is dropped by the clear below.
        for (std::size_t i = list.size(); i > 0; i = std::min(i - 1, list.size())) {
            const auto pair = list[i - 1];
            try {
                if (pair.first.call) {
                    pair.first.call(object, pair.second);
                }
            } catch (const std::exception& error) {
                engine::Log::Error(std::string(error.what()) + "\n(before-return callback)");
            }
        }
        // Events belong to one stay outside the pool and must not fire after the next take.
        list.clear();
    }

    object->SetActive(false);
    --config->ItemsInUse;
    for (IBean* bean : beans) {
        ClearInjectFields(bean);
        prototypeBeansToOwnSceneObject_.erase(bean);
    }
    // A pending timer would otherwise return the object during its next use.
    itemsInUse_.at(object).delayedReturn.Cancel();
    itemsInUse_.erase(object);
    inUseOrder_.erase(std::remove(inUseOrder_.begin(), inUseOrder_.end(), object), inUseOrder_.end());
    // Added at the end, where GetFromPool takes, so the object returned last is reused first.
    storage_[poolName].emplace_back(object);
    if (engine::SceneObject* wrapper = config->Wrapper.Get()) {
        object->GetTransform()->SetParent(wrapper->GetTransform(), true);
    }
    object->GetTransform()->SetPosition(engine::Vector3::Zero());
    --itemInUseCount_;
    return true;
}

bool BaseCorvaneContext::ReturnBeanWithDelay(engine::SceneObject* object, float timeDelay)
{
    const auto found = itemsInUse_.find(object);
    if (object == nullptr || found == itemsInUse_.end()) {
        return false;
    }
    engine::Handle<engine::SceneObject> target(object);
    // A new delay replaces the pending one: a 2 second request made after a 5 second one returns
    // the object 2 seconds after the second call.
    found->second.delayedReturn.Cancel();
    found->second.delayedReturn = Invoke(timeDelay, [this, target] { ReturnBean(target.Get()); });
    return true;
}

bool BaseCorvaneContext::AddBeforeReturnEvent(engine::SceneObject* object, ContextEvent event, IBean* bean)
{
    if (object == nullptr || itemsInUse_.count(object) == 0) {
        return false;
    }
    auto& list = beforeReturn_[object];
    for (const auto& pair : list) {
        // The callable itself is not compared. Events without an owner never count as equal, so
        // each of them is added; for an equal one the result is still true.
        if (pair.second == bean && pair.first.owner == event.owner && pair.first.tag == event.tag && event.owner != nullptr) {
            return true;
        }
    }
    list.emplace_back(std::move(event), bean);
    return true;
}

bool BaseCorvaneContext::AddBeforeReturnEvent(IBean* bean, ContextEvent event)
{
    engine::SceneObject* object = GetOwnSceneObject(bean);
    if (object == nullptr) {
        return false;
    }
    return AddBeforeReturnEvent(object, std::move(event), bean);
}

engine::SceneObject* BaseCorvaneContext::TemplateOf(engine::SceneObject* object) const
{
    const auto found = itemsInUse_.find(object);
    if (object == nullptr || found == itemsInUse_.end()) {
        return nullptr;
    }
    return poolConfigsByName_.at(found->second.pool)->Template.Get();
}

// Walks from each object in use up through its masters and reads the registry at every step,
// including the one for no object. A shared master is read once per object below it: for a master
// with two children, its own bean is reported three times.
void BaseCorvaneContext::FindFarBeans(const TypeInfo& type, IBean* closestMasterBean, bool single, std::vector<IBean*>& out)
{
    if (!beanToPoolConfig_.ContainsKey(&type)) {
        throw NoSuchBeanException("Cannot find related pool config to bean type: " + type.Name());
    }
    const TypeInfo* masterClass = closestMasterBean != nullptr ? &ClassOf(*closestMasterBean) : nullptr;
    const std::vector<engine::SceneObject*> order = inUseOrder_;
    for (engine::SceneObject* start : order) {
        for (engine::SceneObject* at = start;; at = MasterOf(at)) {
            const BeanRegistry& registry = GetBeanLocalContext(at);
            bool stop = false;
            registry.ForEachValue(&type, [&](IBean* bean) {
                if (!stop) {
                    out.push_back(bean);
                    stop = single;
                }
            });
            if (stop) {
                return;
            }
            if (at == nullptr) {
                break;
            }
            // The walk ends at the object holding closestMasterBean, after that object's own beans
            // were added. Objects not below it go on to the end of their chain.
            if (masterClass != nullptr) {
                IBean* const* first = registry.FirstOrNull(masterClass);
                if (first != nullptr && *first == closestMasterBean) {
                    break;
                }
            }
        }
    }
}

void BaseCorvaneContext::MakeBeanKnowALoss(IKnowALoss* bean, engine::SceneObject* lossingObject, IBean* lossingBean)
{
    if (bean == nullptr || lossingObject == nullptr || itemsInUse_.count(lossingObject) == 0) {
        return;
    }
    engine::SceneObject* watcherObject = GetOwnSceneObject(bean);
    engine::Handle<engine::SceneObject> watcher(watcherObject);
    // A singleton watcher has no object, and its empty handle would look like a destroyed one;
    // this flag tells the two apart.
    const bool watcherIsSingleton = watcherObject == nullptr;
    ContextEvent event;
    event.owner = bean;
    // With the lost bean as tag, one watcher can register for several beans of an object, while a
    // repeated request is filed once.
    event.tag = reinterpret_cast<std::uintptr_t>(lossingBean);
    event.call = [this, bean, watcher, watcherIsSingleton](engine::SceneObject* returned, IBean* registered) {
        // Checked at the time of the loss, because a prototype watcher may have gone back to its
        // pool before then.
        if (watcherIsSingleton || (watcher.Get() != nullptr && IsInUse(watcher.Get()))) {
            bean->KnowALoss(returned, registered);
        }
    };
    AddBeforeReturnEvent(lossingObject, std::move(event), lossingBean);
}

// Writes the object's line and then, one tab deeper, the objects that have it as master. Called
// with depth 0 for a master with one child, it adds two lines, the second indented by one tab.
void BaseCorvaneContext::DebugDependencyTree(std::string& text, engine::SceneObject* object, int depth) const
{
    text.append(static_cast<std::size_t>(depth), '\t');
    text += FormatText("{0} (id = {1}),\n", {object->Name(), std::to_string(object->InstanceId())});
    const auto children = masterToChild_.find(object);
    if (children != masterToChild_.end()) {
        for (engine::SceneObject* child : children->second) {
            DebugDependencyTree(text, child, depth + 1);
        }
    }
}

} // namespace Zumbra
