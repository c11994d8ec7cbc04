/*
 * Holds one process-wide device pointer and a counter that starts at 1 and rises on each install,
 * null included.
 */
#include "engine/render/device/GpuResource.h"

namespace engine {

namespace {
IRenderDevice* gDevice = nullptr;
std::uint32_t gEpoch = 1;
} // namespace

IRenderDevice* GpuContext::Device() { return gDevice; }
std::uint32_t GpuContext::Epoch() { return gEpoch; }

void GpuContext::Install(IRenderDevice* device)
{
    gDevice = device;
    ++gEpoch;
}

} // namespace engine
