/*
 * Turns a class name stored in content into a registered type, limited by a constraint on which
 * classes the field accepts. Loading fills only the name; the after-load hook, SetClassRef or the
 * first call of Type then runs Resolve, which caches the type or a null result. The derived
 * constraints add their own test to the base one. The cache is mutable, so even a const reader can
 * trigger a lookup and its warning.
 */
#include "game/framework/container/ClassTypeReference.h"

#include "engine/core/Log.h"

using Zumbra::Velk::Common::ClassTypeReference::ClassTypeReference;

ENGINE_REFLECT(ClassTypeReference, "Zumbra.Velk.Common.ClassTypeReference.ClassTypeReference")
{
    ENGINE_FIELD(classRef);
    t.AfterLoad(&ClassTypeReference::ResolveAfterLoad);
}

namespace Zumbra::Velk::Common::ClassTypeReference {

bool ClassTypeConstraintAttribute::IsConstraintSatisfied(const engine::TypeInfo& type) const
{
    // Rejected before AllowAbstract is read, so that flag admits abstract classes but not
    // interfaces.
    if (type.IsInterface()) {
        return false;
    }
    return AllowAbstract || type.IsConstructible();
}

bool ClassExtendsAttribute::IsConstraintSatisfied(const engine::TypeInfo& type) const
{
    // The base class itself fails, as does every type when BaseType is null.
    return ClassTypeConstraintAttribute::IsConstraintSatisfied(type) && BaseType != nullptr && &type != BaseType &&
           type.IsOrDerivesFrom(*BaseType);
}

bool ClassImplementsAttribute::IsConstraintSatisfied(const engine::TypeInfo& type) const
{
    if (!ClassTypeConstraintAttribute::IsConstraintSatisfied(type)) {
        return false;
    }
    // Without an interface the constraint admits nothing: a field must say what it creates.
    return InterfaceType != nullptr && type.IsOrDerivesFrom(*InterfaceType);
}

ClassTypeReference& ClassTypeReference::operator=(const ClassTypeReference& other)
{
    // The constraint belongs to the field, not to the value: keep ours and re-check the name.
    classRef = other.classRef;
    if (constraint_ == nullptr) {
        constraint_ = other.constraint_;
    }
    type_ = other.type_;
    // Under a different constraint the copied type was checked against another rule, so the next
    // Type call resolves again.
    resolved_ = other.resolved_ && constraint_ == other.constraint_;
    return *this;
}

std::string ClassTypeReference::ToString() const
{
    const engine::TypeInfo* type = Type();
    return type != nullptr ? type->Name() : std::string("(None)");
}

void ClassTypeReference::SetClassRef(std::string_view name)
{
    classRef = std::string(name);
    Resolve();
}

void ClassTypeReference::Resolve() const
{
    type_ = nullptr;
    // Set before the lookup so that a failure is cached too and Type does not repeat the warning
    // at each call.
    resolved_ = true;
    if (classRef.empty()) {
        return;
    }
    const engine::TypeInfo* found = engine::TypeRegistry::Find(classRef);
    const bool allowed = found != nullptr && (constraint_ != nullptr ? constraint_->IsConstraintSatisfied(*found)
                                                                     : !found->IsInterface());
    if (!allowed) {
        engine::Log::Warning("'" + classRef + "' was referenced but class type was not found.");
        return;
    }
    type_ = found;
}

} // namespace Zumbra::Velk::Common::ClassTypeReference
