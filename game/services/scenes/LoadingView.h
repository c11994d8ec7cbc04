#pragma once

#include "engine/assets/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "engine/render/assets/TextureAsset.h"
#include "game/services/scenes/ILoadingView.h"
#include "game/services/localisation/ILocalizationManager.h"
#include "game/services/time/TimeServices.h"

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace engine {
class RawImage;
class Slider;
class Text;
class Texture;
} // namespace engine

namespace Zumbra::Velk::Global::Loading {

/// What a loading screen shows: the eased percentage, its text, the hint and the background.
struct LoadingScreenState {
    float sliderValue = 0.0f;
    std::string loadingPercentText;
    std::string hintText;
    int backgroundIndex = -1;
};

/// The loading view of the global canvas: a percentage easing toward 99 % over 30 s of unscaled
/// time, 100 % when closed, with a random translated hint and background. It paints its widgets
/// and keeps what it shows in State().
class LoadingView final : public engine::Component, public ILoadingView, public Corvane::Core::IPostResolved {
    ENGINE_COMPONENT(LoadingView, engine::Component)

public:
    static constexpr const char* PercentagePostfix = "%";
    static constexpr float ProgressTime = 30.0f;
    /// How long the view stays visible after Close.
    static constexpr float HideDelay = 0.1f;

    LoadingView() = default;
    LoadingView(const LoadingView& other);

    std::vector<std::string> hintKeys = {"Hint1", "Hint2", "Hint3", "Hint4", "Hint5"};
    engine::Handle<engine::RawImage> backgroundImage;
    engine::Handle<engine::Slider> loadingSlder;
    engine::Handle<engine::Text> loadingPercentText;
    engine::Handle<engine::Text> hintText;
    /// The background pictures, one chosen at random at each opening (content paths of picture files).
    std::vector<engine::AssetRef<engine::TextureAsset>> backgroundTextures;

    void CloseWithDelay(float delay, std::function<void()> onClose) override;
    void Open() override;
    void Close() override;
    void OnFocus() override {}
    void OnFocusLost() override {}
    engine::SceneObject* GetSceneObject() const override { return engine::Component::GetSceneObject(); }
    Common::PanelManager::UI::ViewType GetViewType() const override { return Common::PanelManager::UI::ViewType::Content; }
    bool IsOverlapFocus() const override { return true; }
    bool IsActive() const override { return isOpened; }
    void ResetInputCallers() override {}
    void PostResolved() override;
    /// Opens after `delay` unscaled seconds, then runs onOpen once (when given).
    void OpenWithDelay(float delay, std::function<void()> onOpen);
    /// The view has no controller.
    Common::PanelManager::UI::IUIController* GetCurrentController() const { return nullptr; }

    void OnUpdate() override;
    /// What the view shows now.
    const LoadingScreenState& State() const { return state_; }
    int DisplayedValue() const { return displayedValue; }
    /// Seeds the choice of hints and backgrounds (tests).
    void SeedRandom(unsigned seed) { random_.seed(seed); }

private:
    void SetLoadingPercent(int percent);
    void ShowRandomHint();
    void ShowRandomBackground();

    Localization::ILocalizationManager* localizationManager = nullptr;
    Time::IOn0TimeScaleHandler* on0TimeScaleHandler = nullptr;
    bool isOpened = false;
    int displayedValue = 0;
    float progressTimer = 0.0f;
    LoadingScreenState state_;
    std::shared_ptr<bool> pendingHide_;
    std::mt19937 random_{std::random_device{}()};
};

/// The splash of the first scene: reveals its objects one after another, then loads the menu.
class HandleGmLoading final : public engine::Component {
    ENGINE_COMPONENT(HandleGmLoading, engine::Component)

public:
    static constexpr const char* PercentagePostfix = "%";
    static constexpr float ProgressTime = 30.0f;
    /// The splash eases over this many seconds.
    static constexpr float SplashProgressTime = 75.0f;

    /// One object to reveal and the time before it shows.
    struct ObjectsWithDelay {
        ENGINE_TYPE(ObjectsWithDelay, void)

        float delayToShow = 3.0f;
        engine::Handle<engine::SceneObject> sceneObject;
    };

    bool loadMenuScene = true;
    std::string sceneName;
    std::vector<ObjectsWithDelay> objectsToShow;
    std::vector<std::string> hintKeys = {"Hint1", "Hint2", "Hint3", "Hint4", "Hint5"};
    engine::Handle<engine::RawImage> backgroundImage;
    engine::Handle<engine::Slider> loadingSlder;
    engine::Handle<engine::Text> loadingPercentText;
    engine::Handle<engine::Text> hintText;
    /// The background pictures, one chosen at random (content paths of picture files).
    std::vector<engine::AssetRef<engine::TextureAsset>> backgroundTextures;

    void OnCreate() override;
    void OnUpdate() override;
    /// Stops easing and shows 100 %.
    void Close();
    bool IsOpened() const { return isOpened; }
    const LoadingScreenState& State() const { return state_; }
    int NextIndex() const { return indexOfList; }

private:
    void SetLoadingPercent(int percent);
    void Finish();


    float nextCycleTime = 0.0f;
    int indexOfList = 0;
    bool isOpened = false;
    bool finished_ = false;
    int displayedValue = 0;
    float progressTimer = 0.0f;
    LoadingScreenState state_;
    std::mt19937 random_{std::random_device{}()};
};

} // namespace Zumbra::Velk::Global::Loading
