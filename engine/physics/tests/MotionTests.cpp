/*
 * Checks how bodies move within a step and between steps: crossing a thin wall, being pushed out
 * of an overlap, and being drawn at a frame rate that differs from the step rate. The first two
 * tests count physics steps with Steps. The interpolation tests run the engine at 60 frames a
 * second instead, so that frames and 0.02 s steps drift apart and the drawn pose can differ from
 * the simulated one.
 */
#include <cmath>

#include "engine/physics/tests/PhysicsTestUtil.h"

namespace engine::test {
namespace {

class MotionTest : public PhysicsTest {};

TEST_F(MotionTest, AFastSmallSphereStopsAtAThinWallOnlyWithContinuousDetection) {
    const struct {
        CollisionDetectionMode mode;
        bool stops;
    } cases[] = {{CollisionDetectionMode::Discrete, false},
                 {CollisionDetectionMode::Continuous, true},
                 {CollisionDetectionMode::ContinuousDynamic, true},
                 {CollisionDetectionMode::ContinuousSpeculative, true}};
    float z = 0.0f;
    for (const auto& c : cases) {
        // Lanes are 50 m apart and a bullet covers at most 2 * 10 = 20 m, so it cannot reach the
        // wall of the next lane.
        z += 50.0f;  // a lane of its own
        PhysicsFixtures::Wall(FixtureBox{Vector3(0, 5, z + 10.0f), Vector3(4, 4, 0.1f)});
        SceneObject* bullet = PhysicsFixtures::DynamicSphere(Vector3(0, 5, z), 0.1f, 0.01f);
        auto* body = bullet->GetComponent<Rigidbody>();
        body->SetUseGravity(false);
        body->SetCollisionDetectionMode(c.mode);
        body->SetVelocity(Vector3(0, 0, 100));
        Steps(10);  // 2 m a step: the wall lies inside one step's motion
        // Measured from the start of the lane, so the wall is at 10 in every case.
        const float reached = bullet->GetTransform()->Position().z - z;
        if (c.stops) {
            EXPECT_LT(reached, 10.0f) << static_cast<int>(c.mode) << ": stays on the near side of the wall";
            EXPECT_FALSE(std::isnan(reached));
        } else {
            EXPECT_GT(reached, 10.0f) << "discrete detection lets it through: the test shows what CCD is for";
        }
    }
}

TEST_F(MotionTest, ADeepOverlapIsPushedOutNoFasterThanTheBodysDepenetrationLimit) {
    PhysicsFixtures::Ground(0.0f);
    const struct {
        // The first row allows 1 m/s * 0.02 s = 0.02 m plus 0.01 m of slack. The second has
        // practically no limit and must rise at least 0.05 m in one step, which shows that the
        // limit is what held the first box back.
        float limit;
        float maxRiseInOneStep;
        float minRiseInOneStep;
    } cases[] = {{1.0f, 1.0f * 0.02f + 0.01f, 0.0f}, {1e10f, 10.0f, 0.05f}};
    float x = 0.0f;
    for (const auto& c : cases) {
        x += 5.0f;
        // Half a metre into the ground, as a body spawned in the wrong place.
        SceneObject* box = PhysicsFixtures::DynamicBox(FixtureBox{Vector3(x, 0.0f, 0)});
        auto* body = box->GetComponent<Rigidbody>();
        body->SetMaxDepenetrationVelocity(c.limit);
        Steps(1);
        // The box starts with its centre at y = 0, so its height is also its rise.
        const float rise = box->GetTransform()->Position().y;
        EXPECT_LE(rise, c.maxRiseInOneStep) << "limit " << c.limit;
        EXPECT_GE(rise, c.minRiseInOneStep) << "limit " << c.limit;
        Steps(100);
        // Even at 1 m/s the 0.5 m way out takes about 0.5 s, well inside these 2 s. At rest the
        // centre of the unit box is 0.5 above the ground.
        EXPECT_NEAR(box->GetTransform()->Position().y, 0.5f, 0.05f) << "limit " << c.limit << ": out in the end";
    }
}

// Records its object's position every frame, after the engine set the drawn pose.
class PositionLog final : public Component {
public:
    std::vector<float> z;
    void OnUpdate() override { z.push_back(GetTransform()->Position().z); }
};

TEST_F(MotionTest, AnInterpolatedBodyMovesEvenlyAtSixtyFramesFromFiftySteps) {
    SceneObject* car = PhysicsFixtures::DynamicBox(FixtureBox{Vector3(0, 10, 0), Vector3(2, 1, 4)}, 1200.0f);
    auto* body = car->GetComponent<Rigidbody>();
    body->SetUseGravity(false);
    body->SetAngularDrag(0.0f);
    body->SetInterpolation(RigidbodyInterpolation::Interpolate);
    body->SetVelocity(Vector3(0, 0, 20));
    auto* log = car->AddComponent<PositionLog>();
    engine.RunFrames(90, 1.0f / 60.0f);
    ASSERT_EQ(log->z.size(), 90u);
    // The first frames are skipped, since blending needs poses from earlier steps. After that each
    // frame must advance 20 / 60 = 1/3 m, within 5 percent.
    for (size_t i = 10; i < log->z.size(); ++i) {
        EXPECT_NEAR(log->z[i] - log->z[i - 1], 1.0f / 3.0f, (1.0f / 3.0f) * 0.05f) << "frame " << i;
    }
    // The simulated pose stays the body's own, one step ahead of the drawn one at most.
    EXPECT_GE(body->Position().z, car->GetTransform()->Position().z);
    EXPECT_LE(body->Position().z - car->GetTransform()->Position().z, 20.0f * 0.02f + 1e-3f);

    // Without interpolation the same body jumps by whole steps: some frames do not move it at all.
    body->SetInterpolation(RigidbodyInterpolation::None);
    // Old entries would mix interpolated frames into the count below.
    log->z.clear();
    engine.RunFrames(30, 1.0f / 60.0f);
    int still = 0;
    // Thirty frames last 0.5 s and hold about 25 steps, so some frames pass without a step and
    // leave the position unchanged.
    for (size_t i = 1; i < log->z.size(); ++i) {
        still += std::fabs(log->z[i] - log->z[i - 1]) < 1e-4f ? 1 : 0;
    }
    EXPECT_GT(still, 0);
}

TEST_F(MotionTest, MovingAnInterpolatedBodyByHandIsATeleport) {
    SceneObject* ball = PhysicsFixtures::DynamicSphere(Vector3(0, 10, 0));
    auto* body = ball->GetComponent<Rigidbody>();
    body->SetUseGravity(false);
    body->SetInterpolation(RigidbodyInterpolation::Interpolate);
    body->SetVelocity(Vector3(5, 0, 0));
    // Seven frames last about 0.117 s, enough for several steps, so there are old poses near x =
    // 0.5 that a faulty blend could still draw from.
    engine.RunFrames(7, 1.0f / 60.0f);
    ball->GetTransform()->SetPosition(Vector3(100, 10, 0));
    engine.RunFrames(3, 1.0f / 60.0f);
    EXPECT_GT(ball->GetTransform()->Position().x, 99.9f) << "the drawn pose does not slide back from the old place";
    // Three frames at 5 m/s add at most about 0.25 m to the new place.
    EXPECT_LT(ball->GetTransform()->Position().x, 100.5f);
    EXPECT_NEAR(body->Velocity().x, 5.0f, 1e-3f) << "a teleport keeps the speed";
}

}  // namespace
}  // namespace engine::test
