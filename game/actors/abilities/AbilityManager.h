#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "game/actors/IAbilityManager.h"
#include "game/actors/abilities/IAbility.h"
#include "game/framework/events/EventFamilies.h"
#include "game/framework/threads/SlowUpdateProc.h"

#include <array>
#include <map>
#include <memory>
#include <vector>

namespace Zumbra::Velk::Global::Slots {
class ISlotsManager;
}
namespace Zumbra::Velk::Mission::PlayerActors {
class ICurrentActorProcessor;
}
namespace Zumbra::Velk::Mission::UI {
class ICommonGameUIController;
}

namespace Zumbra::Velk::Mission::Abilities {

using Velk::Common::Database::AbilityInfo;

/// One equipped ability and its running controller.
struct AbilityContainer {
    Velk::Common::Database::AbilityInfo* AbilityInfo = nullptr;
    std::unique_ptr<IAbility> AbilityController;
    /// 0-2 active slots, 3-5 passive ones.
    int SlotIndex = 0;
    bool IsActive = false;
};

/// Turns every equipped ability into a controller, switches the controllers with the current actor, feeds
/// them their slot's button and keeps each ability button visible only while its ability can be used.
class AbilityManager final : public engine::Component, public IAbilityManager, public Corvane::Core::IPostResolved {
    ENGINE_COMPONENT(AbilityManager, engine::Component)

public:
    using InputType = Velk::Common::Input::InputType;
    static constexpr std::array<InputType, 3> UsedInputs = {InputType::Ability1, InputType::Ability2,
                                                            InputType::Ability3};
    static constexpr float ButtonUpdatePeriod = 0.2f;

    AbilityManager();
    AbilityManager(const AbilityManager& other);
    ~AbilityManager() override;

    std::span<const InputType> GetAbilityInputs() const override { return UsedInputs; }

    void PostResolved() override;
    void OnUpdate() override;
    void OnPhysicsStep() override;

    /// The containers in creation order (for tests and the cheat panel).
    const std::vector<AbilityContainer>& Containers() const { return abilityContainers; }

private:
    void OnEquipmentChange(const Velk::Common::EventController::SlotsEquipmentEventParametrs& parameters);
    void OnActorChange(const Velk::Common::EventController::PlayerActorEventParametrs& parameters);
    void EquipmentChange();
    void ActorChange();
    void RefreshButtons();
    void SlotInput(int slot, float value);
    /// Whether the slot carries a button (only the three active slots do).
    static bool HasButton(int slotIndex) { return slotIndex >= 0 && slotIndex < static_cast<int>(UsedInputs.size()); }

    Corvane::Core::CorvaneContext* context = nullptr;
    Global::Slots::ISlotsManager* slotsManager = nullptr;
    PlayerActors::ICurrentActorProcessor* currentActorProcessor = nullptr;
    Velk::Common::Input::IInputManager* inputManager = nullptr;
    UI::ICommonGameUIController* commonGameUIController = nullptr;
    Global::Sound::ISoundManager* soundManager = nullptr;

    std::vector<AbilityContainer> abilityContainers;
    std::map<Velk::Common::Database::IInfo*, int> equippedAbilitiesInfo;
    std::unique_ptr<Velk::Common::SlowUpdate::SlowUpdateProc> buttonTimer;
    bool started_ = false;
};

} // namespace Zumbra::Velk::Mission::Abilities
