/*
 * Checks the player manager from outside: set-up, location loading, damage, stamina, death and
 * resurrection, body switching and the calls it passes on. Each test builds its own fixture, sets
 * stats or settings before Start where the set-up must see them, then drives the manager by calls,
 * by signals from the fakes or by stepping time. Results are read from the manager and from what
 * the fakes recorded. Many expected numbers rest on a base of 100 for both health and stamina, and
 * on places standing at ten times their number.
 */
#include "game/player/tests/PlayerManagerFixture.h"

#include "engine/core/Log.h"
#include "game/framework/records/StatTypes.h"

#include <gtest/gtest.h>

namespace player_test {
namespace {

using Mission::Player::StaminaActionType;
using Mission::UniversalDialing::DamageType;
using PlaceType = Zumbra::Velk::Common::Map::PlaceType;
using StatTypes = Zumbra::Velk::Common::Stats::StatTypes;

// The stats add to a base of 100: 100 + 20 health and 100 + 50 stamina, both filled to the top,
// while armour starts at 0. The stats are set before Start because the set-up reads them. The
// single pause is lifted later, when a location has been loaded.
TEST(PlayerManagerSetup, FillsHealthAndStaminaFromStatsAndWaitsForTheLocation)
{
    PlayerManagerFixture f;
    f.stats.values[std::string(StatTypes::MaxHP)] = 20.0f;
    f.stats.values[std::string(StatTypes::MaxStamina)] = 50.0f;
    f.Start();
    EXPECT_FLOAT_EQ(f.manager->GetPlayerMaxHP(), 120.0f);
    EXPECT_FLOAT_EQ(f.manager->GetPlayerHP(), 120.0f);
    EXPECT_FLOAT_EQ(f.manager->GetPlayerStamina(), 150.0f);
    EXPECT_FLOAT_EQ(f.manager->GetPlayerArmor(), 0.0f);
    EXPECT_EQ(f.manager->GetPlayerID(), 1);
    EXPECT_TRUE(f.manager->IsContainsID(1));
    EXPECT_FALSE(f.manager->IsContainsID(2));
    EXPECT_EQ(f.manager->GetCurrentPlayerPresenter(), f.simpleBody) << "the first body becomes current";
    EXPECT_EQ(f.manager->CurrentModelType(), PlayerModelType::Simple);
    EXPECT_EQ(f.simpleBody->dressings, 2) << "dressed when current and once more at the end of the set-up";
    EXPECT_EQ(f.timeScale.pauses, 1);
    EXPECT_EQ(f.map.lastType, Zumbra::Velk::Common::Map::MapIconType::PlayerIcon);
    EXPECT_EQ(f.map.centre, 1);
}

// Both bodies go before the set-up searches for them, and immediately, so none is left to be
// found. PostResolved is called directly because the exception is the result wanted here.
TEST(PlayerManagerSetup, WithoutBodiesItRefusesToStart)
{
    PlayerManagerFixture f;
    f.engine.DestroyImmediate(f.simpleBody->GetSceneObject());
    f.engine.DestroyImmediate(f.ragdollBody->GetSceneObject());
    try {
        f.manager->PostResolved();
        FAIL() << "no exception";
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "Not found any player presenters.");
    }
}

// Hospital is listed first but stands at 20, so an x of 10 shows that the place was chosen by kind
// and not by position in the list.
TEST(PlayerManagerLocation, PlacesTheBodyAtTheSpawnPlaceAndResumes)
{
    PlayerManagerFixture f;
    f.manager->defaultSpawnPlace = PlaceType::Home;
    f.Start();
    f.LoadLocation({PlaceType::Hospital, PlaceType::Home});
    EXPECT_FLOAT_EQ(f.BodyX(), 10.0f);
    EXPECT_EQ(f.loading.closes, 1);
    EXPECT_EQ(f.timeScale.resumes, 1);
    EXPECT_EQ(f.sectors.updates, 1);
}

// Walks through two broken locations: one without a helper, then one whose helper lacks the wanted
// place. The test sets no spawn place, so the second message also shows that Home is the default.
// Neither load may resume the game.
TEST(PlayerManagerLocation, MissingHelperOrSpawnPlaceIsAConfigurationFault)
{
    // The scene manager's event bus logs what its listeners throw.
    PlayerManagerFixture f;
    f.Start();
    engine::ScopedLogCapture log;
    f.scenes.Loaded(f.MakeLocation({}, false), Global::Scenes::SceneType::Location, "Bare");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Not found places helper for location scene 'Bare'"));
    f.scenes.Loaded(f.MakeLocation({PlaceType::Hospital}), Global::Scenes::SceneType::Location);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Not found map place for type 'Home'."));
    EXPECT_EQ(f.timeScale.resumes, 0) << "the game stays paused";
    // The capture still holds the two errors above; without clearing, the check for silence below
    // would fail.
    log.Clear();
    f.scenes.Loaded(f.MakeLocation({}, false), Global::Scenes::SceneType::Mission);
    EXPECT_TRUE(log.Lines().empty()) << "other scene kinds are not looked at";
}

// A hit must name the player as its target and someone else as its attacker. Calls that break
// either rule must leave health alone and stay unheard by the actor.
TEST(PlayerManagerHits, ForeignAndSelfInflictedIdsChangeNothing)
{
    PlayerManagerFixture f;
    f.Start();
    const int id = f.manager->GetPlayerID();
    f.manager->Hit(id + 1, 5, 50.0f, DamageType::Bullet, {}, {});
    f.manager->Hit(id, id, 50.0f, DamageType::Bullet, {}, {});
    // HitMelee takes the damage type last, after the point and direction, unlike Hit.
    f.manager->HitMelee(id + 1, 5, 50.0f, {}, {}, DamageType::Blunt);
    f.manager->HitMelee(id, id, 50.0f, {}, {}, DamageType::Blunt);
    f.manager->Explode(id + 1, 5, {}, {}, 50.0f, DamageType::Fire, 1.0f, engine::ForceMode::Impulse);
    EXPECT_FLOAT_EQ(f.manager->GetPlayerHP(), 100.0f);
    EXPECT_TRUE(f.processor.hits.empty());
    EXPECT_EQ(f.processor.explosions, 0);
    // A hit from nobody (-1: landings, crashes) counts.
    f.manager->Hit(id, -1, 10.0f, DamageType::Simple, {}, {});
    EXPECT_FLOAT_EQ(f.manager->GetPlayerHP(), 90.0f);
}

// Armour takes 30 percent of the damage and pays one point for three absorbed. What it can't pay
// for goes back to health: with 5 armour, 100 damage sends 70 straight to health, and of the 30
// diverted only 15 are covered, so 85 is lost.
TEST(PlayerManagerHits, ArmourAbsorbsAShareAndPassesOnWhatItCannotHold)
{
    struct Case {
        float armor;
        float damage;
        float hpLoss;
        float armorLeft;
    };
    const Case cases[] = {
        {10.0f, 100.0f, 70.0f, 0.0f},  // 30 absorbed: armour loses 10
        {5.0f, 100.0f, 85.0f, 0.0f},   // armour loses only its 5: the other 15 absorbed points come back as 15
        {0.0f, 40.0f, 40.0f, 0.0f},    // no armour: all to health
        {50.0f, 30.0f, 21.0f, 47.0f},  // 9 absorbed, armour loses 3
    };
    for (const Case& c : cases) {
        // A new fixture for each row starts it with full health, no armour and empty counters.
        PlayerManagerFixture f;
        f.Start();
        f.manager->AddArmor(c.armor);
        f.Hit(c.damage);
        EXPECT_NEAR(100.0f - f.manager->GetPlayerHP(), c.hpLoss, 1e-4f) << "armour " << c.armor;
        EXPECT_NEAR(f.manager->GetPlayerArmor(), c.armorLeft, 1e-4f) << "armour " << c.armor;
        EXPECT_EQ(f.commonController.blood, 1);
        ASSERT_EQ(f.processor.hits.size(), 1u);
        // The actor is given the full damage, including the share that armour took; no reducer is
        // set up in this test.
        EXPECT_FLOAT_EQ(f.processor.hits[0].first, c.damage) << "the actor hears the hit after the reduction";
    }
}

// The returned number is the factor that damage is multiplied by, so 1 means no reduction. Bullet
// and explosion hits go through reducers; melee doesn't.
TEST(PlayerManagerHits, ReducersByTypeFirstListingWinsMeleeNeverReduced)
{
    PlayerManagerFixture f;
    // Fire is listed twice on purpose, with stats of 0.5 and 0.9, so the result shows which entry
    // was used. The last entry lists no types.
    f.manager->damageReducers = {{0.0f, std::string(StatTypes::BulletsDefence), {DamageType::Bullet, DamageType::Fire}},
                                 {0.0f, std::string(StatTypes::FireDefence), {DamageType::Fire}},
                                 {0.0f, std::string(StatTypes::ExplosionDefence), {}}};
    f.stats.values[std::string(StatTypes::BulletsDefence)] = 0.5f;
    f.stats.values[std::string(StatTypes::FireDefence)] = 0.9f;
    f.stats.values[std::string(StatTypes::ExplosionDefence)] = 0.25f;
    f.Start();
    EXPECT_FLOAT_EQ(f.manager->GetProcentDamageReduce(DamageType::Fire), 0.5f) << "the first reducer listing it";
    EXPECT_FLOAT_EQ(f.manager->GetProcentDamageReduce(DamageType::Blunt), 1.0f);

    // 20 damage times 0.5 takes 10, leaving 90.
    f.Hit(20.0f, DamageType::Fire);
    EXPECT_FLOAT_EQ(f.manager->GetPlayerHP(), 90.0f);
    // Bullet is a listed type, yet the full 20 is taken, which shows that the melee route skips
    // the lookup.
    f.manager->HitMelee(f.manager->GetPlayerID(), 3, 20.0f, {}, {}, DamageType::Bullet);
    EXPECT_FLOAT_EQ(f.manager->GetPlayerHP(), 70.0f) << "melee ignores the reducers";
    // The type is Fire, but the loss is 20 x (1 - 0.25) = 15. The fire factor of 0.5 would have
    // taken 10.
    f.manager->Explode(f.manager->GetPlayerID(), 3, {}, {}, 20.0f, DamageType::Fire, 5.0f, engine::ForceMode::Impulse);
    EXPECT_FLOAT_EQ(f.manager->GetPlayerHP(), 55.0f) << "explosions use the explosion-defence stat";
    EXPECT_EQ(f.processor.explosions, 1);
    // The two come from the shot and the melee hit.
    EXPECT_EQ(f.commonController.blood, 2) << "an explosion shows no blood";
}

// The armour share is worked out even when health is protected. Of 500 damage 150 would be
// absorbed at a price of 50 armour, more than the 30 worn, so the armour must drop while health
// stays full.
TEST(PlayerManagerHits, GodModeKeepsHealthButStillTakesArmour)
{
    PlayerManagerFixture f;
    f.Start();
    f.manager->AddArmor(30.0f);
    f.dontDie.godMode = true;
    f.Hit(500.0f);
    EXPECT_FLOAT_EQ(f.manager->GetPlayerHP(), 100.0f);
    EXPECT_LT(f.manager->GetPlayerArmor(), 30.0f);
    EXPECT_TRUE(f.manager->IsAlive());
}

// The first hit leaves 40, so no offer is due. The second would kill; while the offer is open
// health stays at 40 and the player counts as alive. Death comes when the offer is declined.
TEST(PlayerManagerHits, ALethalHitWaitsForTheStayAliveOffer)
{
    PlayerManagerFixture f;
    f.Start();
    f.dontDie.offerOpens = true;
    f.Hit(60.0f);
    EXPECT_EQ(f.dontDie.offers, 0) << "not lethal";
    f.Hit(60.0f);
    EXPECT_EQ(f.dontDie.offers, 1);
    EXPECT_FLOAT_EQ(f.manager->GetPlayerHP(), 40.0f);
    EXPECT_TRUE(f.manager->IsAlive());
    // Plays the part of the user refusing, which resumes the death that the offer held back.
    f.dontDie.decline();
    EXPECT_FALSE(f.manager->IsAlive());
    EXPECT_EQ(f.processor.deaths, 1);
}

// Freezing works both ways: at 70 health neither CallDie nor a heal of 20 has an effect. Once it
// is lifted, CallDie kills, and the actor hears of it as a hit of type Simple.
TEST(PlayerManagerHits, FrozenHealthSurvivesCallDieAndDoesNotHeal)
{
    PlayerManagerFixture f;
    f.Start();
    f.Hit(30.0f);
    f.manager->FreezeHp(true);
    f.manager->CallDie();
    EXPECT_TRUE(f.manager->IsAlive());
    f.manager->HealPlayer(20.0f);
    EXPECT_FLOAT_EQ(f.manager->GetPlayerHP(), 70.0f);
    f.manager->FreezeHp(false);
    f.manager->CallDie();
    EXPECT_FALSE(f.manager->IsAlive());
    ASSERT_FALSE(f.processor.hits.empty());
    EXPECT_EQ(f.processor.hits.back().second, DamageType::Simple);
}

// The two thresholds differ on purpose: exhaustion begins below 0.2 points but ends only above 20
// of 100, so the state doesn't flicker around one value.
TEST(PlayerManagerStamina, ExhaustionStartsBelowAFifthOfAPointAndEndsAboveAFifthOfTheMaximum)
{
    PlayerManagerFixture f;
    // The costs are picked to land on either side of 0.2: 100 - 99 leaves 1, then 1 - 0.9 leaves
    // 0.1.
    f.manager->staminaConfigs = {{0.0f, StaminaActionType::Sprint, 0.9f, ""},
                                 {0.0f, StaminaActionType::Jump, 99.0f, ""}};
    f.Start();
    f.manager->ConfirmStaminaAction(StaminaActionType::Jump); // 100 -> 1
    EXPECT_FALSE(f.manager->IsExhausted());
    f.manager->ConfirmStaminaAction(StaminaActionType::Sprint); // 1 -> 0.1
    EXPECT_TRUE(f.manager->IsExhausted());
    EXPECT_EQ(f.sound.Count("Player/StaminaLow"), 1);
    EXPECT_FALSE(f.manager->IsEnoughStaminaForAction(StaminaActionType::Sprint)) << "exhausted";
    EXPECT_EQ(f.achievements.Sent(Global::Achievements::AchievementType::Jumping), 1.0f);

    // Regeneration after two idle seconds: 7.45 per second from 0.1.
    f.stats.values[std::string(StatTypes::StaminaRegen)] = 7.45f;
    // A changed stat reaches the manager through this signal, since the set-up has already read
    // the old values.
    f.stats.Recalculated();
    f.Run(4.0f); // two idle seconds, then two of regeneration: about 15
    // 0.1 + 2 x 7.45 makes 15. The tolerance of 1 covers one frame more or less, which is worth
    // 0.745.
    EXPECT_NEAR(f.manager->GetPlayerStamina(), 15.0f, 1.0f);
    EXPECT_TRUE(f.manager->IsExhausted()) << "15 of 100 is still exhausted";
    // Another second adds 7.45 and reaches about 22.45, past the limit of 20.
    f.Run(1.0f); // about 22
    EXPECT_GT(f.manager->GetPlayerStamina(), 20.0f);
    EXPECT_FALSE(f.manager->IsExhausted());
    EXPECT_EQ(f.sound.Count("Player/StaminaLow"), 1) << "one low-stamina sound for the whole exhaustion";
}

// A cost is the base plus the stat's value, held at zero or above: 2 - 3 gives 0 for the sprint.
// An entry without a stat keeps the value it was configured with, so Rope costs 7 + 1 = 8. An
// action with no entry throws instead of being free.
TEST(PlayerManagerStamina, CostsAddTheirStatAndNeverGoNegative)
{
    PlayerManagerFixture f;
    f.manager->staminaConfigs = {{0.0f, StaminaActionType::Sprint, 2.0f, "Stat/SprintCost"},
                                 {0.0f, StaminaActionType::Jump, 5.0f, std::string(StatTypes::None)},
                                 {7.0f, StaminaActionType::Rope, 1.0f, ""}};
    f.stats.values["Stat/SprintCost"] = -3.0f;
    f.Start();
    EXPECT_FLOAT_EQ(f.manager->GetStaminaCostForAction(StaminaActionType::Sprint), 0.0f);
    EXPECT_FLOAT_EQ(f.manager->GetStaminaCostForAction(StaminaActionType::Jump), 5.0f);
    EXPECT_FLOAT_EQ(f.manager->GetStaminaCostForAction(StaminaActionType::Rope), 8.0f) << "no stat keeps its value";
    try {
        f.manager->GetStaminaCostForAction(StaminaActionType::Kick);
        FAIL() << "no exception";
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "Not found stamina config for action 'Kick'");
    }
}

// Health is 50 of 100 when the maximum rises to 150, so half of the new maximum is 75.
TEST(PlayerManagerStats, RecalculationKeepsTheHealthRatio)
{
    PlayerManagerFixture f;
    f.Start();
    f.Hit(50.0f);
    f.stats.values[std::string(StatTypes::MaxHP)] = 50.0f;
    f.stats.Recalculated();
    EXPECT_FLOAT_EQ(f.manager->GetPlayerMaxHP(), 150.0f);
    EXPECT_FLOAT_EQ(f.manager->GetPlayerHP(), 75.0f);
}

// Follows one death from the hit to the return. The spawn place is Home at 10 while the expected
// respawn is at 20, so the test can tell the respawn place from the starting one.
TEST(PlayerManagerDeath, DiesResurrectsAtTheRespawnPlaceAndComesBackWhole)
{
    PlayerManagerFixture f;
    f.manager->defaultSpawnPlace = PlaceType::Home;
    // Both ad conditions are met here: the remote switch is on and an interstitial is ready. One
    // is expected by the end.
    f.remoteConfig.adsAfterDeath = true;
    f.ads.interstitialReady = true;
    f.Start();
    f.LoadLocation({PlaceType::Home, PlaceType::Hospital});
    f.manager->AddArmor(10.0f);
    // The damage far exceeds health and armour together, so the 10 points of armour can't prevent
    // the death and are used up.
    f.Hit(1000.0f);
    EXPECT_FALSE(f.manager->IsAlive());
    EXPECT_EQ(f.processor.deaths, 1);
    EXPECT_FLOAT_EQ(f.manager->GetPlayerArmor(), 0.0f);
    EXPECT_EQ(f.quests.action.deaths, 1);
    EXPECT_TRUE(f.youDied.open);
    EXPECT_EQ(f.commonView.closes, 1);
    EXPECT_TRUE(f.sound.paused);
    EXPECT_EQ(f.timeScale.reductions, 1);
    EXPECT_EQ(f.CountEvents("Die"), 1);
    EXPECT_EQ(f.tracking.events[static_cast<int>(Global::TimeTracking::TrackingId::PlayerDied)], 1);

    // Stops half a second before the five-second resurrectTime; the next Run ends half a second
    // after it. The gaps keep the checks clear of the exact frame.
    f.Run(4.5f);
    EXPECT_FALSE(f.manager->IsAlive()) << "not before resurrectTime";
    f.Run(1.0f);
    EXPECT_TRUE(f.manager->IsAlive());
    EXPECT_FLOAT_EQ(f.manager->GetPlayerHP(), 100.0f);
    EXPECT_FLOAT_EQ(f.BodyX(), 20.0f) << "a usual death respawns at the hospital";
    EXPECT_EQ(f.processor.resurrections, 1);
    EXPECT_FALSE(f.youDied.open);
    EXPECT_EQ(f.commonView.opens, 1);
    EXPECT_FALSE(f.sound.paused);
    EXPECT_EQ(f.ads.interstitials, 1);
    EXPECT_EQ(f.battlefields.resets, 1);
    EXPECT_EQ(f.npcs.removals, 1);
    EXPECT_EQ(f.CountEvents("Ressurect"), 1);
}

// Being dead blocks hits, regeneration and a second death, but not adding armour: the 20 points
// are accepted and then stay untouched by the hit.
TEST(PlayerManagerDeath, ADeadPlayerTakesNoDamageAndNoRegeneration)
{
    PlayerManagerFixture f;
    // Long enough that the five seconds run below can't bring the player back.
    f.manager->resurrectTime = 100.0f;
    f.stats.values[std::string(StatTypes::HPRegen)] = 10.0f;
    f.Start();
    // With the offer ready to open, the zero count at the end shows that neither CallDie nor the
    // later hit asked for it.
    f.dontDie.offerOpens = true;
    f.manager->CallDie();
    ASSERT_FALSE(f.manager->IsAlive());
    // At 10 points a second, regeneration would show up as about 50 health here.
    f.Run(5.0f);
    EXPECT_FLOAT_EQ(f.manager->GetPlayerHP(), 0.0f) << "no regeneration while dead";
    f.manager->AddArmor(20.0f);
    f.Hit(50.0f);
    EXPECT_EQ(f.dontDie.offers, 0) << "no stay-alive offer for a dead player";
    EXPECT_EQ(f.processor.deaths, 1) << "no second death";
    EXPECT_FLOAT_EQ(f.manager->GetPlayerArmor(), 20.0f) << "no damage while dead";
    EXPECT_EQ(f.CountEvents("Die"), 1);
}

// The cause of the last hit picks the place: water leads to the port, a cop's hit to the police
// and other causes to the hospital. Where the location lacks the special place, the player ends up
// at Home.
TEST(PlayerManagerDeath, RespawnPlaceFollowsTheCause)
{
    struct Case {
        const char* name;
        std::vector<PlaceType> places;
        DamageType type;
        int attacker;
        bool explosion;
        float x;
    };
    // Places stand at x = 10 x their kind: Home 10, Hospital 20, Police 30, Port 50.
    const std::vector<PlaceType> all = {PlaceType::Home, PlaceType::Hospital, PlaceType::Police, PlaceType::Port};
    const Case cases[] = {
        {"usual", all, DamageType::Bullet, 5, false, 20.0f},
        {"drowned", all, DamageType::Water, -1, false, 50.0f},
        {"busted by a cop", all, DamageType::Bullet, 77, false, 30.0f},
        {"an explosion is never police", all, DamageType::Fire, 77, true, 20.0f},
        {"no special places", {PlaceType::Home}, DamageType::Water, 77, false, 10.0f},
    };
    for (const Case& c : cases) {
        PlayerManagerFixture f;
        // Makes attacker 77 a cop. The explosion row uses the same attacker to show that the kind
        // of attack matters as well as who made it.
        f.police.cops = {77};
        f.Start();
        f.LoadLocation(c.places);
        if (c.explosion) {
            f.manager->Explode(f.manager->GetPlayerID(), c.attacker, {}, {}, 1000.0f, c.type, 1.0f,
                               engine::ForceMode::Impulse);
        } else {
            f.Hit(1000.0f, c.type, c.attacker);
        }
        ASSERT_FALSE(f.manager->IsAlive()) << c.name;
        // Passes the five-second resurrectTime, because the body is moved on resurrection and not
        // at death.
        f.Run(5.5f);
        ASSERT_TRUE(f.manager->IsAlive()) << c.name;
        EXPECT_FLOAT_EQ(f.BodyX(), c.x) << c.name;
    }
}

// Asking for the current body is a no-op: no event and no new dressing.
TEST(PlayerManagerBodies, SameBodyIsReturnedUnchangedAMissingOneThrows)
{
    PlayerManagerFixture f;
    f.Start();
    // Taken after Start, which has already dressed the body twice.
    const int dressings = f.simpleBody->dressings;
    EXPECT_EQ(f.manager->ChangePlayerPresenter<FakeSimpleBody>(), f.simpleBody);
    EXPECT_EQ(f.CountEvents("Presenter"), 0);
    EXPECT_EQ(f.simpleBody->dressings, dressings);
    // It is never attached to any object, so the search by type finds nothing. Reporting the
    // Simple model type doesn't help, as the search goes by class.
    class Unknown final : public FakeBody {
        PlayerModelType UsedModelType() const override { return PlayerModelType::Simple; }
    };
    EXPECT_THROW(f.manager->ChangePlayerPresenter<Unknown>(), std::runtime_error);
}

// Switching bodies takes three things over from the old one: the pose, the last hit and the role
// of current presenter.
TEST(PlayerManagerBodies, TheRagdollBodyGetsTheRagdollModelPosedAndKicked)
{
    PlayerManagerFixture f;
    f.Start();
    engine::SceneObject* simpleModel = f.manager->CurrentPlayerObject();
    auto* simpleHelper = simpleModel->GetComponent<Mission::Player::PlayerModelHelper>();
    // Moves the hips off the template's rest position of (0, 1, 0), so an x of 0.3 on the ragdoll
    // can only have come from this model.
    simpleHelper->GetBoneTransform(engine::HumanoidBone::Hips)->SetLocalPosition({0.3f, 0.9f, 0.0f});
    // Leaves the player alive but gives the manager a last hit: a point at height 1.6, where the
    // upper part sits, and a direction along z for the push.
    f.manager->Hit(f.manager->GetPlayerID(), 4, 10.0f, DamageType::Bullet, {0.0f, 1.6f, 0.0f}, {0.0f, 0.0f, 1.0f});

    EXPECT_EQ(f.manager->ChangePlayerPresenter<FakeRagdollBody>(), f.ragdollBody);
    EXPECT_EQ(f.simpleBody->deinits, 1);
    EXPECT_EQ(f.manager->CurrentModelType(), PlayerModelType::Ragdoll);
    engine::SceneObject* ragdollModel = f.manager->CurrentPlayerObject();
    ASSERT_NE(ragdollModel, simpleModel);
    // The old model is deactivated and not destroyed, which is why its pointer can still be used
    // here.
    EXPECT_FALSE(simpleModel->ActiveSelf()) << "the simple model went back to the pool";
    auto* helper = ragdollModel->GetComponent<Mission::Player::PlayerModelHelper>();
    EXPECT_FLOAT_EQ(helper->GetBoneTransform(engine::HumanoidBone::Hips)->LocalPosition().x, 0.3f) << "pose copied";
    EXPECT_EQ(f.CountEvents("Presenter"), 1);
    EXPECT_EQ(f.lastEvent.PresenterParametrs.NewPresenter, f.ragdollBody);

    // The nearest body to the last hit (the upper one) got the push; the other stays still.
    f.engine.Step(0.02f);
    EXPECT_NEAR(helper->Rigidbodies[0]->Velocity().z, 0.0f, 1e-4f);
    EXPECT_GT(helper->Rigidbodies[1]->Velocity().z, 10.0f);
}

// Covers calls that the manager passes on to the actor. The trigger has no component carrying an
// id, so the event names the collider but has a null source.
TEST(PlayerManagerTriggers, TheActorHearsFirstThenTheEventWithTheSource)
{
    PlayerManagerFixture f;
    f.Start();
    engine::SceneObject* trigger = f.engine.CreateObject("Trigger");
    auto* collider = trigger->AddComponent<engine::BoxCollider>();
    f.manager->PresenterEnterInTrigger(collider);
    EXPECT_EQ(f.processor.triggerEnters, 1);
    EXPECT_EQ(f.CountEvents("TriggerEnter"), 1);
    EXPECT_EQ(f.lastEvent.TriggerParametrs.Collider, collider);
    EXPECT_EQ(f.lastEvent.TriggerParametrs.SourceWithID, nullptr);
    f.manager->PresenterRedress();
    EXPECT_EQ(f.processor.redresses, 1);
    f.manager->ApplyJumperForce(12345, {0.0f, 9.0f, 0.0f});
    EXPECT_FLOAT_EQ(f.processor.jumperForce.y, 9.0f) << "the id is not looked at";
}

// The fake raises the level-up in place of real experience. Health goes from 40 back to the full
// 100.
TEST(PlayerManagerLevels, ALevelUpHealsAndPlaysTheEffect)
{
    PlayerManagerFixture f;
    f.Start();
    f.Hit(60.0f);
    f.exp.LevelUp(1, 2);
    EXPECT_FLOAT_EQ(f.manager->GetPlayerHP(), 100.0f);
    ASSERT_EQ(f.vfx.played.size(), 1u);
    EXPECT_EQ(f.vfx.played[0], "LevelUp/Player");
}

// The limit is 20 of 100 and counts as low itself: 79 damage leaves 21 and silence, one more point
// reaches 20 and starts the sound. At 19 it isn't started again, and healing 5 gives 24, which
// stops it.
TEST(PlayerManagerHealth, LowHealthSoundStartsAtAFifthAndStopsAbove)
{
    PlayerManagerFixture f;
    f.Start();
    f.Hit(79.0f);
    EXPECT_EQ(f.sound.Count("Player/HealthLow"), 0);
    f.Hit(1.0f);
    EXPECT_EQ(f.sound.Count("Player/HealthLow"), 1);
    f.Hit(1.0f);
    EXPECT_EQ(f.sound.Count("Player/HealthLow"), 1);
    f.manager->HealPlayer(5.0f);
    EXPECT_EQ(f.sound.stopped.size(), 1u);
}

} // namespace
} // namespace player_test
