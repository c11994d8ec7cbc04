#pragma once

#include "engine/render/device/RenderDevice.h"

#include <cstdint>

namespace engine {

/// The device that meshes, textures and render textures upload to. The render system installs its device here;
/// a resource remembers the epoch it uploaded in, so a replaced device makes every resource upload again.
class GpuContext {
public:
    /// The installed device; null when no render system exists.
    static IRenderDevice* Device();
    /// Changes each time a device is installed or removed.
    static std::uint32_t Epoch();
    /// Installs a device (null removes it).
    static void Install(IRenderDevice* device);
};

} // namespace engine
