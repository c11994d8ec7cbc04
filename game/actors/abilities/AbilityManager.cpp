/*
 * Keeps one controller for each equipped ability and switches it on or off as the current player
 * actor changes. Equipment events rebuild the container list, and each rebuild ends by matching
 * the list against the current actor; actor events run that matching alone. The resulting IsActive
 * flag then decides which update a controller gets, whether input reaches it and whether its
 * button may show. Button visibility is polled on a timer, which is created once start-up has
 * finished. The wall-climb ability's set-up and type registration are here too.
 */
#include "game/actors/abilities/AbilityManager.h"

#include "engine/core/Time.h"
#include "game/actors/ICurrentActorProcessor.h"
#include "game/framework/container/OptionalBeans.h"
#include "game/player/IPlayerManager.h"
#include "game/services/meta/SlotsManager.h"
#include "game/services/sound/SoundManager.h"
#include "game/ui/IMissionUIControllers.h"

#include <stdexcept>

namespace Ab = Zumbra::Velk::Mission::Abilities;

ENGINE_REFLECT(Ab::AbilityManager, "Zumbra.Velk.Mission.Abilities.AbilityManager")
{
    t.Implements<Ab::IAbilityManager, Zumbra::Corvane::Core::IPostResolved>();
    t.Mark(engine::TypeMark::Singleton);
    // PostResolved calls both of these beans without a null check, so they have to be ready before
    // it runs. The input manager and the UI controller are checked at each use instead.
    t.Mark<Zumbra::Velk::Global::Slots::ISlotsManager, Zumbra::Velk::Mission::PlayerActors::ICurrentActorProcessor>(
        engine::TypeMark::PostResolveDependency);
    ENGINE_INJECT(context);
    ENGINE_INJECT(slotsManager);
    ENGINE_INJECT(currentActorProcessor);
    ENGINE_INJECT(inputManager);
    ENGINE_INJECT(commonGameUIController);
    ENGINE_INJECT(soundManager);
}

namespace Zumbra::Velk::Mission::Abilities {

using namespace Velk::Common::EventController;
using Velk::Common::Input::InputAction;

AbilityManager::AbilityManager() = default;
// Copies the component base alone. The containers own their controllers through unique_ptr and
// can't be copied, so a copy starts from default members and builds its own list.
AbilityManager::AbilityManager(const AbilityManager& other) : engine::Component(other) {}
AbilityManager::~AbilityManager() = default;

void AbilityManager::PostResolved()
{
    // A second pass would add every listener and input subscription again, and one event would
    // then be handled twice.
    if (started_) {
        return;
    }
    started_ = true;
    // Picks up what is already equipped at start, since the listeners added below report only
    // later changes.
    EquipmentChange();
    slotsManager->AddListener<SlotsEquipmentEvent>(
        Listener<SlotsEquipmentEventParametrs>::Bind(this, &AbilityManager::OnEquipmentChange), EventContextType::Scene);
    currentActorProcessor->AddListener<PlayerActorChangeEvent>(
        Listener<PlayerActorEventParametrs>::Bind(this, &AbilityManager::OnActorChange), EventContextType::Scene);
    if (inputManager != nullptr) {
        for (std::size_t i = 0; i < UsedInputs.size(); ++i) {
            const int slot = static_cast<int>(i);
            // The owner pointer is the same for all slots, so each action gets its own key: 1 for
            // slot 0, 2 for slot 1 and so on. The slot is captured by value because the loop
            // variable is gone when input arrives.
            inputManager->SubscribeToInputEvent(
                UsedInputs[i],
                InputAction::FromFunction(this, static_cast<std::uintptr_t>(i) + 1,
                                          [this, slot](const float& value) { SlotInput(slot, value); }),
                false);
        }
    }
    buttonTimer = std::make_unique<Velk::Common::SlowUpdate::SlowUpdateProc>([this] { RefreshButtons(); },
                                                                             ButtonUpdatePeriod);
}

void AbilityManager::OnEquipmentChange(const SlotsEquipmentEventParametrs&)
{
    EquipmentChange();
}

void AbilityManager::OnActorChange(const PlayerActorEventParametrs&)
{
    ActorChange();
}

// Brings the containers in line with the equipped set: keep or create first, then remove, then
// hide the buttons and match the actor. A controller that stays equipped is not recreated, so its
// running state survives a slot change.
void AbilityManager::EquipmentChange()
{
    // The removal pass below takes presence in this map to mean equipped, so entries from the
    // previous call must not linger.
    equippedAbilitiesInfo.clear();
    slotsManager->GetAllEqippedAbilities(equippedAbilitiesInfo);

    for (const auto& [entry, index] : equippedAbilitiesInfo) {
        auto* info = dynamic_cast<AbilityInfo*>(entry);
        if (info == nullptr) {
            continue;
        }
        AbilityContainer* existing = nullptr;
        for (AbilityContainer& container : abilityContainers) {
            if (container.AbilityInfo == info) {
                existing = &container;
                break;
            }
        }
        if (existing != nullptr) {
            // A move to another slot keeps the controller; the new slot's button takes the picture.
            if (existing->SlotIndex != index && info->isActiveAbility && HasButton(index) &&
                commonGameUIController != nullptr) {
                commonGameUIController->ChangeAbilityButtonSprite(UsedInputs[static_cast<std::size_t>(index)],
                                                                  info->abilityButtonSprite.Get());
            }
            existing->SlotIndex = index;
            continue;
        }
        std::unique_ptr<IAbility> controller = info->controllerType.CreateInstance<IAbility>();
        if (controller == nullptr) {
            // Thrown before a container is added, so no container ever holds a null controller;
            // the calls further down rely on that.
            throw std::invalid_argument("Ability '" + info->abilityName + "': controller type '" +
                                        info->controllerType.classRef + "' is not an ability controller");
        }
        controller->Init(context, info->abilityParametrs.Get(), soundManager);
        // Starts inactive, so the ActorChange at the end sees a difference and calls Activate if
        // the current actor is on the ability's list.
        abilityContainers.push_back({info, std::move(controller), index, false});
        if (info->isActiveAbility && HasButton(index) && commonGameUIController != nullptr) {
            commonGameUIController->ChangeAbilityButtonSprite(UsedInputs[static_cast<std::size_t>(index)],
                                                              info->abilityButtonSprite.Get());
        }
    }

    // Runs backwards so that an erase shifts only containers already checked. With three
    // containers, erasing index 1 moves the old index 2 down to 1, and the loop goes on to 0.
    for (std::size_t i = abilityContainers.size(); i-- > 0;) {
        AbilityContainer& container = abilityContainers[i];
        if (equippedAbilitiesInfo.find(container.AbilityInfo) == equippedAbilitiesInfo.end()) {
            // True is passed only here, where the controller is destroyed straight after; a mere
            // change of actor passes false. The call is made even if the container is already
            // inactive.
            container.AbilityController->Deactivate(true);
            abilityContainers.erase(abilityContainers.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }

    if (commonGameUIController != nullptr) {
        // Clears buttons of slots that have just been emptied. Nothing here turns one on again;
        // RefreshButtons does that on its next tick for abilities that can be used.
        for (InputType input : UsedInputs) {
            commonGameUIController->ToggleAbilityButtons(input, false);
        }
    }
    ActorChange();
}

void AbilityManager::ActorChange()
{
    const PlayerActors::IPlayerActor* actor = currentActorProcessor->GetCurrentActor();
    // typeid on the dereferenced pointer gives the actor's dynamic type. The comparison below is
    // exact, so an actor derived from a listed type does not match, and with no actor or an
    // unregistered type every ability counts as unaffected.
    const engine::TypeInfo* actorType =
        actor != nullptr ? engine::TypeRegistry::Find(std::type_index(typeid(*actor))) : nullptr;
    for (AbilityContainer& container : abilityContainers) {
        bool affected = false;
        if (actorType != nullptr) {
            for (const auto& listed : container.AbilityInfo->affectedActors) {
                if (listed.Type() == actorType) {
                    affected = true;
                    break;
                }
            }
        }
        // Only transitions go further, so moving between two listed actors neither restarts the
        // ability nor calls Activate twice.
        if (affected == container.IsActive) {
            continue;
        }
        if (affected) {
            container.AbilityController->Activate();
        } else {
            container.AbilityController->Deactivate(false);
            if (container.AbilityInfo->isActiveAbility && HasButton(container.SlotIndex) &&
                commonGameUIController != nullptr) {
                // Hidden at once instead of staying visible until the next timed refresh.
                commonGameUIController->ToggleAbilityButtons(UsedInputs[static_cast<std::size_t>(container.SlotIndex)],
                                                             false);
            }
        }
        container.IsActive = affected;
    }
}

void AbilityManager::RefreshButtons()
{
    for (AbilityContainer& container : abilityContainers) {
        // IsCanUseAbility is asked only while the ability is active; an inactive one yields false
        // without the call.
        const bool state = container.IsActive && container.AbilityController->IsCanUseAbility();
        if (container.AbilityInfo->isActiveAbility && HasButton(container.SlotIndex) &&
            commonGameUIController != nullptr) {
            commonGameUIController->ToggleAbilityButtons(UsedInputs[static_cast<std::size_t>(container.SlotIndex)],
                                                         state);
        }
    }
}

void AbilityManager::SlotInput(int slot, float value)
{
    for (AbilityContainer& container : abilityContainers) {
        if (container.SlotIndex == slot) {
            // An inactive ability is sent 0 whatever the channel reports: a value of 1 on slot 2
            // arrives as 1 while active and as 0 otherwise.
            container.AbilityController->SetInput(container.IsActive ? value : 0.0f);
        }
    }
}

void AbilityManager::OnUpdate()
{
    if (buttonTimer != nullptr) {
        // Advanced by frame time, as this runs once per frame, despite the method's name.
        buttonTimer->ProceedOnFixedUpdate(engine::Time::DeltaTime());
    }
    // Walks by index, reads the size anew each pass and leaves the reference alone after the call,
    // so the loop holds no iterator that growth of the vector during a call could invalidate.
    for (std::size_t i = 0; i < abilityContainers.size(); ++i) {
        AbilityContainer& container = abilityContainers[i];
        if (container.IsActive) {
            container.AbilityController->ProcessUpdate();
        } else {
            container.AbilityController->InactiveUpdate();
        }
    }
}

void AbilityManager::OnPhysicsStep()
{
    for (std::size_t i = 0; i < abilityContainers.size(); ++i) {
        AbilityContainer& container = abilityContainers[i];
        if (container.IsActive) {
            container.AbilityController->ProcessFixedUpdate();
        } else {
            container.AbilityController->InactiveFixedUpdate();
        }
    }
}

void WallClimbAbilityController::Init(Corvane::Core::CorvaneContext* context, BaseAbilityParametrs* abilityParametrs,
                                      Global::Sound::ISoundManager*)
{
    // Becomes null when the data holds parameters of another type or none.
    parametrs_ = dynamic_cast<WallClimbAbilityParametrs*>(abilityParametrs);
    currentActorProcessor_ = Corvane::Core::FindOptionalBean<PlayerActors::ICurrentActorProcessor>(context);
    // Without a player manager the ground mask keeps the value it had before.
    if (auto* playerManager = Corvane::Core::FindOptionalBean<Player::IPlayerManager>(context)) {
        groundedLayerMask_ = playerManager->GetGroundedLayerMask();
    }
}

} // namespace Zumbra::Velk::Mission::Abilities

ENGINE_REFLECT(Ab::WallClimbAbilityParametrs, "Zumbra.Velk.Mission.Abilities.WallClimbAbilityParametrs")
{
    ENGINE_FIELD(LayerMask);
    ENGINE_FIELD(StartClimbDistance);
    ENGINE_FIELD(ClimbDistance);
    ENGINE_FIELD(HorizontalSpeed);
    ENGINE_FIELD(VerticalSpeed);
    ENGINE_FIELD(SprintVerticalSpeed);
    ENGINE_FIELD(RotateSpeed);
    ENGINE_FIELD(BreakClimbOnJumpTime);
    ENGINE_FIELD(JumpVelocity);
}

ENGINE_REFLECT(Ab::WallClimbAbilityController, "Zumbra.Velk.Mission.Abilities.WallClimbAbilityController")
{
    // EquipmentChange asks for a new controller as an IAbility and throws if it gets none, so this
    // declaration has to match that request.
    t.Implements<Ab::IAbility>();
}
