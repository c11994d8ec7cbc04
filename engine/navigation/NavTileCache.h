#pragma once

// Internal to the navigation module: what Detour's tile cache needs from us.

#include <DetourNavMeshBuilder.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>

#include "engine/navigation/NavMesh.h"

namespace engine {

/// Recast keeps area 0 for "not walkable", so our area a is stored in layers as a + 1.
inline constexpr unsigned char kNavLayerAreaOffset = 1;
/// Layers per tile column the tile cache makes room for (bridges, tunnels, roofs).
inline constexpr int kNavMaxLayersPerTile = 4;
/// Obstacles one mesh holds at once.
inline constexpr int kNavMaxObstacles = 2048;

/// Byte run-length coding: layers are mostly long runs of one height, one area and one edge code.
struct NavRunLengthCompressor final : dtTileCacheCompressor {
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
            for (int k = 0; k < run; ++k) buffer[out++] = compressed[i + 1];
        }
        *bufferSize = out;
        return DT_SUCCESS;
    }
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
    NavRunLengthCompressor compressor;
    NavAreaFlagging flagging;
};

} // namespace engine
