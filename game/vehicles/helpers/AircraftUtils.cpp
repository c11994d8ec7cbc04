/*
 * Starts the aircraft's engine sound on a transform and later sets its pitch through the playback
 * id that the start returned.
 */
#include "game/vehicles/helpers/AircraftUtils.h"

#include "game/services/sound/SoundManager.h"

#include <algorithm>

namespace Zumbra::Velk::Mission::Vehicle::Aircraft {

int AircraftUtils::PlayBladeSound(Global::Sound::ISoundManager& soundManager, std::string_view soundID,
                                  engine::Transform* objectTransform)
{
    const int playback = soundManager.Play(soundID, objectTransform, 1.0f);
    soundManager.SetVolume(playback, 1.0f);
    soundManager.SetPitch(playback, 0.0f);
    return playback;
}

void AircraftUtils::SoundProcess(Global::Sound::ISoundManager& soundManager, int soundID, float pitch)
{
    // The starting pitch of 0 lies below the minimum, so the first call raises it to at least 0.5.
    soundManager.SetPitch(soundID, std::clamp(pitch, MinPitch, MaxPitch));
}

} // namespace Zumbra::Velk::Mission::Vehicle::Aircraft
