/*
 * Fills registered objects from JSON by following the registry's type descriptions, without
 * knowing a concrete C++ type. ReadGraphFields finds the field for each key and passes its value
 * to ReadValue, which picks a reader by kind; structs come back to ReadGraphFields and owned
 * objects go through CreateGraphObject, so the recursion follows the nesting of the JSON. The path
 * grows on the way down and names the place in the error text. The first fault ends the walk, and
 * fields written before it keep their new values.
 */
#include "engine/graph/GraphFieldReader.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/ReflectionMath.h"
#include "engine/math/Quaternion.h"

namespace engine {

namespace {

// Always returns false, so a reader can report and leave in one statement. The text is replaced,
// not appended.
bool Fail(std::string& error, const std::string& path, const std::string& reason) {
    error = "field '" + path + "': " + reason;
    return false;
}

bool ReadValue(const nlohmann::json& json, const ValueType& type, void* value, const std::string& path,
               std::string& error);

bool ReadInt(const nlohmann::json& json, const ValueType& type, void* value, const std::string& path,
             std::string& error) {
    if (!json.is_number_integer()) {
        // A number written with a fraction part still counts when that part is zero: 3.0 is stored
        // as 3, while 3.5 is refused.
        if (json.is_number_float() && std::floor(json.get<double>()) == json.get<double>()) {
            type.setInt(value, static_cast<std::int64_t>(json.get<double>()));
            return true;
        }
        return Fail(error, path, "expected an integer");
    }
    // JSON integers may exceed the signed range, and converting such a value directly would turn
    // it negative. It is held at INT64_MAX instead, which a narrower field then refuses in the
    // range check.
    const std::int64_t v = json.is_number_unsigned() && json.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)
                               ? INT64_MAX
                               : json.get<std::int64_t>();
    // The upper limit is unsigned, so only positive values are converted for the comparison; -1
    // would otherwise become a huge number. With limits 0 and 255, -1 fails the first test and 256
    // the second.
    if (v < type.minInt || (v > 0 && static_cast<std::uint64_t>(v) > type.maxInt)) {
        return Fail(error, path, "value " + std::to_string(v) + " is out of range");
    }
    type.setInt(value, v);
    return true;
}

bool ReadEnum(const nlohmann::json& json, const ValueType& type, void* value, const std::string& path,
              std::string& error) {
    // The enum description is optional. Without it no name can be resolved and strings are
    // refused, while numbers are taken as they are.
    const EnumInfo* info = type.enumInfo ? type.enumInfo() : nullptr;
    const std::string enumName = info ? info->Name() : std::string(type.cppName);
    if (json.is_string()) {
        std::int64_t v = 0;
        if (!info || !info->ValueOf(json.get<std::string>(), v)) {
            return Fail(error, path, "unknown value '" + json.get<std::string>() + "' of enum '" + enumName + "'");
        }
        type.setInt(value, v);
        return true;
    }
    if (json.is_number_integer()) {
        const std::int64_t v = json.get<std::int64_t>();
        // An empty name means that no enumerator has this value. For an enum with only 0, 10 and
        // 2000, the number 10 passes and 5 is refused.
        if (info && info->NameOf(v).empty()) {
            return Fail(error, path, "unknown value " + std::to_string(v) + " of enum '" + enumName + "'");
        }
        type.setInt(value, v);
        return true;
    }
    return Fail(error, path, "expected a name of enum '" + enumName + "'");
}

bool ReadTuple(const nlohmann::json& json, const ValueType& type, void* value, const std::string& path,
               std::string& error) {
    float floats[16] = {};
    const int n = type.tupleSize;
    // The size must fit the local buffer of 16 floats, which getFloats and the loops below fill up
    // to n.
    if (n <= 0 || n > 16) return Fail(error, path, "unsupported value");
    // The present components are loaded first, so the object form may name just some of them. With
    // components x, y and z at (1, 1, 1), {"y": 2} gives (1, 2, 1).
    type.getFloats(value, floats);
    if (json.is_array()) {
        if (static_cast<int>(json.size()) != n) {
            // Rotations may be written as three Euler angles in degrees.
            if (type.isRotation && json.size() == 3 && n == 4 && json[0].is_number() && json[1].is_number() &&
                json[2].is_number()) {
                const Quaternion q =
                    Quaternion::Euler(json[0].get<float>(), json[1].get<float>(), json[2].get<float>());
                const float quat[4] = {q.x, q.y, q.z, q.w};
                type.setFloats(value, quat);
                return true;
            }
            return Fail(error, path, "expected " + std::to_string(n) + " numbers");
        }
        for (int i = 0; i < n; ++i) {
            if (!json[static_cast<std::size_t>(i)].is_number()) return Fail(error, path, "expected numbers");
            floats[i] = json[static_cast<std::size_t>(i)].get<float>();
        }
    } else if (json.is_object()) {
        for (const auto& [key, item] : json.items()) {
            int index = -1;
            for (int i = 0; i < n; ++i) {
                if (type.tupleNames && key == type.tupleNames[i]) index = i;
            }
            // A type without component names matches no key, so it can be written only as an
            // array.
            if (index < 0 || !item.is_number()) return Fail(error, path + "." + key, "not a component of this value");
            floats[index] = item.get<float>();
        }
    } else {
        return Fail(error, path, "expected an array of numbers");
    }
    // The value is written in one go after all components have passed, so a fault halfway leaves
    // the old tuple in place.
    type.setFloats(value, floats);
    return true;
}

bool ReadValue(const nlohmann::json& json, const ValueType& type, void* value, const std::string& path,
               std::string& error) {
    switch (type.kind) {
    case ValueKind::Bool:
        if (!json.is_boolean()) return Fail(error, path, "expected true or false");
        type.setBool(value, json.get<bool>());
        return true;
    case ValueKind::Int:
        return ReadInt(json, type, value, path, error);
    case ValueKind::Float:
        if (!json.is_number()) return Fail(error, path, "expected a number");
        type.setFloat(value, json.get<double>());
        return true;
    case ValueKind::String:
        if (!json.is_string()) return Fail(error, path, "expected a string");
        type.setString(value, json.get<std::string>());
        return true;
    case ValueKind::Enum:
        return ReadEnum(json, type, value, path, error);
    case ValueKind::FloatTuple:
        return ReadTuple(json, type, value, path, error);
    // A struct is stored in place and has a fixed type, so its fields are filled through a view
    // and nothing is created.
    case ValueKind::Struct: {
        if (!json.is_object()) return Fail(error, path, "expected an object");
        return ReadGraphFields(json, type.view(value), path, error);
    }
    case ValueKind::List: {
        if (!json.is_array()) return Fail(error, path, "expected an array");
        const ValueType& element = type.element();
        // The list gets its final size before the first element address is taken, since a later
        // resize could move the elements. An empty array gives an empty list.
        type.listResize(value, json.size());
        for (std::size_t i = 0; i < json.size(); ++i) {
            if (!ReadValue(json[i], element, type.listAt(value, i), path + "[" + std::to_string(i) + "]", error)) {
                return false;
            }
        }
        return true;
    }
    case ValueKind::Owned: {
        if (json.is_null()) {
            type.reset(value, ObjectPtr());
            return true;
        }
        // The new object is complete before reset is called, so a fault inside it leaves the
        // previously owned one untouched.
        ObjectPtr object = CreateGraphObject(json, type.objectType(), path, error);
        if (!object) return false;
        type.reset(value, std::move(object));
        return true;
    }
    default:
        return Fail(error, path, "this kind of value is not supported in graph settings");
    }
}

} // namespace

bool ReadGraphFields(const nlohmann::json& json, ObjectView target, const std::string& path, std::string& error) {
    if (!json.is_object()) return Fail(error, path, "expected an object");
    for (const auto& [key, item] : json.items()) {
        // These keys describe the object and are not looked up, so a field with one of these names
        // cannot be set from JSON.
        if (key == "$type" || key == "type" || key == "id") continue;
        const std::string fieldPath = path.empty() ? key : path + "." + key;
        const FieldInfo* field = target.type->FindField(key);
        // Injected, transient and non-serialisable fields are reported just like missing ones, so
        // a file cannot set them.
        if (!field || field->IsInject() || field->IsTransient() || !field->Type().IsSerialisable()) {
            return Fail(error, fieldPath, "'" + target.type->Name() + "' has no such field");
        }
        // The field may be declared by a base class, whose part can lie at another address within
        // the object, so the pointer is converted to the declaring type before writing.
        void* owner = target.type->CastTo(target.ptr, field->Owner());
        const nlohmann::json& fieldJson = item;
        // The callback fills whatever storage it is handed, which for a property is a temporary,
        // and its result tells Write whether to accept the value.
        const bool ok = field->Write(owner, [&](void* value) {
            return ReadValue(fieldJson, field->Type(), value, fieldPath, error);
        });
        if (!ok) return false;
    }
    return true;
}

// The checks run from cheap to costly: the type must be named, known and of the required base
// before an object is made. The hook after loading runs last.
ObjectPtr CreateGraphObject(const nlohmann::json& json, const TypeInfo& requiredBase, const std::string& path,
                            std::string& error) {
    if (!json.is_object()) {
        Fail(error, path, "expected an object with a \"$type\"");
        return {};
    }
    // "$type" as in every other asset file; plain "type" is accepted too.
    auto typeIt = json.find("$type");
    // "$type" wins when both keys are present. The key found is also used in the error path, such
    // as "Actions[0].type".
    if (typeIt == json.end()) typeIt = json.find("type");
    const std::string typeKey = typeIt != json.end() && typeIt.key() == "type" ? "type" : "$type";
    const std::string typePath = path.empty() ? typeKey : path + "." + typeKey;
    if (typeIt == json.end() || !typeIt->is_string()) {
        Fail(error, typePath, "missing");
        return {};
    }
    const std::string typeName = typeIt->get<std::string>();
    const TypeInfo* type = TypeRegistry::Find(typeName);
    if (!type) {
        Fail(error, typePath, "unknown type '" + typeName + "'");
        return {};
    }
    if (!type->IsOrDerivesFrom(requiredBase)) {
        Fail(error, typePath, "'" + typeName + "' is not a '" + requiredBase.Name() + "'");
        return {};
    }
    std::string createError;
    ObjectPtr object = TypeRegistry::Create(typeName, &createError);
    if (!object) {
        Fail(error, typePath, createError);
        return {};
    }
    // Leaving here destroys the half-filled object, so a caller gets a complete object or none.
    if (!ReadGraphFields(json, object.View(), path, error)) return {};
    // Must follow the field reading, as the hook works on the loaded values.
    type->AfterLoad(object.Get());
    return object;
}

} // namespace engine
