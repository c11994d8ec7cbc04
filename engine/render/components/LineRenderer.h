#pragma once

#include "engine/math/Color.h"
#include "engine/render/components/Renderer.h"

#include <vector>

namespace engine {

/// A strip of camera-facing quads through a list of points, with a width and colour running from start to end.
class LineRenderer : public Renderer {
    ENGINE_TYPE(LineRenderer, Renderer)

public:
    ENGINE_CLONEABLE(LineRenderer)
    LineRenderer() = default;
    LineRenderer(const LineRenderer& other);

    int PositionCount() const { return static_cast<int>(positions_.size()); }
    /// Grows (new points at the origin) or shrinks the point list.
    void SetPositionCount(int count);
    /// The point at an index; the origin for an index out of range.
    Vector3 GetPosition(int index) const;
    /// Sets a point; ignored for an index out of range.
    void SetPosition(int index, const Vector3& position);
    /// Replaces all points (the count follows).
    void SetPositions(std::span<const Vector3> positions);
    /// Copies the points into out and returns how many there are.
    int GetPositions(std::vector<Vector3>& out) const;

    float StartWidth() const { return startWidth_; }
    void SetStartWidth(float width) { startWidth_ = width; }
    float EndWidth() const { return endWidth_; }
    void SetEndWidth(float width) { endWidth_ = width; }
    float WidthMultiplier() const { return widthMultiplier_; }
    void SetWidthMultiplier(float m) { widthMultiplier_ = m; }
    const Color& StartColor() const { return startColor_; }
    void SetStartColor(const Color& c) { startColor_ = c; }
    const Color& EndColor() const { return endColor_; }
    void SetEndColor(const Color& c) { endColor_ = c; }
    /// Points are world positions (true) or local to the object's transform (false).
    bool UseWorldSpace() const { return useWorldSpace_; }
    void SetUseWorldSpace(bool world) { useWorldSpace_ = world; }
    bool Loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }

    Bounds WorldBounds() const override;
    void CollectDraws(DrawContext& context) override;

protected:
    /// The points in world space (scratch reused).
    void WorldPoints(std::vector<Vector3>& out) const;
    /// Builds the strip facing the camera for world points with per-point widths and colours and adds its draw.
    void DrawStrip(DrawContext& context, std::span<const Vector3> points, float startWidth, float endWidth,
                   const Color& startColor, const Color& endColor, bool loop);

    std::vector<Vector3> positions_;

private:
    float startWidth_ = 1.0f;
    float endWidth_ = 1.0f;
    float widthMultiplier_ = 1.0f;
    Color startColor_ = Color::White();
    Color endColor_ = Color::White();
    bool useWorldSpace_ = true;
    bool loop_ = false;
    Mesh strip_{"Line"};
    std::vector<Vector3> scratchWorld_, scratchVerts_, scratchNormals_;
    std::vector<Color> scratchColors_;
    std::vector<std::uint32_t> scratchIndices_;
};

/// A line left behind a moving object: points are dropped once older than Time; Clear forgets them all.
class TrailRenderer final : public LineRenderer {
    ENGINE_TYPE(TrailRenderer, LineRenderer)

public:
    ENGINE_CLONEABLE(TrailRenderer)
    TrailRenderer() = default;
    TrailRenderer(const TrailRenderer& other);

    /// Seconds a point lives.
    float Time() const { return time_; }
    void SetTime(float seconds) { time_ = seconds; }
    /// A new point is added once the object moved this far from the last one.
    float MinVertexDistance() const { return minVertexDistance_; }
    void SetMinVertexDistance(float distance) { minVertexDistance_ = distance; }
    /// Adds no points while false; the existing ones still age.
    bool Emitting() const { return emitting_; }
    void SetEmitting(bool on) { emitting_ = on; }
    /// Removes every point.
    void Clear();

    /// Records the object's position and ages the points (at game time `now`); the late update calls it.
    void Sample(float now);

    Bounds WorldBounds() const override;
    void CollectDraws(DrawContext& context) override;
    void OnLateUpdate() override;
    void OnEnable() override;

private:
    std::vector<float> times_;
    std::vector<Vector3> scratchTrail_;
    float time_ = 5.0f;
    float minVertexDistance_ = 0.1f;
    bool emitting_ = true;
};

} // namespace engine
