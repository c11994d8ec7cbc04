#pragma once

namespace engine {

/// Makes sure the timeline types that content names ("engine.TimelinePlayer", "engine.TimelineAsset" and its
/// tracks) are registered with the type registry, so content can create them by name.
void RegisterTimelineTypes();

} // namespace engine
