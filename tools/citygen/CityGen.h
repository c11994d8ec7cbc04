#pragma once

// The generated city location: a layout of boxes and shapes made from a seed, and its scene file.
// The generator is the one place to extend when roads, paths, signals, spawn points and navigation are added.

#include "engine/math/Color.h"
#include "engine/math/Vector.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace citygen {

/// How the city is laid out; every length in metres. The grid of streets runs every `blockPitch` metres and the
/// city square is centred on the origin, where the sector grid is centred.
struct CitySettings {
    std::uint64_t seed = 1301;
    float size = 1000.0f;          ///< side of the square city (the sector grid of 11 x 100 m has a junction at each centre)
    float blockPitch = 100.0f;     ///< distance between street centre lines
    float roadWidth = 10.0f;       ///< kerb to kerb, two lanes
    float sidewalkWidth = 3.0f;
    float kerbHeight = 0.15f;      ///< sidewalks, squares and the quay stand this high over the road
    float waterfrontDepth = 85.0f; ///< width of the water strip along the south edge
    float waterDrop = 1.0f;        ///< the water surface lies this far below the road
    float waterDepth = 7.0f;       ///< from the surface down to the sea bed
    float pondDrop = 0.4f;         ///< a pond's surface lies this far below the road, under its kerb
    float pondDepth = 3.0f;        ///< a pond's water reaches this far below its surface: deep enough to swim
    float towerHeight = 40.0f;     ///< the lookout tower in the park, whose roof a jump pad reaches
};

/// What a part is, for the scene writer (collider, batching) and for checks.
enum class PartKind {
    Ground,   ///< land slab, its top is the road surface
    SeaBed,
    Sidewalk, ///< raised slab of a block or the quay
    Marking,  ///< paint on the road: crossings and centre lines
    Building,
    Roof,     ///< details on top of or against a building
    Grass,
    Path,
    Pond,
    Tree,     ///< trunk or crown
    Port,     ///< piers, cranes, containers, ships
};

/// One solid part: a built-in primitive of a bounding size, centred at `center`, turned by `yaw` degrees.
struct CityPart {
    PartKind kind = PartKind::Building;
    std::string name;
    std::string primitive = "Box";
    engine::Vector3 center;
    engine::Vector3 size = engine::Vector3::One();
    engine::Color color = engine::Color::White();
    float yaw = 0.0f;
    bool collider = true;
};

/// An axis-aligned rectangle on the ground (x, z).
struct CityRect {
    float minX = 0, minZ = 0, maxX = 0, maxZ = 0;
    bool Overlaps(const CityRect& o) const { return minX < o.maxX && o.minX < maxX && minZ < o.maxZ && o.minZ < maxZ; }
    bool Contains(float x, float z) const { return x >= minX && x <= maxX && z >= minZ && z <= maxZ; }
};

/// A named point of the location (the map places), standing on walkable ground.
struct CityPlace {
    std::string name;
    engine::Vector3 position;
    float yaw = 0.0f;
};

/// One node of a baked road graph: where it stands, what spawns there, and the nodes that follow it.
struct CityRoadPoint {
    engine::Vector3 position;
    bool spawner = false;
    bool parking = false;
    float speedLimit = 10.0f;
    std::vector<int> links;
};

/// An axis-aligned box of a signal: a blocker's collider or a lamp's pole.
struct CityBox {
    engine::Vector3 center;
    engine::Vector3 size;
};

/// One direction of passage through a junction: the car blockers at its stop lines, the pedestrian blockers on
/// the crossings it closes, and where its lamps stand.
struct CitySignalLine {
    std::vector<CityBox> carBlockers;
    std::vector<CityBox> walkBlockers;
    std::vector<engine::Vector3> carLamps;
    std::vector<engine::Vector3> walkLamps;
};

/// A junction with signals: line 0 north-south, line 1 east-west.
struct CityIntersection {
    engine::Vector3 center;
    std::vector<CitySignalLine> lines;
};

/// The city as plain data.
struct CityLayout {
    CitySettings settings;
    std::vector<CityPart> parts;
    std::vector<CityRect> roads;   ///< carriageways, kerb to kerb
    std::vector<CityPlace> places; ///< Home, Hospital, Police, Port, TutorialStart
    /// Named points that scripted runs walk to (HomeCorner: the home block's sidewalk corner, a straight walk
    /// along the sidewalk from Home).
    std::vector<CityPlace> waypoints;
    engine::Vector3 waterMin, waterMax; ///< the swimmable water volume; its top is the surface
    /// A park pond's water, min and max corners; its top is the pond's surface.
    struct PondWater {
        engine::Vector3 min, max;
    };
    std::vector<PondWater> ponds;
    engine::Vector3 cameraPosition;
    engine::Vector3 cameraEuler;   ///< degrees
    /// The directed car graph: right-hand lanes, forks at the junctions, U-turns at the city's edge, parking
    /// places at the kerb and spawn points for moving cars.
    std::vector<CityRoadPoint> carGraph;
    /// The pedestrian graph: loops round every block's sidewalk joined by the crossings (links both ways).
    std::vector<CityRoadPoint> walkGraph;
    std::vector<CityIntersection> intersections;
};

/// Layers of the signal blockers (names of the layer table): cars' sensors see the first, pedestrians' the second;
/// the collision matrix keeps both off every body.
inline constexpr const char* kCarBlockerLayer = "CarBlocker";
inline constexpr const char* kWalkBlockerLayer = "PedestrianBlocker";

/// Lays out the city; the same settings always give the same layout. Throws std::invalid_argument when the
/// settings leave no room for the landmarks (fewer than 10 blocks a side, or a road or sidewalk wider than a block).
CityLayout GenerateCity(const CitySettings& settings);

/// The scene file ("MainLocation") of a layout: sun, free camera, the city under a static batching root, the
/// water with its volume helper, and the map places as named empty objects.
nlohmann::ordered_json CitySceneJson(const CityLayout& layout);

/// The scene file as text, byte for byte the same for the same layout.
std::string CitySceneText(const CityLayout& layout);

/// A road graph as its configuration asset file.
std::string RoadMapText(const std::vector<CityRoadPoint>& graph);

/// The GPS graph of a car graph as its configuration asset file: undirected, without the parking bays, with nodes
/// of straight stretches thinned to at most 40 m apart.
std::string GpsMapText(const std::vector<CityRoadPoint>& graph);

/// The map picture of a layout as a prefab ("CityMap", put on the map layer by the map service): thin slabs of the water, the land, the
/// blocks, parks, ponds, piers and building footprints, seen from above.
nlohmann::ordered_json CityMapPrefabJson(const CityLayout& layout);
std::string CityMapPrefabText(const CityLayout& layout);

/// The solid parts as a triangle soup for the navigation baker ({"sources": [{"area", "vertices", "indices"}]}):
/// every part with a collider as a closed box, all in one walkable source.
nlohmann::ordered_json CityNavSoupJson(const CityLayout& layout);

/// The soup as compact text.
std::string CityNavSoupText(const CityLayout& layout);

/// Writes text to path through a temporary file and a rename, so readers never see half a file; false (with
/// error set) when the folder cannot be made or the file cannot be written.
bool WriteFileAtomically(const std::string& path, const std::string& text, std::string& error);

} // namespace citygen
