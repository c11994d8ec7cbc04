/*
 * Drives two loading screens, a reusable view and a splash, through shared helpers for easing,
 * painting and picking a background. Updates ease the shown number toward 99 while a screen is
 * open, and closing it jumps to 100. Each value goes into a LoadingScreenState before it reaches a
 * widget, so the state is right even when a widget handle is empty. The view hides itself through
 * a delayed task that its next opening cancels. The splash needs OnCreate before its updates, and
 * it ends once, by loading a scene or destroying its own object.
 */
#include "game/services/scenes/LoadingView.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/render/assets/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <cmath>

ENGINE_REFLECT(Zumbra::Velk::Global::Loading::LoadingView, "Zumbra.Velk.Global.Loading.LoadingView")
{
    t.Implements<ILoadingView, Corvane::Core::IPostResolved>();
    t.Mark(engine::TypeMark::Singleton);
    t.Mark(engine::TypeMark::PostResolveDependency);
    ENGINE_FIELD(hintKeys);
    ENGINE_FIELD(backgroundImage);
    ENGINE_FIELD(loadingSlder);
    ENGINE_FIELD(loadingPercentText);
    ENGINE_FIELD(hintText);
    ENGINE_FIELD(backgroundTextures);
    // Both injected services may be null: hints then show their raw key, and delayed calls run at
    // once.
    ENGINE_INJECT(localizationManager);
    ENGINE_INJECT(on0TimeScaleHandler);
}

ENGINE_REFLECT(Zumbra::Velk::Global::Loading::HandleGmLoading::ObjectsWithDelay, "HandleGmLoading.ObjectsWithDelay")
{
    ENGINE_FIELD(delayToShow);
    ENGINE_FIELD(sceneObject);
}

ENGINE_REFLECT(Zumbra::Velk::Global::Loading::HandleGmLoading, "HandleGmLoading")
{
    ENGINE_FIELD(loadMenuScene);
    ENGINE_FIELD(sceneName);
    ENGINE_FIELD(objectsToShow);
    ENGINE_FIELD(hintKeys);
    ENGINE_FIELD(backgroundImage);
    ENGINE_FIELD(loadingSlder);
    ENGINE_FIELD(loadingPercentText);
    ENGINE_FIELD(hintText);
    ENGINE_FIELD(backgroundTextures);
}

namespace Zumbra::Velk::Global::Loading {

namespace {

// The whole part of a step from `from` toward 99 by the fraction t of the way.
int Ease(int from, float elapsed, float duration)
{
    // The callers pass the number already shown as `from`, so the steps compound as t grows.
    // Flooring holds the number until a whole point is gained: from 2 with a duration of 30, 97 *
    // t reaches 1 after about 0.31 s and gives 3. From 98 only t = 1 gives 99, so 99 waits for the
    // full duration.
    const float t = std::clamp(elapsed / duration, 0.0f, 1.0f);
    return static_cast<int>(std::floor(static_cast<float>(from) + (99.0f - static_cast<float>(from)) * t));
}

void Show(LoadingScreenState& state, int percent, engine::Slider* slider, engine::Text* text)
{
    state.sliderValue = static_cast<float>(percent);
    state.loadingPercentText = std::to_string(percent) + LoadingView::PercentagePostfix;
    // The slider gets the percentage itself (42, not 0.42), and painting it does not notify its
    // listeners.
    if (slider != nullptr) {
        slider->SetValueWithoutNotify(state.sliderValue);
    }
    if (text != nullptr) {
        text->SetText(state.loadingPercentText);
    }
}

void ShowHint(LoadingScreenState& state, std::string hint, engine::Text* text)
{
    state.hintText = std::move(hint);
    if (text != nullptr) {
        text->SetText(state.hintText);
    }
}

// Picks one of the pictures and shows it; without pictures the image keeps what it shows.
template <class Random>
void ShowBackground(LoadingScreenState& state, const std::vector<engine::AssetRef<engine::TextureAsset>>& textures,
                    engine::RawImage* image, Random& random)
{
    if (textures.empty()) {
        return;
    }
    // Both ends are included, hence size() - 1; an empty list would give the invalid range 0 to
    // -1.
    std::uniform_int_distribution<int> pick(0, static_cast<int>(textures.size()) - 1);
    state.backgroundIndex = pick(random);
    const engine::AssetRef<engine::TextureAsset>& chosen = textures[static_cast<std::size_t>(state.backgroundIndex)];
    if (image != nullptr) {
        image->SetTexture(chosen ? chosen->texture : nullptr);
    }
}

} // namespace

// ---- loading view ----

LoadingView::LoadingView(const LoadingView& other)
    : engine::Component(other),
      hintKeys(other.hintKeys),
      backgroundImage(other.backgroundImage),
      loadingSlder(other.loadingSlder),
      loadingPercentText(other.loadingPercentText),
      hintText(other.hintText),
      backgroundTextures(other.backgroundTextures)
{
}

void LoadingView::PostResolved()
{
    if (!GetSceneObject()->ActiveInHierarchy()) {
        // Nothing runs under an inactive parent, so no later frame would hide it: hide it now.
        if (!isOpened) {
            GetSceneObject()->SetActive(false);
        }
        return;
    }
    // Hidden on a later frame, once every bean has started.
    Invoke(0.0f, [this] {
        // Tested when the call runs, not when it is queued: an Open in between must keep the view
        // visible.
        if (!isOpened) {
            GetSceneObject()->SetActive(false);
        }
    });
}

void LoadingView::SetLoadingPercent(int percent)
{
    Show(state_, percent, loadingSlder.Get(), loadingPercentText.Get());
}

void LoadingView::ShowRandomHint()
{
    // Besides clearing the old hint, this return keeps the unsigned size() - 1 below from wrapping
    // to a huge index.
    if (hintKeys.empty()) {
        ShowHint(state_, {}, hintText.Get());
        return;
    }
    std::uniform_int_distribution<std::size_t> pick(0, hintKeys.size() - 1);
    const std::string& key = hintKeys[pick(random_)];
    ShowHint(state_, localizationManager != nullptr ? localizationManager->Translate(key) : key, hintText.Get());
}

void LoadingView::ShowRandomBackground()
{
    ShowBackground(state_, backgroundTextures, backgroundImage.Get(), random_);
}

void LoadingView::Open()
{
    if (pendingHide_ != nullptr) {
        // Reopened within the close delay: the pending hide must not blank an open view.
        *pendingHide_ = true;
        pendingHide_.reset();
    }
    // Opening a view that is already open keeps its progress, hint and background; only a closed
    // one starts over.
    if (!isOpened) {
        // Must equal the percentage painted below, because OnUpdate repaints only when the eased
        // number differs from displayedValue.
        displayedValue = 2;
        progressTimer = 0.0f;
        SetLoadingPercent(2);
        ShowRandomHint();
        ShowRandomBackground();
        GetSceneObject()->SetActive(true);
    }
    isOpened = true;
}

void LoadingView::Close()
{
    // Stops the easing in OnUpdate, so the 100 painted next stays until the view is hidden.
    isOpened = false;
    SetLoadingPercent(100);
    if (on0TimeScaleHandler == nullptr) {
        GetSceneObject()->SetActive(false);
        return;
    }
    // The task holds a handle to the scene object, which may be gone by the time the delay ends.
    Time::TimeScaleHabdlerData hide(HideDelay, [handle = engine::Handle<engine::SceneObject>(GetSceneObject())] {
        if (engine::SceneObject* object = handle.Get()) {
            object->SetActive(false);
        }
    });
    // A second Close replaces the waiting hide. Open can cancel just the one flag kept here, so an
    // older hide left running could blank a reopened view.
    if (pendingHide_ != nullptr) {
        *pendingHide_ = true;
    }
    // Shares the task's cancel flag, and has to be taken before `hide` is moved into the handler.
    pendingHide_ = hide.cancelled;
    on0TimeScaleHandler->Run(std::move(hide));
}

// onClose runs right after Close, while the view is still on screen: with a delay of 2 s it runs
// at about 2 s and the object is hidden at about 2.1 s. Without a time handler the delay is
// skipped and everything happens within this call.
void LoadingView::CloseWithDelay(float delay, std::function<void()> onClose)
{
    if (on0TimeScaleHandler == nullptr) {
        Close();
        if (onClose) {
            onClose();
        }
        return;
    }
    on0TimeScaleHandler->Run(Time::TimeScaleHabdlerData(delay, [this, onClose = std::move(onClose)] {
        Close();
        if (onClose) {
            onClose();
        }
    }));
}

// onOpen also runs when the view was already open, since Open returns normally in that case.
void LoadingView::OpenWithDelay(float delay, std::function<void()> onOpen)
{
    if (on0TimeScaleHandler == nullptr) {
        Open();
        if (onOpen) {
            onOpen();
        }
        return;
    }
    on0TimeScaleHandler->Run(Time::TimeScaleHabdlerData(delay, [this, onOpen = std::move(onOpen)] {
        Open();
        if (onOpen) {
            onOpen();
        }
    }));
}

void LoadingView::OnUpdate()
{
    if (!isOpened) {
        return;
    }
    // Repainted only when the number changes: the text is built once per step, not per frame.
    if (const int next = Ease(displayedValue, progressTimer, ProgressTime); next != displayedValue) {
        displayedValue = next;
        SetLoadingPercent(displayedValue);
    }
    // Advanced after painting, so the first update after opening still eases with zero elapsed
    // time. Unscaled time keeps the number moving while the game's time scale is 0.
    progressTimer += engine::Time::UnscaledDeltaTime();
}

// ---- splash ----

void HandleGmLoading::SetLoadingPercent(int percent)
{
    Show(state_, percent, loadingSlder.Get(), loadingPercentText.Get());
}

void HandleGmLoading::OnCreate()
{
    indexOfList = 0;
    // With an empty list nextCycleTime is never read, because the first OnUpdate finishes the
    // splash before reaching it.
    if (!objectsToShow.empty()) {
        nextCycleTime = engine::Time::UnscaledTime() + objectsToShow.front().delayToShow;
    }
    displayedValue = 2;
    progressTimer = 0.0f;
    SetLoadingPercent(2);
    ShowHint(state_, {}, hintText.Get());
    ShowBackground(state_, backgroundTextures, backgroundImage.Get(), random_);
    isOpened = true;
}

// Ends only the easing: OnUpdate goes on revealing objects until Finish has run.
void HandleGmLoading::Close()
{
    isOpened = false;
    SetLoadingPercent(100);
}

void HandleGmLoading::Finish()
{
    // OnUpdate may still be called while the scene loads. Without this flag it would index
    // objectsToShow past its end, or, with an empty list, start another load on each update.
    finished_ = true;
    Close();
    engine::Engine* engine = engine::Engine::Current();
    if (engine == nullptr) {
        return;
    }
    if (loadMenuScene) {
        engine->Scenes().LoadSceneAsync(sceneName, engine::LoadSceneMode::Single);
    } else {
        engine->Destroy(GetSceneObject());
    }
}

void HandleGmLoading::OnUpdate()
{
    if (finished_) {
        return;
    }
    if (objectsToShow.empty()) {
        Finish(); // nothing to reveal: go on at once
        return;
    }
    const float now = engine::Time::UnscaledTime();
    // At most one object is revealed per update, however late the frame is.
    if (nextCycleTime < now) {
        nextCycleTime = now + objectsToShow[static_cast<std::size_t>(indexOfList)].delayToShow;
        // An empty handle still uses up its turn; there is just nothing to show.
        if (engine::SceneObject* object = objectsToShow[static_cast<std::size_t>(indexOfList)].sceneObject.Get()) {
            object->SetActive(true);
        }
        ++indexOfList;
        // The update that reveals the last object also finishes the splash, leaving indexOfList
        // equal to the list's size.
        if (indexOfList >= static_cast<int>(objectsToShow.size())) {
            Finish();
            return;
        }
    }
    if (isOpened) {
        if (const int next = Ease(displayedValue, progressTimer, SplashProgressTime); next != displayedValue) {
            displayedValue = next;
            SetLoadingPercent(displayedValue);
        }
        progressTimer += engine::Time::UnscaledDeltaTime();
    }
}

} // namespace Zumbra::Velk::Global::Loading
