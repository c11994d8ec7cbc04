/*
 * Stores the descriptions of registered types and does the work they make possible: lookup by name
 * or C++ type, creation, casting, field access, deep copying and handle remapping. A description
 * enters through TypeAccess::Adopt, which flattens its interfaces and then files it under one
 * lock; Find and All read those tables under the same lock. Work on an object goes level by level:
 * each TypeInfo handles its own fields and passes the object, upcast, to its base. FieldInfo hides
 * whether a field is a member or a getter/setter pair, so copying, injection and remapping share
 * one path through Read and Write.
 */
#include "engine/core/TypeRegistry.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

namespace engine {

namespace {

// Entries are added and not removed. The maps and `ordered` hold raw pointers into `owned`; these
// survive growth of the vector because each TypeInfo has its own heap allocation.
struct RegistryData {
    std::mutex mutex; // registration can happen from static initialisers of several translation units
    std::vector<std::unique_ptr<TypeInfo>> owned;
    std::vector<const TypeInfo*> ordered;
    std::unordered_map<std::string, const TypeInfo*> byName;
    std::unordered_map<std::type_index, const TypeInfo*> byCpp;
};

RegistryData& Data()
{
    // Built on the first call, so a static initialiser in another translation unit can register a
    // type whatever order the units are initialised in.
    static RegistryData data;
    return data;
}

void AddUnique(std::vector<const TypeInfo*>& out, const TypeInfo* type)
{
    if (std::find(out.begin(), out.end(), type) == out.end()) out.push_back(type);
}

} // namespace

// ---------------------------------------------------------------------------------------------

std::string_view EnumInfo::NameOf(std::int64_t value) const
{
    // The first entry wins when two names share a value: with {"A", 1}, {"B", 1} the value 1 reads
    // back as "A".
    for (const EnumEntry& e : entries_) {
        if (e.value == value) return e.name;
    }
    return {};
}

bool EnumInfo::ValueOf(std::string_view name, std::int64_t& value) const
{
    // `value` is written only on a match, so a caller's default survives a failed lookup.
    for (const EnumEntry& e : entries_) {
        if (e.name == name) {
            value = e.value;
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------------------

ObjectPtr& ObjectPtr::operator=(ObjectPtr&& other) noexcept
{
    // Without the self-check, Reset would destroy the very object being moved. Reset must also run
    // before type_ is replaced, since it destroys the old object through the old type.
    if (this != &other) {
        Reset();
        ptr_ = std::exchange(other.ptr_, nullptr);
        type_ = other.type_;
    }
    return *this;
}

void ObjectPtr::Reset()
{
    if (ptr_ && type_ && type_->destroy_) type_->destroy_(ptr_);
    ptr_ = nullptr;
}

// ---------------------------------------------------------------------------------------------

const TypeInfo* FieldInfo::InjectElementType() const
{
    if (inject_ == InjectKind::None) return nullptr;
    // A list is unwrapped by one level, so both `IClock*` and `std::vector<IClock*>` give IClock.
    const ValueType* t = type_;
    if (t->kind == ValueKind::List) t = &t->element();
    return t->objectType ? &t->objectType() : nullptr;
}

namespace {

// A property's temporary value, destroyed however the call that uses it ends (a failed read throws).
struct PropertyTemp {
    const ValueType& type;
    void* value;
    explicit PropertyTemp(const ValueType& t) : type(t), value(t.construct()) {}
    ~PropertyTemp() { type.destroy(value); }
    PropertyTemp(const PropertyTemp&) = delete;
    PropertyTemp& operator=(const PropertyTemp&) = delete;
};

} // namespace

void FieldInfo::Read(const void* obj, const std::function<void(const void* value)>& fn) const
{
    // A member field is passed by its own address; the const_cast is needed only because address_
    // takes a mutable pointer, and fn still sees const. For a property, the pointer given to fn
    // dies with the temporary when Read returns, so fn must not keep it.
    if (address_) {
        fn(address_(const_cast<void*>(obj)));
        return;
    }
    const PropertyTemp temp(*type_);
    getter_(obj, temp.value);
    fn(temp.value);
}

bool FieldInfo::Write(void* obj, const std::function<bool(void* value)>& fn) const
{
    // When fn returns false, a property keeps its old value because the setter is skipped, but a
    // member field was edited in place and keeps whatever fn already did to it.
    if (address_) return fn(address_(obj));
    const PropertyTemp temp(*type_);
    getter_(obj, temp.value);
    const bool ok = fn(temp.value);
    if (ok) setter_(obj, temp.value);
    return ok;
}

bool FieldInfo::SetInjected(void* obj, std::span<const ObjectView> beans) const
{
    if (inject_ == InjectKind::None) return false;
    return Write(obj, [&](void* value) {
        const ValueType& t = *type_;
        if (t.kind == ValueKind::Pointer) {
            // A single field takes zero or one bean: zero stores null through an empty view, two
            // or more are refused before the value is touched.
            if (beans.size() > 1) return false;
            return t.setPointer(value, beans.empty() ? ObjectView{} : beans[0]);
        }
        if (t.kind == ValueKind::ObjectRef) {
            if (beans.size() > 1) return false;
            return t.setRef(value, beans.empty() ? ObjectView{} : beans[0]);
        }
        if (t.kind != ValueKind::List) return false;
        const ValueType& element = t.element();
        t.listResize(value, 0);
        t.listResize(value, beans.size());
        for (std::size_t i = 0; i < beans.size(); ++i) {
            void* slot = t.listAt(value, i);
            const bool ok = element.kind == ValueKind::Pointer  ? element.setPointer(slot, beans[i])
                            : element.kind == ValueKind::ObjectRef ? element.setRef(slot, beans[i])
                                                                  : false;
            // A half-filled list is never left behind: with three beans of which the second has
            // the wrong type, slot 0 is set, slot 1 fails, and the list is emptied again.
            if (!ok) {
                t.listResize(value, 0);
                return false;
            }
        }
        return true;
    });
}

void FieldInfo::ClearInjected(void* obj) const
{
    // An empty span means null for a pointer, a reset handle, or an empty list. On a field that is
    // not Inject this does nothing.
    SetInjected(obj, {});
}

// ---------------------------------------------------------------------------------------------

std::string_view TypeInfo::ShortName() const
{
    // "Game.Mover" has its last dot at index 4, so the result starts at 5: "Mover". A name without
    // a dot is returned whole. The view points into name_.
    const auto dot = name_.rfind('.');
    return dot == std::string::npos ? std::string_view(name_) : std::string_view(name_).substr(dot + 1);
}

std::span<const TypeInfo* const> TypeInfo::DeclaredInterfaces() const
{
    return declaredInterfaces_;
}

std::span<const TypeInfo* const> TypeInfo::AllInterfaces() const
{
    return allInterfaces_;
}

void TypeInfo::CollectInterfaces(std::vector<const TypeInfo*>& out) const
{
    // Depth first, keeping the first position of each interface: a type declaring A and B, both
    // extending X, yields A, X, B. It reads the parents' declaredInterfaces_, so they must have
    // been through Finish already.
    for (const TypeInfo* i : declaredInterfaces_) {
        AddUnique(out, i);
        i->CollectInterfaces(out);
    }
    if (base_) base_->CollectInterfaces(out);
}

void TypeInfo::Finish()
{
    declaredInterfaces_.clear();
    // Calling p.type() registers the interface if this is its first use, which re-enters Adopt for
    // that interface.
    for (const Parent& p : interfaceParents_) declaredInterfaces_.push_back(&p.type());
    allInterfaces_.clear();
    CollectInterfaces(allInterfaces_);
}

std::vector<const TypeInfo*> TypeInfo::BaseChain() const
{
    std::vector<const TypeInfo*> chain;
    for (const TypeInfo* t = this; t; t = t->base_) chain.push_back(t);
    return chain;
}

bool TypeInfo::IsOrDerivesFrom(const TypeInfo& other) const
{
    if (&other == this) return true;
    // Interfaces are looked up in the flattened list, since the base_ walk below visits classes
    // only. Types are compared by address.
    if (other.IsInterface()) return std::find(allInterfaces_.begin(), allInterfaces_.end(), &other) != allInterfaces_.end();
    for (const TypeInfo* t = base_; t; t = t->base_) {
        if (t == &other) return true;
    }
    return false;
}

const TypeInfo* TypeInfo::MarkSource(TypeMark mark) const
{
    if (HasOwnMark(mark)) return this;
    // A mark that is not inherited stops here; otherwise the nearest marked base wins, so a marked
    // class hides the marks of the bases above it. Interfaces are not consulted.
    if (!IsInheritedMark(mark)) return nullptr;
    for (const TypeInfo* t = base_; t; t = t->base_) {
        if (t->HasOwnMark(mark)) return t;
    }
    return nullptr;
}

std::vector<const TypeInfo*> TypeInfo::MarkTypes(TypeMark mark) const
{
    std::vector<const TypeInfo*> out;
    if (const TypeInfo* source = MarkSource(mark)) {
        // The getters are called here and not when the mark is declared, so two types can list
        // each other without registering in a circle.
        for (TypeGetter g : source->markTypes_[static_cast<std::size_t>(mark)]) out.push_back(&g());
    }
    return out;
}

void TypeInfo::ForEachField(const std::function<void(const FieldInfo&)>& fn) const
{
    if (base_) base_->ForEachField(fn);
    for (const FieldInfo& f : fields_) fn(f);
}

void TypeInfo::ForEachField(void* object, const std::function<void(const FieldInfo&, void* owner)>& fn) const
{
    // Field addresses are computed from the owner's subobject, which can sit at a different
    // address than the derived object, hence the upcast at each level.
    if (base_) base_->ForEachField(upcastToBase_(object), fn);
    for (const FieldInfo& f : fields_) fn(f, object);
}

const FieldInfo* TypeInfo::FindField(std::string_view name) const
{
    // A field declared here hides a base field of the same name, although ForEachField visits
    // both.
    for (const TypeInfo* t = this; t; t = t->base_) {
        for (const FieldInfo& f : t->fields_) {
            if (f.Name() == name) return &f;
        }
    }
    return nullptr;
}

ObjectPtr TypeInfo::Create() const
{
    if (!create_) return {};
    return ObjectPtr(create_(), this);
}

ObjectPtr TypeInfo::Clone(const void* object) const
{
    // `object` must be exactly of this type: copyConstruct_ casts the pointer without checking it.
    if (!object || !copyConstruct_) return {};
    void* copy = copyConstruct_(object);
    return copy ? ObjectPtr(copy, this) : ObjectPtr();
}

void TypeInfo::CopyFields(void* dst, const void* src) const
{
    // Prefab copies run through here: plain member fields are copied without the function wrappers.
    if (base_) base_->CopyFields(upcastToBase_(dst), upcastToBase_(const_cast<void*>(src)));
    for (const FieldInfo& field : fields_) {
        const ValueType& type = field.Type();
        // Value types that cannot be copied have no copy operation; dst keeps the value it had.
        if (!type.copy) continue;
        if (!field.IsProperty()) {
            type.copy(field.Address(dst), field.Address(const_cast<void*>(src)));
            continue;
        }
        // Property to property: src's getter fills one temporary, dst's current value fills
        // another, the copy overwrites the second, and dst's setter receives it.
        field.Read(src, [&](const void* value) {
            field.Write(dst, [&](void* target) {
                type.copy(target, value);
                return true;
            });
        });
    }
}

void* TypeInfo::CastTo(void* object, const TypeInfo& target) const
{
    if (!object) return nullptr;
    if (&target == this) return object;
    // Each step applies that edge's own upcast, so the pointer is adjusted on the way to `target`.
    // The base class is searched before the interfaces, and the first path that reaches the target
    // decides the address.
    if (base_) {
        if (void* r = base_->CastTo(upcastToBase_(object), target)) return r;
    }
    for (const Parent& p : interfaceParents_) {
        if (void* r = p.type().CastTo(p.upcast(object), target)) return r;
    }
    return nullptr;
}

void TypeInfo::AfterLoad(void* object) const
{
    // Bases go first, so a derived hook runs on an object whose base hooks have finished.
    if (base_) base_->AfterLoad(upcastToBase_(object));
    for (const auto& hook : afterLoad_) hook(object);
}

namespace {

void RemapValue(const ValueType& type, void* value, const void* remap)
{
    switch (type.kind) {
    case ValueKind::ObjectRef:
        if (type.remap) type.remap(value, remap);
        break;
    case ValueKind::List: {
        const ValueType& element = type.element();
        const std::size_t n = type.listSize(value);
        for (std::size_t i = 0; i < n; ++i) RemapValue(element, type.listAt(value, i), remap);
        break;
    }
    case ValueKind::Struct:
    case ValueKind::Owned: {
        // The view carries the dynamic type of an owned object, so handles in a derived record's
        // own fields are remapped too. An empty owner gives an empty view and is skipped.
        const ObjectView view = type.view(value);
        if (view) view.type->RemapFields(view.ptr, remap);
        break;
    }
    default:
        break;
    }
}

} // namespace

void TypeInfo::RemapFields(void* object, const void* referenceRemap) const
{
    if (base_) base_->RemapFields(upcastToBase_(object), referenceRemap);
    for (const FieldInfo& field : fields_) {
        const ValueKind kind = field.Type().kind;
        // Only these kinds can hold a handle, directly or nested. Filtering first also spares
        // other properties a needless getter and setter call.
        if (kind != ValueKind::ObjectRef && kind != ValueKind::List && kind != ValueKind::Struct && kind != ValueKind::Owned) continue;
        if (!field.IsProperty()) {
            RemapValue(field.Type(), field.Address(object), referenceRemap);
            continue;
        }
        field.Write(object, [&](void* value) {
            RemapValue(field.Type(), value, referenceRemap);
            return true;
        });
    }
}

// ---------------------------------------------------------------------------------------------

const TypeInfo& TypeAccess::Adopt(std::unique_ptr<TypeInfo> info)
{
    // Must come before the lock: Finish can register parent interfaces through this same function,
    // and std::mutex cannot be locked twice by one thread.
    info->Finish();
    RegistryData& data = Data();
    const std::lock_guard lock(data.mutex);
    const TypeInfo* result = info.get();
    // emplace leaves an existing entry alone, so a second type with the same name is still filed
    // below and stays reachable by C++ type and through All.
    auto [it, inserted] = data.byName.emplace(info->Name(), result);
    if (!inserted) {
        Log::Error("TypeRegistry: two types share the full name '" + info->Name() + "'; Find keeps the first");
    }
    data.byCpp.emplace(info->CppType(), result);
    data.ordered.push_back(result);
    data.owned.push_back(std::move(info));
    return *result;
}

const TypeInfo* TypeRegistry::Find(std::string_view fullName)
{
    RegistryData& data = Data();
    const std::lock_guard lock(data.mutex);
    const auto it = data.byName.find(std::string(fullName));
    return it == data.byName.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index cppType)
{
    RegistryData& data = Data();
    const std::lock_guard lock(data.mutex);
    const auto it = data.byCpp.find(cppType);
    return it == data.byCpp.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All()
{
    RegistryData& data = Data();
    const std::lock_guard lock(data.mutex);
    // Returns a copy taken under the lock, so the caller can walk it while other types register.
    return data.ordered;
}

std::string CreateError(std::string_view fullName, const TypeInfo* type, const TypeInfo* required)
{
    // The null test comes first because the later ones dereference `type`. An interface is also
    // flagged abstract, so it is tested before IsAbstract to get the more exact wording.
    if (!type) return "Unknown type '" + std::string(fullName) + "'";
    if (!type->IsConstructible()) {
        return "Type '" + std::string(fullName) + "' cannot be created (" +
               (type->IsInterface() ? "an interface" : type->IsAbstract() ? "abstract" : "no default constructor") + ")";
    }
    if (required && !type->IsOrDerivesFrom(*required)) {
        return "Type '" + std::string(fullName) + "' is not a '" + required->Name() + "'";
    }
    return {};
}

ObjectPtr TypeRegistry::Create(std::string_view fullName, std::string* error)
{
    const TypeInfo* type = Find(fullName);
    std::string message = CreateError(fullName, type, nullptr);
    if (!message.empty()) {
        // *error is written only on failure; on success the caller's string is left as it was.
        if (error) *error = std::move(message);
        return {};
    }
    return type->Create();
}

const TypeInfo& TypeAccess::External(std::type_index cppType, std::string name, const TypeInfo* base, void* (*upcast)(void*))
{
    std::unique_ptr<TypeInfo> info(new TypeInfo(cppType));
    info->name_ = std::move(name);
    // With create_ left null, IsConstructible is false and CreateError reports the type as
    // abstract.
    info->abstract_ = true; // created by the engine itself, never by name
    info->base_ = base;
    info->upcastToBase_ = upcast;
    // MarkTypes indexes this vector by mark, so it needs one slot per mark even when none is set.
    info->markTypes_.resize(static_cast<std::size_t>(TypeMark::Count));
    return Adopt(std::move(info));
}

bool IsOrDerivesFrom(const TypeInfo& type, const TypeInfo& base)
{
    return type.IsOrDerivesFrom(base);
}

} // namespace engine
