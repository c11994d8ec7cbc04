/*
 * Converts between binary glTF files and the engine's ModelFile in both directions, with
 * tinygltf's model as the step between. Reading checks indices and buffer ranges, puts parents
 * before children, and passes the node numbers in skins and animations through the same remap
 * table. Writing appends the data to one buffer, which accessors then refer to by index. Both
 * directions apply the same mirror to the geometry, so a written file reads back in the engine's
 * space. A failure returns false with a message that starts with the file's name.
 */
#include "engine/assets/ModelFile.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

namespace engine {

// A linear search; when several nodes share a name, the first wins. Gives -1 when none matches.
int ModelFile::FindNode(std::string_view name) const
{
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].name == name)
            return static_cast<int>(i);
    return -1;
}

// Searches as FindNode does: first match, or -1.
int ModelFile::FindAnimation(std::string_view name) const
{
    for (std::size_t i = 0; i < animations.size(); ++i)
        if (animations[i].name == name)
            return static_cast<int>(i);
    return -1;
}

namespace {

// The file is right-handed with the same up and forward axes: mirroring x converts both ways. A mirror also turns
// the file's counter-clockwise front faces into the engine's clockwise ones, so indices keep their order.
Vector3 Mirror(const Vector3& v) { return {-v.x, v.y, v.z}; }
// Mirroring x keeps turns about x and reverses those about y and z. A quarter turn about y, (0,
// 0.707, 0, 0.707), becomes (0, -0.707, 0, 0.707), the same turn the other way.
Quaternion Mirror(const Quaternion& q) { return {q.x, -q.y, -q.z, q.w}; }
// Equals multiplying by the x mirror on both sides. Entries in row 0 or column 0 change sign, but
// the corner they share is negated twice and stays. The translation's x is among those that flip.
// Applying it twice gives the matrix back.
Matrix4x4 Mirror(const Matrix4x4& m)
{
    Matrix4x4 r = m;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            if ((row == 0) != (col == 0))
                r(row, col) = -m(row, col);
    return r;
}
// The file's texture origin is the top left, the engine samples v = 0 at the bottom.
Vector2 FlipV(const Vector2& uv) { return {uv.x, 1.0f - uv.y}; }

// ---- writing ----

class Writer {
public:
    // Buffer 0 is created here and takes all the data, so a model must be given to one Writer
    // while its buffer list is still empty.
    explicit Writer(tinygltf::Model& model) : model_(model) { model_.buffers.emplace_back(); }

    // Copies the bytes to the end of the buffer and returns the index of a new view on them. A
    // target of 0 is for data that is neither vertices nor indices, such as animation keys.
    int View(const void* data, std::size_t bytes, int target)
    {
        auto& buffer = model_.buffers[0].data;
        // Accessor data must start at a multiple of its component size, and the largest component
        // written is four bytes. A buffer of 6 bytes is padded to 8 before the next block begins.
        while (buffer.size() % 4 != 0)
            buffer.push_back(0);
        tinygltf::BufferView view;
        view.buffer = 0;
        // Taken after the padding and before the insert, when the buffer's size is exactly where
        // the new block will start.
        view.byteOffset = buffer.size();
        view.byteLength = bytes;
        view.target = target;
        const auto* p = static_cast<const unsigned char*>(data);
        buffer.insert(buffer.end(), p, p + bytes);
        model_.bufferViews.push_back(view);
        return static_cast<int>(model_.bufferViews.size()) - 1;
    }

    // Each accessor gets its own view, so its data is tightly packed and starts at offset 0 of
    // that view. The count is in elements, not in components or bytes: 4 positions have count 4,
    // though they hold 12 floats.
    int Accessor(const void* data, std::size_t bytes, int componentType, int type, std::size_t count, int target,
                 std::vector<double> min = {}, std::vector<double> max = {})
    {
        tinygltf::Accessor a;
        a.bufferView = View(data, bytes, target);
        a.componentType = componentType;
        a.type = type;
        a.count = count;
        a.minValues = std::move(min);
        a.maxValues = std::move(max);
        model_.accessors.push_back(a);
        return static_cast<int>(model_.accessors.size()) - 1;
    }

    // Writes floats that are already flattened. With bounds set it also stores the smallest and
    // largest value per component, which glTF requires for positions and for animation times.
    int Floats(const std::vector<float>& values, int type, std::size_t count, int target = 0, bool bounds = false)
    {
        std::vector<double> min, max;
        if (bounds && count > 0) {
            // Components per element follow from the sizes: 6 floats for 2 positions give n = 3,
            // so the value at index 4 belongs to component 1, the y of the second position.
            const std::size_t n = values.size() / count;
            min.assign(n, std::numeric_limits<double>::max());
            max.assign(n, std::numeric_limits<double>::lowest());
            for (std::size_t i = 0; i < values.size(); ++i) {
                min[i % n] = std::min(min[i % n], static_cast<double>(values[i]));
                max[i % n] = std::max(max[i % n], static_cast<double>(values[i]));
            }
        }
        return Accessor(values.data(), values.size() * sizeof(float), TINYGLTF_COMPONENT_TYPE_FLOAT, type, count,
                        target, std::move(min), std::move(max));
    }

private:
    tinygltf::Model& model_;
};

tinygltf::Value ColorValue(const Color& c)
{
    return tinygltf::Value(tinygltf::Value::Array{tinygltf::Value(static_cast<double>(c.r)),
                                                  tinygltf::Value(static_cast<double>(c.g)),
                                                  tinygltf::Value(static_cast<double>(c.b)),
                                                  tinygltf::Value(static_cast<double>(c.a))});
}

// Flattens each vertex stream into the file's space and adds one mesh with a primitive per
// sub-mesh. Optional streams are written only when they have one entry per vertex; a stream of
// another length is left out without an error.
void WriteMesh(Writer& w, tinygltf::Model& model, const ModelFileMesh& mesh)
{
    const std::size_t n = mesh.positions.size();
    std::map<std::string, int> attributes;
    std::vector<float> f;
    for (const Vector3& p : mesh.positions) {
        const Vector3 m = Mirror(p);
        f.insert(f.end(), {m.x, m.y, m.z});
    }
    // The bounds are computed from the mirrored positions, so they match the values actually
    // stored.
    attributes["POSITION"] = w.Floats(f, TINYGLTF_TYPE_VEC3, n, TINYGLTF_TARGET_ARRAY_BUFFER, true);
    if (mesh.normals.size() == n) {
        // The scratch vector is reused between streams and must be emptied, or the values of the
        // previous stream would come first.
        f.clear();
        for (const Vector3& v : mesh.normals) {
            const Vector3 m = Mirror(v);
            f.insert(f.end(), {m.x, m.y, m.z});
        }
        attributes["NORMAL"] = w.Floats(f, TINYGLTF_TYPE_VEC3, n, TINYGLTF_TARGET_ARRAY_BUFFER);
    }
    if (mesh.uv.size() == n) {
        f.clear();
        for (const Vector2& v : mesh.uv) {
            const Vector2 m = FlipV(v);
            f.insert(f.end(), {m.x, m.y});
        }
        attributes["TEXCOORD_0"] = w.Floats(f, TINYGLTF_TYPE_VEC2, n, TINYGLTF_TARGET_ARRAY_BUFFER);
    }
    if (mesh.colors.size() == n) {
        f.clear();
        for (const Color& c : mesh.colors)
            f.insert(f.end(), {c.r, c.g, c.b, c.a});
        attributes["COLOR_0"] = w.Floats(f, TINYGLTF_TYPE_VEC4, n, TINYGLTF_TARGET_ARRAY_BUFFER);
    }
    // Joints and weights mean nothing without each other, so they are written as a pair or not at
    // all.
    if (mesh.joints.size() == n && mesh.weights.size() == n) {
        std::vector<std::uint16_t> joints;
        for (const auto& j : mesh.joints)
            joints.insert(joints.end(), j.begin(), j.end());
        attributes["JOINTS_0"] = w.Accessor(joints.data(), joints.size() * sizeof(std::uint16_t),
                                            TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_VEC4, n,
                                            TINYGLTF_TARGET_ARRAY_BUFFER);
        f.clear();
        for (const auto& wt : mesh.weights)
            f.insert(f.end(), wt.begin(), wt.end());
        attributes["WEIGHTS_0"] = w.Floats(f, TINYGLTF_TYPE_VEC4, n, TINYGLTF_TARGET_ARRAY_BUFFER);
    }
    tinygltf::Mesh out;
    out.name = mesh.name;
    for (const ModelFileSubMesh& sub : mesh.subMeshes) {
        tinygltf::Primitive p;
        // The primitives share the same accessors. ReadMesh recognises this by the equal position
        // accessor and keeps one vertex list instead of a copy per sub-mesh.
        p.attributes = attributes;
        p.mode = TINYGLTF_MODE_TRIANGLES;
        p.material = sub.material;
        p.indices = w.Accessor(sub.indices.data(), sub.indices.size() * sizeof(std::uint32_t),
                               TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR, sub.indices.size(),
                               TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
        out.primitives.push_back(std::move(p));
    }
    model.meshes.push_back(std::move(out));
}

// Gives each channel a sampler of its own, then stores what glTF has no place for, such as
// looping, length and events, in the extras that ReadAnimation looks for.
void WriteAnimation(Writer& w, tinygltf::Model& model, const ModelFileAnimation& clip)
{
    tinygltf::Animation out;
    out.name = clip.name;
    for (const ModelFileChannel& channel : clip.channels) {
        tinygltf::AnimationSampler sampler;
        // Times are not vertex data, so they have no target.
        sampler.input = w.Floats(channel.times, TINYGLTF_TYPE_SCALAR, channel.times.size(), 0, true);
        std::vector<float> f;
        if (channel.path == ModelChannelPath::Rotation) {
            for (const Quaternion& q : channel.rotations) {
                const Quaternion m = Mirror(q);
                f.insert(f.end(), {m.x, m.y, m.z, m.w});
            }
            sampler.output = w.Floats(f, TINYGLTF_TYPE_VEC4, channel.rotations.size());
        } else {
            for (const Vector3& v : channel.vectors) {
                // A scale has no direction, so the mirror leaves it as it is; only translations
                // flip their x.
                const Vector3 m = channel.path == ModelChannelPath::Translation ? Mirror(v) : v;
                f.insert(f.end(), {m.x, m.y, m.z});
            }
            sampler.output = w.Floats(f, TINYGLTF_TYPE_VEC3, channel.vectors.size());
        }
        out.samplers.push_back(sampler);
        tinygltf::AnimationChannel c;
        // The index of the sampler just pushed, so the push must come first.
        c.sampler = static_cast<int>(out.samplers.size()) - 1;
        c.target_node = channel.node;
        c.target_path = channel.path == ModelChannelPath::Rotation      ? "rotation"
                        : channel.path == ModelChannelPath::Translation ? "translation"
                                                                        : "scale";
        out.channels.push_back(c);
    }
    tinygltf::Value::Object extras;
    extras["loop"] = tinygltf::Value(clip.loop);
    // The length is stored because a clip may run on after its last key, which the key times alone
    // could not tell.
    extras["length"] = tinygltf::Value(static_cast<double>(clip.length));
    if (!clip.events.empty()) {
        tinygltf::Value::Array events;
        for (const ModelFileEvent& e : clip.events) {
            tinygltf::Value::Object o;
            o["time"] = tinygltf::Value(static_cast<double>(e.time));
            o["function"] = tinygltf::Value(e.function);
            o["string"] = tinygltf::Value(e.stringParameter);
            o["float"] = tinygltf::Value(static_cast<double>(e.floatParameter));
            o["int"] = tinygltf::Value(e.intParameter);
            events.emplace_back(std::move(o));
        }
        extras["events"] = tinygltf::Value(std::move(events));
    }
    out.extras = tinygltf::Value(std::move(extras));
    model.animations.push_back(std::move(out));
}

// ---- reading ----

struct Reader {
    // Both members are references: the model and the message string must outlive the Reader.
    const tinygltf::Model& model;
    std::string& error;

    // The result is constantly false, so a caller can record the message and leave in one return
    // statement.
    bool Fail(std::string message)
    {
        error = std::move(message);
        return false;
    }

    // Reads `components` values per element of an accessor as floats (normalised integers are scaled to 0..1).
    bool Read(int index, int components, std::vector<float>& out, const char* what)
    {
        out.clear();
        // Indices come from the file, so they are tested before use, here and for the view and the
        // buffer below. A negative index means the file gave none.
        if (index < 0 || index >= static_cast<int>(model.accessors.size()))
            return Fail(std::string(what) + ": no accessor " + std::to_string(index));
        const tinygltf::Accessor& a = model.accessors[static_cast<std::size_t>(index)];
        // Sparse accessors keep part of their values elsewhere, so the plain loop below would give
        // wrong numbers for them.
        if (a.sparse.isSparse)
            return Fail(std::string(what) + ": sparse accessors are not supported");
        const int have = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type));
        const int size = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
        // The minimum of 3 lets a three-component colour be read as four, with alpha filled in as
        // 1. For one, two or three requested components the accessor must have at least that many;
        // extra ones are skipped.
        if (have <= 0 || size <= 0 || have < std::min(components, 3) || have > 16)
            return Fail(std::string(what) + ": accessor " + std::to_string(index) + " has the wrong type");
        // An empty accessor is valid and leaves the list empty. It has to leave here, because the
        // range test below subtracts 1 from the count.
        if (a.count == 0)
            return true;
        if (a.bufferView < 0 || a.bufferView >= static_cast<int>(model.bufferViews.size()))
            return Fail(std::string(what) + ": accessor " + std::to_string(index) + " has no buffer view");
        const tinygltf::BufferView& view = model.bufferViews[static_cast<std::size_t>(a.bufferView)];
        if (view.buffer < 0 || view.buffer >= static_cast<int>(model.buffers.size()))
            return Fail(std::string(what) + ": buffer view " + std::to_string(a.bufferView) + " has no buffer");
        const auto& data = model.buffers[static_cast<std::size_t>(view.buffer)].data;
        // The distance between elements: the view's own stride if it has one, otherwise the
        // element size. tinygltf gives a value below 1 when the stride is invalid.
        const int stride = a.ByteStride(view);
        const std::size_t element = static_cast<std::size_t>(have) * static_cast<std::size_t>(size);
        const std::size_t length = view.byteLength;
        // Each subtraction comes after the test that keeps it from wrapping, so the order of the
        // conditions matters. The last one divides instead of multiplying, which cannot overflow.
        // For a view of 36 bytes holding 12-byte elements, (36 - 0 - 12) / 12 = 2: a count of 3
        // passes and a count of 4 fails.
        if (stride <= 0 || view.byteOffset > data.size() || length > data.size() - view.byteOffset ||
            a.byteOffset > length || element > length - a.byteOffset ||
            (a.count - 1) > (length - a.byteOffset - element) / static_cast<std::size_t>(stride))
            return Fail(std::string(what) + ": accessor " + std::to_string(index) + " reaches outside its buffer");
        const unsigned char* base = data.data() + view.byteOffset + a.byteOffset;
        // The count is bounded by the buffer's size at this point, so an absurd count in the file
        // has been refused before any memory is reserved for it.
        out.resize(a.count * static_cast<std::size_t>(components), 0.0f);
        for (std::size_t i = 0; i < a.count; ++i) {
            const unsigned char* e = base + i * static_cast<std::size_t>(stride);
            for (int c = 0; c < components; ++c) {
                float v = c == 3 && components == 4 ? 1.0f : 0.0f; // a missing alpha is opaque
                if (c < have) {
                    const unsigned char* p = e + static_cast<std::size_t>(c) * static_cast<std::size_t>(size);
                    switch (a.componentType) {
                    case TINYGLTF_COMPONENT_TYPE_FLOAT: {
                        float x;
                        // Copied byte by byte, since the address inside the buffer need not be
                        // aligned for the type.
                        std::memcpy(&x, p, sizeof x);
                        // Infinities and NaN become 0, so they do not spread into positions or
                        // poses.
                        v = std::isfinite(x) ? x : 0.0f;
                        break;
                    }
                    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                        v = a.normalized ? static_cast<float>(*p) / 255.0f : static_cast<float>(*p);
                        break;
                    case TINYGLTF_COMPONENT_TYPE_BYTE:
                        v = static_cast<float>(static_cast<std::int8_t>(*p));
                        // Signed bytes have one more negative value than positive ones: -128 / 127
                        // would fall just below -1, so it is held at -1. Signed shorts are treated
                        // likewise.
                        if (a.normalized)
                            v = std::max(v / 127.0f, -1.0f);
                        break;
                    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                        std::uint16_t x;
                        std::memcpy(&x, p, sizeof x);
                        v = a.normalized ? static_cast<float>(x) / 65535.0f : static_cast<float>(x);
                        break;
                    }
                    case TINYGLTF_COMPONENT_TYPE_SHORT: {
                        std::int16_t x;
                        std::memcpy(&x, p, sizeof x);
                        v = a.normalized ? std::max(static_cast<float>(x) / 32767.0f, -1.0f) : static_cast<float>(x);
                        break;
                    }
                    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                        std::uint32_t x;
                        std::memcpy(&x, p, sizeof x);
                        // Floats are exact up to 16777216, so larger integers are rounded here.
                        // ReadIndices takes its values from the bytes for this reason.
                        v = static_cast<float>(x);
                        break;
                    }
                    default:
                        return Fail(std::string(what) + ": accessor " + std::to_string(index) +
                                    " has an unknown component type");
                    }
                }
                out[i * static_cast<std::size_t>(components) + static_cast<std::size_t>(c)] = v;
            }
        }
        return true;
    }

    // Index lists keep full 32-bit precision, which floats would not.
    bool ReadIndices(int index, std::vector<std::uint32_t>& out, const char* what)
    {
        out.clear();
        if (index < 0 || index >= static_cast<int>(model.accessors.size()))
            return Fail(std::string(what) + ": no accessor " + std::to_string(index));
        const tinygltf::Accessor& a = model.accessors[static_cast<std::size_t>(index)];
        if (a.type != TINYGLTF_TYPE_SCALAR)
            return Fail(std::string(what) + ": indices must be scalars");
        // The converted values are thrown away; the call is made for its checks. Once it succeeds
        // with a count above 0, the view, the buffer and the ranges used below are known to be
        // valid.
        std::vector<float> check;
        if (!Read(index, 1, check, what)) // validates the ranges
            return false;
        if (a.count == 0)
            return true;
        const tinygltf::BufferView& view = model.bufferViews[static_cast<std::size_t>(a.bufferView)];
        const unsigned char* base = model.buffers[static_cast<std::size_t>(view.buffer)].data.data() +
                                    view.byteOffset + a.byteOffset;
        const int stride = a.ByteStride(view);
        out.resize(a.count);
        for (std::size_t i = 0; i < a.count; ++i) {
            const unsigned char* p = base + i * static_cast<std::size_t>(stride);
            // Decided per element by the accessor's type: all three unsigned widths are widened to
            // 32 bits. Signed and float indices passed the check above but are refused here.
            if (a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT) {
                std::memcpy(&out[i], p, sizeof(std::uint32_t));
            } else if (a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
                std::uint16_t x;
                std::memcpy(&x, p, sizeof x);
                out[i] = x;
            } else if (a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE) {
                out[i] = *p;
            } else {
                return Fail(std::string(what) + ": indices must be unsigned integers");
            }
        }
        return true;
    }
};

// Fills out.nodes with parents ahead of their children. remap[i] receives the new place of the
// file's node i, and whatever refers to nodes later must go through it.
bool ReadNodes(const tinygltf::Model& model, ModelFile& out, std::vector<int>& remap, std::string& error)
{
    const std::size_t count = model.nodes.size();
    std::vector<int> parent(count, -1);
    for (std::size_t i = 0; i < count; ++i)
        for (int child : model.nodes[i].children) {
            // A node may have one parent at most. A second claim on the same child, a node that is
            // its own child, and a number outside the list are all refused, which leaves trees and
            // closed loops as the only possible shapes.
            if (child < 0 || static_cast<std::size_t>(child) >= count || parent[static_cast<std::size_t>(child)] != -1 ||
                static_cast<std::size_t>(child) == i) {
                error = "node " + std::to_string(i) + " has a bad child " + std::to_string(child);
                return false;
            }
            parent[static_cast<std::size_t>(child)] = static_cast<int>(i);
        }
    // Parents first: walk down from the parentless nodes; a node never reached sits in a cycle.
    remap.assign(count, -1);
    // A list of old indices in their new order. It starts with the roots and grows while it is
    // being walked, which gives breadth-first order without recursion.
    std::vector<int> order;
    for (std::size_t i = 0; i < count; ++i)
        if (parent[i] == -1)
            order.push_back(static_cast<int>(i));
    for (std::size_t k = 0; k < order.size(); ++k)
        for (int child : model.nodes[static_cast<std::size_t>(order[k])].children)
            order.push_back(child);
    // With one parent per node nothing can be added twice, so a shorter list means that some nodes
    // hang in a loop without a root.
    if (order.size() != count) {
        error = "the node hierarchy has a cycle";
        return false;
    }
    // If node 0 is the child of node 1, order is {1, 0} and remap is {1, 0}: the parent moves to
    // place 0 and the child to place 1. The table must be complete before parents are translated
    // below.
    for (std::size_t k = 0; k < order.size(); ++k)
        remap[static_cast<std::size_t>(order[k])] = static_cast<int>(k);
    for (int old : order) {
        const tinygltf::Node& n = model.nodes[static_cast<std::size_t>(old)];
        ModelFileNode node;
        node.name = n.name;
        node.parent = parent[static_cast<std::size_t>(old)] < 0 ? -1 : remap[static_cast<std::size_t>(parent[static_cast<std::size_t>(old)])];
        // glTF gives a node either a matrix or separate parts. A matrix is split into position,
        // rotation and scale, since the engine's node stores those; any shear is not kept.
        if (n.matrix.size() == 16) {
            Matrix4x4 m;
            for (int i = 0; i < 16; ++i)
                m.m[i] = static_cast<float>(n.matrix[static_cast<std::size_t>(i)]);
            // Mirrored as a whole before it is split, so the parts come out in engine space and
            // need no mirror of their own.
            m = Mirror(m);
            node.position = m.GetPosition();
            node.rotation = m.GetRotation();
            node.scale = m.LossyScale();
        } else {
            // A part the file leaves out keeps the node's default.
            if (n.translation.size() == 3)
                node.position = Mirror(Vector3(static_cast<float>(n.translation[0]), static_cast<float>(n.translation[1]),
                                               static_cast<float>(n.translation[2])));
            if (n.rotation.size() == 4)
                node.rotation = Mirror(Quaternion(static_cast<float>(n.rotation[0]), static_cast<float>(n.rotation[1]),
                                                  static_cast<float>(n.rotation[2]), static_cast<float>(n.rotation[3])))
                                    .Normalized();
            if (n.scale.size() == 3)
                node.scale = Vector3(static_cast<float>(n.scale[0]), static_cast<float>(n.scale[1]),
                                     static_cast<float>(n.scale[2]));
        }
        // Only the upper bound is tested, as -1 stands for "none". The joint check in
        // ReadModelBytes relies on this when it uses both numbers as indices.
        if (n.mesh >= static_cast<int>(model.meshes.size()) || n.skin >= static_cast<int>(model.skins.size())) {
            error = "node '" + n.name + "' names a missing mesh or skin";
            return false;
        }
        node.mesh = n.mesh;
        // A skin without a mesh has nothing to deform and is dropped.
        node.skin = n.mesh >= 0 ? n.skin : -1;
        out.nodes.push_back(std::move(node));
    }
    return true;
}

// Merges the primitives of a mesh into one vertex list with a sub-mesh each. Primitives that use
// the same position accessor as the one before share its vertices; otherwise their vertices are
// appended and their indices shifted to match.
bool ReadMesh(Reader& r, const tinygltf::Mesh& mesh, ModelFileMesh& out)
{
    out.name = mesh.name;
    const std::string what = "mesh '" + mesh.name + "'";
    // No accessor has this number, so the first primitive always loads its vertices.
    int lastPositions = -2;
    std::uint32_t base = 0;
    std::vector<float> f;
    for (const tinygltf::Primitive& p : mesh.primitives) {
        // An unset mode, -1, means triangles, which is the glTF default.
        if (p.mode != -1 && p.mode != TINYGLTF_MODE_TRIANGLES)
            return r.Fail(what + ": only triangle lists are supported");
        const auto attribute = [&p](const char* name) {
            const auto it = p.attributes.find(name);
            return it == p.attributes.end() ? -1 : it->second;
        };
        const int positions = attribute("POSITION");
        if (positions < 0)
            return r.Fail(what + ": a primitive has no positions");
        // Primitives usually share one vertex list; a primitive with its own is appended.
        if (positions != lastPositions) {
            // The place of this primitive's first vertex. After a primitive of 4 vertices, one
            // with its own list gets base 4, and its index 2 becomes 6.
            base = static_cast<std::uint32_t>(out.positions.size());
            if (!r.Read(positions, 3, f, what.c_str()))
                return false;
            const std::size_t n = f.size() / 3;
            for (std::size_t i = 0; i < n; ++i)
                out.positions.push_back(Mirror(Vector3(f[i * 3], f[i * 3 + 1], f[i * 3 + 2])));
            // Reads one optional attribute and passes each vertex's values with its place in the
            // merged lists. An absent attribute counts as success. The scratch vector f is
            // overwritten, which is why the positions were copied out and n was taken first.
            const auto stream = [&](const char* name, int components, auto&& put) -> bool {
                const int index = attribute(name);
                if (index < 0)
                    return true;
                if (!r.Read(index, components, f, what.c_str()))
                    return false;
                // A stream that is shorter or longer than the positions would pair values with the
                // wrong vertices.
                if (f.size() != n * static_cast<std::size_t>(components))
                    return r.Fail(what + ": " + name + " does not match the positions");
                for (std::size_t i = 0; i < n; ++i)
                    put(&f[i * static_cast<std::size_t>(components)], base + i);
                return true;
            };
            // The full vertex count, with earlier primitives included. Growing the streams to it
            // before filling them also gives neutral values to vertices of earlier primitives that
            // lacked the stream.
            const std::size_t total = out.positions.size();
            const bool hasNormals = attribute("NORMAL") >= 0, hasUv = attribute("TEXCOORD_0") >= 0,
                       hasColors = attribute("COLOR_0") >= 0,
                       hasSkin = attribute("JOINTS_0") >= 0 && attribute("WEIGHTS_0") >= 0;
            // Streams absent from one primitive get neutral values so that all stay the same length.
            if (hasNormals || !out.normals.empty())
                out.normals.resize(total, Vector3::Up());
            if (hasUv || !out.uv.empty())
                out.uv.resize(total, Vector2());
            if (hasColors || !out.colors.empty())
                out.colors.resize(total, Color::White());
            // The neutral entry puts the full weight on joint 0, so vertices without skin data
            // still follow a joint instead of having weights that add up to 0.
            if (hasSkin || !out.joints.empty()) {
                out.joints.resize(total, {0, 0, 0, 0});
                out.weights.resize(total, {1, 0, 0, 0});
            }
            if (!stream("NORMAL", 3, [&](const float* v, std::size_t i) { out.normals[i] = Mirror(Vector3(v[0], v[1], v[2])); }) ||
                !stream("TEXCOORD_0", 2, [&](const float* v, std::size_t i) { out.uv[i] = FlipV(Vector2(v[0], v[1])); }) ||
                !stream("COLOR_0", 4, [&](const float* v, std::size_t i) { out.colors[i] = Color(v[0], v[1], v[2], v[3]); }))
                return false;
            // Both halves must be present. A primitive with only one of them counts as unskinned
            // and keeps the neutral entries.
            if (hasSkin &&
                (!stream("JOINTS_0", 4, [&](const float* v, std::size_t i) {
                     // Joint numbers arrive as floats, which hold 16-bit values exactly. The clamp
                     // keeps the conversion defined when the file stores something outside that
                     // range.
                     for (int k = 0; k < 4; ++k)
                         out.joints[i][static_cast<std::size_t>(k)] = static_cast<std::uint16_t>(std::clamp(v[k], 0.0f, 65535.0f));
                 }) ||
                 !stream("WEIGHTS_0", 4, [&](const float* v, std::size_t i) {
                     // Negative weights are raised to 0. The weights are not rescaled to add up to
                     // 1 here.
                     for (int k = 0; k < 4; ++k)
                         out.weights[i][static_cast<std::size_t>(k)] = std::max(v[k], 0.0f);
                 })))
                return false;
            lastPositions = positions;
        }
        ModelFileSubMesh sub;
        sub.material = p.material;
        // Counts from base, so it covers the vertices this primitive can use, also when it shares
        // them with the one before.
        const std::uint32_t vertexCount = static_cast<std::uint32_t>(out.positions.size()) - base;
        if (p.indices >= 0) {
            if (!r.ReadIndices(p.indices, sub.indices, what.c_str()))
                return false;
        } else {
            // Without an index list the vertices are taken in order, three to a triangle.
            for (std::uint32_t i = 0; i < vertexCount; ++i)
                sub.indices.push_back(i);
        }
        if (sub.indices.size() % 3 != 0)
            return r.Fail(what + ": a triangle list's index count is not a multiple of 3");
        for (std::uint32_t& i : sub.indices) {
            // Tested against the primitive's own count before base is added; afterwards an index
            // beyond its vertices could point into another primitive's.
            if (i >= vertexCount)
                return r.Fail(what + ": an index is out of range");
            i += base;
        }
        out.subMeshes.push_back(std::move(sub));
    }
    return true;
}

// Accepts integers and reals alike; any other kind of value, a missing one included, gives the
// fallback.
float Number(const tinygltf::Value& v, float fallback)
{
    return v.IsNumber() ? static_cast<float>(v.GetNumberAsDouble()) : fallback;
}

// Anything but an array of three or more entries gives white. With three entries alpha is 1, and
// an entry that is not a number counts as 1.
Color ColorOf(const tinygltf::Value& v)
{
    Color c = Color::White();
    if (v.IsArray() && v.ArrayLen() >= 3) {
        c.r = Number(v.Get(0), 1);
        c.g = Number(v.Get(1), 1);
        c.b = Number(v.Get(2), 1);
        c.a = v.ArrayLen() >= 4 ? Number(v.Get(3), 1) : 1.0f;
    }
    return c;
}

// Takes the base colour and blending from the standard fields, and the shader's name and
// parameters from the extras that WriteModelFile stores. Entries of an unexpected kind are passed
// over without failing the file.
void ReadMaterial(const tinygltf::Material& m, ModelFileMaterial& out)
{
    out.name = m.name;
    const auto& factor = m.pbrMetallicRoughness.baseColorFactor;
    if (factor.size() == 4)
        out.baseColor = Color(static_cast<float>(factor[0]), static_cast<float>(factor[1]),
                              static_cast<float>(factor[2]), static_cast<float>(factor[3]));
    // The "MASK" mode counts as not blended.
    out.blend = m.alphaMode == "BLEND";
    const tinygltf::Value& extras = m.extras;
    if (!extras.IsObject())
        return;
    if (extras.Has("shader") && extras.Get("shader").IsString())
        out.shader = extras.Get("shader").Get<std::string>();
    if (extras.Has("floats") && extras.Get("floats").IsObject())
        for (const std::string& key : extras.Get("floats").Keys())
            out.floats.emplace_back(key, Number(extras.Get("floats").Get(key), 0));
    if (extras.Has("colors") && extras.Get("colors").IsObject())
        for (const std::string& key : extras.Get("colors").Keys())
            out.colors.emplace_back(key, ColorOf(extras.Get("colors").Get(key)));
}

// Reads one clip, turning node numbers into ModelFile order through remap. Interpolation modes are
// not carried over: the result holds times and values alone.
bool ReadAnimation(Reader& r, const tinygltf::Animation& a, const std::vector<int>& remap, ModelFileAnimation& out)
{
    out.name = a.name;
    const std::string what = "animation '" + a.name + "'";
    std::vector<float> f;
    // The latest key time over the channels read so far; it becomes the clip's length unless the
    // extras state one.
    float last = 0.0f;
    for (const tinygltf::AnimationChannel& c : a.channels) {
        ModelFileChannel channel;
        if (c.target_path == "rotation")
            channel.path = ModelChannelPath::Rotation;
        else if (c.target_path == "translation")
            channel.path = ModelChannelPath::Translation;
        else if (c.target_path == "scale")
            channel.path = ModelChannelPath::Scale;
        else
            continue; // morph weights are not animated here
        // Skipped channels have left the loop already, so an unsupported one cannot fail the file
        // with a bad node or sampler.
        if (c.target_node < 0 || static_cast<std::size_t>(c.target_node) >= remap.size() || c.sampler < 0 ||
            static_cast<std::size_t>(c.sampler) >= a.samplers.size())
            return r.Fail(what + ": a channel names a missing node or sampler");
        channel.node = remap[static_cast<std::size_t>(c.target_node)];
        const tinygltf::AnimationSampler& s = a.samplers[static_cast<std::size_t>(c.sampler)];
        if (!r.Read(s.input, 1, channel.times, what.c_str()))
            return false;
        // Equal neighbouring times are allowed, which lets a value jump at one moment.
        for (std::size_t i = 1; i < channel.times.size(); ++i)
            if (channel.times[i] < channel.times[i - 1])
                return r.Fail(what + ": key times must not decrease");
        const int components = channel.path == ModelChannelPath::Rotation ? 4 : 3;
        if (!r.Read(s.output, components, f, what.c_str()))
            return false;
        // A cubic spline stores in-tangent, value, out-tangent per key; the values alone are kept.
        const bool cubic = s.interpolation == "CUBICSPLINE";
        const std::size_t keys = channel.times.size();
        // Two rotation keys need 2 * 4 = 8 floats, or 24 for a cubic spline. The loop below
        // indexes without further tests and depends on this.
        if (f.size() != keys * static_cast<std::size_t>(components) * (cubic ? 3u : 1u))
            return r.Fail(what + ": a channel's values do not match its times");
        for (std::size_t k = 0; k < keys; ++k) {
            // For the second rotation key of a cubic spline, k = 1 gives (1 * 3 + 1) * 4 = 16:
            // floats 12 to 15 are its in-tangent and 16 to 19 its value.
            const float* v = &f[(cubic ? k * 3 + 1 : k) * static_cast<std::size_t>(components)];
            if (channel.path == ModelChannelPath::Rotation)
                channel.rotations.push_back(Mirror(Quaternion(v[0], v[1], v[2], v[3])).Normalized());
            else if (channel.path == ModelChannelPath::Translation)
                channel.vectors.push_back(Mirror(Vector3(v[0], v[1], v[2])));
            else
                channel.vectors.push_back(Vector3(v[0], v[1], v[2]));
        }
        if (!channel.times.empty())
            last = std::max(last, channel.times.back());
        out.channels.push_back(std::move(channel));
    }
    out.length = last;
    const tinygltf::Value& extras = a.extras;
    if (extras.IsObject()) {
        if (extras.Has("loop") && extras.Get("loop").IsBool())
            out.loop = extras.Get("loop").Get<bool>();
        // A stated length replaces the last key time even when it is shorter, but it cannot be
        // negative. With a last key at 1.5 and a length of 2, the clip lasts 2.
        if (extras.Has("length"))
            out.length = std::max(0.0f, Number(extras.Get("length"), out.length));
        if (extras.Has("events") && extras.Get("events").IsArray()) {
            const tinygltf::Value& events = extras.Get("events");
            for (std::size_t i = 0; i < events.ArrayLen(); ++i) {
                const tinygltf::Value& e = events.Get(static_cast<int>(i));
                // Looking up a key needs an object, so other entries are skipped. A key that is
                // absent gives a null value, and the matching field falls back to 0 or keeps its
                // default.
                if (!e.IsObject())
                    continue;
                ModelFileEvent event;
                event.time = Number(e.Get("time"), 0);
                if (e.Get("function").IsString())
                    event.function = e.Get("function").Get<std::string>();
                if (e.Get("string").IsString())
                    event.stringParameter = e.Get("string").Get<std::string>();
                event.floatParameter = Number(e.Get("float"), 0);
                event.intParameter = static_cast<int>(Number(e.Get("int"), 0));
                out.events.push_back(std::move(event));
            }
            // Events end up in time order whatever their order in the file, and those at the same
            // time keep the order in which they were written.
            std::stable_sort(out.events.begin(), out.events.end(),
                             [](const ModelFileEvent& x, const ModelFileEvent& y) { return x.time < y.time; });
        }
    }
    return true;
}

// Model files are self-contained: nothing outside the file is read.
bool RefuseExists(const std::string&, void*) { return false; }
// Leaves paths as they are, since none of them will be opened.
std::string KeepPath(const std::string& path, void*) { return path; }
// Appends to the message instead of replacing it, because tinygltf gathers its errors in one
// string. ReadModelBytes strips the line break from the end.
bool RefuseRead(std::vector<unsigned char>*, std::string* err, const std::string& path, void*)
{
    if (err)
        *err += "external file '" + path + "' refused; model files must be self-contained\n";
    return false;
}
// Fills the write slot of the callback set, so that no part of the loader is left with access to
// the disk.
bool RefuseWrite(std::string* err, const std::string&, const std::vector<unsigned char>&, void*)
{
    if (err)
        *err += "external files are not written\n";
    return false;
}
// Reporting success lets a model with embedded textures load, while its pixels are not decoded.
bool IgnoreImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*)
{
    return true; // textures are not taken from model files yet
}

} // namespace

// Parses and checks a whole model in memory; the name serves only for messages. Nodes come first,
// because skins and animations need remap, and the joint check needs nodes, meshes and skins
// together. After a failure out may hold the parts read so far, so its content counts only when
// the result is true.
bool ReadModelBytes(const std::vector<unsigned char>& bytes, std::string_view name, ModelFile& out, std::string& error)
{
    out = ModelFile{};
    tinygltf::TinyGLTF loader;
    // Must be set before loading: these callbacks replace the ones with which the loader would
    // open files named inside the model.
    loader.SetFsCallbacks({&RefuseExists, &KeepPath, &RefuseRead, &RefuseWrite, nullptr});
    loader.SetImageLoader(&IgnoreImage, nullptr);
    tinygltf::Model model;
    std::string err, warn;
    const std::string prefix = std::string(name) + ": ";
    // A binary glTF begins with a 12-byte header whose first four bytes spell "glTF". The length
    // is tested first so that the comparison stays inside the data.
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "glTF", 4) != 0) {
        error = prefix + "not a binary glTF file";
        return false;
    }
    if (!loader.LoadBinaryFromMemory(&model, &err, &warn, bytes.data(), static_cast<unsigned int>(bytes.size()), "")) {
        while (!err.empty() && err.back() == '\n')
            err.pop_back();
        error = prefix + (err.empty() ? "unreadable glTF" : err);
        return false;
    }
    // An empty address means the buffer is the file's own binary part, and "data:" means the bytes
    // are written in the address itself. Both are self-contained.
    for (const tinygltf::Buffer& b : model.buffers)
        if (!b.uri.empty() && b.uri.rfind("data:", 0) != 0) {
            error = prefix + "external buffer '" + b.uri + "' refused; model files must be self-contained";
            return false;
        }
    std::vector<int> remap;
    std::string message;
    // The Reader writes into message, which is why the failures below add only the prefix to it.
    Reader r{model, message};
    if (!ReadNodes(model, out, remap, message)) {
        error = prefix + message;
        return false;
    }
    for (const tinygltf::Mesh& m : model.meshes) {
        out.meshes.emplace_back();
        if (!ReadMesh(r, m, out.meshes.back())) {
            error = prefix + message;
            return false;
        }
        // Tested here because ReadMesh does not see the material list. A value of -1 means no
        // material and passes.
        for (const ModelFileSubMesh& sub : out.meshes.back().subMeshes)
            if (sub.material >= static_cast<int>(model.materials.size())) {
                error = prefix + "mesh '" + m.name + "' names a missing material";
                return false;
            }
    }
    for (const tinygltf::Skin& s : model.skins) {
        ModelFileSkin skin;
        skin.name = s.name;
        for (int j : s.joints) {
            if (j < 0 || static_cast<std::size_t>(j) >= remap.size()) {
                error = prefix + "skin '" + s.name + "' names a missing joint";
                return false;
            }
            skin.joints.push_back(remap[static_cast<std::size_t>(j)]);
        }
        // 16 floats per matrix, one matrix per joint in the order of the joint list.
        if (s.inverseBindMatrices >= 0) {
            std::vector<float> f;
            if (!r.Read(s.inverseBindMatrices, 16, f, "skin")) {
                error = prefix + message;
                return false;
            }
            if (f.size() != skin.joints.size() * 16) {
                error = prefix + "skin '" + s.name + "' has " + std::to_string(f.size() / 16) + " bind matrices for " +
                        std::to_string(skin.joints.size()) + " joints";
                return false;
            }
            for (std::size_t j = 0; j < skin.joints.size(); ++j) {
                Matrix4x4 m;
                std::copy(f.begin() + static_cast<std::ptrdiff_t>(j * 16), f.begin() + static_cast<std::ptrdiff_t>(j * 16 + 16), m.m);
                // Bind matrices map between spaces that are both mirrored, so they take the same
                // two-sided mirror as node matrices.
                skin.inverseBindMatrices.push_back(Mirror(m));
            }
        } else {
            // glTF takes absent bind matrices as identity. Filling them in keeps both lists the
            // same length for every skin.
            skin.inverseBindMatrices.assign(skin.joints.size(), Matrix4x4::Identity());
        }
        out.skins.push_back(std::move(skin));
    }
    // Joint indices must fit the skin that draws them.
    for (const ModelFileNode& node : out.nodes) {
        if (node.mesh < 0 || node.skin < 0)
            continue;
        // Mesh and skin meet only in a node, so this is tested per node: one mesh may be drawn
        // with several skins. With 20 joints the highest number allowed is 19. Entries with a
        // weight of 0 are tested too.
        const std::size_t joints = out.skins[static_cast<std::size_t>(node.skin)].joints.size();
        for (const auto& j : out.meshes[static_cast<std::size_t>(node.mesh)].joints)
            for (std::uint16_t index : j)
                if (index >= joints) {
                    error = prefix + "mesh '" + out.meshes[static_cast<std::size_t>(node.mesh)].name +
                            "' uses a joint its skin lacks";
                    return false;
                }
    }
    for (const tinygltf::Material& m : model.materials) {
        out.materials.emplace_back();
        ReadMaterial(m, out.materials.back());
    }
    for (const tinygltf::Animation& a : model.animations) {
        out.animations.emplace_back();
        if (!ReadAnimation(r, a, remap, out.animations.back())) {
            error = prefix + message;
            return false;
        }
    }
    return true;
}

bool ReadModelFile(const std::filesystem::path& file, ModelFile& out, std::string& error)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot be opened";
        return false;
    }
    // The extra parentheses around the first argument make this a variable; without them it would
    // declare a function.
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ReadModelBytes(bytes, file.string(), out, error);
}

// Builds the whole glTF model in memory and then writes it as one binary file. Meshes and nodes
// are checked before the file is opened, so a model refused for its content leaves an existing
// file untouched.
bool WriteModelFile(const std::filesystem::path& file, const ModelFile& source, std::string& error)
{
    tinygltf::Model model;
    model.asset.version = "2.0";
    model.asset.generator = "velk";
    Writer w(model);
    for (const ModelFileMaterial& m : source.materials) {
        tinygltf::Material out;
        out.name = m.name;
        out.pbrMetallicRoughness.baseColorFactor = {m.baseColor.r, m.baseColor.g, m.baseColor.b, m.baseColor.a};
        // glTF's default for both factors is 1, which other programs would show as metal; 0 and 1
        // describe a plain matt surface.
        out.pbrMetallicRoughness.metallicFactor = 0.0;
        out.pbrMetallicRoughness.roughnessFactor = 1.0;
        out.alphaMode = m.blend ? "BLEND" : "OPAQUE";
        // The shader and its parameters have no place in glTF's own fields. ReadMaterial looks for
        // the same three keys, so a key renamed here must be renamed there.
        tinygltf::Value::Object extras;
        if (!m.shader.empty())
            extras["shader"] = tinygltf::Value(m.shader);
        if (!m.floats.empty()) {
            tinygltf::Value::Object floats;
            for (const auto& [key, value] : m.floats)
                floats[key] = tinygltf::Value(static_cast<double>(value));
            extras["floats"] = tinygltf::Value(std::move(floats));
        }
        if (!m.colors.empty()) {
            tinygltf::Value::Object colors;
            for (const auto& [key, value] : m.colors)
                colors[key] = ColorValue(value);
            extras["colors"] = tinygltf::Value(std::move(colors));
        }
        if (!extras.empty())
            out.extras = tinygltf::Value(std::move(extras));
        model.materials.push_back(std::move(out));
    }
    for (const ModelFileMesh& mesh : source.meshes) {
        // Position bounds need at least one vertex, and glTF does not allow empty accessors.
        if (mesh.positions.empty()) {
            error = file.string() + ": mesh '" + mesh.name + "' has no vertices";
            return false;
        }
        WriteMesh(w, model, mesh);
    }
    for (const ModelFileSkin& skin : source.skins) {
        tinygltf::Skin out;
        out.name = skin.name;
        out.joints = skin.joints;
        std::vector<float> f;
        for (const Matrix4x4& m : skin.inverseBindMatrices) {
            const Matrix4x4 mirrored = Mirror(m);
            f.insert(f.end(), std::begin(mirrored.m), std::end(mirrored.m));
        }
        // A matrix is one element of 16 components, so the count is the number of matrices.
        out.inverseBindMatrices = w.Floats(f, TINYGLTF_TYPE_MAT4, skin.inverseBindMatrices.size());
        model.skins.push_back(std::move(out));
    }
    tinygltf::Scene scene;
    for (std::size_t i = 0; i < source.nodes.size(); ++i) {
        const ModelFileNode& n = source.nodes[i];
        // Children are attached to the parent's entry further down, which must exist by then. A
        // node naming itself as parent is refused by the same test. Since the order is already
        // parents first, indices in skins and animations are written unchanged.
        if (n.parent >= static_cast<int>(i)) {
            error = file.string() + ": node '" + n.name + "' comes before its parent";
            return false;
        }
        tinygltf::Node out;
        out.name = n.name;
        out.mesh = n.mesh;
        out.skin = n.skin;
        const Vector3 t = Mirror(n.position);
        const Quaternion q = Mirror(n.rotation);
        out.translation = {t.x, t.y, t.z};
        out.rotation = {q.x, q.y, q.z, q.w};
        // A scale of one on each axis is glTF's default and is left out.
        if (n.scale.x != 1.0f || n.scale.y != 1.0f || n.scale.z != 1.0f)
            out.scale = {n.scale.x, n.scale.y, n.scale.z};
        model.nodes.push_back(std::move(out));
        // Nodes without a parent become the scene's roots; the others are listed in their parent's
        // children, which is how glTF stores the hierarchy.
        if (n.parent < 0)
            scene.nodes.push_back(static_cast<int>(i));
        else
            model.nodes[static_cast<std::size_t>(n.parent)].children.push_back(static_cast<int>(i));
    }
    model.scenes.push_back(std::move(scene));
    model.defaultScene = 0;
    for (const ModelFileAnimation& clip : source.animations)
        WriteAnimation(w, model, clip);
    // The parts of a binary glTF have lengths that are multiples of 4: a buffer of 10 bytes grows
    // to (10 + 3) / 4 * 4 = 12, and one of 12 stays at 12. This comes after the animations, the
    // last data to be added.
    model.buffers[0].data.resize((model.buffers[0].data.size() + 3) / 4 * 4, 0);

    std::error_code ec;
    // The error code is not looked at, because a folder that could not be made shows up as a
    // failure to open the file.
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), ec);
    tinygltf::TinyGLTF writer;
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    // The two flags ask for compact JSON and the binary form. The flush is part of the test so
    // that a write held back until the end, as on a full disk, is still reported.
    if (!stream || !writer.WriteGltfSceneToStream(&model, stream, false, true) || !stream.flush()) {
        error = file.string() + ": cannot be written";
        return false;
    }
    return true;
}

} // namespace engine
