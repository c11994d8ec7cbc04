/*
 * Calls TypeOf for its side effect on the player, asset and track types; the results are
 * discarded.
 */
#include "engine/timeline/TimelineTypes.h"

#include "engine/timeline/TimelineAsset.h"
#include "engine/timeline/TimelinePlayer.h"

namespace engine {

void RegisterTimelineTypes()
{
    TypeOf<TimelinePlayer>();
    TypeOf<TimelineAsset>();
    TypeOf<TimelineTransformTrack>();
    TypeOf<TimelineActivationTrack>();
}

} // namespace engine
