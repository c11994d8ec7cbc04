/*
 * Requests both component types and discards the results, since registration is the goal.
 */
#include "engine/audio/AudioTypes.h"

#include "engine/audio/AudioSource.h"

namespace engine {

void RegisterAudioTypes()
{
    TypeOf<AudioSource>();
    TypeOf<AudioListener>();
}

} // namespace engine
