#include "game/player/PlayerTypes.h"

#include "game/player/ICameraManager.h"
#include "game/player/bodies/PlayerModelHelper.h"
#include "game/player/bodies/PlayerPresenters.h"
#include "game/player/bodies/PlayerToxicHit.h"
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
    TypeOf<Velk::Common::Input::InputManager>();
    TypeOf<Velk::Common::Input::StandaloneInputsManager>();
    // The player manager, experience, bodies and models.
    TypeOf<PlayerManager>();
    TypeOf<ExpManager::ExpManager>();
    TypeOf<Mission::Common::ModelHelper>();
    TypeOf<Mission::Common::WeaponPlaceholderPseudoTag>();
    TypeOf<PlayerModelHelper>();
    TypeOf<PlayerShoot::Hittable>();
    TypeOf<SimplePlayerPresenter>();
    TypeOf<ComplexPlayerPresenter>();
    TypeOf<RagdollPlayerPresenter>();
    TypeOf<PlayerCollisionSensor>();
    TypeOf<IKReceiver>();
    TypeOf<HumanoidIKFollowTargets>();
    TypeOf<::PlayerToxicHit>();
}

} // namespace Zumbra::Velk::Mission::Player
