#pragma once

// A configuration field that names a class to create at run time. Names resolve only through the
// engine's closed type registry and only to classes that satisfy the field's constraint, so content
// can never pick an arbitrary class.

#include "engine/core/TypeRegistry.h"

#include <memory>
#include <string>
#include <string_view>

namespace Zumbra::Velk::Common::ClassTypeReference {

/// How the editor groups the offered classes.
enum class ClassGrouping : int { None = 0, ByNamespace = 1, ByNamespaceFlat = 2, ByAddComponentMenu = 3 };
ENGINE_ENUM(ClassGrouping, "Zumbra.Velk.Common.ClassTypeReference.ClassGrouping", {"None", ClassGrouping::None},
            {"ByNamespace", ClassGrouping::ByNamespace}, {"ByNamespaceFlat", ClassGrouping::ByNamespaceFlat},
            {"ByAddComponentMenu", ClassGrouping::ByAddComponentMenu})

/// Which classes a reference field accepts.
class ClassTypeConstraintAttribute {
public:
    virtual ~ClassTypeConstraintAttribute() = default;
    ClassGrouping Grouping = ClassGrouping::ByNamespaceFlat;
    bool AllowAbstract = false;
    /// True when `type` is a class this field may name.
    virtual bool IsConstraintSatisfied(const engine::TypeInfo& type) const;
};

/// Accepts classes deriving from a base class.
class ClassExtendsAttribute : public ClassTypeConstraintAttribute {
public:
    explicit ClassExtendsAttribute(const engine::TypeInfo* baseType = nullptr) : BaseType(baseType) {}
    const engine::TypeInfo* BaseType;
    bool IsConstraintSatisfied(const engine::TypeInfo& type) const override;
};

/// Accepts classes implementing an interface.
class ClassImplementsAttribute : public ClassTypeConstraintAttribute {
public:
    explicit ClassImplementsAttribute(const engine::TypeInfo* interfaceType = nullptr) : InterfaceType(interfaceType) {}
    const engine::TypeInfo* InterfaceType;
    bool IsConstraintSatisfied(const engine::TypeInfo& type) const override;
};

/// A class named by its full name ("classRef" in files); resolved after loading.
class ClassTypeReference {
public:
    ENGINE_TYPE(ClassTypeReference, void)

    /// A reference with no constraint beyond being a registered class.
    ClassTypeReference() = default;
    /// A reference restricted by `constraint` (which must outlive it; usually a static of the owner).
    explicit ClassTypeReference(const ClassTypeConstraintAttribute& constraint) : constraint_(&constraint) {}
    ClassTypeReference(const ClassTypeReference& other) = default;
    ClassTypeReference& operator=(const ClassTypeReference& other);

    /// The stored full class name.
    std::string classRef;

    /// The resolved class; nullptr when empty or unresolved (a copy resolves on first use).
    const engine::TypeInfo* Type() const
    {
        if (!resolved_) {
            Resolve();
        }
        return type_;
    }
    explicit operator bool() const { return Type() != nullptr; }
    /// The class's full name, or "(None)" when unresolved.
    std::string ToString() const;
    /// Sets the name and resolves it (logs the warning when it does not resolve).
    void SetClassRef(std::string_view name);
    /// Resolves classRef against the registry and the constraint; logs
    /// "'<name>' was referenced but class type was not found." when a non-empty name fails.
    void Resolve() const;
    /// The constraint in force; nullptr for none.
    const ClassTypeConstraintAttribute* Constraint() const { return constraint_; }

    /// Creates an instance of the resolved class as T; nullptr when unresolved or not a T.
    template <class T>
    std::unique_ptr<T> CreateInstance() const
    {
        const engine::TypeInfo* type = Type();
        if (type == nullptr) {
            return nullptr;
        }
        return engine::TypeRegistry::Create<T>(type->Name());
    }

private:
    void ResolveAfterLoad() { Resolve(); }

    mutable const engine::TypeInfo* type_ = nullptr;
    mutable bool resolved_ = false;
    const ClassTypeConstraintAttribute* constraint_ = nullptr;
};

} // namespace Zumbra::Velk::Common::ClassTypeReference
