/*
 * Exercises the world's rays, linecasts, sweeps, overlaps and checks against scenes whose answers
 * follow from simple arithmetic on positions and sizes. Scenes are built mostly from named static
 * boxes, and results are compared by name, distance and normal. Many queries run straight after a
 * change with no step between, because such changes must count at once. Other tests step first, so
 * that trees are rebuilt or idle bodies come to rest before they are searched. Tables of cases run
 * one scene through several masks, policies or rays.
 */
#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "engine/physics/tests/PhysicsTestUtil.h"

namespace engine::test {
namespace {

// "B3" and the like (appending keeps g++ 12 -O3 from a false -Wrestrict on "B" + string).
std::string Numbered(char prefix, int i) { return std::string(1, prefix).append(std::to_string(i)); }

class QueryTest : public PhysicsTest {
protected:
    // The default is a unit cube on layer 0, so its faces lie 0.5 from the given position. The
    // distances expected below rest on that.
    SceneObject* Box(const std::string& name, const Vector3& position, int layer = 0,
                     const Vector3& size = Vector3::One()) {
        return PhysicsFixtures::Wall(FixtureBox{position, size, Quaternion::Identity(), layer, name});
    }
    // A miss gives an empty name, which lets the case tables write "" for no hit. This needs a
    // RaycastHit whose collider is null unless something was hit, so the table loops make a fresh
    // one for each case.
    static std::string NameOf(const RaycastHit& hit) {
        return hit.collider ? hit.collider->GetSceneObject()->Name() : "";
    }
};

TEST_F(QueryTest, RaycastReportsPointNormalDistanceAndCollider) {
    SceneObject* wall = Box("Wall", Vector3(0, 0, 10), 0, Vector3(4, 4, 2));
    RaycastHit hit;
    // The direction has length 2 on purpose. Distances are in metres and not in multiples of the
    // direction: the near face at 10 - 1 = 9 must be reported as 9, not 4.5.
    ASSERT_TRUE(world.Raycast(PhysicsRay{Vector3::Zero(), Vector3(0, 0, 2)}, 100.0f, &hit));
    EXPECT_NEAR(hit.distance, 9.0f, 1e-3f);
    EXPECT_NEAR((hit.point - Vector3(0, 0, 9)).Magnitude(), 0.0f, 1e-3f);
    EXPECT_NEAR((hit.normal - Vector3(0, 0, -1)).Magnitude(), 0.0f, 1e-3f);
    EXPECT_EQ(hit.collider, wall->GetComponent<Collider>());
    EXPECT_EQ(hit.transform, wall->GetTransform());
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_FALSE(world.Raycast(PhysicsRay{Vector3::Zero(), Vector3::Forward()}, 8.5f, &hit)) << "too short";
    // Without a place for the hit the call just answers yes or no. The lengths 8.5 and 9.5 lie on
    // either side of the face at 9.
    EXPECT_TRUE(world.Raycast(PhysicsRay{Vector3::Zero(), Vector3::Forward()}, 9.5f, nullptr)) << "any hit";
    EXPECT_FALSE(world.Raycast(PhysicsRay{Vector3::Zero(), Vector3::Zero()}, 100.0f, &hit)) << "no direction";
    EXPECT_TRUE(world.Raycast(PhysicsRay{Vector3::Zero(), Vector3::Forward()}, Mathf::kInfinity, &hit));
}

TEST_F(QueryTest, LayerMasksSelectWhatRaysSee) {
    // All three boxes stand on the same ray, with Ignored nearest at z = 2, so the mask alone
    // decides which one is reported.
    Box("Near", Vector3(0, 0, 5), 5);
    Box("Far", Vector3(0, 0, 10), 8);
    Box("Ignored", Vector3(0, 0, 2), LayerMask::kIgnoreRaycastLayer);
    struct Case {
        uint32_t mask;
        const char* expected;
    };
    // The default mask passes over the nearest box because of its layer, and kEverything brings it
    // back. With both bits 5 and 8 set the nearer of the two wins. Nothing stands on layer 1.
    const Case cases[] = {
        {LayerMask::kDefaultRaycastLayers, "Near"},
        {LayerMask::Bit(8), "Far"},
        {LayerMask::Bit(5) | LayerMask::Bit(8), "Near"},
        {LayerMask::kEverything, "Ignored"},
        {LayerMask::Bit(1), ""},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        world.Raycast(PhysicsRay{Vector3::Zero(), Vector3::Forward()}, 100.0f, &hit, QueryFilter{c.mask});
        EXPECT_EQ(NameOf(hit), c.expected) << "mask " << c.mask;
    }
}

TEST_F(QueryTest, LayerChangeCountsForTheVeryNextQuery) {
    SceneObject* wall = Box("Wall", Vector3(0, 0, 5), 4);
    const QueryFilter onlyFour{LayerMask::Bit(4)};
    EXPECT_TRUE(world.Raycast(PhysicsRay{Vector3::Zero(), Vector3::Forward()}, 10.0f, nullptr, onlyFour));
    wall->SetLayer(9);
    EXPECT_FALSE(world.Raycast(PhysicsRay{Vector3::Zero(), Vector3::Forward()}, 10.0f, nullptr, onlyFour));
    Collider* found[4];
    // The same box must now answer to its new layer, again with no step run since the change.
    EXPECT_EQ(world.OverlapSphere(Vector3(0, 0, 5), 1.0f, found, QueryFilter{LayerMask::Bit(9)}), 1);
}

TEST_F(QueryTest, ABodysChildrenAreSeenOnTheirOwnLayers) {
    // A car on layer 9: its hull on 9, a bumper on 3 in front; rays come from the front along z.
    SceneObject* car = SceneObject::Create("Car");
    car->SetLayer(9);
    car->GetTransform()->SetPosition(Vector3(0, 0, 10));
    SceneObject* hull = SceneObject::Create("Hull");
    hull->SetLayer(9);
    hull->GetTransform()->SetParent(car->GetTransform(), false);
    hull->AddComponent<BoxCollider>(Vector3(2, 1, 4));
    SceneObject* bumper = SceneObject::Create("Bumper");
    bumper->SetLayer(3);
    bumper->GetTransform()->SetParent(car->GetTransform(), false);
    // The bumper spans z 7.5 to 8 and the hull 8 to 12, so a ray that may see both meets the
    // bumper first.
    bumper->GetTransform()->SetLocalPosition(Vector3(0, 0, -2.25f));
    bumper->AddComponent<BoxCollider>(Vector3(2, 0.5f, 0.5f));
    // One body now holds both colliders. Masks must be tested against the layer of each collider's
    // own object, not against that of the car.
    car->AddComponent<Rigidbody>()->SetUseGravity(false);
    const PhysicsRay ray{Vector3::Zero(), Vector3::Forward()};
    struct Case {
        uint32_t mask;
        const char* expected;
    };
    const Case cases[] = {
        {LayerMask::Bit(3), "Bumper"},
        {LayerMask::Bit(9), "Hull"},
        {LayerMask::Bit(3) | LayerMask::Bit(9), "Bumper"},
        {LayerMask::Bit(5), ""},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        world.Raycast(ray, 100.0f, &hit, QueryFilter{c.mask});
        EXPECT_EQ(NameOf(hit), c.expected) << "mask " << c.mask;
        RaycastHit all[4];
        // The expected name is empty exactly when nothing should be hit, so its first character
        // tells whether RaycastAll must find something. Both queries have to agree on the mask.
        EXPECT_EQ(world.RaycastAll(ray, 100.0f, all, QueryFilter{c.mask}) > 0, *c.expected != 0) << "mask " << c.mask;
    }
    // A child moved to another layer is seen there by the very next query.
    hull->SetLayer(5);
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast(ray, 100.0f, &hit, QueryFilter{LayerMask::Bit(5)}));
    EXPECT_EQ(NameOf(hit), "Hull");
    // The car object itself is still on layer 9, but it has no collider, so nothing is left there
    // to hit.
    EXPECT_FALSE(world.Raycast(ray, 100.0f, &hit, QueryFilter{LayerMask::Bit(9)}));
}

TEST_F(QueryTest, TriggerPolicyPerQueryAndGlobalDefault) {
    Box("Wall", Vector3(0, 0, 10));
    // The trigger stands in front of the wall. A query that sees triggers stops at Zone, and one
    // that does not goes through to Wall.
    PhysicsFixtures::TriggerVolume(FixtureBox{Vector3(0, 0, 5), Vector3::One(), {}, 0, "Zone"});
    struct Case {
        bool globalHitsTriggers;
        QueryTriggerInteraction policy;
        const char* expected;
    };
    // The global flag matters just for UseGlobal. The last two rows set it against the policy to
    // show that an explicit policy wins.
    const Case cases[] = {
        {true, QueryTriggerInteraction::UseGlobal, "Zone"},
        {false, QueryTriggerInteraction::UseGlobal, "Wall"},
        {true, QueryTriggerInteraction::Ignore, "Wall"},
        {false, QueryTriggerInteraction::Collide, "Zone"},
    };
    for (const Case& c : cases) {
        world.SetQueriesHitTriggers(c.globalHitsTriggers);
        const QueryFilter filter{LayerMask::kEverything, c.policy};
        RaycastHit hit;
        world.Raycast(PhysicsRay{Vector3::Zero(), Vector3::Forward()}, 100.0f, &hit, filter);
        EXPECT_EQ(NameOf(hit), c.expected) << "policy " << static_cast<int>(c.policy) << " global " << c.globalHitsTriggers;
        Collider* found[4];
        // The sphere reaches z = 5.6 and the wall begins at 9.5, so the count is 1 or 0 depending
        // on the trigger alone.
        const int n = world.OverlapSphere(Vector3(0, 0, 5), 0.6f, found, filter);
        EXPECT_EQ(n, std::string(c.expected) == "Zone" ? 1 : 0);
    }
}

TEST_F(QueryTest, RaycastAllGivesEachColliderOnceNearestFirstAndDropsExtras) {
    // Created from far to near, so results in order of creation would come out reversed and fail
    // the check.
    for (int i = 5; i >= 1; --i) {
        Box(Numbered('B', i), Vector3(0, 0, static_cast<float>(i) * 3.0f));
    }
    std::array<RaycastHit, 10> hits;
    ASSERT_EQ(world.RaycastAll(PhysicsRay{Vector3::Zero(), Vector3::Forward()}, 100.0f, hits), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(NameOf(hits[i]), Numbered('B', i + 1));
    }
    std::array<RaycastHit, 2> few;
    // The return value is the number of hits written, not the number that exist, so it never
    // exceeds the buffer, even when that is empty.
    EXPECT_EQ(world.RaycastAll(PhysicsRay{Vector3::Zero(), Vector3::Forward()}, 100.0f, few), 2);
    EXPECT_EQ(world.RaycastAll(PhysicsRay{Vector3::Zero(), Vector3::Forward()}, 100.0f, std::span<RaycastHit>()), 0);
}

TEST_F(QueryTest, ShortRaysFindTheTopOfAWideSlabAnywhereOverIt) {
    // A ground slab the size of the city: wheel-length rays over all of it, straight and tilted, some turned.
    Box("Slab", Vector3(0, -0.5f, 0), 0, Vector3(2000, 1, 2000));
    // Its top face is at y = -10, well under the slab's bottom at -1, so the short rays from above
    // cannot reach it.
    SceneObject* turned = Box("Turned", Vector3(0, -10.5f, 0), 0, Vector3(600, 1, 600));
    turned->GetTransform()->SetRotation(Quaternion::Euler(0, 30, 0));
    int misses = 0;
    // The odd spacing keeps the rays off any regular grid. With four x values this casts over a
    // thousand rays, all within the slab's 1000 m half size.
    for (float z = -990.0f; z < 990.0f; z += 7.3f) {
        for (float x : {-0.78f, 3.0f, 401.0f, -950.0f}) {
            RaycastHit hit;
            // The tilt lengthens the way down only slightly: 0.56 / 0.994 = 0.563, still inside
            // the 0.64 m the ray may travel.
            const Vector3 tilted = Vector3(0.1f, -1.0f, 0.05f).Normalized();
            if (!world.Raycast(PhysicsRay{Vector3(x, 0.56f, z), tilted}, 0.64f, &hit)) {
                // Misses are counted and checked once at the end, and the checks on a hit that was
                // never filled in are skipped.
                ++misses;
                continue;
            }
            EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
            EXPECT_NEAR(hit.distance, 0.56f / -tilted.y, 1e-3f);
            EXPECT_NEAR((hit.normal - Vector3::Up()).Magnitude(), 0.0f, 1e-4f);
        }
    }
    EXPECT_EQ(misses, 0);
    RaycastHit hit;
    // The ray starts below the slab and 0.5 m above the top of Turned. The point also lies within
    // its 300 m half size after the 30 degree turn.
    ASSERT_TRUE(world.Raycast(PhysicsRay{Vector3(250, -9.5f, 100), Vector3::Down()}, 1.0f, &hit));
    EXPECT_EQ(NameOf(hit), "Turned");
    EXPECT_NEAR(hit.distance, 0.5f, 1e-3f);
    // From inside a box a ray does not meet that box; from below it meets the slab's bottom face.
    EXPECT_FALSE(world.Raycast(PhysicsRay{Vector3(5, -0.5f, 5), Vector3::Down()}, 0.4f, &hit));
    // From y = -1.5 the bottom face at -1 is 0.5 m away. Its normal points down, towards the ray.
    ASSERT_TRUE(world.Raycast(PhysicsRay{Vector3(5, -1.5f, 5), Vector3::Up()}, 1.0f, &hit));
    EXPECT_NEAR(hit.distance, 0.5f, 1e-3f);
    EXPECT_NEAR((hit.normal - Vector3::Down()).Magnitude(), 0.0f, 1e-4f);
}

TEST_F(QueryTest, StaticCityStaysQueryableWhenItsTreeIsRebuilt) {
    // Enough static boxes for the world to rebuild its resting tree once they settle in.
    constexpr int kSide = 10;
    // Index i is also the cell: column i % 10 and row i / 10, 3 m apart. Box 17 stands at x = 21,
    // z = 3.
    std::vector<SceneObject*> city;
    for (int i = 0; i < kSide * kSide; ++i) {
        city.push_back(Box(Numbered('C', i), Vector3(static_cast<float>(i % kSide) * 3.0f, 0, static_cast<float>(i / kSide) * 3.0f)));
    }
    auto above = [](int i) { return Vector3(static_cast<float>(i % kSide) * 3.0f, 10, static_cast<float>(i / kSide) * 3.0f); };
    // Casts down over each cell from y = 10 onto a box top at 0.5, hence 9.5. The boxes leave 2 m
    // gaps, so a ray can meet no box but its own. A failed ASSERT leaves this lambda, not the
    // whole test.
    auto expectCity = [&](const char* when) {
        for (int i = 0; i < kSide * kSide; ++i) {
            RaycastHit hit;
            ASSERT_TRUE(world.Raycast(PhysicsRay{above(i), Vector3::Down()}, 20.0f, &hit)) << when << " cell " << i;
            EXPECT_EQ(NameOf(hit), city[i]->Name()) << when;
            EXPECT_NEAR(hit.distance, 9.5f, 1e-3f) << when;
        }
    };
    // Fresh boxes must be found before the world has stepped at all, and found the same way once
    // its tree has been rebuilt.
    expectCity("before any step");
    Steps(4);
    expectCity("after the rebuild");
    // Changes after the rebuild: a box moved, one switched off, one added.
    city[5]->GetTransform()->SetPosition(above(5) + Vector3(0, -5, 0));
    city[17]->SetActive(false);
    // Placed in the middle of four cells. It covers 1 to 2 on both axes while its neighbours end
    // at 0.5 and begin at 2.5, so the ray down on it meets nothing else.
    SceneObject* extra = Box("Extra", Vector3(1.5f, 0, 1.5f));
    Steps(4);
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast(PhysicsRay{above(5), Vector3::Down()}, 20.0f, &hit));
    EXPECT_EQ(NameOf(hit), city[5]->Name());
    // The box now has its centre at y = 5 and its top at 5.5, which is 4.5 below the start of the
    // ray.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_FALSE(world.Raycast(PhysicsRay{above(17), Vector3::Down()}, 20.0f, &hit));
    ASSERT_TRUE(world.Raycast(PhysicsRay{Vector3(1.5f, 10, 1.5f), Vector3::Down()}, 20.0f, &hit));
    EXPECT_EQ(hit.collider->GetSceneObject(), extra);
    city[17]->SetActive(true);
    // Ten below the start of the ray is y = 0, the box's first place. The check that follows runs
    // without a step, so both undone changes must count at once.
    city[5]->GetTransform()->SetPosition(above(5) + Vector3(0, -10, 0));
    expectCity("after the changes are undone");
}

TEST_F(QueryTest, LinecastStopsAtTheEnd) {
    Box("Target", Vector3(0, 0, 10));
    Box("Shield", Vector3(0, 0, 5));
    RaycastHit hit;
    // The segment ends inside Target, whose front is at 9.5, but Shield's front at 4.5 comes
    // first.
    ASSERT_TRUE(world.Linecast(Vector3::Zero(), Vector3(0, 0, 10), &hit));
    EXPECT_EQ(NameOf(hit), "Shield");
    // Ends 0.5 m short of Shield, so a linecast must not look past its end point.
    EXPECT_FALSE(world.Linecast(Vector3::Zero(), Vector3(0, 0, 4), &hit));
    EXPECT_FALSE(world.Linecast(Vector3(1, 1, 1), Vector3(1, 1, 1), &hit)) << "an empty segment";
}

TEST_F(QueryTest, SweepsFindTheFirstSurfaceAndSkipStartOverlaps) {
    Box("Wall", Vector3(0, 0, 10), 0, Vector3(10, 10, 2));
    RaycastHit hit;
    ASSERT_TRUE(world.SphereCast(PhysicsRay{Vector3::Zero(), Vector3::Forward()}, 0.5f, 100.0f, &hit));
    // A sweep's distance is how far the shape's centre travels, so it falls short of the face at 9
    // by the radius, while the point lies on the face itself.
    EXPECT_NEAR(hit.distance, 8.5f, 0.02f);
    EXPECT_NEAR(hit.point.z, 9.0f, 0.02f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    ASSERT_TRUE(world.CapsuleCast(Vector3(0, -1, 0), Vector3(0, 1, 0), 0.25f, Vector3::Forward(), 100.0f, &hit));
    EXPECT_NEAR(hit.distance, 8.75f, 0.02f);
    // The second argument holds half extents. The turn brings the 0.2 side to face the wall,
    // giving 9 - 0.2 = 8.8; an ignored rotation would give 8.9, outside the tolerance.
    ASSERT_TRUE(world.BoxCast(Vector3::Zero(), Vector3(0.2f, 0.1f, 0.1f), Quaternion::AngleAxis(90, Vector3::Up()),
                              Vector3::Forward(), 100.0f, &hit));
    EXPECT_NEAR(hit.distance, 8.8f, 0.02f) << "the box turned 90 degrees meets the wall with its 0.2 side";
    // Starting inside the wall: the single-hit sweep skips it.
    EXPECT_FALSE(world.SphereCast(PhysicsRay{Vector3(0, 0, 10), Vector3::Forward()}, 0.5f, 5.0f, &hit));
}

TEST_F(QueryTest, MultiHitSweepsReportStartOverlapsAtDistanceZero) {
    // This box encloses the start of the capsule sweep below, so the sweep overlaps it before it
    // moves.
    Box("Own", Vector3(0, 0, 0), 0, Vector3(2, 2, 2));
    Box("Ahead", Vector3(0, 0, 6));
    std::array<RaycastHit, 100> hits;
    const int n = world.CapsuleCastAll(Vector3(0, -0.5f, 0), Vector3(0, 0.5f, 0), 0.25f, Vector3::Forward(), 10.0f, hits);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(NameOf(hits[0]), "Own");
    EXPECT_EQ(hits[0].distance, 0.0f);
    // A start overlap has no point of first touch. It is reported with fixed values instead: a
    // zero point and a normal opposite to the sweep, which for a forward sweep is Back.
    EXPECT_EQ(hits[0].point, Vector3::Zero());
    EXPECT_EQ(hits[0].normal, Vector3::Back());
    EXPECT_EQ(NameOf(hits[1]), "Ahead");
    // Ahead's front face is at 5.5, less the 0.25 radius.
    EXPECT_NEAR(hits[1].distance, 5.25f, 0.02f);
    std::array<RaycastHit, 15> boxHits;
    // The underside starts at y = 2.9 and the top of Own is at 1, so contact comes after 1.9 m,
    // just within the 2 m allowed.
    EXPECT_EQ(world.BoxCastAll(Vector3(0, 3, 0), Vector3(0.2f, 0.1f, 0.1f), Quaternion::Identity(), Vector3::Down(), 2.0f,
                               boxHits),
              1);
    // The sphere starts at z = 3, already past Own, which ends at 1. A sweep must not report what
    // lies behind it.
    EXPECT_EQ(world.SphereCastAll(PhysicsRay{Vector3(0, 0, 3), Vector3::Forward()}, 0.5f, 10.0f, hits), 1);
}

TEST_F(QueryTest, OverlapsAndChecksHonourMasksAndBuffers) {
    for (int i = 0; i < 6; ++i) {
        // Boxes stand at x = 0, 2, up to 10. The odd ones, B1, B3 and B5, go to layer 6, which is
        // why the masked count below is 3.
        Box(Numbered('B', i), Vector3(static_cast<float>(i) * 2.0f, 0, 0), i % 2 == 0 ? 0 : 6);
    }
    std::array<Collider*, 10> found{};
    EXPECT_EQ(world.OverlapSphere(Vector3(5, 0, 0), 50.0f, found), 6);
    EXPECT_EQ(world.OverlapSphere(Vector3(5, 0, 0), 50.0f, found, QueryFilter{LayerMask::Bit(6)}), 3);
    std::array<Collider*, 2> two{};
    EXPECT_EQ(world.OverlapSphere(Vector3(5, 0, 0), 50.0f, two), 2) << "extra results are dropped";
    EXPECT_EQ(world.OverlapSphere(Vector3(1, 0, 0), 0.4f, found), 0) << "between two boxes";
    // Between the boxes at 0 and 2 the gap runs from 0.5 to 1.5. A half width of 0.6 covers 0.4 to
    // 1.6 and touches both; turned, the half width along x is just 0.1.
    EXPECT_EQ(world.OverlapBox(Vector3(1, 0, 0), Vector3(0.6f, 0.1f, 0.1f), Quaternion::Identity(), found), 2);
    EXPECT_EQ(world.OverlapBox(Vector3(1, 0, 0), Vector3(0.6f, 0.1f, 0.1f), Quaternion::AngleAxis(90, Vector3::Up()),
                               found),
              0)
        << "turned, the box fits between them";
    // The axis runs along x from 0 to 4 through three boxes, and the rounded end stops at 4.2,
    // before the next one begins at 5.5.
    EXPECT_EQ(world.OverlapCapsule(Vector3(0, 0, 0), Vector3(4, 0, 0), 0.2f, found), 3);
    // The box face is at z = 0.5. This sphere reaches back to 0.4 and touches it; the next one
    // reaches 1.5 and does not.
    EXPECT_TRUE(world.CheckSphere(Vector3(0, 0, 0.9f), 0.5f));
    EXPECT_FALSE(world.CheckSphere(Vector3(0, 0, 2.0f), 0.5f));
    // The box at x = 2 is on layer 6, and its layer 0 neighbours are out of reach, so the mask
    // hides the single candidate. The box check after this has no such mask and finds it.
    EXPECT_FALSE(world.CheckSphere(Vector3(2, 0, 0), 0.5f, QueryFilter{LayerMask::Bit(0)}));
    EXPECT_TRUE(world.CheckBox(Vector3(2, 0, 0), Vector3(0.1f, 0.1f, 0.1f), Quaternion::Identity()));
    // Both ends lie outside the box and the middle goes through it, so the whole length of the
    // capsule must be tested. At x = 1 the same capsule fits in the gap.
    EXPECT_TRUE(world.CheckCapsule(Vector3(0, 3, 0), Vector3(0, -3, 0), 0.1f));
    EXPECT_FALSE(world.CheckCapsule(Vector3(1, 3, 0), Vector3(1, -3, 0), 0.1f));
}

TEST_F(QueryTest, AQueryLeavesOutTheCollidersOfTheBodyItIsToldToIgnore) {
    // A car asking whether the lane ahead is free: its own box and its bumper below it overlap the query box.
    SceneObject* car = Box("Car", Vector3(0, 0, 0), 0, Vector3(2, 1, 4));
    SceneObject* bumper = Box("Bumper", Vector3(0, 0, 2.2f), 0, Vector3(2, 0.3f, 0.4f));
    // Parented with its world pose kept, so the bumper stays at z = 2.2 and, as a child of the
    // car, falls under the same ignored transform.
    bumper->GetTransform()->SetParent(car->GetTransform(), true);
    SceneObject* other = Box("Other", Vector3(0, 0, 4.5f), 0, Vector3(2, 1, 4));
    SceneObject* body = PhysicsFixtures::DynamicBox(FixtureBox{Vector3(10, 0, 0)});
    body->GetComponent<Rigidbody>()->SetUseGravity(false);
    // Brings the world up to date with the transforms set above without running a step.
    world.SyncTransforms();
    const Vector3 ahead(0, 0, 1.95f);
    const Vector3 half(0.5f, 0.3f, 0.2f);
    std::array<Collider*, 4> found{};
    // The query box spans z 1.75 to 2.15. The car ends at 2.0 and the bumper runs from 2.0 to 2.4,
    // so both overlap it.
    EXPECT_EQ(world.OverlapBox(ahead, half, Quaternion::Identity(), found), 2) << "the car and its bumper";
    // The third field names the transform to leave out, and colliders on its children go with it.
    // The layers and trigger policy still apply to everything else.
    const QueryFilter own{LayerMask::kDefaultRaycastLayers, QueryTriggerInteraction::UseGlobal, car->GetTransform()};
    EXPECT_FALSE(world.CheckBox(ahead, half, Quaternion::Identity(), own));
    // Moved on to z 2.4 to 2.8, the box reaches Other, which begins at 2.5.
    EXPECT_TRUE(world.CheckBox(Vector3(0, 0, 2.6f), half, Quaternion::Identity(), own)) << "the car ahead still counts";
    EXPECT_EQ(world.OverlapBox(Vector3(0, 0, 2.6f), half, Quaternion::Identity(), found, own), 1);
    EXPECT_EQ(found[0], other->GetComponent<Collider>());
    const QueryFilter ownBody{LayerMask::kDefaultRaycastLayers, QueryTriggerInteraction::UseGlobal, body->GetTransform()};
    EXPECT_TRUE(world.CheckSphere(Vector3(10, 0, 0), 0.2f));
    EXPECT_FALSE(world.CheckSphere(Vector3(10, 0, 0), 0.2f, ownBody)) << "a rigid body is left out too";
    RaycastHit hit;
    // Starting behind the car, the ray goes through the car and its bumper before it reaches
    // Other.
    ASSERT_TRUE(world.Raycast(PhysicsRay{Vector3(0, 0, -5), Vector3::Forward()}, 20.0f, &hit, own));
    EXPECT_EQ(hit.collider, other->GetComponent<Collider>()) << "rays pass through the ignored body";
}

TEST_F(QueryTest, BodiesAreFoundWhereTheirTransformWasJustSet) {
    SceneObject* crate = PhysicsFixtures::DynamicBox(FixtureBox{Vector3(0, 0, 5)});
    crate->GetComponent<Rigidbody>()->SetUseGravity(false);
    // The step lets the world take in the body at its first place, so the queries below show that
    // it was moved and not merely added late.
    Steps(1);
    crate->GetTransform()->SetPosition(Vector3(20, 0, 5));
    RaycastHit hit;
    EXPECT_FALSE(world.Raycast(PhysicsRay{Vector3::Zero(), Vector3::Forward()}, 10.0f, &hit));
    ASSERT_TRUE(world.Raycast(PhysicsRay{Vector3(20, 0, 0), Vector3::Forward()}, 10.0f, &hit));
    EXPECT_EQ(hit.rigidbody, crate->GetComponent<Rigidbody>());
    // The same move made through the body: the query and the object's transform must both follow
    // without a step.
    crate->GetComponent<Rigidbody>()->SetPosition(Vector3(-20, 0, 5));
    EXPECT_TRUE(world.Raycast(PhysicsRay{Vector3(-20, 0, 0), Vector3::Forward()}, 10.0f, &hit));
    EXPECT_EQ(crate->GetTransform()->Position(), Vector3(-20, 0, 5));
}

TEST_F(QueryTest, StaticCollidersMovedByTheirTransform) {
    SceneObject* walker = Box("Walker", Vector3(0, 0, 5));
    Steps(1);
    // Static geometry is picked up at the next step; after it moved once, queries see it at once.
    walker->GetTransform()->SetPosition(Vector3(10, 0, 5));
    Steps(1);
    EXPECT_TRUE(world.Raycast(PhysicsRay{Vector3(10, 0, 0), Vector3::Forward()}, 10.0f, nullptr));
    // No step follows this second move, and the box must be found at 20 and no longer at 10.
    walker->GetTransform()->SetPosition(Vector3(20, 0, 5));
    EXPECT_TRUE(world.Raycast(PhysicsRay{Vector3(20, 0, 0), Vector3::Forward()}, 10.0f, nullptr));
    EXPECT_FALSE(world.Raycast(PhysicsRay{Vector3(10, 0, 0), Vector3::Forward()}, 10.0f, nullptr));
    walker->SetActive(false);
    // An inactive object has to vanish from queries at once, again without a step.
    EXPECT_FALSE(world.Raycast(PhysicsRay{Vector3(20, 0, 0), Vector3::Forward()}, 10.0f, nullptr));
}

TEST_F(QueryTest, MeshCollidersAreHitAndAnswerClosestPointByBounds) {
    auto quad = std::make_shared<PhysicsMesh>();
    quad->vertices = {Vector3(-5, 0, -5), Vector3(5, 0, -5), Vector3(5, 0, 5), Vector3(-5, 0, 5)};
    // Two triangles that share the diagonal from vertex 0 to vertex 2 make a flat 10 x 10 m
    // square, lifted to y = 1 by the object's position.
    quad->indices = {0, 2, 1, 0, 3, 2};
    SceneObject* floor = SceneObject::Create("Floor");
    floor->GetTransform()->SetPosition(Vector3(0, 1, 0));
    auto* mesh = floor->AddComponent<MeshCollider>(quad);
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast(PhysicsRay{Vector3(1, 5, 1), Vector3::Down()}, 10.0f, &hit));
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-4f);
    // The sign is left open: the test asks for a vertical normal, not for the side that the
    // winding order makes the front.
    EXPECT_NEAR(std::fabs(hit.normal.y), 1.0f, 1e-4f);
    EXPECT_GE(hit.triangleIndex, 0);
    EXPECT_EQ(hit.collider, mesh);
    EXPECT_EQ(mesh->Type(), ColliderType::Mesh);
    const Vector3 closest = mesh->ClosestPoint(Vector3(8, 3, 0));
    // The query at x = 8 is clamped to the edge of the mesh at x = 5. The height of the answer is
    // not checked.
    EXPECT_NEAR(closest.x, 5.0f, 0.05f);
    EXPECT_NEAR(closest.z, 0.0f, 1e-4f);
    // Something falls onto it.
    SceneObject* ball = PhysicsFixtures::DynamicSphere(Vector3(0, 3, 0), 0.5f);
    Steps(60);
    // The surface is at 1 and the radius is 0.5.
    EXPECT_NEAR(ball->GetTransform()->Position().y, 1.5f, 0.05f);
}

TEST_F(QueryTest, ClosestPointAndBoundsOfPrimitives) {
    SceneObject* object = SceneObject::Create("Shapes");
    object->GetTransform()->SetPosition(Vector3(10, 0, 0));
    // The scale doubles sizes and centre offsets alike: the box spans x 9 to 11, and the sphere's
    // offset of 2 puts its centre at y = 4.
    object->GetTransform()->SetLocalScale(Vector3(2, 2, 2));
    auto* box = object->AddComponent<BoxCollider>(Vector3(1, 1, 1));
    auto* sphere = object->AddComponent<SphereCollider>(0.5f, Vector3(0, 2, 0));
    // Scaled, this has radius 0.5 and height 4 about y = -6, so it ends at -8, the answer expected
    // for the query from straight below.
    auto* capsule = object->AddComponent<CapsuleCollider>(0.25f, 2.0f, 1, Vector3(0, -3, 0));
    struct Case {
        const Collider* collider;
        Vector3 query;
        Vector3 expected;
    };
    const Case cases[] = {
        {box, Vector3(20, 0, 0), Vector3(11, 0, 0)},
        {box, Vector3(10.5f, 0.2f, 0), Vector3(10.5f, 0.2f, 0)},  // inside stays
        {sphere, Vector3(10, 14, 0), Vector3(10, 5, 0)},          // centre (10,4,0), radius 1
        {capsule, Vector3(15, -6, 0), Vector3(10.5f, -6, 0)},     // axis y from -7.5 to -4.5, radius 0.5
        {capsule, Vector3(10, -20, 0), Vector3(10, -8, 0)},
    };
    for (const Case& c : cases) {
        const Vector3 p = c.collider->ClosestPoint(c.query);
        EXPECT_NEAR((p - c.expected).Magnitude(), 0.0f, 0.01f) << "query " << c.query.x << "," << c.query.y;
    }
    const Bounds bounds = box->GetBounds();
    EXPECT_NEAR((bounds.center - Vector3(10, 0, 0)).Magnitude(), 0.0f, 1e-4f);
    EXPECT_NEAR((bounds.Size() - Vector3(2, 2, 2)).Magnitude(), 0.0f, 0.01f);
}

// Rays that start inside a shape pass out of it without a hit, so a body's own collider does not
// block the rays it casts from its centre.
TEST_F(QueryTest, RaysStartingInsideAShapeDoNotHitIt) {
    Box("Own", Vector3::Zero(), 0, Vector3(2, 2, 2));
    // A dynamic body beside the static box shows that the rule holds for both kinds of collider.
    SceneObject* ball = PhysicsFixtures::DynamicSphere(Vector3(10, 0, 0), 1.0f);
    ball->GetComponent<Rigidbody>()->SetUseGravity(false);
    Box("Far", Vector3(0, 0, 10), 0, Vector3(2, 2, 2));
    struct Case {
        Vector3 origin;
        const char* expected;
    };
    // The first ray leaves Own and goes on to Far. The second leaves the ball and meets nothing,
    // because Far reaches only to x = 1.
    const Case cases[] = {{Vector3::Zero(), "Far"}, {Vector3(10, 0, 0), ""}};
    for (const Case& c : cases) {
        RaycastHit hit;
        world.Raycast(PhysicsRay{c.origin, Vector3::Forward()}, 20.0f, &hit);
        EXPECT_EQ(NameOf(hit), c.expected) << "from x " << c.origin.x;
    }
}

// The closest hit stops looking past the nearest surface found so far; it must still be the nearest of all,
// among static boxes and a crowd of kinematic bodies that went to rest, from every direction.
TEST_F(QueryTest, TheClosestHitAmongACrowdIsTheNearestOfAllHits) {
    // A fixed seed repeats the same scene on each run, so a failing ray can be looked at again by
    // its number.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> spread(-30.0f, 30.0f);
    for (int i = 0; i < 60; ++i) {
        // The boxes span y -2 to 2 and the capsules below -0.9 to 0.9, so the level rays at y =
        // 0.2 can meet both kinds.
        Box(Numbered('B', i), Vector3(spread(random), 0, spread(random)), 0, Vector3(2, 4, 2));
    }
    for (int i = 0; i < 200; ++i) {
        SceneObject* walker = engine.CreateObject(Numbered('K', i));
        walker->GetTransform()->SetPosition(Vector3(spread(random), 0, spread(random)));
        walker->AddComponent<CapsuleCollider>(0.3f, 1.8f, 1);
        walker->AddComponent<Rigidbody>()->SetIsKinematic(true);
    }
    for (int i = 0; i < 150; ++i) {
        Steps(1);  // long enough for idle kinematic bodies to rest
    }
    std::array<RaycastHit, 64> all{};
    int compared = 0;
    for (int i = 0; i < 100; ++i) {
        // A hundred steps of 0.0628 rad add up to one full turn, so the rays point in directions
        // all around the circle.
        const float angle = static_cast<float>(i) * 0.0628f;
        const PhysicsRay ray{Vector3(spread(random), 0.2f, spread(random)), Vector3(std::sin(angle), 0, std::cos(angle))};
        RaycastHit hit;
        const bool found = world.Raycast(ray, 80.0f, &hit);
        const int count = world.RaycastAll(ray, 80.0f, all);
        // The closest hit, the full list and the any-hit answer must agree. The list comes nearest
        // first, so its first entry is what the closest query has to find.
        ASSERT_EQ(found, count > 0) << "ray " << i;
        if (found) {
            EXPECT_EQ(hit.collider, all[0].collider) << "ray " << i;
            EXPECT_NEAR(hit.distance, all[0].distance, 1e-4f) << "ray " << i;
            ++compared;
        }
        EXPECT_EQ(world.Raycast(ray, 80.0f, nullptr), found) << "any hit, ray " << i;
    }
    // Rays that all missed would agree without proving anything, so more than half of them must
    // hit.
    EXPECT_GT(compared, 50);
}


// Rays meet capsules exactly: on the side, on either cap, past them, and not from inside.
TEST_F(QueryTest, RaysMeetCapsuleBodiesOnTheSideAndTheCaps) {
    // The capsule spans y 0.5 to 3.5 with radius 0.5, so level rays meet its straight side between
    // 1.0 and 3.0 and a cap beyond that.
    SceneObject* post = engine.CreateObject("Post");
    post->GetTransform()->SetPosition(Vector3(0, 2, 0));
    post->AddComponent<CapsuleCollider>(0.5f, 3.0f, 1);  // caps' centres at y 1.0 and 3.0
    post->AddComponent<Rigidbody>()->SetIsKinematic(true);
    struct Case {
        const char* what;
        Vector3 origin;
        Vector3 direction;
        bool hits;
        float distance;
        Vector3 normal;
    };
    // Off the axis by 0.3 the cap lies sqrt(0.25 - 0.09) = 0.4 above its centre, at y = 3.4, so
    // the ray travels 6.6 and the normal is (0.3, 0.4) / 0.5. The near misses pass 0.1 outside the
    // side and 0.05 over the top, where a test against bounds that are too loose would report a
    // hit.
    const Case cases[] = {
        {"side", Vector3(-5, 2, 0), Vector3::Right(), true, 4.5f, Vector3::Left()},
        {"top cap", Vector3(0, 10, 0), Vector3::Down(), true, 6.5f, Vector3::Up()},
        {"bottom cap", Vector3(0, -5, 0), Vector3::Up(), true, 5.5f, Vector3::Down()},
        {"top cap off the axis", Vector3(0.3f, 10, 0), Vector3::Down(), true, 7.0f - 0.4f, Vector3(0.6f, 0.8f, 0)},
        {"past the side", Vector3(-5, 2, 0.6f), Vector3::Right(), false, 0, Vector3::Zero()},
        {"over the top", Vector3(-5, 3.55f, 0), Vector3::Right(), false, 0, Vector3::Zero()},
        {"from inside", Vector3(0, 2, 0), Vector3::Right(), false, 0, Vector3::Zero()},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        ASSERT_EQ(world.Raycast(PhysicsRay{c.origin, c.direction}, 20.0f, &hit), c.hits) << c.what;
        std::array<RaycastHit, 4> all{};
        // The list query must count the capsule once on a hit and leave it out in the same cases
        // as the single query.
        ASSERT_EQ(world.RaycastAll(PhysicsRay{c.origin, c.direction}, 20.0f, all), c.hits ? 1 : 0) << c.what;
        if (c.hits) {
            EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.what;
            EXPECT_NEAR((hit.normal - c.normal).Magnitude(), 0.0f, 1e-3f) << c.what;
            EXPECT_NEAR(all[0].distance, c.distance, 1e-3f) << c.what;
        }
    }
}

// A crowd of resting kinematic bodies is searched apart from the city: a resting body is found where it stands,
// a moved one where it went, a removed one no more, and a falling body still lands on one.
TEST_F(QueryTest, RestingKinematicBodiesAreFoundWhereTheyStandAndWhereTheyWent) {
    // A backdrop behind the row, its front at z = 19.5 and its top at y = 3. A forward ray that
    // finds no walker ends here, so a missing body shows up as the name Wall.
    Box("Wall", Vector3(0, 1, 20), 0, Vector3(40, 4, 1));
    std::vector<SceneObject*> crowd;
    for (int i = 0; i < 40; ++i) {
        SceneObject* walker = engine.CreateObject(Numbered('K', i));
        // Walker i stands at x = i - 20, so K20 is at 0, K17 at -3 and K0 at -20. Each is 0.6 m
        // wide and 1.8 m tall, which leaves gaps of 0.4 m.
        walker->GetTransform()->SetPosition(Vector3(static_cast<float>(i) - 20.0f, 0.9f, 10));
        walker->AddComponent<CapsuleCollider>(0.3f, 1.8f, 1);
        walker->AddComponent<Rigidbody>()->SetIsKinematic(true);
        crowd.push_back(walker);
    }
    SceneObject* table = engine.CreateObject("Table");
    table->GetTransform()->SetPosition(Vector3(30, 0.5f, 0));
    table->AddComponent<BoxCollider>(Vector3(2, 1, 2));
    table->AddComponent<Rigidbody>()->SetIsKinematic(true);
    Steps(150);  // idle long enough to rest
    const auto nameAlong = [&](const Vector3& origin, const Vector3& direction) {
        RaycastHit hit;
        return world.Raycast(PhysicsRay{origin, direction}, 50.0f, &hit) ? NameOf(hit) : std::string();
    };
    EXPECT_EQ(nameAlong(Vector3(0, 1, 0), Vector3::Forward()), "K20");
    // Over 10 m the ray sinks 0.2, to about y = 0.8, and passes 0.05 from the axis, well inside
    // the 0.3 radius.
    EXPECT_EQ(nameAlong(Vector3(0.05f, 1, 0), Vector3(0, -0.02f, 1)), "K20") << "a ray sloping down";
    EXPECT_EQ(nameAlong(Vector3(-3, 10, 10), Vector3::Down()), "K17") << "from above";
    EXPECT_EQ(nameAlong(Vector3(-40, 1, 10), Vector3::Right()), "K0") << "along the row";
    // At y = 2.5 the ray clears the heads at 1.8 and still meets the wall under its top at 3.
    EXPECT_EQ(nameAlong(Vector3(0, 2.5f, 0), Vector3::Forward()), "Wall") << "over their heads";

    crowd[20]->GetTransform()->SetPosition(Vector3(0.0f, 0.9f, 5));
    EXPECT_EQ(nameAlong(Vector3(0, 1, 0), Vector3::Forward()), "K20");
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast(PhysicsRay{Vector3(0, 1, 0), Vector3::Forward()}, 50.0f, &hit));
    // The new centre is at z = 5 and the radius 0.3, so the near side is at 4.7. The old place
    // would give 9.7.
    EXPECT_NEAR(hit.distance, 4.7f, 1e-3f) << "where it went";
    // Now behind the wall. The neighbours at x = -1 and 1 reach no nearer than 0.7 to the ray, so
    // nothing else in the row can take the hit.
    crowd[20]->GetTransform()->SetPosition(Vector3(0.5f, 0.9f, 30));
    EXPECT_EQ(nameAlong(Vector3(0, 1, 0), Vector3::Forward()), "Wall") << "gone from where it stood";

    // The pointer in crowd[19] dangles from here on and must not be used again. The ray below runs
    // through the place where K19 stood.
    engine.DestroyImmediate(crowd[19]);
    EXPECT_EQ(nameAlong(Vector3(-1, 1, 0), Vector3::Forward()), "Wall") << "destroyed";

    SceneObject* ball = PhysicsFixtures::DynamicSphere(Vector3(30, 3, 0), 0.3f);
    Steps(100);
    // The table's top is at y = 1 and the ball's radius is 0.3. The fall takes about 0.6 s of the
    // 2 s simulated, which leaves time to settle.
    EXPECT_NEAR(ball->GetTransform()->Position().y, 1.3f, 0.05f) << "lands on the resting table";
}

}  // namespace
}  // namespace engine::test
