#include "game/framework/data/IdVocabularyCheck.h"

#include "game/framework/data/StringIdVocabulary.h"

#include <string_view>

namespace Zumbra::SelectiveStrings {

namespace {

// Fields are annotated as "Owner.field" or, for nested records, "Owner.Record.field".
const SelectiveStringAttribute* AttributeOf(const engine::FieldInfo& field)
{
    const std::string key = std::string(field.Owner().ShortName()) + "." + field.Name();
    for (const SelectiveStringField& entry : SelectiveStringTagsContainer::Fields()) {
        const std::string& name = entry.Field;
        if (name == key ||
            (name.size() > key.size() && name.compare(name.size() - key.size(), key.size(), key) == 0 &&
             name[name.size() - key.size() - 1] == '.')) {
            return &entry.Attribute;
        }
    }
    return nullptr;
}

void CheckValue(const engine::ValueType& type, void* value, const engine::FieldInfo& field,
                const SelectiveStringAttribute* attribute, std::vector<IdProblem>& problems, int depth);

void CheckObject(engine::ObjectView object, std::vector<IdProblem>& problems, int depth)
{
    if (!object || depth > 16) {
        return;
    }
    object.type->ForEachField(object.ptr, [&](const engine::FieldInfo& field, void* owner) {
        if (field.IsInject() || field.IsProperty()) {
            return;
        }
        CheckValue(field.Type(), field.Address(owner), field, AttributeOf(field), problems, depth);
    });
}

void CheckValue(const engine::ValueType& type, void* value, const engine::FieldInfo& field,
                const SelectiveStringAttribute* attribute, std::vector<IdProblem>& problems, int depth)
{
    if (value == nullptr) {
        return;
    }
    switch (type.kind) {
    case engine::ValueKind::String: {
        if (attribute == nullptr) {
            return;
        }
        const std::string& id = type.getString(value);
        if (!id.empty() && id != "None" && !attribute->Accepts(id)) {
            problems.push_back({std::string(field.Owner().ShortName()) + "." + field.Name(), id});
        }
        return;
    }
    case engine::ValueKind::List: {
        const engine::ValueType& element = type.element();
        for (std::size_t i = 0; i < type.listSize(value); ++i) {
            CheckValue(element, type.listAt(value, i), field, attribute, problems, depth);
        }
        return;
    }
    case engine::ValueKind::Struct:
    case engine::ValueKind::Owned:
        CheckObject(type.view(value), problems, depth + 1);
        return;
    default:
        return;
    }
}

} // namespace

void CheckIdFields(engine::ObjectView object, std::vector<IdProblem>& problems) { CheckObject(object, problems, 0); }

} // namespace Zumbra::SelectiveStrings
