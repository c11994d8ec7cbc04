#include "tools/citygen/CityGen.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace citygen {

namespace {

using engine::Color;
using engine::Vector3;

/// A small seeded generator whose sequence is the same on every compiler and library (splitmix64).
class CityRandom {
public:
    explicit CityRandom(std::uint64_t seed) : state_(seed) {}

    std::uint64_t Next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    /// Uniform in [0, 1).
    float Unit() { return static_cast<float>(static_cast<double>(Next() >> 11) * 0x1.0p-53); }
    float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }
    /// Uniform in [lo, hi].
    int Int(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<std::uint64_t>(hi - lo + 1)); }
    bool Chance(float p) { return Unit() < p; }
    template <class T, std::size_t N> const T& Pick(const T (&items)[N]) { return items[Next() % N]; }

private:
    std::uint64_t state_;
};

constexpr Color kAsphalt{0.22f, 0.22f, 0.24f};
constexpr Color kConcrete{0.62f, 0.61f, 0.58f};
constexpr Color kPaint{0.92f, 0.92f, 0.90f};
constexpr Color kCentreLine{0.90f, 0.75f, 0.20f};
constexpr Color kGrass{0.30f, 0.55f, 0.25f};
constexpr Color kGravel{0.76f, 0.70f, 0.56f};
constexpr Color kPond{0.25f, 0.45f, 0.65f};
constexpr Color kBark{0.40f, 0.28f, 0.18f};
constexpr Color kSeaBed{0.45f, 0.42f, 0.35f};
constexpr Color kRoofGrey{0.30f, 0.30f, 0.32f};
constexpr Color kCrane{0.90f, 0.55f, 0.15f};
constexpr Color kFacades[] = {
    {0.78f, 0.74f, 0.66f}, {0.62f, 0.64f, 0.68f}, {0.72f, 0.52f, 0.42f}, {0.85f, 0.83f, 0.78f},
    {0.45f, 0.50f, 0.58f}, {0.58f, 0.42f, 0.36f}, {0.80f, 0.70f, 0.52f}, {0.50f, 0.62f, 0.66f},
    {0.88f, 0.80f, 0.70f}, {0.36f, 0.40f, 0.46f},
};
constexpr Color kCrowns[] = {{0.20f, 0.45f, 0.18f}, {0.26f, 0.52f, 0.20f}, {0.16f, 0.38f, 0.16f}};
constexpr Color kContainers[] = {
    {0.70f, 0.18f, 0.15f}, {0.15f, 0.30f, 0.60f}, {0.20f, 0.50f, 0.30f}, {0.85f, 0.50f, 0.15f}, {0.55f, 0.55f, 0.55f},
};

/// Columns and rows of blocks that hold the landmarks.
struct Landmarks {
    int parkRow = 2, parkColumns[2] = {4, 5};
    int homeColumn = 3, homeRow = 2;
    int hospitalColumn = 2, hospitalRow = 4;
    int policeColumn = 7, policeRow = 3;
    int portRow = 0, portFirstColumn = 6;
};

class Builder {
public:
    explicit Builder(const CitySettings& s) : s_(s), rng_(s.seed) {}

    CityLayout Build()
    {
        out_.settings = s_;
        MakeGrid();
        AddGroundAndWater();
        AddStreets();
        for (std::size_t row = 0; row + 1 < zEdges_.size(); ++row)
            for (std::size_t column = 0; column + 1 < xEdges_.size(); ++column)
                AddBlock(static_cast<int>(column), static_cast<int>(row));
        AddPiersAndShips();
        AddTower();
        AddPlaces();
        AddCarGraph();
        AddWalkGraph();
        // Over the water, looking north over the port and the park towards the towers.
        out_.cameraPosition = {40.0f, 85.0f, -half_ - 40.0f};
        out_.cameraEuler = {22.0f, 12.0f, 0.0f};
        return std::move(out_);
    }

private:
    float Top() const { return s_.kerbHeight; }

    void Add(PartKind kind, const char* name, const Vector3& center, const Vector3& size, const Color& color,
             bool collider = true, const char* primitive = "Box")
    {
        CityPart p;
        p.kind = kind;
        p.name = name;
        p.primitive = primitive;
        p.center = center;
        p.size = size;
        p.color = color;
        p.collider = collider;
        out_.parts.push_back(std::move(p));
    }
    /// A box standing on height y over a rectangle.
    void AddOn(PartKind kind, const char* name, const CityRect& r, float y, float height, const Color& color,
               bool collider = true)
    {
        Add(kind, name, {(r.minX + r.maxX) * 0.5f, y + height * 0.5f, (r.minZ + r.maxZ) * 0.5f},
            {r.maxX - r.minX, height, r.maxZ - r.minZ}, color, collider);
    }
    /// Boxes standing on height y over a rectangle with a hole: a strip on each side of the hole.
    void AddOnAround(PartKind kind, const char* name, const CityRect& r, const CityRect& hole, float y, float height,
                     const Color& color)
    {
        AddOn(kind, name, {r.minX, r.minZ, r.maxX, hole.minZ}, y, height, color);
        AddOn(kind, name, {r.minX, hole.maxZ, r.maxX, r.maxZ}, y, height, color);
        AddOn(kind, name, {r.minX, hole.minZ, hole.minX, hole.maxZ}, y, height, color);
        AddOn(kind, name, {hole.maxX, hole.minZ, r.maxX, hole.maxZ}, y, height, color);
    }

    // Street centre lines every pitch, except on the outer edges; the southern line is the quay road.
    void MakeGrid()
    {
        half_ = s_.size * 0.5f;
        landMinZ_ = -half_ + s_.waterfrontDepth;
        const int lines = static_cast<int>(std::lround(s_.size / s_.blockPitch));
        for (int i = 0; i <= lines; ++i) {
            const float v = -half_ + static_cast<float>(i) * s_.blockPitch;
            xEdges_.push_back(v);
            if (v > landMinZ_ + s_.roadWidth)
                zEdges_.push_back(v);
        }
    }
    bool IsRoadX(float x) const { return x > -half_ + 1.0f && x < half_ - 1.0f; }
    bool IsRoadZ(float z) const { return z < half_ - 1.0f; }
    float QuayRoadZ() const { return zEdges_.front(); }

    /// The pond of the first park: its water and the pit it fills.
    CityRect PondRect() const
    {
        const CityRect lot = Inset(BlockRect(marks_.parkColumns[0], marks_.parkRow), s_.sidewalkWidth);
        const float cx = (lot.minX + lot.maxX) * 0.5f, cz = (lot.minZ + lot.maxZ) * 0.5f;
        return {lot.minX + 8.0f, cz + 8.0f, cx - 8.0f, lot.maxZ - 10.0f};
    }
    float PondSurface() const { return -s_.pondDrop; }
    static constexpr float kPondKerbWidth = 0.5f;

    void AddGroundAndWater()
    {
        const float seaBed = -s_.waterDrop - s_.waterDepth;
        const CityRect land{-half_, landMinZ_, half_, half_};
        const CityRect water{-half_, -half_, half_, landMinZ_};
        // The land is solid down to below the sea bed, but for the pond's pit.
        const CityRect pond = PondRect();
        AddOnAround(PartKind::Ground, "Ground", land, pond, seaBed - 1.0f, -(seaBed - 1.0f), kAsphalt);
        const float pondBed = PondSurface() - s_.pondDepth;
        AddOn(PartKind::Ground, "PondBed", pond, seaBed - 1.0f, pondBed - (seaBed - 1.0f), kSeaBed);
        AddOn(PartKind::SeaBed, "SeaBed", water, seaBed - 1.0f, 1.0f, kSeaBed);
        // The quay along the water, level with the sidewalks.
        AddOn(PartKind::Sidewalk, "Quay", {-half_, landMinZ_, half_, QuayRoadZ() - s_.roadWidth * 0.5f}, 0.0f, Top(),
              kConcrete);
        // Steps out of the harbour in the middle of the quay: low enough over the water to climb out onto.
        const float stepTop = -s_.waterDrop + 0.6f;
        AddOn(PartKind::Sidewalk, "QuaySteps", {-3.0f, landMinZ_ - 1.5f, 3.0f, landMinZ_}, seaBed - 1.0f,
              stepTop - (seaBed - 1.0f), kConcrete);
        out_.waterMin = {-half_, seaBed, -half_};
        out_.waterMax = {half_, -s_.waterDrop, landMinZ_};
    }

    void AddStreets()
    {
        const float w = s_.roadWidth * 0.5f;
        for (float x : xEdges_)
            if (IsRoadX(x))
                out_.roads.push_back({x - w, QuayRoadZ() - w, x + w, half_});
        for (float z : zEdges_)
            if (IsRoadZ(z))
                out_.roads.push_back({-half_, z - w, half_, z + w});

        const float paint = 0.05f;
        const float bandOffset = w + 2.5f; // crossings lie just outside the junction
        const int stripes = std::max(2, static_cast<int>(s_.roadWidth / 2.0f));
        const float stripeStep = s_.roadWidth / static_cast<float>(stripes);
        for (float x : xEdges_) {
            if (!IsRoadX(x))
                continue;
            for (float z : zEdges_) {
                if (!IsRoadZ(z))
                    continue;
                for (int i = 0; i < stripes; ++i) {
                    const float across = -w + (static_cast<float>(i) + 0.5f) * stripeStep;
                    for (float side : {-1.0f, 1.0f}) {
                        // Across the east-west street, west and east of the junction.
                        Add(PartKind::Marking, "Crossing", {x + side * bandOffset, paint * 0.5f, z + across},
                            {3.0f, paint, stripeStep * 0.5f}, kPaint, false);
                        // Across the north-south street; the quay road has none to the south.
                        if (side < 0 && z == QuayRoadZ())
                            continue;
                        Add(PartKind::Marking, "Crossing", {x + across, paint * 0.5f, z + side * bandOffset},
                            {stripeStep * 0.5f, paint, 3.0f}, kPaint, false);
                    }
                }
            }
        }
        // Centre lines between the crossings.
        const float clear = bandOffset + 2.0f;
        for (float z : zEdges_) {
            if (!IsRoadZ(z))
                continue;
            for (std::size_t i = 0; i + 1 < xEdges_.size(); ++i) {
                const float a = xEdges_[i] + (IsRoadX(xEdges_[i]) ? clear : 0.0f);
                const float b = xEdges_[i + 1] - (IsRoadX(xEdges_[i + 1]) ? clear : 0.0f);
                Add(PartKind::Marking, "CentreLine", {(a + b) * 0.5f, paint * 0.5f, z}, {b - a, paint, 0.25f},
                    kCentreLine, false);
            }
        }
        for (float x : xEdges_) {
            if (!IsRoadX(x))
                continue;
            for (std::size_t i = 0; i + 1 < zEdges_.size(); ++i) {
                const float a = zEdges_[i] + clear;
                const float b = zEdges_[i + 1] - (IsRoadZ(zEdges_[i + 1]) ? clear : 0.0f);
                Add(PartKind::Marking, "CentreLine", {x, paint * 0.5f, (a + b) * 0.5f}, {0.25f, paint, b - a},
                    kCentreLine, false);
            }
        }
    }

    CityRect BlockRect(int column, int row) const
    {
        const float w = s_.roadWidth * 0.5f;
        const float x0 = xEdges_[static_cast<std::size_t>(column)], x1 = xEdges_[static_cast<std::size_t>(column) + 1];
        const float z0 = zEdges_[static_cast<std::size_t>(row)], z1 = zEdges_[static_cast<std::size_t>(row) + 1];
        return {x0 + (IsRoadX(x0) ? w : 0.0f), z0 + w, x1 - (IsRoadX(x1) ? w : 0.0f), z1 - (IsRoadZ(z1) ? w : 0.0f)};
    }
    CityRect Inset(const CityRect& r, float by) const { return {r.minX + by, r.minZ + by, r.maxX - by, r.maxZ - by}; }

    void AddBlock(int column, int row)
    {
        const CityRect block = BlockRect(column, row);
        const bool pond = row == marks_.parkRow && column == marks_.parkColumns[0];
        if (pond)
            AddOnAround(PartKind::Sidewalk, "Sidewalk", block, PondRect(), 0.0f, Top(), kConcrete);
        else
            AddOn(PartKind::Sidewalk, "Sidewalk", block, 0.0f, Top(), kConcrete);
        const CityRect lot = Inset(block, s_.sidewalkWidth);
        if (row == marks_.parkRow && (column == marks_.parkColumns[0] || column == marks_.parkColumns[1]))
            return AddPark(lot, pond);
        if (column == marks_.hospitalColumn && row == marks_.hospitalRow)
            return AddHospital(lot);
        if (column == marks_.policeColumn && row == marks_.policeRow)
            return AddPolice(lot);
        if (row == marks_.portRow && column >= marks_.portFirstColumn)
            return AddPortYard(lot, column);
        AddBuildings(lot);
    }

    void AddBuildings(const CityRect& lot)
    {
        // Tall towers downtown in the north, mid-rise around it, low houses towards the edges and the water.
        const float cx = (lot.minX + lot.maxX) * 0.5f, cz = (lot.minZ + lot.maxZ) * 0.5f;
        const float d = std::hypot(cx - 0.0f, cz - half_ * 0.5f);
        float lo = 7.0f, hi = 18.0f;
        int maxSplit = 4;
        if (d < half_ * 0.4f) {
            lo = 35.0f, hi = 110.0f, maxSplit = 2;
        } else if (d < half_ * 0.84f) {
            lo = 14.0f, hi = 40.0f, maxSplit = 3;
        }
        const int nx = rng_.Int(1, maxSplit), nz = rng_.Int(1, maxSplit);
        const float pw = (lot.maxX - lot.minX) / static_cast<float>(nx);
        const float pd = (lot.maxZ - lot.minZ) / static_cast<float>(nz);
        for (int i = 0; i < nx; ++i) {
            for (int j = 0; j < nz; ++j) {
                const CityRect parcel{lot.minX + pw * static_cast<float>(i), lot.minZ + pd * static_cast<float>(j),
                                      lot.minX + pw * static_cast<float>(i + 1), lot.minZ + pd * static_cast<float>(j + 1)};
                const float gap = rng_.Range(1.0f, 3.0f);
                const CityRect f = Inset(parcel, gap);
                const float w = (f.maxX - f.minX) * rng_.Range(0.8f, 1.0f);
                const float dd = (f.maxZ - f.minZ) * rng_.Range(0.8f, 1.0f);
                const float h = std::round(rng_.Range(lo, hi) * 2.0f) * 0.5f;
                const float bx = (f.minX + f.maxX) * 0.5f, bz = (f.minZ + f.maxZ) * 0.5f;
                AddOn(PartKind::Building, "Building", {bx - w * 0.5f, bz - dd * 0.5f, bx + w * 0.5f, bz + dd * 0.5f},
                      Top(), h, rng_.Pick(kFacades));
                if (h > 20.0f && rng_.Chance(0.6f)) {
                    const float rw = w * rng_.Range(0.3f, 0.5f), rd = dd * rng_.Range(0.3f, 0.5f);
                    AddOn(PartKind::Roof, "RoofHouse", {bx - rw * 0.5f, bz - rd * 0.5f, bx + rw * 0.5f, bz + rd * 0.5f},
                          Top() + h, rng_.Range(3.0f, 6.0f), kRoofGrey);
                }
            }
        }
    }

    void AddPark(const CityRect& lot, bool withPond)
    {
        const float grassTop = Top() + 0.05f;
        if (withPond)
            AddOnAround(PartKind::Grass, "Grass", lot, Inset(PondRect(), -kPondKerbWidth), Top(), 0.05f, kGrass);
        else
            AddOn(PartKind::Grass, "Grass", lot, Top(), 0.05f, kGrass);
        const float cx = (lot.minX + lot.maxX) * 0.5f, cz = (lot.minZ + lot.maxZ) * 0.5f;
        const float pathHalf = 2.0f;
        const CityRect paths[] = {{lot.minX, cz - pathHalf, lot.maxX, cz + pathHalf},
                                  {cx - pathHalf, lot.minZ, cx + pathHalf, lot.maxZ}};
        for (const CityRect& p : paths)
            AddOn(PartKind::Path, "Path", p, grassTop, 0.03f, kGravel);
        std::vector<CityRect> keepClear(std::begin(paths), std::end(paths));
        if (withPond) {
            // Sunk below a stone kerb a little over the water, low enough to climb out onto from a swim.
            const CityRect pond = PondRect();
            const float surface = PondSurface();
            AddOn(PartKind::Pond, "Pond", pond, surface - 0.02f, 0.02f, kPond, false);
            out_.ponds.push_back({{pond.minX, surface - s_.pondDepth, pond.minZ}, {pond.maxX, surface, pond.maxZ}});
            const float w = kPondKerbWidth, kerbTop = grassTop + 0.05f;
            const std::pair<const char*, CityRect> kerbs[] = {
                {"PondKerbSouth", {pond.minX - w, pond.minZ - w, pond.maxX + w, pond.minZ}},
                {"PondKerbNorth", {pond.minX - w, pond.maxZ, pond.maxX + w, pond.maxZ + w}},
                {"PondKerbWest", {pond.minX - w, pond.minZ, pond.minX, pond.maxZ}},
                {"PondKerbEast", {pond.maxX, pond.minZ, pond.maxX + w, pond.maxZ}}};
            for (const auto& [name, kerb] : kerbs)
                AddOn(PartKind::Sidewalk, name, kerb, Top(), kerbTop - Top(), kConcrete);
            keepClear.push_back(pond);
        }
        std::vector<Vector3> trees;
        for (int attempt = 0; attempt < 90; ++attempt) {
            const float x = rng_.Range(lot.minX + 3.0f, lot.maxX - 3.0f);
            const float z = rng_.Range(lot.minZ + 3.0f, lot.maxZ - 3.0f);
            const CityRect spot{x - 3.0f, z - 3.0f, x + 3.0f, z + 3.0f};
            if (std::any_of(keepClear.begin(), keepClear.end(), [&](const CityRect& r) { return r.Overlaps(spot); }))
                continue;
            if (std::any_of(trees.begin(), trees.end(),
                            [&](const Vector3& t) { return std::hypot(t.x - x, t.z - z) < 7.0f; }))
                continue;
            trees.push_back({x, 0.0f, z});
            const float trunk = rng_.Range(2.5f, 4.0f);
            const float crown = rng_.Range(4.0f, 6.5f);
            Add(PartKind::Tree, "Trunk", {x, grassTop + trunk * 0.5f, z}, {0.5f, trunk, 0.5f}, kBark, true, "Cylinder");
            Add(PartKind::Tree, "Crown", {x, grassTop + trunk + crown * 0.35f, z}, {crown, crown * 0.9f, crown},
                rng_.Pick(kCrowns), false, "Sphere");
        }
    }

    void AddHospital(const CityRect& lot)
    {
        const float cx = (lot.minX + lot.maxX) * 0.5f, cz = (lot.minZ + lot.maxZ) * 0.5f;
        const Color white{0.93f, 0.93f, 0.92f}, red{0.80f, 0.10f, 0.10f};
        const float h = 24.0f;
        const CityRect main{cx - 28.0f, cz - 16.0f, cx + 28.0f, cz + 20.0f};
        // Not "Hospital": that names the map place in front of it.
        AddOn(PartKind::Building, "HospitalMain", main, Top(), h, white);
        AddOn(PartKind::Building, "HospitalWing", {cx - 12.0f, lot.minZ + 2.0f, cx + 12.0f, main.minZ}, Top(), 5.0f,
              {0.80f, 0.84f, 0.88f});
        // A red cross on the roof, for the view from above.
        AddOn(PartKind::Roof, "HospitalCross", {cx - 8.0f, cz - 2.0f, cx + 8.0f, cz + 2.0f}, Top() + h, 0.4f, red, false);
        AddOn(PartKind::Roof, "HospitalCross", {cx - 2.0f, cz - 8.0f, cx + 2.0f, cz + 8.0f}, Top() + h, 0.4f, red, false);
    }

    void AddPolice(const CityRect& lot)
    {
        const float cx = (lot.minX + lot.maxX) * 0.5f, cz = (lot.minZ + lot.maxZ) * 0.5f;
        const CityRect main{cx - 25.0f, cz - 12.0f, cx + 25.0f, cz + 22.0f};
        AddOn(PartKind::Building, "PoliceStation", main, Top(), 16.0f, {0.22f, 0.30f, 0.55f});
        AddOn(PartKind::Roof, "PoliceBand", Inset(main, -0.2f), Top() + 12.0f, 1.5f, {0.95f, 0.95f, 0.95f}, false);
        AddOn(PartKind::Roof, "PoliceLight", {cx - 2.0f, cz - 2.0f, cx + 2.0f, cz + 2.0f}, Top() + 16.0f, 1.2f,
              {0.15f, 0.35f, 0.95f}, false);
        // The car park in front of the station.
        AddOn(PartKind::Marking, "PoliceParking", {cx - 20.0f, lot.minZ + 2.0f, cx + 20.0f, main.minZ - 2.0f}, Top(),
              0.03f, {0.30f, 0.30f, 0.33f}, false);
    }

    void AddPortYard(const CityRect& lot, int column)
    {
        if (column % 3 == 2) {
            // A warehouse on the yard.
            const CityRect shed = Inset(lot, 8.0f);
            AddOn(PartKind::Building, "Warehouse", {shed.minX, shed.minZ, shed.maxX, shed.minZ + 45.0f}, Top(), 12.0f,
                  {0.55f, 0.60f, 0.64f});
            AddOn(PartKind::Roof, "WarehouseRoof", {shed.minX - 0.5f, shed.minZ - 0.5f, shed.maxX + 0.5f, shed.minZ + 45.5f},
                  Top() + 12.0f, 0.6f, {0.40f, 0.44f, 0.48f}, false);
            return;
        }
        // Containers in stacks of one to three, in rows of three with aisles between.
        const Vector3 box{12.0f, 2.6f, 2.5f};
        for (float z = lot.minZ + 2.0f; z + box.z * 3.0f <= lot.maxZ - 2.0f; z += box.z * 3.0f + 9.0f) {
            for (int row = 0; row < 3; ++row) {
                for (float x = lot.minX + 2.0f; x + box.x <= lot.maxX - 2.0f; x += box.x + 1.5f) {
                    const int stack = rng_.Int(0, 3);
                    for (int level = 0; level < stack; ++level)
                        Add(PartKind::Port, "Container",
                            {x + box.x * 0.5f, Top() + box.y * (static_cast<float>(level) + 0.5f),
                             z + box.z * (static_cast<float>(row) + 0.5f)},
                            box, rng_.Pick(kContainers));
                }
            }
        }
    }

    void AddPiersAndShips()
    {
        const float deckTop = Top();
        const float length = s_.waterfrontDepth * 0.65f;
        const float pierWidth = 14.0f;
        const float firstX = xEdges_[static_cast<std::size_t>(marks_.portFirstColumn)] + s_.blockPitch * 0.5f;
        for (float x = firstX; x < half_; x += s_.blockPitch) {
            const CityRect pier{x - pierWidth * 0.5f, landMinZ_ - length, x + pierWidth * 0.5f, landMinZ_};
            AddOn(PartKind::Port, "Pier", pier, deckTop - 0.9f, 0.9f, {0.50f, 0.47f, 0.43f});
            // A gantry crane on the pier with its boom over the water.
            const float z0 = landMinZ_ - 14.0f, h = 22.0f;
            for (float lx : {-5.5f, 5.5f})
                for (float lz : {-4.0f, 4.0f})
                    Add(PartKind::Port, "CraneLeg", {x + lx, deckTop + h * 0.5f, z0 + lz}, {1.2f, h, 1.2f}, kCrane);
            Add(PartKind::Port, "CraneHouse", {x, deckTop + h + 2.0f, z0}, {13.0f, 4.0f, 10.0f}, kCrane);
            Add(PartKind::Port, "CraneBoom", {x, deckTop + h + 1.0f, z0 - 26.0f}, {2.5f, 2.0f, 44.0f}, kCrane, false);
        }
        // Two ships moored beside the first and the last pier.
        const float hullTop = 1.5f, hullBottom = -s_.waterDrop - 3.5f;
        const float ships[][2] = {{firstX + pierWidth * 0.5f + 7.5f, 0.0f},
                                  {firstX + s_.blockPitch * 2.0f - pierWidth * 0.5f - 7.5f, 1.0f}};
        for (const auto& ship : ships) {
            const float x = ship[0];
            const Color hull = ship[1] > 0 ? Color{0.15f, 0.20f, 0.35f} : Color{0.55f, 0.12f, 0.10f};
            const CityRect r{x - 6.0f, landMinZ_ - length + 4.0f, x + 6.0f, landMinZ_ - 6.0f};
            AddOn(PartKind::Port, "ShipHull", r, hullBottom, hullTop - hullBottom, hull);
            AddOn(PartKind::Port, "ShipBridge", {x - 5.0f, r.maxZ - 10.0f, x + 5.0f, r.maxZ - 2.0f}, hullTop, 7.0f,
                  {0.92f, 0.92f, 0.90f});
        }
    }

    /// A lookout tower in the corner of the second park, with the lane in front of it kept clear of trees for
    /// the jump pad that throws the player onto its roof. Placed after the park's trees, taking out those on its
    /// ground, so that the rest of the city stays as it was.
    void AddTower()
    {
        const CityRect lot = Inset(BlockRect(marks_.parkColumns[1], marks_.parkRow), s_.sidewalkWidth);
        const CityRect tower{lot.maxX - 26.0f, lot.maxZ - 20.0f, lot.maxX - 8.0f, lot.maxZ - 2.0f};
        const float cz = (lot.minZ + lot.maxZ) * 0.5f;
        const CityRect clearing{tower.minX - 2.0f, cz + 2.0f, tower.maxX + 2.0f, lot.maxZ};
        // A trunk and its crown share their centre; the widest crown reaches 3.25 m from it.
        const CityRect reach = Inset(clearing, -3.5f);
        out_.parts.erase(std::remove_if(out_.parts.begin(), out_.parts.end(),
                                        [&](const CityPart& p) {
                                            return p.kind == PartKind::Tree && reach.Contains(p.center.x, p.center.z);
                                        }),
                         out_.parts.end());
        AddOn(PartKind::Building, "Tower", tower, Top(), s_.towerHeight, {0.70f, 0.66f, 0.60f});
    }

    void AddPlaces()
    {
        const float front = s_.sidewalkWidth * 0.5f;
        const CityRect home = BlockRect(marks_.homeColumn, marks_.homeRow);
        const CityRect hospital = BlockRect(marks_.hospitalColumn, marks_.hospitalRow);
        const CityRect police = BlockRect(marks_.policeColumn, marks_.policeRow);
        const CityRect park = BlockRect(marks_.parkColumns[0], marks_.parkRow);
        const float pierX = xEdges_[static_cast<std::size_t>(marks_.portFirstColumn) + 1] + s_.blockPitch * 0.5f;
        // Each place stands on the sidewalk (or path) in front of its building, facing it.
        out_.places = {
            {"Home", {home.maxX - front, Top(), (home.minZ + home.maxZ) * 0.5f}, 270.0f},
            {"Hospital", {(hospital.minX + hospital.maxX) * 0.5f, Top(), hospital.minZ + front}, 0.0f},
            {"Police", {(police.minX + police.maxX) * 0.5f, Top(), police.minZ + front}, 0.0f},
            {"Port", {pierX, Top(), (landMinZ_ + QuayRoadZ() - s_.roadWidth * 0.5f) * 0.5f}, 180.0f},
            {"TutorialStart", {(park.minX + park.maxX) * 0.5f, Top() + 0.08f, (park.minZ + park.maxZ) * 0.5f}, 90.0f},
        };
        out_.waypoints = {
            {"HomeCorner", {home.maxX - front, Top(), home.maxZ - front}, 0.0f},
        };
    }


    // ---- traffic: the car graph, the pedestrian graph and the signals ----

    static Vector3 RightOf(const Vector3& f) { return {f.z, 0.0f, -f.x}; }

    /// A node of the street network: a junction or a dead end at the city's edge.
    struct StreetNode {
        Vector3 at;
        std::vector<int> arms; ///< neighbouring nodes
    };
    /// The lane of one directed street segment: its first and last point.
    struct Lane {
        int from = -1, to = -1;
        int first = -1, last = -1;
    };

    int NodeAt(std::vector<StreetNode>& nodes, float x, float z)
    {
        for (std::size_t i = 0; i < nodes.size(); ++i)
            if (std::fabs(nodes[i].at.x - x) < 0.5f && std::fabs(nodes[i].at.z - z) < 0.5f)
                return static_cast<int>(i);
        nodes.push_back({{x, 0.0f, z}, {}});
        return static_cast<int>(nodes.size()) - 1;
    }
    static void Join(std::vector<StreetNode>& nodes, int a, int b)
    {
        nodes[static_cast<std::size_t>(a)].arms.push_back(b);
        nodes[static_cast<std::size_t>(b)].arms.push_back(a);
    }
    int AddPoint(std::vector<CityRoadPoint>& graph, const Vector3& at, float speedLimit, bool spawner = false,
                 bool parking = false)
    {
        graph.push_back({at, spawner, parking, speedLimit, {}});
        return static_cast<int>(graph.size()) - 1;
    }
    static void Link(std::vector<CityRoadPoint>& graph, int from, int to)
    {
        graph[static_cast<std::size_t>(from)].links.push_back(to);
    }

    void AddCarGraph()
    {
        const float edge = half_ - 10.0f;
        std::vector<float> xs, zs;
        for (float x : xEdges_)
            if (IsRoadX(x))
                xs.push_back(x);
        for (float z : zEdges_)
            if (IsRoadZ(z))
                zs.push_back(z);
        std::vector<StreetNode> nodes;
        // North-south streets run from the quay road to the north edge, east-west ones from edge to edge.
        for (float x : xs) {
            int previous = NodeAt(nodes, x, zs.front());
            for (std::size_t i = 1; i < zs.size(); ++i) {
                const int next = NodeAt(nodes, x, zs[i]);
                Join(nodes, previous, next);
                previous = next;
            }
            Join(nodes, previous, NodeAt(nodes, x, edge));
        }
        for (float z : zs) {
            int previous = NodeAt(nodes, -edge, z);
            for (float x : xs) {
                const int next = NodeAt(nodes, x, z);
                Join(nodes, previous, next);
                previous = next;
            }
            Join(nodes, previous, NodeAt(nodes, edge, z));
        }

        std::vector<CityRoadPoint>& g = out_.carGraph;
        const float junctionClear = s_.roadWidth * 0.5f + 5.0f; // stop lines just before the crossings
        const float endClear = 4.0f;
        std::vector<Lane> lanes;
        for (std::size_t a = 0; a < nodes.size(); ++a) {
            for (int b : nodes[a].arms) {
                const StreetNode& from = nodes[a];
                const StreetNode& to = nodes[static_cast<std::size_t>(b)];
                const Vector3 d = (to.at - from.at).Normalized();
                const Vector3 side = RightOf(d) * kLaneOffset;
                const float start = from.arms.size() > 1 ? junctionClear : endClear;
                const float length = (to.at - from.at).Magnitude() - start -
                                     (to.arms.size() > 1 ? junctionClear : endClear);
                const int steps = std::max(2, static_cast<int>(std::lround(length / 20.0f)));
                Lane lane{static_cast<int>(a), b, -1, -1};
                int previous = -1;
                for (int i = 0; i <= steps; ++i) {
                    const float along = start + length * static_cast<float>(i) / static_cast<float>(steps);
                    // The first point of a lane is reached from a junction or a turn; the last is the stop line.
                    const float limit = i == 0 ? 7.0f : (i == steps ? 8.0f : 12.0f);
                    const bool spawnsMoving = i == steps / 2;
                    const int p = AddPoint(g, from.at + d * along + side, limit, spawnsMoving, false);
                    if (previous >= 0)
                        Link(g, previous, p);
                    if (i == 0)
                        lane.first = p;
                    previous = p;
                }
                lane.last = previous;
                // A parking place at the kerb in the middle of the block; it points at a kerb point straight ahead, so
                // a car parked there stands along its lane instead of across it.
                const float parkAlong = start + length * 0.5f + 6.0f;
                const int park = AddPoint(g, from.at + d * parkAlong + RightOf(d) * kParkingOffset, 8.0f, true, true);
                const int ahead = AddPoint(g, from.at + d * (parkAlong + 8.0f) + RightOf(d) * kParkingOffset, 8.0f);
                Link(g, park, ahead);
                Link(g, ahead, lane.last);
                lanes.push_back(lane);
            }
        }

        auto laneOf = [&](int from, int to) -> const Lane& {
            for (const Lane& lane : lanes)
                if (lane.from == from && lane.to == to)
                    return lane;
            throw std::logic_error("citygen: missing lane");
        };
        for (std::size_t j = 0; j < nodes.size(); ++j) {
            const StreetNode& node = nodes[j];
            const int self = static_cast<int>(j);
            for (int a : node.arms) {
                const Lane& in = laneOf(a, self);
                const Vector3 dIn = (node.at - nodes[static_cast<std::size_t>(a)].at).Normalized();
                if (node.arms.size() == 1) {
                    // A U-turn at the city's edge.
                    const int turn = AddPoint(g, node.at - dIn * 1.0f, 4.0f);
                    Link(g, in.last, turn);
                    Link(g, turn, laneOf(self, a).first);
                    continue;
                }
                // Straight on first, then right, then left: a car that keeps to the first link drives straight.
                std::vector<std::pair<int, Vector3>> exits;
                for (int b : node.arms) {
                    if (b == a)
                        continue;
                    exits.push_back({b, (nodes[static_cast<std::size_t>(b)].at - node.at).Normalized()});
                }
                auto rank = [&](const Vector3& dOut) {
                    if (Vector3::Dot(dOut, dIn) > 0.5f)
                        return 0;
                    return Vector3::Dot(dOut, RightOf(dIn)) > 0.5f ? 1 : 2;
                };
                std::stable_sort(exits.begin(), exits.end(),
                                 [&](const auto& l, const auto& r) { return rank(l.second) < rank(r.second); });
                for (const auto& [b, dOut] : exits) {
                    const int first = laneOf(self, b).first;
                    if (rank(dOut) == 0) {
                        Link(g, in.last, first);
                        continue;
                    }
                    const Vector3 corner = rank(dOut) == 1 ? (dOut - dIn) * kLaneOffset : (dIn - dOut) * (kLaneOffset + 1.5f);
                    const int turn = AddPoint(g, node.at + corner, 5.0f);
                    Link(g, in.last, turn);
                    Link(g, turn, first);
                }
            }
            if (node.arms.size() > 1)
                AddIntersection(node.at, nodes, node.arms);
        }
    }

    /// Signals at a junction: the north-south line and the east-west line, each with the blockers at the stop lines
    /// of the lanes that come in along it and on the crossings over its arms.
    void AddIntersection(const Vector3& at, const std::vector<StreetNode>& nodes, const std::vector<int>& arms)
    {
        const float w = s_.roadWidth * 0.5f;
        const float stop = w + 4.5f;
        const float crossing = w + 2.5f;
        CityIntersection junction;
        junction.center = at;
        junction.lines.resize(2);
        for (int arm : arms) {
            const Vector3 a = (nodes[static_cast<std::size_t>(arm)].at - at).Normalized();
            const bool northSouth = std::fabs(a.z) > 0.5f;
            CitySignalLine& line = junction.lines[northSouth ? 0 : 1];
            // The lane coming in along this arm drives towards -a, on its right.
            const Vector3 inSide = RightOf(a * -1.0f);
            const Vector3 blocker = at + a * stop + inSide * kLaneOffset;
            line.carBlockers.push_back({{blocker.x, 1.0f, blocker.z}, northSouth ? Vector3{3.4f, 2.0f, 1.0f} : Vector3{1.0f, 2.0f, 3.4f}});
            const Vector3 walk = at + a * crossing;
            line.walkBlockers.push_back(
                {{walk.x, 1.0f, walk.z}, northSouth ? Vector3{s_.roadWidth, 2.0f, 3.0f} : Vector3{3.0f, 2.0f, s_.roadWidth}});
            const Vector3 lamp = at + a * (stop + 0.5f) + inSide * (w + 0.8f);
            line.carLamps.push_back({lamp.x, Top(), lamp.z});
            const Vector3 walkLamp = at + a * crossing - inSide * (w + 0.6f);
            line.walkLamps.push_back({walkLamp.x, Top(), walkLamp.z});
        }
        out_.intersections.push_back(std::move(junction));
    }

    void AddWalkGraph()
    {
        std::vector<CityRoadPoint>& g = out_.walkGraph;
        const float in = s_.sidewalkWidth * 0.5f;
        auto both = [&](int a, int b) {
            Link(g, a, b);
            Link(g, b, a);
        };
        // Corners of each block's sidewalk loop, by block, to join them across the streets afterwards.
        struct Corners {
            CityRect r;
            int sw, se, ne, nw;
        };
        std::vector<Corners> blocks;
        for (std::size_t row = 0; row + 1 < zEdges_.size(); ++row) {
            for (std::size_t column = 0; column + 1 < xEdges_.size(); ++column) {
                const CityRect r = BlockRect(static_cast<int>(column), static_cast<int>(row));
                const Vector3 corners[4] = {{r.minX + in, Top(), r.minZ + in}, {r.maxX - in, Top(), r.minZ + in},
                                            {r.maxX - in, Top(), r.maxZ - in}, {r.minX + in, Top(), r.maxZ - in}};
                int ids[4];
                int previous = -1, firstId = -1;
                for (int c = 0; c < 4; ++c) {
                    const Vector3 from = corners[c], to = corners[(c + 1) % 4];
                    const int steps = std::max(1, static_cast<int>(std::lround((to - from).Magnitude() / 25.0f)));
                    for (int i = 0; i < steps; ++i) {
                        const int p = AddPoint(g, from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)),
                                               1.5f, i == steps / 2 && c % 2 == 0, false);
                        if (i == 0)
                            ids[c] = p;
                        if (previous >= 0)
                            both(previous, p);
                        else
                            firstId = p;
                        previous = p;
                    }
                }
                both(previous, firstId);
                blocks.push_back({r, ids[0], ids[1], ids[2], ids[3]});
            }
        }
        // Crossings: a block corner and the facing corner of its neighbour across one street.
        for (const Corners& a : blocks) {
            for (const Corners& b : blocks) {
                if (std::fabs(b.r.minX - a.r.maxX - s_.roadWidth) < 0.5f && std::fabs(b.r.minZ - a.r.minZ) < 0.5f) {
                    both(a.se, b.sw); // over a north-south street
                    both(a.ne, b.nw);
                }
                if (std::fabs(b.r.minZ - a.r.maxZ - s_.roadWidth) < 0.5f && std::fabs(b.r.minX - a.r.minX) < 0.5f) {
                    both(a.nw, b.sw); // over an east-west street
                    both(a.ne, b.se);
                }
            }
        }
    }

    static constexpr float kLaneOffset = 2.0f;
    static constexpr float kParkingOffset = 4.0f;

    CitySettings s_;
    CityRandom rng_;
    Landmarks marks_;
    CityLayout out_;
    float half_ = 0.0f, landMinZ_ = 0.0f;
    std::vector<float> xEdges_, zEdges_; ///< block edges: street centre lines and the outer edges
};

} // namespace

CityLayout GenerateCity(const CitySettings& settings)
{
    const float blocks = settings.size / settings.blockPitch;
    if (!(blocks >= 10.0f) || !(settings.roadWidth > 0) || !(settings.sidewalkWidth >= 0) ||
        settings.roadWidth + 2.0f * settings.sidewalkWidth > settings.blockPitch * 0.5f ||
        !(settings.waterfrontDepth > settings.roadWidth * 2.0f) || settings.waterfrontDepth + settings.roadWidth >= settings.blockPitch ||
        !(settings.waterDepth > 0) || !(settings.waterDrop > 0))
        throw std::invalid_argument("citygen: the settings leave no room for ten blocks a side with their landmarks");
    return Builder(settings).Build();
}

} // namespace citygen
