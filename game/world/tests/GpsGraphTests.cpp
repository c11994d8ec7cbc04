/*
 * Checks the GPS route code from the bottom up: node numbering and links, the A* search, the
 * geometry that ties a position to a node or road, whole route lines, and finally the baked city
 * graph. Most tests build a tiny map with MakeMap, where a node's index is its place in the list,
 * and hand nodes around as pointers into that map. The search yields its path from the goal back
 * to the start, so the route lines built on it run from the target to the player.
 */
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "game/world/gps/GpsCalculator.h"
#include "game/world/gps/GpsMap.h"
#include "game/world/gps/PathFinder.h"
#include "game/world/roads/RoadMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <queue>
#include <string>
#include <vector>

using namespace Zumbra::Velk::Mission::GPS;
using engine::Vector3;

namespace {

// Links may be listed in one direction only and may name nodes further down the list; MakeMap adds
// the way back.
struct Node {
    Vector3 at;
    std::vector<int> links;
};

/// A map of the nodes, its links made two-way as the baking does.
GpsMap MakeMap(const std::vector<Node>& nodes)
{
    GpsMap map;
    for (const Node& node : nodes) {
        GpsPoint point;
        point.Point = node.at;
        point.LinkedPointIndexes = node.links;
        map.Add(point);
    }
    // This has to wait until all nodes are in, because a link can point to a node added later, as
    // 0 to 1 does in most maps here.
    map.FixLinks();
    return map;
}

// A missing path becomes an empty list, so a test that expects nodes fails with a readable
// difference instead of reading through null.
std::vector<int> Indexes(const std::vector<const GpsPoint*>* path)
{
    std::vector<int> out;
    if (path != nullptr) {
        for (const GpsPoint* node : *path) {
            out.push_back(node->MapIndex);
        }
    }
    return out;
}

void ExpectNear(const Vector3& a, const Vector3& b, const std::string& what)
{
    EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-3f) << what;
}

} // namespace

TEST(GpsMapTest, AddNumbersTheNodesAndFixLinksMakesEveryLinkTwoWay)
{
    Zumbra::Velk::Mission::RoadSystem::RoadPoint road;
    road.Point = {3, 0, 4};
    road.LinkedPointIndexes = {0};
    GpsMap map;
    GpsPoint first;
    // A stale number on purpose: adding must overwrite it with the node's place in the map, here
    // 0.
    first.MapIndex = 7;
    // The link 0-1 is already given from both sides and must not be doubled, while 0-2 is given
    // from one side, so node 2 has to gain a link to 0.
    first.LinkedPointIndexes = {1, 2};
    map.Add(first);
    map.Add(road);
    map.Add(GpsPoint{});
    map.FixLinks();
    EXPECT_EQ(map[0].MapIndex, 0);
    EXPECT_EQ(map[2].MapIndex, 2);
    EXPECT_EQ(map[0].LinkedPointIndexes, (std::vector<int>{1, 2}));
    EXPECT_EQ(map[1].LinkedPointIndexes, (std::vector<int>{0}));
    EXPECT_EQ(map[2].LinkedPointIndexes, (std::vector<int>{0}));
    EXPECT_EQ(map.GetRoadPoint(1).Point, road.Point);
    EXPECT_THROW((void)map[3], std::out_of_range);
    map.Clear();
    EXPECT_EQ(map.Count(), 0);
}

TEST(AStarTest, FindsTheShortestPathFromTheGoalBack)
{
    // 0 - 1 - 2 straight along x, and a detour 0 - 3 - 2 far to the side.
    const GpsMap map = MakeMap({{{0, 0, 0}, {1, 3}}, {{10, 0, 0}, {2}}, {{20, 0, 0}, {}}, {{10, 0, 30}, {2}}});
    // The straight way costs 10 + 10 = 20, the detour about 31.6 twice, so 63.2.
    AlgorithmAStar search(map);
    EXPECT_TRUE(search.PathIsInverted());
    EXPECT_EQ(Indexes(search.GetPath(&map[0], &map[2])), (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(Indexes(search.GetPath(&map[3], &map[3])), (std::vector<int>{3})) << "start is goal";
}

TEST(AStarTest, EqualCostsGoToTheNodeOpenedFirst)
{
    // A square: both ways round from 0 to 2 cost the same; node 1 is linked (and opened) before node 3.
    const GpsMap map = MakeMap({{{0, 0, 0}, {1, 3}}, {{10, 0, 0}, {2}}, {{10, 0, 10}, {}}, {{0, 0, 10}, {2}}});
    AlgorithmAStar search(map);
    EXPECT_EQ(Indexes(search.GetPath(&map[0], &map[2])), (std::vector<int>{2, 1, 0}));

    // The same square with just node 0's link order turned round. The winner flips with it, so the
    // order of links in the data decides between equal routes.
    const GpsMap swapped = MakeMap({{{0, 0, 0}, {3, 1}}, {{10, 0, 0}, {2}}, {{10, 0, 10}, {}}, {{0, 0, 10}, {2}}});
    AlgorithmAStar other(swapped);
    EXPECT_EQ(Indexes(other.GetPath(&swapped[0], &swapped[2])), (std::vector<int>{2, 3, 0}));
}

TEST(AStarTest, TheSameRequestTwiceSearchesOnce)
{
    const GpsMap map = MakeMap({{{0, 0, 0}, {1}}, {{10, 0, 0}, {2}}, {{20, 0, 0}, {}}});
    AlgorithmAStar search(map);
    (void)search.GetPath(&map[0], &map[2]);
    // This answer comes from the path kept from the call before, so the counter stays at 1.
    // Swapping start and goal counts as a new request, even though the links run both ways.
    EXPECT_EQ(Indexes(search.GetPath(&map[0], &map[2])), (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(search.SearchCount(), 1);
    (void)search.GetPath(&map[2], &map[0]);
    EXPECT_EQ(search.SearchCount(), 2);
}

TEST(AStarTest, AMissingNodeGivesNoPathAndLogs)
{
    const GpsMap map = MakeMap({{{0, 0, 0}, {1}}, {{10, 0, 0}, {}}});
    AlgorithmAStar search(map);
    const auto* before = search.GetPath(&map[0], &map[1]);
    ASSERT_NE(before, nullptr);
    // The casts give both pairs the same type, which the braced list needs. The first pair lacks
    // the start, the second the goal.
    for (const auto& [start, goal] : {std::pair{static_cast<const GpsPoint*>(nullptr), &map[1]},
                                      std::pair{&map[0], static_cast<const GpsPoint*>(nullptr)}}) {
        // A fresh capture per round, so the error logged for the missing start cannot pass for the
        // one about the missing goal.
        engine::ScopedLogCapture log;
        EXPECT_EQ(search.GetPath(start, goal), nullptr);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "null Node"));
    }
    EXPECT_EQ(search.SearchCount(), 1) << "nothing is searched from a missing node";
    EXPECT_EQ(Indexes(search.GetPath(&map[0], &map[1])), (std::vector<int>{1, 0})) << "the last path still stands";
}

TEST(AStarTest, AFailedSearchIsNotCachedAndLeavesTheSearchReady)
{
    // Two islands: 0 - 1 - 2 and 3 - 4.
    const GpsMap map = MakeMap({{{0, 0, 0}, {1}}, {{10, 0, 0}, {2}}, {{20, 0, 0}, {}}, {{0, 0, 50}, {4}}, {{10, 0, 50}, {}}});
    // The count of 3 below is one successful search plus two failed ones: a failure is not
    // remembered as an answer.
    AlgorithmAStar search(map);
    EXPECT_EQ(Indexes(search.GetPath(&map[0], &map[2])), (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(search.GetPath(&map[0], &map[4]), nullptr);
    EXPECT_EQ(search.GetPath(&map[0], &map[4]), nullptr) << "the same failed request fails again";
    EXPECT_EQ(search.SearchCount(), 3) << "and searches again instead of answering with an old path";
    // The nodes the failed searches reached keep no predecessor that could leak into the next path.
    EXPECT_EQ(Indexes(search.GetPath(&map[1], &map[2])), (std::vector<int>{2, 1}));
    // This was the first request of the test, asked again after failures and another path, and
    // must still come out whole.
    EXPECT_EQ(Indexes(search.GetPath(&map[0], &map[2])), (std::vector<int>{2, 1, 0}));
}

TEST(GpsCalculatorTest, NearestNodePlainTakesTheLowerIndexOnTies)
{
    const GpsMap map = MakeMap({{{-10, 0, 0}, {1}}, {{10, 0, 0}, {}}, {{0, 0, 100}, {0}}});
    GpsCalculator calc(map);
    // Both ends are exactly 10 away, so index 0 wins. One unit to the right makes it 11 against 9,
    // and node 1 is taken.
    EXPECT_EQ(calc.GetNearestGpsPoint({0, 0, 0})->MapIndex, 0);
    EXPECT_EQ(calc.GetNearestGpsPoint({1, 0, 0})->MapIndex, 1);
    std::vector<const GpsPoint*> near;
    calc.GetGpsPointsInRadius({0, 0, 0}, 10.0f, near);
    EXPECT_EQ(Indexes(&near), (std::vector<int>{0, 1})) << "the radius counts inclusively, in index order";
}

TEST(GpsCalculatorTest, NearestNodeOnTheRoads)
{
    // A long road 0 - 1 along x and a short spur 2 - 3 whose end 2 lies nearer to the position than any end of
    // the long road; the position stands beside the long road's middle.
    const GpsMap map = MakeMap({{{0, 0, 0}, {1}}, {{30, 0, 0}, {}}, {{12, 0, 8}, {3}}, {{12, 0, 30}, {}}});
    GpsCalculator calc(map);
    // Node 2 is about 6.1 away and node 0 about 11.2, but the long road itself passes at a
    // distance of 2. Choosing the segment first and then its nearer end therefore gives 0 instead
    // of 2.
    const Vector3 beside{11, 0, 2};
    EXPECT_EQ(calc.GetNearestGpsPoint(beside)->MapIndex, 2) << "plain: the spur's end is nearest";
    EXPECT_EQ(calc.GetNearestGpsPointGivenRoads(beside)->MapIndex, 0)
        << "road-aware: the nearest segment is the long road, and its end 0 is nearer";
    EXPECT_EQ(calc.GetNearestGpsPointGivenRoads({500, 0, 0})->MapIndex, 1) << "nothing within 40: the nearest overall";
}

TEST(GpsCalculatorTest, SegmentGeometry)
{
    const Vector3 a{0, 0, 0}, b{10, 0, 0};
    // Past an end, the distance to the segment is the distance to that end: (13, 0, 4) is 3 and 4
    // away from b, so 5, and (-6, 0, 8) is 10 from a.
    struct Case {
        const char* name;
        Vector3 point;
        bool between;
        float segment;
    } cases[] = {
        {"over the middle", {5, 0, 3}, true, 3.0f},
        {"beyond b", {13, 0, 4}, false, 5.0f},
        {"behind a", {-6, 0, 8}, false, 10.0f},
        {"on the line", {2, 0, 0}, true, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GpsCalculator::IsThePointBetweenSegmentEnds(c.point, a, b), c.between) << c.name;
        EXPECT_NEAR(GpsCalculator::DistanceBetweenPointAndSegment(c.point, a, b), c.segment, 1e-4f) << c.name;
    }
    // The line goes on beyond b, so the same point that is 5 from the segment is just 4 from the
    // line.
    EXPECT_NEAR(GpsCalculator::DistanceBetweenPointAndLine({13, 0, 4}, a, b), 4.0f, 1e-4f);
    // With both ends equal there is no direction to project on; the result falls back to the
    // distance to that point, 5 for sides 3 and 4.
    EXPECT_NEAR(GpsCalculator::DistanceBetweenPointAndLine({3, 0, 4}, a, a), 5.0f, 1e-4f) << "a line of one point";
}

TEST(GpsCalculatorTest, RoadPointOfAPosition)
{
    // A dead end at 0, a road 0 - 1 along x and a road 1 - 2 along z.
    const GpsMap map = MakeMap({{{0, 0, 0}, {1}}, {{20, 0, 0}, {2}}, {{20, 0, 20}, {}}});
    GpsCalculator calc(map);
    const GpsPoint* second = nullptr;
    ExpectNear(calc.CalculateNearestPointOfRoad({-5, 0, 3}, map[0], second), map[0].Point, "beyond the dead end");
    // The second node names the other end of the road that was hit. Null means that the position
    // lies beside none of the node's roads and the node itself was returned.
    EXPECT_EQ(second, nullptr);
    ExpectNear(calc.CalculateNearestPointOfRoad({6, 0, 4}, map[0], second), {6, 0, 0}, "beside the road");
    EXPECT_EQ(second, &map[1]);
    // Both roads of node 1 run beside this position: the one along x is 9 away, the one along z
    // only 3. The nearer one wins and gives (20, 0, 9).
    ExpectNear(calc.CalculateNearestPointOfRoad({17, 0, 9}, map[1], second), {20, 0, 9}, "the road towards the point");
    EXPECT_EQ(second, &map[2]);
}

TEST(GpsCalculatorTest, SameRoadNeedsAllFourNodes)
{
    const GpsMap map = MakeMap({{{0, 0, 0}, {1}}, {{10, 0, 0}, {2}}, {{20, 0, 0}, {}}});
    const GpsPoint *a = &map[0], *b = &map[1], *c = &map[2];
    // The two ends may come in either order, but sharing one node is not enough, and a null second
    // node rules out a common road even when both sides match.
    EXPECT_TRUE(GpsCalculator::PlayerOnSameRoadAsTarget(a, b, a, b));
    EXPECT_TRUE(GpsCalculator::PlayerOnSameRoadAsTarget(a, b, b, a));
    EXPECT_FALSE(GpsCalculator::PlayerOnSameRoadAsTarget(a, b, b, c));
    EXPECT_FALSE(GpsCalculator::PlayerOnSameRoadAsTarget(a, nullptr, a, nullptr));
}

TEST(GpsCalculatorTest, SimpleRouteRunsNodeToNodeFromTheTarget)
{
    const GpsMap map = MakeMap({{{0, 0, 0}, {1}}, {{10, 0, 0}, {2}}, {{20, 0, 0}, {}}});
    GpsCalculator calc(map);
    AlgorithmAStar search(map);
    std::vector<Vector3> line;
    calc.CalculateSimplePath({1, 0, 1}, {19, 0, 2}, search, line);
    // Five points come from three nodes plus one extra at each end; in the simple route the extras
    // repeat the end nodes instead of using the real positions.
    ASSERT_EQ(line.size(), 5u);
    const Vector3 expected[] = {{20, 0, 0}, {20, 0, 0}, {10, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    for (std::size_t i = 0; i < line.size(); ++i) {
        ExpectNear(line[i], expected[i], "slot " + std::to_string(i));
    }

    calc.CalculateSimplePath({9, 0, 1}, {11, 0, -1}, search, line);
    ASSERT_EQ(line.size(), 3u) << "player and target at one node";
    for (const Vector3& p : line) {
        ExpectNear(p, {10, 0, 0}, "the one node");
    }
}

TEST(GpsCalculatorTest, AdvancedRouteEndsOnTheRoads)
{
    // An L: 0 (0,0) - 1 (50,0) - 2 (50,50).
    const GpsMap map = MakeMap({{{0, 0, 0}, {1}}, {{50, 0, 0}, {2}}, {{50, 0, 50}, {}}});
    GpsCalculator calc(map);
    AlgorithmAStar search(map);
    std::vector<Vector3> line;

    // Player beside the first road, target beside the second: target road point, over node 1, to the player's.
    calc.CalculateAdvancedPath({10, 0, 3}, {47, 0, 45}, search, line);
    // Again three nodes and two ends, but the slots of the end nodes hold the road points.
    // Otherwise the line would run from z = 45 out to node 2 at z = 50 and double back.
    ASSERT_EQ(line.size(), 5u);
    ExpectNear(line[0], {50, 0, 45}, "target's road point");
    ExpectNear(line[1], {50, 0, 45}, "the target's node is left out: the route leaves it along the target's road");
    ExpectNear(line[2], {50, 0, 0}, "the corner");
    ExpectNear(line[3], {10, 0, 0}, "the player's node is left out as well");
    ExpectNear(line[4], {10, 0, 0}, "player's road point");

    // Both on the first road: the line runs along it straight between the two road points.
    calc.CalculateAdvancedPath({10, 0, 3}, {30, 0, -2}, search, line);
    ASSERT_GE(line.size(), 3u);
    // The nearest nodes are 0 for the player and 1 for the target, at x = 0 and 50. The bounds 10
    // to 30 prove that the line does not swing out to either of them.
    for (const Vector3& p : line) {
        EXPECT_NEAR(p.z, 0.0f, 1e-3f);
        EXPECT_GE(p.x, 10.0f - 1e-3f);
        EXPECT_LE(p.x, 30.0f + 1e-3f);
    }
    ExpectNear(line.front(), {30, 0, 0}, "starts at the target's road point");
    ExpectNear(line.back(), {10, 0, 0}, "ends at the player's road point");
}

TEST(GpsCalculatorTest, NoPathGivesAnEmptyLine)
{
    const GpsMap map = MakeMap({{{0, 0, 0}, {1}}, {{10, 0, 0}, {}}, {{0, 0, 200}, {3}}, {{10, 0, 200}, {}}});
    GpsCalculator calc(map);
    AlgorithmAStar search(map);
    // The line starts with a leftover point, so finding it empty shows that a failed route clears
    // the old one rather than leaving it on the map.
    std::vector<Vector3> line{{1, 2, 3}};
    for (const bool advanced : {false, true}) {
        calc.CalculatePath({0, 0, 0}, {0, 0, 200}, search, advanced, line);
        EXPECT_TRUE(line.empty()) << (advanced ? "advanced" : "simple");
    }
}

TEST(GpsMapTest, TheCitysBakedGraphIsConnectedAndTwoWay)
{
    const std::filesystem::path content = std::filesystem::path(VELK_SOURCE_DIR) / "content";
    const std::filesystem::path file = content / "Generated" / "MainLocation.GpsMap.asset.json";
    // The city graph is generated content, so a checkout without it skips this test instead of
    // failing.
    if (!std::filesystem::exists(file)) {
        GTEST_SKIP() << "the city is not generated";
    }
    engine::AssetDatabase assets(content.string());
    std::string error;
    const std::shared_ptr<GpsMap> loaded = assets.Load<GpsMap>("Generated/MainLocation.GpsMap.asset.json", &error);
    const GpsMap* map = loaded.get();
    ASSERT_NE(map, nullptr) << error;
    ASSERT_GT(map->Count(), 0);
    // A breadth-first walk from node 0. Nodes are marked when queued, not when visited, so each
    // enters the queue once and the count of visits equals the count of nodes reached.
    std::vector<bool> seen(static_cast<std::size_t>(map->Count()), false);
    std::queue<int> open;
    open.push(0);
    seen[0] = true;
    int reached = 0;
    while (!open.empty()) {
        const GpsPoint& node = (*map)[open.front()];
        open.pop();
        ++reached;
        ASSERT_FALSE(node.LinkedPointIndexes.empty()) << "node " << node.MapIndex;
        for (const int link : node.LinkedPointIndexes) {
            // Each link must be answered by one in the other direction. A link outside the map
            // throws on this lookup and fails the test too.
            const auto& back = (*map)[link].LinkedPointIndexes;
            ASSERT_NE(std::find(back.begin(), back.end(), node.MapIndex), back.end()) << node.MapIndex << "-" << link;
            if (!seen[static_cast<std::size_t>(link)]) {
                seen[static_cast<std::size_t>(link)] = true;
                open.push(link);
            }
        }
    }
    // Since the links are two-way, reaching all nodes from node 0 means that a route exists
    // between any two of them.
    EXPECT_EQ(reached, map->Count());
    for (int i = 0; i < map->Count(); ++i) {
        ASSERT_EQ((*map)[i].MapIndex, i);
    }
}
