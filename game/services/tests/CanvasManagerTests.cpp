/*
 * Drives the canvas manager, the global canvas and the scene canvas with recording doubles, and
 * checks what they ask of other services and in which order. Views, ads, time scale, game mode and
 * menu camera write to one shared Journal, so calls to different services can be compared as a
 * single list. CanvasWorld wires the objects by hand in its constructor, and Start then runs their
 * post-resolution; a test changes stored preferences between the two. Later tests clear the
 * journal after start-up, trigger one action and compare what it left. The last tests build real
 * scene objects, because banner layout, the root-object rule and the scene canvas depend on
 * transforms and components.
 */
#include "game/services/ui/CanvasManager.h"

#include "engine/core/Engine.h"
#include "game/services/tests/ServiceDoubles.h"

#include "engine/ui/RectTransform.h"
#include "game/player/ICameraManager.h"

#include <gtest/gtest.h>

using namespace services2_test;
using namespace Zumbra::Velk::Global;
using namespace Zumbra::Velk::Global::Canvas;
namespace UI = Zumbra::Velk::Common::PanelManager::UI;

namespace {

/// Every call of every double, in order.
struct Journal {
    std::vector<std::string> lines;
    void Add(std::string line) { lines.push_back(std::move(line)); }
    bool Has(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
};

// Stands for any of the views the canvases open.
class View final : public IMainUIView,
                   public IMenuToolbarView,
                   public IShopView,
                   public IMapView,
                   public IDefaultView,
                   public ICommonGameView,
                   public Privacy::IPrivacyPolicyView {
public:
    // Borrowed, like the journal pointer in the other doubles: the Journal must outlive the view.
    Journal* journal;
    std::string name;
    // Changed only by Open and Close, and reported by IsActive, so a test can ask for the view's
    // state without reading the journal.
    bool open = false;
    View(Journal* j, std::string n) : journal(j), name(std::move(n)) {}
    void Open() override
    {
        open = true;
        journal->Add("open " + name);
    }
    void Close() override
    {
        open = false;
        journal->Add("close " + name);
    }
    void OnFocus() override {}
    void OnFocusLost() override {}
    engine::SceneObject* GetSceneObject() const override { return nullptr; }
    UI::ViewType GetViewType() const override { return UI::ViewType::Content; }
    bool IsOverlapFocus() const override { return true; }
    bool IsActive() const override { return open; }
    void ResetInputCallers() override {}
};

// Remembers and counts, but never touches the views: OpenPanel stores the pointer without calling
// Open, and CloseAllPanels leaves content as it was. A test can therefore set content by hand to
// pretend that some panel is current.
class Panels final : public Zumbra::Velk::Common::PanelManager::IPanelManager {
public:
    UI::IView* content = nullptr;
    int resets = 0;
    int closedAll = 0;
    void OpenPanel(UI::IView* v) override { content = v; }
    void ClosePanel(UI::IView*) override {}
    UI::IView* GetCurrentOpenedContentView() const override { return content; }
    bool IsHaveOpenedPopup() const override { return false; }
    void CloseAllPanels() override { ++closedAll; }
    void ResetActiveInputCallers() override { ++resets; }
};

// Both ready queries answer false, yet ShowInterstitial is still recorded. An "interstitial" entry
// means that the call was made, not that an ad was available.
class AdsDouble final : public Zumbra::Velk::Global::Ads::IAdsManager {
public:
    Journal* journal;
    explicit AdsDouble(Journal* j) : journal(j) {}
    bool getIsTesting() const override { return false; }
    void ShowBanner(bool s) override { journal->Add(s ? "banner on" : "banner off"); }
    void ShowInterstitial() override { journal->Add("interstitial"); }
    bool IsInterstitialReady() const override { return false; }
    void RunRewardAds(Zumbra::Velk::Global::Ads::AdsCallback) override {}
    bool IsRewardReady() const override { return false; }
    void MakeAdsFree() override {}
    bool IsShowAds() const override { return true; }
};

// Keeps one flag for all changers and ignores which of them calls. A single Resume therefore
// undoes any number of Pause calls, and both IsPause overloads give the same answer.
class TimeScale final : public Time::ITimeScaleManager {
public:
    Journal* journal;
    bool paused = false;
    explicit TimeScale(Journal* j) : journal(j) {}
    void Pause(Time::ITimeScaleChanger*) override
    {
        paused = true;
        journal->Add("pause");
    }
    void Resume(Time::ITimeScaleChanger*) override
    {
        paused = false;
        journal->Add("resume");
    }
    void ReduceTimeScale(Time::ITimeScaleChanger*) override {}
    bool IsPause(Time::ITimeScaleChanger*) const override { return paused; }
    bool IsPause() const override { return paused; }
};

class Modes final : public GameMode::IGameModeManager {
public:
    Journal* journal;
    explicit Modes(Journal* j) : journal(j) {}
    void ContinueGame() override { journal->Add("continue game"); }
    void RunGameMode(std::string_view) override {}
    std::string CurrentGameMode() const override { return "None"; }
};

class MenuCamera final : public Zumbra::Velk::Common::IUICameraManager {
public:
    Journal* journal;
    explicit MenuCamera(Journal* j) : journal(j) {}
    engine::Vector3 GetCameraPosition() const override { return {}; }
    engine::Vector3 GetCameraRightDirection() const override { return {}; }
    void SetMenuCameraState(bool s) override { journal->Add(s ? "menu camera on" : "menu camera off"); }
};

// Holds delayed work instead of running it. Nothing queued here happens until a test calls the
// entry's action itself, which lets it look at the state before and after.
class Delays final : public Time::IOn0TimeScaleHandler {
public:
    std::vector<Time::TimeScaleHabdlerData> queued;
    void Run(Time::TimeScaleHabdlerData r) override { queued.push_back(std::move(r)); }
};

// Member order matters. The journal comes before the doubles that take its address, and the
// canvases come last, so they are destroyed before the services they point to.
struct CanvasWorld {
    engine::Engine engine;
    Journal journal;
    FakePreferences prefs;
    FakeSceneManager scenes;
    FakeSourcePool pool;
    FakeMixer mixer;
    FakeDatabases databases;
    Sound::SoundManager sound;
    Lights::LightManager lights;
    AdsDouble ads{&journal};
    TimeScale time{&journal};
    Modes modes{&journal};
    MenuCamera camera{&journal};
    Delays delays;
    // Given to the global canvas only. The manager learns of further panel managers through
    // PanelManagerResolved.
    Panels globalPanels;
    View toolbar{&journal, "toolbar"}, mainMenu{&journal, "main menu"}, shop{&journal, "shop"}, map{&journal, "map"},
        consent{&journal, "consent"};
    GlobalCanvas global;
    CanvasManager manager;

    CanvasWorld()
    {
        // The sound manager gets its four dependencies before its PostResolved, which already runs
        // here. Lights, manager and global canvas are only wired in this constructor and wait for
        // Start.
        sound.Mixer = &mixer;
        sound.poolManager = &pool;
        sound.preferenceManager = &prefs;
        sound.databaseManager = &databases;
        sound.PostResolved();
        lights.loadSceneManager = &scenes;
        global.panelManager = &globalPanels;
        global.menuToolbarView = &toolbar;
        global.mainUIView = &mainMenu;
        global.shopView = &shop;
        global.mapView = &map;
        global.privacyPolicyView = &consent;
        global.preferenceManager = &prefs;
        global.adsManager = &ads;
        global.on0TimeScaleHandler = &delays;
        manager.loadSceneManager = &scenes;
        manager.globalCanvas = &global;
        manager.uiCameraManager = &camera;
        manager.timeScaleManager = &time;
        manager.soundManager = &sound;
        manager.lightManager = &lights;
        manager.gameModeManager = &modes;
        manager.on0TimeScaleHandler = &delays;
        manager.adsManager = &ads;
    }
    // Kept apart from the constructor so that a test can save preferences first. The manager is
    // resolved before the global canvas, and the start-up list expected in the first test is the
    // result of this order.
    void Start()
    {
        lights.PostResolved();
        manager.PostResolved();
        global.PostResolved();
    }
};

// Stands for the canvas of a loaded scene. The manager has none until a test passes one to
// SetSceneCanvas, so entries about gameplay appear only after that.
class Gameplay final : public ISceneCanvas {
public:
    Journal* journal;
    explicit Gameplay(Journal* j) : journal(j) {}
    void OpenSceneView() override { journal->Add("open gameplay"); }
    void CloseSceneView() override { journal->Add("close gameplay"); }
};

TEST(CanvasManager, FirstStartWithoutConsent)
{
    CanvasWorld w;
    w.Start();
    // Comparing the whole list also proves what is absent: start-up neither pauses the game nor
    // switches the menu camera.
    EXPECT_EQ(w.journal.lines, (std::vector<std::string>{"open toolbar", "open main menu", "banner off"}));
    // The consent view is opened through the delay handler, not directly: one entry is queued, the
    // view is still closed, and running the action opens it. The ASSERT also guards the index used
    // below.
    ASSERT_EQ(w.delays.queued.size(), 1u);
    EXPECT_FALSE(w.consent.open);
    w.delays.queued[0].action();
    EXPECT_TRUE(w.consent.open);
}

TEST(CanvasManager, StoredConsentAsksForTheBannerAndOpensNoPopup)
{
    CanvasWorld w;
    // Has to be stored before Start, since start-up is when the banner is chosen and the consent
    // popup would be queued.
    w.prefs.SaveValue<bool>("PrivacyPolicyAcceptedKey", true);
    w.Start();
    EXPECT_TRUE(w.journal.Has("banner on"));
    EXPECT_TRUE(w.delays.queued.empty());
}

TEST(CanvasManager, EnteringPlayBeforeAnyMission)
{
    CanvasWorld w;
    w.Start();
    int resumed = 0;
    w.manager.AddListener<Ev::PauseDeactivateEvent>(
        Ev::Listener<Ev::PauseEventParametrs>::FromFunction(&w, 1, [&](const auto&) { ++resumed; }), Ev::EventContextType::Global);
    // Drops the start-up entries, so the exact comparison below covers OpenSceneView alone.
    w.journal.lines.clear();
    w.manager.OpenSceneView();
    // No scene canvas was set, so the list has no "open gameplay". The banner is switched off and
    // then on again; the later call wins, and the banner ends visible.
    EXPECT_EQ(w.journal.lines, (std::vector<std::string>{"continue game", "resume", "menu camera off", "close toolbar",
                                                         "banner off", "banner on", "interstitial"}))
        << "without remote values the banner stays on in play (BannerAdOnPlay defaults to on)";
    EXPECT_EQ(resumed, 1);
    // The mixer double exposes the chosen snapshot as an index: 0 during play here, 1 while the
    // map is open in the next test.
    EXPECT_EQ(w.mixer.snapshot, 0);
    EXPECT_EQ(w.lights.CurrentLightType(), Lights::LightType::Location);
}

TEST(CanvasManager, PauseAndResumeGoThroughBothCanvasesAndTheSoundSnapshot)
{
    CanvasWorld w;
    w.Start();
    Gameplay gameplay(&w.journal);
    // The manager keeps a plain pointer to this local object. It is destroyed before w, but the
    // unload event at the end of the test has cleared the pointer by then.
    w.manager.SetSceneCanvas(&gameplay);
    int paused = 0;
    w.manager.AddListener<Ev::PauseActivateEvent>(
        Ev::Listener<Ev::PauseEventParametrs>::FromFunction(&w, 2, [&](const auto&) { ++paused; }), Ev::EventContextType::Global);
    w.journal.lines.clear();
    w.manager.OpenGlobalView(GlobalView::Map);
    // The order is part of the check: time stops first, then gameplay closes, and only after that
    // do the toolbar and the map open.
    EXPECT_EQ(w.journal.lines, (std::vector<std::string>{"pause", "close gameplay", "open toolbar", "open map", "banner on",
                                                         "menu camera on"}));
    EXPECT_EQ(paused, 1);
    EXPECT_EQ(w.mixer.snapshot, 1) << "the Pause snapshot";
    EXPECT_EQ(w.lights.CurrentLightType(), Lights::LightType::Menu);
    w.manager.OpenSceneView();
    EXPECT_TRUE(w.journal.Has("open gameplay"));
    EXPECT_EQ(w.mixer.snapshot, 0);

    // Unloading the mission has to make the manager forget the scene canvas, or it would keep
    // pointing to an object that goes away with its scene.
    w.scenes.Raise<Scenes::UnloadSceneEvent>(Scenes::SceneType::Mission);
    EXPECT_EQ(w.manager.SceneCanvas(), nullptr);
}

TEST(CanvasManager, ResetReachesLivePanelManagersAndRepausesAfterAnAd)
{
    CanvasWorld w;
    w.Start();
    Panels live;
    w.manager.PanelManagerResolved(&live);
    // A null panel manager must be tolerated. If it were kept as an entry, the reset below would
    // call through it.
    w.manager.PanelManagerResolved(nullptr);
    w.manager.OpenGlobalView(GlobalView::Menu);
    w.manager.ResetAllActiveInputCallers();
    EXPECT_EQ(live.resets, 1);
    // Set directly on the double, so it leaves no journal entry. The "pause" expected after the
    // frame below is therefore a fresh request, made although the time scale already reports being
    // paused.
    w.time.paused = true;
    w.journal.lines.clear();
    w.engine.Step(0.1f);
    w.manager.OnUpdate();
    EXPECT_EQ(w.journal.lines, std::vector<std::string>{"pause"});
}

TEST(GlobalCanvas, BannerSizes)
{
    // The expected sizes are a strip height times a dpi factor, divided by (width + height) /
    // 3000. For 800x480 at 320 dpi that is 2 * 40 / 0.4267 = 187.5. For 1080x1920 the sum is
    // exactly 3000, so the divisor is 1 and 180 stays 180. A dpi of 0 must still give a usable
    // size: 60 / 0.6667 = 90 for 1280x720.
    struct Case {
        int width, height;
        float dpi, expected;
    };
    const Case cases[] = {
        {1080, 1920, 480.0f, 180.0f},
        {1280, 720, 0.0f, 60.0f / ((1280.0f + 720.0f) / 3000.0f)},
        {800, 480, 320.0f, 2.0f * 40.0f / ((800.0f + 480.0f) / 3000.0f)},
        {1440, 2960, 160.0f, 100.0f / ((1440.0f + 2960.0f) / 3000.0f)},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(GlobalCanvas::BannerSize(c.width, c.height, c.dpi), c.expected, 1e-3) << c.width << "x" << c.height;
    }
    CanvasWorld w;
    // The canvas's layout: the rest of the screen above a strip pinned to the bottom edge.
    engine::SceneObject* canvasObject = w.engine.CreateObject("GlobalCanvas");
    auto* screen = canvasObject->AddComponent<engine::RectTransform>();
    screen->SetSizeDelta(engine::Vector2(1080.0f, 1920.0f));
    // With a zero size delta a rectangle is exactly as large as the span of its anchors. Anchors
    // {0,0} to {1,1} fill the parent, while {0,0} to {1,0} give full width and no height.
    const auto stretch = [&](const char* name, engine::Vector2 anchorMin, engine::Vector2 anchorMax, engine::Vector2 pivot) {
        engine::SceneObject* object = w.engine.CreateObject(name);
        auto* rect = object->AddComponent<engine::RectTransform>();
        object->GetTransform()->SetParent(canvasObject->GetTransform(), false);
        rect->SetAnchorMin(anchorMin);
        rect->SetAnchorMax(anchorMax);
        rect->SetPivot(pivot);
        rect->SetSizeDelta(engine::Vector2::Zero());
        return rect;
    };
    // The pivot at the top edge makes the panel lose height from below, which frees the bottom of
    // the screen. The banner's pivot at its bottom edge makes it grow upwards into that space.
    auto* main = stretch("MainPanel", {0, 0}, {1, 1}, {0.5f, 1.0f});
    auto* banner = stretch("BannerPanel", {0, 0}, {1, 0}, {0.5f, 0.0f});
    w.global.mainPanel = main;
    w.global.bannerPanel = banner;
    // Replaces the screen query with fixed numbers, so the layout does not depend on the machine
    // that runs the test. They match the first case above: a strip of 180 and 1740 left for the
    // main panel.
    w.global.screen = [](int& width, int& height, float& dpi) {
        width = 1080;
        height = 1920;
        dpi = 480.0f;
    };
    w.global.CalculateSizeForBanner(true);
    EXPECT_NEAR(main->Size().y, 1920.0f - 180.0f, 1e-3) << "the menu content gives up the strip";
    EXPECT_NEAR(banner->Size().y, 180.0f, 1e-3) << "and the strip takes exactly that height";
    EXPECT_NEAR(main->Size().x, 1080.0f, 1e-3);
    // Runs on the layout left by the call before it, so it shows that hiding the banner gives the
    // 180 back instead of leaving the main panel at 1740.
    w.global.CalculateSizeForBanner(false);
    EXPECT_NEAR(main->Size().y, 1920.0f, 1e-3);
    EXPECT_NEAR(banner->Size().y, 0.0f, 1e-3);
}

TEST(Canvases, MustBeRootObjects)
{
    engine::Engine engine;
    engine::SceneObject* parent = engine.CreateObject("Parent");
    engine::SceneObject* child = engine.CreateObject("Canvas");
    child->GetTransform()->SetParent(parent->GetTransform());
    auto* global = child->AddComponent<GlobalCanvas>();
    try {
        // Adding the component to a child object is accepted; the rule is enforced in
        // PostResolved. FAIL is reached only when nothing was thrown, and the catch block allows
        // the message to be compared as well as the type.
        global->PostResolved();
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Canvas should be root object");
    }
    EXPECT_THROW(child->AddComponent<SceneCanvas>()->PostResolved(), std::logic_error);
}

/// A game camera that only records being switched on and off.
class SwitchedCamera final : public Zumbra::Velk::Mission::Camera::ICameraManager {
public:
    using CameraRayResult = Zumbra::Velk::Mission::Camera::CameraRayResult;
    // Every switch in call order, repeats included, so a redundant call would show up in a
    // comparison.
    std::vector<bool> states;
    void SetCameraState(bool state) override { states.push_back(state); }

    engine::Transform* SetFollowTarget(engine::Transform*, bool) override { return nullptr; }
    void SetFollowTargetBounds(const engine::Vector3&, const engine::Vector3&) override {}
    void SetMode(std::string_view, bool) override {}
    void SetMode(std::string_view, std::string_view, bool) override {}
    void SetConfig(std::string_view) override {}
    void ResetMode() override {}
    engine::Transform* GetFollowTarget() const override { return nullptr; }
    Zumbra::Velk::Mission::Camera::ICameraBehaviour* GetCurrentMode() const override { return nullptr; }
    engine::CameraRay GetShootRay() const override { return {}; }
    engine::Vector3 GetGameCameraPosition() const override { return {}; }
    engine::Vector3 GetGameCameraForward() const override { return {}; }
    engine::Quaternion GetGameCameraRotation() const override { return engine::Quaternion::Identity(); }
    engine::Transform* GetGameCameraTransform() const override { return nullptr; }
    void GetNearClipPlaneSize(float& halfWidth, float& halfHeight) const override { halfWidth = halfHeight = 0.0f; }
    engine::Vector3 WorldToViewportPoint(const engine::Vector3& p) const override { return p; }
    engine::Vector3 ViewportToScreenPoint(const engine::Vector3& p) const override { return p; }
    engine::Vector3 WorldToScreenPoint(const engine::Vector3& p) const override { return p; }
    void SetClearFlags(engine::CameraClearFlags) override {}
    void SetBackgroundColor(const engine::Color&) override {}
    const CameraRayResult& GetCameraFocus() const override { return focus; }
    CameraRayResult CastCameraRayByScreenPoint(const engine::Vector3&) const override { return {}; }
    float GetSpeedMultipler() const override { return 0.0f; }
    bool IsCurrentModeForPlayer() const override { return true; }

private:
    // A member, because GetCameraFocus returns a reference that has to stay valid after the call.
    CameraRayResult focus;
};

TEST(SceneCanvas, ReturningFromAMenuRestoresTheControlPanel)
{
    engine::Engine engine;
    Journal journal;
    FakeSceneManager scenes;
    Panels panels;
    View hud(&journal, "hud"), onFoot(&journal, "on foot"), car(&journal, "car");
    engine::SceneObject* root = engine.CreateObject("GameplayCanvas");
    auto* canvas = root->AddComponent<SceneCanvas>();
    canvas->loadSceneManager = &scenes;
    canvas->panelManager = &panels;
    canvas->commonGameView = &hud;
    canvas->defaultView = &onFoot;
    SwitchedCamera camera;
    canvas->cameraManager = {&camera};
    canvas->PostResolved();
    // Loading a location is what opens the default view; PostResolved had only prepared the canvas
    // for it.
    scenes.Raise<Scenes::LoadSceneEvent>(Scenes::SceneType::Location);
    EXPECT_TRUE(onFoot.open);
    // Set by hand, since nothing in this test opens the car panel through the panel manager.
    // CloseSceneView has to note this view for OpenSceneView to bring it back instead of the
    // on-foot default.
    panels.content = &car; // the player got into a car
    canvas->CloseSceneView();
    // Closing switches off the canvas's whole root object, not just its views.
    EXPECT_FALSE(root->ActiveSelf());
    canvas->OpenSceneView();
    EXPECT_TRUE(car.open);
    // This is the camera's whole history since the canvas was created. It alternates without
    // repeats and ends switched on, after the return from the menu.
    EXPECT_EQ(camera.states, (std::vector<bool>{false, true, false, true}));
    scenes.Raise<Scenes::BeforeLoadSceneEvent>(Scenes::SceneType::Mission);
    // A count of exactly 1 also shows that closing and reopening the scene view did not close all
    // panels; only the coming scene change does.
    EXPECT_EQ(panels.closedAll, 1);
}

} // namespace
