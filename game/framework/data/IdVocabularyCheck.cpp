/*
 * Walks a record field by field and collects the string ids that the field's annotated lists
 * refuse. Two parallel walks do this, one over a live object and one over its JSON form. In each,
 * the object step looks up a field's attribute with AttributeOf and hands it to the value step,
 * which tests strings, repeats itself for list elements and goes back to the object step for
 * nested records. Problems are appended to the caller's vector, so results of several calls can
 * gather in one.
 */
#include "game/framework/data/IdVocabularyCheck.h"

#include "game/framework/data/StringIdVocabulary.h"

#include <string_view>

namespace Zumbra::SelectiveStrings {

namespace {

// Fields are annotated as "Owner.field" or, for nested records, "Owner.Record.field".
bool EndsWithAtDot(const std::string& text, const std::string& suffix)
{
    // The size test comes first so the subtraction cannot wrap. The dot test keeps matches on
    // whole names: "NPCWeaponInfo.weaponName" ends with "WeaponInfo.weaponName", but the character
    // before it is 'C', so it is refused.
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0 &&
           (text.size() == suffix.size() || text[text.size() - suffix.size() - 1] == '.');
}

const SelectiveStringAttribute* AttributeOf(const engine::FieldInfo& field)
{
    // Two records may share a short name ("Config" of two behaviours): an annotation that the record's full
    // name spells out wins over one that only matches the short name.
    const std::string full = field.Owner().Name() + "." + field.Name();
    for (const SelectiveStringField& entry : SelectiveStringTagsContainer::Fields()) {
        if (EndsWithAtDot(full, entry.Field)) {
            return &entry.Attribute;
        }
    }
    const std::string key = std::string(field.Owner().ShortName()) + "." + field.Name();
    // The test is turned round here: the key "Config.ConfigType" matches the longer
    // "ThirdPersonCameraBehaviour.Config.ConfigType". Several entries may fit, and the first in
    // table order wins.
    for (const SelectiveStringField& entry : SelectiveStringTagsContainer::Fields()) {
        if (EndsWithAtDot(entry.Field, key)) {
            return &entry.Attribute;
        }
    }
    return nullptr;
}

void CheckValue(const engine::ValueType& type, void* value, const engine::FieldInfo& field,
                const SelectiveStringAttribute* attribute, std::vector<IdProblem>& problems, int depth);

void CheckObject(engine::ObjectView object, std::vector<IdProblem>& problems, int depth)
{
    // The root has depth 0, so objects down to depth 16 are checked and deeper ones are dropped
    // without a report. This also ends the walk when owned objects form a cycle.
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
            // Elements keep the list field's attribute and name, so a bad element is reported
            // under the field without its index. Depth stays the same because it counts objects,
            // not lists.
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

void CheckJsonObject(const engine::TypeInfo& type, const nlohmann::json& json, std::vector<IdProblem>& problems,
                     int depth);

void CheckJsonValue(const engine::ValueType& type, const nlohmann::json& json, const engine::FieldInfo& field,
                    const SelectiveStringAttribute* attribute, std::vector<IdProblem>& problems, int depth)
{
    switch (type.kind) {
    case engine::ValueKind::String:
        // A value that is not a string is passed over, not reported: only ids are judged here, not
        // the JSON shape.
        if (attribute != nullptr && json.is_string()) {
            const std::string& id = json.get_ref<const std::string&>();
            if (!id.empty() && id != "None" && !attribute->Accepts(id)) {
                problems.push_back({std::string(field.Owner().ShortName()) + "." + field.Name(), id});
            }
        }
        return;
    case engine::ValueKind::List:
        if (json.is_array()) {
            for (const nlohmann::json& element : json) {
                CheckJsonValue(type.element(), element, field, attribute, problems, depth);
            }
        }
        return;
    case engine::ValueKind::Struct:
    case engine::ValueKind::Owned: {
        if (!json.is_object() || type.objectType == nullptr) {
            return;
        }
        // Start from the declared type and switch to the one "$type" names if the registry knows
        // it, so that fields of the actual type are found. An unknown name leaves the declared
        // type in force.
        const engine::TypeInfo* held = &type.objectType();
        if (const auto named = json.find("$type"); named != json.end() && named->is_string()) {
            if (const engine::TypeInfo* found = engine::TypeRegistry::Find(named->get_ref<const std::string&>())) {
                held = found;
            }
        }
        CheckJsonObject(*held, json, problems, depth + 1);
        return;
    }
    default:
        return;
    }
}

void CheckJsonObject(const engine::TypeInfo& type, const nlohmann::json& json, std::vector<IdProblem>& problems,
                     int depth)
{
    if (!json.is_object() || depth > 16) {
        return;
    }
    for (auto member = json.begin(); member != json.end(); ++member) {
        const engine::FieldInfo* field = type.FindField(member.key());
        // Keys that match no field, and injected fields, are skipped without a report.
        if (field == nullptr || field->IsInject()) {
            continue;
        }
        CheckJsonValue(field->Type(), member.value(), *field, AttributeOf(*field), problems, depth);
    }
}

} // namespace

void CheckIdFields(engine::ObjectView object, std::vector<IdProblem>& problems) { CheckObject(object, problems, 0); }

void CheckIdFields(const engine::TypeInfo& type, const nlohmann::json& json, std::vector<IdProblem>& problems)
{
    CheckJsonObject(type, json, problems, 0);
}

} // namespace Zumbra::SelectiveStrings
