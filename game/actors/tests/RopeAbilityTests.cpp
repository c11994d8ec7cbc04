/*
 * Fires the rope ability from a small stage and checks the flight, the pull, the stamina cost and
 * the wait between shots. The stage loads the rope prefab, puts a pool into the context, gives
 * each entity kind its reach and force, and then initialises and activates the controller. A test
 * aims, sets the input to 1 and runs simulated time. The rope's visual then moves from Increasing
 * through Decreasing to Disabled, and the recording managers show whether an entity was pulled.
 */
#include "engine/assets/AssetDatabase.h"
#include "engine/render/components/LineRenderer.h"
#include "engine/render/RenderTypes.h"
#include "game/actors/abilities/RopeAbility.h"
#include "game/actors/tests/KickRopeFixture.h"
#include "game/framework/pool/PoolManager.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace actors_test {
namespace {

using Zumbra::Velk::Common::EntityType;

struct RopeStage : AbilityStage {
    std::unique_ptr<engine::AssetDatabase> assets;
    Zumbra::Velk::Common::Pool::PoolManager* pool = nullptr;
    std::shared_ptr<Ab::RopeAbilityParametrs> rows = std::make_shared<Ab::RopeAbilityParametrs>();
    // Declared after the rows, so it is destroyed before them; it was given only a raw pointer to
    // them.
    Ab::RopeAbilityController rope;

    RopeStage()
    {
        // Comes before the prefab is loaded, because the rope prefab contains a line renderer and
        // its type has to be registered by then.
        engine::RegisterRenderTypes();
        assets = std::make_unique<engine::AssetDatabase>(std::filesystem::path(VELK_SOURCE_DIR) / "game/actors/tests/data",
                                                         &engine);
        std::string error;
        std::shared_ptr<engine::Prefab> prefab = assets->LoadPrefab("Abilities/Rope.prefab.json", &error);
        EXPECT_NE(prefab, nullptr) << error;
        rows->ropeVisualControllerTemplate = engine::AssetRef<engine::Prefab>("Abilities/Rope.prefab.json", prefab);
        // Each row holds the kind, the reach and the pulling force. An NPC is reached up to 20 and
        // pulled with 15. The order matters to the test that erases the second row.
        rows->ropeParametrs = {{EntityType::NPC, 20.0f, 15.0f}, {EntityType::Vehicle, 30.0f, 8.0f},
                               {EntityType::PDO, 25.0f, 5.0f}};
        pool = engine.CreateObject("Pool")->AddComponent<Zumbra::Velk::Common::Pool::PoolManager>();
        context.Add<Zumbra::Velk::Common::Pool::IPoolManager>(pool);
        dialer.managers = {static_cast<Dialing::IRopeDraggableManager*>(&npcs),
                           static_cast<Dialing::IRopeDraggableManager*>(&cars),
                           static_cast<Dialing::IRopeDraggableManager*>(&props)};
        // The ray starts 2 behind the origin at height 1.6 and runs along +z, so a reach of 20
        // ends at (0, 1.6, 18).
        camera.ray = engine::CameraRay{{0.0f, 1.6f, -2.0f}, {0.0f, 0.0f, 1.0f}};
        // The pool has to be in the context by now, since activation takes the rope from it.
        rope.Init(&context, rows.get(), &sound);
        rope.Activate();
    }
    // Assumes that the controller holds a rope, as it does after Activate.
    Ab::RopeVisualController& Visual() const { return *rope.Rope(); }
    engine::Vector3 RopeEnd() const
    {
        // Point 1 of the line is its far end.
        return Visual().GetSceneObject()->GetComponent<engine::LineRenderer>()->GetPosition(1);
    }
};

TEST(RopeAbility, ACaughtEntityIsPulledWhenTheRopeArrivesAndTheRopeFollowsWhatTheOwnerHandsBack)
{
    RopeStage s;
    engine::SceneObject* target = s.Entity("Npc", engine::Vector3(0.0f, 1.0f, 8.0f));
    engine::SceneObject* hold = s.Entity("Hold", engine::Vector3(0.0f, 2.0f, 8.0f));
    s.npcs.handBack = hold->GetTransform();
    s.Aim(10, target);
    s.rope.SetInput(1.0f);
    s.Run(s.rope, 0.1f);
    ASSERT_EQ(s.Visual().State(), Ab::RopeState::Increasing);
    EXPECT_EQ(s.player.paid, (std::vector<Mission::Player::StaminaActionType>{Mission::Player::StaminaActionType::Rope}));
    EXPECT_EQ(s.sound.Count(Ab::RopeAbilityController::ShootRopeSound), 1);
    EXPECT_TRUE(s.npcs.drags.empty()) << "nothing is pulled while the rope flies";

    // Released so that the held input does not ask for another shot.
    s.rope.SetInput(0.0f);
    s.Run(s.rope, 0.36f);
    ASSERT_EQ(s.npcs.drags.size(), 1u);
    EXPECT_EQ(s.npcs.drags[0].id, 10);
    EXPECT_FLOAT_EQ(s.npcs.drags[0].force, 15.0f);
    const engine::Vector3 muzzle = s.body->muzzle->Position();
    const engine::Vector3 expected = (muzzle - target->GetTransform()->Position()).Normalized();
    EXPECT_LT((s.npcs.drags[0].dir - expected).Magnitude(), 1e-4f) << "from the hit point toward the muzzle";
    EXPECT_EQ(s.Visual().State(), Ab::RopeState::Decreasing);
    // The held object is 1 unit above the target, so the narrow tolerance below tells which of the
    // two the rope follows.
    s.Run(s.rope, 0.04f);
    EXPECT_LT((s.RopeEnd() - hold->GetTransform()->Position()).Magnitude(), 1e-4f);
    s.Run(s.rope, 0.4f);
    EXPECT_EQ(s.Visual().State(), Ab::RopeState::Disabled);
}

TEST(RopeAbility, AMissFliesToFullReachAlongTheAimCostsNothingAndStillStartsTheWait)
{
    struct Case {
        const char* name;
        bool entity;
        float distance;
        float reach;
    };
    const std::vector<Case> cases = {
        {"nothing under the crosshair (the inert receiver is a vehicle)", false, 0.0f, 30.0f},
        {"an NPC beyond its reach", true, 24.0f, 20.0f},
    };
    for (const Case& c : cases) {
        // A new stage for each case, so the wait started by one miss cannot block the next shot.
        RopeStage s;
        if (c.entity) {
            s.Aim(10, s.Entity("Far", engine::Vector3(0.0f, 1.0f, c.distance)));
        } else {
            s.Aim(-1, nullptr);
        }
        s.rope.SetInput(1.0f);
        s.Run(s.rope, 0.1f);
        s.rope.SetInput(0.0f);
        EXPECT_EQ(s.Visual().State(), Ab::RopeState::Increasing) << c.name;
        EXPECT_EQ(s.Visual().Target(), nullptr) << c.name;
        s.Run(s.rope, 0.2f);
        EXPECT_LT((s.RopeEnd() - s.camera.ray.GetPoint(c.reach)).Magnitude(), 1e-3f) << c.name;
        EXPECT_TRUE(s.player.paid.empty()) << c.name;
        EXPECT_TRUE(s.npcs.drags.empty()) << c.name;
        EXPECT_FALSE(s.rope.IsCanUseAbility()) << c.name << ": the wait runs";
        // The wait is still running 0.3 s after the shot was asked for and must be over at 1.7 s.
        s.Run(s.rope, 1.4f);
        EXPECT_TRUE(s.rope.IsCanUseAbility()) << c.name;
    }
}

TEST(RopeAbility, TheRopeVanishesAtOnceWhenTheCaughtObjectIsDeactivatedAndPullsNothing)
{
    RopeStage s;
    engine::SceneObject* target = s.Entity("Npc", engine::Vector3(0.0f, 1.0f, 8.0f));
    s.Aim(10, target);
    s.rope.SetInput(1.0f);
    s.Run(s.rope, 0.1f);
    target->SetActive(false);
    s.Run(s.rope, 0.04f);
    EXPECT_EQ(s.Visual().State(), Ab::RopeState::Disabled);
    // Together with the runs above this makes 0.54 s, past the 0.46 s within which the first test
    // sees its pull.
    s.Run(s.rope, 0.4f);
    EXPECT_TRUE(s.npcs.drags.empty());
}

TEST(RopeAbility, AKindWithoutARowIsAConfigurationFaultEvenForAMiss)
{
    RopeStage s;
    // Removes the vehicle row. A miss takes its reach from the vehicle kind, so even an aim at
    // nothing needs that row.
    s.rows->ropeParametrs.erase(s.rows->ropeParametrs.begin() + 1);
    s.Aim(-1, nullptr);
    s.rope.SetInput(1.0f);
    try {
        s.Run(s.rope, 0.3f);
        // FAIL returns from the test rather than throwing, so the handler below does not swallow
        // it.
        FAIL() << "no row for vehicles";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Not found rope parameters for type: 'Vehicle'.");
    }
}

TEST(RopeAbility, ARopeBackFromThePoolNeverYanksTheTargetOfItsLastShot)
{
    RopeStage s;
    engine::SceneObject* target = s.Entity("Npc", engine::Vector3(0.0f, 1.0f, 8.0f));
    s.Aim(10, target);
    s.rope.SetInput(1.0f);
    s.Run(s.rope, 0.1f);
    Ab::RopeVisualController* first = s.rope.Rope();
    // Without a pending callback at this point, the later check that nothing is pulled would prove
    // nothing.
    ASSERT_TRUE(first->HasPendingCallback());
    s.rope.Deactivate(false);
    // Otherwise the renewed activation could fire a new shot and hide what the old one does.
    s.rope.SetInput(0.0f);
    s.Run(s.rope, 0.04f);
    s.rope.Activate();
    ASSERT_EQ(s.rope.Rope(), first) << "the pool hands the same rope out again";
    EXPECT_EQ(first->State(), Ab::RopeState::Disabled);
    EXPECT_FALSE(first->HasPendingCallback());
    s.Run(s.rope, 0.6f);
    EXPECT_TRUE(s.npcs.drags.empty());
}

TEST(RopeAbility, AShotWhoseAnimationNeverStartsIsDroppedAfterHalfASecond)
{
    RopeStage s;
    // Without a runtime controller the animator has no states to enter, so the shooting animation
    // can never begin.
    s.animator->SetRuntimeController(nullptr);
    s.Aim(10, s.Entity("Npc", engine::Vector3(0.0f, 1.0f, 8.0f)));
    s.rope.SetInput(1.0f);
    s.Run(s.rope, 0.3f);
    EXPECT_EQ(s.rope.CurrentState(), Ab::ShootRopeState::ShootRopeAnim);
    // The two runs of 0.3 s lie on either side of the half second. The input stays at 1
    // throughout, and the shot is dropped all the same.
    s.Run(s.rope, 0.3f);
    EXPECT_EQ(s.rope.CurrentState(), Ab::ShootRopeState::Waiting);
    EXPECT_EQ(s.Visual().State(), Ab::RopeState::Disabled);
    EXPECT_TRUE(s.player.paid.empty());
}

} // namespace
} // namespace actors_test
