#pragma once

// Internal to the navigation module: what Detour's tile cache needs from us.

#include <DetourNavMeshBuilder.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/navigation/NavMesh.h"

namespace engine {

/// Recast keeps area 0 for "not walkable", so our area a is stored in layers as a + 1.
inline constexpr unsigned char kNavLayerAreaOffset = 1;
/// Layers per tile column the tile cache makes room for (bridges, tunnels, roofs).
inline constexpr int kNavMaxLayersPerTile = 4;
/// Obstacles one mesh holds at once.
inline constexpr int kNavMaxObstacles = 2048;

/// Byte run-length coding: layers are mostly long runs of one height, one area and one edge code.
struct NavRunLengthCompressor : dtTileCacheCompressor {
    int maxCompressedSize(const int bufferSize) override { return bufferSize * 2; }
    dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                      const int maxCompressedSize, int* compressedSize) override {
        int out = 0;
        for (int i = 0; i < bufferSize;) {
            int run = 1;
            while (i + run < bufferSize && run < 255 && buffer[i + run] == buffer[i]) ++run;
            if (out + 2 > maxCompressedSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
            compressed[out++] = static_cast<unsigned char>(run);
            compressed[out++] = buffer[i];
            i += run;
        }
        *compressedSize = out;
        return DT_SUCCESS;
    }
    dtStatus decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                        const int maxBufferSize, int* bufferSize) override {
        int out = 0;
        if (compressedSize % 2 != 0) return DT_FAILURE | DT_INVALID_PARAM;
        for (int i = 0; i < compressedSize; i += 2) {
            const int run = compressed[i];
            if (run == 0 || out + run > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
            std::memset(buffer + out, compressed[i + 1], static_cast<std::size_t>(run));
            out += run;
        }
        *bufferSize = out;
        return DT_SUCCESS;
    }
};

/// Why a decoded layer grid (heights, areas and edge codes, decoded bytes long) cannot be rebuilt into a tile, or
/// null when it can. Detour's tile builder trusts the grid: on one that breaks these rules it reads outside its
/// arrays.
const char* CheckNavLayerGrid(const dtTileCacheLayerHeader& header, const unsigned char* grid, std::size_t decoded);

/// The tile cache's codec. The layers of a mesh read from a file are checked when the tile cache first decodes
/// them to rebuild a tile for an obstacle, not at load: a city holds thousands of layers and an obstacle touches a
/// few. A layer that fails is refused for good, and its tile keeps the form it was loaded with.
class NavLayerCodec final : public NavRunLengthCompressor {
public:
    /// Makes every layer of the file, one (header, bytes) block each as the tile cache holds them, wait for its
    /// check; blocks the codec does not know are refused.
    void CheckOnFirstDecode(std::vector<const unsigned char*> layers);
    dtStatus decompress(const unsigned char* compressed, int compressedSize, unsigned char* buffer,
                        int maxBufferSize, int* bufferSize) override;
    /// Layers refused so far, and why the last one was.
    int RefusedCount() const { return refused_; }
    const std::string& LastRefusal() const { return lastRefusal_; }

private:
    enum class State : unsigned char { Unchecked, Sound, Refused };
    struct Entry {
        const unsigned char* runs; // the bytes after the layer's header: what the tile cache hands the codec
        State state;
    };
    std::vector<Entry> layers_; // sorted by runs; empty for a mesh built in this process
    int refused_ = 0;
    std::string lastRefusal_;
};

/// Turns layer areas back into our areas and gives each polygon its area's flag bit.
struct NavAreaFlagging final : dtTileCacheMeshProcess {
    void process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) override {
        for (int i = 0; i < params->polyCount; ++i) {
            // Only our own areas become flag bits; anything else walks as plain ground.
            const int area = polyAreas[i] >= kNavLayerAreaOffset && polyAreas[i] < kNavLayerAreaOffset + kNavMaxAreas
                                 ? polyAreas[i] - kNavLayerAreaOffset
                                 : kNavAreaWalkable;
            polyAreas[i] = static_cast<unsigned char>(area);
            polyFlags[i] = static_cast<unsigned short>(1u << area);
        }
    }
};

struct NavMesh::TileCacheSupport {
    dtTileCacheAlloc alloc;
    NavLayerCodec compressor;
    NavAreaFlagging flagging;
};

} // namespace engine
