/*
 * Checks the road graphs for cars and pedestrians: lookup by index, the defaults of a point,
 * loading from JSON and conversion between scene objects and baked points. A graph is an ordered
 * list of points, and links are indexes into that list, so order matters wherever points are built
 * or copied. Conversion is not symmetric: baking leaves out the reach radius and the links, while
 * reading back restores the links and keeps the radius the object had.
 */
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "game/world/roads/EngineRoadPoint.h"
#include "game/world/roads/RoadManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using namespace engine;
using namespace Zumbra::Velk::Mission::RoadSystem;
using Zumbra::Velk::Mission::RoadMapMaker::EngineRoadPoint;

namespace {

// A point's index is its place in the list. Fields other than the position keep their defaults.
std::shared_ptr<RoadMap> MapOf(std::initializer_list<Vector3> points)
{
    auto map = std::make_shared<RoadMap>();
    for (const Vector3& p : points) {
        RoadPoint point;
        point.Point = p;
        map->Add(point);
    }
    return map;
}

// The two graphs are told apart by opposite signs of x, so a mixed-up type shows in the value. An
// unknown type counts as an empty graph and yields null, whereas a bad index in a known graph
// throws; callers have to handle both.
TEST(RoadManagerTest, HandsOutPointsOfEachGraphByIndex)
{
    Engine engine;
    auto* roads = engine.CreateObject("Roads")->AddComponent<RoadManager>();
    roads->carMap = AssetRef<RoadMap>("car", MapOf({{1, 0, 0}, {2, 0, 0}, {3, 0, 0}}));
    roads->pedestrianMap = AssetRef<RoadMap>("walk", MapOf({{-1, 0, 0}, {-2, 0, 0}}));

    EXPECT_FLOAT_EQ(roads->GetRoadPoint(1, RoadMapType::CAR)->Point.x, 2.0f);
    EXPECT_FLOAT_EQ(roads->GetRoadPoint(1, RoadMapType::Pedestrian)->Point.x, -2.0f);
    EXPECT_EQ(roads->GetCountRoadPoints(RoadMapType::CAR), 3);
    EXPECT_EQ(roads->GetCountRoadPoints(RoadMapType::Pedestrian), 2);
    EXPECT_EQ(roads->GetCountRoadPoints(static_cast<RoadMapType>(7)), 0);
    EXPECT_EQ(roads->GetRoadPoint(0, static_cast<RoadMapType>(7)), nullptr);
    EXPECT_THROW(roads->GetRoadPoint(3, RoadMapType::CAR), std::out_of_range);
    EXPECT_THROW(roads->GetRoadPoint(-1, RoadMapType::Pedestrian), std::out_of_range);
}

TEST(RoadManagerTest, NewPointsHaveTheRecordDefaults)
{
    const RoadPoint p;
    EXPECT_TRUE(p.Spawner);
    EXPECT_TRUE(p.Parking);
    EXPECT_FLOAT_EQ(p.SpeedLimit, 10.0f);
    EXPECT_FLOAT_EQ(p.ReachRadius, 1.0f);
    EXPECT_FALSE(p.IsGuard);
    EXPECT_TRUE(p.LinkedPointIndexes.empty());
    RoadMap map;
    map.Add(p);
    map.Clear();
    EXPECT_EQ(map.Count(), 0);
}

// The type name in the text selects what is built, and Release hands the result to the caller, who
// then owns it. Fields left out of a point keep the record's defaults, so Parking stays true in
// the second point.
TEST(RoadManagerTest, BakedMapsLoadFromTheirJsonText)
{
    const char* text = R"({"$type": "Zumbra.Velk.Mission.RoadSystem.RoadMap", "points": [
        {"Spawner": false, "Parking": false, "Point": [1, 2, 3], "SpeedLimit": 12, "LinkedPointIndexes": [1]},
        {"Point": [4, 5, 6], "IsGuard": true, "NPCsTypes": ["NPC/Guard"], "LinkedPointIndexes": [0, 1]}]})";
    std::string error;
    AssetDatabase assets(".");
    std::unique_ptr<RoadMap> map = assets.ReadAsset(text, "test.asset.json", &error).Release<RoadMap>();
    ASSERT_NE(map, nullptr) << error;
    ASSERT_EQ(map->Count(), 2);
    EXPECT_FALSE((*map)[0].Spawner);
    EXPECT_FLOAT_EQ((*map)[0].SpeedLimit, 12.0f);
    EXPECT_EQ((*map)[0].LinkedPointIndexes, std::vector<int>{1});
    EXPECT_TRUE((*map)[1].Parking) << "an unset field keeps its default";
    EXPECT_EQ((*map)[1].NPCsTypes, std::vector<std::string>{"NPC/Guard"});
}

TEST(EngineRoadPointTest, ConvertsToABakedPointWithoutItsReachRadiusOrLinks)
{
    Engine engine;
    SceneObject* o = engine.CreateObject("Point");
    o->GetTransform()->SetPosition({5, 1, -3});
    auto* authoring = o->AddComponent<EngineRoadPoint>();
    authoring->ReachRadius = 3.0f;
    authoring->SpeedLimit = 25.0f;
    authoring->Parking = false;
    authoring->IsGuard = true;
    authoring->NPCsTypes = {"NPC/Cop"};
    authoring->LinkedPointIndexes = {4, 5};

    RoadPoint baked;
    // A stale link is put in beforehand to show that baking empties the list and does not merely
    // leave it untouched.
    baked.LinkedPointIndexes = {9};
    authoring->CreateRoadPoint(baked);
    EXPECT_FLOAT_EQ(baked.ReachRadius, 1.0f);
    EXPECT_TRUE(baked.LinkedPointIndexes.empty());
    EXPECT_FLOAT_EQ(baked.Point.x, 5.0f);
    EXPECT_FLOAT_EQ(baked.SpeedLimit, 25.0f);
    EXPECT_FALSE(baked.Parking);
    EXPECT_TRUE(baked.IsGuard);
    // Changed after baking: the baked list must not follow the object's own.
    authoring->NPCsTypes.push_back("NPC/Other");
    EXPECT_EQ(baked.NPCsTypes, std::vector<std::string>{"NPC/Cop"}) << "the ids are copied";

    RoadPoint source;
    source.Point = {7, 0, 7};
    source.SpeedLimit = 8.0f;
    source.LinkedPointIndexes = {2, 3};
    // Takes over position, speed limit, links and the empty list of NPC types, so old types do not
    // linger.
    authoring->SetupFromRoadPoint(&source);
    EXPECT_FLOAT_EQ(o->GetTransform()->Position().x, 7.0f);
    EXPECT_FLOAT_EQ(authoring->SpeedLimit, 8.0f);
    EXPECT_FLOAT_EQ(authoring->ReachRadius, 3.0f) << "left as it was";
    EXPECT_TRUE(authoring->NPCsTypes.empty());
    EXPECT_EQ(authoring->LinkedPointIndexes, (std::vector<int>{2, 3}));
    // Null is accepted and changes nothing.
    authoring->SetupFromRoadPoint(nullptr);
    EXPECT_FLOAT_EQ(authoring->SpeedLimit, 8.0f);
}

} // namespace
