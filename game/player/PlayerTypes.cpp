#include "game/player/PlayerTypes.h"

#include "game/player/ICameraManager.h"
#include "game/player/input/InputManager.h"

namespace Zumbra::Velk::Mission::Player {

void RegisterPlayerTypes()
{
    using engine::TypeOf;
    // Input channels.
    TypeOf<Common::Input::InputManager>();
    TypeOf<Common::Input::StandaloneInputsManager>();
}

} // namespace Zumbra::Velk::Mission::Player
