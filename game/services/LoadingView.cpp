/*
 * Drives two loading screens that write a percentage, hint and background into a
 * LoadingScreenState: a reusable view that is opened and closed on request, and a splash that
 * reveals a list of objects in turn, then loads a scene or destroys its own object. Both start at
 * 2 percent, creep toward 99 in OnUpdate while isOpened is true, and jump to 100 in Close. The
 * progress follows unscaled elapsed time, not measured loading work, so it keeps moving while the
 * game's time scale is zero.
 */
#include "game/services/LoadingView.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>

ENGINE_REFLECT(Zumbra::Velk::Global::Loading::LoadingView, "Zumbra.Velk.Global.Loading.LoadingView")
{
    t.Implements<ILoadingView, Corvane::Core::IPostResolved>();
    t.Mark(engine::TypeMark::Singleton);
    t.Mark(engine::TypeMark::PostResolveDependency);
    ENGINE_FIELD(hintKeys);
    ENGINE_FIELD(backgroundTextureCount);
    ENGINE_INJECT(localizationManager);
    ENGINE_INJECT(on0TimeScaleHandler);
}

ENGINE_REFLECT(Zumbra::Velk::Global::Loading::HandleGmLoading, "HandleGmLoading")
{
    ENGINE_FIELD(loadMenuScene);
    ENGINE_FIELD(sceneName);
    ENGINE_FIELD(hintKeys);
    ENGINE_FIELD(backgroundTextureCount);
}

namespace Zumbra::Velk::Global::Loading {

namespace {

// The whole part of a step from `from` toward 99 by the fraction t of the way.
int Ease(int from, float elapsed, float duration)
{
    // Callers feed the floored result back in as the next start, so the steps compound. From 50 at
    // half the duration the sum is 74.5 and 74 is returned; from 98 the value stays at 98 until
    // the fraction reaches 1, which gives 99. The clamp keeps a late timer from passing 99.
    const float t = std::clamp(elapsed / duration, 0.0f, 1.0f);
    return static_cast<int>(std::floor(static_cast<float>(from) + (99.0f - static_cast<float>(from)) * t));
}

void Show(LoadingScreenState& state, int percent)
{
    state.sliderValue = static_cast<float>(percent);
    state.loadingPercentText = std::to_string(percent) + LoadingView::PercentagePostfix;
}

} // namespace

// ---- loading view ----

LoadingView::LoadingView(const LoadingView& other)
    : engine::Component(other), hintKeys(other.hintKeys), backgroundTextureCount(other.backgroundTextureCount)
{
}

void LoadingView::PostResolved()
{
    // Hidden on a later frame, once every bean has started.
    Invoke(0.0f, [this] {
        // The flag is read when the deferred call runs, so a view opened in the meantime stays
        // visible.
        if (!isOpened) {
            GetSceneObject()->SetActive(false);
        }
    });
}

void LoadingView::SetLoadingPercent(int percent)
{
    Show(state_, percent);
}

void LoadingView::ShowRandomHint()
{
    // The early return also protects the index range below: size() - 1 on an empty list would wrap
    // to a huge unsigned value.
    if (hintKeys.empty()) {
        state_.hintText.clear();
        return;
    }
    std::uniform_int_distribution<std::size_t> pick(0, hintKeys.size() - 1);
    const std::string& key = hintKeys[pick(random_)];
    // Without a localization manager the raw key is shown as the hint.
    state_.hintText = localizationManager != nullptr ? localizationManager->Translate(key) : key;
}

void LoadingView::Open()
{
    if (pendingHide_ != nullptr) {
        // Reopened within the close delay: the pending hide must not blank an open view.
        *pendingHide_ = true;
        pendingHide_.reset();
    }
    // Opening a view that is already open keeps its progress, hint and background; only a closed
    // one starts again from 2 percent.
    if (!isOpened) {
        displayedValue = 2;
        progressTimer = 0.0f;
        SetLoadingPercent(2);
        ShowRandomHint();
        if (backgroundTextureCount > 0) {
            std::uniform_int_distribution<int> pick(0, backgroundTextureCount - 1);
            state_.backgroundIndex = pick(random_);
        }
        GetSceneObject()->SetActive(true);
    }
    isOpened = true;
}

void LoadingView::Close()
{
    // Clearing the flag first stops OnUpdate, which would otherwise pull the 100 set here back to
    // 99 or less on the next frame.
    isOpened = false;
    SetLoadingPercent(100);
    if (on0TimeScaleHandler == nullptr) {
        GetSceneObject()->SetActive(false);
        return;
    }
    // The delayed hide holds a handle instead of a pointer because the scene object may be
    // destroyed before the delay ends.
    Time::TimeScaleHabdlerData hide(HideDelay, [handle = engine::Handle<engine::SceneObject>(GetSceneObject())] {
        if (engine::SceneObject* object = handle.Get()) {
            object->SetActive(false);
        }
    });
    // A second Close replaces the earlier hide, so at most one uncancelled hide from this view is
    // tracked and Open can cancel it.
    if (pendingHide_ != nullptr) {
        *pendingHide_ = true;
    }
    // The cancel flag has to be kept before the next line moves the request into the handler.
    pendingHide_ = hide.cancelled;
    on0TimeScaleHandler->Run(std::move(hide));
}

void LoadingView::CloseWithDelay(float delay, std::function<void()> onClose)
{
    // With no handler there is nothing to wait on, so the view closes and onClose runs before this
    // call returns. Otherwise both happen after the delay, with Close first, so the callback finds
    // isOpened already false.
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
    // The timer advances after it is used, so the first update after opening works with zero
    // elapsed time and still shows 2.
    displayedValue = Ease(displayedValue, progressTimer, ProgressTime);
    SetLoadingPercent(displayedValue);
    progressTimer += engine::Time::UnscaledDeltaTime();
}

// ---- splash ----

void HandleGmLoading::SetLoadingPercent(int percent)
{
    Show(state_, percent);
}

void HandleGmLoading::OnCreate()
{
    indexOfList = 0;
    if (!objectsToShow.empty()) {
        nextCycleTime = engine::Time::UnscaledTime() + objectsToShow.front().delayToShow;
    }
    displayedValue = 2;
    progressTimer = 0.0f;
    SetLoadingPercent(2);
    state_.hintText.clear();
    if (backgroundTextureCount > 0) {
        std::uniform_int_distribution<int> pick(0, backgroundTextureCount - 1);
        state_.backgroundIndex = pick(random_);
    }
    isOpened = true;
}

void HandleGmLoading::Close()
{
    isOpened = false;
    SetLoadingPercent(100);
}

void HandleGmLoading::Finish()
{
    // Set before anything else so that later updates return at once and the scene load or
    // destruction is requested a single time, even if this object lives on for some frames.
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
    if (nextCycleTime < now) {
        // The wait that follows an object is that object's own delay, while the first delay also
        // precedes the first object. Delays of 1, 2 and 3 seconds thus reveal objects at about 1,
        // 2 and 4 seconds, and the splash finishes in the same update as the last one.
        nextCycleTime = now + objectsToShow[static_cast<std::size_t>(indexOfList)].delayToShow;
        if (engine::SceneObject* object = objectsToShow[static_cast<std::size_t>(indexOfList)].sceneObject.Get()) {
            object->SetActive(true);
        }
        ++indexOfList;
        if (indexOfList >= static_cast<int>(objectsToShow.size())) {
            Finish();
            return;
        }
    }
    if (isOpened) {
        displayedValue = Ease(displayedValue, progressTimer, SplashProgressTime);
        SetLoadingPercent(displayedValue);
        progressTimer += engine::Time::UnscaledDeltaTime();
    }
}

} // namespace Zumbra::Velk::Global::Loading
