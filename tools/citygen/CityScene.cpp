/*
 * Turns a finished city layout into JSON text: the scene, the two road graphs, the map picture and
 * the navigation soup, plus the routine that puts such text on disk. The Json builders read the
 * layout without changing it, and the Text functions append a newline to the compact dump. Objects
 * in the scene refer to one another through numeric ids written as "$ref", so the id ranges handed
 * out by the scene and signal builders must stay apart. Keys keep their insertion order and
 * nothing depends on time or chance, which makes equal layouts give equal bytes.
 */
#include "tools/citygen/CityGen.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>

#include <unistd.h>

namespace citygen {

namespace {

using Json = nlohmann::ordered_json;

// Millimetres are plenty, and rounding keeps the text short and the same on every machine.
double Round(float v)
{
    // The float is widened before rounding, so 0.15f, which is 0.15000000596 as a double, becomes
    // 150 / 1000 and prints as 0.15.
    const double r = std::round(static_cast<double>(v) * 1000.0) / 1000.0;
    // -0.0004 rounds to negative zero, which compares equal to 0.0 and is replaced here by the
    // positive one.
    return r == 0.0 ? 0.0 : r; // no "-0.0"
}
Json Vec(const engine::Vector3& v) { return Json::array({Round(v.x), Round(v.y), Round(v.z)}); }
Json Rgba(const engine::Color& c) { return Json::array({Round(c.r), Round(c.g), Round(c.b), Round(c.a)}); }

// The base of the scene's objects: callers add id, layer, components and children afterwards, and
// the order in which they do so is the order in the file. Rotation is left out when all three
// angles are exactly zero.
Json Object(const std::string& name, const engine::Vector3& position, const engine::Vector3& euler = {})
{
    Json transform = {{"position", Vec(position)}};
    if (euler.x != 0.0f || euler.y != 0.0f || euler.z != 0.0f)
        transform["rotation"] = Vec(euler);
    return {{"name", name}, {"transform", std::move(transform)}};
}

// The map mark of a named place (the tutorial's start has none).
const char* PlaceIcon(const std::string& place)
{
    if (place == "Home")
        return "PlayerHome";
    if (place == "Hospital")
        return "HospitalPlace";
    if (place == "Police")
        return "PolicePlace";
    if (place == "Port")
        return "PortPlace";
    // A place name without a case above, matched exactly and with its case, ends here as well; a
    // new place needs its own branch to get a mark.
    return "None";
}

// What one stands and drives on is ground; what stands in the way (and shields from blasts) is a building.
const char* PartLayer(const CityPart& part)
{
    // There is no default label, so a compiler with switch warnings on can point at a kind added
    // to PartKind but not placed here.
    switch (part.kind) {
    case PartKind::Ground:
    case PartKind::SeaBed:
    case PartKind::Sidewalk:
    case PartKind::Marking:
    case PartKind::Grass:
    case PartKind::Path:
    case PartKind::Pond: return "Ground";
    // Port parts are told apart by name alone: a pier is walked on, the rest stands in the way.
    // The map prefab makes the same exact comparison with "Pier", so renaming piers in the layout
    // means changing both places.
    case PartKind::Port: return part.name == "Pier" ? "Ground" : "Buildings";
    case PartKind::Building:
    case PartKind::Roof:
    case PartKind::Tree: return "Buildings";
    }
    return "Default";
}

// The mesh and the collider take the same size, and the yaw sits on the object they share, so they
// turn together. The collider is a box whatever the primitive, so a cylinder or sphere collides as
// its bounding box.
Json PartObject(const CityPart& part)
{
    Json o = Object(part.name, part.center, {0.0f, part.yaw, 0.0f});
    o["layer"] = PartLayer(part);
    Json components = Json::array();
    components.push_back({{"$type", "engine.MeshFilter"}, {"size", Vec(part.size)}, {"primitive", part.primitive}});
    components.push_back({{"$type", "engine.MeshRenderer"}, {"color", Rgba(part.color)}});
    if (part.collider)
        components.push_back({{"$type", "engine.BoxCollider"}, {"size", Vec(part.size)}});
    o["components"] = std::move(components);
    return o;
}

// The returned name is both the key that gathers parts in CitySceneJson and the name of the group
// object under "City". Kinds that return the same text therefore share one group.
const char* GroupName(PartKind kind)
{
    switch (kind) {
    case PartKind::Ground:
    case PartKind::SeaBed: return "Ground";
    case PartKind::Sidewalk: return "Sidewalks";
    case PartKind::Marking: return "Markings";
    case PartKind::Building:
    case PartKind::Roof: return "Buildings";
    case PartKind::Grass:
    case PartKind::Path:
    case PartKind::Pond:
    case PartKind::Tree: return "Park";
    // Not "Port": that names the map place on the quay, which scripts and the map look up by name.
    case PartKind::Port: return "Docks";
    }
    return "Other";
}


// A lamp: a pole with a red and a green lens, the lenses shown by the signal.
Json LampJson(const engine::Vector3& at, float height, int& nextId, int& lampComponentId)
{
    // A lamp uses three ids in a row: with nextId at 100004, red is 100004, green 100005 and the
    // lights component 100006, and the counter is left at 100007. The lens ids go on objects, the
    // third on a component. It is handed back through lampComponentId because the signal line
    // lists components, not lamp objects.
    const int redId = nextId++, greenId = nextId++;
    lampComponentId = nextId++;
    Json lamp = Object("Lamp", at);
    lamp["components"] = Json::array({{{"$type", "Zumbra.Velk.Mission.StreetSignals.StreetSignalLights"}, {"id", lampComponentId},
                                       {"redLight", {{"$ref", redId}}}, {"greenLight", {{"$ref", greenId}}}}});
    // The pole's centre is half its height up, so its foot is at the lamp's origin: for 3.2 m the
    // centre is at 1.6.
    Json pole = Object("Pole", {0.0f, height * 0.5f, 0.0f});
    pole["components"] = Json::array({{{"$type", "engine.MeshFilter"}, {"size", Vec({0.15f, height, 0.15f})}, {"primitive", "Cylinder"}},
                                      {{"$type", "engine.MeshRenderer"}, {"color", Rgba({0.20f, 0.20f, 0.22f, 1.0f})}}});
    auto lens = [&](const char* name, int id, float y, const engine::Color& color) {
        Json o = Object(name, {0.0f, y, 0.0f});
        o["id"] = id;
        o["components"] = Json::array({{{"$type", "engine.MeshFilter"}, {"size", Vec({0.35f, 0.35f, 0.35f})}, {"primitive", "Sphere"}},
                                       {{"$type", "engine.MeshRenderer"}, {"color", Rgba(color)}}});
        return o;
    };
    // The green lens sits at the pole's top and the red one 0.45 m above it. With lenses 0.35 m
    // across, that leaves a gap of 0.1 m between them.
    lamp["children"] = Json::array({std::move(pole), lens("Red", redId, height + 0.45f, {0.95f, 0.12f, 0.10f, 1.0f}),
                                    lens("Green", greenId, height, {0.15f, 0.85f, 0.25f, 1.0f})});
    return lamp;
}

// The blockers are invisible boxes on their own layers; only the sensors that look for those layers see them.
Json BlockerJson(const char* name, const CityBox& box, const char* layer, int colliderId)
{
    Json o = Object(name, box.center);
    o["layer"] = layer;
    // The id belongs to the collider component and not to the object, since the signal line's
    // lists refer to colliders.
    o["components"] = Json::array({{{"$type", "engine.BoxCollider"}, {"id", colliderId}, {"size", Vec(box.size)}}});
    return o;
}

// Builds three levels, Intersection, Line and then blockers and lamps, and gathers on the way the
// "$ref" lists by which each level's component finds the one below. An id is put into the list in
// the same step as the thing that carries it; a child added without its reference would stand in
// the scene unknown to its signal.
Json SignalsJson(const CityLayout& layout)
{
    int nextId = 100000;
    Json intersections = Json::array();
    Json refs = Json::array();
    for (const CityIntersection& junction : layout.intersections) {
        const int intersectionId = nextId++;
        Json lines = Json::array();
        Json lineRefs = Json::array();
        for (const CitySignalLine& line : junction.lines) {
            const int lineId = nextId++;
            Json children = Json::array();
            Json cars = Json::array(), walks = Json::array(), carLamps = Json::array(), walkLamps = Json::array();
            for (const CityBox& box : line.carBlockers) {
                const int id = nextId++;
                // Positions become relative to the junction, because the Intersection object
                // carries its centre and the Line between them stays at zero. With a junction at
                // (100, 0, -200), a blocker at (104, 1, -194) is written as (4, 1, 6). The lamps
                // below are shifted the same way.
                children.push_back(BlockerJson("CarBlocker", {box.center - junction.center, box.size}, kCarBlockerLayer, id));
                cars.push_back({{"$ref", id}});
            }
            for (const CityBox& box : line.walkBlockers) {
                const int id = nextId++;
                children.push_back(BlockerJson("WalkBlocker", {box.center - junction.center, box.size}, kWalkBlockerLayer, id));
                walks.push_back({{"$ref", id}});
            }
            for (const engine::Vector3& at : line.carLamps) {
                int id = 0;
                // LampJson advances nextId itself and replaces the 0 in id with the lamp's
                // component id, so the reference may only be written after this call.
                children.push_back(LampJson(at - junction.center, 3.2f, nextId, id));
                carLamps.push_back({{"$ref", id}});
            }
            for (const engine::Vector3& at : line.walkLamps) {
                int id = 0;
                // Pedestrian lamps use the same build on a pole one metre shorter than the car
                // lamps'.
                children.push_back(LampJson(at - junction.center, 2.2f, nextId, id));
                walkLamps.push_back({{"$ref", id}});
            }
            Json o = Object("Line", {});
            o["components"] = Json::array({{{"$type", "Zumbra.Velk.Mission.StreetSignals.StreetSignalLine"}, {"id", lineId},
                                            {"carsColliders", std::move(cars)}, {"pedestriansColliders", std::move(walks)},
                                            {"carLights", std::move(carLamps)}, {"pedestriansLights", std::move(walkLamps)}}});
            o["children"] = std::move(children);
            lines.push_back(std::move(o));
            lineRefs.push_back({{"$ref", lineId}});
        }
        Json o = Object("Intersection", junction.center);
        o["components"] = Json::array({{{"$type", "Zumbra.Velk.Mission.StreetSignals.StreetIntersection"}, {"id", intersectionId},
                                        {"intersection", "Multi"}, {"lines", std::move(lineRefs)}}});
        o["children"] = std::move(lines);
        intersections.push_back(std::move(o));
        refs.push_back({{"$ref", intersectionId}});
    }
    // The lamps never move: their poles and lenses are combined like the rest of the city, and a lens switched on
    // or off only joins or leaves its batch's draws.
    Json signals = Object("StreetSignals", {});
    signals["components"] = Json::array(
        {{{"$type", "Zumbra.Velk.Mission.StreetSignals.StreetIntersectionContainer"}, {"Intersections", std::move(refs)}},
         {{"$type", "Zumbra.Velk.Mission.World.StaticBatchRoot"}}});
    signals["children"] = std::move(intersections);
    return signals;
}

} // namespace

// Puts the root objects together in a fixed order: sun, camera, city, semi-static helper, water,
// places, waypoints, signals. Ids are given just to what something else refers to. Parts under
// "City" keep their world coordinates, since the root and its groups stand at zero without
// rotation.
nlohmann::ordered_json CitySceneJson(const CityLayout& layout)
{
    Json objects = Json::array();

    Json sun = Object("Sun", {0.0f, 200.0f, 0.0f}, {50.0f, -35.0f, 0.0f});
    // The "$ref" 1 in the helper below points back at this very object, so the two numbers must
    // change together.
    sun["id"] = 1;
    // The light helper hands the location's lights to the light service when the location loads.
    sun["components"] = Json::array(
        {{{"$type", "engine.Light"}, {"type", "Directional"}, {"color", Rgba({1.0f, 0.96f, 0.90f, 1.0f})}, {"intensity", 1.0}},
         {{"$type", "Zumbra.Velk.Global.Lights.LocationLightsHelper"},
          {"lights", Json::array({{{"lightInstance", {{"$ref", 1}}}}})}}});
    objects.push_back(std::move(sun));

    Json camera = Object("FreeCamera", layout.cameraPosition, layout.cameraEuler);
    camera["tag"] = "MainCamera";
    camera["components"] = Json::array({
        {{"$type", "engine.Camera"}, {"fieldOfView", 60.0}, {"nearClipPlane", 0.5}, {"farClipPlane", 2500.0},
         {"clearFlags", "SolidColor"}, {"backgroundColor", Rgba({0.56f, 0.72f, 0.90f, 1.0f})}},
        {{"$type", "engine.AudioListener"}},
        {{"$type", "Zumbra.Velk.Mission.World.FreeCamera"}},
        {{"$type", "Zumbra.Velk.Mission.World.LocationArrival"}},
    });
    objects.push_back(std::move(camera));

    // Everything that never moves sits under one root that combines its meshes at start.
    // The trees are semi-static as well: listed per sector, they show only while their sector is active.
    constexpr int kFirstSectorObjectId = 60000;
    // The map finds a group by name, but it sorts its keys; order remembers the first appearance,
    // so groups are written in the order in which the layout first uses them.
    std::map<std::string, Json> groups;
    std::vector<std::string> order;
    Json sectorObjects = Json::array();
    int sectorObjectId = kFirstSectorObjectId;
    for (const CityPart& part : layout.parts) {
        const std::string group = GroupName(part.kind);
        // try_emplace leaves an existing array alone and reports added as false, so a later part
        // of the same group joins the earlier ones.
        auto [it, added] = groups.try_emplace(group, Json::array());
        if (added)
            order.push_back(group);
        Json object = PartObject(part);
        if (part.kind == PartKind::Tree) {
            // A tree stays in its "Park" group like other parts and is also listed by reference
            // for the sector helper, so the object exists once. The first tree gets 60000, the
            // next 60001. The signals start at 100000, which leaves room for 40000 trees.
            object["id"] = sectorObjectId;
            sectorObjects.push_back({{"$ref", sectorObjectId}});
            ++sectorObjectId;
        }
        it->second.push_back(std::move(object));
    }
    Json city = Object("City", {});
    city["components"] = Json::array({{{"$type", "Zumbra.Velk.Mission.World.StaticBatchRoot"}}});
    Json cityChildren = Json::array();
    for (const std::string& name : order) {
        Json group = Object(name, {});
        // The array is moved out of the map, which works because order holds each name once.
        group["children"] = std::move(groups[name]);
        cityChildren.push_back(std::move(group));
    }
    city["children"] = std::move(cityChildren);
    objects.push_back(std::move(city));
    Json semiStatic = Object("SemiStatic", {});
    semiStatic["components"] = Json::array({{{"$type", "Zumbra.Velk.Mission.SemiStaticBatching.SemiStaticBatchingHelper"},
                                             {"SectorStaticObjects", std::move(sectorObjects)}}});
    objects.push_back(std::move(semiStatic));

    // The water: a visible surface and its underside (seen from below while diving), and the volume helpers whose
    // renderer bounds are the water boxes (drawn by nothing: their renderers are off, and the water service hides
    // them when the location loads). The water helper lists the volumes and the look objects.
    const engine::Vector3 lo = layout.waterMin, hi = layout.waterMax;
    // For a box from (-500, -8, -500) to (500, -1, -415) the centre is (0, -4.5, -457.5) and the
    // size (1000, 7, 85). The two planes take x and z from this centre but their height from hi.y,
    // here -1, so they lie on the surface.
    const engine::Vector3 centre = (lo + hi) * 0.5f, size = hi - lo;
    const auto plane = [](const char* name, const engine::Vector3& at, const engine::Vector3& euler, float sx, float sz,
                          const engine::Color& color, int id) {
        Json o = Object(name, at, euler);
        o["id"] = id;
        o["layer"] = "Water";
        o["components"] = Json::array({
            {{"$type", "engine.MeshFilter"}, {"size", Vec({sx, 0.0f, sz})}, {"primitive", "Plane"}},
            {{"$type", "engine.MeshRenderer"}, {"color", Rgba(color)}},
        });
        return o;
    };
    // min has to be the lower corner on every axis, because the size is plainly max - min.
    const auto box = [](const char* name, const engine::Vector3& min, const engine::Vector3& max, int id) {
        Json o = Object(name, (min + max) * 0.5f);
        o["id"] = id;
        o["layer"] = "Water";
        o["components"] = Json::array({
            {{"$type", "engine.MeshFilter"}, {"size", Vec(max - min)}, {"primitive", "Box"}},
            {{"$type", "engine.MeshRenderer"}, {"enabled", false}, {"color", Rgba({0.16f, 0.38f, 0.55f, 0.5f})}},
        });
        return o;
    };
    // These ids share the file's single number space with the sun (1), the places (from 2000), the
    // trees (from 60000) and the signals (from 100000). A "$ref" holds nothing but the number, so
    // two ranges that meet would make a reference ambiguous. Ponds count up from 3100 and have
    // room until the trees begin.
    constexpr int kSurfaceId = 3000, kUndersideId = 3001, kHarbourVolumeId = 3002, kFirstPondId = 3100;
    Json waterChildren = Json::array();
    waterChildren.push_back(plane("WaterSurface", {centre.x, hi.y, centre.z}, {}, size.x, size.z,
                                  {0.16f, 0.38f, 0.55f, 1.0f}, kSurfaceId));
    // Turned by 180 degrees about x, the same plane faces down, towards a diver.
    waterChildren.push_back(plane("WaterUnderside", {centre.x, hi.y, centre.z}, {180.0f, 0.0f, 0.0f}, size.x, size.z,
                                  {0.10f, 0.27f, 0.36f, 1.0f}, kUndersideId));
    // back() means the underside pushed just above; a child added in between would be switched off
    // in its place.
    waterChildren.back()["active"] = false; // shown only under water
    waterChildren.push_back(box("WaterVolume", lo, hi, kHarbourVolumeId));
    Json helpers = Json::array({{{"$ref", kHarbourVolumeId}}});
    for (std::size_t i = 0; i < layout.ponds.size(); ++i) {
        // Pond 0 becomes 3100 and pond 1 becomes 3101. Without ponds the helper list holds the
        // harbour volume alone.
        const int id = kFirstPondId + static_cast<int>(i);
        waterChildren.push_back(box("PondVolume", layout.ponds[i].min, layout.ponds[i].max, id));
        helpers.push_back({{"$ref", id}});
    }
    Json water = Object("Water", {});
    water["components"] = Json::array({{{"$type", "Zumbra.Velk.Mission.Water.WaterHelper"},
                                        {"helpers", std::move(helpers)},
                                        {"waterObjects", Json::array({
                                                             {{"Type", "TopWater"}, {"Object", {{"$ref", kSurfaceId}}}},
                                                             {{"Type", "UnderWater"}, {"Object", {{"$ref", kUndersideId}}}},
                                                         })}}});
    water["children"] = std::move(waterChildren);
    objects.push_back(std::move(water));

    // The map places, listed by kind in the places helper (the player's spawn and respawn points).
    Json places = Object("MapPlaces", {});
    Json placeObjects = Json::array();
    Json placeList = Json::array();
    // Places count up from 2000 and must stay below the water ids at 3000, so at most 1000 fit.
    int placeId = 2000;
    for (const CityPlace& place : layout.places) {
        Json point = Object(place.name, place.position, {0.0f, place.yaw, 0.0f});
        point["id"] = placeId;
        placeObjects.push_back(std::move(point));
        // The place's name goes out twice, as the object's name and as PlaceType, so renaming a
        // place in the layout changes both.
        placeList.push_back({{"PlaceType", place.name}, {"IconType", PlaceIcon(place.name)}, {"PlacePoint", {{"$ref", placeId}}}});
        ++placeId;
    }
    places["children"] = std::move(placeObjects);
    places["components"] = Json::array({{{"$type", "Zumbra.Velk.Common.Map.MapPlacesHelper"}, {"places", std::move(placeList)}}});
    objects.push_back(std::move(places));

    // Waypoints get neither ids nor components, as nothing in the scene refers to them; their
    // names are all there is to find them by.
    Json waypoints = Object("Waypoints", {});
    Json waypointObjects = Json::array();
    for (const CityPlace& point : layout.waypoints)
        waypointObjects.push_back(Object(point.name, point.position, {0.0f, point.yaw, 0.0f}));
    waypoints["children"] = std::move(waypointObjects);
    objects.push_back(std::move(waypoints));

    objects.push_back(SignalsJson(layout));

    return {{"objects", std::move(objects)}};
}

// Writes the graph as it stands, direction of the links included. A link is an index into the
// point list, so the points must go out in graph order with none skipped, unlike in GpsMapText,
// which renumbers them.
std::string RoadMapText(const std::vector<CityRoadPoint>& graph)
{
    Json points = Json::array();
    for (const CityRoadPoint& p : graph) {
        Json point = {{"Spawner", p.spawner}, {"Parking", p.parking}, {"Point", Vec(p.position)},
                      {"SpeedLimit", Round(p.speedLimit)}};
        // A point that leads nowhere has no link key at all, instead of an empty list.
        if (!p.links.empty())
            point["LinkedPointIndexes"] = p.links;
        points.push_back(std::move(point));
    }
    const Json map = {{"$type", "Zumbra.Velk.Mission.RoadSystem.RoadMap"}, {"points", std::move(points)}};
    return map.dump() + "\n";
}

// Works on its own neighbour lists in four steps: link what may stay, prune dead ends, thin the
// straights, renumber. The steps rely on the lists being symmetric and free of duplicates and
// self-links, which makes a list's length the number of distinct neighbours.
std::string GpsMapText(const std::vector<CityRoadPoint>& graph)
{
    // The route finder's graph is undirected and thinner than the traffic's: every car link also runs back, the
    // parking bays (and the kerb points that only lead out of them) are left out, and a node in the middle of a
    // straight stretch goes while its neighbours stay within the 40 m the route looks around a position.
    constexpr float kMaxSpan = 40.0f;
    const std::size_t count = graph.size();
    std::vector<std::vector<int>> links(count);
    // Enters the link on both sides and skips what is already there, so a pair of opposite car
    // links becomes one undirected link.
    const auto link = [&links](int a, int b) {
        if (a == b)
            return;
        auto& la = links[static_cast<std::size_t>(a)];
        if (std::find(la.begin(), la.end(), b) == la.end())
            la.push_back(b);
        auto& lb = links[static_cast<std::size_t>(b)];
        if (std::find(lb.begin(), lb.end(), a) == lb.end())
            lb.push_back(a);
    };
    // Takes b out of a's list only. The callers clear the other node's list themselves, which
    // keeps the two sides in step.
    const auto unlink = [&links](int a, int b) {
        auto& la = links[static_cast<std::size_t>(a)];
        la.erase(std::remove(la.begin(), la.end(), b), la.end());
    };
    std::vector<bool> kept(count, true);
    for (std::size_t i = 0; i < count; ++i) {
        if (graph[i].parking)
            kept[i] = false;
    }
    for (std::size_t i = 0; i < count; ++i) {
        for (const int j : graph[i].links) {
            // Links that point outside the graph or touch a parking bay are dropped here, so no
            // later step has to check an index again.
            if (j >= 0 && static_cast<std::size_t>(j) < count && kept[i] && kept[static_cast<std::size_t>(j)])
                link(static_cast<int>(i), j);
        }
    }
    // Dead ends left by the bays go, one node at a time back to the road.
    for (bool pruned = true; pruned;) {
        pruned = false;
        for (std::size_t i = 0; i < count; ++i) {
            if (kept[i] && links[i].size() <= 1) {
                for (const int j : links[i])
                    unlink(j, static_cast<int>(i));
                links[i].clear();
                kept[i] = false;
                pruned = true;
            }
        }
    }
    // One pass is enough to thin a stretch, because each node sees the links left by earlier
    // removals. With nodes at 0, 10, 20, 30, 40 and 50 m visited in that order, those at 10, 20
    // and 30 go, as the joined link grows to 20, 30 and then 40 m. The node at 40 stays, since 0
    // to 50 is over the limit.
    for (std::size_t i = 0; i < count; ++i) {
        if (!kept[i] || links[i].size() != 2)
            continue;
        const int a = links[i][0], b = links[i][1];
        const engine::Vector3 pa = graph[static_cast<std::size_t>(a)].position;
        const engine::Vector3 pb = graph[static_cast<std::size_t>(b)].position;
        const engine::Vector3 pi = graph[i].position;
        // The direction into the node is compared with the direction out of it, so going straight
        // on gives an angle of 0 and turning back gives 180 degrees.
        const bool straight = engine::Vector3::Angle(pi - pa, pb - pi) < 1.0f;
        // If a and b are already neighbours, removing this node would add no new link and cost
        // each of them one, which could leave a new dead end after the pruning is over.
        const bool linked = std::find(links[static_cast<std::size_t>(a)].begin(), links[static_cast<std::size_t>(a)].end(), b) !=
                            links[static_cast<std::size_t>(a)].end();
        if (!straight || linked || engine::Vector3::Distance(pa, pb) > kMaxSpan)
            continue;
        unlink(a, static_cast<int>(i));
        unlink(b, static_cast<int>(i));
        links[i].clear();
        kept[i] = false;
        link(a, b);
    }
    // Numbers the survivors without gaps before any point is written, since a link may lead to a
    // later node. Kept flags yes, no, yes, yes give 0, -1, 1, 2. The -1 never reaches the file,
    // because a removed node has also been taken out of its neighbours' lists.
    std::vector<int> index(count, -1);
    int next = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (kept[i])
            index[i] = next++;
    }
    Json points = Json::array();
    for (std::size_t i = 0; i < count; ++i) {
        if (!kept[i])
            continue;
        std::vector<int> renamed;
        for (const int j : links[i])
            renamed.push_back(index[static_cast<std::size_t>(j)]);
        points.push_back({{"Point", Vec(graph[i].position)}, {"LinkedPointIndexes", renamed}, {"MapIndex", index[i]}});
    }
    const Json map = {{"$type", "Zumbra.Velk.Mission.GPS.GpsMap"}, {"gpsPoints", std::move(points)}};
    return map.dump() + "\n";
}

// The parts' real heights are dropped in favour of fixed levels. Slabs are 0.1 thick and levels
// 0.1 apart, so the land fills 0.05 to 0.15 and a block on it 0.15 to 0.25, and faces seen from
// above do not share a height with what they cover.
nlohmann::ordered_json CityMapPrefabJson(const CityLayout& layout)
{
    // The city seen from above, flat: the land in asphalt grey, then blocks, parks, ponds, piers and building
    // footprints, each a thin slab a little above the one it lies on; the water is a slab of its own.
    const auto slab = [](const std::string& name, const engine::Vector3& center, float sx, float sz, float yaw,
                         float height, const engine::Color& color) {
        Json o = Object(name, {center.x, height, center.z}, {0.0f, yaw, 0.0f});
        o["components"] = Json::array({{{"$type", "engine.MeshFilter"}, {"size", Vec({sx, 0.1f, sz})}, {"primitive", "Box"}},
                                       {{"$type", "engine.MeshRenderer"}, {"color", Rgba(color)}}});
        return o;
    };
    Json children = Json::array();
    const engine::Vector3 waterCenter = (layout.waterMin + layout.waterMax) * 0.5f;
    const engine::Vector3 waterSize = layout.waterMax - layout.waterMin;
    children.push_back(slab("Water", waterCenter, waterSize.x, waterSize.z, 0.0f, 0.0f, {0.16f, 0.38f, 0.62f, 1.0f}));
    for (const CityPart& part : layout.parts) {
        float height = 0.0f;
        engine::Color color = part.color;
        switch (part.kind) {
        case PartKind::Ground: height = 0.1f; color = {0.30f, 0.31f, 0.33f, 1.0f}; break;
        case PartKind::Sidewalk: height = 0.2f; color = {0.62f, 0.62f, 0.60f, 1.0f}; break;
        case PartKind::Grass: height = 0.3f; color = {0.35f, 0.58f, 0.30f, 1.0f}; break;
        case PartKind::Path: height = 0.4f; color = {0.72f, 0.66f, 0.52f, 1.0f}; break;
        case PartKind::Pond: height = 0.4f; color = {0.20f, 0.45f, 0.70f, 1.0f}; break;
        case PartKind::Port:
            // continue inside the switch moves on to the next part, so neither other port parts
            // nor the kinds under default get a slab.
            if (part.name != "Pier")
                continue;
            height = 0.2f;
            color = {0.45f, 0.40f, 0.35f, 1.0f};
            break;
        case PartKind::Building: height = 0.5f; color = {0.42f, 0.40f, 0.46f, 1.0f}; break;
        default: continue;
        }
        children.push_back(slab(part.name, part.center, part.size.x, part.size.z, part.yaw, height, color));
    }
    // No layer of its own: the map service puts the whole model on the map layer.
    Json root = {{"name", "CityMap"}, {"children", std::move(children)}};
    return {{"root", std::move(root)}};
}

std::string CityMapPrefabText(const CityLayout& layout)
{
    return CityMapPrefabJson(layout).dump() + "\n";
}

// A part with a collider gives 8 vertices and 36 indices, and the others give nothing. Coordinates
// are rounded to millimetres like those of the scene.
nlohmann::ordered_json CityNavSoupJson(const CityLayout& layout)
{
    Json vertices = Json::array();
    Json indices = Json::array();
    int base = 0;
    for (const CityPart& part : layout.parts) {
        if (!part.collider)
            continue;
        const engine::Vector3 lo = part.center - part.size * 0.5f, hi = part.center + part.size * 0.5f;
        // The bits of corner choose the side on x, y and z: corner 5 is binary 101 and gives hi.x,
        // lo.y, hi.z. kFaces is written for this numbering, so the two must change together.
        for (int corner = 0; corner < 8; ++corner)
            vertices.push_back(Vec({corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z}));
        // Outward faces: -x, +x, -y, +y, -z, +z, two triangles each.
        static constexpr int kFaces[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
        // A face 0, 4, 6, 2 is cut into the triangles 0, 4, 6 and 0, 6, 2, which keeps the winding
        // of both. For the second box base is 8, which makes them 8, 12, 14 and 8, 14, 10.
        for (const auto& f : kFaces)
            for (int i : {f[0], f[1], f[2], f[0], f[2], f[3]})
                indices.push_back(base + i);
        base += 8;
    }
    Json source = {{"area", 0}, {"vertices", std::move(vertices)}, {"indices", std::move(indices)}};
    return {{"sources", Json::array({std::move(source)})}};
}

std::string CityNavSoupText(const CityLayout& layout)
{
    return CityNavSoupJson(layout).dump() + "\n";
}

// dump without arguments puts everything on one line, and it throws when a name is not valid
// UTF-8.
std::string CitySceneText(const CityLayout& layout)
{
    return CitySceneJson(layout).dump() + "\n";
}

// error is touched only on failure, and the target keeps its old content unless the final rename
// succeeds.
bool WriteFileAtomically(const std::string& path, const std::string& text, std::string& error)
{
    const std::filesystem::path target(path);
    std::error_code ec;
    // A bare file name has no parent, and asking for an empty folder would be an error. An
    // existing folder is none, which is why ec is checked and not the returned bool.
    if (target.has_parent_path()) {
        std::filesystem::create_directories(target.parent_path(), ec);
        if (ec) {
            error = "cannot make " + target.parent_path().string() + ": " + ec.message();
            return false;
        }
    }
    // Several build folders may write the same file at once: each writes its own temporary and renames it.
    const std::filesystem::path temp = target.string() + ".tmp." + std::to_string(::getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        // Closed by hand before the check, because buffered text may fail to reach the disk only
        // at this point. A file that could not be opened is caught by the same check.
        out.close();
        if (!out) {
            error = "cannot write " + temp.string();
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    // The temporary lies in the target's own folder, as a rename cannot cross file systems. On
    // POSIX it replaces an existing target in one step.
    std::filesystem::rename(temp, target, ec);
    if (ec) {
        // The message is built before the clean-up, since remove overwrites ec.
        error = "cannot rename " + temp.string() + " to " + path + ": " + ec.message();
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

} // namespace citygen
