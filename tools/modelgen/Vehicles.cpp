// Vehicles, weapons and props: rigid models made of named parts.
#include "tools/modelgen/ModelGen.h"
#include "tools/modelgen/Shapes.h"

#include <cmath>
#include <fstream>
#include <functional>
#include <iomanip>
#include <sstream>
#include <utility>

namespace modelgen {

using engine::ModelFile;
using engine::ModelFileMaterial;

namespace {

// The paint mask of a vehicle body: vertex red takes the first palette colour, green the second, blue the
// material's own colour (trim).
const Color kPaint0{1, 0, 0, 1};
const Color kPaint1{0, 1, 0, 1};
const Color kTrim{0, 0, 1, 1};

// Gathers the nodes, materials and meshes of one model, which refer to each other by their index
// in the vectors of `f`. Entries may only be appended: removing or reordering one would shift the
// indices already handed out.
struct Builder {
    ModelFile f;
    // -1 stands for a material not made yet. VehicleMaterials fills in paint, glass, lights,
    // rubber and metal, so it has to run before Wheel or any SubMesh call that uses them.
    int paint = -1, trim = -1, glass = -1, lights = -1, rubber = -1, metal = -1;

    int Node(std::string name, int parent, const Vector3& at = {}, const Quaternion& rotation = Quaternion::Identity())
    {
        // The position is relative to the parent, which is -1 for the root or an index returned by
        // an earlier call, so parents stand before their children. The node starts without a mesh
        // until Attach gives it one.
        f.nodes.push_back({std::move(name), parent, at, rotation, Vector3::One(), -1, -1});
        return static_cast<int>(f.nodes.size()) - 1;
    }
    int Material(std::string name, std::string shader, const Color& color, bool blend = false)
    {
        ModelFileMaterial m;
        m.name = std::move(name);
        m.shader = std::move(shader);
        m.baseColor = color;
        m.blend = blend;
        f.materials.push_back(std::move(m));
        return static_cast<int>(f.materials.size()) - 1;
    }
    void VehicleMaterials(const Color& colour0, const Color& colour1)
    {
        // This dark grey is the base colour that shows where the vertex colour is kTrim; the two
        // palette colours below show through kPaint0 and kPaint1.
        paint = Material("Paint", "Vehicle/Paint", {0.12f, 0.12f, 0.13f, 1});
        f.materials[static_cast<std::size_t>(paint)].colors = {{"_ColorVar0", colour0}, {"_ColorVar1", colour1}};
        glass = Material("Glass", "Transparent/Standard", {0.35f, 0.45f, 0.55f, 0.55f}, true);
        lights = Material("Lights", "Unlit/Color", {1, 0.95f, 0.8f, 1});
        rubber = Material("Rubber", "Standard", {0.08f, 0.08f, 0.08f, 1});
        metal = Material("Metal", "Standard", {0.6f, 0.6f, 0.62f, 1});
    }
    // Puts a finished mesh on a node.
    void Attach(int node, ShapeMesh& mesh)
    {
        // The mesh is moved out, so Attach must come after the last shape has been added. A node
        // holds one mesh index: attaching a second mesh to the same node would replace the first.
        f.meshes.push_back(std::move(mesh.Mesh()));
        f.nodes[static_cast<std::size_t>(node)].mesh = static_cast<int>(f.meshes.size()) - 1;
    }
    // A wheel node with its tyre and hub, the axle along x.
    int Wheel(const std::string& name, int parent, const Vector3& at, float radius, float width)
    {
        // The node sits at the wheel's centre, so turning it about its x axis rolls the wheel in
        // place.
        const int node = Node(name, parent, at);
        ShapeMesh m(name);
        m.SubMesh(rubber);
        m.Cylinder({-width * 0.5f, 0, 0}, {width * 0.5f, 0, 0}, radius, 20);
        m.SubMesh(metal);
        // The hub is slightly longer than the tyre, so its ends show instead of lying in the same
        // plane: at width 0.22 the tyre ends at ±0.11 and the hub at ±0.1144.
        m.Cylinder({-width * 0.52f, 0, 0}, {width * 0.52f, 0, 0}, radius * 0.55f, 12);
        Attach(node, m);
        return node;
    }
    // A seat: where one stands to get in, sits, is hit, and where hands and feet go.
    int Seat(const std::string& name, int parent, const Vector3& sit, const Vector3& open, const Quaternion& openFacing,
             const Vector3& wheel)
    {
        // `sit`, `open` and `wheel` are given in the parent's space, while the nodes below are
        // children of the seat, so `sit` is subtracted from the other two. That works because the
        // seat itself is not rotated. For the tank, open (-2.2, 0, 0.8) minus sit (0, 1.3, 0.8)
        // gives (-2.2, -1.3, 0).
        const int seat = Node(name, parent, sit);
        Node("SitPosition", seat);
        Node("OpenPosition", seat, open - sit, openFacing);
        Node("DamageCheck", seat, {0, 0, 0});
        // The hands lie 0.18 to either side of the wheel point, which is also the radius of the
        // steering wheel that Car builds, so they land on its rim.
        Node("IK_LeftHand", seat, wheel - sit + Vector3(-0.18f, 0, 0));
        Node("IK_RightHand", seat, wheel - sit + Vector3(0.18f, 0, 0));
        // Feet, knees and elbows keep fixed offsets from the seat whatever the vehicle, so only
        // the hands follow the controls.
        Node("IK_LeftFoot", seat, {-0.12f, -0.45f, 0.65f});
        Node("IK_RightFoot", seat, {0.12f, -0.45f, 0.65f});
        Node("IK_LeftKnee", seat, {-0.15f, 0.05f, 0.6f});
        Node("IK_RightKnee", seat, {0.15f, 0.05f, 0.6f});
        Node("IK_LeftElbow", seat, {-0.35f, 0.3f, 0.2f});
        Node("IK_RightElbow", seat, {0.35f, 0.3f, 0.2f});
        return seat;
    }
};

struct CarSpec {
    std::string path;
    float length, width, height; // body box
    // When `boxy` is set, Car works out the cabin's length and offset from the body length, and
    // changing cabinLength or cabinOffset in such a row has no effect.
    float cabinLength, cabinHeight, cabinOffset;
    float wheelRadius;
    Color colour0, colour1;
    int beacon; // 0 none, 1 police (red and blue), 2 ambulance (red)
    bool boxy;  // van: the cabin runs to the back
};

// Builds a car from the ground up with +z as its front: the floor comes from the wheel radius, the
// body stands on the floor and the cabin on the body, and the other parts are placed from these
// heights. With radius 0.34, height 0.7 and cabin height 0.6, the Sedan gets its floor at 0.306,
// body top at 1.006 and roof at 1.606.
GeneratedModel Car(const CarSpec& c)
{
    Builder b;
    b.VehicleMaterials(c.colour0, c.colour1);
    // Takes the part between the last slash and the four characters of ".glb"; the 5 counts the
    // slash as well. For "Vehicle/Car/Sedan.glb" the slash is at 11 and the size is 21, so 21 - 11
    // - 5 = 5 characters remain: "Sedan". The path needs a slash and that extension.
    const std::string name = c.path.substr(c.path.rfind('/') + 1, c.path.size() - c.path.rfind('/') - 5);
    const int root = b.Node(name, -1);
    const float floor = c.wheelRadius * 0.9f;
    const float bodyTop = floor + c.height;
    const float roof = bodyTop + c.cabinHeight;
    // A van of length 5 gets a cabin 4 long centred at -0.4, so it runs from -2.4 to 1.6 and
    // nearly reaches the body's rear at -2.5.
    const float cabinLength = c.boxy ? c.length * 0.8f : c.cabinLength;
    const float cabinCentre = c.boxy ? -c.length * 0.08f : c.cabinOffset;

    const int body = b.Node("Body", root);
    ShapeMesh m("Body");
    m.SubMesh(b.paint);
    m.SetColor(kPaint0);
    m.Box({0, floor + c.height * 0.5f, 0}, {c.width, c.height, c.length});
    // The slab is 0.08 thick and centred 0.04 lower, so its upper face lies exactly at `roof`, the
    // height the beacons are placed from.
    m.Box({0, roof - 0.04f, cabinCentre}, {c.width * 0.86f, 0.08f, cabinLength * 0.92f});
    m.SetColor(kPaint1);
    // Each stripe is centred on the body's side, so half of its 0.02 thickness stands out and the
    // colour is not hidden inside the body box.
    for (float side : {-1.0f, 1.0f})
        m.Box({side * c.width * 0.5f, floor + c.height * 0.55f, 0}, {0.02f, 0.08f, c.length * 0.9f});
    m.SetColor(kTrim);
    m.Box({0, floor + 0.1f, c.length * 0.5f + 0.04f}, {c.width * 1.02f, 0.16f, 0.1f});
    m.Box({0, floor + 0.1f, -c.length * 0.5f - 0.04f}, {c.width * 1.02f, 0.16f, 0.1f});
    for (float side : {-1.0f, 1.0f})
        for (float z : {-1.0f, 1.0f})
            m.Box({side * c.width * 0.42f, floor + c.height * 0.55f, z * cabinLength * 0.46f + cabinCentre},
                  {0.05f, 0.05f, 0.05f});
    // Pillars between the windows.
    for (float side : {-1.0f, 1.0f})
        for (float z : {-0.5f, 0.0f, 0.5f})
            m.Box({side * c.width * 0.42f, bodyTop + c.cabinHeight * 0.5f, cabinCentre + z * cabinLength * 0.88f},
                  {0.05f, c.cabinHeight, 0.06f});
    m.SubMesh(b.glass);
    // The red, green and blue mask is meant for the paint material; the other materials get white
    // vertices, and the colour must be reset because it carries over from the last shape.
    m.SetColor(Color::White());
    m.Box({0, bodyTop + c.cabinHeight * 0.45f, cabinCentre}, {c.width * 0.82f, c.cabinHeight * 0.9f, cabinLength * 0.88f});
    m.SubMesh(b.lights);
    for (float side : {-1.0f, 1.0f})
        m.Box({side * c.width * 0.32f, floor + c.height * 0.6f, c.length * 0.5f + 0.01f}, {0.3f, 0.12f, 0.04f});
    b.Attach(body, m);

    // The tail lights get a node, mesh and material of their own, apart from the headlights, which
    // are part of the Body mesh.
    const int back = b.Node("BackLights", root);
    ShapeMesh tail("BackLights");
    tail.SubMesh(b.Material("BackLight", "Unlit/Color", {0.9f, 0.1f, 0.1f, 1}));
    for (float side : {-1.0f, 1.0f})
        tail.Box({side * c.width * 0.34f, floor + c.height * 0.62f, -c.length * 0.5f - 0.01f}, {0.28f, 0.1f, 0.04f});
    b.Attach(back, tail);

    // Axles sit one and a half wheel radii in from the body's ends: 2.25 - 0.51 = 1.74 for the
    // Sedan.
    const float axle = c.length * 0.5f - c.wheelRadius * 1.5f;
    // The inset leaves the 0.22 wide tyre just within the body's side: on the Sedan the wheel
    // centre is at 0.9 - 0.12 = 0.78 and its outer face at 0.89. Placed at the height of their
    // radius, the wheels touch the ground at y = 0.
    const float track = c.width * 0.5f - 0.12f;
    b.Wheel("Wheel_FL", root, {-track, c.wheelRadius, axle}, c.wheelRadius, 0.22f);
    b.Wheel("Wheel_FR", root, {track, c.wheelRadius, axle}, c.wheelRadius, 0.22f);
    b.Wheel("Wheel_RL", root, {-track, c.wheelRadius, -axle}, c.wheelRadius, 0.22f);
    b.Wheel("Wheel_RR", root, {track, c.wheelRadius, -axle}, c.wheelRadius, 0.22f);

    // Doors hinge at their front edge; the driver's is on the left.
    const float doorLength = std::min(1.1f, cabinLength * 0.55f);
    // The door is centred a quarter of the cabin length ahead of the cabin's middle. On the Sedan,
    // 2.3 × 0.55 is capped to a door of 1.1, so its front is at -0.2 + 0.575 + 0.55 = 0.925 and
    // its back at -0.175.
    const float doorFront = cabinCentre + cabinLength * 0.25f + doorLength * 0.5f;
    for (const bool driver : {true, false}) {
        const float side = driver ? -1.0f : 1.0f;
        // The node stands on the hinge line, just outside the body, so turning it about y swings
        // the door. The panel therefore extends from z = 0 backwards in the node's space.
        const int hinge = b.Node(driver ? "Door_Driver" : "Door_Passenger", root, {side * (c.width * 0.5f + 0.02f), floor + c.height * 0.5f, doorFront});
        ShapeMesh door(driver ? "Door_Driver" : "Door_Passenger");
        door.SubMesh(b.paint);
        door.SetColor(kPaint0);
        door.Box({0, 0, -doorLength * 0.5f}, {0.05f, c.height * 0.9f, doorLength});
        door.SetColor(kTrim);
        // `side` puts the handle on the outer face of either door, far from the hinge at 80% of
        // the door's length.
        door.Box({side * 0.03f, c.height * 0.15f, -doorLength * 0.8f}, {0.03f, 0.04f, 0.14f});
        b.Attach(hinge, door);
    }
    const Vector3 driverSit{-c.width * 0.22f, floor + 0.25f, cabinCentre + 0.1f};
    // Shares its x with the driver's seat and lies 0.45 further forward, so the steering wheel is
    // straight ahead of the driver. Both the seat's hand nodes and the SteeringWheel node use this
    // point.
    const Vector3 wheelAt{-c.width * 0.22f, floor + c.height + 0.05f, cabinCentre + 0.55f};
    // The place to get in is on the ground, 0.55 out from the body's side and beside the door. The
    // quarter turn is mirrored for the passenger on the other side.
    b.Seat("Seat_Driver", root, driverSit, {-c.width * 0.5f - 0.55f, 0, doorFront - doorLength * 0.6f},
           Quaternion::Euler(0, 90, 0), wheelAt);
    // No steering wheel is built on this side; the mirrored wheel point only tells Seat where to
    // put the passenger's hands.
    b.Seat("Seat_Passenger", root, {c.width * 0.22f, driverSit.y, driverSit.z},
           {c.width * 0.5f + 0.55f, 0, doorFront - doorLength * 0.6f}, Quaternion::Euler(0, -90, 0),
           {c.width * 0.22f, wheelAt.y, wheelAt.z});
    const int steering = b.Node("SteeringWheel", root, wheelAt, Quaternion::Euler(-60, 0, 0));
    ShapeMesh ring("SteeringWheel");
    ring.SubMesh(b.rubber);
    // The wheel is a flat cylinder along the node's own y axis, so turning about that axis steers
    // while the node's tilt stays as it is.
    ring.Cylinder({0, -0.02f, 0}, {0, 0.02f, 0}, 0.18f, 16);
    b.Attach(steering, ring);

    if (c.beacon > 0) {
        const int lights = b.Node("BeaconLights", root, {0, roof + 0.06f, cabinCentre});
        for (int i = 0; i < 2; ++i) {
            // Lamp 0 is red in both cases; lamp 1 is blue for beacon 1 and red for beacon 2. Each
            // lamp adds its own material, even when both are red, so an ambulance has two called
            // "BeaconRed".
            const bool red = i == 0 || c.beacon == 2;
            const int node = b.Node("Beacon_" + std::to_string(i), lights, {(i == 0 ? -1.0f : 1.0f) * c.width * 0.2f, 0, 0});
            ShapeMesh lamp("Beacon_" + std::to_string(i));
            lamp.SubMesh(b.Material(red ? "BeaconRed" : "BeaconBlue", "Unlit/Color", red ? Color(1, 0.1f, 0.1f, 1) : Color(0.1f, 0.3f, 1, 1)));
            lamp.Box({}, {c.width * 0.3f, 0.1f, 0.22f});
            b.Attach(node, lamp);
        }
    }
    // The nodes from here on carry no mesh, only a name and a place, so changing either is the
    // only way they can affect a user of the model.
    b.Node("DamageParticlePoint", root, {0, bodyTop, c.length * 0.38f});
    b.Node("WayPointDetector", root, {0, floor, c.length * 0.5f + 0.3f});
    b.Node("SimpleBody", root);
    b.Node("ComplexBody", root);
    return {c.path, std::move(b.f)};
}

// The moving parts form a chain: the barrel and the machine gun are children of the turret, and
// each muzzle is a child of its gun, so turning the turret carries them all. Their positions add
// up: at rest the main muzzle is at z = -0.3 + 1.5 + 4.15 = 5.35.
GeneratedModel Tank()
{
    Builder b;
    b.VehicleMaterials({0.33f, 0.38f, 0.22f, 1}, {0.25f, 0.28f, 0.17f, 1});
    const int root = b.Node("Tank", -1);
    const int hull = b.Node("Body", root);
    ShapeMesh m("Body");
    m.SubMesh(b.paint);
    m.SetColor(kPaint0);
    m.Box({0, 1.0f, 0}, {3.0f, 0.7f, 6.6f});
    m.Box({0, 1.3f, 3.0f}, {2.6f, 0.3f, 0.8f}, engine::Quaternion::Euler(-15, 0, 0));
    m.SetColor(kPaint1);
    m.Box({0, 1.36f, -2.6f}, {2.4f, 0.04f, 1.2f});
    b.Attach(hull, m);
    // The turret's origin is at the top of the hull box, 1.0 + 0.35, and its own box starts at y =
    // 0, so it rests on the hull and turns without a gap.
    const int turret = b.Node("Turret", root, {0, 1.35f, -0.3f});
    ShapeMesh t("Turret");
    t.SubMesh(b.paint);
    t.SetColor(kPaint0);
    t.Box({0, 0.35f, 0}, {2.2f, 0.7f, 3.0f});
    t.SetColor(kPaint1);
    t.Cylinder({0.6f, 0.7f, -0.6f}, {0.6f, 0.85f, -0.6f}, 0.35f, 14);
    b.Attach(turret, t);
    const int barrel = b.Node("Barrel", turret, {0, 0.4f, 1.5f});
    ShapeMesh g("Barrel");
    g.SubMesh(b.metal);
    g.Cylinder({0, 0, 0}, {0, 0, 4.0f}, 0.11f, 14);
    g.Cylinder({0, 0, 3.7f}, {0, 0, 4.1f}, 0.15f, 14);
    b.Attach(barrel, g);
    // Lies 0.05 beyond the end of the barrel. The machine gun has a node of the same name, so the
    // two can only be told apart by their parents.
    b.Node("Muzzle", barrel, {0, 0, 4.15f});
    // Has the same x and z as the round hatch on the turret and stands 0.1 above the hatch's top
    // at 0.85.
    const int mg = b.Node("MachineGun", turret, {0.6f, 0.95f, -0.6f});
    ShapeMesh gun("MachineGun");
    gun.SubMesh(b.metal);
    gun.Cylinder({0, 0, 0}, {0, 0, 1.0f}, 0.04f, 8);
    b.Attach(mg, gun);
    b.Node("Muzzle", mg, {0, 0, 1.05f});
    for (const bool left : {true, false}) {
        const float side = left ? -1.0f : 1.0f;
        const int track = b.Node(left ? "Track_Left" : "Track_Right", root, {side * 1.3f, 0.45f, 0});
        ShapeMesh tr(left ? "Track_Left" : "Track_Right");
        // The material is made anew for each track, so each has its own _UVOffsetX and one can
        // change without the other. The next line relies on this material being the last one
        // added.
        tr.SubMesh(b.Material("Track", "Standard", {0.15f, 0.15f, 0.14f, 1}));
        b.f.materials.back().floats = {{"_UVOffsetX", 0.0f}};
        // The belt is four boxes: a longer upper run, a shorter lower run and two slanted ends
        // that join them.
        tr.Box({0, 0.42f, 0}, {0.6f, 0.08f, 6.4f});
        tr.Box({0, -0.36f, 0}, {0.6f, 0.08f, 5.8f});
        tr.Box({0, 0.0f, 3.1f}, {0.6f, 0.6f, 0.2f}, engine::Quaternion::Euler(20, 0, 0));
        tr.Box({0, 0.0f, -3.1f}, {0.6f, 0.6f, 0.2f}, engine::Quaternion::Euler(-20, 0, 0));
        b.Attach(track, tr);
        for (int i = 0; i < 5; ++i) {
            // Spaces the five wheels evenly about the middle: -2.4, -1.2, 0, 1.2 and 2.4.
            const float z = -2.4f + 1.2f * static_cast<float>(i);
            const std::string suffix = (left ? "L" : "R") + std::to_string(i);
            b.Wheel("RoadWheel_" + suffix, root, {side * 1.3f, 0.4f, z}, 0.36f, 0.5f);
            // Shares its suffix and z with the road wheel above it, such as L0 with L0, so the two
            // can be paired by name. Its height of 0.05 is the underside of the lower run: 0.45 -
            // 0.36 - 0.04.
            b.Node("TrackBone_" + suffix, root, {side * 1.3f, 0.05f, z});
        }
    }
    b.Seat("Seat_Driver", root, {0, 1.3f, 0.8f}, {-2.2f, 0, 0.8f}, Quaternion::Euler(0, 90, 0), {0, 1.6f, 1.3f});
    b.Node("DamageParticlePoint", root, {0, 1.4f, -2.6f});
    b.Node("WayPointDetector", root, {0, 0.5f, 3.6f});
    b.Node("SimpleBody", root);
    b.Node("ComplexBody", root);
    return {"Vehicle/Special/Tank.glb", std::move(b.f)};
}

GeneratedModel Helicopter()
{
    Builder b;
    b.VehicleMaterials({0.15f, 0.2f, 0.3f, 1}, {0.85f, 0.85f, 0.85f, 1});
    const int root = b.Node("HelicopterShark", -1);
    const int body = b.Node("Body", root);
    ShapeMesh m("Body");
    m.SubMesh(b.paint);
    m.SetColor(kPaint0);
    m.Ellipsoid({0, 1.5f, 0.3f}, {1.0f, 0.95f, 2.2f}, Quaternion::Identity(), 20, 12);
    // The boom starts at z = -1.6, ahead of the cabin's rear tip at 0.3 - 2.2 = -1.9, so the two
    // shapes overlap; only the far end is closed.
    m.Tube({{{0, 1.7f, -1.6f}, 0.45f, 0.4f, {}}, {{0, 1.85f, -4.0f}, 0.18f, 0.15f, {}}, {{0, 1.95f, -5.6f}, 0.1f, 0.1f, {}}}, 14, false, true);
    m.SetColor(kPaint1);
    m.Box({0, 2.5f, -5.5f}, {0.06f, 1.1f, 0.6f});
    m.Box({0, 1.9f, -4.6f}, {1.6f, 0.05f, 0.4f});
    m.SetColor(kTrim);
    for (float side : {-1.0f, 1.0f}) {
        m.Box({side * 0.8f, 0.08f, 0.3f}, {0.1f, 0.08f, 3.2f});
        // Multiplying the angle by `side` mirrors the lean of the struts, so both skids are held
        // symmetrically.
        m.Box({side * 0.7f, 0.45f, 1.1f}, {0.06f, 0.75f, 0.06f}, Quaternion::Euler(0, 0, side * 15));
        m.Box({side * 0.7f, 0.45f, -0.6f}, {0.06f, 0.75f, 0.06f}, Quaternion::Euler(0, 0, side * 15));
    }
    m.Box({0, 2.5f, 0.3f}, {0.3f, 0.25f, 0.3f});
    m.SubMesh(b.glass);
    m.SetColor(Color::White());
    m.Ellipsoid({0, 1.75f, 1.5f}, {0.85f, 0.7f, 1.2f}, Quaternion::Identity(), 16, 10);
    b.Attach(body, m);
    // The origin is the middle of the hub, where the two 10 long blades cross, so turning the node
    // about y spins them in place, each reaching 5 out.
    const int rotor = b.Node("MainRotor", root, {0, 2.7f, 0.3f});
    ShapeMesh r("MainRotor");
    r.SubMesh(b.rubber);
    r.Cylinder({0, -0.08f, 0}, {0, 0.08f, 0}, 0.18f, 10);
    r.Box({0, 0, 0}, {10.0f, 0.04f, 0.3f});
    r.Box({0, 0, 0}, {0.3f, 0.04f, 10.0f});
    b.Attach(rotor, r);
    // These blades lie in the y-z plane and turn about x. The offset of 0.12 keeps them clear of
    // the tail fin, which reaches only 0.03 from the middle.
    const int tail = b.Node("TailRotor", root, {0.12f, 2.5f, -5.6f});
    ShapeMesh tr("TailRotor");
    tr.SubMesh(b.rubber);
    tr.Box({0, 0, 0}, {0.04f, 1.5f, 0.15f});
    tr.Box({0, 0, 0}, {0.04f, 0.15f, 1.5f});
    b.Attach(tail, tr);
    for (const bool left : {true, false}) {
        const int gun = b.Node(left ? "Gun_Left" : "Gun_Right", root, {(left ? -1.0f : 1.0f) * 1.05f, 1.1f, 1.0f});
        ShapeMesh g(left ? "Gun_Left" : "Gun_Right");
        g.SubMesh(b.metal);
        g.Cylinder({0, 0, -0.5f}, {0, 0, 0.6f}, 0.07f, 10);
        b.Attach(gun, g);
        b.Node("Muzzle", gun, {0, 0, 0.65f});
    }
    b.Seat("Seat_Driver", root, {-0.35f, 1.3f, 1.1f}, {-1.8f, 0, 1.0f}, Quaternion::Euler(0, 90, 0), {-0.35f, 1.4f, 1.6f});
    b.Seat("Seat_Passenger", root, {0.35f, 1.3f, 1.1f}, {1.8f, 0, 1.0f}, Quaternion::Euler(0, -90, 0), {0.35f, 1.4f, 1.6f});
    b.Node("DamageParticlePoint", root, {0, 2.4f, -0.6f});
    b.Node("SimpleBody", root);
    b.Node("ComplexBody", root);
    return {"Vehicle/Special/HelicopterShark.glb", std::move(b.f)};
}

GeneratedModel Aircraft()
{
    Builder b;
    b.VehicleMaterials({0.85f, 0.8f, 0.2f, 1}, {0.8f, 0.15f, 0.1f, 1});
    const int root = b.Node("Aircraft", -1);
    const int body = b.Node("Body", root);
    ShapeMesh m("Body");
    m.SubMesh(b.paint);
    m.SetColor(kPaint0);
    // The rings run from nose to tail and both ends are closed, since neither is covered by
    // another part of the body.
    m.Tube({{{0, 1.4f, 2.6f}, 0.3f, 0.3f, {}}, {{0, 1.45f, 1.8f}, 0.55f, 0.6f, {}}, {{0, 1.5f, -0.5f}, 0.5f, 0.55f, {}},
            {{0, 1.7f, -3.5f}, 0.15f, 0.15f, {}}},
           16, true, true);
    m.Box({0, 1.3f, 0.6f}, {9.0f, 0.12f, 1.5f});
    m.Box({0, 1.75f, -3.3f}, {3.0f, 0.08f, 0.8f});
    m.SetColor(kPaint1);
    m.Box({0, 2.3f, -3.3f}, {0.08f, 1.1f, 0.9f});
    for (float side : {-1.0f, 1.0f})
        m.Box({side * 4.2f, 1.31f, 0.6f}, {0.6f, 0.13f, 1.5f});
    m.SetColor(kTrim);
    for (float side : {-1.0f, 1.0f})
        m.Box({side * 0.9f, 0.7f, 1.2f}, {0.06f, 1.0f, 0.08f}, Quaternion::Euler(0, 0, side * 20));
    m.SubMesh(b.glass);
    m.SetColor(Color::White());
    m.Ellipsoid({0, 2.0f, 0.9f}, {0.4f, 0.35f, 0.9f}, Quaternion::Identity(), 14, 8);
    b.Attach(body, m);
    // The blades lie in the x-y plane, so the propeller turns about z. It stands 0.35 ahead of the
    // fuselage's front ring at 2.6.
    const int prop = b.Node("Propeller", root, {0, 1.4f, 2.95f});
    ShapeMesh p("Propeller");
    p.SubMesh(b.rubber);
    p.Box({0, 0, 0}, {0.15f, 2.2f, 0.05f});
    p.Box({0, 0, 0}, {2.2f, 0.15f, 0.05f});
    p.SubMesh(b.metal);
    p.Ellipsoid({0, 0, -0.05f}, {0.18f, 0.18f, 0.25f}, Quaternion::Identity(), 10, 6);
    b.Attach(prop, p);
    // Builds a control surface whose node is its hinge: the box is shifted back by half its depth,
    // so its front edge stays in place when the node turns.
    const auto surface = [&](const std::string& name, const Vector3& at, const Vector3& size) {
        const int node = b.Node(name, root, at);
        ShapeMesh s(name);
        s.SubMesh(b.paint);
        s.SetColor(kPaint1);
        s.Box({0, 0, -size.z * 0.5f}, size);
        b.Attach(node, s);
    };
    // The hinge lines match the trailing edges of the fixed parts: 0.6 - 0.75 = -0.15 for the
    // wing, and below -3.3 - 0.4 = -3.7 for the tailplane and -3.3 - 0.45 = -3.75 for the fin.
    // Moving or resizing those boxes means moving these as well.
    surface("Aileron_Left", {-3.2f, 1.3f, -0.15f}, {1.8f, 0.06f, 0.3f});
    surface("Aileron_Right", {3.2f, 1.3f, -0.15f}, {1.8f, 0.06f, 0.3f});
    surface("Elevator", {0, 1.75f, -3.7f}, {2.8f, 0.05f, 0.3f});
    surface("Rudder", {0, 2.3f, -3.75f}, {0.06f, 1.0f, 0.3f});
    b.Wheel("Wheel_Front", root, {0, 0.25f, 2.0f}, 0.25f, 0.12f);
    b.Wheel("Wheel_RL", root, {-1.2f, 0.3f, 0.9f}, 0.3f, 0.14f);
    b.Wheel("Wheel_RR", root, {1.2f, 0.3f, 0.9f}, 0.3f, 0.14f);
    b.Seat("Seat_Driver", root, {0, 1.5f, 0.8f}, {-1.6f, 0, 1.2f}, Quaternion::Euler(0, 90, 0), {0, 1.7f, 1.3f});
    b.Node("DamageParticlePoint", root, {0, 1.7f, 2.2f});
    b.Node("SimpleBody", root);
    b.Node("ComplexBody", root);
    return {"Vehicle/Special/Aircraft.glb", std::move(b.f)};
}

// Motorbikes and the bicycle: a frame, a steering fork with the front wheel, the rear wheel, a saddle.
GeneratedModel TwoWheeler(const std::string& path, bool bicycle, float wheelRadius, const Color& colour0, const Color& colour1)
{
    Builder b;
    b.VehicleMaterials(colour0, colour1);
    const std::string name = path.substr(path.rfind('/') + 1, path.size() - path.rfind('/') - 5);
    const int root = b.Node(name, -1);
    // The wheels stand half of this before and behind the origin, and the fork, handlebar point
    // and bicycle frame are placed as fractions of it, so changing it stretches the machine as a
    // whole.
    const float wheelbase = bicycle ? 1.05f : 1.45f;
    const int body = b.Node("Body", root);
    ShapeMesh m("Body");
    m.SubMesh(b.paint);
    m.SetColor(kPaint0);
    if (bicycle) {
        // The five tubes meet at shared end points: the rear axle, the saddle at (0, 0.85, -0.1),
        // the crank at (0, 0.45, 0) and the head of the frame. Moving one joint means changing
        // each tube that ends there.
        m.Cylinder({0, wheelRadius, -wheelbase * 0.5f}, {0, 0.85f, -0.1f}, 0.025f, 8);
        m.Cylinder({0, 0.45f, 0.0f}, {0, 0.85f, -0.1f}, 0.025f, 8);
        m.Cylinder({0, 0.45f, 0.0f}, {0, 0.88f, wheelbase * 0.36f}, 0.028f, 8);
        m.Cylinder({0, 0.85f, -0.1f}, {0, 0.88f, wheelbase * 0.36f}, 0.025f, 8);
        m.Cylinder({0, wheelRadius, -wheelbase * 0.5f}, {0, 0.45f, 0.0f}, 0.02f, 8);
    } else {
        m.Ellipsoid({0, 0.85f, 0.2f}, {0.22f, 0.17f, 0.4f}, Quaternion::Identity(), 14, 8);
        m.SetColor(kPaint1);
        m.Box({0, 0.55f, 0.0f}, {0.3f, 0.3f, 0.6f});
        m.SetColor(kTrim);
        m.Cylinder({0.12f, 0.4f, -0.1f}, {0.14f, 0.45f, -0.8f}, 0.05f, 10);
    }
    m.SubMesh(b.rubber);
    m.Box({0, bicycle ? 0.9f : 0.88f, bicycle ? -0.12f : -0.3f}, {bicycle ? 0.12f : 0.28f, 0.06f, bicycle ? 0.25f : 0.55f});
    b.Attach(body, m);
    // The origin is at the top of the fork, with the bar above and the leg below, so turning the
    // node about its tilted axis steers. The front wheel is a child of the root and not of the
    // fork, so it has to be turned separately.
    const int fork = b.Node("Fork", root, {0, bicycle ? 0.9f : 1.0f, wheelbase * 0.38f}, Quaternion::Euler(-20, 0, 0));
    ShapeMesh fm("Fork");
    fm.SubMesh(b.metal);
    fm.Cylinder({0, 0, 0}, {0, -(bicycle ? 0.62f : 0.75f), 0.0f}, 0.03f, 8);
    fm.Cylinder({-0.3f, 0.12f, -0.05f}, {0.3f, 0.12f, -0.05f}, 0.02f, 8);
    b.Attach(fork, fm);
    b.Node("Handlebar", fork, {0, 0.12f, -0.05f});
    b.Wheel("Wheel_Front", root, {0, wheelRadius, wheelbase * 0.5f}, wheelRadius, bicycle ? 0.04f : 0.12f);
    b.Wheel("Wheel_Rear", root, {0, wheelRadius, -wheelbase * 0.5f}, wheelRadius, bicycle ? 0.04f : 0.16f);
    if (bicycle) {
        const int crank = b.Node("Crank", root, {0, 0.45f, 0.0f});
        ShapeMesh cm("Crank");
        cm.SubMesh(b.metal);
        cm.Cylinder({-0.09f, 0, 0}, {0.09f, 0, 0}, 0.08f, 12);
        cm.Box({-0.1f, 0, 0}, {0.02f, 0.34f, 0.03f});
        cm.Box({0.1f, 0, 0}, {0.02f, 0.34f, 0.03f});
        b.Attach(crank, cm);
        for (const bool left : {true, false}) {
            // Being children of the crank, the pedals go round with it. They start half a turn
            // apart, the left one at y = -0.16 and the right one at 0.16, near the ends of arms
            // that reach ±0.17.
            const int pedal = b.Node(left ? "Pedal_Left" : "Pedal_Right", crank, {(left ? -1.0f : 1.0f) * 0.14f, (left ? -1.0f : 1.0f) * 0.16f, 0});
            ShapeMesh pm(left ? "Pedal_Left" : "Pedal_Right");
            pm.SubMesh(b.rubber);
            pm.Box({}, {0.1f, 0.02f, 0.08f});
            b.Attach(pedal, pm);
        }
        // Lies at the crank's centre but hangs on the root, so it does not turn when the crank
        // does.
        b.Node("FeetRotation", root, {0, 0.45f, 0.0f});
    }
    b.Seat("Seat_Driver", root, {0, bicycle ? 0.95f : 0.92f, bicycle ? -0.12f : -0.3f}, {-0.8f, 0, 0}, Quaternion::Euler(0, 90, 0),
           {0, bicycle ? 1.05f : 1.1f, wheelbase * 0.33f});
    b.Node("DamageParticlePoint", root, {0, 0.7f, 0.2f});
    b.Node("WayPointDetector", root, {0, 0.3f, wheelbase * 0.5f + 0.4f});
    b.Node("SimpleBody", root);
    b.Node("ComplexBody", root);
    return {path, std::move(b.f)};
}

// ---- weapons: grip at the origin, barrel along +z

enum class Kind { Pistol, Smg, Shotgun, Rifle, Heavy, Launcher, Blade, Club, Mounted };

// `id` is the path below the models folder without ".glb". `kind` alone chooses the shape and
// `size` stretches it, mainly along the barrel.
struct WeaponSpec {
    std::string id;
    Kind kind;
    float size;
    Color colour;
};

// Builds every weapon as a single Body mesh plus mesh-less nodes for the places where shots leave
// and hands hold. Each case adds its shapes and sets barrelEnd to where its barrel or blade ends;
// the nodes are made from these after the switch.
GeneratedModel Weapon(const WeaponSpec& w)
{
    Builder b;
    const int body = b.Material("Weapon", "Standard", w.colour);
    const int dark = b.Material("WeaponDark", "Standard", {0.12f, 0.12f, 0.13f, 1});
    // Without a slash, rfind gives npos and npos + 1 wraps to 0, so the whole id becomes the name.
    const std::string name = w.id.substr(w.id.rfind('/') + 1);
    const int root = b.Node(name, -1);
    const int node = b.Node("Body", root);
    ShapeMesh m("Body");
    const float s = w.size;
    float barrelEnd = 0.2f;
    // Stands for the kinds whose case sets no fore grip of its own: Blade, Club and Mounted.
    Vector3 foreGrip{0, 0, 0.15f};
    switch (w.kind) {
    case Kind::Pistol:
        m.SubMesh(body);
        m.Box({0, 0.06f, 0.06f * s}, {0.035f, 0.045f, 0.2f * s});
        m.SubMesh(dark);
        // The grip has a fixed size so that it fits a hand, while the slide above it is stretched
        // by `s`.
        m.Box({0, -0.02f, 0}, {0.03f, 0.11f, 0.045f}, Quaternion::Euler(-15, 0, 0));
        // The slide's front face: its centre at 0.06 plus half of 0.2, times the size. A size of
        // 1.2 puts it at 0.192.
        barrelEnd = 0.16f * s;
        foreGrip = {0, -0.03f, 0.02f};
        break;
    case Kind::Smg:
    case Kind::Rifle:
    case Kind::Shotgun:
    case Kind::Heavy: {
        // The long guns share one layout laid out in fractions of this length. A rifle of size 1
        // has a receiver ending at 0.525 × 0.85 = 0.446, a barrel from 0.3825, so the two overlap,
        // to 0.7225, and its fore grip at 0.34.
        const float len = w.kind == Kind::Smg ? 0.45f : (w.kind == Kind::Heavy ? 1.1f : 0.85f);
        m.SubMesh(body);
        m.Box({0, 0.05f, len * 0.25f * s}, {0.05f, 0.08f, len * 0.55f * s});
        m.Box({0, 0.03f, -0.18f * s}, {0.045f, 0.09f, 0.3f * s});
        m.SubMesh(dark);
        m.Box({0, -0.04f, 0}, {0.035f, 0.1f, 0.045f}, Quaternion::Euler(-15, 0, 0));
        m.Box({0, -0.05f, len * 0.2f * s}, {0.035f, 0.12f, 0.05f});
        const float radius = w.kind == Kind::Shotgun ? 0.022f : 0.014f;
        m.Cylinder({0, 0.06f, len * 0.45f * s}, {0, 0.06f, len * 0.85f * s}, radius, 10);
        if (w.kind == Kind::Heavy)
            m.Box({0, -0.06f, len * 0.3f * s}, {0.12f, 0.1f, 0.12f});
        barrelEnd = len * 0.85f * s;
        foreGrip = {0, 0.0f, len * 0.4f * s};
        break;
    }
    case Kind::Launcher:
        m.SubMesh(body);
        // The tube reaches behind the grip as well as ahead of it, and its axis at 0.09 is the
        // height the Muzzle node takes for this kind.
        m.Cylinder({0, 0.09f, -0.45f * s}, {0, 0.09f, 0.6f * s}, 0.065f, 14);
        m.SubMesh(dark);
        m.Box({0, -0.02f, 0}, {0.035f, 0.1f, 0.045f});
        m.Box({0, -0.02f, 0.25f * s}, {0.035f, 0.1f, 0.045f});
        barrelEnd = 0.6f * s;
        foreGrip = {0, -0.02f, 0.25f * s};
        break;
    case Kind::Blade:
        m.SubMesh(dark);
        m.Cylinder({0, 0, -0.08f}, {0, 0, 0.06f}, 0.018f, 8);
        m.Box({0, 0, 0.065f}, {0.08f, 0.015f, 0.015f});
        m.SubMesh(body);
        // The blade begins at 0.07, just past the guard, and only its length follows the size: at
        // 0.4 it is 0.28 long and its tip, barrelEnd, is at 0.35.
        m.Box({0, 0, 0.07f + 0.35f * s}, {0.004f, 0.04f, 0.7f * s});
        barrelEnd = 0.07f + 0.7f * s;
        break;
    case Kind::Club:
        m.SubMesh(dark);
        m.Cylinder({0, 0, -0.1f}, {0, 0, 0.1f}, 0.02f, 8);
        m.SubMesh(body);
        // The shaft widens towards the head. Its near end stays open because it meets the closed
        // end of the handle at z = 0.1.
        m.Tube({{{0, 0, 0.1f}, 0.022f, 0.022f, {}}, {{0, 0, 0.1f + 0.7f * s}, 0.04f, 0.04f, {}}}, 10, false, true);
        m.Box({0, 0.04f, 0.1f + 0.7f * s}, {0.04f, 0.12f, 0.08f});
        barrelEnd = 0.1f + 0.7f * s;
        break;
    case Kind::Mounted:
        m.SubMesh(body);
        m.Box({0, 0, 0}, {0.2f, 0.2f, 0.4f * s});
        m.SubMesh(dark);
        // Here the thickness scales too, not just the length. The barrel starts at the front of
        // the housing: for size 2 it runs from 0.4 to 2.4.
        m.Cylinder({0, 0, 0.2f * s}, {0, 0, 1.2f * s}, 0.04f * s, 10);
        barrelEnd = 1.2f * s;
        break;
    }
    b.Attach(node, m);
    // WeaponPrefabs looks up this node and SubShoot by name to place its points, so renaming one
    // here means renaming it there.
    b.Node("Muzzle", root, {0, w.kind == Kind::Launcher ? 0.09f : 0.06f, barrelEnd});
    b.Node("SubShoot", root, {0.03f, 0.07f, 0.02f});
    b.Node("Grip", root);
    b.Node("ForeGrip", root, foreGrip);
    return {w.id + ".glb", std::move(b.f)};
}

// ---- props

GeneratedModel Prop(const std::string& name, const std::function<void(Builder&, int)>& build)
{
    // The callback adds everything to this builder under the root it is given. The builder is gone
    // when this function returns, so a callback must not keep a reference to it.
    Builder b;
    const int root = b.Node(name, -1);
    build(b, root);
    return {"Prop/" + name + ".glb", std::move(b.f)};
}

// Makes a one-material part at the root's origin, using `name` for the node, the mesh and the
// material alike. The callback only adds shapes, as the sub-mesh is already chosen and Attach
// follows it.
void Solid(Builder& b, int root, const std::string& name, const Color& colour, const std::function<void(ShapeMesh&)>& shape,
           const char* shader = "Standard")
{
    const int node = b.Node(name, root);
    ShapeMesh m(name);
    m.SubMesh(b.Material(name, shader, colour));
    shape(m);
    b.Attach(node, m);
}

} // namespace

std::vector<GeneratedModel> Weapons()
{
    const Color steel{0.3f, 0.3f, 0.33f, 1}, black{0.15f, 0.15f, 0.16f, 1}, wood{0.45f, 0.3f, 0.15f, 1},
        olive{0.35f, 0.38f, 0.25f, 1}, silver{0.75f, 0.75f, 0.78f, 1}, gold{0.8f, 0.65f, 0.2f, 1};
    // A new row is enough to get both the model and its prefab, since WeaponPrefabs walks over
    // this same list. The folder comes from the id and the shape from the kind: the RPG is filed
    // under Heavy but built as a Launcher.
    const WeaponSpec specs[] = {
        {"Weapon/Pistol/AssaultRevolver", Kind::Pistol, 1.2f, silver}, {"Weapon/Pistol/ColtM4", Kind::Pistol, 1.0f, steel},
        {"Weapon/Pistol/AerostatGun", Kind::Pistol, 1.3f, {0.9f, 0.4f, 0.6f, 1}}, {"Weapon/Pistol/G71", Kind::Pistol, 1.0f, black},
        {"Weapon/Pistol/P20", Kind::Pistol, 0.9f, black},            {"Weapon/Pistol/TaurBull", Kind::Pistol, 1.1f, silver},
        {"Weapon/Pistol/G71_Quest", Kind::Pistol, 1.0f, gold},       {"Weapon/SMG/AS2", Kind::Smg, 1.0f, black},
        {"Weapon/SMG/Chick", Kind::Smg, 0.9f, steel},                {"Weapon/SMG/Edon", Kind::Smg, 1.0f, olive},
        {"Weapon/SMG/EGRM", Kind::Smg, 1.1f, black},                 {"Weapon/SMG/TRP", Kind::Smg, 1.0f, steel},
        {"Weapon/Shotgun/Be4", Kind::Shotgun, 1.0f, wood},           {"Weapon/Shotgun/Strikemace", Kind::Shotgun, 0.9f, black},
        {"Weapon/Shotgun/T4", Kind::Shotgun, 1.0f, steel},           {"Weapon/Rifle/AAW1", Kind::Rifle, 1.0f, olive},
        {"Weapon/Rifle/AssaultGun", Kind::Rifle, 1.0f, black},       {"Weapon/Rifle/MA", Kind::Rifle, 0.95f, steel},
        {"Weapon/Rifle/MGun", Kind::Rifle, 1.05f, wood},             {"Weapon/Rifle/TF9", Kind::Rifle, 1.1f, black},
        {"Weapon/Heavy/G4", Kind::Heavy, 0.9f, olive},               {"Weapon/Heavy/ImpulseRifle", Kind::Heavy, 1.0f, {0.3f, 0.5f, 0.8f, 1}},
        {"Weapon/Heavy/MachineGun", Kind::Heavy, 1.0f, black},       {"Weapon/Heavy/RPG", Kind::Launcher, 1.0f, olive},
        {"Weapon/Melee/Bagette", Kind::Club, 0.9f, {0.85f, 0.65f, 0.35f, 1}}, {"Weapon/Melee/Bayonet", Kind::Blade, 0.4f, silver},
        {"Weapon/Melee/Cane", Kind::Club, 1.1f, wood},               {"Weapon/Melee/HockeyClub", Kind::Club, 1.4f, wood},
        {"Weapon/Melee/K25", Kind::Blade, 0.35f, steel},             {"Weapon/Melee/Machete", Kind::Blade, 0.75f, silver},
        {"Weapon/Melee/Megacatana", Kind::Blade, 1.3f, silver},      {"Weapon/Melee/Katana_quest", Kind::Blade, 1.1f, gold},
        {"Weapon/Melee/Pixkaxe", Kind::Club, 1.0f, steel},           {"Weapon/Melee/WorkHummer", Kind::Club, 0.5f, steel},
        {"Weapon/Vehicle/AbramsGun", Kind::Mounted, 2.0f, olive},    {"Weapon/Vehicle/AbramsMiniGun", Kind::Mounted, 0.8f, black},
        {"Weapon/Vehicle/HelicopterMachineGun", Kind::Mounted, 0.8f, black},
        {"Weapon/Vehicle/HelicopterLauncherGun", Kind::Mounted, 1.0f, olive},
        {"Weapon/Vehicle/VehicleGrenadeLauncher", Kind::Mounted, 0.9f, steel},
    };
    std::vector<GeneratedModel> out;
    for (const WeaponSpec& w : specs)
        out.push_back(Weapon(w));
    return out;
}

std::vector<GeneratedModel> Vehicles()
{
    // The rows are filled in by position: length, width, height, cabin length, cabin height, cabin
    // offset, wheel radius, two colours, beacon, boxy. Swapping two of the float fields in CarSpec
    // would still compile and quietly change every car.
    const CarSpec cars[] = {
        {"Vehicle/Car/Ambulance.glb", 5.0f, 2.1f, 1.1f, 3.0f, 0.9f, -0.3f, 0.38f, {0.95f, 0.95f, 0.95f, 1}, {0.85f, 0.1f, 0.1f, 1}, 2, true},
        {"Vehicle/Car/Dodge.glb", 4.8f, 1.9f, 0.7f, 2.0f, 0.55f, -0.3f, 0.36f, {0.55f, 0.1f, 0.08f, 1}, {0.1f, 0.1f, 0.1f, 1}, 0, false},
        {"Vehicle/Car/Hummer.glb", 4.7f, 2.2f, 0.95f, 2.6f, 0.7f, -0.2f, 0.45f, {0.55f, 0.5f, 0.35f, 1}, {0.3f, 0.3f, 0.25f, 1}, 0, false},
        {"Vehicle/Car/Jeep.glb", 4.0f, 1.9f, 0.85f, 2.2f, 0.75f, -0.3f, 0.42f, {0.2f, 0.35f, 0.2f, 1}, {0.1f, 0.1f, 0.1f, 1}, 0, false},
        {"Vehicle/Car/MiniCooper.glb", 3.4f, 1.7f, 0.65f, 1.9f, 0.6f, -0.2f, 0.3f, {0.2f, 0.45f, 0.2f, 1}, {0.95f, 0.95f, 0.95f, 1}, 0, false},
        {"Vehicle/Car/Police/Police.glb", 4.6f, 1.85f, 0.7f, 2.2f, 0.6f, -0.2f, 0.35f, {0.1f, 0.1f, 0.12f, 1}, {0.95f, 0.95f, 0.95f, 1}, 1, false},
        {"Vehicle/Car/Porsche.glb", 4.4f, 1.85f, 0.55f, 1.9f, 0.5f, -0.4f, 0.34f, {0.85f, 0.75f, 0.1f, 1}, {0.1f, 0.1f, 0.1f, 1}, 0, false},
        {"Vehicle/Car/Sedan.glb", 4.5f, 1.8f, 0.7f, 2.3f, 0.6f, -0.2f, 0.34f, {0.15f, 0.3f, 0.65f, 1}, {0.8f, 0.8f, 0.8f, 1}, 0, false},
        {"Vehicle/Car/Van.glb", 5.0f, 2.0f, 1.0f, 3.0f, 0.9f, -0.3f, 0.36f, {0.9f, 0.9f, 0.85f, 1}, {0.2f, 0.4f, 0.7f, 1}, 0, true},
        {"Vehicle/Tutorial/Car/QuestCarDodge.glb", 4.8f, 1.9f, 0.7f, 2.0f, 0.55f, -0.3f, 0.36f, {0.1f, 0.1f, 0.1f, 1}, {0.8f, 0.6f, 0.1f, 1}, 0, false},
    };
    std::vector<GeneratedModel> out;
    for (const CarSpec& c : cars)
        out.push_back(Car(c));
    out.push_back(Tank());
    out.push_back(TwoWheeler("Vehicle/Moto/Chopper.glb", false, 0.36f, {0.1f, 0.1f, 0.1f, 1}, {0.7f, 0.7f, 0.72f, 1}));
    out.push_back(Helicopter());
    out.push_back(TwoWheeler("Vehicle/Moto/Sport.glb", false, 0.32f, {0.8f, 0.15f, 0.1f, 1}, {0.95f, 0.95f, 0.95f, 1}));
    out.push_back(Aircraft());
    out.push_back(TwoWheeler("Vehicle/Moto/Bicycle.glb", true, 0.34f, {0.2f, 0.5f, 0.8f, 1}, {0.9f, 0.9f, 0.9f, 1}));
    return out;
}

std::vector<GeneratedModel> Props()
{
    std::vector<GeneratedModel> out;
    out.push_back(Prop("Crate", [](Builder& b, int r) { Solid(b, r, "Body", {0.55f, 0.4f, 0.2f, 1}, [](ShapeMesh& m) { m.Box({0, 0.5f, 0}, {1, 1, 1}); }); }));
    out.push_back(Prop("Barrel", [](Builder& b, int r) { Solid(b, r, "Body", {0.7f, 0.2f, 0.1f, 1}, [](ShapeMesh& m) { m.Cylinder({0, 0, 0}, {0, 0.9f, 0}, 0.3f, 18); }); }));
    out.push_back(Prop("TrafficCone", [](Builder& b, int r) {
        Solid(b, r, "Body", {0.95f, 0.45f, 0.05f, 1}, [](ShapeMesh& m) {
            // A tube from radius 0.16 to 0.02 gives the cone; its lower ring lies on the top face
            // of the 0.02 thick base plate.
            m.Tube({{{0, 0.02f, 0}, 0.16f, 0.16f, {}}, {{0, 0.7f, 0}, 0.02f, 0.02f, {}}}, 14, true, true);
            m.Box({0, 0.01f, 0}, {0.4f, 0.02f, 0.4f});
        });
    }));
    out.push_back(Prop("Bench", [](Builder& b, int r) {
        Solid(b, r, "Body", {0.5f, 0.33f, 0.18f, 1}, [](ShapeMesh& m) {
            m.Box({0, 0.45f, 0}, {1.8f, 0.06f, 0.45f});
            m.Box({0, 0.75f, -0.22f}, {1.8f, 0.35f, 0.05f});
            for (float x : {-0.8f, 0.8f})
                m.Box({x, 0.22f, 0}, {0.06f, 0.45f, 0.4f});
        });
        // At the seat's top face, 0.45 + 0.03, and slightly forward, away from the backrest.
        b.Node("SitPosition", r, {0, 0.48f, 0.05f});
    }));
    out.push_back(Prop("TrashBin", [](Builder& b, int r) { Solid(b, r, "Body", {0.2f, 0.4f, 0.25f, 1}, [](ShapeMesh& m) { m.Cylinder({0, 0, 0}, {0, 0.95f, 0}, 0.28f, 16); }); }));
    out.push_back(Prop("Hydrant", [](Builder& b, int r) {
        Solid(b, r, "Body", {0.8f, 0.1f, 0.1f, 1}, [](ShapeMesh& m) {
            m.Cylinder({0, 0, 0}, {0, 0.6f, 0}, 0.12f, 14);
            m.Ellipsoid({0, 0.62f, 0}, {0.13f, 0.1f, 0.13f}, Quaternion::Identity(), 12, 6);
            m.Cylinder({-0.2f, 0.4f, 0}, {0.2f, 0.4f, 0}, 0.05f, 8);
        });
    }));
    out.push_back(Prop("StreetLamp", [](Builder& b, int r) {
        Solid(b, r, "Pole", {0.2f, 0.2f, 0.22f, 1}, [](ShapeMesh& m) {
            m.Cylinder({0, 0, 0}, {0, 5.0f, 0}, 0.08f, 10);
            m.Cylinder({0, 5.0f, 0}, {0, 5.0f, 1.0f}, 0.05f, 8);
        });
        // The lamp is a node of its own with an unlit material, apart from the pole. Its top at
        // 4.95 meets the underside of the arm, 5.0 - 0.05.
        const int lamp = b.Node("Lamp", r, {0, 4.9f, 1.0f});
        ShapeMesh m("Lamp");
        m.SubMesh(b.Material("Lamp", "Unlit/Color", {1, 0.95f, 0.75f, 1}));
        m.Box({}, {0.3f, 0.1f, 0.5f});
        b.Attach(lamp, m);
    }));
    out.push_back(Prop("Mailbox", [](Builder& b, int r) {
        Solid(b, r, "Body", {0.15f, 0.25f, 0.6f, 1}, [](ShapeMesh& m) {
            m.Box({0, 0.55f, 0}, {0.45f, 0.7f, 0.45f});
            for (float x : {-0.18f, 0.18f})
                m.Box({x, 0.1f, 0}, {0.05f, 0.2f, 0.4f});
        });
    }));
    out.push_back(Prop("Balloon", [](Builder& b, int r) {
        // The centre is one vertical radius up, so the balloon's lowest point is the origin, where
        // RopePoint stands.
        Solid(b, r, "Body", {0.9f, 0.2f, 0.3f, 1}, [](ShapeMesh& m) { m.Ellipsoid({0, 1.0f, 0}, {0.8f, 1.0f, 0.8f}, Quaternion::Identity(), 18, 12); });
        b.Node("RopePoint", r, {0, 0, 0});
    }));
    out.push_back(Prop("DeliveryBox", [](Builder& b, int r) {
        Solid(b, r, "Box", {0.45f, 0.5f, 0.3f, 1}, [](ShapeMesh& m) { m.Box({0, 0.5f, 0}, {1, 1, 1}); });
        for (int i = 0; i < 4; ++i) {
            // Runs through the corners of the box's top: i = 0 gives (-0.5, -0.5), 1 gives (0.5,
            // -0.5), 2 gives (-0.5, 0.5) and 3 gives (0.5, 0.5). Each node sits on its corner with
            // the canopy 2 above, so tilting the node swings the canopy about that corner.
            const float x = (i % 2 == 0 ? -0.5f : 0.5f), z = (i < 2 ? -0.5f : 0.5f);
            const int chute = b.Node("Parachute_" + std::to_string(i), r, {x, 1.0f, z});
            ShapeMesh m("Parachute_" + std::to_string(i));
            m.SubMesh(b.Material("Canopy", "Standard", {0.9f, 0.9f, 0.85f, 1}));
            m.Ellipsoid({0, 2.0f, 0}, {1.0f, 0.4f, 1.0f}, Quaternion::Identity(), 14, 6);
            b.Attach(chute, m);
        }
    }));
    for (const auto& pickup : std::vector<std::pair<std::string, Color>>{
             {"PickupAmmo", {0.3f, 0.4f, 0.2f, 1}}, {"PickupMoney", {0.2f, 0.7f, 0.3f, 1}}, {"PickupMedkit", {0.95f, 0.95f, 0.95f, 1}}}) {
        const Color colour = pickup.second;
        out.push_back(Prop(pickup.first, [colour](Builder& b, int r) {
            Solid(b, r, "Body", colour, [](ShapeMesh& m) { m.Box({0, 0.2f, 0}, {0.4f, 0.25f, 0.3f}); });
        }));
    }
    return out;
}

std::vector<GeneratedModel> AllModels()
{
    std::vector<GeneratedModel> all;
    // The functions are called one after another in this order, which is also the order of the
    // result. Each returned vector lives until its inner loop ends, so its models can be moved out
    // instead of copied.
    for (auto* part : {&Humanoids, &DefaultClothes, &Weapons, &Vehicles, &Props, &Accessories})
        for (GeneratedModel& m : (*part)())
            all.push_back(std::move(m));
    return all;
}

// Builds the weapons again and writes a small JSON scene for each: a root showing the Body mesh
// and two child points. Reading the points from the model's own nodes keeps model and prefab in
// step when a shape changes.
std::vector<GeneratedPrefab> WeaponPrefabs()
{
    std::vector<GeneratedPrefab> out;
    for (const GeneratedModel& w : Weapons()) {
        const std::string stem = w.path.substr(0, w.path.size() - 4); // without ".glb"
        const std::string name = stem.substr(stem.rfind('/') + 1);
        const auto point = [&](const char* node, const char* tag, int id) {
            // A missing node does not stop the run: a negative index puts the point at the origin.
            // The node's position is relative to its parent, which suits the prefab because Weapon
            // hangs both nodes directly on the root.
            const int i = w.file.FindNode(node);
            const Vector3 at = i >= 0 ? w.file.nodes[static_cast<std::size_t>(i)].position : Vector3{};
            std::ostringstream text;
            text << "{\"id\": " << id << ", \"name\": \"" << node << "\", \"transform\": {\"position\": [" << at.x << ", "
                 << at.y << ", " << at.z << "]}, \"components\": [{\"$type\": \"" << tag << "\"}]}";
            return text.str();
        };
        std::ostringstream text;
        // The ids 1, 2 and 3 must stay distinct within a prefab. The mesh name "Body" has to match
        // the one Weapon gives its mesh, and names are inserted as they are, so a weapon id must
        // not contain quotes or backslashes.
        text << std::setprecision(6) << "{\n  \"root\": {\"id\": 1, \"name\": \"" << name << "\",\n"
             << "    \"components\": [{\"$type\": \"engine.MeshFilter\", \"model\": \"Generated/Models/" << w.path
             << "\", \"mesh\": \"Body\"}, {\"$type\": \"engine.MeshRenderer\"}],\n"
             << "    \"children\": [\n      " << point("Muzzle", "Zumbra.Velk.Common.Weapon.WeaponMuzzlePseudoTag", 2)
             << ",\n      " << point("SubShoot", "Zumbra.Velk.Common.Weapon.WeaponSubShootVFXPseudoTag", 3) << "\n    ]}\n}\n";
        out.push_back({stem + ".prefab.json", text.str()});
    }
    return out;
}

bool WriteModels(const std::filesystem::path& folder, std::string& error)
{
    // Stops at the first model that fails, with the reason left in `error` by the writer. Files
    // written before that stay on disk, and no prefab is written unless all models were.
    for (const GeneratedModel& m : AllModels())
        if (!engine::WriteModelFile(folder / m.path, m.file, error))
            return false;
    for (const GeneratedPrefab& p : WeaponPrefabs()) {
        const std::filesystem::path file = folder / p.path;
        std::error_code ec;
        // The error code is not looked at here: if the folder could not be made, opening the file
        // fails and the check below reports it. An existing folder is no error.
        std::filesystem::create_directories(file.parent_path(), ec);
        // Binary mode keeps the line ends as plain \n on each platform, and truncation replaces
        // the text of an earlier run.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << p.text;
        // One test covers both steps, because writing to a stream that did not open leaves it in a
        // failed state.
        if (!out) {
            error = file.string() + ": cannot be written";
            return false;
        }
    }
    return true;
}

} // namespace modelgen
