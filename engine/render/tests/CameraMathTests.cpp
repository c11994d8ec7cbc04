/*
 * Checks the CameraMath conversions between world, viewport and screen against numbers worked out
 * by hand, then checks rays and the device matrices against those conversions. Two fixture views,
 * one perspective and one orthographic, have simple proportions, and the tests move, turn or
 * resize copies of them. Where a result is awkward to state directly, a test converts it back and
 * compares it with the starting point.
 */
#include "engine/render/frame/CameraMath.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

::testing::AssertionResult Near(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f)
{
    // Compares each axis on its own. A NaN fails every comparison and so is reported as a
    // mismatch.
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance &&
        std::fabs(actual.z - expected.z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << actual.x << ", " << actual.y << ", " << actual.z
                                         << ") expected (" << expected.x << ", " << expected.y << ", " << expected.z
                                         << ")";
}

// Half of 90 degrees has tangent 1, so half the view's height equals the depth, which keeps the
// expected values easy to derive.
CameraView Perspective90()
{
    CameraView v;
    v.fieldOfView = 90.0f;
    v.pixelWidth = 800.0f;
    v.pixelHeight = 600.0f;
    return v;
}

CameraView Ortho5()
{
    CameraView v;
    v.orthographic = true;
    v.orthographicSize = 5.0f;
    v.pixelWidth = 200.0f;
    v.pixelHeight = 100.0f;
    return v;
}

TEST(CameraMath, WorldToViewportWorkedNumbers)
{
    // 90 degrees vertical at 4:3: at depth 10 the view is 20 high and 26.67 wide.
    // Orthographic size 5 at 2:1: the view is 10 high and 20 wide at every depth.
    const struct {
        const char* name;
        CameraView view;
        Vector3 world;
        // In viewport and screen points alike, z carries the depth along the view direction, not a
        // normalised value.
        Vector3 viewport;
        Vector3 screen;
    } cases[] = {
        {"perspective centre", Perspective90(), {0, 0, 10}, {0.5f, 0.5f, 10}, {400, 300, 10}},
        {"perspective right", Perspective90(), {10, 0, 10}, {0.875f, 0.5f, 10}, {700, 300, 10}},
        {"perspective top", Perspective90(), {0, 5, 10}, {0.5f, 0.75f, 10}, {400, 450, 10}},
        {"perspective corner", Perspective90(), {-13.333333f, -10, 10}, {0, 0, 10}, {0, 0, 10}},
        {"perspective behind mirrors", Perspective90(), {10, 0, -10}, {0.125f, 0.5f, -10}, {100, 300, -10}},
        {"ortho centre", Ortho5(), {0, 0, 3}, {0.5f, 0.5f, 3}, {100, 50, 3}},
        {"ortho corner", Ortho5(), {5, 2.5f, 3}, {0.75f, 0.75f, 3}, {150, 75, 3}},
        {"ortho behind keeps side", Ortho5(), {5, 0, -3}, {0.75f, 0.5f, -3}, {150, 50, -3}},
    };
    // For "perspective right", half the width at depth 10 is 13.33, so x is 10 / 13.33 * 0.5 + 0.5
    // = 0.875, or pixel 700 of 800. At depth -10 the division flips the sign and gives 0.125; the
    // orthographic view has no such division, so its side is kept.
    for (const auto& c : cases) {
        EXPECT_TRUE(Near(CameraMath::WorldToViewportPoint(c.view, c.world), c.viewport)) << c.name;
        // Pixel values are hundreds of times larger than viewport values, hence the wider
        // tolerance.
        EXPECT_TRUE(Near(CameraMath::WorldToScreenPoint(c.view, c.world), c.screen, 1e-2f)) << c.name;
        EXPECT_TRUE(Near(CameraMath::ViewportToScreenPoint(c.view, c.viewport), c.screen, 1e-2f)) << c.name;
        // The way back to world space is checked only for points in front of the camera.
        if (c.viewport.z > 0) {
            EXPECT_TRUE(Near(CameraMath::ViewportToWorldPoint(c.view, c.viewport), c.world, 1e-3f)) << c.name;
            EXPECT_TRUE(Near(CameraMath::ScreenToWorldPoint(c.view, c.screen), c.world, 1e-3f)) << c.name;
        }
    }
}

TEST(CameraMath, PlacedAndTurnedCamera)
{
    // An overhead camera at y = -90 looking straight down: world x is screen right, world z is screen up.
    for (const bool ortho : {false, true}) {
        CameraView v = ortho ? Ortho5() : Perspective90();
        v.position = {100, -90, 50};
        v.rotation = Quaternion::Euler(90, 0, 0);
        SCOPED_TRACE(ortho ? "ortho" : "perspective");
        EXPECT_TRUE(Near(CameraMath::WorldToViewportPoint(v, {100, -100, 50}), {0.5f, 0.5f, 10}));
        // One unit along world x, then one along world z; each may shift only its own viewport
        // axis.
        const Vector3 right = CameraMath::WorldToViewportPoint(v, {101, -100, 50});
        const Vector3 up = CameraMath::WorldToViewportPoint(v, {100, -100, 51});
        EXPECT_GT(right.x, 0.5f);
        EXPECT_NEAR(right.y, 0.5f, 1e-5f);
        EXPECT_GT(up.y, 0.5f);
        EXPECT_NEAR(up.x, 0.5f, 1e-5f);
        // The map's viewport-to-world at the plane's depth gives back world x and z.
        const Vector3 world = CameraMath::ViewportToWorldPoint(v, {0.75f, 0.25f, 10});
        // The camera is at y = -90 and looks down, so every viewport point at depth 10 lies on the
        // plane y = -100.
        EXPECT_NEAR(world.y, -100.0f, 1e-4f);
        EXPECT_TRUE(Near(CameraMath::WorldToViewportPoint(v, world), {0.75f, 0.25f, 10}));
    }
}

TEST(CameraMath, RaysStartOnTheNearPlane)
{
    CameraView v = Perspective90();
    v.position = {1, 2, 3};
    v.rotation = Quaternion::Euler(0, 90, 0); // looks along +x
    v.nearClipPlane = 0.5f;
    const CameraRay centre = CameraMath::ScreenPointToRay(v, {400, 300, 0});
    // The near plane is 0.5 along +x from the camera, so x goes from 1 to 1.5.
    EXPECT_TRUE(Near(centre.origin, {1.5f, 2, 3}));
    EXPECT_TRUE(Near(centre.direction, {1, 0, 0}));
    const CameraRay corner = CameraMath::ViewportPointToRay(v, {1, 1, 0});
    EXPECT_NEAR(corner.direction.Magnitude(), 1.0f, 1e-5f);
    // Every point of the ray must project to the viewport corner it was made from; this one is 20
    // units along.
    const Vector3 along = CameraMath::WorldToViewportPoint(v, corner.GetPoint(20));
    EXPECT_NEAR(along.x, 1.0f, 1e-4f);
    EXPECT_NEAR(along.y, 1.0f, 1e-4f);

    CameraView o = Ortho5();
    o.position = {0, 10, 0};
    o.rotation = Quaternion::Euler(90, 0, 0);
    const CameraRay down = CameraMath::ViewportPointToRay(o, {1, 0.5f, 0});
    EXPECT_TRUE(Near(down.direction, {0, -1, 0}));
    // Orthographic rays are parallel and differ in origin: the right edge is half of the 20-unit
    // width from the centre, so x is 10, and the near plane lies below the camera's height of 10.
    EXPECT_TRUE(Near(down.origin, {10, 10 - o.nearClipPlane, 0}));
}

TEST(CameraMath, ScreenOffsetRectAndEmptyRect)
{
    CameraView v = Perspective90();
    v.pixelX = 100;
    v.pixelY = 50;
    // The rectangle's offset comes off first: (500 - 100) / 800 and (350 - 50) / 600 are both 0.5.
    EXPECT_TRUE(Near(CameraMath::ScreenToViewportPoint(v, {500, 350, 4}), {0.5f, 0.5f, 4}));
    EXPECT_TRUE(Near(CameraMath::ViewportToScreenPoint(v, {0, 1, 4}), {100, 650, 4}));
    v.pixelWidth = 0;
    v.pixelHeight = 0;
    // A rectangle without size yields 0 for x and y instead of a division by zero, and the depth
    // passes through.
    EXPECT_TRUE(Near(CameraMath::ScreenToViewportPoint(v, {500, 350, 4}), {0, 0, 4}));
}

TEST(CameraMath, DeviceMatricesAgreeWithTheConversions)
{
    // Clip-space x/w, y/w of the device matrices must map to the same viewport point as the pure conversion.
    for (const bool ortho : {false, true}) {
        CameraView v = ortho ? Ortho5() : Perspective90();
        v.position = {3, 4, -5};
        v.rotation = Quaternion::Euler(20, 30, 0);
        const GpuMatrix view = CameraMath::ViewMatrix(v);
        const GpuMatrix proj = CameraMath::ProjectionMatrix(v);
        // Built from camera-space offsets, so the point is at depth 8 and inside both views
        // whatever the camera's pose.
        const Vector3 world = v.position + v.rotation * Vector3(1, -0.5f, 8);
        float eye[4], clip[4];
        const float p[4] = {world.x, world.y, world.z, 1};
        // The matrices are stored column by column, so row r of column k is at k * 4 + r.
        for (int r = 0; r < 4; ++r) {
            eye[r] = 0;
            for (int k = 0; k < 4; ++k)
                eye[r] += view.m[k * 4 + r] * p[k];
        }
        for (int r = 0; r < 4; ++r) {
            clip[r] = 0;
            for (int k = 0; k < 4; ++k)
                clip[r] += proj.m[k * 4 + r] * eye[k];
        }
        const Vector3 expected = CameraMath::WorldToViewportPoint(v, world);
        SCOPED_TRACE(ortho ? "ortho" : "perspective");
        // Clip coordinates run from -1 to 1 and viewport ones from 0 to 1, hence the half scale
        // and half offset.
        EXPECT_NEAR(clip[0] / clip[3] * 0.5f + 0.5f, expected.x, 1e-4f);
        EXPECT_NEAR(clip[1] / clip[3] * 0.5f + 0.5f, expected.y, 1e-4f);
        // Eye space looks along negative z, while the conversions report depth ahead of the camera
        // as positive.
        EXPECT_NEAR(-eye[2], expected.z, 1e-4f);
        const float ndcZ = clip[2] / clip[3];
        EXPECT_GT(ndcZ, -1.0f);
        EXPECT_LT(ndcZ, 1.0f);
    }
}

} // namespace
