#pragma once

// The plane's engine sound: started silent at pitch 0 on the plane's body, then pitched by the engine force.

#include <string_view>

namespace engine {
class Transform;
}
namespace Zumbra::Velk::Global::Sound {
class ISoundManager;
}

namespace Zumbra::Velk::Mission::Vehicle::Aircraft {

class AircraftUtils {
public:
    static constexpr float MinPitch = 0.5f;
    static constexpr float MaxPitch = 1.2f;

    /// Plays the sound attached to the transform at volume 1 and pitch 0; the playback id.
    static int PlayBladeSound(Global::Sound::ISoundManager& soundManager, std::string_view soundID,
                              engine::Transform* objectTransform);
    /// The sound's pitch, kept within 0.5..1.2.
    static void SoundProcess(Global::Sound::ISoundManager& soundManager, int soundID, float pitch);
};

} // namespace Zumbra::Velk::Mission::Vehicle::Aircraft
