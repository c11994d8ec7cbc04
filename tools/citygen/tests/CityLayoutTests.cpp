/*
 * Generates the default city and checks the plain layout data, with no scene loaded: ground,
 * buildings, water, map places, waypoints and the car and walk graphs. Most tests read one cached
 * layout that is const, so no test can change what another sees; tests that need other settings
 * generate their own. Parts are compared as flat rectangles in x and z, and heights are checked
 * separately where they matter.
 */
#include "tools/citygen/CityGen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>
#include <string>

using namespace citygen;

namespace {

// Parts hold a centre and full sizes, so half a size goes to each side: centre x 10 with size x 4
// spans 8 to 12. The values are positional, in the order min x, min z, max x, max z; height is
// dropped.
CityRect Footprint(const CityPart& p)
{
    return {p.center.x - p.size.x * 0.5f, p.center.z - p.size.z * 0.5f, p.center.x + p.size.x * 0.5f,
            p.center.z + p.size.z * 0.5f};
}

const CityLayout& City()
{
    // Built on the first call and kept for the rest of the process, so references into it stay
    // valid across tests.
    static const CityLayout layout = GenerateCity(CitySettings{});
    return layout;
}

TEST(CityLayout, TheSameSeedGivesTheSameBytesAndAnotherSeedAnotherCity)
{
    // The comparison with another city needs a seed that differs from the default one.
    CitySettings other;
    other.seed = 7;
    const std::string a = CitySceneText(GenerateCity(CitySettings{}));
    EXPECT_EQ(a, CitySceneText(GenerateCity(CitySettings{})));
    EXPECT_NE(a, CitySceneText(GenerateCity(other)));
    // The comma limits the match to a whole component written as -0; a value such as -0.5 does not
    // match.
    EXPECT_EQ(a.find("-0,"), std::string::npos) << "no negative zeros that differ between runs";
}

TEST(CityLayout, SettingsWithoutRoomForTheLandmarksAreRefused)
{
    // The change is a plain function pointer, which the lambdas below can convert to because they
    // capture nothing.
    struct Case {
        const char* name;
        void (*change)(CitySettings&);
    };
    // Each case changes one setting and leaves the rest at their defaults, so a missing exception
    // points at that one limit.
    const Case cases[] = {
        {"fewer than ten blocks a side", [](CitySettings& s) { s.size = 900; }},
        {"streets wider than half a block", [](CitySettings& s) { s.roadWidth = 45; }},
        {"no water", [](CitySettings& s) { s.waterDepth = 0; }},
        {"water over the quay road", [](CitySettings& s) { s.waterfrontDepth = 95; }},
    };
    for (const Case& c : cases) {
        CitySettings s;
        c.change(s);
        EXPECT_THROW(GenerateCity(s), std::invalid_argument) << c.name;
    }
    // A size above the default must pass, which shows that the checks do not simply refuse
    // whatever differs from the defaults.
    CitySettings larger;
    larger.size = 1200;
    EXPECT_NO_THROW(GenerateCity(larger));
}

// The bounding box fixes the outer edges and the summed area checks the inside. With the edges
// right, a gap lowers the sum and an overlap raises it.
TEST(CityLayout, GroundAndSeaCoverTheSquareCentredOnTheSectorGrid)
{
    const float half = City().settings.size * 0.5f;
    // The minima start huge and the maxima hugely negative, so the first matching part replaces
    // them all.
    float minX = 1e9f, minZ = 1e9f, maxX = -1e9f, maxZ = -1e9f, area = 0;
    for (const CityPart& p : City().parts) {
        if (p.kind != PartKind::Ground && p.kind != PartKind::SeaBed)
            continue;
        const CityRect r = Footprint(p);
        minX = std::min(minX, r.minX), minZ = std::min(minZ, r.minZ);
        maxX = std::max(maxX, r.maxX), maxZ = std::max(maxZ, r.maxZ);
        area += (r.maxX - r.minX) * (r.maxZ - r.minZ);
    }
    EXPECT_FLOAT_EQ(minX, -half);
    EXPECT_FLOAT_EQ(minZ, -half);
    EXPECT_FLOAT_EQ(maxX, half);
    EXPECT_FLOAT_EQ(maxZ, half);
    EXPECT_NEAR(area, City().settings.size * City().settings.size, 1.0f) << "no gaps, no overlaps";
}

TEST(CityLayout, BuildingsStandOnLandClearOfStreetsAndOfEachOther)
{
    std::vector<CityRect> buildings;
    // Colours count as distinct when any of the three channels differs, by exact float comparison.
    std::set<std::tuple<float, float, float>> colours;
    float lowest = 1e9f, highest = 0;
    for (const CityPart& p : City().parts) {
        if (p.kind != PartKind::Building)
            continue;
        EXPECT_TRUE(p.collider) << p.name;
        buildings.push_back(Footprint(p));
        colours.insert({p.color.r, p.color.g, p.color.b});
        lowest = std::min(lowest, p.size.y), highest = std::max(highest, p.size.y);
        // The underside is the centre minus half the height, so a building of height h needs its
        // centre at kerbHeight + h / 2.
        EXPECT_NEAR(p.center.y - p.size.y * 0.5f, City().settings.kerbHeight, 1e-4f) << p.name << " stands on the kerb";
    }
    ASSERT_GT(buildings.size(), 200u);
    EXPECT_GE(colours.size(), 6u);
    EXPECT_LT(lowest, 15.0f);
    EXPECT_GT(highest, 80.0f);
    // The strip runs far past the city on three sides and ends at the water's landward edge, so a
    // building anywhere on the seaward side of that edge counts as standing in water.
    const CityRect water{-1e9f, -1e9f, 1e9f, City().waterMax.z};
    for (std::size_t i = 0; i < buildings.size(); ++i) {
        const CityRect& b = buildings[i];
        EXPECT_FALSE(b.Overlaps(water)) << "building " << i;
        // ASSERT ends the test at the first overlap, where EXPECT would go on to report every bad
        // pair.
        for (const CityRect& road : City().roads)
            ASSERT_FALSE(b.Overlaps(road)) << "building " << i << " at " << b.minX << ", " << b.minZ;
        // Starting at i + 1 tests each pair once and never a building against itself; 201
        // buildings already make 20100 pairs.
        for (std::size_t j = i + 1; j < buildings.size(); ++j)
            ASSERT_FALSE(b.Overlaps(buildings[j])) << "buildings " << i << " and " << j;
    }
}

TEST(CityLayout, HasAParkWithTreesAPortAndStreetPaint)
{
    // Kind and name must both match, so a part with the right name but the wrong kind is not
    // counted.
    auto count = [](PartKind kind, const char* name) {
        return std::count_if(City().parts.begin(), City().parts.end(),
                             [&](const CityPart& p) { return p.kind == kind && p.name == name; });
    };
    EXPECT_GE(count(PartKind::Tree, "Trunk"), 20);
    EXPECT_GE(count(PartKind::Grass, "Grass"), 1);
    EXPECT_GE(count(PartKind::Port, "Pier"), 2);
    EXPECT_GE(count(PartKind::Port, "Container"), 50);
    EXPECT_GE(count(PartKind::Marking, "Crossing"), 100);
    EXPECT_GE(count(PartKind::Marking, "CentreLine"), 50);
}

TEST(CityLayout, WaterIsDeepEnoughToSwimAndMeetsTheQuay)
{
    const CityLayout& c = City();
    EXPECT_GE(c.waterMax.y - c.waterMin.y, 5.0f);
    EXPECT_LT(c.waterMax.y, 0.0f) << "the surface lies below the quay";
    // Half a unit above the centre is the top of the bed, which holds for a slab one unit thick.
    const float seaBed = std::find_if(c.parts.begin(), c.parts.end(), [](const CityPart& p) {
                             return p.kind == PartKind::SeaBed;
                         })->center.y + 0.5f;
    EXPECT_NEAR(c.waterMin.y, seaBed, 1e-4f) << "the volume reaches down to the sea bed";
    // The waterfront is measured inward from the edge at minimum z: a size of 1200 and a depth of
    // 95 would put the quay at -600 + 95 = -505.
    const float quayEdge = -c.settings.size * 0.5f + c.settings.waterfrontDepth;
    EXPECT_FLOAT_EQ(c.waterMax.z, quayEdge);
    EXPECT_FLOAT_EQ(c.waterMax.x - c.waterMin.x, c.settings.size);
}

TEST(CityLayout, MapPlacesStandOnOpenWalkableGround)
{
    // The names are compared as a sequence, so order counts too. Other tests take the first place
    // as Home.
    const std::vector<std::string> expected = {"Home", "Hospital", "Police", "Port", "TutorialStart"};
    std::vector<std::string> names;
    for (const CityPlace& place : City().places) {
        names.push_back(place.name);
        EXPECT_LE(std::abs(place.position.x), City().settings.size * 0.5f) << place.name;
        EXPECT_GT(place.position.z, City().waterMax.z) << place.name << " is on land";
        for (const CityPart& p : City().parts) {
            // Port parts include piers and containers, so the Port place has to lie beside them
            // and not on them.
            const bool solid = p.kind == PartKind::Building || p.kind == PartKind::Port || p.kind == PartKind::Tree;
            // The test is flat, so a place under a tree's crown fails just like one inside its
            // trunk.
            EXPECT_FALSE(solid && Footprint(p).Contains(place.position.x, place.position.z)) << place.name << " in " << p.name;
        }
        for (const CityRect& road : City().roads)
            EXPECT_FALSE(road.Contains(place.position.x, place.position.z)) << place.name << " on a road";
    }
    EXPECT_EQ(names, expected);
}

TEST(CityLayout, WaypointsStandOnTheSidewalkInAStraightLineFromHome)
{
    ASSERT_FALSE(City().waypoints.empty());
    // Relies on Home being the first place, which the test of the map places checks.
    const CityPlace& home = City().places.front();
    for (const CityPlace& point : City().waypoints) {
        // Every part the straight walk from Home crosses is walkable.
        for (float t = 0.0f; t <= 1.0f; t += 0.01f) {
            // Steps along the straight line in hundredths: from x 10 to x 30, t = 0.25 gives 15.
            // On a walk of 100 units the samples lie one unit apart, so a thinner obstacle can
            // fall between two of them.
            const float x = home.position.x + (point.position.x - home.position.x) * t;
            const float z = home.position.z + (point.position.z - home.position.z) * t;
            for (const CityPart& p : City().parts) {
                const bool solid = p.kind == PartKind::Building || p.kind == PartKind::Port || p.kind == PartKind::Tree;
                EXPECT_FALSE(solid && Footprint(p).Contains(x, z)) << point.name << " walk through " << p.name;
            }
            for (const CityRect& road : City().roads)
                EXPECT_FALSE(road.Contains(x, z)) << point.name << " walk over a road";
        }
    }
}

} // namespace

namespace {

/// True when the point lies on a carriageway.
bool OnRoad(const engine::Vector3& p)
{
    // Only x and z are compared, so a point's height above the road plays no part.
    return std::any_of(City().roads.begin(), City().roads.end(), [&](const CityRect& r) { return r.Contains(p.x, p.z); });
}

TEST(CityLayout, CarGraphDrivesOnTheRightOfEveryStreetAndNeverEnds)
{
    const auto& g = City().carGraph;
    ASSERT_GT(g.size(), 1000u);
    int parking = 0, moving = 0;
    for (std::size_t i = 0; i < g.size(); ++i) {
        const CityRoadPoint& p = g[i];
        // This has to stop the test, because the first link is read further down without another
        // check.
        ASSERT_FALSE(p.links.empty()) << "point " << i << " is a dead end";
        EXPECT_TRUE(OnRoad(p.position)) << "point " << i << " is off the carriageway";
        // A spawner is counted either as parking or as moving, never as both; points that are not
        // spawners count as neither.
        parking += p.spawner && p.parking ? 1 : 0;
        moving += p.spawner && !p.parking ? 1 : 0;
        for (int link : p.links) {
            ASSERT_GE(link, 0);
            ASSERT_LT(link, static_cast<int>(g.size()));
        }
        // Along a straight street the next point lies ahead with the street's centre line on the left.
        const CityRoadPoint& next = g[static_cast<std::size_t>(p.links[0])];
        const engine::Vector3 d = next.position - p.position;
        // Picks steps that run along z: x hardly changes and the step is longer than 5, which
        // leaves out short steps and turns. Streets along x are not examined here.
        if (!p.parking && std::fabs(d.x) < 0.01f && std::fabs(d.z) > 5.0f) {
            // Takes street centre lines to lie at multiples of 100. At x 103 the centre is 100 and
            // the offset +3, which passes heading towards +z; heading towards -z the product is -3
            // and the point is reported. At x 97 it is the other way round.
            const float centre = std::round(p.position.x / 100.0f) * 100.0f;
            EXPECT_GT((p.position.x - centre) * (d.z > 0 ? 1.0f : -1.0f), 0.0f) << "point " << i << " drives on the left";
        }
    }
    EXPECT_GT(parking, 100);
    EXPECT_GT(moving, 100);
}

TEST(CityLayout, PedestrianGraphGoesBothWaysAndEveryJunctionHasTwoSignalLines)
{
    const auto& g = City().walkGraph;
    ASSERT_GT(g.size(), 500u);
    for (std::size_t i = 0; i < g.size(); ++i) {
        for (int link : g[i].links) {
            const auto& back = g[static_cast<std::size_t>(link)].links;
            // Links are stored one way each, so a path that can be walked both ways needs an entry
            // at both ends.
            EXPECT_NE(std::find(back.begin(), back.end(), static_cast<int>(i)), back.end()) << i << " -> " << link;
        }
    }
    // 9 streets each way meet in 81 junctions, the quay road's among them.
    ASSERT_EQ(City().intersections.size(), 81u);
    for (const CityIntersection& junction : City().intersections) {
        ASSERT_EQ(junction.lines.size(), 2u);
        // The arms are summed over both signal lines, for example 2 + 2 at a full crossing or 2 +
        // 1 where one street ends.
        std::size_t arms = 0;
        for (const CitySignalLine& line : junction.lines) {
            EXPECT_EQ(line.carBlockers.size(), line.walkBlockers.size());
            arms += line.carBlockers.size();
        }
        EXPECT_TRUE(arms == 3 || arms == 4) << "a junction has three or four arms";
    }
}

} // namespace
