/*
 * Runs a dependency injection container whose beans are found by class or interface. At the start
 * it copies the singleton templates, files the beans of the context, plain beans, presets, copies
 * and marked scene roots, injects their fields, calls their PostResolved hooks in dependency order
 * and then activates the objects. A lookup climbs from an owner object's local registry through
 * its masters to the singletons, then tries the global registry. Registries hold raw bean
 * pointers, so a bean must outlive its entries.
 */
#include "game/framework/container/BaseCorvaneContext.h"

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/framework/container/Mocks.h"
#include "game/framework/views/Text.h"

#include <algorithm>
#include <mutex>
#include <typeindex>
#include <unordered_map>

using Zumbra::Corvane::Core::CorvaneException;
using Zumbra::Corvane::Core::IBean;
using Zumbra::Corvane::Core::IPostResolved;
using Zumbra::Corvane::Core::Mocks;
using Zumbra::Corvane::Core::NoSuchBeanException;
using Zumbra::Velk::Common::FormatText;

ENGINE_REFLECT(Zumbra::BaseCorvaneContext, "BaseCorvaneContext")
{
    t.Implements<Corvane::Core::CorvaneContext>();
    ENGINE_FIELD(SingletonBeanTemplates);
    ENGINE_FIELD(SingletonBeanTemplateObjects);
    ENGINE_FIELD(SingletonBeanPresetObjects);
    ENGINE_FIELD(IsTestContext);
    ENGINE_FIELD(IsDebug);
    ENGINE_FIELD(PrototypeBeanTemplates);
    ENGINE_FIELD(PrototypeBeanTemplateObjects);
}

namespace Zumbra {

namespace {

bool IsIgnoredClass(const engine::TypeInfo& type)
{
    // The engine's component and object bases; the hook interfaces never appear in a class chain.
    return &type == &engine::TypeOf<engine::Component>() || &type == &engine::TypeOf<engine::EngineObject>();
}

const engine::TypeInfo& BeanInterface() { return engine::TypeOf<IBean>(); }

/// The fields one level of injection visits: the own class sees its own fields and the public and
/// protected fields of its bases; a base level sees that base's non-public fields.
template <class Fn>
void ForEachInjectField(const engine::TypeInfo& type, bool ownLevel, Fn&& fn)
{
    // At the own level every declared Inject field is visited. At a base level public ones are
    // skipped, because the own level has already reached them through the base chain below.
    for (const engine::FieldInfo& field : type.DeclaredFields()) {
        if (!field.IsInject()) {
            continue;
        }
        if (!ownLevel && field.Access() == engine::FieldAccess::Public) {
            continue;
        }
        fn(field);
    }
    if (!ownLevel) {
        return;
    }
    for (const engine::TypeInfo* base = type.Base(); base != nullptr; base = base->Base()) {
        for (const engine::FieldInfo& field : base->DeclaredFields()) {
            if (field.IsInject() && field.Access() != engine::FieldAccess::Private) {
                fn(field);
            }
        }
    }
}

/// Every level injection visits, in its order: the bean's own class, then each base that is still a bean.
template <class Fn>
void ForEachBeanInjectField(const engine::TypeInfo& type, Fn&& fn)
{
    // A private Inject field of a base is reached only by the second loop, and only while that
    // base is still a bean. A protected one is reached twice, at the own level and at its base's
    // level, so the callback must give the same result when repeated.
    ForEachInjectField(type, true, fn);
    for (const engine::TypeInfo* base = type.Base(); base != nullptr && base->IsOrDerivesFrom(BeanInterface());
         base = base->Base()) {
        ForEachInjectField(*base, false, fn);
    }
}

} // namespace

// Both registries exist from construction, so lookups can ask the global one for its count without
// a null check, even when no global context was set.
BaseCorvaneContext::BaseCorvaneContext()
    : singletonContext_(std::make_shared<BeanRegistry>()), globalContext_(std::make_shared<BeanRegistry>())
{
}

BaseCorvaneContext::BaseCorvaneContext(const BaseCorvaneContext& other)
    : engine::Component(other),
      Corvane::Core::CorvaneContext(other),
      SingletonBeanTemplates(other.SingletonBeanTemplates),
      SingletonBeanTemplateObjects(other.SingletonBeanTemplateObjects),
      SingletonBeanPresetObjects(other.SingletonBeanPresetObjects),
      IsTestContext(other.IsTestContext),
      IsDebug(other.IsDebug),
      singletonContext_(std::make_shared<BeanRegistry>()),
      globalContext_(std::make_shared<BeanRegistry>())
{
}

BaseCorvaneContext::~BaseCorvaneContext()
{
    // Scene contexts may still share this registry; they must not reach beans that are gone.
    singletonContext_->Clear();
}

// Lists the types a bean is filed under: its interfaces first, then its class and bases until one
// is an engine base or no longer a bean. If B derives from A and A from Component, the class part
// is B, A. The result is cached per class, and the reference stays valid after the lock is
// released because unordered_map does not move its elements when it grows.
const std::vector<const engine::TypeInfo*>& BaseCorvaneContext::RegistrationTypes(const TypeInfo& beanClass)
{
    static std::mutex guard;
    static std::unordered_map<const TypeInfo*, std::vector<const TypeInfo*>> cache;
    const std::lock_guard lock(guard);
    const auto found = cache.find(&beanClass);
    if (found != cache.end()) {
        return found->second;
    }
    std::vector<const TypeInfo*> types;
    for (const TypeInfo* i : beanClass.AllInterfaces()) {
        types.push_back(i);
    }
    for (const TypeInfo* c = &beanClass; c != nullptr; c = c->Base()) {
        if (!c->IsOrDerivesFrom(BeanInterface()) || IsIgnoredClass(*c)) {
            break;
        }
        types.push_back(c);
    }
    return cache.emplace(&beanClass, std::move(types)).first->second;
}

// Uses the runtime class of the object, not IBean. An unregistered class has no type list to be
// filed under, so it throws.
const engine::TypeInfo& BaseCorvaneContext::ClassOf(const IBean& bean)
{
    const TypeInfo* type = engine::TypeRegistry::Find(std::type_index(typeid(bean)));
    if (type == nullptr) {
        throw CorvaneException(std::string("Bean class is not registered: ") + typeid(bean).name());
    }
    return *type;
}

// Serves log and error texts, so it accepts null and falls back to the typeid name for an
// unregistered class, where ClassOf would throw.
std::string BaseCorvaneContext::BeanText(const IBean* bean)
{
    if (bean == nullptr) {
        return "null";
    }
    const TypeInfo* type = engine::TypeRegistry::Find(std::type_index(typeid(*bean)));
    const std::string typeName = type != nullptr ? type->Name() : std::string(typeid(*bean).name());
    if (const auto* component = dynamic_cast<const engine::Component*>(bean)) {
        if (const engine::SceneObject* object = component->GetSceneObject()) {
            return object->Name() + " (" + typeName + ")";
        }
    }
    return typeName;
}

// Plain beans that are not engine objects have no instance id and report 0.
int BaseCorvaneContext::BeanInstanceId(const IBean* bean)
{
    const auto* object = dynamic_cast<const engine::EngineObject*>(bean);
    return object != nullptr ? object->InstanceId() : 0;
}

void BaseCorvaneContext::AddToSingletonContext(IBean* bean)
{
    for (const TypeInfo* type : RegistrationTypes(ClassOf(*bean))) {
        singletonContext_->Add(type, bean);
    }
    // The set keeps singletonBeans_ free of duplicates, so a bean reached twice is injected and
    // hooked once. The vector keeps the order of first registration, which injection and
    // PostResolve follow.
    if (singletonBeanSet_.insert(bean).second) {
        singletonBeans_.push_back(bean);
    }
}

// The context owns plain beans, while the registry gets raw pointers to them in InitSingletons. A
// null is ignored, and a bean that comes after the start is logged and destroyed on return.
void BaseCorvaneContext::AddPlainBean(std::unique_ptr<IBean> bean)
{
    if (bean == nullptr) {
        return;
    }
    if (started_) {
        engine::Log::Error("Corvane: a plain bean added after the start is ignored: " + BeanText(bean.get()));
        return;
    }
    plainBeans_.push_back(std::move(bean));
}

void BaseCorvaneContext::SetGlobalContext(std::shared_ptr<BeanRegistry> registry)
{
    // An empty registry may be replaced, but one that holds beans may not. Null becomes a new
    // empty registry, which keeps globalContext_ usable without checks.
    if (globalContext_ != nullptr && globalContext_->Count() > 0) {
        throw CorvaneException("GlobalContext is already set");
    }
    globalContext_ = registry != nullptr ? std::move(registry) : std::make_shared<BeanRegistry>();
}

// ---- lookups ----

engine::SceneObject* BaseCorvaneContext::GetOwnSceneObject(IBean* contextBean) const
{
    if (contextBean == nullptr) {
        return nullptr;
    }
    // Null means the bean has no scene object of its own in this map, as with singletons; lookups
    // for it then begin at the singleton registry.
    const auto found = prototypeBeansToOwnSceneObject_.find(contextBean);
    return found == prototypeBeansToOwnSceneObject_.end() ? nullptr : found->second;
}

// Null marks the top of the chain, and the lookup loops take it as the step to the singletons.
engine::SceneObject* BaseCorvaneContext::MasterOf(engine::SceneObject* object) const
{
    const auto found = childToMaster_.find(object);
    return found == childToMaster_.end() ? nullptr : found->second;
}

const Corvane::Core::BeanRegistry& BaseCorvaneContext::GetBeanLocalContext(engine::SceneObject* owner)
{
    // A null owner stands for the singleton level. A non-null owner must be in use, otherwise the
    // lookup throws instead of quietly falling back to singletons.
    if (owner == nullptr) {
        return *singletonContext_;
    }
    const auto found = itemsInUse_.find(owner);
    if (found != itemsInUse_.end()) {
        return *found->second.local;
    }
    LogAdditionalInfo();
    throw CorvaneException("No such context for sceneObject: " + owner->ToString());
}

IBean* BaseCorvaneContext::GetBean(const TypeInfo& type, IBean* contextBean)
{
    return GetBean(type, GetOwnSceneObject(contextBean));
}

IBean* BaseCorvaneContext::GetBean(const TypeInfo& type, engine::SceneObject* owner)
{
    // The nearest bean wins. For an owner C with master P the order is C's registry, P's registry,
    // then the singletons; the null step is searched too before the loop ends.
    for (engine::SceneObject* at = owner;; at = MasterOf(at)) {
        if (IBean* const* found = GetBeanLocalContext(at).FirstOrNull(&type)) {
            return *found;
        }
        if (at == nullptr) {
            break;
        }
    }
    if (globalContext_->Count() > 0) {
        if (IBean* const* found = globalContext_->FirstOrNull(&type)) {
            return *found;
        }
    }
    // Mocks come last, so a real bean hides a mock of the same type. Outside test contexts an
    // unresolved type throws.
    if (IsTestContext) {
        if (IsDebug) {
            engine::Log::Warning(FormatText("Context ({0}) working in test mode", {BeanText(this)}));
            engine::Log::Info(FormatText("No such bean ({0}) in context, trying to resolve from mocks", {type.Name()}));
        }
        return Mocks::GetMock(type);
    }
    LogAdditionalInfo();
    throw NoSuchBeanException("Couldn't resolve bean by type: " + type.Name());
}

std::vector<IBean*> BaseCorvaneContext::GetBeans(const TypeInfo& type, engine::SceneObject* owner)
{
    // Collects from the nearest level outwards instead of stopping at the first hit. No match
    // gives an empty list, not an exception, and a bean filed at two levels is listed twice.
    std::vector<IBean*> out;
    const auto append = [&out](IBean* bean) { out.push_back(bean); };
    for (engine::SceneObject* at = owner;; at = MasterOf(at)) {
        GetBeanLocalContext(at).ForEachValue(&type, append);
        if (at == nullptr) {
            break;
        }
    }
    if (globalContext_->Count() > 0) {
        globalContext_->ForEachValue(&type, append);
    }
    if (engine::Application::IsDevelopmentBuild()) {
        Mocks::MocksMap().ForEachValue(&type, append);
    }
    return out;
}

// ---- injection ----

void BaseCorvaneContext::InjectBeanFields(IBean* bean)
{
    const engine::ObjectView view = engine::ObjectView::From(bean);
    if (!view) {
        throw CorvaneException("Bean class is not registered: " + BeanText(bean));
    }
    // The owner decides where the lookups begin, so two copies of one prototype can receive
    // different beans for the same field.
    engine::SceneObject* owner = GetOwnSceneObject(bean);
    const auto inject = [&](const engine::FieldInfo& field) {
        const TypeInfo* wanted = field.InjectElementType();
        if (wanted == nullptr) {
            return;
        }
        if (IsDebug) {
            engine::Log::Info(FormatText("Processing bean = {0}, [Inject]ing = {1}", {BeanText(bean), wanted->Name()}));
        }
        // The field belongs to the class that declares it, and with multiple inheritance that part
        // of the object may lie at another address, so the pointer is cast before the field is
        // written.
        void* fieldOwner = view.type->CastTo(view.ptr, field.Owner());
        bool ok = true;
        if (field.Inject() == engine::InjectKind::Single) {
            IBean* found = GetBean(*wanted, owner);
            // Clearing avoids keeping a pointer from an earlier injection when the lookup yields
            // null.
            if (found == nullptr) {
                field.ClearInjected(fieldOwner);
                return;
            }
            const engine::ObjectView value = engine::ObjectView::From(found);
            ok = field.SetInjected(fieldOwner, std::span<const engine::ObjectView>(&value, 1));
        } else {
            // An empty result is still written, so a list field ends up matching the current
            // lookup.
            std::vector<engine::ObjectView> values;
            for (IBean* found : GetBeans(*wanted, owner)) {
                values.push_back(engine::ObjectView::From(found));
            }
            ok = field.SetInjected(fieldOwner, values);
        }
        if (!ok) {
            throw CorvaneException("Invalid cast: a bean filed under " + wanted->Name() + " cannot be injected into " +
                                   BeanText(bean) + "." + field.Name());
        }
    };
    ForEachBeanInjectField(*view.type, inject);
}

void BaseCorvaneContext::ClearInjectFields(IBean* bean)
{
    const engine::ObjectView view = engine::ObjectView::From(bean);
    // An unregistered class has no known fields to clear, so this returns quietly where injection
    // throws.
    if (!view) {
        return;
    }
    // The same fields injection filled, so a base class's private Inject field is not left pointing at a
    // bean of the returned copy's old surroundings.
    ForEachBeanInjectField(*view.type, [&](const engine::FieldInfo& field) {
        field.ClearInjected(view.type->CastTo(view.ptr, field.Owner()));
    });
}

// No value means the class carries no dependency mark, and PostResolve then orders the bean by its
// Inject fields. A marked class is ordered by the listed types alone.
std::optional<std::vector<const engine::TypeInfo*>> BaseCorvaneContext::GetDependencies(const IBean& bean)
{
    if (dynamic_cast<const IPostResolved*>(&bean) == nullptr) {
        return std::nullopt;
    }
    const TypeInfo& type = ClassOf(bean);
    if (!type.HasMark(engine::TypeMark::PostResolveDependency)) {
        return std::nullopt;
    }
    return type.MarkTypes(engine::TypeMark::PostResolveDependency);
}

// Calls the hooks in waves. If A injects nothing, B injects A and C injects B, the first wave
// calls A, which strikes A's types from B; the next calls B, and the last calls C. Whatever still
// waits when a wave comes up empty is reported as a loop.
void BaseCorvaneContext::PostResolve(const std::vector<IBean*>& beans)
{
    struct Pending {
        IBean* bean;
        std::vector<const TypeInfo*> types;
        bool done = false;
    };
    std::unordered_map<const TypeInfo*, const std::vector<const TypeInfo*>*> classTypes;
    std::unordered_set<const TypeInfo*> present;
    for (IBean* bean : beans) {
        const TypeInfo& type = ClassOf(*bean);
        const auto& types = RegistrationTypes(type);
        // Gathers the types filed by this batch. A dependency outside it could not be struck off
        // by any wave and would block its bean, so such types are left out below.
        present.insert(types.begin(), types.end());
        classTypes.emplace(&type, &types);
    }

    std::vector<IBean*> ready;
    std::vector<Pending> byMark;
    std::vector<Pending> byInject;
    for (IBean* bean : beans) {
        const TypeInfo& type = ClassOf(*bean);
        // Beans without the hook still join the first wave: calling them does nothing, but it
        // releases the beans that wait for them. A bean whose class is in the global registry
        // joins too, whatever it depends on.
        if (dynamic_cast<IPostResolved*>(bean) == nullptr || globalContext_->ContainsKey(&type)) {
            ready.push_back(bean);
            continue;
        }
        if (auto marked = GetDependencies(*bean)) {
            Pending entry{bean, {}};
            for (const TypeInfo* dependency : *marked) {
                if (present.count(dependency) != 0) {
                    entry.types.push_back(dependency);
                }
            }
            byMark.push_back(std::move(entry));
            continue;
        }
        bool anyInject = false;
        Pending entry{bean, {}};
        ForEachInjectField(type, true, [&](const engine::FieldInfo& field) {
            anyInject = true;
            // Lists and arrays are never filed by a bean, so only single fields can delay a bean.
            if (field.Inject() == engine::InjectKind::Single) {
                const TypeInfo* wanted = field.InjectElementType();
                if (wanted != nullptr && present.count(wanted) != 0) {
                    entry.types.push_back(wanted);
                }
            }
        });
        // A bean with Inject fields is queued even if none of them names a type of this batch; its
        // list is then empty and it is called in the wave after the first.
        if (!anyInject) {
            ready.push_back(bean);
        } else {
            byInject.push_back(std::move(entry));
        }
    }

    const auto call = [](IBean* bean) {
        if (auto* hook = dynamic_cast<IPostResolved*>(bean)) {
            hook->PostResolved();
        }
    };
    for (IBean* bean : ready) {
        call(bean);
    }
    while (!ready.empty()) {
        for (IBean* bean : ready) {
            const auto entry = classTypes.find(&ClassOf(*bean));
            if (entry == classTypes.end()) {
                throw CorvaneException("Should not happened.");
            }
            for (std::vector<Pending>* group : {&byMark, &byInject}) {
                for (Pending& pending : *group) {
                    // Beans called in this wave are only flagged here, because the enclosing loops
                    // are still walking both groups.
                    if (pending.bean == bean) {
                        pending.done = true;
                    }
                    auto& types = pending.types;
                    // Strikes each type the called bean is filed under, interfaces included. One
                    // called bean is enough to strike a type, even if others in the batch share
                    // it.
                    types.erase(std::remove_if(types.begin(), types.end(),
                                               [&](const TypeInfo* t) {
                                                   return std::find(entry->second->begin(), entry->second->end(), t) !=
                                                          entry->second->end();
                                               }),
                                types.end());
                }
            }
        }
        // Must come before the next wave is gathered: a called bean has an empty list and would
        // otherwise be picked and called again without end.
        for (std::vector<Pending>* group : {&byMark, &byInject}) {
            group->erase(std::remove_if(group->begin(), group->end(), [](const Pending& p) { return p.done; }),
                         group->end());
        }
        ready.clear();
        for (std::vector<Pending>* group : {&byMark, &byInject}) {
            for (const Pending& pending : *group) {
                if (pending.types.empty()) {
                    ready.push_back(pending.bean);
                }
            }
        }
        for (IBean* bean : ready) {
            call(bean);
        }
    }

    // Walks the batch instead of the groups, so the names appear in registration order.
    const auto listOf = [&beans](const std::vector<Pending>& a, const std::vector<Pending>& b) {
        std::string text = "Can not post resolve beans: [";
        for (IBean* bean : beans) {
            const auto has = [bean](const Pending& p) { return p.bean == bean; };
            if (std::any_of(a.begin(), a.end(), has) || std::any_of(b.begin(), b.end(), has)) {
                text += BeanText(bean) + ", ";
            }
        }
        return text + "].\n";
    };
    // A loop among marked beans stops the start with an exception. A loop among Inject fields
    // alone is logged, and the start goes on without calling the hooks of those beans.
    if (!byMark.empty()) {
        throw CorvaneException(listOf(byMark, byInject) + "Dependencies loop found.");
    }
    if (!byInject.empty()) {
        // Always reported: a silent loop leaves managers without their set-up.
        engine::Log::Error(listOf(byMark, byInject) + "Injects loop found.");
    }
}

// ---- diagnostics ----

std::string BaseCorvaneContext::DebugContext() const
{
    std::string text = "Singltones: \n";
    for (const auto& entry : *singletonContext_) {
        text += "\t" + std::string(entry.key->ShortName()) + ": \n";
        singletonContext_->ForEachValue(entry.key, [&text](IBean* bean) {
            text += "\t \t" + FormatText("{0} (id = {1}),", {BeanText(bean), std::to_string(BeanInstanceId(bean))}) + "\n";
        });
    }
    text += "Prototypes: \n";
    for (engine::SceneObject* object : inUseOrder_) {
        // The handle is checked before the raw pointer is used, so entries whose object is gone
        // are left out of the list.
        const auto found = itemsInUse_.find(object);
        if (found == itemsInUse_.end() || found->second.object.Get() == nullptr) {
            continue;
        }
        text += "\t" + FormatText("{0} (id = {1}),", {object->Name(), std::to_string(object->InstanceId())}) + ": \n";
        const BeanRegistry& local = *found->second.local;
        for (const auto& entry : local) {
            text += "\t \t" + std::string(entry.key->ShortName()) + ": \n";
            local.ForEachValue(entry.key, [&text](IBean* bean) {
                text += "\t \t \t" + FormatText("{0} (id = {1}),", {BeanText(bean), std::to_string(BeanInstanceId(bean))}) + "\n";
            });
        }
    }
    text += "Context tree: \n";
    // Starts a tree at objects with no master or with a master that is not in use, so those whose
    // master has left still appear in the output.
    for (engine::SceneObject* object : inUseOrder_) {
        engine::SceneObject* master = MasterOf(object);
        if (master == nullptr || itemsInUse_.count(master) == 0) {
            DebugDependencyTree(text, object, 1);
        }
    }
    return text;
}

void BaseCorvaneContext::LogAdditionalInfo() const
{
    // The dump covers every registry, so it is built only when it will be logged. The lookups call
    // this just before they throw.
    if (IsDebug || engine::Application::IsDevelopmentBuild()) {
        engine::Log::Warning(DebugContext());
    }
}

// ---- start ----

engine::SceneObject* BaseCorvaneContext::InstatiateSceneObject(const engine::SceneObject& original,
                                                               const engine::Vector3& position,
                                                               const engine::Quaternion& rotation,
                                                               engine::Transform* parent)
{
    engine::InstantiateSettings settings;
    settings.parent = parent;
    settings.position = position;
    settings.rotation = rotation;
    return engine::Instantiate(original, settings);
}

void BaseCorvaneContext::ScannedSingletonDestroyOnLoad(engine::SceneObject*) {}

// Prototype configurations are set up before the singletons. The started flag is set last, so it
// stays false if either step throws.
void BaseCorvaneContext::InitBeans()
{
    InitPrototypeConfigs();
    InitSingletons();
    started_ = true;
}

void BaseCorvaneContext::RegisterBeansOf(engine::SceneObject& object, bool includeInactive, bool skipKnown)
{
    object.GetComponentsInChildren<IBean>(scratchBeans_, includeInactive);
    // scratchBeans_ is a shared buffer; the loop runs on a copy so that another use of the buffer
    // cannot change it midway.
    const std::vector<IBean*> found = scratchBeans_;
    for (IBean* bean : found) {
        if (skipKnown && singletonBeanSet_.count(bean) != 0) {
            continue;
        }
        AddToSingletonContext(bean);
    }
}

void BaseCorvaneContext::ScanForSingletons(std::vector<engine::SceneObject*>& roots,
                                           std::vector<engine::SceneObject*>& found)
{
    for (engine::SceneObject* root : roots) {
        // A component of the root that could not be made leaves its slot missing: reported when the walk
        // over the root's components reaches that slot.
        const int missing = root->MissingComponentSlot();
        const auto throwMissing = [root] {
            throw engine::MissingComponentException(
                FormatText("SceneObject ({0}) have some missing components", {root->Name()}));
        };
        bool marked = false;
        // The walk begins at slot 1 and ends at the first singleton. With a gap in slot 2, a
        // singleton in slot 1 ends it before the gap is reached, while without one the scan throws
        // at slot 2.
        for (int i = 1; i < root->ComponentCount(); ++i) {
            if (i == missing) {
                throwMissing();
            }
            engine::Component* component = root->GetComponentAt(i);
            const TypeInfo* type = engine::TypeRegistry::Find(std::type_index(typeid(*component)));
            // The mark must be on the component's own class; one inherited from a base does not
            // make the root a singleton.
            if (type == nullptr || !type->HasOwnMark(engine::TypeMark::Singleton)) {
                continue;
            }
            found.push_back(root);
            // One marked component registers the beans found across the whole root, except
            // inactive ones and those already registered.
            RegisterBeansOf(*root, false, true);
            ScannedSingletonDestroyOnLoad(root);
            marked = true;
            break;
        }
        // A gap behind the last listed component lies outside the loop's range, so it is checked
        // here, and only when no singleton ended the walk.
        if (!marked && missing >= root->ComponentCount()) {
            throwMissing();
        }
    }
}

// The order matters: copies are made and beans filed first, so that injection can find each of
// them, then fields are filled, hooks run and objects activated.
void BaseCorvaneContext::InitSingletons()
{
    engine::SceneObject* self = GetSceneObject();
    std::vector<engine::SceneObject*> copies;
    const auto copyTemplate = [&](const engine::SceneObject* original) {
        if (original == nullptr) {
            engine::Log::Error("Corvane: a singleton template is missing in " + self->Name());
            return;
        }
        engine::SceneObject* copy =
            InstatiateSceneObject(*original, engine::Vector3::Zero(), engine::Quaternion::Identity(), self->GetTransform());
        // Objects are meant to stay inactive until the last loop of this method, after injection
        // and hooks. An active template is reported but its copy is still used.
        if (original->ActiveSelf()) {
            engine::Log::Error(FormatText(
                "Template {0} active flag should be set to false. Otherwise invokation order will be violated.",
                {original->Name()}));
        }
        if (copy != nullptr) {
            copies.push_back(copy);
        }
    };
    for (const auto& prefab : SingletonBeanTemplates) {
        copyTemplate(prefab ? prefab->Root() : nullptr);
    }
    for (const auto& handle : SingletonBeanTemplateObjects) {
        copyTemplate(handle.Get());
    }

    // The context is filed first, so beans can inject it, and it is handled ahead of the others in
    // registration order.
    AddToSingletonContext(this);
    for (const auto& bean : plainBeans_) {
        AddToSingletonContext(bean.get());
    }

    // The context's own object is taken out of the scan, since the context and the copies placed
    // under it are registered directly.
    std::vector<engine::SceneObject*> roots = self->GetScene()->RootObjects();
    roots.erase(std::remove(roots.begin(), roots.end(), self), roots.end());

    std::vector<engine::SceneObject*> activation;
    // An empty preset handle is skipped without a message, unlike a missing template.
    for (const auto& handle : SingletonBeanPresetObjects) {
        if (engine::SceneObject* preset = handle.Get()) {
            activation.push_back(preset);
        }
    }
    // Presets go before copies, and this order carries over to registration and activation.
    activation.insert(activation.end(), copies.begin(), copies.end());
    for (engine::SceneObject* object : activation) {
        // A preset can itself be a scene root; removing it here keeps the scan from handling it
        // and listing it for activation again.
        roots.erase(std::remove(roots.begin(), roots.end(), object), roots.end());
        if (object->ActiveSelf()) {
            engine::Log::Error(FormatText(
                "Singleton's {0} active flag should be set to false. Otherwise invokation order will be violated.",
                {object->Name()}));
        }
        // Inactive components must be included, because these objects are expected to be inactive
        // at this point.
        RegisterBeansOf(*object, true, false);
    }

    // Marked roots are appended to the activation list, so they are activated after the presets
    // and copies.
    ScanForSingletons(roots, activation);

    // Works on a snapshot, so a bean registered during injection or by a hook does not disturb the
    // loops.
    const std::vector<IBean*> beans = singletonBeans_;
    for (IBean* bean : beans) {
        InjectBeanFields(bean);
    }
    // Runs after the whole injection loop, so a hook finds its own fields filled, and so do the
    // beans it calls.
    PostResolve(beans);

    // Activation comes last; if injection or a hook throws, these objects are not activated here.
    for (engine::SceneObject* object : activation) {
        object->SetActive(true);
    }
}

} // namespace Zumbra
