#pragma once

// The controller of one equipped ability. The ability manager creates it from its entry's class, switches it
// on while the current player actor is one of the entry's actors, feeds it its button and steps it.

#include "engine/core/TypeRegistry.h"
#include "game/framework/container/Corvane.h"
#include "game/framework/records/AbilityInfo.h"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace Zumbra::Velk::Global::Sound {
class ISoundManager;
}
namespace Zumbra::Velk::Mission::PlayerActors {
class ICurrentActorProcessor;
}

namespace Zumbra::Velk::Mission::Abilities {

using Velk::Common::Database::BaseAbilityParametrs;

class IAbility {
public:
    ENGINE_INTERFACE(IAbility, "Zumbra.Velk.Mission.Abilities.IAbility")
    virtual ~IAbility() = default;
    /// Once, right after creation: takes the services from the context and keeps the parameters.
    virtual void Init(Corvane::Core::CorvaneContext* context, BaseAbilityParametrs* abilityParametrs,
                      Global::Sound::ISoundManager* soundManager) = 0;
    /// The current actor became one of the ability's actors.
    virtual void Activate() = 0;
    /// The current actor is no longer one of them (completely false), or the ability was unequipped (true).
    virtual void Deactivate(bool completely) = 0;
    virtual void ProcessUpdate() = 0;
    virtual void ProcessFixedUpdate() = 0;
    virtual void InactiveUpdate() = 0;
    virtual void InactiveFixedUpdate() = 0;
    /// Whether the ability's button should show now (asked only while active).
    virtual bool IsCanUseAbility() = 0;
    /// The value of the ability's button channel (0 while inactive).
    virtual void SetInput(float value) = 0;
};

/// Casts an ability's parameters to the controller's own class; a missing or mismatched asset is a
/// configuration fault.
template <class T>
T& AbilityParametrsAs(BaseAbilityParametrs* parametrs, const char* controllerName)
{
    T* typed = dynamic_cast<T*>(parametrs);
    if (typed == nullptr) {
        throw std::invalid_argument(std::string(controllerName) + ": the ability parameters are not " +
                                    engine::TypeOf<T>().Name());
    }
    return *typed;
}

/// The wall climb: its parameters are kept, it never runs and its button never shows.
class WallClimbAbilityParametrs final : public BaseAbilityParametrs {
    ENGINE_TYPE(WallClimbAbilityParametrs, BaseAbilityParametrs)

public:
    std::uint32_t LayerMask = 0;
    float StartClimbDistance = 0.0f;
    float ClimbDistance = 0.0f;
    float HorizontalSpeed = 0.0f;
    float VerticalSpeed = 0.0f;
    float SprintVerticalSpeed = 0.0f;
    float RotateSpeed = 0.0f;
    float BreakClimbOnJumpTime = 0.0f;
    float JumpVelocity = 0.0f;
};

class WallClimbAbilityController final : public IAbility {
    ENGINE_TYPE(WallClimbAbilityController, void)

public:
    void Init(Corvane::Core::CorvaneContext* context, BaseAbilityParametrs* abilityParametrs,
              Global::Sound::ISoundManager* soundManager) override;
    void Activate() override {}
    void Deactivate(bool) override {}
    void ProcessUpdate() override {}
    void ProcessFixedUpdate() override {}
    void InactiveUpdate() override {}
    void InactiveFixedUpdate() override {}
    bool IsCanUseAbility() override { return false; }
    void SetInput(float) override {}

private:
    WallClimbAbilityParametrs* parametrs_ = nullptr;
    PlayerActors::ICurrentActorProcessor* currentActorProcessor_ = nullptr;
    std::uint32_t groundedLayerMask_ = 0;
};

} // namespace Zumbra::Velk::Mission::Abilities
