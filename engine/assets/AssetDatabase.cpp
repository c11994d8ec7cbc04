/*
 * Reads JSON files under a content folder into typed objects, prefabs and scenes, and caches
 * assets and prefabs by their normalised path. One reader serves one file and writes fields
 * through the type registry. Scenes and prefabs go through fixed stages: the tree is read into
 * plans, ids are collected, references are checked, and only then are scene objects built,
 * references set and the after-load hooks run. Faults in the first stages are thrown and turned
 * into a message by the database methods, so a faulty file puts none of its own objects into a
 * scene. A path to another asset leads back into the database, where the list of files in progress
 * catches cycles.
 */
#include "engine/assets/AssetDatabase.h"

#include "engine/assets/JsonParse.h"
#include "engine/assets/LayerTableAsset.h"
#include "engine/assets/SampleComponents.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>

// No fields are listed here, so the path of an asset cannot be set from its own file; the loader
// fills it in.
ENGINE_REFLECT(engine::Asset, "engine.Asset") {}
ENGINE_REFLECT(engine::Prefab, "engine.Prefab") {}

namespace engine {

using Json = nlohmann::json;

namespace {

/// A fault while reading one file; `where` is the JSON path of the field.
struct ReadFault {
    // Put together by Join and Index, for example "objects[2].transform.scale". Empty when the
    // fault concerns the file as a whole.
    std::string where;
    std::string what;
};

// Throwing lets deeply nested reads stop without passing a result back through each level.
// ReadFault does not derive from std::exception, so the database methods catch it on its own and
// can add the field path to the message.
[[noreturn]] void Fail(const std::string& where, std::string what)
{
    throw ReadFault{where, std::move(what)};
}

// Integers and other numbers get different words because an integer field refuses 3.0; the message
// then reads "expected an integer, got a number".
std::string KindOf(const Json& j)
{
    switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "an integer";
    case Json::value_t::number_float: return "a number";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "an array";
    case Json::value_t::object: return "an object";
    default: return "an unsupported value";
    }
}

[[noreturn]] void Expected(const std::string& where, const char* expected, const Json& got)
{
    Fail(where, std::string("expected ") + expected + ", got " + KindOf(got));
}

// A key at the top has no leading dot: Join("", "name") gives "name", Join("root", "name") gives
// "root.name".
std::string Join(const std::string& where, std::string_view key)
{
    return where.empty() ? std::string(key) : where + "." + std::string(key);
}

std::string Index(const std::string& where, std::size_t i)
{
    return where + "[" + std::to_string(i) + "]";
}

// Integers are accepted as well as fractions. The range test runs on the double, before anything
// is narrowed.
double ReadNumber(const Json& j, const std::string& where, bool doublePrecision)
{
    if (!j.is_number()) Expected(where, "a number", j);
    const double value = j.get<double>();
    // A float field cannot hold what lies beyond its range (converting it would be undefined).
    if (!doublePrecision && !FitsFloat(value)) {
        Fail(where, "value " + j.dump() + " is out of range");
    }
    return value;
}

float ReadFloat(const Json& j, const std::string& where)
{
    return static_cast<float>(ReadNumber(j, where, false));
}

/// Keeps a file on the loader's in-progress list for as long as it is being read, however the read ends.
class LoadingScope {
public:
    LoadingScope(std::vector<std::string>& loading, const std::string& key) : loading_(loading) { loading_.push_back(key); }
    // Scopes nest like the calls that make them, so the last entry is the one this scope added.
    ~LoadingScope() { loading_.pop_back(); }
    // A copy would take a second entry off the list when it ends.
    LoadingScope(const LoadingScope&) = delete;
    LoadingScope& operator=(const LoadingScope&) = delete;

private:
    std::vector<std::string>& loading_;
};

// Declared early because plans point to their id entry and the entry points back to the plan.
struct IdTarget;

/// One planned component of an object (built before any scene object exists).
struct ComponentPlan {
    // Owned by the plan until Build hands it to its object. Pending references hold addresses of
    // fields inside this heap object, which stay good while the plan itself is moved about.
    std::unique_ptr<Component> component;
    // Kept apart from the component because references are checked by type before anything is
    // built.
    const TypeInfo* type = nullptr;
    bool enabled = true;
    std::optional<std::int64_t> id;
    IdTarget* target = nullptr; // its entry in the file's ids, when it has an id
};

/// One planned object: everything is read and checked before the first scene object is created.
struct ObjectPlan {
    // These defaults are what an entry gets for a member it leaves out.
    std::string name = "SceneObject";
    bool active = true;
    int layer = 0;
    std::string tag = "Untagged";
    Vector3 position = Vector3::Zero();
    Quaternion rotation = Quaternion::Identity();
    Vector3 scale = Vector3::One();
    std::optional<std::int64_t> id;
    std::vector<ComponentPlan> components;
    std::vector<ObjectPlan> children;
    // A prefab instance: the object is a copy of this prefab, with the entry's name, flags and pose.
    std::shared_ptr<Prefab> prefab;
    IdTarget* target = nullptr;
    // They record which members the entry really gave, because a default value cannot be told from
    // a written one. A prefab instance overrides just those: an entry with a prefab and a tag
    // keeps the prefab's layer, active flag and pose.
    bool hasName = false, hasActive = false, hasLayer = false, hasTag = false, hasTransform = false;
};

/// A reference {"$ref": id} waiting for its target to exist.
struct PendingRef {
    // Address of the handle to fill. The memory must stay where it is until ResolveRefs has run,
    // which is why lists are sized once and properties are refused.
    void* slot = nullptr;
    const ValueType* type = nullptr;
    std::int64_t id = 0;
    std::string where;
};

/// What an id names in a file: an object (with its planned component types) or one component.
struct IdTarget {
    // Set for both kinds of id. When the id names a component, this is the object that carries it,
    // which also gives the error message its name.
    const ObjectPlan* object = nullptr;
    const ComponentPlan* component = nullptr;
    // Both built pointers stay null through planning; Build fills in the one that fits, and
    // ResolveRefs reads them.
    SceneObject* builtObject = nullptr;
    Component* builtComponent = nullptr;
};

} // namespace

/// Reads one file into objects. Private to the assets module.
class AssetReader {
public:
    // With objectsAllowed false, as for configuration assets, a reference by id is a fault,
    // because such a file has no objects to point at. Ids and pending references belong to one
    // file, so a reader is not reused for another.
    AssetReader(AssetDatabase& db, std::string file, bool objectsAllowed)
        : db_(db), file_(std::move(file)), objectsAllowed_(objectsAllowed)
    {
    }

    // For file "items.json", field "price" and a wrong kind of value this gives "items.json:
    // price: expected a number, got a string".
    std::string Message(const ReadFault& fault) const
    {
        return file_ + ": " + (fault.where.empty() ? std::string() : fault.where + ": ") + fault.what;
    }

    // ---- values ----

    void ReadValue(const Json& j, const ValueType& t, void* slot, const std::string& where)
    {
        switch (t.kind) {
        case ValueKind::Bool:
            if (!j.is_boolean()) Expected(where, "true or false", j);
            t.setBool(slot, j.get<bool>());
            break;
        case ValueKind::Int:
            t.setInt(slot, ReadInteger(j, t, where));
            break;
        case ValueKind::Float:
            t.setFloat(slot, ReadNumber(j, where, t.doublePrecision));
            break;
        case ValueKind::String:
            if (!j.is_string()) Expected(where, "a string", j);
            t.setString(slot, j.get_ref<const std::string&>());
            break;
        case ValueKind::Enum:
            ReadEnum(j, t, slot, where);
            break;
        case ValueKind::Struct: {
            if (!j.is_object()) Expected(where, "an object", j);
            const ObjectView view = t.view(slot);
            // A struct lives in place inside its owner, so "$type" may be given but cannot choose
            // another type.
            CheckDeclaredType(j, *view.type, where);
            // Reads over what is there: members the file does not mention keep their values.
            ReadFields(j, view, where, {});
            break;
        }
        case ValueKind::FloatTuple:
            ReadTuple(j, t, slot, where);
            break;
        case ValueKind::Curve:
            ReadCurve(j, t, slot, where);
            break;
        case ValueKind::Gradient:
            ReadGradient(j, t, slot, where);
            break;
        case ValueKind::List: {
            if (!j.is_array()) Expected(where, "an array", j);
            const ValueType& element = t.element();
            // Sized once, so element addresses stay put for references resolved later.
            t.listResize(slot, 0);
            // Going through size zero first drops the elements the field had by default. Otherwise
            // an object in the file that gives few members would be read over an old element and
            // keep its other values.
            t.listResize(slot, j.size());
            for (std::size_t i = 0; i < j.size(); ++i) ReadValue(j[i], element, t.listAt(slot, i), Index(where, i));
            break;
        }
        case ValueKind::Owned: {
            if (j.is_null()) {
                t.reset(slot, ObjectPtr());
                break;
            }
            if (!j.is_object()) Expected(where, "an object or null", j);
            // The new object may be of a derived type named by "$type"; it replaces what the field
            // owned before.
            t.reset(slot, ReadNewObject(j, t.objectType(), where));
            break;
        }
        case ValueKind::Pointer:
            Fail(where, "this field is filled at run time and cannot be set in a file");
        // A reference by id is just queued here, since its target may come later in the file; the
        // slot is filled by ResolveRefs.
        case ValueKind::ObjectRef:
            ReadObjectRef(j, t, slot, where);
            break;
        case ValueKind::AssetRef:
            ReadAssetRef(j, t, slot, where);
            break;
        }
    }

    std::int64_t ReadInteger(const Json& j, const ValueType& t, const std::string& where)
    {
        // The JSON parser stores non-negative integers as unsigned, so they are compared unsigned.
        // A field that allows the full 64-bit range passes its bits on through the signed type:
        // 18446744073709551615 travels as -1.
        if (j.is_number_unsigned()) {
            const auto u = j.get<std::uint64_t>();
            if (u > t.maxInt) Fail(where, "value " + std::to_string(u) + " is out of range");
            return static_cast<std::int64_t>(u);
        }
        if (!j.is_number_integer()) Expected(where, "an integer", j);
        const auto i = j.get<std::int64_t>();
        // The sign is tested before the cast, because -1 as unsigned would be the largest value
        // there is and would fail the upper limit.
        if (i < t.minInt || (i > 0 && static_cast<std::uint64_t>(i) > t.maxInt)) {
            Fail(where, "value " + std::to_string(i) + " is out of range");
        }
        return i;
    }

    // Takes a name or a number, and for flag sets also a list of names. A number is checked
    // against the range of the field but not against the names, so values without a name can be
    // given.
    void ReadEnum(const Json& j, const ValueType& t, void* slot, const std::string& where)
    {
        const EnumInfo* info = t.enumInfo ? t.enumInfo() : nullptr;
        if (t.flags && j.is_array()) {
            // A set of named bits: ["A", "B"] or [] for none.
            std::int64_t bits = 0;
            for (std::size_t i = 0; i < j.size(); ++i) {
                if (!j[i].is_string()) Expected(Index(where, i), "a name", j[i]);
                std::int64_t value = 0;
                if (!info || !info->ValueOf(j[i].get_ref<const std::string&>(), value)) {
                    Fail(Index(where, i), "'" + j[i].get<std::string>() + "' is not a name of " +
                                              (info ? info->Name() : std::string("this set")));
                }
                // Names are joined bit by bit: with A = 1 and B = 4, ["A", "B"] gives 5. A
                // repeated name changes nothing.
                bits |= value;
            }
            t.setInt(slot, bits);
            return;
        }
        if (j.is_string()) {
            std::int64_t value = 0;
            if (!info) Fail(where, "this enumeration has no names; give its number");
            if (!info->ValueOf(j.get_ref<const std::string&>(), value)) {
                Fail(where, "'" + j.get<std::string>() + "' is not a name of " + info->Name());
            }
            t.setInt(slot, value);
            return;
        }
        if (!j.is_number_integer()) Expected(where, "an enumeration name or number", j);
        t.setInt(slot, ReadInteger(j, t, where));
    }

    // Reads vectors, rotations and the like in one of three forms: an array of full length, an
    // object with named members, or, for rotations, three Euler angles. The slot is written once
    // at the end, so a fault leaves it as it was.
    void ReadTuple(const Json& j, const ValueType& t, void* slot, const std::string& where)
    {
        // Room for eight numbers, so a tuple type must not have more members than that.
        float values[8] = {};
        // Length tells the two rotation forms apart: three numbers are angles, while four fall
        // through to the next branch and are taken as x, y, z, w.
        if (t.isRotation && j.is_array() && j.size() == 3) {
            const Quaternion q = Quaternion::Euler(Vector3(ReadFloat(j[0], Index(where, 0)), ReadFloat(j[1], Index(where, 1)),
                                                           ReadFloat(j[2], Index(where, 2))));
            values[0] = q.x, values[1] = q.y, values[2] = q.z, values[3] = q.w;
        } else if (j.is_array()) {
            if (j.size() != static_cast<std::size_t>(t.tupleSize)) {
                Fail(where, "expected " + std::to_string(t.tupleSize) + " numbers" +
                                (t.isRotation ? " (or 3 Euler angles)" : "") + ", got " + std::to_string(j.size()));
            }
            for (int i = 0; i < t.tupleSize; ++i) values[i] = ReadFloat(j[static_cast<std::size_t>(i)], Index(where, i));
        } else if (j.is_object()) {
            // Starting from the present value means {"y": 2} over (1, 1, 1) gives (1, 2, 1).
            t.getFloats(slot, values); // missing members keep their value
            for (auto it = j.begin(); it != j.end(); ++it) {
                int index = -1;
                for (int i = 0; i < t.tupleSize; ++i) {
                    if (it.key() == t.tupleNames[i]) index = i;
                }
                if (index < 0) Fail(Join(where, it.key()), "unknown member");
                values[index] = ReadFloat(it.value(), Join(where, it.key()));
            }
        } else {
            Expected(where, "an array of numbers", j);
        }
        t.setFloats(slot, values);
    }

    // A curve is either a bare array of keys or an object whose single member "keys" holds that
    // array; both end in the same loop. Keys are handed over in file order, in one go, so a fault
    // in a late key leaves the curve unchanged.
    void ReadCurve(const Json& j, const ValueType& t, void* slot, const std::string& where)
    {
        const Json* keys = &j;
        std::string keysWhere = where;
        if (j.is_object()) {
            for (auto it = j.begin(); it != j.end(); ++it) {
                if (it.key() != "keys") Fail(Join(where, it.key()), "unknown member (a curve has \"keys\")");
            }
            if (!j.contains("keys")) Fail(where, "a curve needs \"keys\"");
            keys = &j["keys"];
            // Extends the path too, so that faults in a key name the place as written:
            // "curve.keys[3]" and not "curve[3]".
            keysWhere = Join(where, "keys");
        }
        if (!keys->is_array()) Expected(keysWhere, "an array of keys", *keys);
        std::vector<CurveKeyData> data;
        for (std::size_t i = 0; i < keys->size(); ++i) {
            const Json& k = (*keys)[i];
            const std::string kw = Index(keysWhere, i);
            CurveKeyData key;
            if (k.is_array()) {
                if (k.size() != 2 && k.size() != 4) Fail(kw, "a key is [time, value] or [time, value, inTangent, outTangent]");
                key.time = ReadFloat(k[0], Index(kw, 0));
                key.value = ReadFloat(k[1], Index(kw, 1));
                // With two numbers the tangents keep the defaults of CurveKeyData.
                if (k.size() == 4) {
                    key.inTangent = ReadFloat(k[2], Index(kw, 2));
                    key.outTangent = ReadFloat(k[3], Index(kw, 3));
                }
            } else if (k.is_object()) {
                for (auto it = k.begin(); it != k.end(); ++it) {
                    const float v = ReadFloat(it.value(), Join(kw, it.key()));
                    if (it.key() == "time") key.time = v;
                    else if (it.key() == "value") key.value = v;
                    else if (it.key() == "inTangent") key.inTangent = v;
                    else if (it.key() == "outTangent") key.outTangent = v;
                    else Fail(Join(kw, it.key()), "unknown member of a key");
                }
            } else {
                Expected(kw, "a key", k);
            }
            data.push_back(key);
        }
        t.setCurveKeys(slot, data);
    }

    // Colour and alpha keys are separate lists with times of their own. A list the file leaves out
    // is passed on empty.
    void ReadGradient(const Json& j, const ValueType& t, void* slot, const std::string& where)
    {
        if (!j.is_object()) Expected(where, "an object with \"colors\" and \"alphas\"", j);
        std::vector<GradientKeyData> colors;
        std::vector<GradientKeyData> alphas;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string w = Join(where, it.key());
            const bool isColors = it.key() == "colors";
            if (!isColors && it.key() != "alphas") Fail(w, "unknown member of a gradient");
            if (!it.value().is_array()) Expected(w, "an array of keys", it.value());
            for (std::size_t i = 0; i < it.value().size(); ++i) {
                const Json& k = it.value()[i];
                // The time comes first in both, followed by r, g, b or by the alpha alone, hence
                // four numbers or two.
                const std::size_t want = isColors ? 4 : 2;
                if (!k.is_array() || k.size() != want) Fail(Index(w, i), isColors ? "a colour key is [time, r, g, b]" : "an alpha key is [time, a]");
                GradientKeyData key;
                key.time = ReadFloat(k[0], Index(Index(w, i), 0));
                if (isColors) {
                    key.r = ReadFloat(k[1], Index(Index(w, i), 1));
                    key.g = ReadFloat(k[2], Index(Index(w, i), 2));
                    key.b = ReadFloat(k[3], Index(Index(w, i), 3));
                    colors.push_back(key);
                } else {
                    key.a = ReadFloat(k[1], Index(Index(w, i), 1));
                    alphas.push_back(key);
                }
            }
        }
        t.setGradient(slot, colors, alphas);
    }

    void ReadObjectRef(const Json& j, const ValueType& t, void* slot, const std::string& where)
    {
        if (j.is_null()) {
            t.setRef(slot, {});
            return;
        }
        // The object must hold "$ref" and nothing else, so a stray member is reported rather than
        // ignored.
        if (!j.is_object() || !j.contains("$ref") || j.size() != 1) Expected(where, "{\"$ref\": id} or null", j);
        if (!objectsAllowed_) Fail(where, "references to objects are only allowed in scenes and prefabs");
        const Json& id = j["$ref"];
        if (!id.is_number_integer()) Expected(Join(where, "$ref"), "an integer id", id);
        // Whether the id exists is not checked yet: the whole tree must have been read first,
        // which CheckRefs relies on.
        refs_.push_back({slot, &t, id.get<std::int64_t>(), where});
    }

    // An asset field takes null, an embedded object or a path. A path goes back into the database,
    // which returns the cached asset or reads the other file with a reader of its own.
    void ReadAssetRef(const Json& j, const ValueType& t, void* slot, const std::string& where)
    {
        const TypeInfo& required = t.objectType();
        if (j.is_null()) {
            t.setAsset(slot, {}, nullptr, nullptr);
            return;
        }
        if (j.is_object()) {
            // An asset embedded in this file, owned by the reference.
            ObjectPtr made = ReadNewObject(j, required, where);
            // The type is taken before the pointer is moved away in the next line. The path stays
            // empty, since an embedded asset has no file of its own.
            const TypeInfo* type = made.Type();
            t.setAsset(slot, {}, std::move(made).Share(), type);
            return;
        }
        if (!j.is_string()) Expected(where, "an asset path, an embedded object or null", j);
        const std::string path = j.get<std::string>();
        std::string error;
        const TypeInfo* type = nullptr;
        std::shared_ptr<void> asset;
        // Prefabs have their own file form and need an engine, so they do not go through the
        // general loader.
        if (&required == &TypeOf<Prefab>()) {
            std::shared_ptr<Prefab> prefab = db_.LoadPrefab(path, &error);
            if (prefab) {
                type = &TypeOf<Prefab>();
                asset = prefab;
            }
        } else {
            asset = db_.LoadAny(path, required, &type, &error);
        }
        // A fault in the other file becomes a fault of this field, so the message shows the way
        // there: "a.json: item: cannot load 'b.json': b.json: price: ...".
        if (!asset) Fail(where, "cannot load '" + path + "': " + error);
        if (!t.setAsset(slot, AssetDatabase::NormalisePath(path), asset, type)) {
            Fail(where, "'" + path + "' is a " + type->Name() + ", not a " + required.Name());
        }
    }

    // ---- objects ----

    void CheckDeclaredType(const Json& j, const TypeInfo& type, const std::string& where)
    {
        const auto it = j.find("$type");
        if (it == j.end()) return;
        if (!it->is_string()) Expected(Join(where, "$type"), "a type name", *it);
        // The name must match exactly. A derived type is refused as well, since the storage is
        // already of the fixed type.
        if (*it != type.Name()) Fail(Join(where, "$type"), "expected " + type.Name() + ", got " + it->get<std::string>());
    }

    /// The type named by "$type" (or `base` when absent), checked against base.
    const TypeInfo& ResolveType(const Json& j, const TypeInfo& base, const std::string& where, bool anyType = false)
    {
        const auto it = j.find("$type");
        if (it == j.end()) {
            // Without "$type" the base type itself is made, which works just for types that can be
            // constructed.
            if (!base.IsConstructible()) Fail(where, "\"$type\" is needed: " + base.Name() + " cannot be created itself");
            return base;
        }
        if (!it->is_string()) Expected(Join(where, "$type"), "a type name", *it);
        const std::string& name = it->get_ref<const std::string&>();
        const TypeInfo* type = TypeRegistry::Find(name);
        if (!type) Fail(Join(where, "$type"), "unknown type '" + name + "'");
        // With anyType the file decides its own type and the base is not compared here; LoadAny
        // uses this and leaves the check to Keep.
        if (!anyType && !type->IsOrDerivesFrom(base)) Fail(Join(where, "$type"), "'" + name + "' is not a " + base.Name());
        if (!type->IsConstructible()) Fail(Join(where, "$type"), "'" + name + "' cannot be created (abstract or not default-constructible)");
        return *type;
    }

    ObjectPtr ReadNewObject(const Json& j, const TypeInfo& base, const std::string& where, bool anyType = false)
    {
        const TypeInfo& type = ResolveType(j, base, where, anyType);
        ObjectPtr made = type.Create();
        ReadFields(j, made.View(), where, {});
        // Queued after the fields were read, so embedded objects stand before their holder in the
        // list and their hooks run first.
        afterLoad_.push_back(made.View());
        return made;
    }

    // Goes by the keys of the file, not by the fields of the type: a field without a key keeps its
    // value, and a key without a field is a fault. The skip list names keys the caller has dealt
    // with itself.
    void ReadFields(const Json& j, ObjectView object, const std::string& where, std::initializer_list<std::string_view> skip)
    {
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            if (key == "$type" || std::find(skip.begin(), skip.end(), key) != skip.end()) continue;
            const std::string fieldWhere = Join(where, key);
            const FieldInfo* field = object.type->FindField(key);
            if (!field) Fail(fieldWhere, "unknown field of " + object.type->Name());
            if (field->IsTransient()) Fail(fieldWhere, "this field is not saved in files");
            // An inherited field expects a pointer to the base that declares it, whose address may
            // differ from that of the whole object.
            void* owner = object.type->CastTo(object.ptr, field->Owner());
            // The count before and after shows whether a reference was queued anywhere below this
            // field, however deeply nested.
            const std::size_t refsBefore = refs_.size();
            field->Write(owner, [&](void* value) {
                ReadValue(it.value(), field->Type(), value, fieldWhere);
                return true;
            });
            // A pending reference needs a slot that outlives this call, which the value passed for
            // a property does not promise. A null reference queues nothing and is let through.
            if (field->IsProperty() && refs_.size() != refsBefore) {
                Fail(fieldWhere, "object references cannot be read through a property");
            }
        }
    }

    // Called last, after ResolveRefs where there are references, so that the hooks find the fields
    // filled in. Clearing the list keeps a hook from running twice.
    void RunAfterLoad()
    {
        for (const ObjectView& v : afterLoad_) v.type->AfterLoad(v.ptr);
        afterLoad_.clear();
    }

    // ---- object trees ----

    void ReadId(const Json& j, std::optional<std::int64_t>& id, const std::string& where)
    {
        const auto it = j.find("id");
        if (it == j.end()) return;
        if (!it->is_number_integer()) Expected(Join(where, "id"), "an integer", *it);
        // Negative numbers and zero are ids like others; an absent id stays unset, which is not
        // the same as 0.
        id = it->get<std::int64_t>();
    }

    void ReadObject(const Json& j, ObjectPlan& plan, const std::string& where)
    {
        if (!j.is_object()) Expected(where, "an object", j);
        // The prefab is read before the loop because its keys come sorted by name: "children" and
        // "components" come up before "prefab", and the test that refuses them on an instance
        // needs plan.prefab to be set.
        if (const auto p = j.find("prefab"); p != j.end()) ReadInstance(j, *p, plan, where);
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            const Json& v = it.value();
            const std::string w = Join(where, key);
            if (key == "id") {
                ReadId(j, plan.id, where);
            } else if (key == "prefab") {
                continue; // read above
            } else if (key == "name") {
                if (!v.is_string()) Expected(w, "a string", v);
                plan.name = v.get<std::string>();
                plan.hasName = true;
            } else if (key == "active") {
                if (!v.is_boolean()) Expected(w, "true or false", v);
                plan.active = v.get<bool>();
                plan.hasActive = true;
            } else if ((key == "components" || key == "children") && plan.prefab) {
                Fail(w, "a prefab instance takes no components or children");
            } else if (key == "layer") {
                plan.hasLayer = true;
                if (v.is_string()) {
                    // A negative result means that the name is not in the layer table. The table
                    // must therefore be installed before content that uses names is read.
                    const int named = LayerMask::NameToLayer(v.get_ref<const std::string&>());
                    if (named < 0) Fail(w, "no layer is named '" + v.get<std::string>() + "'");
                    plan.layer = named;
                    continue;
                }
                if (!v.is_number_integer()) Expected(w, "a layer name or number", v);
                const auto layer = v.get<std::int64_t>();
                // Checked at 64 bits before narrowing, so a huge number cannot wrap round into the
                // allowed range.
                if (layer < 0 || layer > 31) Fail(w, "a layer is 0..31, got " + std::to_string(layer));
                plan.layer = static_cast<int>(layer);
            } else if (key == "tag") {
                if (!v.is_string()) Expected(w, "a string", v);
                plan.tag = v.get<std::string>();
                plan.hasTag = true;
            } else if (key == "transform") {
                ReadTransform(v, plan, w);
                plan.hasTransform = true;
            } else if (key == "components") {
                if (!v.is_array()) Expected(w, "an array", v);
                // The component is planned in place. Reading it does not add to this vector, so
                // the reference stays good during the call.
                for (std::size_t i = 0; i < v.size(); ++i) ReadComponent(v[i], plan.components.emplace_back(), Index(w, i));
            } else if (key == "children") {
                if (!v.is_array()) Expected(w, "an array", v);
                plan.children.resize(v.size());
                for (std::size_t i = 0; i < v.size(); ++i) ReadObject(v[i], plan.children[i], Index(w, i));
            } else {
                Fail(w, "unknown member of an object");
            }
        }
    }

    // Loads the prefab while the plan is being made, so a missing, broken or cyclic prefab stops
    // the file before its objects are built. A prefab whose root no longer exists counts as not
    // loaded.
    void ReadInstance(const Json& j, const Json& path, ObjectPlan& plan, const std::string& where)
    {
        (void)j;
        const std::string w = Join(where, "prefab");
        if (!path.is_string()) Expected(w, "a prefab path", path);
        std::string error;
        plan.prefab = db_.LoadPrefab(path.get<std::string>(), &error);
        if (!plan.prefab || !plan.prefab->Root()) Fail(w, "cannot load '" + path.get<std::string>() + "': " + error);
    }

    // Uses the general value reader, so the forms of ReadTuple work here: the rotation may be
    // three angles, and a scale of {"y": 2} gives (1, 2, 1).
    void ReadTransform(const Json& j, ObjectPlan& plan, const std::string& where)
    {
        if (!j.is_object()) Expected(where, "an object", j);
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string w = Join(where, it.key());
            if (it.key() == "position") ReadValue(it.value(), ValueTypeOf<Vector3>(), &plan.position, w);
            else if (it.key() == "rotation") ReadValue(it.value(), ValueTypeOf<Quaternion>(), &plan.rotation, w);
            else if (it.key() == "scale") ReadValue(it.value(), ValueTypeOf<Vector3>(), &plan.scale, w);
            else Fail(w, "unknown member of a transform");
        }
    }

    // Creates the component on its own, attached to no object, and reads its fields into it. If a
    // later part of the file is faulty, it goes away with the plan.
    void ReadComponent(const Json& j, ComponentPlan& plan, const std::string& where)
    {
        if (!j.is_object()) Expected(where, "an object", j);
        const auto typeIt = j.find("$type");
        if (typeIt == j.end() || !typeIt->is_string()) Fail(where, "a component needs \"$type\"");
        const std::string& name = typeIt->get_ref<const std::string&>();
        const TypeInfo* type = TypeRegistry::Find(name);
        if (!type) Fail(Join(where, "$type"), "unknown component type '" + name + "'");
        // The object brings its own transform, so a second one in the component list is refused.
        if (type == &TypeOf<Transform>()) Fail(Join(where, "$type"), "the transform is given by \"transform\"");
        if (!type->IsOrDerivesFrom(TypeOf<Component>())) Fail(Join(where, "$type"), "'" + name + "' is not a component");
        std::string error;
        plan.component = TypeRegistry::Create<Component>(name, &error);
        if (!plan.component) Fail(Join(where, "$type"), error);
        plan.type = type;
        ReadId(j, plan.id, where);
        if (const auto e = j.find("enabled"); e != j.end()) {
            if (!e->is_boolean()) Expected(Join(where, "enabled"), "true or false", *e);
            plan.enabled = e->get<bool>();
        }
        // "id" and "enabled" belong to the plan and are read above; unskipped, they would be
        // looked up as fields of the component.
        ReadFields(j, ObjectView::From(plan.component.get()), where, {"id", "enabled"});
        afterLoad_.push_back(ObjectView::From(plan.component.get()));
    }

    /// Files every id of the tree; a repeated id is a fault.
    void CollectIds(ObjectPlan& plan, const std::string& where)
    {
        // Objects and components share one set of numbers, so an object with id 4 and a component
        // with id 4 clash. The first stays filed and the second is reported.
        auto add = [&](std::int64_t id, IdTarget target, const std::string& w) {
            const auto [it, added] = ids_.emplace(id, target);
            if (!added) Fail(Join(w, "id"), "id " + std::to_string(id) + " is used twice");
            return &it->second; // map nodes stay put
        };
        // The entry stores the address of the plan, so this must run after the tree has been read
        // in full, when the vectors no longer grow.
        if (plan.id) plan.target = add(*plan.id, {&plan, nullptr, nullptr, nullptr}, where);
        for (std::size_t i = 0; i < plan.components.size(); ++i) {
            ComponentPlan& c = plan.components[i];
            if (c.id) c.target = add(*c.id, {&plan, &c, nullptr, nullptr}, Index(Join(where, "components"), i));
        }
        for (std::size_t i = 0; i < plan.children.size(); ++i) CollectIds(plan.children[i], Index(Join(where, "children"), i));
    }

    /// Checks that every reference names an id of the file whose target can be of the handle's type.
    void CheckRefs()
    {
        for (const PendingRef& ref : refs_) {
            const auto it = ids_.find(ref.id);
            // Ids are looked up in this file alone, so objects inside a prefab instance cannot be
            // named from outside; the instance itself can.
            if (it == ids_.end()) Fail(ref.where, "no object or component has id " + std::to_string(ref.id));
            if (!ref.type->objectType) continue; // checked when it is set
            const TypeInfo& want = ref.type->objectType();
            const IdTarget& target = it->second;
            bool ok = false;
            if (target.component) {
                // An id of a component stands for that component and nothing else on its object.
                ok = target.component->type->IsOrDerivesFrom(want);
            } else {
                // An id of an object also serves handles to its transform or to one of its
                // components, so a handle to a component type can name the object that carries it.
                ok = TypeOf<SceneObject>().IsOrDerivesFrom(want) || TypeOf<Transform>().IsOrDerivesFrom(want);
                for (const ComponentPlan& c : target.object->components) ok = ok || c.type->IsOrDerivesFrom(want);
                // An instance has no planned components, so those on the root of its prefab are
                // looked at instead. The index starts at 1 because the transform was dealt with
                // above.
                if (const SceneObject* templateRoot = target.object->prefab ? target.object->prefab->Root() : nullptr) {
                    for (int i = 1; i < templateRoot->ComponentCount(); ++i) {
                        const ObjectView c = ObjectView::From(templateRoot->GetComponentAt(i));
                        ok = ok || (c.type && c.type->IsOrDerivesFrom(want));
                    }
                }
            }
            if (!ok) {
                Fail(ref.where, "id " + std::to_string(ref.id) + " ('" + target.object->name + "') is not a " + want.Name());
            }
        }
    }

    // Copies the prefab's root and then lays the members given by the entry over the copy. If no
    // copy is made, the id entry stays empty, and ResolveRefs logs the references to it.
    SceneObject* BuildInstance(ObjectPlan& plan, Engine& engine, Scene& scene, Transform* parent)
    {
        const SceneObject& templateRoot = *plan.prefab->Root();
        SceneObject* object = nullptr;
        if (parent) {
            object = engine::Instantiate(templateRoot, parent);
        } else {
            // Instantiate places parentless copies in the active scene; go through a holder in this one.
            SceneObject* holder = engine.CreateObject("PrefabHolder", &scene);
            object = engine::Instantiate(templateRoot, holder->GetTransform());
            // The copy has to leave the holder before the holder is destroyed, or it would go with
            // it. The false keeps its local pose instead of the world one.
            if (object) object->GetTransform()->SetParent(nullptr, false);
            engine.DestroyImmediate(holder);
        }
        if (!object) return nullptr;
        object->SetName(plan.hasName ? plan.name : templateRoot.Name());
        if (plan.hasTag) object->SetTag(plan.tag);
        if (plan.hasLayer) object->SetLayer(plan.layer);
        // The transform is replaced as a whole: an entry that gives just a position also sets the
        // rotation to identity and the scale to one.
        if (plan.hasTransform) {
            object->GetTransform()->SetLocalPositionAndRotation(plan.position, plan.rotation);
            object->GetTransform()->SetLocalScale(plan.scale);
        }
        if (plan.target) plan.target->builtObject = object;
        // Done last, so the name, tag, layer and pose are in place when the object is switched on
        // or off.
        if (plan.hasActive) object->SetActive(plan.active);
        return object;
    }

    // Makes the object, then its components, then its children, going down depth first. It notes
    // the results in the id entries as it goes, for ResolveRefs. The plan is used up, since its
    // components are moved out.
    SceneObject* Build(ObjectPlan& plan, Engine& engine, Scene& scene, Transform* parent)
    {
        if (plan.prefab) return BuildInstance(plan, engine, scene, parent);
        SceneObject* object = engine.CreateObject(plan.name, &scene);
        // The parent is set before the pose below, which is given relative to it.
        if (parent) object->GetTransform()->SetParent(parent, false);
        object->SetTag(plan.tag);
        object->SetLayer(plan.layer);
        Transform* transform = object->GetTransform();
        transform->SetLocalPositionAndRotation(plan.position, plan.rotation);
        transform->SetLocalScale(plan.scale);
        if (plan.target) plan.target->builtObject = object;
        for (ComponentPlan& c : plan.components) {
            // Set before the component is attached, so that a component disabled in the file joins
            // its object already disabled.
            c.component->SetEnabled(c.enabled);
            Component* attached = object->AddComponent(std::move(c.component));
            if (c.target) c.target->builtComponent = attached;
        }
        for (ObjectPlan& child : plan.children) Build(child, engine, scene, transform);
        // Switched off after the components and children are in place.
        if (!plan.active) object->SetActive(false);
        return object;
    }

    // Needs the complete tree, since a reference may point to an object built later than its
    // holder. The target is tried as the object, then its transform, then its other components in
    // order, and the first one the handle accepts wins; with two fitting components that is the
    // earlier one.
    void ResolveRefs()
    {
        for (const PendingRef& ref : refs_) {
            // Cannot miss: CheckRefs has already found each of these ids.
            IdTarget& target = ids_.at(ref.id);
            bool ok = false;
            if (target.builtComponent) {
                ok = ref.type->setRef(ref.slot, ObjectView::From(target.builtComponent));
            } else if (target.builtObject) {
                ok = ref.type->setRef(ref.slot, ObjectView::From(target.builtObject));
                if (!ok) ok = ref.type->setRef(ref.slot, ObjectView::From(static_cast<Component*>(target.builtObject->GetTransform())));
                for (int i = 1; !ok && i < target.builtObject->ComponentCount(); ++i) {
                    ok = ref.type->setRef(ref.slot, ObjectView::From(target.builtObject->GetComponentAt(i)));
                }
            }
            // The objects exist by now, so a failure is logged and the rest goes on, rather than
            // throwing as in the planning stages.
            if (!ok) Log::Error(file_ + ": " + ref.where + ": the reference to id " + std::to_string(ref.id) + " could not be set");
        }
    }

    // Works in three full passes, so references may point forwards and across roots. The id
    // entries hold addresses of plans inside the returned vector; moving the vector keeps them
    // good, but the caller must not resize it or let it go before Build is done.
    std::vector<ObjectPlan> ReadTree(const Json& roots, const std::string& where)
    {
        std::vector<ObjectPlan> plans(roots.size());
        for (std::size_t i = 0; i < roots.size(); ++i) ReadObject(roots[i], plans[i], Index(where, i));
        for (std::size_t i = 0; i < plans.size(); ++i) CollectIds(plans[i], Index(where, i));
        CheckRefs();
        return plans;
    }

    AssetDatabase& db_;
    std::string file_;
    bool objectsAllowed_ = false;
    std::vector<PendingRef> refs_;
    std::vector<ObjectView> afterLoad_;
    // The plans keep pointers to these values, which adding further ids does not move.
    std::unordered_map<std::int64_t, IdTarget> ids_;
};

namespace {

// Reads the file in one go and insists on an object at the top, as scenes, prefabs and assets all
// start with one. Messages use the content path in name, not the full path on disk.
bool ParseFile(const std::filesystem::path& full, const std::string& name, Json& out, std::string& error)
{
    std::ifstream in(full, std::ios::binary);
    if (!in) {
        error = name + ": cannot open the file";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string why;
    if (!ParseJson(text.str(), out, &why)) {
        error = name + ": broken JSON: " + why;
        return false;
    }
    if (!out.is_object()) {
        error = name + ": expected a JSON object at the top, got " + KindOf(out);
        return false;
    }
    return true;
}

void SetError(std::string* error, const std::string& message)
{
    if (error) *error = message;
}

struct LoaderEntry {
    std::string suffix;
    AssetDatabase::FileLoader loader;
};

// One list for the whole program, shared by all databases. As a local static it is made on first
// use, so registering works even while other static objects are still being set up.
std::vector<LoaderEntry>& FileLoaders()
{
    static std::vector<LoaderEntry> loaders;
    return loaders;
}

// The first registered suffix that fits wins, so with ".json" before ".clip.json" the longer one
// would not be reached. The pointer leads into the list, which a later registration may move.
const AssetDatabase::FileLoader* FindFileLoader(const std::string& path)
{
    for (const LoaderEntry& e : FileLoaders()) {
        if (path.size() >= e.suffix.size() && path.compare(path.size() - e.suffix.size(), e.suffix.size(), e.suffix) == 0) return &e.loader;
    }
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------------------------------------

AssetDatabase::AssetDatabase(std::filesystem::path contentRoot, Engine* engine) : root_(std::move(contentRoot)), engine_(engine)
{
    // Must come first, since the layer table below is itself read as an asset through this
    // database.
    RegisterAssetTypes();
    // The layer names the content's files use come with the content: the first database over a folder
    // that carries a layer table installs it.
    std::error_code ec;
    // The form with an error code does not throw when the file is missing, which just means that
    // the content brings no table.
    if (!LayerTable::Installed() && std::filesystem::is_regular_file(root_ / LayerTable::kContentPath, ec)) {
        std::string error;
        if (!InstallLayerTable(*this, &error)) Log::Error("Layer table not installed: " + error);
    }
}

AssetDatabase::~AssetDatabase() = default;

// Gives the one spelling used as cache key: "Items/./Old/../Sword.json" becomes
// "Items/Sword.json". Empty, absolute and outward paths give an empty string, which callers take
// as a refusal. It works on the text alone and does not ask whether the file exists.
std::string AssetDatabase::NormalisePath(std::string_view path)
{
    const std::filesystem::path p(path);
    if (path.empty() || p.is_absolute() || p.has_root_name()) return {};
    const std::filesystem::path normal = p.lexically_normal();
    const auto first = normal.begin();
    // After normalising, ".." can stand just at the front of a relative path, so looking at the
    // first part is enough: "a/../../b" has become "../b".
    if (first == normal.end() || *first == "..") return {};
    return normal.generic_string();
}

bool AssetDatabase::IsCached(std::string_view path) const
{
    // A refused path gives the empty key, under which nothing is stored, so the answer is false.
    return cache_.count(NormalisePath(path)) != 0;
}

// Drops the share held by the cache. Those who still hold the asset keep it, while the next load
// reads the file again and makes a separate object.
void AssetDatabase::Unload(std::string_view path)
{
    cache_.erase(NormalisePath(path));
}

void AssetDatabase::Clear()
{
    cache_.clear();
}

// Tries the cheap answers first: the cache, then a loader registered for the suffix, then the file
// as JSON. On failure it returns null and sets the message if the caller wants one; type is
// written just on success.
std::shared_ptr<void> AssetDatabase::LoadAny(std::string_view path, const TypeInfo& required, const TypeInfo** type, std::string* error)
{
    const std::string key = NormalisePath(path);
    if (key.empty()) {
        SetError(error, std::string(path) + ": not a path inside the content folder");
        return nullptr;
    }
    if (&required == &TypeOf<Prefab>()) {
        std::shared_ptr<Prefab> prefab = LoadPrefab(key, error);
        if (prefab && type) *type = &TypeOf<Prefab>();
        return prefab;
    }
    if (const auto it = cache_.find(key); it != cache_.end()) {
        if (!it->second.type->IsOrDerivesFrom(required)) {
            SetError(error, key + ": is a " + it->second.type->Name() + ", not a " + required.Name());
            return nullptr;
        }
        if (type) *type = it->second.type;
        return it->second.object;
    }
    // A file that is still being read is not in the cache yet, so meeting it again here means that
    // it refers to itself. With a.json and b.json naming each other, the message ends in "a.json
    // -> b.json -> a.json".
    if (std::find(loading_.begin(), loading_.end(), key) != loading_.end()) {
        std::string chain;
        for (const std::string& f : loading_) chain += f + " -> ";
        SetError(error, key + ": reference cycle: " + chain + key);
        return nullptr;
    }
    if (const FileLoader* loader = FindFileLoader(key)) {
        std::string message;
        ObjectPtr loaded = (*loader)(root_ / key, message);
        if (!loaded) {
            SetError(error, key + ": " + (message.empty() ? std::string("cannot be loaded") : message));
            return nullptr;
        }
        return Keep(key, std::move(loaded), required, type, error);
    }
    Json json;
    std::string message;
    if (!ParseFile(root_ / key, key, json, message)) {
        SetError(error, message);
        return nullptr;
    }
    AssetReader reader(*this, key, false);
    ObjectPtr made;
    try {
        // Covers the reading, during which other files may be loaded; an exception takes the entry
        // off the list as well.
        const LoadingScope loading(loading_, key);
        if (json.contains("root") || json.contains("objects")) Fail("", "a scene or prefab file, not a configuration asset");
        // Read at the file's own type and cache it; the caller's type is checked after.
        made = reader.ReadNewObject(json, required, "", true);
        // There is no ResolveRefs here because this reader refuses references to objects.
        reader.RunAfterLoad();
    } catch (const ReadFault& fault) {
        SetError(error, reader.Message(fault));
        return nullptr;
    } catch (const std::exception& e) {
        SetError(error, reader.Message(ReadFault{"", e.what()}));
        return nullptr;
    }
    return Keep(key, std::move(made), required, type, error);
}

// Puts the asset in the cache before comparing its type. A caller that asked for the wrong type
// gets null, but the next one with the right type is served without reading the file again.
std::shared_ptr<void> AssetDatabase::Keep(const std::string& key, ObjectPtr made, const TypeInfo& required, const TypeInfo** type,
                                          std::string* error)
{
    const TypeInfo* madeType = made.Type();
    // Has to be done before Share moves the object out of made. Objects of types not derived from
    // Asset have no path to fill in.
    if (Asset* asset = madeType->IsOrDerivesFrom(TypeOf<Asset>()) ? made.View().As<Asset>() : nullptr) asset->assetPath_ = key;
    std::shared_ptr<void> shared = std::move(made).Share();
    cache_[key] = {shared, madeType};
    if (!madeType->IsOrDerivesFrom(required)) {
        SetError(error, key + ": is a " + madeType->Name() + ", not a " + required.Name());
        return nullptr;
    }
    if (type) *type = madeType;
    return shared;
}

// A suffix has one loader: registering it again replaces the old one and keeps its place in the
// search order.
void AssetDatabase::RegisterFileLoader(std::string suffix, FileLoader loader)
{
    auto& loaders = FileLoaders();
    for (LoaderEntry& e : loaders) {
        if (e.suffix == suffix) {
            e.loader = std::move(loader);
            return;
        }
    }
    loaders.push_back({std::move(suffix), std::move(loader)});
}

std::shared_ptr<Prefab> AssetDatabase::LoadPrefab(std::string_view path, std::string* error)
{
    const std::string key = NormalisePath(path);
    if (key.empty()) {
        SetError(error, std::string(path) + ": not a path inside the content folder");
        return nullptr;
    }
    if (const auto it = cache_.find(key); it != cache_.end()) {
        if (it->second.type != &TypeOf<Prefab>()) {
            SetError(error, key + ": is a " + it->second.type->Name() + ", not a prefab");
            return nullptr;
        }
        return std::static_pointer_cast<Prefab>(it->second.object);
    }
    // The engine given to the constructor comes before the current one. It is needed because a
    // prefab is kept as real objects in the engine's template scene.
    Engine* engine = engine_ ? engine_ : Engine::Current();
    if (!engine) {
        SetError(error, key + ": prefabs need a running engine");
        return nullptr;
    }
    if (std::find(loading_.begin(), loading_.end(), key) != loading_.end()) {
        std::string chain;
        for (const std::string& f : loading_) chain += f + " -> ";
        SetError(error, key + ": reference cycle: " + chain + key);
        return nullptr;
    }
    Json json;
    std::string message;
    if (!ParseFile(root_ / key, key, json, message)) {
        SetError(error, message);
        return nullptr;
    }
    AssetReader reader(*this, key, true);
    std::vector<ObjectPlan> plans;
    try {
        const LoadingScope loading(loading_, key);
        for (auto it = json.begin(); it != json.end(); ++it) {
            if (it.key() != "root") Fail(it.key(), "unknown member of a prefab file (it has \"root\")");
        }
        if (!json.contains("root")) Fail("", "a prefab file needs \"root\"");
        // ReadTree expects a list of roots, so the single root is wrapped in an array of one. The
        // plans keep nothing that points into this temporary array.
        plans = reader.ReadTree(Json::array({json["root"]}), "root");
    } catch (const ReadFault& fault) {
        std::string m = reader.Message(fault);
        // The tree is read under "root[0]"; name it as the file does.
        if (const auto at = m.find("root[0]"); at != std::string::npos) m.replace(at, 7, "root");
        SetError(error, m);
        return nullptr;
    } catch (const std::exception& e) {
        SetError(error, reader.Message(ReadFault{"", e.what()}));
        return nullptr;
    }
    auto prefab = std::make_shared<Prefab>();
    prefab->assetPath_ = key;
    // The order matters: references need the built objects, and the hooks need the references.
    // Prefabs nested in this one were loaded during planning, so the list of files in progress is
    // no longer needed.
    SceneObject* root = reader.Build(plans[0], *engine, engine->TemplateScene(), nullptr);
    reader.ResolveRefs();
    reader.RunAfterLoad();
    prefab->root_ = Handle<SceneObject>(root);
    // Stored only when finished, so a cached prefab has its references set and its hooks run.
    cache_[key] = {prefab, &TypeOf<Prefab>()};
    return prefab;
}

// Adds the objects of the file to the given scene. The result is not cached, so a second call
// reads the file again and adds a second set. Faults found while planning return before the first
// object is created.
SceneBuildResult AssetDatabase::BuildScene(std::string_view path, Scene& scene)
{
    const std::string key = NormalisePath(path);
    if (key.empty()) return SceneBuildResult::Failure(std::string(path) + ": not a path inside the content folder");
    Json json;
    std::string message;
    if (!ParseFile(root_ / key, key, json, message)) return SceneBuildResult::Failure(message);
    AssetReader reader(*this, key, true);
    std::vector<ObjectPlan> plans;
    try {
        for (auto it = json.begin(); it != json.end(); ++it) {
            if (it.key() != "objects") Fail(it.key(), "unknown member of a scene file (it has \"objects\")");
        }
        const auto objects = json.find("objects");
        if (objects == json.end()) Fail("", "a scene file needs \"objects\"");
        if (!objects->is_array()) Expected("objects", "an array", *objects);
        plans = reader.ReadTree(*objects, "objects");
    } catch (const ReadFault& fault) {
        return SceneBuildResult::Failure(reader.Message(fault));
    } catch (const std::exception& e) {
        return SceneBuildResult::Failure(reader.Message(ReadFault{"", e.what()}));
    }
    Engine& engine = scene.GetEngine();
    // All roots are built before references are resolved, since an object under one root may refer
    // to one under another.
    for (ObjectPlan& plan : plans) reader.Build(plan, engine, scene, nullptr);
    reader.ResolveRefs();
    reader.RunAfterLoad();
    return SceneBuildResult::Success();
}

// Reads an asset from text instead of a file. The name serves just for messages: nothing is cached
// and the asset's path stays empty.
ObjectPtr AssetDatabase::ReadAsset(std::string_view text, std::string_view name, std::string* error)
{
    Json json;
    std::string why;
    if (!ParseJson(text, json, &why)) {
        SetError(error, std::string(name) + ": broken JSON: " + why);
        return {};
    }
    return ReadObject(json, TypeOf<Asset>(), name, error);
}

// The caller owns the result. The type comes from "$type" or is base itself, and paths inside the
// JSON are still loaded through this database and its cache.
ObjectPtr AssetDatabase::ReadObject(const Json& json, const TypeInfo& base, std::string_view name, std::string* error)
{
    AssetReader reader(*this, std::string(name), false);
    try {
        if (!json.is_object()) Expected("", "an object", json);
        ObjectPtr made = reader.ReadNewObject(json, base, "");
        reader.RunAfterLoad();
        return made;
    } catch (const ReadFault& fault) {
        SetError(error, reader.Message(fault));
        return {};
    } catch (const std::exception& e) {
        SetError(error, reader.Message(ReadFault{"", e.what()}));
        return {};
    }
}

// Reads over an object that already exists. Fields without a key keep their values, and after a
// fault the fields read before it keep their new ones. The after-load hook runs for objects
// created inside the fields, not for the given object itself.
bool AssetDatabase::ReadFields(const Json& json, ObjectView object, std::string_view name, std::string* error)
{
    AssetReader reader(*this, std::string(name), false);
    try {
        if (!object) Fail("", "no object to read into");
        if (!json.is_object()) Expected("", "an object", json);
        reader.ReadFields(json, object, "", {});
        reader.RunAfterLoad();
        return true;
    } catch (const ReadFault& fault) {
        SetError(error, reader.Message(fault));
        return false;
    } catch (const std::exception& e) {
        SetError(error, reader.Message(ReadFault{"", e.what()}));
        return false;
    }
}

// ---------------------------------------------------------------------------------------------

Prefab::~Prefab()
{
    // The handle gives null when the root is already gone, for instance destroyed by other code,
    // and then there is nothing left to do.
    if (SceneObject* root = root_.Get()) {
        if (Engine* engine = root->GetEngine()) engine->DestroyImmediate(root);
    }
}

SceneObject* Prefab::Instantiate(const InstantiateSettings& settings) const
{
    SceneObject* root = root_.Get();
    // Copies the template and leaves it untouched; null when the template no longer exists.
    return root ? engine::Instantiate(*root, settings) : nullptr;
}

SceneObject* Prefab::Instantiate(Transform* parent) const
{
    InstantiateSettings settings;
    settings.parent = parent;
    return Instantiate(settings);
}

} // namespace engine
