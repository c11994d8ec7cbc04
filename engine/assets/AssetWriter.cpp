/*
 * Turns live scene objects, prefabs and assets into JSON by walking their reflected fields. For
 * scenes and prefabs a Writer makes three passes over the same tree: it collects what the
 * reference fields point to, numbers the targets that lie inside the tree, then writes the JSON
 * with a reference stored as its target's number. The passes must keep this order, because a field
 * may name an object that is written later. The id tables belong to the Writer, so an id has a
 * meaning within one document and none outside it.
 */
#include "engine/assets/AssetDatabase.h"

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cstdlib>
#include <unordered_map>

namespace engine {

using Json = nlohmann::json;

namespace {

/// The shortest text that reads back as the same float, so files stay readable and round trips exact.
Json FloatJson(double value, bool doublePrecision)
{
    // A double needs no detour: the JSON library prints it in a form that reads back exactly.
    if (doublePrecision) return value;
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), static_cast<float>(value));
    *result.ptr = '\0';
    // The float 0.1 widened directly would be saved as 0.10000000149011612; its shortest text
    // "0.1" parsed as a double is saved as 0.1 and still narrows to the same float.
    return std::strtod(buffer, nullptr);
}

class Writer {
public:
    /// Ids for every object or component that a Handle field inside the written tree refers to.
    void CollectTargets(const SceneObject& object)
    {
        for (int i = 0; i < object.ComponentCount(); ++i) {
            const ObjectView view = ObjectView::From(object.GetComponentAt(i));
            // Components without a registered type are passed over here as in WriteObject. The
            // transform is too, since WriteObject writes its three values itself rather than
            // through its fields.
            if (view.type && view.type != &TypeOf<Component>() && view.type != &TypeOf<Transform>()) CollectInObject(view);
        }
        for (const Transform* child : object.GetTransform()->Children()) CollectTargets(*child->GetSceneObject());
    }

    void AssignIds(const SceneObject& object)
    {
        auto give = [&](const EngineObject* target) {
            // Ids go to referenced targets alone, so most files carry few of them. The second test
            // keeps a number once given. Numbering follows the walk: if the root and a component
            // of its child are referenced, they get 1 and 2.
            if (referenced_.count(target) && !ids_.count(target)) ids_[target] = nextId_++;
        };
        give(&object);
        for (int i = 0; i < object.ComponentCount(); ++i) {
            const Component* c = object.GetComponentAt(i);
            // Referable turns a reference to a transform into one to its object, so a transform
            // needs no id.
            if (c == object.GetTransform()) continue;
            give(c);
        }
        for (const Transform* child : object.GetTransform()->Children()) AssignIds(*child->GetSceneObject());
    }

    Json WriteObject(const SceneObject& object)
    {
        Json j = Json::object();
        // An object that nothing in the tree refers to is written without an id.
        if (const auto it = ids_.find(&object); it != ids_.end()) j["id"] = it->second;
        j["name"] = object.Name();
        j["active"] = object.ActiveSelf();
        // Values equal to the default are left out: layer 0 here, the tag "Untagged", and an
        // enabled component below. A layer without a name is saved by its number.
        if (object.Layer() != 0) {
            const std::string_view name = LayerMask::LayerToName(object.Layer());
            if (name.empty()) j["layer"] = object.Layer();
            else j["layer"] = std::string(name);
        }
        if (object.Tag() != "Untagged") j["tag"] = object.Tag();
        const Transform& t = *object.GetTransform();
        const Vector3 p = t.LocalPosition();
        const Quaternion r = t.LocalRotation();
        const Vector3 s = t.LocalScale();
        j["transform"] = {{"position", WriteValue(ValueTypeOf<Vector3>(), &p)},
                          {"rotation", WriteValue(ValueTypeOf<Quaternion>(), &r)},
                          {"scale", WriteValue(ValueTypeOf<Vector3>(), &s)}};
        Json components = Json::array();
        for (int i = 0; i < object.ComponentCount(); ++i) {
            Component* c = object.GetComponentAt(i);
            // Already written above under "transform".
            if (c == object.GetTransform()) continue;
            const ObjectView view = ObjectView::From(c);
            if (!view.type || view.type == &TypeOf<Component>()) {
                Log::Warning("AssetWriter: component " + c->TypeName() + " on '" + object.Name() + "' is not registered; not saved");
                continue;
            }
            Json cj = Json::object();
            cj["$type"] = view.type->Name();
            if (const auto it = ids_.find(c); it != ids_.end()) cj["id"] = it->second;
            if (!c->Enabled()) cj["enabled"] = false;
            WriteFields(view, cj);
            components.push_back(std::move(cj));
        }
        // Empty lists are omitted, for components and for children.
        if (!components.empty()) j["components"] = std::move(components);
        Json children = Json::array();
        for (const Transform* child : t.Children()) children.push_back(WriteObject(*child->GetSceneObject()));
        if (!children.empty()) j["children"] = std::move(children);
        return j;
    }

    void WriteFields(ObjectView object, Json& out)
    {
        object.type->ForEachField(object.ptr, [&](const FieldInfo& field, void* owner) {
            // CollectInObject applies the same filter. The two must agree: a reference written
            // here but not collected there would find no id and be saved as null.
            if (field.IsTransient() || !field.Type().IsSerialisable()) return;
            field.Read(owner, [&](const void* value) { out[field.Name()] = WriteValue(field.Type(), value); });
        });
    }

    Json WriteNewObject(ObjectView object)
    {
        Json j = Json::object();
        j["$type"] = object.type->Name();
        WriteFields(object, j);
        return j;
    }

    // Writes one value by its kind. Structs, lists and owned objects come back here through
    // WriteFields or directly, so nesting of any depth is handled by recursion.
    Json WriteValue(const ValueType& t, const void* value)
    {
        switch (t.kind) {
        case ValueKind::Bool: return t.getBool(value);
        case ValueKind::Int: return t.getInt(value);
        case ValueKind::Float: return FloatJson(t.getFloat(value), t.doublePrecision);
        case ValueKind::String: return t.getString(value);
        case ValueKind::Enum: {
            const std::int64_t v = t.getInt(value);
            if (t.flags && t.enumInfo) {
                // Named bits as a list of names, when every set bit has one.
                Json names = Json::array();
                // Worked on as unsigned bits, each matched name removing its own. With names for 1
                // and 2, the value 3 gives both names and leaves 0; the value 5 leaves 4 without a
                // name, so the plain number 5 is written instead of a partial list. The value 0
                // gives an empty list.
                std::uint64_t rest = static_cast<std::uint64_t>(v);
                for (const EnumEntry& entry : t.enumInfo()->Entries()) {
                    const auto bit = static_cast<std::uint64_t>(entry.value);
                    if (bit != 0 && (rest & bit) == bit) {
                        names.push_back(std::string(entry.name));
                        rest &= ~bit;
                    }
                }
                if (rest == 0) return names;
                return v;
            }
            // A value that no entry names is kept as its number rather than lost.
            if (t.enumInfo) {
                const std::string_view name = t.enumInfo()->NameOf(v);
                if (!name.empty()) return std::string(name);
            }
            return v;
        }
        case ValueKind::Struct: {
            Json j = Json::object();
            // The view takes a mutable pointer, hence the cast; the value is read and not changed.
            WriteFields(t.view(const_cast<void*>(value)), j);
            return j;
        }
        case ValueKind::FloatTuple: {
            // The buffer holds eight floats, so a tuple type may not be larger than that.
            float f[8] = {};
            t.getFloats(value, f);
            Json j = Json::array();
            for (int i = 0; i < t.tupleSize; ++i) j.push_back(FloatJson(f[i], false));
            return j;
        }
        case ValueKind::Curve: {
            std::vector<CurveKeyData> keys;
            t.getCurveKeys(value, keys);
            Json j = Json::array();
            for (const CurveKeyData& k : keys) {
                j.push_back({FloatJson(k.time, false), FloatJson(k.value, false), FloatJson(k.inTangent, false), FloatJson(k.outTangent, false)});
            }
            return {{"keys", std::move(j)}};
        }
        case ValueKind::Gradient: {
            std::vector<GradientKeyData> colors;
            std::vector<GradientKeyData> alphas;
            t.getGradient(value, colors, alphas);
            Json c = Json::array();
            Json a = Json::array();
            for (const auto& k : colors) c.push_back({FloatJson(k.time, false), FloatJson(k.r, false), FloatJson(k.g, false), FloatJson(k.b, false)});
            for (const auto& k : alphas) a.push_back({FloatJson(k.time, false), FloatJson(k.a, false)});
            return {{"colors", std::move(c)}, {"alphas", std::move(a)}};
        }
        case ValueKind::List: {
            Json j = Json::array();
            const ValueType& element = t.element();
            void* list = const_cast<void*>(value);
            const std::size_t n = t.listSize(list);
            for (std::size_t i = 0; i < n; ++i) j.push_back(WriteValue(element, t.listAt(list, i)));
            return j;
        }
        case ValueKind::Owned: {
            const ObjectView held = t.view(const_cast<void*>(value));
            // The object carries its own "$type", because the held type can differ from the type
            // the field declares.
            return held ? WriteNewObject(held) : Json(nullptr);
        }
        // A plain pointer has no form in the file.
        case ValueKind::Pointer: return nullptr;
        case ValueKind::ObjectRef: {
            const ObjectView target = t.getRef(value);
            if (!target) return nullptr;
            const EngineObject* object = Referable(target);
            // The id exists only when the target lies in the tree being written. Any other target
            // cannot be named in this document and becomes null, with a warning.
            if (const auto it = ids_.find(object); it != ids_.end()) return {{"$ref", it->second}};
            Log::Warning("AssetWriter: a reference leads outside the saved objects; saved as null");
            return nullptr;
        }
        case ValueKind::AssetRef: {
            const std::string& path = t.assetPath(value);
            // The path is enough even when the asset itself is not loaded, so a reference to a
            // missing file survives saving. Without a path the asset is embedded whole.
            if (!path.empty()) return path;
            const ObjectView asset = t.assetView(value);
            return asset ? WriteNewObject(asset) : Json(nullptr);
        }
        }
        return nullptr;
    }

private:
    /// Transforms are written with their object, so references to them name the object.
    static const EngineObject* Referable(ObjectView target)
    {
        EngineObject* object = target.As<EngineObject>();
        if (auto* transform = dynamic_cast<Transform*>(object)) return transform->GetSceneObject();
        return object;
    }

    void CollectInObject(ObjectView object)
    {
        object.type->ForEachField(object.ptr, [&](const FieldInfo& field, void* owner) {
            if (field.IsTransient() || !field.Type().IsSerialisable()) return;
            field.Read(owner, [&](const void* value) { CollectInValue(field.Type(), value); });
        });
    }

    void CollectInValue(const ValueType& t, const void* value)
    {
        // Follows the kinds that can lead to an object reference inside the same tree; lists,
        // structs and owned objects are searched in depth.
        switch (t.kind) {
        case ValueKind::ObjectRef:
            if (const ObjectView target = t.getRef(value)) referenced_.insert(Referable(target));
            break;
        case ValueKind::List: {
            void* list = const_cast<void*>(value);
            for (std::size_t i = 0; i < t.listSize(list); ++i) CollectInValue(t.element(), t.listAt(list, i));
            break;
        }
        case ValueKind::Struct:
        case ValueKind::Owned:
            if (const ObjectView held = t.view(const_cast<void*>(value))) CollectInObject(held);
            break;
        default:
            break;
        }
    }

    // May also hold targets outside the tree. AssignIds walks the tree and moves just the ones it
    // meets into ids_.
    std::unordered_set<const EngineObject*> referenced_;
    std::unordered_map<const EngineObject*, std::int64_t> ids_;
    std::int64_t nextId_ = 1;
};

} // namespace

Json AssetWriter::WriteAsset(ObjectView object)
{
    if (!object) return nullptr;
    Writer writer;
    // No targets are collected for a lone asset, so an object reference inside it has no id and is
    // written as null.
    return writer.WriteNewObject(object);
}

Json AssetWriter::WritePrefab(const SceneObject& root)
{
    Writer writer;
    writer.CollectTargets(root);
    writer.AssignIds(root);
    return {{"root", writer.WriteObject(root)}};
}

Json AssetWriter::WriteScene(const std::vector<SceneObject*>& roots)
{
    Writer writer;
    // Each pass finishes for all roots before the next begins, so that an object under the first
    // root can refer to one under the last.
    for (const SceneObject* r : roots) writer.CollectTargets(*r);
    for (const SceneObject* r : roots) writer.AssignIds(*r);
    Json objects = Json::array();
    for (const SceneObject* r : roots) objects.push_back(writer.WriteObject(*r));
    return {{"objects", std::move(objects)}};
}

std::string AssetWriter::ToText(const Json& json)
{
    // Two-space indentation and a final newline keep saved files easy to compare. The library
    // throws on a string that is not valid UTF-8.
    return json.dump(2) + "\n";
}

} // namespace engine
