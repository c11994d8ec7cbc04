/*
 * Merges the submeshes of many renderers into one world-space mesh per material, then at draw time
 * picks out the visible index ranges. CombineRenderers groups submeshes by material, sorts each
 * group along a space-filling curve, and fills a StaticBatch through AddMember followed by Finish;
 * each renderer then receives its parts, which share ownership of the batches. From then on
 * SetLive, SetLayer and SetOwnDraw keep the per-member arrays and the chunk summaries in step.
 * CollectDraws turns neighbouring visible members into single draws and hands the rest back to
 * their renderers.
 */
#include "engine/render/frame/StaticBatching.h"

#include "engine/core/SceneObject.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/components/Renderer.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace engine {

namespace {

// Interleaves the bits of two 16-bit numbers: nearby points get nearby codes.
std::uint32_t Morton(std::uint32_t x, std::uint32_t z)
{
    // Moves each of the low 16 bits to an even position, leaving gaps for the other number. For x
    // = 3 and z = 1 the spread values are 5 and 1, and the code is 5 | (1 << 1) = 7.
    const auto spread = [](std::uint32_t v) {
        v &= 0xffffu;
        v = (v | (v << 8)) & 0x00ff00ffu;
        v = (v | (v << 4)) & 0x0f0f0f0fu;
        v = (v | (v << 2)) & 0x33333333u;
        v = (v | (v << 1)) & 0x55555555u;
        return v;
    };
    return spread(x) | (spread(z) << 1);
}

} // namespace

int StaticBatching::Combine(SceneObject& root)
{
    std::vector<MeshRenderer*> renderers;
    root.GetComponentsInChildren<MeshRenderer>(renderers, true);
    return CombineRenderers(renderers);
}

int StaticBatching::Combine(std::span<SceneObject* const> objects, SceneObject& staticBatchRoot)
{
    // The combined meshes are in world space, so the root only names the group; the objects stay where they are.
    (void)staticBatchRoot;
    std::vector<MeshRenderer*> renderers;
    for (SceneObject* object : objects) {
        if (object == nullptr)
            continue;
        // An object listed twice must not add its renderer twice, or its triangles would be in the
        // combined mesh two times.
        if (MeshRenderer* renderer = object->GetComponent<MeshRenderer>();
            renderer != nullptr && std::find(renderers.begin(), renderers.end(), renderer) == renderers.end())
            renderers.push_back(renderer);
    }
    return CombineRenderers(renderers);
}

int StaticBatching::CombineRenderers(const std::vector<MeshRenderer*>& renderers)
{
    struct Part {
        MeshRenderer* renderer;
        int subMesh;
        std::size_t taken; // index in taken
        std::uint32_t order = 0;
    };
    // One combined mesh per material, in order of first appearance so the combine is deterministic.
    std::vector<const Material*> order;
    // Keyed by pointer, so iterating this map would follow addresses; the loops go through the
    // order vector instead.
    std::map<const Material*, std::vector<Part>> groups;
    std::map<const Material*, std::shared_ptr<Material>> owners;
    // Runs parallel to bounds; Part::taken indexes both, and later the parts vector too.
    std::vector<MeshRenderer*> taken;
    std::vector<Bounds> bounds;
    for (MeshRenderer* r : renderers) {
        if (r->IsStaticBatched() || !r->Enabled())
            continue;
        const MeshFilter* filter = r->GetComponent<MeshFilter>();
        const auto& materials = r->SharedMaterials();
        if (!filter || !filter->SharedMesh() || materials.empty() || filter->SharedMesh()->TriangleCount() == 0)
            continue;
        const Mesh& mesh = *filter->SharedMesh();
        for (int s = 0; s < mesh.SubMeshCount(); ++s) {
            // Submeshes beyond the end of the material list use the last material: three submeshes
            // with two materials take materials 0, 1 and 1, so one renderer can have several parts
            // in the same group.
            const std::shared_ptr<Material>& m = materials[std::min(static_cast<std::size_t>(s), materials.size() - 1)];
            if (!groups.contains(m.get())) {
                order.push_back(m.get());
                owners[m.get()] = m;
            }
            // taken.size() is the index this renderer is about to get, so the push into taken has
            // to come after this loop.
            groups[m.get()].push_back({r, s, taken.size()});
        }
        taken.push_back(r);
        bounds.push_back(r->WorldBounds());
    }
    if (taken.empty())
        return 0;

    // Members in the order of a curve through the ground plan, so that neighbours in the mesh are neighbours in
    // the world: chunks of consecutive members are compact, and a view's visible members form long runs.
    Vector3 lo = bounds.front().center, hi = lo;
    for (const Bounds& b : bounds) {
        lo = Vector3::Min(lo, b.center);
        hi = Vector3::Max(hi, b.center);
    }
    // An axis on which all centres agree gives 0 instead of dividing by zero. Between 0 and 10,
    // the value 5 becomes 32767.
    const auto quantise = [](float v, float from, float to) {
        const float t = to > from ? (v - from) / (to - from) : 0.0f;
        return static_cast<std::uint32_t>(std::clamp(t, 0.0f, 1.0f) * 65535.0f);
    };

    std::vector<std::vector<StaticBatchPart>> parts(taken.size());
    for (const Material* material : order) {
        std::vector<Part>& group = groups[material];
        for (Part& p : group) {
            const Vector3& c = bounds[p.taken].center;
            p.order = Morton(quantise(c.x, lo.x, hi.x), quantise(c.z, lo.z, hi.z));
        }
        // Stability keeps equal codes in input order, so repeated runs give the same mesh, and
        // parts of one renderer, which share a code, stay in submesh order.
        std::stable_sort(group.begin(), group.end(), [](const Part& a, const Part& b) { return a.order < b.order; });

        auto batch = std::make_shared<StaticBatch>();
        batch->material = owners[material];
        std::vector<MeshCombineInstance> instances;
        // Running position in the combined index buffer. It matches the mesh only because
        // instances and members are appended in the same order: two members of 36 indices start at
        // 0 and 36, and the next at 72.
        std::uint32_t offset = 0;
        for (const Part& p : group) {
            const Mesh& mesh = *p.renderer->GetComponent<MeshFilter>()->SharedMesh();
            instances.push_back({&mesh, p.subMesh, p.renderer->GetTransform()->LocalToWorldMatrix()});
            const auto count = static_cast<std::uint32_t>(mesh.GetTriangles(p.subMesh).size());
            std::vector<StaticBatchPart>& own = parts[p.taken];
            StaticBatch::Member member;
            member.renderer = p.renderer;
            member.firstIndex = offset;
            member.indexCount = count;
            member.part = static_cast<std::uint32_t>(own.size());
            // True for just one part of each renderer across all its batches, which lets
            // CollectDraws count renderers rather than parts.
            member.firstPart = own.empty();
            member.centre = bounds[p.taken].center;
            member.radius = bounds[p.taken].extents.Magnitude();
            member.layer = static_cast<std::uint8_t>(p.renderer->GetSceneObject()->Layer() & 31);
            const std::uint32_t index = batch->AddMember(member);
            own.push_back({batch, offset, count, static_cast<std::size_t>(p.subMesh), index});
            offset += count;
        }
        batch->mesh.CombineMeshes(instances, true);
        // Needs the complete member list, since it sizes the chunks and computes their boxes from
        // it.
        batch->Finish();
    }
    // Done after every batch is finished, so each renderer gets all its parts, from all materials,
    // in one call.
    for (std::size_t i = 0; i < taken.size(); ++i)
        taken[i]->SetStaticBatch(std::move(parts[i]), bounds[i]);
    return static_cast<int>(taken.size());
}

// ---- StaticBatch ----

StaticBatch::~StaticBatch()
{
    // SetLive registers the bare pointer, so a batch that dies with live members has to take
    // itself out.
    if (live_ > 0)
        RenderRegistry::Remove(this);
}

std::uint32_t StaticBatch::AddMember(const Member& member)
{
    // The arrays filled here all share the member index. They repeat some Member fields, so a
    // later change to a layer or flag has to be written in both places.
    members_.push_back(member);
    spheres_.push_back({member.centre, member.radius});
    layers_.push_back(static_cast<std::uint8_t>(member.layer & 31));
    flags_.push_back(static_cast<std::uint8_t>((member.live ? kLive : 0) | (member.ownDraw ? kOwnDraw : 0) |
                                               (member.firstPart ? kFirstPart : 0)));
    drawnFrames_.push_back(-1);
    return static_cast<std::uint32_t>(members_.size() - 1);
}

void StaticBatch::SetFlag(std::uint32_t member, std::uint8_t flag, bool on)
{
    flags_[member] = static_cast<std::uint8_t>(on ? (flags_[member] | flag) : (flags_[member] & ~flag));
}

void StaticBatch::Finish()
{
    // Rounds up, so a last chunk that is only partly filled still gets an entry.
    chunks_.assign((members_.size() + kChunkSize - 1) / kChunkSize, Chunk{});
    for (std::size_t c = 0; c < chunks_.size(); ++c) {
        Chunk& chunk = chunks_[c];
        const std::size_t begin = c * kChunkSize;
        const std::size_t end = std::min(begin + kChunkSize, members_.size());
        for (std::size_t i = begin; i < end; ++i) {
            const Member& m = members_[i];
            // The box holds each member's sphere, so that a box outside a plane means every sphere is.
            const Vector3 reach(m.radius, m.radius, m.radius);
            chunk.min = i == begin ? m.centre - reach : Vector3::Min(chunk.min, m.centre - reach);
            chunk.max = i == begin ? m.centre + reach : Vector3::Max(chunk.max, m.centre + reach);
            chunk.layers |= 1u << m.layer;
            chunk.live += m.live ? 1 : 0;
        }
    }
}

// The early return on an unchanged state keeps both counters exact. The batch enters the registry
// when its live count goes from 0 to 1 and leaves when it returns to 0.
void StaticBatch::SetLive(std::uint32_t member, bool live)
{
    Member& m = members_[member];
    if (m.live == live)
        return;
    m.live = live;
    SetFlag(member, kLive, live);
    chunks_[member / kChunkSize].live += live ? 1 : -1;
    live_ += live ? 1 : -1;
    // The culling knows a batch while any member is live.
    if (live && live_ == 1)
        RenderRegistry::Add(this);
    else if (!live && live_ == 0)
        RenderRegistry::Remove(this);
}

void StaticBatch::SetLayer(std::uint32_t member, int layer)
{
    const auto value = static_cast<std::uint8_t>(layer & 31);
    if (members_[member].layer == value)
        return;
    members_[member].layer = value;
    layers_[member] = value;
    // The old layer's bit can't simply be cleared, as another member of the chunk may still use
    // it, so the mask is rebuilt from all of them.
    RefreshChunkLayers(member / kChunkSize);
}

void StaticBatch::RefreshChunkLayers(std::size_t chunk)
{
    std::uint32_t layers = 0;
    const std::size_t begin = chunk * kChunkSize;
    const std::size_t end = std::min(begin + kChunkSize, members_.size());
    for (std::size_t i = begin; i < end; ++i)
        layers |= 1u << layers_[i];
    chunks_[chunk].layers = layers;
}

void StaticBatch::SetOwnDraw(std::uint32_t member, bool own)
{
    members_[member].ownDraw = own;
    SetFlag(member, kOwnDraw, own);
}

void StaticBatch::Forget(std::uint32_t member)
{
    // Goes first so that the counts and the registry are updated; the slot itself stays, because
    // other members' indices and index ranges depend on it.
    SetLive(member, false);
    members_[member].renderer = nullptr;
}

int StaticBatch::CollectDraws(const Frustum& frustum, std::uint32_t layerMask, std::int64_t frame, DrawContext& context,
                              std::vector<std::pair<MeshRenderer*, std::uint32_t>>& own)
{
    if (live_ == 0)
        return 0;
    // The batch's own draw values, worked out once: those of a member with no property block of its own.
    DrawCommand base;
    Renderer::MakeMaterialDraw(base, material.get(), nullptr, 0);
    // Members of a blended batch are not merged; each goes back to its renderer as a separate
    // draw, so they can be ordered by depth.
    const bool batched = base.item.blend == GpuBlend::Opaque;
    base.item.mesh = mesh.GpuId();
    base.item.model = ToGpu(Matrix4x4::Identity());
    base.batchKey = this;

    int seen = 0;
    std::uint32_t runBegin = 0, runEnd = 0; // members [runBegin, runEnd) drawn as one
    const auto flush = [&] {
        if (runEnd > runBegin) {
            DrawCommand cmd = base;
            const Member& first = members_[runBegin];
            const Member& last = members_[runEnd - 1];
            cmd.item.firstIndex = first.firstIndex;
            // Spans from the first member's start to the last one's end. Three members of 36
            // indices starting at 0, 36 and 72 give 72 + 36 - 0 = 108.
            cmd.item.indexCount = last.firstIndex + last.indexCount - first.firstIndex;
            context.out.push_back(cmd);
        }
        runBegin = runEnd = 0;
    };
    VisitVisible(frustum, layerMask, [&](std::uint32_t i) {
        drawnFrames_[i] = frame;
        const std::uint8_t flags = flags_[i];
        seen += (flags & kFirstPart) != 0 ? 1 : 0;
        if (!batched || (flags & kOwnDraw) != 0) {
            // Closes the run before this member, so that its indices are not drawn by the batch as
            // well.
            flush();
            const Member& m = members_[i];
            if (m.renderer != nullptr)
                own.emplace_back(m.renderer, m.part);
            return;
        }
        // Only the direct successor extends a run: visible members 0, 1, 2 and 5 give the runs [0,
        // 3) and [5, 6).
        if (runEnd == i && runEnd > runBegin) {
            runEnd = i + 1;
            return;
        }
        flush();
        runBegin = i;
        runEnd = i + 1;
    });
    // The last run has no following member to close it.
    flush();
    return seen;
}

} // namespace engine
