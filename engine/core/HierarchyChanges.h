#pragma once

#include <cstdint>

namespace engine::detail {

/// Counts every change of a transform's parent (main thread only). With g_componentChanges it tells code that keeps
/// what it found below an object (its renderers, say) when to look again.
inline std::uint64_t g_parentChanges = 0;

} // namespace engine::detail
