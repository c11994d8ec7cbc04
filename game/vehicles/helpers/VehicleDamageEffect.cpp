// The damage smoke and fire for the health left and the throw-out test, apart from the other vehicle helpers:
// owners that keep records of their own (the traffic) call only these.

#include "game/vehicles/helpers/VehicleUtils.h"

#include "engine/physics/Collision.h"
#include "game/services/presentation/VFXManager.h"
#include "game/vehicles/records/VehicleInfo.h"

namespace Zumbra::Velk::Mission::Vehicle {

// Can be called repeatedly: the type stored in vfxParameters remembers the current effect, so
// nothing restarts while the health stays in the same band.
void VehicleUtils::ProcessDamageEffect(const VehicleInfo& info, float currentHealth, float defaultHealth,
                                       Global::VFX::ParentedVFXParameters& vfxParameters, Global::VFX::IVFXManager& vfxManager,
                                       engine::Transform* particlePoint)
{
    const VehicleDamageEffectParametrs* table = info.DamageEffectParametrs();
    if (table == nullptr) {
        return;
    }
    const std::string& wanted = table->GetEffectForHP(currentHealth, defaultHealth);
    if (wanted == vfxParameters.Type()) {
        return;
    }
    // An empty type means nothing was started yet and NoEffect means nothing is playing, so
    // neither has to be stopped. The stop comes before Set, which replaces the parameters that the
    // old effect was started with.
    if (!vfxParameters.Type().empty() && vfxParameters.Type() != VehicleDamageEffectParametrs::NoEffect) {
        vfxManager.StopEffect(vfxParameters);
    }
    vfxParameters.Set(wanted, particlePoint);
    if (wanted != VehicleDamageEffectParametrs::NoEffect) {
        vfxManager.PlayEffect(vfxParameters);
    }
}

// A threshold of 0 or less turns its test off. With thresholds of 500 and 200, an impulse of 300
// throws the rider out only if the first contact was on a drop collider.
bool VehicleUtils::NeedDropToRagdoll(const engine::Collision& collision, const VehicleInfo& vehicleInfo,
                                     bool firstContactOnDropCollider)
{
    const float impulse = collision.impulse.Magnitude();
    if (vehicleInfo.dropRagdollImpulseThreshold > 0.0f && impulse > vehicleInfo.dropRagdollImpulseThreshold) {
        return true;
    }
    return vehicleInfo.dropRagdollWithTagImpulseThreshold > 0.0f && impulse > vehicleInfo.dropRagdollWithTagImpulseThreshold &&
           firstContactOnDropCollider;
}

} // namespace Zumbra::Velk::Mission::Vehicle
