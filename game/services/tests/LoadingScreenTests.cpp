#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "game/services/LoadingView.h"
#include "game/services/tests/ServicesTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Zumbra::Velk::Global;
using namespace Zumbra::Velk::Global::Loading;
using services_test::SetInjected;

class EchoTranslation final : public Localization::ILocalizationManager {
public:
    ENGINE_TYPE_INLINE(EchoTranslation, void, "Test.EchoTranslation") { t.Implements<Localization::ILocalizationManager>(); }
    EchoTranslation() = default;
    EchoTranslation(const EchoTranslation&) : EchoTranslation() {}
    std::string Translate(std::string_view text) override { return "T:" + std::string(text); }
};

/// The view on the global canvas with the real zero-time-scale handler; the game is paused.
struct ViewRig {
    engine::Engine engine;
    EchoTranslation translation;
    Time::On0TimeScaleHandler* handler = nullptr;
    LoadingView* view = nullptr;
    ViewRig()
    {
        handler = engine.CreateObject("Handler")->AddComponent<Time::On0TimeScaleHandler>();
        handler->PostResolved();
        view = engine.CreateObject("LoadingView")->AddComponent<LoadingView>();
        view->backgroundTextureCount = 3;
        SetInjected(*view, "localizationManager", static_cast<Localization::ILocalizationManager*>(&translation));
        SetInjected(*view, "on0TimeScaleHandler", static_cast<Time::IOn0TimeScaleHandler*>(handler));
        view->PostResolved();
        engine.Step(0.02f);
        engine::Time::SetTimeScale(0.0f);
    }
    bool Visible() const { return view->GetSceneObject()->ActiveSelf(); }
    void Run(float seconds) { engine.RunFrames(static_cast<int>(seconds / 0.05f + 0.5f), 0.05f); }
};

TEST(LoadingView, EasesTowardNinetyNineAndShowsAHundredWhenClosed)
{
    ViewRig rig;
    EXPECT_FALSE(rig.Visible()) << "hidden after start-up";
    rig.view->Open();
    EXPECT_TRUE(rig.Visible());
    EXPECT_TRUE(rig.view->IsActive());
    EXPECT_EQ(rig.view->State().loadingPercentText, "2%");
    EXPECT_EQ(rig.view->State().hintText.rfind("T:Hint", 0), 0u);
    rig.Run(5.0f);
    const LoadingScreenState during = rig.view->State();
    EXPECT_GT(rig.view->DisplayedValue(), 2);
    rig.view->Open();
    EXPECT_EQ(rig.view->State().loadingPercentText, during.loadingPercentText) << "opening an open view changes nothing";
    EXPECT_EQ(rig.view->State().hintText, during.hintText);
    EXPECT_EQ(rig.view->State().backgroundIndex, during.backgroundIndex);
    rig.Run(40.0f);
    EXPECT_EQ(rig.view->State().loadingPercentText, "99%") << "runs while paused, never 100 before closing";
    rig.view->Close();
    EXPECT_EQ(rig.view->State().loadingPercentText, "100%");
    EXPECT_FALSE(rig.view->IsActive());
    EXPECT_TRUE(rig.Visible()) << "still shown for the close delay";
    rig.Run(0.2f);
    EXPECT_FALSE(rig.Visible());
}

TEST(LoadingView, CloseWithDelayClosesThenRunsTheAction)
{
    ViewRig rig;
    rig.view->Open();
    bool ran = false;
    rig.view->CloseWithDelay(4.0f, [&] {
        ran = true;
        EXPECT_EQ(rig.view->State().loadingPercentText, "100%");
    });
    rig.Run(3.9f);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(rig.view->IsActive());
    rig.Run(0.2f);
    EXPECT_TRUE(ran);
    rig.Run(0.2f);
    EXPECT_FALSE(rig.Visible());
}

// Reopening during the close delay must not leave an open view hidden.
TEST(LoadingView, ReopeningWithinTheCloseDelayCancelsTheHide)
{
    ViewRig rig;
    rig.view->Open();
    rig.view->Close();
    rig.Run(0.05f);
    rig.view->Open();
    rig.Run(0.5f);
    EXPECT_TRUE(rig.Visible());
    EXPECT_TRUE(rig.view->IsActive());
    EXPECT_EQ(rig.view->State().loadingPercentText.back(), '%');
}

TEST(Splash, RevealsObjectsInTurnThenLoadsTheMenu)
{
    engine::Engine engine;
    bool menuLoaded = false;
    engine.Scenes().RegisterScene("Menu", [&](engine::Scene&) { menuLoaded = true; });
    engine.Scenes().RegisterScene("Splash", [](engine::Scene&) {});
    engine.Scenes().LoadScene("Splash");
    engine::SceneObject* splashObject = engine.CreateObject("Splash");
    splashObject->SetActive(false);
    std::vector<engine::SceneObject*> shown;
    auto* splash = splashObject->AddComponent<HandleGmLoading>();
    splash->sceneName = "Menu";
    for (int i = 0; i < 4; ++i) {
        engine::SceneObject* object = i == 1 ? nullptr : engine.CreateObject("Reveal" + std::to_string(i));
        if (object != nullptr) {
            object->SetActive(false);
        }
        shown.push_back(object);
        splash->objectsToShow.push_back({3.0f, engine::Handle<engine::SceneObject>(object)});
    }
    splashObject->SetActive(true);
    EXPECT_EQ(splash->State().loadingPercentText, "2%");
    EXPECT_EQ(splash->State().hintText, "");

    auto at = [&](float seconds) {
        while (engine::Time::UnscaledTime() < seconds - 1e-3f) {
            engine.Step(0.02f);
        }
    };
    at(2.9f);
    EXPECT_FALSE(shown[0]->ActiveSelf());
    at(3.1f);
    EXPECT_TRUE(shown[0]->ActiveSelf());
    EXPECT_FALSE(shown[2]->ActiveSelf());
    at(6.1f);
    EXPECT_EQ(splash->NextIndex(), 2) << "an entry without an object still takes its time";
    at(9.1f);
    EXPECT_TRUE(shown[2]->ActiveSelf());
    EXPECT_FALSE(menuLoaded);
    at(12.1f);
    EXPECT_TRUE(shown[3]->ActiveSelf());
    engine.RunFrames(3, 0.1f);
    EXPECT_TRUE(menuLoaded);
}

} // namespace
