#pragma once

// Reflection by registration. Each registered type declares once: its full name, its base, the
// interfaces it implements (in declared order), its marks and its fields. That one declaration
// serves asset loading and saving, prefab copying and the container's Inject fields.
//
// A class or record:
//
//     class Mover : public engine::Component, public IMovable {
//         ENGINE_COMPONENT(Mover, engine::Component)      // components: also Clone and RemapReferences
//     public:
//         float speed = 1.0f;
//         engine::Handle<engine::Transform> target;      // rewired when a prefab is instantiated
//     private:
//         IClock* clock = nullptr;                       // filled by the container
//     };
//     struct Upgrade { ENGINE_TYPE(Upgrade, void); std::string statName; float modifier = 0; };
//
//     // Mover.cpp (one ENGINE_REFLECT per ENGINE_TYPE / ENGINE_COMPONENT, at namespace scope)
//     ENGINE_REFLECT(Mover, "Game.Mover") {
//         t.Implements<IMovable>();                      // declared interfaces, in order
//         t.Mark(engine::TypeMark::Singleton);           // t.Mark<IA, IB>(TypeMark::PostResolveDependency)
//         ENGINE_FIELD(speed);
//         ENGINE_FIELD(target);
//         ENGINE_INJECT(clock);                          // .Protected(), .Array(), .Transient() chain on
//     }
//
// An interface (header only):  class IMovable : public virtual IBean { public: ENGINE_INTERFACE(IMovable, "Game.IMovable", IBean) ... };
// A header-only type (templates): ENGINE_TYPE_INLINE(T, Base, "Name") { ENGINE_FIELD(x); }
// An enumeration:  ENGINE_ENUM(Kind, "Game.Kind", {"A", Kind::A}, {"B", Kind::B})  (in the enum's namespace)
//
// Types declared with ENGINE_REFLECT are registered before main, so Find and Create see them by name,
// as long as their object file is linked: a type named only by content needs some code to refer to it
// (a module's RegisterXTypes() touching TypeOf<T>()). Types declared inline register on first use.
// Copies (Clone, prefab instances) are made from the registered fields: default-construct, then copy
// each field deeply (owned objects are cloned); members that are not registered keep their defaults.

#include "engine/core/Handle.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

namespace engine {

class TypeInfo;
struct ValueType;
struct TypeAccess;
template <class T> class TypeBuilder;

/// Names a C++ type for lookups found by argument-dependent lookup (never converts between types).
template <class T> struct TypeTag {};

using TypeGetter = const TypeInfo& (*)();
using ValueTypeGetter = const ValueType& (*)();

/// Class marks. Singleton is not inherited; PostResolveDependency is inherited from the nearest
/// marked base unless the class carries its own. Add new marks here with their inheritance rule.
enum class TypeMark : std::uint32_t {
    Singleton = 0,
    PostResolveDependency = 1,
    Count
};

/// Whether a mark passes from a base class to its subclasses.
constexpr bool IsInheritedMark(TypeMark mark) { return mark == TypeMark::PostResolveDependency; }

enum class TypeKind : std::uint8_t { Class, Interface };

/// How a field was declared, for callers that need C#-like visibility rules per class level.
enum class FieldAccess : std::uint8_t { Private, Protected, Public };

/// The container's injection kind of a field.
enum class InjectKind : std::uint8_t { None, Single, Array, Collection };

/// What a value is, so loaders and savers know how to read and write it.
enum class ValueKind : std::uint8_t {
    Bool,
    Int,        // any integer type
    Float,      // float or double
    String,     // std::string
    Enum,       // an enumeration (names from ENGINE_ENUM when registered)
    Struct,     // a registered record held by value
    FloatTuple, // vectors, quaternions, colours, rects: a fixed number of floats
    Curve,      // keyed curve
    Gradient,   // colour gradient
    List,       // std::vector of any value
    Owned,      // std::unique_ptr to a registered (possibly polymorphic) object
    Pointer,    // raw pointer to a registered type: not saved, used by Inject fields
    ObjectRef,  // Handle to a scene object or component in the same scene or prefab
    AssetRef,   // reference to another asset by path
};

/// One name of an enumeration and its numeric value.
struct EnumEntry {
    std::string_view name;
    std::int64_t value;
};

/// Names and values of a registered enumeration (values may be sparse).
class EnumInfo {
public:
    EnumInfo(std::string name, std::vector<EnumEntry> entries) : name_(std::move(name)), entries_(std::move(entries)) {}
    const std::string& Name() const { return name_; }
    std::span<const EnumEntry> Entries() const { return entries_; }
    /// The name of a value; empty when the value has no name.
    std::string_view NameOf(std::int64_t value) const;
    /// The value of a name; false when no entry has that name (exact, case-sensitive).
    bool ValueOf(std::string_view name, std::int64_t& value) const;

private:
    std::string name_;
    std::vector<EnumEntry> entries_;
};

/// One key of a curve as the reflection layer moves it (time, value, tangents).
struct CurveKeyData {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
};

/// One colour or alpha key of a gradient.
struct GradientKeyData {
    float time = 0.0f;
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
};

/// A non-owning view of a registered object: a pointer to its subobject of `type`.
struct ObjectView {
    void* ptr = nullptr;
    const TypeInfo* type = nullptr;

    explicit operator bool() const { return ptr != nullptr && type != nullptr; }
    /// The object as T (an upcast through the registered bases and interfaces); nullptr when it is not a T.
    template <class T> T* As() const;
    /// A view of p under its dynamic registered type (falls back to T when the dynamic type is not registered).
    template <class T> static ObjectView From(T* p);
};

/// Owns an object created through the registry (Create, Clone); destroys it with its own type.
class ObjectPtr {
public:
    ObjectPtr() = default;
    ObjectPtr(void* ptr, const TypeInfo* type) : ptr_(ptr), type_(type) {}
    ObjectPtr(ObjectPtr&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)), type_(other.type_) {}
    ObjectPtr& operator=(ObjectPtr&& other) noexcept;
    ObjectPtr(const ObjectPtr&) = delete;
    ObjectPtr& operator=(const ObjectPtr&) = delete;
    ~ObjectPtr() { Reset(); }

    explicit operator bool() const { return ptr_ != nullptr; }
    void* Get() const { return ptr_; }
    const TypeInfo* Type() const { return type_; }
    ObjectView View() const { return {ptr_, type_}; }
    /// Destroys the object, if any.
    void Reset();
    /// Gives up ownership without destroying the object; returns the most-derived object pointer.
    void* Detach() { return std::exchange(ptr_, nullptr); }
    /// Hands the object to a shared owner that destroys it with its own type; empty when there is none.
    std::shared_ptr<void> Share() &&
    {
        const TypeInfo* type = type_;
        void* p = Detach();
        if (!p) return {};
        return std::shared_ptr<void>(p, [type](void* object) { ObjectPtr owned(object, type); });
    }
    /// Hands the object over as T; empty (and the object kept here) when it is not a T or T cannot delete it.
    template <class T> std::unique_ptr<T> Release();

private:
    void* ptr_ = nullptr; // the most-derived object
    const TypeInfo* type_ = nullptr;
};

/// Describes how to read and write one C++ value type. Only the operations of its kind are set.
/// Instances are static (ValueTypeOf<T>()); compare them by address.
struct ValueType {
    ValueKind kind = ValueKind::Int;
    std::string_view cppName;

    // Temporaries (property fields, list elements) and copies.
    void* (*construct)() = nullptr;
    void (*destroy)(void*) = nullptr;
    void (*copy)(void* dst, const void* src) = nullptr; // deep copy (owned objects are cloned)

    // Bool / Int / Enum
    bool (*getBool)(const void*) = nullptr;
    void (*setBool)(void*, bool) = nullptr;
    std::int64_t (*getInt)(const void*) = nullptr;
    void (*setInt)(void*, std::int64_t) = nullptr;
    std::int64_t minInt = 0;
    std::uint64_t maxInt = 0;
    const EnumInfo* (*enumInfo)() = nullptr; // null for enums without names
    bool flags = false;                       // Enum: a set of named bits (a list of names in files)

    // Float
    bool doublePrecision = false;
    double (*getFloat)(const void*) = nullptr;
    void (*setFloat)(void*, double) = nullptr;

    // String
    const std::string& (*getString)(const void*) = nullptr;
    void (*setString)(void*, std::string_view) = nullptr;

    // Struct, Owned, Pointer, ObjectRef, AssetRef: the (base) type of the held object.
    TypeGetter objectType = nullptr;
    ObjectView (*view)(void*) = nullptr;           // Struct: the record; Owned/Pointer: the held object or empty
    void (*reset)(void*, ObjectPtr&&) = nullptr;   // Owned: replace the held object (false kinds are rejected by the caller)
    bool (*setPointer)(void*, ObjectView) = nullptr; // Pointer: point at the object; false when it is not of the type

    // FloatTuple
    int tupleSize = 0;
    const char* const* tupleNames = nullptr; // component names, e.g. "x","y","z"
    bool isRotation = false;                 // quaternion: also accepts Euler degrees
    void (*getFloats)(const void*, float*) = nullptr;
    void (*setFloats)(void*, const float*) = nullptr;

    // Curve
    void (*getCurveKeys)(const void*, std::vector<CurveKeyData>&) = nullptr;
    void (*setCurveKeys)(void*, std::span<const CurveKeyData>) = nullptr;

    // Gradient: colour keys use r,g,b; alpha keys use a.
    void (*getGradient)(const void*, std::vector<GradientKeyData>& colors, std::vector<GradientKeyData>& alphas) = nullptr;
    void (*setGradient)(void*, std::span<const GradientKeyData> colors, std::span<const GradientKeyData> alphas) = nullptr;

    // List
    ValueTypeGetter element = nullptr;
    std::size_t (*listSize)(const void*) = nullptr;
    void (*listResize)(void*, std::size_t) = nullptr;
    void* (*listAt)(void*, std::size_t) = nullptr;

    // ObjectRef: the Handle's target as an object view, and setting it from one (the handle type checks it).
    ObjectView (*getRef)(const void*) = nullptr;
    bool (*setRef)(void*, ObjectView) = nullptr;
    // ObjectRef remapping for prefab copies; the argument is a const ReferenceRemap*.
    void (*remap)(void*, const void* referenceRemap) = nullptr;

    // AssetRef
    const std::string& (*assetPath)(const void*) = nullptr;
    ObjectView (*assetView)(const void*) = nullptr;
    /// Sets path and object (object is the asset's shared owner; its dynamic type is `type`); false on a type mismatch.
    bool (*setAsset)(void*, const std::string& path, const std::shared_ptr<void>& object, const TypeInfo* type) = nullptr;

    /// True when values of this type are read from and written to asset files.
    bool IsSerialisable() const { return kind != ValueKind::Pointer; }
};

/// One registered field of a type.
class FieldInfo {
public:
    const std::string& Name() const { return name_; }
    const ValueType& Type() const { return *type_; }
    const TypeInfo& Owner() const { return *owner_; }
    FieldAccess Access() const { return access_; }
    /// The injection kind; None for fields not marked Inject.
    InjectKind Inject() const { return inject_; }
    bool IsInject() const { return inject_ != InjectKind::None; }
    /// Transient fields are copied with prefabs but never read from or written to files.
    bool IsTransient() const { return transient_; }
    /// True for fields read and written through a getter/setter pair.
    bool IsProperty() const { return !address_; }
    /// The element type of an Inject field (the pointee of a single field, of the list's elements otherwise); nullptr otherwise.
    const TypeInfo* InjectElementType() const;

    /// The address of the field inside obj (obj points at the owner's subobject); nullptr for property fields.
    void* Address(void* obj) const { return address_ ? address_(obj) : nullptr; }
    /// Calls fn with the field's current value (a temporary copy for property fields).
    void Read(const void* obj, const std::function<void(const void* value)>& fn) const;
    /// Lets fn change the value in place (for properties: reads, calls fn, then writes); returns fn's result.
    bool Write(void* obj, const std::function<bool(void* value)>& fn) const;

    /// Injects one bean (Single) or a list of beans (Array, Collection); false when a bean is not of the element type or the field is not Inject.
    bool SetInjected(void* obj, std::span<const ObjectView> beans) const;
    /// Clears an Inject field (null pointer, empty list).
    void ClearInjected(void* obj) const;

private:
    friend class TypeInfo;
    template <class T> friend class TypeBuilder;
    template <class T> friend class FieldBuilder;

    std::string name_;
    const ValueType* type_ = nullptr;
    const TypeInfo* owner_ = nullptr;
    FieldAccess access_ = FieldAccess::Public;
    InjectKind inject_ = InjectKind::None;
    bool transient_ = false;
    std::function<void*(void*)> address_;
    std::function<void(const void* obj, void* out)> getter_;
    std::function<void(void* obj, const void* in)> setter_;
};

/// The registered description of one class, record or interface.
class TypeInfo {
public:
    TypeInfo(const TypeInfo&) = delete;
    TypeInfo& operator=(const TypeInfo&) = delete;

    /// Full name, e.g. "Zumbra.Velk.Common.Item.ShopItemInfo" or "engine.Transform".
    const std::string& Name() const { return name_; }
    /// The part of the full name after the last '.'.
    std::string_view ShortName() const;
    std::type_index CppType() const { return cppType_; }
    TypeKind Kind() const { return kind_; }
    bool IsInterface() const { return kind_ == TypeKind::Interface; }
    bool IsAbstract() const { return abstract_; }
    /// True when Create can make an instance (not abstract, default-constructible).
    bool IsConstructible() const { return create_ != nullptr; }

    /// The registered base class, or nullptr.
    const TypeInfo* Base() const { return base_; }
    /// The interfaces this type declares itself, in declared order.
    std::span<const TypeInfo* const> DeclaredInterfaces() const;
    /// Every interface implemented directly, through bases or through other interfaces, each once: for each
    /// declared interface in order, the interface then its own interfaces; then those of the base class.
    std::span<const TypeInfo* const> AllInterfaces() const;
    /// This type followed by each registered base class, nearest first.
    std::vector<const TypeInfo*> BaseChain() const;
    /// True when this is `other`, or derives from it or implements it.
    bool IsOrDerivesFrom(const TypeInfo& other) const;

    /// True when this class carries the mark itself.
    bool HasOwnMark(TypeMark mark) const { return (ownMarks_ >> static_cast<unsigned>(mark)) & 1u; }
    /// True when the mark applies to this class (own, or inherited for inherited marks).
    bool HasMark(TypeMark mark) const { return MarkSource(mark) != nullptr; }
    /// The class whose own mark applies here (this or the nearest marked base for inherited marks); nullptr when none.
    const TypeInfo* MarkSource(TypeMark mark) const;
    /// The types listed by the applying mark (e.g. PostResolveDependency's dependencies); empty when none.
    std::vector<const TypeInfo*> MarkTypes(TypeMark mark) const;

    /// Fields this type declares itself, in declared order.
    std::span<const FieldInfo> DeclaredFields() const { return fields_; }
    /// Calls fn for every field of this type and its bases, the root base's fields first.
    void ForEachField(const std::function<void(const FieldInfo&)>& fn) const;
    /// Like ForEachField, also passing obj (a view of this type) cast to each field's owner class.
    void ForEachField(void* object, const std::function<void(const FieldInfo&, void* owner)>& fn) const;
    /// The field of this name declared here or in a base (nearest first); nullptr when none.
    const FieldInfo* FindField(std::string_view name) const;

    /// Creates a default instance; empty when the type is not constructible.
    ObjectPtr Create() const;
    /// Copies an instance of this exact type (copy constructor, or default-construct and copy the fields); empty when impossible.
    ObjectPtr Clone(const void* object) const;
    /// Copies the registered fields of this type and its bases from src to dst (both views of this type).
    void CopyFields(void* dst, const void* src) const;
    /// Upcasts a pointer to this type's subobject to `target`; nullptr when this is not a `target`.
    void* CastTo(void* object, const TypeInfo& target) const;
    /// Runs the type's after-load hooks (bases first) on an object just read from a file.
    void AfterLoad(void* object) const;
    /// Rewires every registered Handle field of the object (all levels); remap is a const ReferenceRemap*.
    void RemapFields(void* object, const void* referenceRemap) const;

private:
    friend struct TypeAccess;
    friend class ObjectPtr;
    template <class T> friend class TypeBuilder;
    explicit TypeInfo(std::type_index cppType) : cppType_(cppType) {}
    void Finish();
    void CollectInterfaces(std::vector<const TypeInfo*>& out) const;

    struct Parent {
        TypeGetter type;
        void* (*upcast)(void*);
    };

    std::string name_;
    std::type_index cppType_;
    TypeKind kind_ = TypeKind::Class;
    bool abstract_ = false;
    const TypeInfo* base_ = nullptr;
    void* (*upcastToBase_)(void*) = nullptr;
    std::vector<Parent> interfaceParents_;
    std::vector<const TypeInfo*> declaredInterfaces_;
    std::vector<const TypeInfo*> allInterfaces_;
    std::uint32_t ownMarks_ = 0;
    std::vector<std::vector<TypeGetter>> markTypes_; // indexed by TypeMark
    std::vector<FieldInfo> fields_;
    void* (*create_)() = nullptr;
    void* (*copyConstruct_)(const void*) = nullptr;
    void (*destroy_)(void*) = nullptr;
    std::vector<std::function<void(void*)>> afterLoad_;
};

/// The closed registry of every registered type.
class TypeRegistry {
public:
    /// The type registered under a full name; nullptr when none.
    static const TypeInfo* Find(std::string_view fullName);
    /// The type registered for a C++ type; nullptr when none.
    static const TypeInfo* Find(std::type_index cppType);
    /// Every registered type, in registration order.
    static std::vector<const TypeInfo*> All();
    /// Creates an instance by full name; empty with *error set ("Unknown type 'X'" ...) when the name is not registered or not constructible.
    static ObjectPtr Create(std::string_view fullName, std::string* error = nullptr);
    /// Creates an instance by full name as T; nullptr with *error set when unknown, not constructible or not a T (nothing is constructed then).
    template <class T> static std::unique_ptr<T> Create(std::string_view fullName, std::string* error = nullptr);

};

/// The registered type of T (registers it on first use). T must be declared with an ENGINE_ macro.
template <class T> const TypeInfo& TypeOf();

/// True when T has a registration.
template <class T>
concept RegisteredType = requires { EngineTypeInfoOf(TypeTag<std::remove_cv_t<T>>{}); };

/// True when the object's dynamic registered type is or derives from `base`.
bool IsOrDerivesFrom(const TypeInfo& type, const TypeInfo& base);
template <class Base> bool IsOrDerivesFrom(const TypeInfo& type) { return type.IsOrDerivesFrom(TypeOf<Base>()); }

/// Safe cast between registered types through the registry (up, down and across); nullptr when p is not a To.
template <class To, class From> To* TypeCast(From* p) { return p ? ObjectView::From(p).template As<To>() : nullptr; }

// ---------------------------------------------------------------------------------------------
// Value types. Specialise ValueTraits<T> with `static ValueType Make()` to teach the registry a new value type.

template <class T, class Enable = void> struct ValueTraits {
    static_assert(sizeof(T) == 0, "this field type has no ValueTraits: use a registered type, a std::vector, a "
                                  "std::unique_ptr, a Handle, an AssetRef, or specialise engine::ValueTraits");
};
template <class T> const ValueType& ValueTypeOf();

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires { EngineEnumInfoOf(TypeTag<E>{}); };

namespace reflection_detail {

template <class T> std::unique_ptr<T> MakeObject()
{
    auto object = std::make_unique<T>();
    // Components join only the per-frame lists they override.
    if constexpr (requires(T& c) { c.SetCallbackMask(T::template CallbackMaskOf<T>()); }) {
        object->SetCallbackMask(T::template CallbackMaskOf<T>());
    }
    return object;
}
template <class T> void* Construct() { return MakeObject<T>().release(); }
template <class T> void Destroy(void* p) { std::unique_ptr<T>(static_cast<T*>(p)); }
template <class T> void CopyAssign(void* dst, const void* src) { *static_cast<T*>(dst) = *static_cast<const T*>(src); }

template <class T, bool kAssignable = std::is_copy_assignable_v<T>> ValueType Basic(ValueKind kind)
{
    ValueType v;
    v.kind = kind;
    v.cppName = typeid(T).name();
    v.construct = &Construct<T>;
    v.destroy = &Destroy<T>;
    if constexpr (kAssignable) v.copy = &CopyAssign<T>;
    return v;
}

template <class T> struct IsVector : std::false_type {};
template <class E, class A> struct IsVector<std::vector<E, A>> : std::true_type { using Element = E; };
template <class T> struct IsUniquePtr : std::false_type {};
template <class E> struct IsUniquePtr<std::unique_ptr<E>> : std::true_type { using Element = E; };

} // namespace reflection_detail

template <> struct ValueTraits<bool> {
    static ValueType Make()
    {
        ValueType v = reflection_detail::Basic<bool>(ValueKind::Bool);
        v.getBool = [](const void* p) { return *static_cast<const bool*>(p); };
        v.setBool = [](void* p, bool b) { *static_cast<bool*>(p) = b; };
        return v;
    }
};

template <class T> struct ValueTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static ValueType Make()
    {
        ValueType v = reflection_detail::Basic<T>(ValueKind::Int);
        v.getInt = [](const void* p) { return static_cast<std::int64_t>(*static_cast<const T*>(p)); };
        v.setInt = [](void* p, std::int64_t i) { *static_cast<T*>(p) = static_cast<T>(i); };
        v.minInt = static_cast<std::int64_t>(std::numeric_limits<T>::min());
        v.maxInt = static_cast<std::uint64_t>(std::numeric_limits<T>::max());
        return v;
    }
};

template <class T> struct ValueTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static ValueType Make()
    {
        ValueType v = reflection_detail::Basic<T>(ValueKind::Float);
        v.getFloat = [](const void* p) { return static_cast<double>(*static_cast<const T*>(p)); };
        v.setFloat = [](void* p, double d) { *static_cast<T*>(p) = static_cast<T>(d); };
        v.doublePrecision = sizeof(T) > sizeof(float);
        return v;
    }
};

template <> struct ValueTraits<std::string> {
    static ValueType Make()
    {
        ValueType v = reflection_detail::Basic<std::string>(ValueKind::String);
        v.getString = [](const void* p) -> const std::string& { return *static_cast<const std::string*>(p); };
        v.setString = [](void* p, std::string_view s) { static_cast<std::string*>(p)->assign(s); };
        return v;
    }
};

template <class E> struct ValueTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static ValueType Make()
    {
        using U = std::underlying_type_t<E>;
        ValueType v = reflection_detail::Basic<E>(ValueKind::Enum);
        v.getInt = [](const void* p) { return static_cast<std::int64_t>(static_cast<U>(*static_cast<const E*>(p))); };
        v.setInt = [](void* p, std::int64_t i) { *static_cast<E*>(p) = static_cast<E>(static_cast<U>(i)); };
        v.minInt = static_cast<std::int64_t>(std::numeric_limits<U>::min());
        v.maxInt = static_cast<std::uint64_t>(std::numeric_limits<U>::max());
        if constexpr (NamedEnum<E>) v.enumInfo = []() -> const EnumInfo* { return &EngineEnumInfoOf(TypeTag<E>{}); };
        return v;
    }
};

template <class E> struct ValueTraits<std::vector<E>, std::enable_if_t<!std::is_same_v<E, bool>>> {
    static ValueType Make()
    {
        using V = std::vector<E>;
        ValueType v = reflection_detail::Basic<V, false>(ValueKind::List);
        v.element = &ValueTypeOf<E>;
        v.listSize = [](const void* p) { return static_cast<const V*>(p)->size(); };
        v.listResize = [](void* p, std::size_t n) { static_cast<V*>(p)->resize(n); };
        v.listAt = [](void* p, std::size_t i) -> void* { return &(*static_cast<V*>(p))[i]; };
        {
            // Element by element, so lists of owned objects are deep-copied.
            v.copy = [](void* dst, const void* src) {
                auto& d = *static_cast<V*>(dst);
                const auto& s = *static_cast<const V*>(src);
                d.clear();
                d.resize(s.size());
                const ValueType& et = ValueTypeOf<E>();
                for (std::size_t i = 0; i < s.size(); ++i) et.copy(&d[i], &s[i]);
            };
        }
        return v;
    }
};

/// Registered records held by value.
template <class T> struct ValueTraits<T, std::enable_if_t<RegisteredType<T> && !std::is_enum_v<T>>> {
    static ValueType Make()
    {
        ValueType v;
        v.kind = ValueKind::Struct;
        v.cppName = typeid(T).name();
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            v.construct = &reflection_detail::Construct<T>;
            v.destroy = &reflection_detail::Destroy<T>;
        }
        v.copy = [](void* dst, const void* src) { TypeOf<T>().CopyFields(dst, src); };
        v.objectType = &TypeOf<T>;
        v.view = [](void* p) { return ObjectView{p, &TypeOf<T>()}; };
        return v;
    }
};

/// Owned registered objects (polymorphic records).
template <class T> struct ValueTraits<std::unique_ptr<T>, std::enable_if_t<RegisteredType<T>>> {
    static ValueType Make()
    {
        using P = std::unique_ptr<T>;
        ValueType v = reflection_detail::Basic<P, false>(ValueKind::Owned);
        v.objectType = &TypeOf<T>;
        v.view = [](void* p) {
            T* obj = static_cast<P*>(p)->get();
            return obj ? ObjectView::From(obj) : ObjectView{};
        };
        v.reset = [](void* p, ObjectPtr&& obj) { *static_cast<P*>(p) = obj.template Release<T>(); };
        v.copy = [](void* dst, const void* src) {
            const T* s = static_cast<const P*>(src)->get();
            auto& d = *static_cast<P*>(dst);
            if (!s) {
                d.reset();
                return;
            }
            const ObjectView view = ObjectView::From(const_cast<T*>(s));
            d = view.type->Clone(view.ptr).template Release<T>();
        };
        return v;
    }
};

/// Raw pointers to registered types: injected, never saved.
template <class T> struct ValueTraits<T*, std::enable_if_t<RegisteredType<T>>> {
    static ValueType Make()
    {
        ValueType v = reflection_detail::Basic<T*>(ValueKind::Pointer);
        v.objectType = &TypeOf<T>;
        v.view = [](void* p) {
            T* obj = *static_cast<T**>(p);
            return obj ? ObjectView::From(obj) : ObjectView{};
        };
        v.setPointer = [](void* p, ObjectView obj) {
            T* t = obj ? obj.template As<T>() : nullptr;
            *static_cast<T**>(p) = t;
            return t != nullptr || !obj;
        };
        return v;
    }
};

// Engine classes registered from outside (their headers do not use the macros). Templates, so that
// they are only instantiated where the classes are complete.
class SceneObject;
class Component;
class Transform;

namespace reflection_detail {
template <class T> struct EngineExternal : std::false_type {};
template <> struct EngineExternal<EngineObject> : std::true_type {
    using Base = void;
    static constexpr const char* kName = "engine.EngineObject";
};
template <> struct EngineExternal<SceneObject> : std::true_type {
    using Base = EngineObject;
    static constexpr const char* kName = "engine.SceneObject";
};
template <> struct EngineExternal<Component> : std::true_type {
    using Base = EngineObject;
    static constexpr const char* kName = "engine.Component";
};
template <> struct EngineExternal<Transform> : std::true_type {
    using Base = Component;
    static constexpr const char* kName = "engine.Transform";
};
} // namespace reflection_detail

template <class T>
    requires reflection_detail::EngineExternal<T>::value
const TypeInfo& EngineTypeInfoOf(TypeTag<T>);

/// Handles to scene objects, components or interfaces of components: references inside a scene or prefab.
template <class T> struct ValueTraits<Handle<T>> {
    static ValueType Make()
    {
        using H = Handle<T>;
        ValueType v = reflection_detail::Basic<H>(ValueKind::ObjectRef);
        if constexpr (RegisteredType<T>) v.objectType = &TypeOf<T>;
        v.getRef = [](const void* p) {
            EngineObject* target = static_cast<const H*>(p)->Object();
            return target && static_cast<const H*>(p)->Get() ? ObjectView::From(target) : ObjectView{};
        };
        v.setRef = [](void* p, ObjectView target) {
            H& h = *static_cast<H*>(p);
            if (!target) {
                h.Reset();
                return true;
            }
            EngineObject* object = target.template As<EngineObject>();
            T* typed = object ? dynamic_cast<T*>(object) : nullptr;
            h = H(typed);
            return typed != nullptr;
        };
        v.remap = [](void* p, const void* remap) {
            H& h = *static_cast<H*>(p);
            h = h.Remapped(*static_cast<const ReferenceRemap*>(remap));
        };
        return v;
    }
};

template <class T> const ValueType& ValueTypeOf()
{
    static const ValueType type = ValueTraits<std::remove_cv_t<T>>::Make();
    return type;
}

// ---------------------------------------------------------------------------------------------
// Registration

/// Options of one field, chained after ENGINE_FIELD / ENGINE_INJECT.
template <class T> class FieldBuilder {
public:
    explicit FieldBuilder(FieldInfo& field) : field_(&field) {}
    FieldBuilder& Public() { field_->access_ = FieldAccess::Public; return *this; }
    FieldBuilder& Protected() { field_->access_ = FieldAccess::Protected; return *this; }
    FieldBuilder& Private() { field_->access_ = FieldAccess::Private; return *this; }
    /// Copied with prefabs, never read from or written to files.
    FieldBuilder& Transient() { field_->transient_ = true; return *this; }
    /// Marks a list Inject field as an array (the default for lists is a collection).
    FieldBuilder& Array() { if (field_->inject_ == InjectKind::Collection) field_->inject_ = InjectKind::Array; return *this; }

private:
    FieldInfo* field_;
};

/// Collects one type's declaration inside ENGINE_REFLECT.
template <class T> class TypeBuilder {
public:
    using Type = T;
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    /// Declares implemented interfaces, in order.
    template <class... I> TypeBuilder& Implements()
    {
        (AddInterface<I>(), ...);
        return *this;
    }
    /// Gives the class a mark; the listed types are the mark's data (e.g. PostResolveDependency's dependencies).
    template <class... Deps> TypeBuilder& Mark(TypeMark mark)
    {
        const auto index = static_cast<unsigned>(mark);
        info_.ownMarks_ |= 1u << index;
        info_.markTypes_[index] = {&TypeOf<Deps>...};
        return *this;
    }
    /// Declares a field held in a member.
    template <class C, class V> FieldBuilder<T> Field(std::string_view name, V C::*member)
    {
        static_assert(std::is_base_of_v<C, T>, "the member must belong to the registered class");
        FieldInfo& f = NewField(name, ValueTypeOf<V>());
        f.address_ = [member](void* obj) -> void* { return &(static_cast<T*>(obj)->*member); };
        return FieldBuilder<T>(f);
    }
    /// Declares a field read and written through a getter and a setter (member functions).
    template <class G, class S> FieldBuilder<T> Property(std::string_view name, G getter, S setter)
    {
        using V = std::remove_cvref_t<std::invoke_result_t<G, const T&>>;
        FieldInfo& f = NewField(name, ValueTypeOf<V>());
        f.getter_ = [getter](const void* obj, void* out) { *static_cast<V*>(out) = std::invoke(getter, *static_cast<const T*>(obj)); };
        f.setter_ = [setter](void* obj, const void* in) { std::invoke(setter, *static_cast<T*>(obj), *static_cast<const V*>(in)); };
        return FieldBuilder<T>(f);
    }
    /// Declares a field the container fills (Single for pointers, Collection for lists of pointers).
    template <class C, class V> FieldBuilder<T> Inject(std::string_view name, V C::*member)
    {
        FieldBuilder<T> b = Field(name, member);
        FieldInfo& f = info_.fields_.back();
        f.inject_ = reflection_detail::IsVector<V>::value ? InjectKind::Collection : InjectKind::Single;
        f.access_ = FieldAccess::Private;
        return b;
    }
    /// Runs fn on each object of this type just read from a file (after all its fields are set).
    TypeBuilder& AfterLoad(void (T::*fn)())
    {
        info_.afterLoad_.push_back([fn](void* obj) { (static_cast<T*>(obj)->*fn)(); });
        return *this;
    }

private:
    template <class I> void AddInterface()
    {
        static_assert(std::is_base_of_v<I, T>, "a declared interface must be a base of the class");
        info_.interfaceParents_.push_back({&TypeOf<I>, [](void* p) -> void* { return static_cast<I*>(static_cast<T*>(p)); }});
    }
    FieldInfo& NewField(std::string_view name, const ValueType& type)
    {
        FieldInfo& f = info_.fields_.emplace_back();
        f.name_ = std::string(name);
        f.type_ = &type;
        f.owner_ = &info_;
        return f;
    }

    TypeInfo& info_;
};

// ---------------------------------------------------------------------------------------------
// Building type descriptions (used by the ENGINE_ macros; not called directly).

struct TypeAccess {
    template <class T, class Base> static const TypeInfo& Class()
    {
        static const TypeInfo& info = BuildClass<T, Base>();
        return info;
    }

    template <class T, class... Bases> static const TypeInfo& Interface(std::string_view name)
    {
        static const TypeInfo& info = BuildInterface<T, Bases...>(name);
        return info;
    }

    /// A copy made from the registered fields (default-construct, then copy each field deeply);
    /// nullptr for abstract or not default-constructible types. Members that are not registered are not copied.
    template <class T> static std::unique_ptr<T> CloneObject(const T& source)
    {
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            auto copy = reflection_detail::MakeObject<T>();
            TypeOf<T>().CopyFields(copy.get(), &source);
            // Components keep their enabled flag.
            if constexpr (requires(T& c) { c.SetEnabled(source.Enabled()); }) copy->SetEnabled(source.Enabled());
            return copy;
        } else {
            return nullptr;
        }
    }

    /// Registers an engine class whose header does not use the macros (never created by name).
    static const TypeInfo& External(std::type_index cppType, std::string name, const TypeInfo* base, void* (*upcast)(void*));

private:
    static const TypeInfo& Adopt(std::unique_ptr<TypeInfo> info);

    template <class T> static void FillLifetime(TypeInfo& info)
    {
        info.abstract_ = std::is_abstract_v<T>;
        if constexpr (!std::is_abstract_v<T>) {
            if constexpr (std::is_default_constructible_v<T>) info.create_ = &reflection_detail::Construct<T>;
            if constexpr (std::is_destructible_v<T>) info.destroy_ = &reflection_detail::Destroy<T>;
            if constexpr (std::is_default_constructible_v<T>) {
                info.copyConstruct_ = [](const void* src) -> void* { return CloneObject<T>(*static_cast<const T*>(src)).release(); };
            }
        }
    }

    template <class T, class Base> static const TypeInfo& BuildClass()
    {
        std::unique_ptr<TypeInfo> info(new TypeInfo(std::type_index(typeid(T))));
        info->name_ = std::string(T::EngineTypeName());
        info->kind_ = TypeKind::Class;
        info->markTypes_.resize(static_cast<std::size_t>(TypeMark::Count));
        if constexpr (!std::is_void_v<Base>) {
            static_assert(std::is_base_of_v<Base, T>, "the declared base must be a base class");
            info->base_ = &TypeOf<Base>();
            info->upcastToBase_ = [](void* p) -> void* { return static_cast<Base*>(static_cast<T*>(p)); };
        }
        FillLifetime<T>(*info);
        TypeBuilder<T> builder(*info);
        T::EngineReflect(builder);
        return Adopt(std::move(info));
    }

    template <class T, class... Bases> static const TypeInfo& BuildInterface(std::string_view name)
    {
        std::unique_ptr<TypeInfo> info(new TypeInfo(std::type_index(typeid(T))));
        info->name_ = std::string(name);
        info->kind_ = TypeKind::Interface;
        info->abstract_ = true;
        info->markTypes_.resize(static_cast<std::size_t>(TypeMark::Count));
        TypeBuilder<T> builder(*info);
        builder.template Implements<Bases...>();
        return Adopt(std::move(info));
    }
};

template <class T> const TypeInfo& TypeOf()
{
    static_assert(RegisteredType<T>, "TypeOf<T>: T is not registered (ENGINE_TYPE / ENGINE_COMPONENT / ENGINE_INTERFACE)");
    return EngineTypeInfoOf(TypeTag<std::remove_cv_t<T>>{});
}

template <class T>
    requires reflection_detail::EngineExternal<T>::value
const TypeInfo& EngineTypeInfoOf(TypeTag<T>)
{
    using Base = typename reflection_detail::EngineExternal<T>::Base;
    static const TypeInfo& info = [] {
        if constexpr (std::is_void_v<Base>) {
            return std::cref(TypeAccess::External(typeid(T), reflection_detail::EngineExternal<T>::kName, nullptr, nullptr));
        } else {
            return std::cref(TypeAccess::External(typeid(T), reflection_detail::EngineExternal<T>::kName, &TypeOf<Base>(),
                                                  [](void* p) -> void* { return static_cast<Base*>(static_cast<T*>(p)); }));
        }
    }().get();
    return info;
}

template <class T> T* ObjectView::As() const
{
    if (!ptr || !type) return nullptr;
    return static_cast<T*>(type->CastTo(ptr, TypeOf<T>()));
}

template <class T> ObjectView ObjectView::From(T* p)
{
    using U = std::remove_cv_t<T>;
    if (!p) return {};
    if constexpr (std::is_polymorphic_v<U>) {
        if (const TypeInfo* dynamicType = TypeRegistry::Find(std::type_index(typeid(*p)))) {
            return {const_cast<void*>(dynamic_cast<const void*>(p)), dynamicType};
        }
    }
    if constexpr (RegisteredType<U>) {
        return {const_cast<U*>(p), &TypeOf<U>()};
    } else {
        return {};
    }
}

template <class T> std::unique_ptr<T> ObjectPtr::Release()
{
    if (!ptr_) return nullptr;
    void* p = type_->CastTo(ptr_, TypeOf<T>());
    if (!p) return nullptr;
    if (type_ != &TypeOf<T>() && !std::has_virtual_destructor_v<T>) return nullptr;
    ptr_ = nullptr;
    return std::unique_ptr<T>(static_cast<T*>(p));
}

/// The message Create would give for this name and base; empty when creation would succeed.
std::string CreateError(std::string_view fullName, const TypeInfo* type, const TypeInfo* required);

template <class T> std::unique_ptr<T> TypeRegistry::Create(std::string_view fullName, std::string* error)
{
    const TypeInfo* type = Find(fullName);
    std::string message = CreateError(fullName, type, &TypeOf<T>());
    if (message.empty()) {
        if (std::unique_ptr<T> made = type->Create().template Release<T>()) return made;
        message = "Type '" + std::string(fullName) + "' cannot be handed over as '" + TypeOf<T>().Name() + "'";
    }
    if (error) *error = std::move(message);
    return nullptr;
}

} // namespace engine

// ---------------------------------------------------------------------------------------------
// Registration macros.

#define ENGINE_REFLECT_CONCAT_(a, b) a##b
#define ENGINE_REFLECT_CONCAT(a, b) ENGINE_REFLECT_CONCAT_(a, b)

/// Inside a class or record: declares its registration with base BaseT (void for none). Pair with ENGINE_REFLECT in a .cpp.
#define ENGINE_TYPE(T, BaseT)                                                                           \
    friend struct ::engine::TypeAccess;                                                                 \
    friend const ::engine::TypeInfo& EngineTypeInfoOf(::engine::TypeTag<T>)                             \
    {                                                                                                   \
        return ::engine::TypeAccess::Class<T, BaseT>();                                                 \
    }                                                                                                   \
    static std::string EngineTypeName();                                                                \
    static void EngineReflect(::engine::TypeBuilder<T>& t);

/// Inside a component class: ENGINE_TYPE plus Clone (copy) and RemapReferences (rewires registered Handle fields).
#define ENGINE_COMPONENT(T, BaseT)                                                                      \
    ENGINE_TYPE(T, BaseT)                                                                               \
    std::unique_ptr<::engine::Component> Clone() const override                                         \
    {                                                                                                   \
        return ::engine::TypeAccess::CloneObject<T>(*this);                                             \
    }                                                                                                   \
    void RemapReferences(const ::engine::ReferenceRemap& remap) override                                \
    {                                                                                                   \
        ::engine::TypeOf<T>().RemapFields(this, &remap);                                                \
    }

/// In a .cpp: the full name and the declaration body of a type declared with ENGINE_TYPE or ENGINE_COMPONENT.
/// The body follows in braces and uses `t` (a TypeBuilder<T>), ENGINE_FIELD and ENGINE_INJECT.
#define ENGINE_REFLECT(T, fullName)                                                                     \
    [[maybe_unused]] static const bool ENGINE_REFLECT_CONCAT(engineTypeRegistered_, __LINE__) =         \
        (::engine::TypeOf<T>(), true);                                                                  \
    std::string T::EngineTypeName() { return fullName; }                                                \
    void T::EngineReflect([[maybe_unused]] ::engine::TypeBuilder<T>& t)

/// Inside a class, header only (class templates, small records): declaration with the body following in braces.
#define ENGINE_TYPE_INLINE(T, BaseT, fullName)                                                          \
    friend struct ::engine::TypeAccess;                                                                 \
    friend const ::engine::TypeInfo& EngineTypeInfoOf(::engine::TypeTag<T>)                             \
    {                                                                                                   \
        return ::engine::TypeAccess::Class<T, BaseT>();                                                 \
    }                                                                                                   \
    static std::string EngineTypeName() { return fullName; }                                            \
    static void EngineReflect([[maybe_unused]] ::engine::TypeBuilder<T>& t)

/// Inside an interface (an abstract class): its full name and the interfaces it extends, in order.
#define ENGINE_INTERFACE(T, fullName, ...)                                                              \
    friend const ::engine::TypeInfo& EngineTypeInfoOf(::engine::TypeTag<T>)                             \
    {                                                                                                   \
        return ::engine::TypeAccess::Interface<T __VA_OPT__(, ) __VA_ARGS__>(fullName);                  \
    }

/// One registered field (inside ENGINE_REFLECT); chain .Protected(), .Transient() ... as needed.
#define ENGINE_FIELD(name) t.Field(#name, &std::remove_reference_t<decltype(t)>::Type::name)

/// One field the container fills: a pointer (single) or a std::vector of pointers (collection; .Array() for arrays).
#define ENGINE_INJECT(name) t.Inject(#name, &std::remove_reference_t<decltype(t)>::Type::name)

/// In the enumeration's namespace: its full name and its {"Name", E::Name} entries.
#define ENGINE_ENUM(E, fullName, ...)                                                                   \
    inline const ::engine::EnumInfo& EngineEnumInfoOf(::engine::TypeTag<E>)                            \
    {                                                                                                   \
        static const ::engine::EnumInfo info = ::engine::MakeEnumInfo<E>(fullName, {__VA_ARGS__});      \
        return info;                                                                                    \
    }

namespace engine {

/// One entry of ENGINE_ENUM.
template <class E> struct EnumEntryOf {
    std::string_view name;
    E value;
};

template <class E> EnumInfo MakeEnumInfo(std::string_view name, std::initializer_list<EnumEntryOf<E>> entries)
{
    std::vector<EnumEntry> out;
    out.reserve(entries.size());
    for (const auto& e : entries) out.push_back({e.name, static_cast<std::int64_t>(static_cast<std::underlying_type_t<E>>(e.value))});
    return EnumInfo(std::string(name), std::move(out));
}

/// The ENGINE_ENUM name of a value (messages name enum values this way); its number when it has no name.
template <class E> std::string EnumText(E value)
{
    const std::int64_t number = static_cast<std::int64_t>(static_cast<std::underlying_type_t<E>>(value));
    if constexpr (requires { EngineEnumInfoOf(TypeTag<E>{}); }) {
        const std::string_view name = EngineEnumInfoOf(TypeTag<E>{}).NameOf(number);
        if (!name.empty()) {
            return std::string(name);
        }
    }
    return std::to_string(number);
}

} // namespace engine

#include "engine/core/ReflectionMath.h"
