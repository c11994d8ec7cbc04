#pragma once

// The player's melee fight controller as the on-foot actor drives it. Until the melee fights are built
// it runs no attack: nothing is ever processed or chased, and the calls change nothing.

#include <cstdint>
#include <vector>

namespace engine {
class Animator;
class Rigidbody;
class Transform;
} // namespace engine
namespace Zumbra::Velk::Global::Sound {
class ISoundManager;
}
namespace Zumbra::Velk::Mission::UniversalDialing {
class IUniversalDialer;
}
namespace Zumbra::Velk::Mission::Common {
class ISourceWithID;
class ModelHelper;
} // namespace Zumbra::Velk::Mission::Common
namespace Zumbra::Velk::Common::Weapon {
class IWeapon;
class MeleeWeaponInfo;
} // namespace Zumbra::Velk::Common::Weapon

namespace Zumbra::Velk::Mission::Player {

class PlayerFightController {
public:
    PlayerFightController(UniversalDialing::IUniversalDialer* dialer, std::uint32_t groundLayerMask,
                          Global::Sound::ISoundManager* soundManager)
    {
        (void)dialer;
        (void)groundLayerMask;
        (void)soundManager;
    }
    virtual ~PlayerFightController() = default;

    /// Takes the body that fights.
    void Init(engine::Rigidbody* rigidbody, engine::Transform* transform, engine::Animator* animator, int ownerID,
              Mission::Common::ModelHelper* modelHelper)
    {
        (void)rigidbody;
        (void)transform;
        (void)animator;
        (void)modelHelper;
        ownerID_ = ownerID;
    }
    /// The melee weapon whose moves the attacks use; nullptr for none.
    void SetWeapon(const Velk::Common::Weapon::MeleeWeaponInfo* weapon) { weapon_ = weapon; }
    const Velk::Common::Weapon::MeleeWeaponInfo* CurrentWeapon() const { return weapon_; }
    /// One step of the running attack.
    void MoveProcess() {}
    /// True while an attack runs.
    bool IsProcessed() const { return false; }
    /// True while the attack walks towards its target.
    bool IsChase() const { return false; }
    /// Ends a running attack.
    void Release() {}
    /// Forgets the attack and the target.
    void Reset() {}
    /// A vehicle or prop trigger in front of the player.
    void SourceInFrontPlayer(Mission::Common::ISourceWithID* source) { (void)source; }
    void SourceOutFrontPlayer(Mission::Common::ISourceWithID* source) { (void)source; }

    int OwnerID() const { return ownerID_; }

private:
    const Velk::Common::Weapon::MeleeWeaponInfo* weapon_ = nullptr;
    int ownerID_ = -1;
};

} // namespace Zumbra::Velk::Mission::Player
