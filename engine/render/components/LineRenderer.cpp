/*
 * Turns a list of points into a strip of quads facing the camera and adds it as one draw. A plain
 * line brings its points to world space and hands them to DrawStrip, which fills scratch arrays
 * kept between draws and writes them into the strip mesh. A trail collects its own points instead:
 * each late update drops the old ones and may add the object's position, and drawing passes them
 * to the same DrawStrip in reverse.
 */
#include "engine/render/components/LineRenderer.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <algorithm>

namespace engine {

// The strip mesh and the scratch arrays are left out on purpose: the copy starts with empty ones
// and fills them at its first draw.
LineRenderer::LineRenderer(const LineRenderer& other)
    : Renderer(other), positions_(other.positions_), startWidth_(other.startWidth_), endWidth_(other.endWidth_),
      widthMultiplier_(other.widthMultiplier_), startColor_(other.startColor_), endColor_(other.endColor_),
      useWorldSpace_(other.useWorldSpace_), loop_(other.loop_)
{
}

void LineRenderer::SetPositionCount(int count)
{
    positions_.resize(static_cast<std::size_t>(std::max(count, 0)), Vector3::Zero());
}

Vector3 LineRenderer::GetPosition(int index) const
{
    return index >= 0 && index < PositionCount() ? positions_[static_cast<std::size_t>(index)] : Vector3::Zero();
}

void LineRenderer::SetPosition(int index, const Vector3& position)
{
    if (index >= 0 && index < PositionCount())
        positions_[static_cast<std::size_t>(index)] = position;
}

void LineRenderer::SetPositions(std::span<const Vector3> positions)
{
    positions_.assign(positions.begin(), positions.end());
}

int LineRenderer::GetPositions(std::vector<Vector3>& out) const
{
    out = positions_;
    return PositionCount();
}

void LineRenderer::WorldPoints(std::vector<Vector3>& out) const
{
    out.resize(positions_.size());
    const Transform* t = GetTransform();
    for (std::size_t i = 0; i < positions_.size(); ++i)
        out[i] = useWorldSpace_ || !t ? positions_[i] : t->TransformPoint(positions_[i]);
}

Bounds LineRenderer::WorldBounds() const
{
    const Transform* t = GetTransform();
    if (positions_.empty())
        return Bounds(t ? t->Position() : Vector3::Zero(), Vector3::Zero());
    const auto world = [&](const Vector3& p) { return useWorldSpace_ || !t ? p : t->TransformPoint(p); };
    Bounds b(world(positions_[0]), Vector3::Zero());
    for (const Vector3& p : positions_)
        b.Encapsulate(world(p));
    // The vertices lie half a width to either side of the points, so bounds around the points
    // alone would cull a wide line too early.
    b.Expand(std::max(startWidth_, endWidth_) * widthMultiplier_);
    return b;
}

void LineRenderer::CollectDraws(DrawContext& context)
{
    WorldPoints(scratchWorld_);
    DrawStrip(context, scratchWorld_, startWidth_ * widthMultiplier_, endWidth_ * widthMultiplier_, startColor_,
              endColor_, loop_);
}

void LineRenderer::DrawStrip(DrawContext& context, std::span<const Vector3> points, float startWidth, float endWidth,
                             const Color& startColor, const Color& endColor, bool loop)
{
    const std::size_t n = points.size();
    if (n < 2 || SharedMaterials().empty())
        return;
    // A closed line repeats its first point at the end: 4 points give 5 pairs, 10 vertices, and
    // the last pair wraps to point 0 through i % n.
    const std::size_t count = loop ? n + 1 : n;
    scratchVerts_.resize(count * 2);
    scratchNormals_.resize(count * 2);
    scratchColors_.resize(count * 2);
    const Vector3 eye = context.view.position;
    for (std::size_t i = 0; i < count; ++i) {
        const Vector3& p = points[i % n];
        // In a loop the first and the last pair see the same two neighbours, points n - 1 and 1,
        // so both ends of the seam get the same tangent and meet without a gap. An open line uses
        // the end point itself as the missing neighbour.
        const Vector3& prev = i > 0 ? points[(i - 1) % n] : (loop ? points[n - 1] : p);
        const Vector3& next = i + 1 < count ? points[(i + 1) % n] : (loop ? points[1 % n] : p);
        const Vector3 tangent = (next - prev).Normalized();
        Vector3 toEye = (eye - p).Normalized();
        // Orthographic view rays are parallel, so the direction to the eye is the same for all
        // points.
        if (context.view.orthographic)
            toEye = -(context.view.rotation * Vector3::Forward());
        Vector3 side = Vector3::Cross(tangent, toEye).Normalized();
        // A segment pointing straight at the eye has no sideways direction; world up replaces the
        // view direction for it.
        if (side == Vector3::Zero())
            side = Vector3::Cross(tangent, Vector3::Up()).Normalized();
        const float t = count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0.0f;
        // Widths run evenly by point number, not by length: from 1 to 0 over three points the half
        // widths are 0.5, 0.25 and 0.
        const float half = (startWidth + (endWidth - startWidth) * t) * 0.5f;
        const Color c = Color::Lerp(startColor, endColor, t);
        scratchVerts_[i * 2] = p - side * half;
        scratchVerts_[i * 2 + 1] = p + side * half;
        scratchNormals_[i * 2] = scratchNormals_[i * 2 + 1] = toEye;
        scratchColors_[i * 2] = scratchColors_[i * 2 + 1] = c;
    }
    // The triangles depend only on the number of points, so they are rebuilt just when it changes.
    // The first quad is 0, 1, 3 and 0, 3, 2.
    if (strip_.VertexCount() != static_cast<int>(scratchVerts_.size())) {
        strip_.SetVertices(scratchVerts_);
        scratchIndices_.clear();
        for (std::uint32_t i = 0; i + 1 < count; ++i) {
            const std::uint32_t a = i * 2;
            scratchIndices_.insert(scratchIndices_.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
        }
        strip_.SetTriangles(scratchIndices_);
    }
    strip_.OverwritePositionsAndNormals(scratchVerts_, scratchNormals_);
    strip_.OverwriteColors(scratchColors_);
    // The side vector comes from the direction to the eye, so the strip always winds towards the camera.
    AddMeshDraw(context, strip_, 0, SharedMaterials().front().get(), Matrix4x4::Identity());
}

// ---- TrailRenderer ----

TrailRenderer::TrailRenderer(const TrailRenderer& other)
    : LineRenderer(other), time_(other.time_), minVertexDistance_(other.minVertexDistance_), emitting_(other.emitting_)
{
    // The base copies the points but their times are not copied; both lists must have the same
    // length, so the copy starts empty.
    positions_.clear();
}

void TrailRenderer::Clear()
{
    positions_.clear();
    times_.clear();
}

void TrailRenderer::OnEnable()
{
    LineRenderer::OnEnable();
    // Points from before the trail was disabled would otherwise be joined to the new place by a
    // long streak.
    Clear();
}

void TrailRenderer::Sample(float now)
{
    std::size_t expired = 0;
    // Points are appended in time order, so the expired ones are at the front. With a life of 5 at
    // time 10, a point from 4 goes and one from 5 stays.
    while (expired < times_.size() && now - times_[expired] > time_)
        ++expired;
    if (expired > 0) {
        positions_.erase(positions_.begin(), positions_.begin() + static_cast<std::ptrdiff_t>(expired));
        times_.erase(times_.begin(), times_.begin() + static_cast<std::ptrdiff_t>(expired));
    }
    const Transform* t = GetTransform();
    if (!emitting_ || !t)
        return;
    const Vector3 p = t->Position();
    if (positions_.empty() || Vector3::Distance(positions_.back(), p) >= minVertexDistance_) {
        positions_.push_back(p);
        times_.push_back(now);
    }
}

void TrailRenderer::OnLateUpdate()
{
    // The namespace is needed here, as the member function Time hides the class of that name.
    Sample(engine::Time::GameTime());
}

Bounds TrailRenderer::WorldBounds() const
{
    if (positions_.empty())
        return Bounds(GetTransform() ? GetTransform()->Position() : Vector3::Zero(), Vector3::Zero());
    // Trail points are recorded in world space, so they are used as they are, whatever the
    // world-space setting says.
    Bounds b(positions_[0], Vector3::Zero());
    for (const Vector3& p : positions_)
        b.Encapsulate(p);
    b.Expand(std::max(StartWidth(), EndWidth()) * WidthMultiplier());
    return b;
}

void TrailRenderer::CollectDraws(DrawContext& context)
{
    // Newest point first, so the start width sits at the object.
    std::vector<Vector3>& points = scratchTrail_;
    points.assign(positions_.rbegin(), positions_.rend());
    DrawStrip(context, points, StartWidth() * WidthMultiplier(), EndWidth() * WidthMultiplier(), StartColor(),
              EndColor(), false);
}

} // namespace engine
