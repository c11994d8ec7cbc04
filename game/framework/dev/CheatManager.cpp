/*
 * Carries out developer cheats and drives the panel that triggers them. A control on the panel
 * turns its toggle or click into a handler call on the view, and the view passes it to the cheat
 * manager, which acts on player, quest, police, inventory or storage services. The mission
 * services are shared state: scene load events fill them and scene unload events empty them, so
 * every cheat that uses one checks it first. Currency cheats go to storage instead and need no
 * mission.
 */
#include "game/framework/dev/CheatManager.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/Selectable.h"
#include "game/framework/container/Contexts.h"
#include "game/framework/views/UiLabels.h"
#include "game/npc/IPoliceManager.h"
#include "game/player/IInventoryManager.h"
#include "game/player/IPlayerManager.h"
#include "game/quests/IQuestManager.h"
#include "game/services/ui/CanvasManager.h"
#include "game/services/ui/ICanvasManager.h"
#include "game/services/scenes/ILoadSceneManager.h"
#include "game/services/meta/StorageManager.h"
#include "game/world/IMapManager.h"

namespace Cheats = Zumbra::Velk::Common::Cheats;
using Zumbra::Velk::Common::EventController::EventContextType;
using Zumbra::Velk::Common::EventController::Listener;
using Zumbra::Velk::Global::Scenes::ILoadSceneManager;
using Zumbra::Velk::Global::Scenes::LoadSceneEvent;
using Zumbra::Velk::Global::Scenes::SceneEventParametrs;
using Zumbra::Velk::Global::Scenes::SceneType;
using Zumbra::Velk::Global::Scenes::UnloadSceneEvent;

// Only the two injected managers are registered here. The four mission services are left out
// because they change with each mission and are fetched by hand.
ENGINE_REFLECT(Cheats::CheatManager, "Zumbra.Velk.Common.Cheats.CheatManager")
{
    t.Implements<Cheats::ICheatManager, Corvane::Core::IPostResolved>();
    t.Mark(engine::TypeMark::Singleton);
    t.Mark<ILoadSceneManager>(engine::TypeMark::PostResolveDependency);
    ENGINE_FIELD(teleportLayerMask);
    ENGINE_INJECT(loadSceneManager);
    ENGINE_INJECT(storageManager);
}

// The fields tie the view to objects in its scene, while the injected pointers are null-checked
// wherever a handler uses them, so a missing service turns the handler into a no-op.
ENGINE_REFLECT(Cheats::CheatView, "Zumbra.Velk.Common.Cheats.CheatView")
{
    t.Implements<Cheats::ICheatView>();
    ENGINE_FIELD(mapCanvas);
    ENGINE_FIELD(mapPanel);
    ENGINE_FIELD(hpToggle);
    ENGINE_FIELD(staminaToggle);
    ENGINE_FIELD(infinityAmmoToggle);
    ENGINE_FIELD(questCompleteButton);
    ENGINE_FIELD(questFailButton);
    ENGINE_FIELD(teleportButton);
    ENGINE_FIELD(resetCopsButton);
    ENGINE_INJECT(cheatManager);
    ENGINE_INJECT(mapManager);
    ENGINE_INJECT(loadSceneManager);
    ENGINE_INJECT(canvasManager);
}

ENGINE_REFLECT(Cheats::CheatViewControl, "Zumbra.Velk.Common.Cheats.CheatViewControl")
{
    ENGINE_FIELD(action);
    ENGINE_FIELD(view);
}

namespace Zumbra::Velk::Common::Cheats {

namespace {

// Turns both failure cases, no scene context and a lookup that throws, into a logged warning and
// nullptr. Because a std::exception stops here, one missing service does not keep the caller from
// fetching the rest.
template <class T>
T* FetchFromScene(const char* what)
{
    auto* context = Corvane::Core::SceneContext::InstanceOrNull();
    if (context == nullptr) {
        engine::Log::Warning(std::string("CheatManager: no scene context to fetch ") + what);
        return nullptr;
    }
    try {
        return context->template GetBean<T>();
    } catch (const std::exception& error) {
        engine::Log::Warning(std::string("CheatManager: ") + what + " not found: " + error.what());
        return nullptr;
    }
}

// The cast goes from the component to an interface it may implement. An empty handle or a
// component without that interface gives nullptr, and the control is left as it is.
void SetInteractable(const engine::Handle<engine::Component>& control, bool interactable)
{
    if (auto* target = dynamic_cast<UI::IInteractableControl*>(control.Get())) {
        target->SetInteractable(interactable);
    }
}

} // namespace

void CheatManager::PostResolved()
{
    if (loadSceneManager == nullptr) {
        return;
    }
    // The flag keeps a repeated call from adding the listeners twice, which would run each load
    // and unload handler twice per event.
    if (!subscribed_) {
        loadSceneManager->AddListener<LoadSceneEvent>(
            Listener<SceneEventParametrs>::Bind(this, &CheatManager::OnLoadScene), EventContextType::Global);
        loadSceneManager->AddListener<UnloadSceneEvent>(
            Listener<SceneEventParametrs>::Bind(this, &CheatManager::OnUnloadScene), EventContextType::Global);
        subscribed_ = true;
    }
    // Covers a mission that was loaded before the listeners existed, whose load event was
    // therefore missed. The fetch is handed to Invoke with the current frame's delta time instead
    // of being run inline. missionScene_ stays null on this path, so the later unload is
    // recognised by its scene type.
    if (loadSceneManager->IsAnyMissionSceneLoaded()) {
        Invoke(engine::Time::DeltaTime(), [this] { FetchMissionServices(); });
    }
}

void CheatManager::OnLoadScene(const SceneEventParametrs& parameters)
{
    // Loading a scene of another type leaves the services already held untouched.
    if (parameters.SceneContainer.SceneType != SceneType::Mission) {
        return;
    }
    missionScene_ = parameters.Scene;
    FetchMissionServices();
}

// A scene counts as the mission's either by its type or by being the one recorded at load. The
// null test keeps an event without a scene from matching when no mission scene was recorded.
void CheatManager::OnUnloadScene(const SceneEventParametrs& parameters)
{
    // The services belong to the mission's context: drop them with their scene.
    if (parameters.SceneContainer.SceneType == SceneType::Mission ||
        (missionScene_ != nullptr && parameters.Scene == missionScene_)) {
        ClearMissionServices();
    }
}

// Each Set overwrites the earlier pointer even when the fetch fails, so a service missing from the
// new mission becomes null and does not linger from the previous one.
void CheatManager::FetchMissionServices()
{
    playerManager.Set(FetchFromScene<Mission::Player::IPlayerManager>("player manager"));
    questManager.Set(FetchFromScene<Mission::Quests::IQuestManager>("quest manager"));
    policeManager.Set(FetchFromScene<Mission::Police::IPoliceManager>("police manager"));
    inventoryManager.Set(FetchFromScene<Mission::Inventory::IInventoryManager>("inventory manager"));
}

void CheatManager::ClearMissionServices()
{
    playerManager.Clear();
    questManager.Clear();
    policeManager.Clear();
    inventoryManager.Clear();
    // Forgetting the pointer also prevents a later scene allocated at the same address from being
    // taken for the old mission.
    missionScene_ = nullptr;
}

// One live service is enough, so true does not promise that all four were found. Callers still
// have to check the one they need.
bool CheatManager::HasMissionServices() const
{
    return playerManager.Get() != nullptr || questManager.Get() != nullptr || policeManager.Get() != nullptr ||
           inventoryManager.Get() != nullptr;
}

// Second guard beside FetchedBean::Get(), which notices destruction only for beans that are
// EngineObjects. For any other bean the stored pointer stays non-null until it is cleared.
bool CheatManager::IsMissionLoaded() const
{
    return loadSceneManager != nullptr && loadSceneManager->IsAnyMissionSceneLoaded();
}

void CheatManager::FreezeHp(bool isFreeze)
{
    if (auto* player = playerManager.Get(); player != nullptr && IsMissionLoaded()) {
        player->FreezeHp(isFreeze);
    }
}

void CheatManager::FreezeStamina(bool isFreeze)
{
    if (auto* player = playerManager.Get(); player != nullptr && IsMissionLoaded()) {
        player->FreezeStamina(isFreeze);
    }
}

void CheatManager::AddCurrency(const char* currency, int amount)
{
    if (storageManager == nullptr) {
        return;
    }
    // The sum is formed in long long so that it cannot overflow int before ClampCount sees it. For
    // example, 2,147,400,000 held plus 100,000 gives 2,147,500,000, which is above the 32-bit
    // limit of 2,147,483,647. With 250 held the same grant gives 100,250.
    storageManager->SetItemCount(
        currency, Zumbra::Velk::Global::Storage::ClampCount(
                      static_cast<long long>(storageManager->GetItemCount(currency)) + amount));
}

void CheatManager::GiveMoney() { AddCurrency("Currency/Money", GiveMoneyAmount); }
void CheatManager::GiveGems() { AddCurrency("Currency/Gems", GiveGemsAmount); }
void CheatManager::GiveSP() { AddCurrency("Currency/SkillPoints", GiveSPAmount); }

// Only x and z of the position matter, since the height comes from a ray cast straight down. For
// (12, 5, -30) the ray starts at (12, 90, -30) and reaches down to y = -910. A surface above 90
// cannot be hit, so VeryHighYValue has to stay above the ground of every location.
void CheatManager::Teleport(const engine::Vector3& position)
{
    auto* player = playerManager.Get();
    if (player == nullptr || !IsMissionLoaded()) {
        return;
    }
    engine::PhysicsWorld* world = engine::PhysicsWorld::For(GetEngine());
    if (world == nullptr) {
        return;
    }
    engine::RaycastHit hit;
    const engine::PhysicsRay ray{engine::Vector3(position.x, VeryHighYValue, position.z), engine::Vector3(0, -1, 0)};
    engine::QueryFilter filter;
    // The mask decides which layers count as ground, and it accepts all of them unless the scene
    // narrows it. Triggers are ignored so that the player is not placed on the boundary of an
    // invisible volume.
    filter.layerMask = teleportLayerMask;
    filter.triggers = engine::QueryTriggerInteraction::Ignore;
    if (world->Raycast(ray, TeleportRayLength, &hit, filter)) {
        player->TeleportPlayer(hit.point, std::nullopt, true);
    }
}

void CheatManager::CompleteQuest()
{
    if (auto* quests = questManager.Get(); quests != nullptr && IsMissionLoaded()) {
        quests->CompleteCurrentQuest();
    }
}

void CheatManager::CompleteQuestTask()
{
    if (auto* quests = questManager.Get(); quests != nullptr && IsMissionLoaded()) {
        quests->CompleteCurrentQuestTask();
    }
}

void CheatManager::FailQuest()
{
    if (auto* quests = questManager.Get(); quests != nullptr && IsMissionLoaded()) {
        quests->FailCurrentQuest();
    }
}

void CheatManager::ResetCriminalPoints()
{
    if (auto* police = policeManager.Get()) {
        police->ResetCriminalPoints();
    }
}

void CheatManager::ToggleInfinityAmmo(bool status)
{
    if (auto* inventory = inventoryManager.Get()) {
        inventory->ToggleInfinityAmmo(status);
    }
}

// ---- the view ----

void CheatView::Open()
{
    BaseView::Open();
    // The mission state is sampled once per opening. The currency buttons are not in the list
    // because their cheats work without a mission.
    const bool inMission = loadSceneManager != nullptr && loadSceneManager->IsAnyMissionSceneLoaded();
    for (const auto* control : {&hpToggle, &staminaToggle, &infinityAmmoToggle, &questCompleteButton, &questFailButton,
                                &teleportButton, &resetCopsButton}) {
        SetInteractable(*control, inMission);
    }
}

void CheatView::Close()
{
    BaseView::Close();
    HideTeleportMap();
}

// Undoes OpenTeleportPanelClicked in reverse order: the canvas loses focus while its panel is
// still active, then the panel is hidden. Close and the cancel button both come through here, so
// it must be harmless when the map was never opened or a handle is empty.
void CheatView::HideTeleportMap()
{
    if (PanelManager::UI::IFocusHandler* canvas = mapCanvas.Get()) {
        canvas->OnFocusLost();
    }
    if (engine::SceneObject* panel = mapPanel.Get()) {
        panel->SetActive(false);
    }
}

void CheatView::OpenSceneView()
{
    // Switching views belongs to a separate interface, so the injected manager is cast to it. A
    // null manager, or one that does not implement it, makes this a no-op.
    if (auto* canvas = dynamic_cast<Global::Canvas::ICanvasSwitch*>(canvasManager)) {
        canvas->OpenSceneView();
    }
}

void CheatView::FreezeHPValueChanged(bool value)
{
    if (cheatManager != nullptr) {
        cheatManager->FreezeHp(value);
    }
}

void CheatView::FreezeStaminaValueChanged(bool value)
{
    if (cheatManager != nullptr) {
        cheatManager->FreezeStamina(value);
    }
}

void CheatView::GiveMoneyClicked()
{
    if (cheatManager != nullptr) {
        cheatManager->GiveMoney();
    }
}

void CheatView::GiveGemsClicked()
{
    if (cheatManager != nullptr) {
        cheatManager->GiveGems();
    }
}

void CheatView::GiveSPClicked()
{
    if (cheatManager != nullptr) {
        cheatManager->GiveSP();
    }
}

void CheatView::QuestCompleteClicked()
{
    // The scene view is requested before the quest is touched, and also when there is no cheat
    // manager. The other two quest handlers keep the same order.
    OpenSceneView();
    if (cheatManager != nullptr) {
        cheatManager->CompleteQuest();
    }
}

void CheatView::QuestTaskCompleteClicked()
{
    OpenSceneView();
    if (cheatManager != nullptr) {
        cheatManager->CompleteQuestTask();
    }
}

void CheatView::QuestFailClicked()
{
    OpenSceneView();
    if (cheatManager != nullptr) {
        cheatManager->FailQuest();
    }
}

void CheatView::OpenTeleportPanelClicked()
{
    // The panel is activated first so that the canvas receives focus on an object that is already
    // active.
    if (engine::SceneObject* panel = mapPanel.Get()) {
        panel->SetActive(true);
    }
    if (PanelManager::UI::IFocusHandler* canvas = mapCanvas.Get()) {
        canvas->OnFocus();
    }
}

void CheatView::DoTeleportClicked()
{
    if (cheatManager != nullptr && mapManager != nullptr) {
        // The target is the middle of the map view, 0.5 on each viewport axis, so the user picks a
        // spot by moving the map under its centre. It is read before the scene view is requested.
        cheatManager->Teleport(mapManager->MapViewportToWorldXZ(engine::Vector3(0.5f, 0.5f, 0.5f)));
    }
    OpenSceneView();
}

void CheatView::CacnelTeleportClicked() { HideTeleportMap(); }

void CheatView::ResetCopsClicked()
{
    if (cheatManager != nullptr) {
        cheatManager->ResetCriminalPoints();
    }
}

void CheatView::InfinityAmmoValueChanged(bool status)
{
    if (cheatManager != nullptr) {
        cheatManager->ToggleInfinityAmmo(status);
    }
}

// Looked up on each run and not cached, so a changed `view` or a new parent takes effect at the
// next click.
CheatView* CheatViewControl::Panel() const
{
    if (CheatView* named = view.Get()) {
        return named;
    }
    engine::SceneObject* object = GetSceneObject();
    return object != nullptr ? object->GetComponentInParent<CheatView>(true) : nullptr;
}

void CheatViewControl::OnEnable()
{
    engine::SceneObject* object = GetSceneObject();
    // The toggle is tried first, so an object carrying both controls listens to its toggle alone.
    // At most one handle is set, which lets a single listener_ id serve either kind.
    if (auto* toggle = object->GetComponent<engine::Toggle>()) {
        toggle_ = engine::Handle<engine::Toggle>(toggle);
        listener_ = toggle->onValueChanged.AddListener([this](bool on) { Run(on); });
    } else if (auto* button = object->GetComponent<engine::Button>()) {
        button_ = engine::Handle<engine::Button>(button);
        listener_ = button->onClick.AddListener([this] { Run(true); });
    }
}

// A handle whose control has been destroyed yields null and is skipped. Resetting both handles and
// the id lets the next OnEnable start afresh and makes a second disable harmless.
void CheatViewControl::OnDisable()
{
    if (engine::Toggle* toggle = toggle_.Get()) {
        toggle->onValueChanged.RemoveListener(listener_);
    }
    if (engine::Button* button = button_.Get()) {
        button->onClick.RemoveListener(listener_);
    }
    toggle_.Reset();
    button_.Reset();
    listener_ = 0;
}

void CheatViewControl::Run(bool value)
{
    CheatView* panel = Panel();
    if (panel == nullptr) {
        return;
    }
    // Only the first three actions use the value; the rest ignore the true that buttons pass.
    // There is no default case, so an action outside the enum does nothing, and a new enumerator
    // needs its own case here.
    switch (action) {
    case CheatViewAction::FreezeHP: panel->FreezeHPValueChanged(value); break;
    case CheatViewAction::FreezeStamina: panel->FreezeStaminaValueChanged(value); break;
    case CheatViewAction::InfinityAmmo: panel->InfinityAmmoValueChanged(value); break;
    case CheatViewAction::GiveMoney: panel->GiveMoneyClicked(); break;
    case CheatViewAction::GiveGems: panel->GiveGemsClicked(); break;
    case CheatViewAction::GiveSP: panel->GiveSPClicked(); break;
    case CheatViewAction::QuestComplete: panel->QuestCompleteClicked(); break;
    case CheatViewAction::QuestTaskComplete: panel->QuestTaskCompleteClicked(); break;
    case CheatViewAction::QuestFail: panel->QuestFailClicked(); break;
    case CheatViewAction::OpenTeleportPanel: panel->OpenTeleportPanelClicked(); break;
    case CheatViewAction::DoTeleport: panel->DoTeleportClicked(); break;
    case CheatViewAction::CancelTeleport: panel->CacnelTeleportClicked(); break;
    case CheatViewAction::ResetCops: panel->ResetCopsClicked(); break;
    }
}

} // namespace Zumbra::Velk::Common::Cheats
