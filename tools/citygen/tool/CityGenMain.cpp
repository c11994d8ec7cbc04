// Writes the generated city location:  citygen --out <MainLocation.scene.json> [--soup <geometry.json>]
//   [--car-graph <roadmap.asset.json>] [--walk-graph <roadmap.asset.json>] [--gps-graph <gpsmap.asset.json>]
//   [--map-mesh <map.prefab.json>] [--seed N]
// The soup is the solid geometry for tools/navbake; the graphs are the location's car and pedestrian road maps.
#include "tools/citygen/CityGen.h"

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

// Exits with 0 on success, 1 when a file can't be written and 2 for bad arguments. The arguments
// are parsed completely before generation starts, so a usage error leaves no file touched.
int main(int argc, char** argv)
{
    std::string out;
    std::string soup;
    std::string carGraph;
    std::string walkGraph;
    std::string gpsGraph;
    std::string mapMesh;
    citygen::CitySettings settings;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Options come strictly in name and value pairs. This check runs before the name is looked
        // at, so a lone unknown option at the end reports a missing value instead of the usage
        // text.
        if (i + 1 >= argc) {
            std::fprintf(stderr, "citygen: %s needs a value\n", argv[i]);
            return 2;
        }
        const std::string_view value = argv[++i];
        if (arg == "--out") {
            out = std::string(value);
        } else if (arg == "--soup") {
            soup = std::string(value);
        } else if (arg == "--car-graph") {
            carGraph = std::string(value);
        } else if (arg == "--walk-graph") {
            walkGraph = std::string(value);
        } else if (arg == "--gps-graph") {
            gpsGraph = std::string(value);
        } else if (arg == "--map-mesh") {
            mapMesh = std::string(value);
        } else if (arg == "--seed") {
            // from_chars stops at the first character that doesn't fit, so the end pointer is
            // compared too: "12x" parses as 12 without an error code but is rejected because "x"
            // is left over. An empty value fails through the error code.
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), settings.seed);
            if (ec != std::errc() || end != value.data() + value.size()) {
                std::fprintf(stderr, "citygen: --seed takes a whole number\n");
                return 2;
            }
        } else {
            std::fprintf(stderr, "usage: citygen --out <scene.json> [--soup <geometry.json>] [--car-graph <file>] [--walk-graph <file>] [--gps-graph <file>] [--map-mesh <prefab>] [--seed N]\n");
            return 2;
        }
    }
    // Catches both a missing --out and one given an empty value.
    if (out.empty()) {
        std::fprintf(stderr, "usage: citygen --out <scene.json> [--soup <geometry.json>] [--car-graph <file>] [--walk-graph <file>] [--gps-graph <file>] [--map-mesh <prefab>] [--seed N]\n");
        return 2;
    }
    // One layout feeds each output below, so the scene, navigation soup, graphs and map describe
    // the same city for a given seed.
    const citygen::CityLayout layout = citygen::GenerateCity(settings);
    std::string error;
    if (!citygen::WriteFileAtomically(out, citygen::CitySceneText(layout), error)) {
        std::fprintf(stderr, "citygen: %s\n", error.c_str());
        return 1;
    }
    // An empty path short-circuits the condition, so an output that wasn't asked for is not even
    // built. A failure here returns at once and leaves the scene written above in place; the later
    // outputs behave the same way.
    if (!soup.empty() && !citygen::WriteFileAtomically(soup, citygen::CityNavSoupText(layout), error)) {
        std::fprintf(stderr, "citygen: %s\n", error.c_str());
        return 1;
    }
    if (!carGraph.empty() && !citygen::WriteFileAtomically(carGraph, citygen::RoadMapText(layout.carGraph), error)) {
        std::fprintf(stderr, "citygen: %s\n", error.c_str());
        return 1;
    }
    if (!walkGraph.empty() && !citygen::WriteFileAtomically(walkGraph, citygen::RoadMapText(layout.walkGraph), error)) {
        std::fprintf(stderr, "citygen: %s\n", error.c_str());
        return 1;
    }
    // The GPS map is derived from the car graph, not from a graph of its own.
    if (!gpsGraph.empty() && !citygen::WriteFileAtomically(gpsGraph, citygen::GpsMapText(layout.carGraph), error)) {
        std::fprintf(stderr, "citygen: %s\n", error.c_str());
        return 1;
    }
    if (!mapMesh.empty() && !citygen::WriteFileAtomically(mapMesh, citygen::CityMapPrefabText(layout), error)) {
        std::fprintf(stderr, "citygen: %s\n", error.c_str());
        return 1;
    }
    std::printf("citygen: wrote %s (%zu parts)\n", out.c_str(), layout.parts.size());
    return 0;
}
