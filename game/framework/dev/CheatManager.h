#pragma once

// The developer panel: a global bean that performs the cheats and a content view with its toggles and
// buttons. The mission services live in the mission scene's context: they are fetched on each mission
// load and dropped when that scene unloads.

#include "engine/core/Component.h"
#include "engine/core/EngineObject.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Vector.h"
#include "engine/physics/PhysicsTypes.h"
#include "game/framework/container/Corvane.h"
#include "game/framework/events/SceneEvents.h"
#include "game/framework/views/Views.h"

#include <cstdint>

namespace engine {
class Button;
class Toggle;
} // namespace engine

namespace Zumbra::Velk::Global::Scenes {
class ILoadSceneManager;
}
namespace Zumbra::Velk::Global::Storage {
class IStorageManager;
}
namespace Zumbra::Velk::Global::Canvas {
class ICanvasManager;
}
namespace Zumbra::Velk::Mission::Player {
class IPlayerManager;
}
namespace Zumbra::Velk::Mission::Quests {
class IQuestManager;
}
namespace Zumbra::Velk::Mission::Police {
class IPoliceManager;
}
namespace Zumbra::Velk::Mission::Inventory {
class IInventoryManager;
}
namespace Zumbra::Velk::Mission::Map {
class IMapManager;
}

namespace Zumbra::Velk::Common::Cheats {

/// The developer cheats.
class ICheatManager : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(ICheatManager, "Zumbra.Velk.Common.Cheats.ICheatManager", Corvane::Core::IBean)
    virtual void FreezeHp(bool isFreeze) = 0;
    virtual void FreezeStamina(bool isFreeze) = 0;
    virtual void GiveMoney() = 0;
    virtual void GiveGems() = 0;
    virtual void GiveSP() = 0;
    /// Puts the player on the ground under the point (nothing when no ground is found).
    virtual void Teleport(const engine::Vector3& position) = 0;
    virtual void CompleteQuest() = 0;
    virtual void CompleteQuestTask() = 0;
    virtual void FailQuest() = 0;
    virtual void ResetCriminalPoints() = 0;
    virtual void ToggleInfinityAmmo(bool status) = 0;
};

/// A bean fetched from a scene context, forgotten once its object is gone.
template <class T>
class FetchedBean {
public:
    void Set(T* bean)
    {
        bean_ = bean;
        auto* object = dynamic_cast<engine::EngineObject*>(bean);
        life_ = engine::Handle<engine::EngineObject>(object);
        hasLife_ = object != nullptr;
    }
    void Clear() { Set(nullptr); }
    /// The bean, or nullptr when none was fetched or its object has been destroyed.
    T* Get() const
    {
        if (bean_ == nullptr || (hasLife_ && life_.Get() == nullptr)) {
            return nullptr;
        }
        return bean_;
    }

private:
    T* bean_ = nullptr;
    engine::Handle<engine::EngineObject> life_;
    bool hasLife_ = false;
};

class CheatManager final : public engine::Component, public ICheatManager, public Corvane::Core::IPostResolved {
    ENGINE_COMPONENT(CheatManager, engine::Component)

public:
    static constexpr int GiveMoneyAmount = 100000;
    static constexpr int GiveGemsAmount = 10000;
    static constexpr int GiveSPAmount = 5;
    static constexpr float VeryHighYValue = 90.0f;
    /// Long enough to reach the lowest ground of the location from VeryHighYValue.
    static constexpr float TeleportRayLength = 1000.0f;

    /// The layers the teleport ray may land on.
    std::uint32_t teleportLayerMask = engine::LayerMask::kEverything;

    CheatManager() = default;
    CheatManager(const CheatManager& other) : engine::Component(other), teleportLayerMask(other.teleportLayerMask) {}

    /// Follows the scene loads for the whole run; fetches the mission services when a mission is loaded.
    void PostResolved() override;

    void FreezeHp(bool isFreeze) override;
    void FreezeStamina(bool isFreeze) override;
    void GiveMoney() override;
    void GiveGems() override;
    void GiveSP() override;
    void Teleport(const engine::Vector3& position) override;
    void CompleteQuest() override;
    void CompleteQuestTask() override;
    void FailQuest() override;
    void ResetCriminalPoints() override;
    void ToggleInfinityAmmo(bool status) override;

    /// Fetches the mission services from the current scene context (missing ones are logged).
    void FetchMissionServices();
    /// True while the mission services are in hand.
    bool HasMissionServices() const;

private:
    void OnLoadScene(const Global::Scenes::SceneEventParametrs& parameters);
    void OnUnloadScene(const Global::Scenes::SceneEventParametrs& parameters);
    bool IsMissionLoaded() const;
    void AddCurrency(const char* currency, int amount);
    void ClearMissionServices();

    FetchedBean<Mission::Player::IPlayerManager> playerManager;
    FetchedBean<Mission::Quests::IQuestManager> questManager;
    FetchedBean<Mission::Police::IPoliceManager> policeManager;
    FetchedBean<Mission::Inventory::IInventoryManager> inventoryManager;
    Global::Scenes::ILoadSceneManager* loadSceneManager = nullptr;
    Global::Storage::IStorageManager* storageManager = nullptr;
    engine::Scene* missionScene_ = nullptr;
    bool subscribed_ = false;
};

class ICheatView : public virtual PanelManager::UI::IView {
public:
    ENGINE_INTERFACE(ICheatView, "Zumbra.Velk.Common.Cheats.ICheatView", PanelManager::UI::IView)
};

/// The panel: toggles and buttons bound to the cheats. Controls are components implementing
/// UI::IInteractableControl.
class CheatView final : public PanelManager::UI::BaseView, public ICheatView {
    ENGINE_COMPONENT(CheatView, PanelManager::UI::BaseView)

public:
    engine::Handle<PanelManager::UI::IFocusHandler> mapCanvas;
    engine::Handle<engine::SceneObject> mapPanel;
    engine::Handle<engine::Component> hpToggle;
    engine::Handle<engine::Component> staminaToggle;
    engine::Handle<engine::Component> infinityAmmoToggle;
    engine::Handle<engine::Component> questCompleteButton;
    engine::Handle<engine::Component> questFailButton;
    engine::Handle<engine::Component> teleportButton;
    engine::Handle<engine::Component> resetCopsButton;

    PanelManager::UI::IUIController* GetCurrentController() const override { return nullptr; }
    PanelManager::UI::ViewType GetViewType() const override { return PanelManager::UI::ViewType::Content; }
    /// Opens and makes the mission-only controls interactive exactly while a mission is loaded.
    void Open() override;
    /// Closes and hides the teleport map.
    void Close() override;

    virtual void FreezeHPValueChanged(bool value);
    virtual void FreezeStaminaValueChanged(bool value);
    virtual void GiveMoneyClicked();
    virtual void GiveGemsClicked();
    virtual void QuestCompleteClicked();
    virtual void QuestFailClicked();
    virtual void OpenTeleportPanelClicked();
    virtual void DoTeleportClicked();
    virtual void CacnelTeleportClicked();
    virtual void ResetCopsClicked();
    void GiveSPClicked();
    void QuestTaskCompleteClicked();
    void InfinityAmmoValueChanged(bool status);

private:
    void OpenSceneView();
    void HideTeleportMap();

    ICheatManager* cheatManager = nullptr;
    Mission::Map::IMapManager* mapManager = nullptr;
    Global::Scenes::ILoadSceneManager* loadSceneManager = nullptr;
    Global::Canvas::ICanvasManager* canvasManager = nullptr;
};

/// The panel handler a control of the cheat panel runs.
enum class CheatViewAction : int {
    FreezeHP = 0,
    FreezeStamina = 1,
    InfinityAmmo = 2,
    GiveMoney = 10,
    GiveGems = 11,
    GiveSP = 12,
    QuestComplete = 20,
    QuestTaskComplete = 21,
    QuestFail = 22,
    OpenTeleportPanel = 30,
    DoTeleport = 31,
    CancelTeleport = 32,
    ResetCops = 40
};
ENGINE_ENUM(CheatViewAction, "Zumbra.Velk.Common.Cheats.CheatViewAction", {"FreezeHP", CheatViewAction::FreezeHP},
            {"FreezeStamina", CheatViewAction::FreezeStamina}, {"InfinityAmmo", CheatViewAction::InfinityAmmo},
            {"GiveMoney", CheatViewAction::GiveMoney}, {"GiveGems", CheatViewAction::GiveGems},
            {"GiveSP", CheatViewAction::GiveSP}, {"QuestComplete", CheatViewAction::QuestComplete},
            {"QuestTaskComplete", CheatViewAction::QuestTaskComplete}, {"QuestFail", CheatViewAction::QuestFail},
            {"OpenTeleportPanel", CheatViewAction::OpenTeleportPanel}, {"DoTeleport", CheatViewAction::DoTeleport},
            {"CancelTeleport", CheatViewAction::CancelTeleport}, {"ResetCops", CheatViewAction::ResetCops})

/// Binds one engine control of the panel to its handler, so that the panel can be written in a scene
/// file: a toggle's value goes to the three value handlers, a button's click to the others. Sits on the
/// control's object; the panel is the nearest CheatView above unless `view` names one. Listens only
/// while enabled.
class CheatViewControl final : public engine::Component {
    ENGINE_COMPONENT(CheatViewControl, engine::Component)

public:
    CheatViewAction action = CheatViewAction::GiveMoney;
    engine::Handle<CheatView> view;

    void OnEnable() override;
    void OnDisable() override;
    /// Runs the handler with a toggle's value (buttons pass true); nothing without a panel.
    void Run(bool value);

private:
    CheatView* Panel() const;

    engine::Handle<engine::Button> button_;
    engine::Handle<engine::Toggle> toggle_;
    int listener_ = 0;
};

} // namespace Zumbra::Velk::Common::Cheats
