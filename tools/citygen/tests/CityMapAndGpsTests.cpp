/*
 * Checks two JSON texts made from the city: the GPS graph, thinned from the car graph, and the
 * prefab of the map picture. Both are parsed back and read by key, so a renamed key or a changed
 * nesting fails here as well as a wrong value.
 */
#include "tools/citygen/CityGen.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace citygen;

namespace {

const CityLayout& City()
{
    static const CityLayout layout = GenerateCity(CitySettings{});
    return layout;
}

// Expects arrays of x, y and z and measures in all three axes: differences of 2, 3 and 6 give 7.
float Distance(const nlohmann::json& a, const nlohmann::json& b)
{
    const float dx = a[0].get<float>() - b[0].get<float>();
    const float dy = a[1].get<float>() - b[1].get<float>();
    const float dz = a[2].get<float>() - b[2].get<float>();
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

} // namespace

TEST(CityGps, TheGraphIsTwoWayWithoutParkingBaysAndItsNodesLieAtMost40MetresApart)
{
    const nlohmann::json map = nlohmann::json::parse(GpsMapText(City().carGraph));
    const auto& points = map["gpsPoints"];
    ASSERT_GT(points.size(), 100u);
    EXPECT_LT(points.size(), City().carGraph.size()) << "thinner than the car graph";
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto& node = points[i];
        // Links are used as positions in the array, so each node's own index has to equal its
        // place there.
        ASSERT_EQ(node["MapIndex"].get<std::size_t>(), i);
        ASSERT_FALSE(node["LinkedPointIndexes"].empty()) << "node " << i;
        for (const int link : node["LinkedPointIndexes"]) {
            const auto& back = points[static_cast<std::size_t>(link)]["LinkedPointIndexes"];
            EXPECT_NE(std::find(back.begin(), back.end(), static_cast<int>(i)), back.end()) << i << "-" << link;
            // The small allowance covers float rounding on the way through the text.
            EXPECT_LE(Distance(node["Point"], points[static_cast<std::size_t>(link)]["Point"]), 40.0f + 1e-3f);
        }
        for (const CityRoadPoint& car : City().carGraph) {
            if (car.parking) {
                // Nodes are matched to bays by position. The braces turn the three numbers into a
                // JSON array, the form Distance reads.
                ASSERT_GT(Distance(node["Point"], {car.position.x, car.position.y, car.position.z}), 1e-3f)
                    << "a parking bay in the GPS graph";
            }
        }
    }
}

TEST(CityMap, ThePictureIsFlatSlabsOfWaterLandAndBuildingsWithoutALayerOfItsOwn)
{
    const nlohmann::json prefab = nlohmann::json::parse(CityMapPrefabText(City()));
    const auto& root = prefab["root"];
    EXPECT_EQ(root["name"], "CityMap");
    EXPECT_FALSE(root.contains("layer")) << "the map service puts the model on its layer";
    const auto& children = root["children"];
    ASSERT_FALSE(children.empty());
    // The order of the children matters here: the water has to come first.
    EXPECT_EQ(children[0]["name"], "Water");
    int buildings = 0;
    for (const auto& child : children) {
        EXPECT_LE(child["transform"]["position"][1].get<float>(), 0.5f) << child["name"];
        // Reads the size from the first component, so the component that carries it must stay
        // first in every child.
        EXPECT_FLOAT_EQ(child["components"][0]["size"][1].get<float>(), 0.1f) << child["name"];
        buildings += child["name"] == "Building" ? 1 : 0;
    }
    EXPECT_GT(buildings, 0);
}
