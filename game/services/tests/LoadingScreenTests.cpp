/*
 * Tests the loading view and the start-up splash, first on bare components and then on the shipped
 * prefab and a scene file with real widgets. The view is opened and closed by calls, and its
 * percentage, hint and delayed hide then advance with the engine's frames. The splash runs by
 * itself once active: it reveals its objects one after another and loads the menu at the end. Both
 * are checked through State, and the drawn tests also compare the widgets with it.
 */
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/assets/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"
#include "game/services/scenes/LoadingView.h"
#include "game/services/tests/ServicesTestSupport.h"

#include "engine/render/RenderTypes.h"
#include "engine/render/assets/TextureAsset.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace Zumbra::Velk::Global;
using namespace Zumbra::Velk::Global::Loading;
using services_test::SetInjected;

// Marks each text with "T:", so a hint that reaches the state without translation is noticed.
class EchoTranslation final : public Localization::ILocalizationManager {
public:
    ENGINE_TYPE_INLINE(EchoTranslation, void, "Test.EchoTranslation") { t.Implements<Localization::ILocalizationManager>(); }
    EchoTranslation() = default;
    // Delegates to the default constructor, so nothing of the source's base is copied.
    EchoTranslation(const EchoTranslation&) : EchoTranslation() {}
    std::string Translate(std::string_view text) override { return "T:" + std::string(text); }
};

/// The view on the global canvas with the real zero-time-scale handler; the game is paused.
struct ViewRig {
    engine::Engine engine;
    EchoTranslation translation;
    // The handler and the view are components of engine objects; the rig only points to them and
    // does not delete them.
    Time::On0TimeScaleHandler* handler = nullptr;
    LoadingView* view = nullptr;
    ViewRig()
    {
        handler = engine.CreateObject("Handler")->AddComponent<Time::On0TimeScaleHandler>();
        handler->PostResolved();
        view = engine.CreateObject("LoadingView")->AddComponent<LoadingView>();
        // Three entries with empty texture assets give the view backgrounds to choose from without
        // reading any picture file.
        for (int i = 0; i < 3; ++i) {
            view->backgroundTextures.emplace_back("", std::make_shared<engine::TextureAsset>());
        }
        SetInjected(*view, "localizationManager", static_cast<Localization::ILocalizationManager*>(&translation));
        SetInjected(*view, "on0TimeScaleHandler", static_cast<Time::IOn0TimeScaleHandler*>(handler));
        view->PostResolved();
        // One frame passes at normal speed before the scale drops to zero. Whatever a test runs
        // afterwards happens in a paused game, so progress and delays must come from unscaled
        // time.
        engine.Step(0.02f);
        engine::Time::SetTimeScale(0.0f);
    }
    bool Visible() const { return view->GetSceneObject()->ActiveSelf(); }
    // Turns seconds into whole frames of 0.05 s. Adding 0.5 rounds to the nearest count, so a
    // quotient that lands just under a whole number loses no frame: 0.2 s gives 4 frames and 3.9 s
    // gives 78.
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
    // A result of 0 from rfind with start 0 means "begins with", which leaves open which hint was
    // picked.
    EXPECT_EQ(rig.view->State().hintText.rfind("T:Hint", 0), 0u);
    rig.Run(5.0f);
    // A copy of the state, taken midway, to compare with the state after the second Open. A reset
    // would bring back "2%", and a new pick could change the hint or background.
    const LoadingScreenState during = rig.view->State();
    EXPECT_GT(rig.view->DisplayedValue(), 2);
    rig.view->Open();
    EXPECT_EQ(rig.view->State().loadingPercentText, during.loadingPercentText) << "opening an open view changes nothing";
    EXPECT_EQ(rig.view->State().hintText, during.hintText);
    EXPECT_EQ(rig.view->State().backgroundIndex, during.backgroundIndex);
    rig.Run(40.0f);
    EXPECT_EQ(rig.view->State().loadingPercentText, "99%") << "runs while paused, never 100 before closing";
    rig.view->Close();
    // No frame runs between Close and this check, so the jump from 99% to 100% happens inside
    // Close itself.
    EXPECT_EQ(rig.view->State().loadingPercentText, "100%");
    EXPECT_FALSE(rig.view->IsActive());
    EXPECT_TRUE(rig.Visible()) << "still shown for the close delay";
    rig.Run(0.2f);
    EXPECT_FALSE(rig.Visible());
}

// The delay is counted in frames while the game is paused. After 78 frames (3.9 s) the view is
// still active; 4 more bring it to 4.1 s, past the 4 s delay. The action itself sees "100%", which
// proves that the close comes before it, and the hide follows within another 0.2 s.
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
    // One frame of 0.05 s is too short for the hide to happen, so it is still pending when the
    // view opens again.
    rig.Run(0.05f);
    rig.view->Open();
    // Ten frames, well over the 0.2 s within which a closed view disappears; a hide left over from
    // the first Close would show up here.
    rig.Run(0.5f);
    EXPECT_TRUE(rig.Visible());
    EXPECT_TRUE(rig.view->IsActive());
    EXPECT_EQ(rig.view->State().loadingPercentText.back(), '%');
}

// Four entries of 3 s each are due at 3, 6, 9 and 12 s. The entry at index 1 has no object, so
// nothing appears at 6 s, yet it uses up its slot and index 2 waits until 9 s. The menu loads only
// after the last entry.
TEST(Splash, RevealsObjectsInTurnThenLoadsTheMenu)
{
    engine::Engine engine;
    bool menuLoaded = false;
    engine.Scenes().RegisterScene("Menu", [&](engine::Scene&) { menuLoaded = true; });
    engine.Scenes().RegisterScene("Splash", [](engine::Scene&) {});
    engine.Scenes().LoadScene("Splash");
    engine::SceneObject* splashObject = engine.CreateObject("Splash");
    // Kept inactive while the component's fields are filled, so the splash starts with the full
    // list. Right after the activation the state already reads "2%", before any frame has run.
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

    // Steps to a point on the unscaled clock, not for a duration, so calls must go forward in
    // time; an earlier time does nothing. The margin of 1e-3 keeps rounding in the summed 0.02 s
    // steps from costing an extra frame.
    auto at = [&](float seconds) {
        while (engine.Clock().UnscaledTime() < seconds - 1e-3f) {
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
    // The load is not expected in the frame that reveals the last object; a few more frames let it
    // go through.
    engine.RunFrames(3, 0.1f);
    EXPECT_TRUE(menuLoaded);
}

/// The shipped loading view on a canvas of a headless UI, with the real zero-time-scale handler.
struct DrawnViewRig {
    engine::Engine engine;
    EchoTranslation translation;
    // Has to come after the engine, since its initialiser takes the engine's address and members
    // are built in declaration order.
    engine::AssetDatabase assets{std::filesystem::path(VELK_SOURCE_DIR) / "content", &engine};
    engine::UiSystem* ui = nullptr;
    engine::SceneObject* root = nullptr;
    LoadingView* view = nullptr;

    DrawnViewRig()
    {
        engine::RegisterRenderTypes(); // picture files
        ui = &engine::UiSystem::Ensure(engine);
        ui->SetScreenSize(1280, 720);
        engine::SceneObject* canvas = engine.CreateObject("GlobalCanvas");
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::Canvas>();
        auto* handler = engine.CreateObject("Handler")->AddComponent<Time::On0TimeScaleHandler>();
        handler->PostResolved();
        std::string error;
        const auto prefab = assets.LoadPrefab("Velk/Global/Scenes/LoadingView.prefab.json", &error);
        // A constructor cannot use the ASSERT macros, so a failed load is recorded and the view
        // stays null. A test must check the view before using it.
        if (prefab == nullptr) {
            ADD_FAILURE() << error;
            return;
        }
        root = prefab->Instantiate(canvas->GetTransform());
        view = root->GetComponent<LoadingView>();
        SetInjected(*view, "localizationManager", static_cast<Localization::ILocalizationManager*>(&translation));
        SetInjected(*view, "on0TimeScaleHandler", static_cast<Time::IOn0TimeScaleHandler*>(handler));
        view->PostResolved();
        // Lets the view settle into its hidden state. Unlike ViewRig, this rig leaves the time
        // scale alone.
        engine.Step(0.02f);
    }
    /// The objects whose graphics the UI draws this frame.
    std::set<std::string> Drawn()
    {
        // Being a set, it holds a name once even if several graphics share it, so a count is 0 or
        // 1. An empty set means that nothing at all is drawn.
        std::set<std::string> names;
        ui->VisitGraphics([&](engine::Graphic& graphic, engine::Canvas&, float, bool, const engine::Rect*) {
            names.insert(graphic.GetSceneObject()->Name());
        });
        return names;
    }
    void Run(float seconds) { engine.RunFrames(static_cast<int>(seconds / 0.05f + 0.5f), 0.05f); }
};

TEST(LoadingView, ThePrefabPaintsPercentHintAndBackgroundOnItsWidgets)
{
    DrawnViewRig rig;
    ASSERT_NE(rig.view, nullptr);
    // The widget references are read from the instantiated copy; they must lead to the copy's own
    // children for the later checks to mean anything.
    engine::Text* percent = rig.view->loadingPercentText.Get();
    engine::Text* hint = rig.view->hintText.Get();
    engine::Slider* slider = rig.view->loadingSlder.Get();
    engine::RawImage* background = rig.view->backgroundImage.Get();
    ASSERT_NE(percent, nullptr);
    ASSERT_NE(hint, nullptr);
    ASSERT_NE(slider, nullptr);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(percent->GetTransform()->Parent(), rig.root->GetTransform()) << "wired to the copy, not the template";
    EXPECT_TRUE(rig.Drawn().empty()) << "hidden after start-up";

    rig.view->Open();
    EXPECT_EQ(percent->GetText(), "2%");
    // The slider works on the percent scale itself, 0 to 100, not on a fraction: 2% is 2.0 and 99%
    // is 99.0.
    EXPECT_EQ(slider->Value(), 2.0f);
    EXPECT_EQ(hint->GetText(), rig.view->State().hintText);
    EXPECT_EQ(hint->GetText().rfind("T:Hint", 0), 0u) << "a translated hint";
    // The background is one of the prefab's own pictures, read from the content folder.
    ASSERT_EQ(rig.view->backgroundTextures.size(), 2u);
    // The pick may differ between runs, so the test checks the range and then follows the index to
    // the picture.
    const int picture = rig.view->State().backgroundIndex;
    ASSERT_GE(picture, 0);
    ASSERT_LT(picture, 2);
    const auto& chosen = rig.view->backgroundTextures[static_cast<std::size_t>(picture)];
    ASSERT_TRUE(chosen);
    ASSERT_NE(chosen->texture, nullptr);
    // Compares the texture objects themselves, so an equal-looking picture loaded separately would
    // not pass.
    EXPECT_EQ(background->GetTexture(), chosen->texture);
    EXPECT_EQ(chosen->texture->Width(), 256);
    const std::set<std::string> drawn = rig.Drawn();
    for (const std::string& name : {rig.root->Name(), std::string("Background"), std::string("Progress"),
                                     std::string("Fill"), std::string("Percent"), std::string("Hint")}) {
        EXPECT_EQ(drawn.count(name), 1u) << name << " is drawn";
    }

    rig.Run(40.0f);
    EXPECT_EQ(percent->GetText(), "99%");
    EXPECT_EQ(slider->Value(), 99.0f);
    rig.view->Close();
    EXPECT_EQ(percent->GetText(), "100%");
    EXPECT_EQ(slider->Value(), 100.0f);
    rig.Run(0.2f);
    EXPECT_TRUE(rig.Drawn().empty());
}

// The splash as a scene file places it: its objects to reveal and its widgets are references.
TEST(Splash, ASceneFileRevealsItsObjectsAndPaintsTheProgress)
{
    services_test::TempFolder folder;
    // The stream is a temporary that ends with this statement, which flushes and closes the file
    // before the asset database reads it. Each "$ref" names an "id" in the same file: 10 and 11
    // are objects, 31 is the Text component inside Percent.
    std::ofstream(folder.path / "Splash.scene.json") << R"({"objects": [
        {"name": "Canvas", "components": [{"$type": "engine.RectTransform"}, {"$type": "engine.Canvas"}], "children": [
            {"id": 10, "name": "Logo", "active": false, "components": [{"$type": "engine.RectTransform"},
                {"$type": "engine.Text", "text": "LOGO"}]},
            {"id": 11, "name": "Studio", "active": false, "components": [{"$type": "engine.RectTransform"}]},
            {"name": "Percent", "components": [{"$type": "engine.RectTransform"},
                {"$type": "engine.Text", "id": 31, "text": ""}]}]},
        {"name": "Splash", "components": [{"$type": "HandleGmLoading", "loadMenuScene": true, "sceneName": "Menu",
            "objectsToShow": [{"delayToShow": 1.0, "sceneObject": {"$ref": 10}}, {"sceneObject": {"$ref": 11}}],
            "loadingPercentText": {"$ref": 31}}]}]})";
    engine::Engine engine;
    engine::UiSystem::Ensure(engine).SetScreenSize(640, 480);
    engine::AssetDatabase assets(folder.path, &engine);
    bool menuLoaded = false;
    // ASSERT leaves only this lambda, not the test. A failed build is reported here, and the
    // checks on the splash below then stop the test.
    engine.Scenes().RegisterScene("Splash", [&](engine::Scene& scene) {
        const engine::SceneBuildResult built = assets.BuildScene("Splash.scene.json", scene);
        ASSERT_TRUE(built.ok) << built.error;
    });
    engine.Scenes().RegisterScene("Menu", [&](engine::Scene&) { menuLoaded = true; });
    ASSERT_TRUE(engine.Scenes().LoadScene("Splash").Ok());
    engine::Scene* scene = engine.Scenes().GetSceneByName("Splash");
    ASSERT_NE(scene, nullptr);
    // Handles, not pointers: the menu's load ends the splash and its objects.
    engine::Handle<HandleGmLoading> splash;
    // Looking through the roots is enough, because the file places Splash beside Canvas and not
    // under it.
    for (engine::SceneObject* object : scene->RootObjects()) {
        if (object->Name() == "Splash") {
            splash = engine::Handle<HandleGmLoading>(object->GetComponent<HandleGmLoading>());
        }
    }
    ASSERT_NE(splash.Get(), nullptr);
    ASSERT_EQ(splash.Get()->objectsToShow.size(), 2u);
    EXPECT_EQ(splash.Get()->objectsToShow[1].delayToShow, 3.0f) << "the default delay";
    const engine::Handle<engine::SceneObject> logo = splash.Get()->objectsToShow[0].sceneObject;
    const engine::Handle<engine::SceneObject> studio = splash.Get()->objectsToShow[1].sceneObject;
    const engine::Handle<engine::Text> percent = splash.Get()->loadingPercentText;
    ASSERT_NE(logo.Get(), nullptr);
    ASSERT_NE(studio.Get(), nullptr);
    ASSERT_NE(percent.Get(), nullptr);
    EXPECT_EQ(logo.Get()->Name(), "Logo");
    EXPECT_EQ(percent.Get()->GetText(), "2%");

    // Same rule as in the test above: an absolute time on the unscaled clock, reached in steps of
    // 0.02 s.
    auto at = [&](double seconds) {
        while (engine.Clock().UnscaledTime() < seconds - 1e-3) {
            engine.Step(0.02f);
        }
    };
    at(0.9);
    EXPECT_FALSE(logo.Get()->ActiveSelf());
    at(1.1);
    EXPECT_TRUE(logo.Get()->ActiveSelf());
    EXPECT_FALSE(studio.Get()->ActiveSelf());
    EXPECT_NE(percent.Get()->GetText(), "2%") << "the progress eases on";
    // Logo shows at 1 s. Studio is due one more second later, at 2 s, because the wait before it
    // is the first entry's 1.0; its own default of 3.0 would give 4 s.
    at(1.9);
    EXPECT_FALSE(studio.Get()->ActiveSelf()) << "the second follows after the first one's delay, not its own";
    EXPECT_FALSE(menuLoaded);
    // The last object shows at 2 s; in that frame the splash ends at 100 % and asks for the menu.
    while (studio.Get() != nullptr && !studio.Get()->ActiveSelf() && engine.Clock().UnscaledTime() < 3.0) {
        engine.Step(0.02f);
    }
    ASSERT_NE(studio.Get(), nullptr) << "the splash is still there in the frame its last object shows";
    EXPECT_TRUE(studio.Get()->ActiveSelf());
    EXPECT_NEAR(engine.Clock().UnscaledTime(), 2.0, 0.05);
    EXPECT_EQ(splash.Get()->State().loadingPercentText, "100%");
    EXPECT_EQ(percent.Get()->GetText(), "100%");
    engine.RunFrames(3, 0.1f);
    EXPECT_TRUE(menuLoaded);
}

} // namespace
