// The stay-alive offer (when it may be made, god mode, watching, declining) and jump pads (launch by id
// with its cooldown, plain bodies, sectors).

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsFixtures.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/framework/records/WeaponInfo.h"
#include "game/framework/views/YesNoView.h"
#include "game/player/dontdie/DontDieManager.h"
#include "game/player/jumper/JumperManager.h"
#include "game/player/tests/ShootingTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace player_test;
using Mission::DontDie::DontDieManager;
using Mission::Jumper::JumperManager;
using Mission::Jumper::SimpleJumper;

// Answers true for one parameter, EnableDontDie, and just while enabled is set; other parameters
// read as false. Listeners are dropped, so no load event is raised from here and a test switches
// the feature off by writing enabled before it runs the engine.
class Flags final : public Global::RemoteConfig::IRemoteConfigManager {
public:
    ENGINE_TYPE_INLINE(Flags, void, "Test.Player.DontDieFlags") { t.Implements<Global::RemoteConfig::IRemoteConfigManager>(); }
    bool GetBoolValue(Global::RemoteConfig::RemoteConfigParameterName name) const override
    {
        return name == Global::RemoteConfig::RemoteConfigParameterName::EnableDontDie && enabled;
    }
    void AddListenerOf(std::type_index, const Listener<EC::OnLoadRemoteConfigEventParametrs>&, EventContextType) override {}
    void RemoveListenerOf(std::type_index, const Listener<EC::OnLoadRemoteConfigEventParametrs>&, EventContextType) override
    {
    }
    bool enabled = true;
};

// Shows nothing and keeps the reward callback, so the test picks both the moment and the result of
// the advertisement by calling pending itself.
class RewardAds final : public Global::Ads::IAdsManager {
public:
    ENGINE_TYPE_INLINE(RewardAds, void, "Test.Player.RewardAds") { t.Implements<Global::Ads::IAdsManager>(); }
    bool getIsTesting() const override { return true; }
    void ShowBanner(bool) override {}
    void ShowInterstitial() override {}
    bool IsInterstitialReady() const override { return false; }
    // A later run replaces the kept callback. While pending is empty no advertisement has been
    // started, which the last case of the declining test relies on.
    void RunRewardAds(Global::Ads::AdsCallback callback) override { pending = std::move(callback); }
    bool IsRewardReady() const override { return ready; }
    void MakeAdsFree() override {}
    bool IsShowAds() const override { return true; }
    // Read afresh on each IsRewardReady call, so a test can take the advertisement away between
    // the offer and the answer.
    bool ready = true;
    Global::Ads::AdsCallback pending;
};

// Records the question and keeps both answers, so a test plays the user by calling yes or no. Both
// are empty until an offer has been made, and calling an empty std::function throws; hence the
// tests assert Offer() before they answer.
class Question final : public FakeView<Zumbra::Velk::Common::YesNo::IYesNoView> {
public:
    ENGINE_TYPE_INLINE(Question, void, "Test.Player.Question") { t.Implements<Zumbra::Velk::Common::YesNo::IYesNoView>(); }
    void OpenWithSpecificConfig(const Zumbra::Velk::Common::YesNo::YesNoViewConfig&) override {}
    void OpenWithStandardConfig(const std::string& text, std::function<void()> yesAction,
                                std::function<void()> noAction) override
    {
        message = text;
        yes = std::move(yesAction);
        no = std::move(noAction);
        ++asked;
    }
    std::string message;
    std::function<void()> yes;
    std::function<void()> no;
    int asked = 0;
};

class FreeItems final : public Mission::Inventory::IInventoryManager {
public:
    ENGINE_TYPE_INLINE(FreeItems, void, "Test.Player.FreeItems") { t.Implements<Mission::Inventory::IInventoryManager>(); }
    // Copies the id into a string, since a string_view may not outlive the caller's buffer.
    void UseExtraUsable(std::string_view id) override { used.emplace_back(id); }
    std::vector<std::string> used;
};

// A manager wired to fakes that live in the fixture itself. The manager holds raw pointers to
// these members and Offer captures this, so the fixture has to stay where it was built; a copy
// would still report to the first one.
struct DontDieFixture {
    engine::Engine engine;
    Question question;
    FakeTimeScale timeScale;
    RewardAds ads;
    FakeTracking tracking;
    FreeItems inventory;
    ShooterPlayer player;
    FakeActorProcessor processor;
    Flags flags;
    DontDieManager* manager = nullptr;
    int deaths = 0;

    // Dependencies go in by field name. Each fake is converted to its interface pointer first,
    // because an object's address as an interface need not equal its address as its own class.
    DontDieFixture()
    {
        manager = engine.CreateObject("DontDie")->AddComponent<DontDieManager>();
        SetInjected(*manager, "yesNoView", static_cast<Zumbra::Velk::Common::YesNo::IYesNoView*>(&question));
        SetInjected(*manager, "timeScaleManager", static_cast<Global::Time::ITimeScaleManager*>(&timeScale));
        SetInjected(*manager, "adsManager", static_cast<Global::Ads::IAdsManager*>(&ads));
        SetInjected(*manager, "gameplayTrackingManager", static_cast<Global::TimeTracking::IGameplayTrackingManager*>(&tracking));
        SetInjected(*manager, "inventoryManager", static_cast<Mission::Inventory::IInventoryManager*>(&inventory));
        SetInjected(*manager, "playerManager", static_cast<Mission::Player::IPlayerManager*>(&player));
        SetInjected(*manager, "currentActorProcessor", static_cast<Mission::PlayerActors::ICurrentActorProcessor*>(&processor));
        SetInjected(*manager, "remoteConfigManager", static_cast<Global::RemoteConfig::IRemoteConfigManager*>(&flags));
    }
    // Returns whether an offer was made. The callback is the death that the manager holds back, so
    // deaths counts how often it was let through.
    bool Offer() { return manager->TrySavePlayer([this] { ++deaths; }); }
    // Advances the engine in steps of 0.1 s. The slack of 1e-4 absorbs the rounding of the summed
    // float: Run(0.5f) makes five steps, where a sum falling just short of 0.5 would otherwise add
    // a sixth.
    void Run(float seconds)
    {
        for (float t = 0.0f; t < seconds - 1e-4f; t += 0.1f) {
            engine.Step(0.1f);
        }
    }
};

TEST(DontDie, NoOfferWhenSwitchedOffOrWithoutAnAdvertisement)
{
    DontDieFixture off;
    off.flags.enabled = false;
    // Eleven seconds puts both fixtures past the ten-second spacing, so the refusal can come just
    // from the switch here and from the missing advertisement below.
    off.Run(11.0f);
    EXPECT_FALSE(off.Offer());
    DontDieFixture noAd;
    noAd.ads.ready = false;
    noAd.Run(11.0f);
    EXPECT_FALSE(noAd.Offer());
    EXPECT_EQ(off.question.asked + noAd.question.asked, 0);
}

// No engine step is run between the calls, so a toggle has to be visible at once and needs neither
// an offer nor a frame.
TEST(DontDie, GodModeIsOffAtTheStartOfARun)
{
    DontDieFixture f;
    EXPECT_FALSE(f.manager->IsGodMode());
    f.manager->ToggleGodMod(true);
    EXPECT_TRUE(f.manager->IsGodMode());
    f.manager->ToggleGodMod(false);
    EXPECT_FALSE(f.manager->IsGodMode());
}

// Timeline in engine seconds: offer at 11, god mode over and a second offer refused at 16, next
// offer granted at 21.5.
TEST(DontDie, AnOfferPausesProtectsAndComesAtMostOncePerTenSeconds)
{
    DontDieFixture f;
    f.Run(11.0f);
    ASSERT_TRUE(f.Offer());
    EXPECT_EQ(f.question.message, "WatchAdsStayAlive");
    EXPECT_EQ(f.timeScale.pauses, 1);
    EXPECT_TRUE(f.manager->IsGodMode());
    // Accepting resumes time, tracks the event and starts the advertisement within this one call;
    // no step is needed before the checks below.
    f.question.yes();
    EXPECT_EQ(f.timeScale.resumes, 1);
    EXPECT_EQ(f.tracking.events[static_cast<int>(Global::TimeTracking::TrackingId::AdsDontDie)], 1);
    // Asserted, not expected, because the next line calls the callback and an empty one must end
    // the test here.
    ASSERT_TRUE(f.ads.pending);
    // A finished advertisement pays out as a used medkit and a god effect, and the death callback
    // is not called.
    f.ads.pending(Global::Ads::AdsResult::Finished);
    EXPECT_EQ(f.inventory.used, (std::vector<std::string>{"Item/SmallMedkit"}));
    EXPECT_EQ(f.player.godEffects, 1);
    EXPECT_EQ(f.deaths, 0); // the withheld damage stays unapplied
    f.Run(5.0f);
    EXPECT_FALSE(f.manager->IsGodMode()); // four seconds from the offer, not renewed
    EXPECT_FALSE(f.Offer()); // within ten seconds
    // 5 + 5.5 = 10.5 s after the accepted offer. The refused attempt at 5 s must not restart the
    // spacing, or this offer would come just 5.5 s after it and be refused too.
    f.Run(5.5f);
    EXPECT_TRUE(f.Offer());
}

// Each way of not finishing the advertisement ends in the same place: the death callback runs
// exactly once and no medkit is used.
TEST(DontDie, DecliningSkippingOrAFailedAdvertisementKills)
{
    {
        DontDieFixture f;
        f.Run(11.0f);
        ASSERT_TRUE(f.Offer());
        f.question.no();
        EXPECT_EQ(f.timeScale.resumes, 1);
        EXPECT_FALSE(f.manager->IsGodMode()); // declining ends god mode at once
        EXPECT_EQ(f.deaths, 1);
    }
    // A new fixture for each result, because an offer already made would block the next one for
    // ten seconds.
    for (const auto result : {Global::Ads::AdsResult::Skipped, Global::Ads::AdsResult::Failed}) {
        DontDieFixture f;
        f.Run(11.0f);
        ASSERT_TRUE(f.Offer());
        f.question.yes();
        f.ads.pending(result);
        EXPECT_EQ(f.deaths, 1);
        EXPECT_TRUE(f.inventory.used.empty());
    }
    DontDieFixture gone;
    gone.Run(11.0f);
    ASSERT_TRUE(gone.Offer());
    gone.ads.ready = false; // the advertisement went away while the question was open
    // Readiness is checked again at the answer, not just at the offer. With no advertisement left,
    // accepting leads straight to the death callback and nothing is started.
    gone.question.yes();
    EXPECT_EQ(gone.deaths, 1);
    EXPECT_FALSE(gone.ads.pending);
}

/// Sectors whose activation the test raises.
class Sectors final : public Zumbra::Velk::Common::SectorManager::ISectorManager,
                      public FamilyOwner<Zumbra::Velk::Common::SectorManager::SectorEvent,
                                         Zumbra::Velk::Common::SectorManager::SectorEventParametrs> {
public:
    ENGINE_TYPE_INLINE(Sectors, void, "Test.Player.JumperSectors")
    {
        t.Implements<Zumbra::Velk::Common::SectorManager::ISectorManager>();
    }
    // Splits the world at x = 100, so the fixture's pads at x = 0 and x = 150 fall into sectors 0
    // and 1.
    int GetSector(const engine::Vector3& position) const override { return position.x < 100.0f ? 0 : 1; }
    // Reports active as it stands. Raise does not change that list, so after Raise({1}) a query
    // still answers {0}; events and queries are driven separately.
    void GetAllActiveSectors(std::vector<int>& sectors) const override { sectors = active; }
    // The event carries a pointer to the by-value parameter, which is gone once Raise returns.
    // Listeners may read the indices during the event but must not keep the pointer.
    template <class TEvent>
    void Raise(std::vector<int> indices)
    {
        Zumbra::Velk::Common::SectorManager::SectorEventParametrs p;
        p.ReadOnlySectors = &indices;
        controller.RaiseEvent<TEvent>(p);
    }
    // Sector 0 alone at the start, which is why the near pad shows and the far one is hidden after
    // the location loads.
    std::vector<int> active{0};
};

// Builds a manager and a loaded location with two pads, one in an active sector and one outside
// it. Members are initialised in declaration order, so engine must stay above world, which is
// installed on it.
struct JumperFixture {
    engine::Engine engine;
    engine::PhysicsWorld& world = engine::PhysicsWorld::Install(engine);
    FakeSceneManager scenes;
    FakeDialer dialer;
    RecordingReceiver receiver;
    FakeVfx vfx;
    FakeSound sound;
    Sectors sectors;
    JumperManager* manager = nullptr;
    SimpleJumper* near = nullptr;
    SimpleJumper* far = nullptr;

    JumperFixture()
    {
        dialer.managers = {&receiver};
        // The receiver owns id 7 and no other, so 7 stands for a launchable entity and 99 in the
        // cooldown test for an unknown one.
        receiver.ids = {7};
        manager = engine.CreateObject("Jumpers")->AddComponent<JumperManager>();
        SetInjected(*manager, "loadSceneManager", static_cast<Global::Scenes::ILoadSceneManager*>(&scenes));
        SetInjected(*manager, "universalDialer", static_cast<Dialing::IUniversalDialer*>(&dialer));
        SetInjected(*manager, "vfxManager", static_cast<Global::VFX::IVFXManager*>(&vfx));
        SetInjected(*manager, "soundManager", static_cast<Global::Sound::ISoundManager*>(&sound));
        SetInjected(*manager, "sectorManager", static_cast<Zumbra::Velk::Common::SectorManager::ISectorManager*>(&sectors));
        // Runs after the injections, whose results it may use, and before the location is reported
        // loaded, so the manager is set up when that event arrives.
        manager->PostResolved();

        engine::SceneObject* location = engine.CreateObject("Location");
        auto* helper = location->AddComponent<Mission::Jumper::JumperHelper>();
        near = Pad(location, {0.0f, 0.0f, 0.0f});
        far = Pad(location, {150.0f, 0.0f, 0.0f});
        // The helper's list must be filled before Loaded is called below; the manager takes the
        // location's pads at that moment.
        helper->jumpers = {engine::Handle<SimpleJumper>(near), engine::Handle<SimpleJumper>(far)};
        scenes.Loaded(location->GetScene(), Global::Scenes::SceneType::Location);
    }
    // Creates the pad in its parent's scene, so that it belongs to the location being loaded, not
    // to whichever scene is current.
    SimpleJumper* Pad(engine::SceneObject* parent, const engine::Vector3& position)
    {
        engine::SceneObject* object = engine.CreateObject("Pad", parent->GetScene());
        object->GetTransform()->SetParent(parent->GetTransform(), false);
        object->GetTransform()->SetPosition(position);
        object->GetTransform()->SetRotation(engine::Quaternion::Euler(0.0f, 0.0f, 0.0f));
        auto* pad = object->AddComponent<SimpleJumper>();
        pad->forceMultipler = 12.0f;
        // A length of 2 on purpose: normalised and multiplied by 12 it gives a launch speed of 12,
        // while an unnormalised direction would give 24. The pad is unrotated, so the launch lies
        // along y.
        pad->forceDirection = {0.0f, 2.0f, 0.0f};
        pad->jumpSound = "Jump/Pad";
        pad->liveEffectType = "Pad/Glow";
        return pad;
    }
    /// A collider whose root carries an entity id.
    engine::Collider* WithId(int id)
    {
        engine::SceneObject* root = engine.CreateObject("Entity");
        root->AddComponent<Mission::Player::ShootingRangeTarget>()->id = id;
        engine::SceneObject* part = engine.CreateObject("Part");
        part->GetTransform()->SetParent(root->GetTransform(), false);
        // The collider sits on a child while the id is on the root, so the manager has to look up
        // the hierarchy to find it.
        return part->AddComponent<engine::SphereCollider>();
    }
    void Run(float seconds)
    {
        for (float t = 0.0f; t < seconds - 1e-4f; t += 0.05f) {
            engine.Step(0.05f);
        }
    }
};

TEST(Jumper, PadsShowOnlyInActiveSectors)
{
    JumperFixture f;
    EXPECT_TRUE(f.near->GetSceneObject()->ActiveSelf());
    EXPECT_FALSE(f.far->GetSceneObject()->ActiveSelf());
    f.sectors.Raise<Zumbra::Velk::Common::SectorManager::SectorActivateEvent>({1});
    EXPECT_TRUE(f.far->GetSceneObject()->ActiveSelf());
    // Sector 5 holds no pad and has to be passed over without effect.
    f.sectors.Raise<Zumbra::Velk::Common::SectorManager::SectorDeactivateEvent>({0, 5});
    EXPECT_FALSE(f.near->GetSceneObject()->ActiveSelf());
    // One glow for the near pad at loading and one for the far pad at activation; hiding a pad
    // adds none.
    EXPECT_EQ(std::count(f.vfx.played.begin(), f.vfx.played.end(), "Pad/Glow"), 2);
}

TEST(Jumper, AnIdIsLaunchedOnceWithinTheCooldown)
{
    JumperFixture f;
    engine::Collider* player = f.WithId(7);
    f.manager->JumperTriggerEnter(*f.near, *player);
    // The cooldown belongs to the id, not to the pad: no time has passed, so a different pad is
    // refused as well.
    f.manager->JumperTriggerEnter(*f.far, *player); // a second pad moments later
    ASSERT_EQ(f.receiver.jumps.size(), 1u);
    EXPECT_EQ(f.receiver.jumps[0].first, 7);
    EXPECT_NEAR(f.receiver.jumps[0].second.y, 12.0f, 1e-4f); // the direction normalised
    EXPECT_EQ(f.sound.Count("Jump/Pad"), 1);
    f.Run(0.5f);
    f.manager->JumperTriggerEnter(*f.near, *player);
    EXPECT_EQ(f.receiver.jumps.size(), 2u);

    // An id no manager owns: the inert receiver, but the cooldown and the sound still happen.
    engine::Collider* stranger = f.WithId(99);
    f.manager->JumperTriggerEnter(*f.near, *stranger);
    f.manager->JumperTriggerEnter(*f.near, *stranger);
    // Two launches of id 7 plus one of id 99, whose second entry falls within its own cooldown.
    EXPECT_EQ(f.sound.Count("Jump/Pad"), 3);
    // One entry per id, 7 and 99, however often each of them entered.
    EXPECT_EQ(f.manager->LastEnteredIDs().size(), 2u);
}

TEST(Jumper, ALocationWithoutPadsTakesThePadsItsMissionPlacesAndOneWithPadsKeepsItsOwn)
{
    JumperFixture f;
    f.engine.Scenes().RegisterScene("BarePlace", [](engine::Scene&) {});
    engine::Scene* bare = f.engine.Scenes().LoadScene("BarePlace", engine::LoadSceneMode::Additive).scene;
    ASSERT_NE(bare, nullptr);
    ASSERT_NE(bare, f.manager->GetSceneObject()->GetScene());
    // Hidden by hand, so that its showing again can come just from the load that follows.
    f.near->GetSceneObject()->SetActive(false);
    f.scenes.Loaded(bare, Global::Scenes::SceneType::Location);
    EXPECT_TRUE(f.near->GetSceneObject()->ActiveSelf()) << "the mission's pad in the active sector shows";
    EXPECT_FALSE(f.far->GetSceneObject()->ActiveSelf());

    // A location of its own pads: the mission's are not taken.
    f.engine.Scenes().RegisterScene("PaddedPlace", [](engine::Scene&) {});
    engine::Scene* padded = f.engine.Scenes().LoadScene("PaddedPlace", engine::LoadSceneMode::Additive).scene;
    ASSERT_NE(padded, nullptr);
    engine::SceneObject* place = f.engine.CreateObject("Place", padded);
    auto* helper = place->AddComponent<Mission::Jumper::JumperHelper>();
    // x = 5 lies in sector 0, which is active, so this pad is expected to show.
    SimpleJumper* own = f.Pad(place, {5.0f, 0.0f, 0.0f});
    helper->jumpers = {engine::Handle<SimpleJumper>(own)};
    // The load of the bare location showed this pad, so it is hidden again before the second
    // check.
    f.near->GetSceneObject()->SetActive(false);
    f.scenes.Loaded(padded, Global::Scenes::SceneType::Location);
    EXPECT_TRUE(own->GetSceneObject()->ActiveSelf());
    EXPECT_FALSE(f.near->GetSceneObject()->ActiveSelf()) << "the mission's pads stay out";
}

TEST(Jumper, APlainBodyIsLaunchedEveryTimeAndAStaticColliderNever)
{
    JumperFixture f;
    engine::SceneObject* box = engine::PhysicsFixtures::DynamicBox(engine::FixtureBox({0.0f, 5.0f, 0.0f}));
    engine::Collider* collider = box->GetComponent<engine::Collider>();
    f.manager->JumperTriggerEnter(*f.near, *collider);
    f.manager->JumperTriggerEnter(*f.near, *collider);
    // Two launches of 12 add up to 24: a body without an id has no cooldown, and the velocity is
    // added to, not replaced. No step is run, so gravity takes nothing away.
    EXPECT_NEAR(box->GetComponent<engine::Rigidbody>()->Velocity().y, 24.0f, 1e-3f);
    EXPECT_EQ(f.sound.Count("Jump/Pad"), 2);
    engine::SceneObject* wall = engine::PhysicsFixtures::Wall(engine::FixtureBox({5.0f, 0.0f, 0.0f}));
    f.manager->JumperTriggerEnter(*f.near, *wall->GetComponent<engine::Collider>());
    // Still 2: a collider that cannot be launched makes no sound either.
    EXPECT_EQ(f.sound.Count("Jump/Pad"), 2);
}

} // namespace
