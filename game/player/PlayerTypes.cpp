/*
 * Names the player subsystem's types one after another through engine::TypeOf and throws each
 * result away, so the calls matter only for their effect on the type registry. The includes exist
 * for this list: each template argument has to be a declared type here, so a new entry needs its
 * header above as well as its line below. No state is kept, and the function takes no input and
 * reports no result. The groups follow the areas of the subsystem, from input and camera to
 * bodies, weapons and jump pads.
 */
#include "game/player/PlayerTypes.h"

#include "game/player/ICameraManager.h"
#include "game/player/bodies/PlayerModelHelper.h"
#include "game/player/bodies/PlayerPresenters.h"
#include "game/player/bodies/PlayerToxicHit.h"
#include "game/player/camera/CameraDummies.h"
#include "game/player/camera/CameraManager.h"
#include "game/player/camera/FreeFallCameraBehaviour.h"
#include "game/player/camera/SimpleCameraBehaviours.h"
#include "game/player/camera/ThirdPersonCameraBehaviour.h"
#include "game/player/camera/VehicleCameraBehaviours.h"
#include "game/player/dontdie/DontDieManager.h"
#include "game/player/exp/ExpManager.h"
#include "game/player/fight/PlayerFightController.h"
#include "game/player/input/InputCallers.h"
#include "game/player/input/InputManager.h"
#include "game/player/input/KeyboardInputs.h"
#include "game/player/inventory/InventoryManager.h"
#include "game/player/jumper/JumperManager.h"
#include "game/player/manager/PlayerManager.h"
#include "game/player/models/ModelHelper.h"
#include "game/player/shooting/Hittable.h"
#include "game/player/range/ShootingRangeManager.h"
#include "game/player/shooting/PlayerShootManager.h"

namespace Zumbra::Velk::Mission::Player {

// A type that content can name belongs in this list even when other code already uses it, so that
// its registration does not hang on which code happens to run first.
void RegisterPlayerTypes()
{
    using engine::TypeOf;
    // Input channels.
    TypeOf<Velk::Common::Input::InputManager>();
    TypeOf<Velk::Common::Input::StandaloneInputsManager>();
    TypeOf<Velk::Common::Input::KeyMap>();
    TypeOf<Velk::Common::Input::KeyBinding>();
    TypeOf<Velk::Common::Input::KeyboardInputs>();
    // On-screen controls.
    namespace Controls = Velk::Common::Input::AdditionalComponents;
    // The alias Controls is local to this function and only shortens the long namespace of the
    // on-screen controls.
    TypeOf<Controls::InputButton>();
    TypeOf<Controls::InputShootButton>();
    TypeOf<Controls::InputJoyStick>();
    TypeOf<Controls::InputHorizontalJoyStick>();
    TypeOf<Controls::InputSlider>();
    TypeOf<Controls::InputTouchPad>();
    TypeOf<Controls::PinchPad>();
    // The camera and its behaviours.
    TypeOf<Camera::CameraManager>();
    TypeOf<Camera::CameraFovControllerSettings>();
    TypeOf<Camera::TransparencyProcessInfo>();
    TypeOf<Camera::BoxCameraDummy>();
    TypeOf<Camera::SimpleCameraDummy>();
    TypeOf<Camera::ThirdPersonCameraBehaviour>();
    // A nested Config is a type of its own, so it gets a line beside the behaviour that owns it;
    // naming the behaviour alone does not name its Config.
    TypeOf<Camera::ThirdPersonCameraBehaviour::Config>();
    TypeOf<Camera::SwimmingCameraBehaviour>();
    TypeOf<Camera::FreeFallCameraBehaviour>();
    TypeOf<Camera::FreeFallCameraBehaviour::Config>();
    TypeOf<Camera::ParachuteCameraBehaviour>();
    TypeOf<Camera::ThirdPersonCarCameraBehaviour>();
    TypeOf<Camera::ThirdPersonCarCameraBehaviour::CarCameraConfig>();
    TypeOf<Camera::CarInWaterCameraBehaviour>();
    TypeOf<Camera::ThirdPersonTankCameraBehaviour>();
    TypeOf<Camera::HardFollowBehaviour>();
    TypeOf<Camera::BasicCameraBehaviour>();
    TypeOf<Camera::OrbitCameraBehaviour>();
    TypeOf<Camera::ControllableOrbitCameraBehaviour>();
    TypeOf<Camera::HardControllThirdPersonCameraBehaviour>();
    TypeOf<Camera::DialogCameraBehaviour>();
    // The player manager, experience, bodies and models.
    TypeOf<PlayerManager>();
    TypeOf<ExpManager::ExpManager>();
    TypeOf<Mission::Common::ModelHelper>();
    TypeOf<Mission::Common::WeaponPlaceholderPseudoTag>();
    TypeOf<PlayerModelHelper>();
    TypeOf<PlayerShoot::Hittable>();
    // The three concrete presenters are listed; BasePlayerPresenter, which they share, has no line
    // of its own.
    TypeOf<SimplePlayerPresenter>();
    TypeOf<ComplexPlayerPresenter>();
    TypeOf<RagdollPlayerPresenter>();
    TypeOf<PlayerCollisionSensor>();
    TypeOf<IKReceiver>();
    TypeOf<HumanoidIKFollowTargets>();
    // The leading :: picks the class in the global namespace, since this function sits inside
    // Zumbra::Velk::Mission::Player and a plain name would be looked up there first.
    TypeOf<::PlayerToxicHit>();
    // Weapons, inventory, melee, the stay-alive offer and jump pads.
    TypeOf<::PlayerShootManager>();
    TypeOf<Inventory::InventoryManager>();
    TypeOf<MeleeTargetManager>();
    TypeOf<DontDie::DontDieManager>();
    TypeOf<Jumper::JumperManager>();
    TypeOf<Jumper::JumperHelper>();
    TypeOf<Jumper::SimpleJumper>();
#if VELK_DEVELOPMENT_BUILD
    // The weapon test range is a developer bench.
    TypeOf<::ShootingRangeManager>();
#endif
}

} // namespace Zumbra::Velk::Mission::Player
