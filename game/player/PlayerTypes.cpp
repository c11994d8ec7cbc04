#include "game/player/PlayerTypes.h"

#include "game/player/ICameraManager.h"
#include "game/player/bodies/PlayerModelHelper.h"
#include "game/player/exp/ExpManager.h"
#include "game/player/input/InputManager.h"
#include "game/player/manager/PlayerManager.h"
#include "game/player/models/ModelHelper.h"
#include "game/player/shooting/Hittable.h"

namespace Zumbra::Velk::Mission::Player {

void RegisterPlayerTypes()
{
    using engine::TypeOf;
    // Input channels.
    TypeOf<Common::Input::InputManager>();
    TypeOf<Common::Input::StandaloneInputsManager>();
    // The player manager, experience, bodies and models.
    TypeOf<PlayerManager>();
    TypeOf<ExpManager::ExpManager>();
    TypeOf<Mission::Common::ModelHelper>();
    TypeOf<Mission::Common::WeaponPlaceholderPseudoTag>();
    TypeOf<PlayerModelHelper>();
    TypeOf<PlayerShoot::Hittable>();
}

} // namespace Zumbra::Velk::Mission::Player
