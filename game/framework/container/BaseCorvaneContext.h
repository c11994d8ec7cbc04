#pragma once

#include "engine/assets/AssetRef.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "game/framework/container/Corvane.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Zumbra {

/// The common part of the global and the scene context: registration of singleton beans by all
/// their types, injection of Inject fields, dependency-ordered PostResolved, lookups and the
/// diagnostic dump. A component on a root scene object; it starts in its creation callback.
class BaseCorvaneContext : public engine::Component, public Corvane::Core::CorvaneContext {
    ENGINE_TYPE(BaseCorvaneContext, engine::Component)

public:
    using IBean = Corvane::Core::IBean;
    using BeanRegistry = Corvane::Core::BeanRegistry;
    using TypeInfo = engine::TypeInfo;

    BaseCorvaneContext();
    BaseCorvaneContext(const BaseCorvaneContext& other);
    ~BaseCorvaneContext() override;

    // ---- editor fields ----
    /// Templates (prefabs, authored inactive) instantiated once at start; their beans become singletons.
    std::vector<engine::AssetRef<engine::Prefab>> SingletonBeanTemplates;
    /// Further templates given as objects (code-made templates); instantiated after SingletonBeanTemplates.
    std::vector<engine::Handle<engine::SceneObject>> SingletonBeanTemplateObjects;
    /// Objects already in the scene (authored inactive) whose beans become singletons.
    std::vector<engine::Handle<engine::SceneObject>> SingletonBeanPresetObjects;
    /// Test mode: failing single lookups fall back to the test beans of Mocks.
    bool IsTestContext = false;
    /// Enables the container's diagnostic log lines.
    bool IsDebug = false;
    /// Templates (prefabs, authored inactive) that get a prototype pool at start.
    std::vector<engine::AssetRef<engine::Prefab>> PrototypeBeanTemplates;
    /// Further prototype templates given as objects; pooled after PrototypeBeanTemplates.
    std::vector<engine::Handle<engine::SceneObject>> PrototypeBeanTemplateObjects;

    // ---- prototype pools ----
    /// One prototype pool: the template, its bean classes and types, its free copies.
    struct PoolConfig {
        engine::Handle<engine::SceneObject> Template;
        std::string Name;
        int InitialCount = 2;
        int MaximumCount = 100;
        std::vector<const engine::TypeInfo*> IBeanComponents;
        std::vector<const engine::TypeInfo*> BeanTypes;
        engine::Handle<engine::SceneObject> Wrapper;
        int ItemsInUse = 0;
    };
    /// A callback run just before a prototype object goes back: (the object, the registered bean).
    /// Two events are equal when they name the same owner and tag (and their beans are the same).
    struct ContextEvent {
        const void* owner = nullptr;
        std::uintptr_t tag = 0;
        std::function<void(engine::SceneObject*, IBean*)> call;
    };

    /// Builds a prototype pool's configuration and files its bean types; throws CorvaneException
    /// "Template based objects are only allowed" for a copy. The free list comes from InitCustomConfig.
    PoolConfig& InitPoolingTemplate(engine::SceneObject& poolTemplate, int initialCount);
    /// Makes the pool's holder and free copies and files the pool by name; throws CorvaneException for
    /// a name already used.
    void InitCustomConfig(PoolConfig& config);
    /// Takes a copy of the pool that provides `type` (or of `config`) for a master (none: nullptr);
    /// returns the copy's bean filed under `type`, nullptr when the pool is at its maximum. Throws
    /// NoSuchBeanException "Cannot allocate template with provided IBean: " when no pool provides it.
    IBean* CreatePrototype(const TypeInfo& type, const engine::Vector3& position, const engine::Quaternion& rotation,
                           engine::Transform* parent, engine::SceneObject* master, PoolConfig* config = nullptr);
    /// Typed form of CreatePrototype with the master given by its bean.
    template <class T>
    T* CreatePrototype(IBean* masterBean = nullptr, engine::Transform* parent = nullptr,
                       const engine::Vector3& position = engine::Vector3::Zero(),
                       const engine::Quaternion& rotation = engine::Quaternion::Identity())
    {
        return dynamic_cast<T*>(
            CreatePrototype(engine::TypeOf<T>(), position, rotation, parent, GetOwnSceneObject(masterBean)));
    }
    /// Takes a copy of the template's pool, making the pool (2 copies) on first use.
    template <class T>
    T* CreatePrototypeFromTemplate(engine::SceneObject& poolTemplate, engine::Transform* parent = nullptr,
                                   IBean* masterBean = nullptr, const engine::Vector3& position = engine::Vector3::Zero(),
                                   const engine::Quaternion& rotation = engine::Quaternion::Identity())
    {
        return dynamic_cast<T*>(CreatePrototype(engine::TypeOf<T>(), position, rotation, parent,
                                                GetOwnSceneObject(masterBean), &PoolOf(poolTemplate)));
    }
    /// The take itself from the pool of that name; throws CorvaneException "No such pool named ".
    IBean* GetFromPool(const TypeInfo& type, const std::string& poolName, const engine::Vector3& position,
                       const engine::Quaternion& rotation, engine::Transform* parent, engine::SceneObject* master);
    /// Returns a prototype object (its children first); false for no object or one not out of a pool.
    bool ReturnBean(engine::SceneObject* object);
    /// Returns the bean's own object.
    bool ReturnBean(IBean* bean) { return ReturnBean(GetOwnSceneObject(bean)); }
    /// Returns the object after timeDelay seconds of game time unless it is returned first; false
    /// when it is not out of a pool.
    bool ReturnBeanWithDelay(engine::SceneObject* object, float timeDelay);
    /// Files a before-return callback for an object out of a pool (an equal one only once).
    bool AddBeforeReturnEvent(engine::SceneObject* object, ContextEvent event, IBean* bean);
    bool AddBeforeReturnEvent(IBean* bean, ContextEvent event);
    /// The template of an object out of a pool; nullptr otherwise.
    engine::SceneObject* TemplateOf(engine::SceneObject* object) const;
    /// True for an object currently out of a prototype pool.
    bool IsInUse(const engine::SceneObject* object) const { return itemsInUse_.count(object) != 0; }
    /// Prototype objects out of all pools.
    int ItemInUseCount() const { return itemInUseCount_; }
    /// The pool of a name; nullptr when none.
    const PoolConfig* GetConfig(const std::string& poolName) const;

    /// The first bean of type T of the prototype objects in use (walking each up its masters).
    template <class T>
    T* FarBean(IBean* closestMasterBean = nullptr)
    {
        std::vector<IBean*> found;
        FindFarBeans(engine::TypeOf<T>(), closestMasterBean, true, found);
        return found.empty() ? nullptr : dynamic_cast<T*>(found.front());
    }
    /// Every bean of type T of the prototype objects in use, repeats included.
    template <class T>
    std::vector<T*> FarBeans(IBean* closestMasterBean = nullptr)
    {
        std::vector<IBean*> found;
        FindFarBeans(engine::TypeOf<T>(), closestMasterBean, false, found);
        std::vector<T*> out;
        for (IBean* bean : found) {
            if (T* typed = dynamic_cast<T*>(bean)) {
                out.push_back(typed);
            }
        }
        return out;
    }
    /// Asks that `bean` (an IKnowALoss) is told when `lossingObject` goes back to its pool; nothing
    /// when the object is none or not out of a pool.
    void MakeBeanKnowALoss(Corvane::Core::IKnowALoss* bean, engine::SceneObject* lossingObject, IBean* lossingBean);
    void MakeBeanKnowALoss(Corvane::Core::IKnowALoss* bean, IBean* lossingBean)
    {
        MakeBeanKnowALoss(bean, GetOwnSceneObject(lossingBean), lossingBean);
    }

    // ---- registration ----
    /// The types a bean of this class is filed under: its interfaces in declared order, then the class
    /// and its bases up to the first that is no bean or is ignored. Cached per class.
    static const std::vector<const TypeInfo*>& RegistrationTypes(const TypeInfo& beanClass);
    /// The registered class of a bean; throws CorvaneException when the class is not registered.
    static const TypeInfo& ClassOf(const IBean& bean);
    /// Display text of a bean for messages: "<object name> (<class>)" for components, else the class name.
    static std::string BeanText(const IBean* bean);
    /// The engine instance id of a component bean; 0 for plain beans.
    static int BeanInstanceId(const IBean* bean);

    /// Files the bean under each of its registration types and adds it to the singleton set.
    void AddToSingletonContext(IBean* bean);
    /// Same, registering T's type first (types declared inline register on first use).
    template <class T>
        requires(!std::is_same_v<T, IBean>)
    void AddToSingletonContext(T* bean)
    {
        (void)engine::TypeOf<T>();
        AddToSingletonContext(static_cast<IBean*>(bean));
    }
    /// Hands a plain (non-component) bean to the context before it starts; it is registered right
    /// after the context itself and lives as long as the context. Ignored (logged) after start.
    void AddPlainBean(std::unique_ptr<IBean> bean);
    template <class T>
        requires(!std::is_same_v<T, IBean>)
    void AddPlainBean(std::unique_ptr<T> bean)
    {
        (void)engine::TypeOf<T>();
        AddPlainBean(std::unique_ptr<IBean>(std::move(bean)));
    }
    /// Every singleton bean, each once, in registration order.
    const std::vector<IBean*>& SingletonBeans() const { return singletonBeans_; }
    /// The context's own registry of singleton beans.
    const std::shared_ptr<BeanRegistry>& SingletonContext() const { return singletonContext_; }
    /// Installs the parent registry (shared, not copied); throws CorvaneException
    /// "GlobalContext is already set" when the current parent already holds an entry.
    void SetGlobalContext(std::shared_ptr<BeanRegistry> registry);
    /// True once InitBeans has returned.
    bool IsStarted() const { return started_; }

    // ---- lookups ----
    IBean* GetBean(const TypeInfo& type, IBean* contextBean) override;
    bool IsTest() const override { return IsTestContext; }
    using CorvaneContext::GetBean;
    /// Single lookup along the chain of `owner` (nullptr: the singleton registry first).
    IBean* GetBean(const TypeInfo& type, engine::SceneObject* owner);
    /// Multiple lookup along the chain of `owner`: every bean filed under the type, chain order, then
    /// test beans in development builds. Never fails.
    std::vector<IBean*> GetBeans(const TypeInfo& type, engine::SceneObject* owner);
    /// Multiple lookup converted to T (beans that are no T are left out).
    template <class T>
    std::vector<T*> GetBeans(IBean* contextBean = nullptr)
    {
        std::vector<T*> out;
        for (IBean* bean : GetBeans(engine::TypeOf<T>(), GetOwnSceneObject(contextBean))) {
            if (T* typed = dynamic_cast<T*>(bean)) {
                out.push_back(typed);
            }
        }
        return out;
    }
    /// The scene object that owns a prototype bean; nullptr for singleton beans and no bean.
    engine::SceneObject* GetOwnSceneObject(IBean* contextBean) const;
    /// The registry a lookup for `owner` starts at; throws CorvaneException
    /// "No such context for sceneObject: " for an object that has none.
    const BeanRegistry& GetBeanLocalContext(engine::SceneObject* owner);

    // ---- injection and post-resolution ----
    /// Fills every Inject field of the bean from the bean's lookup chain; throws NoSuchBeanException
    /// for a single field no registry can serve (outside test mode).
    void InjectBeanFields(IBean* bean);
    /// Sets every Inject field that InjectBeanFields fills back to none (a prototype going back to its pool).
    void ClearInjectFields(IBean* bean);
    /// Calls PostResolved on the beans in dependency order; throws CorvaneException on a loop among
    /// marked dependencies. Beans caught in a loop of Inject dependencies get no call (logged).
    void PostResolve(const std::vector<IBean*>& beans);
    /// The types of the bean's PostResolveDependency mark (own or inherited); nullopt when the bean
    /// has no PostResolved or no mark.
    static std::optional<std::vector<const TypeInfo*>> GetDependencies(const IBean& bean);

    // ---- diagnostics ----
    /// The dump of the registries.
    std::string DebugContext() const;
    /// Writes DebugContext() as one warning when IsDebug is set or the build is a development build.
    void LogAdditionalInfo() const;

    // ---- engine hooks ----
    /// Copies a template at a world pose under a parent; every copy the container makes goes through it.
    virtual engine::SceneObject* InstatiateSceneObject(const engine::SceneObject& original, const engine::Vector3& position,
                                                       const engine::Quaternion& rotation, engine::Transform* parent);
    /// Called for each root found by the singleton scan; the base does nothing.
    virtual void ScannedSingletonDestroyOnLoad(engine::SceneObject* root);
    /// Contexts start before every other component of an activation.
    int CreationOrder() const override { return -100000; }

protected:
    /// The common start: prototype configurations (none here), then the singletons.
    void InitBeans();
    /// The parent registry (the context's own empty one until SetGlobalContext).
    const std::shared_ptr<BeanRegistry>& ParentRegistry() const { return globalContext_; }

private:
    void InitPrototypeConfigs();
    PoolConfig& PoolOf(engine::SceneObject& poolTemplate);
    engine::SceneObject* InitObject(PoolConfig& config);
    void FindFarBeans(const TypeInfo& type, IBean* closestMasterBean, bool single, std::vector<IBean*>& out);
    void CollectBeansOf(engine::SceneObject& object, const PoolConfig& config, std::vector<IBean*>& out) const;
    void DebugDependencyTree(std::string& text, engine::SceneObject* object, int depth) const;
    engine::SceneObject* MasterOf(engine::SceneObject* object) const;
    void InitSingletons();
    void RegisterBeansOf(engine::SceneObject& object, bool includeInactive, bool skipKnown);
    void ScanForSingletons(std::vector<engine::SceneObject*>& roots, std::vector<engine::SceneObject*>& found);
    void Throw(const std::string& message, bool noSuchBean);

    std::shared_ptr<BeanRegistry> singletonContext_;
    std::shared_ptr<BeanRegistry> globalContext_;
    std::vector<IBean*> singletonBeans_;
    std::unordered_set<IBean*> singletonBeanSet_;
    std::vector<std::unique_ptr<IBean>> plainBeans_;
    std::vector<IBean*> scratchBeans_;
    bool started_ = false;

    struct InUse {
        std::string pool;
        engine::Handle<engine::SceneObject> object;
        std::unique_ptr<BeanRegistry> local;
        engine::RoutineHandle delayedReturn;
    };
    std::unordered_map<std::string, std::vector<engine::Handle<engine::SceneObject>>> storage_;
    std::unordered_map<const engine::SceneObject*, InUse> itemsInUse_;
    std::vector<engine::SceneObject*> inUseOrder_;
    std::unordered_map<std::string, std::unique_ptr<PoolConfig>> poolConfigsByName_;
    std::vector<PoolConfig*> poolOrder_;
    std::vector<std::unique_ptr<PoolConfig>> pendingConfigs_;
    Corvane::Core::MultiMap<const TypeInfo*, PoolConfig*> beanToPoolConfig_;
    std::unordered_map<const IBean*, engine::SceneObject*> prototypeBeansToOwnSceneObject_;
    std::unordered_map<const engine::SceneObject*, std::vector<engine::SceneObject*>> masterToChild_;
    std::unordered_map<const engine::SceneObject*, engine::SceneObject*> childToMaster_;
    std::unordered_map<const engine::SceneObject*, std::vector<std::pair<ContextEvent, IBean*>>> beforeReturn_;
    int itemInUseCount_ = 0;
};

} // namespace Zumbra
