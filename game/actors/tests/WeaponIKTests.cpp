/*
 * Drives the on-foot weapon IK controller through reloads, shots, weapon changes and aiming, and
 * checks the curves, weights and targets it reports. Each test builds its own fixture, makes a
 * weapon record and hands it to SetRangeWeaponConfig before anything else. Time then moves through
 * the fixture's clock. Weights are read after ProcessUpdate, and the animator's hand goal after
 * ProcessPlayerAnimatorIK as well, so a test that leaves out either step reads stale values.
 */
#include "engine/assets/AssetDatabase.h"
#include "game/actors/onfoot/DefaultPlayerActorIKController.h"
#include "game/actors/tests/OnFootFixture.h"
#include "game/framework/FrameworkTypes.h"
#include "game/framework/records/WeaponInfo.h"

#include <gtest/gtest.h>

namespace actors_test {
namespace {

using PA::DefaultPlayerActorIKController;
using Zumbra::Velk::Common::Weapon::RangeWeaponInfo;

// Member order matters: assets is built from f.engine, and ik, declared last, is destroyed before
// the pool and manager it was given.
struct IKFixture {
    OnFootFixture f;
    engine::AssetDatabase assets{std::filesystem::path(VELK_SOURCE_DIR) / "game/actors/tests/data", &f.engine};
    std::unique_ptr<DefaultPlayerActorIKController> ik;

    IKFixture()
    {
        Zumbra::Velk::Common::RegisterFrameworkTypes();
        f.Start();
        ik = std::make_unique<DefaultPlayerActorIKController>(f.pm.pool, f.pm.manager);
        ik->Init();
    }
    // Both speeds are rates, so the durations are their inverses: a reloadSpeed of 0.5 makes a
    // reload of 2 s, and a fireRate of 2 a stay of 0.5 s.
    RangeWeaponInfo Pistol(float reloadSpeed = 0.5f, float fireRate = 4.0f, const char* points = "Weapons/PistolIKPoints.prefab.json")
    {
        RangeWeaponInfo weapon;
        weapon.weaponName = "Weapon/Pistol";
        weapon.weaponType = Zumbra::Velk::Common::Weapon::WeaponType::Range;
        weapon.reloadSpeed = reloadSpeed;
        weapon.fireRate = fireRate;
        weapon.weaponIKSettings.IKParent = static_cast<int>(engine::HumanoidBone::RightUpperArm);
        weapon.weaponIKSettings.IKPointsTemplate = engine::AssetRef<engine::Prefab>(points, assets.LoadPrefab(points));
        weapon.weaponIKSettings.ScatterIKWeightCurve = engine::AnimationCurve::Linear(0.0f, 1.0f, 0.2f, 0.0f);
        return weapon;
    }
    void Seconds(float seconds) { f.Seconds(seconds); }
};

TEST(WeaponIK, AReloadOfTwoSecondsRisesHoldsAndFallsAndTimesTheReloadAnimation)
{
    IKFixture t;
    RangeWeaponInfo pistol = t.Pistol(0.5f);
    t.ik->SetRangeWeaponConfig(pistol);
    const engine::AnimationCurve& reload = t.ik->ReloadCurve();
    ASSERT_EQ(reload.Length(), 4);
    EXPECT_FLOAT_EQ(reload[1].time, 0.15f) << "the rise keeps its key";
    // The hold ends 0.2 s before the reload does: 1 / 0.5 = 2.0 s, less 0.2 s, gives 1.8.
    EXPECT_FLOAT_EQ(reload[2].time, 1.8f);
    EXPECT_FLOAT_EQ(reload[3].time, 2.0f);
    // 1.0 s lies between the keys at 0.15 and 1.8, on the plateau; 2.5 s lies past the last key,
    // where the curve must stay at 0.
    EXPECT_FLOAT_EQ(reload.Evaluate(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(reload.Evaluate(2.5f), 0.0f);
    engine::Animator* animator = t.f.body->GetAnimator();
    const float clip = animator->OverrideController()->ClipLength("WeaponReload");
    // The speed stretches the clip over the whole reload: a clip of 3 s would play at 1.5 to
    // finish in 2 s.
    EXPECT_NEAR(animator->GetFloat(engine::Animator::StringToHash("WeaponReloadSpeed")), clip / 2.0f, 1e-5f);
}

TEST(WeaponIK, TheLeftHandHoldsFromTheFirstFrameAndLetsGoWhileReloading)
{
    IKFixture t;
    RangeWeaponInfo pistol = t.Pistol(0.5f);
    t.ik->SetRangeWeaponConfig(pistol);
    t.ik->SetIKWeight(1.0f);
    t.ik->ProcessUpdate();
    t.ik->ProcessPlayerAnimatorIK(0);
    engine::Animator* animator = t.f.body->GetAnimator();
    EXPECT_FLOAT_EQ(t.ik->ReloadIKWeight(), 1.0f) << "before the first reload";
    EXPECT_FLOAT_EQ(t.ik->DoActionWeight(), 0.0f) << "no item use at the start of play";
    EXPECT_FLOAT_EQ(animator->GetIKPositionWeight(engine::AvatarIKGoal::LeftHand), 1.0f);

    t.ik->PlayerRecharge();
    // One second in is on the curve's plateau, and the hand weight is the reverse of the curve: 1
    // there means 0 here.
    t.Seconds(1.0f);
    t.ik->ProcessUpdate();
    t.ik->ProcessPlayerAnimatorIK(0);
    EXPECT_FLOAT_EQ(t.ik->ReloadIKWeight(), 0.0f) << "mid-reload";
    EXPECT_FLOAT_EQ(animator->GetIKPositionWeight(engine::AvatarIKGoal::LeftHand), 0.0f);
    // 1.0 + 1.2 = 2.2 s, past the 2 s reload, so the hand takes hold again.
    t.Seconds(1.2f);
    t.ik->ProcessUpdate();
    EXPECT_FLOAT_EQ(t.ik->ReloadIKWeight(), 1.0f) << "after the reload";
}

TEST(WeaponIK, AShotSoonAfterTheLastRestartRisesAgainALaterOneResumesAtFullWeight)
{
    IKFixture t;
    RangeWeaponInfo pistol = t.Pistol(0.5f, 2.0f);
    t.ik->SetRangeWeaponConfig(pistol);
    // The weapon layer's restart point starts at 0: a shot at 0.1 s rises from 0.
    t.Seconds(0.1f);
    t.ik->PlayerShoot();
    EXPECT_NEAR(t.ik->WeaponLayerStart(), engine::Time::GameTime(), 1e-4f);
    t.ik->ProcessUpdate();
    EXPECT_NEAR(t.ik->WeaponLayerWeight(), 0.0f, 1e-4f);
    // Stay of 1 / fire rate = 0.5 s: the falling keys at 0.65 and 0.85.
    EXPECT_FLOAT_EQ(t.ik->WeaponLayerCurve()[2].time, 0.65f);
    EXPECT_FLOAT_EQ(t.ik->WeaponLayerCurve()[3].time, 0.85f);
    // 0.2 s later the rise is over: the next shot resumes at full weight.
    t.Seconds(0.2f);
    t.ik->PlayerShoot();
    // The restart point is set back by the 0.15 s rise, so the curve is read at its full-weight
    // key at once and the 0.5 s stay begins anew.
    EXPECT_NEAR(t.ik->WeaponLayerStart(), engine::Time::GameTime() - 0.15f, 1e-4f);
    t.ik->ProcessUpdate();
    EXPECT_NEAR(t.ik->WeaponLayerWeight(), 1.0f, 1e-4f);
}

TEST(WeaponIK, ASecondWeaponGivesTheFirstOnesPointsBackToThePool)
{
    IKFixture t;
    RangeWeaponInfo first = t.Pistol();
    t.ik->SetRangeWeaponConfig(first);
    engine::SceneObject* points = t.ik->IKPointsObject();
    ASSERT_NE(points, nullptr);
    EXPECT_TRUE(points->ActiveSelf());
    RangeWeaponInfo second = t.Pistol();
    t.ik->SetRangeWeaponConfig(second);
    // Returned before the take, the same copy serves the second weapon: the pool made only one.
    EXPECT_EQ(t.ik->IKPointsObject(), points);
    const auto* config = t.f.pm.pool->ConfigOf(*second.weaponIKSettings.IKPointsTemplate->Root());
    ASSERT_NE(config, nullptr);
    // Taking the new copy before returning the old one would leave Made at 2, though ItemsInUse
    // would still end at 1.
    EXPECT_EQ(config->Made, 1);
    EXPECT_EQ(config->ItemsInUse, 1);
}

TEST(WeaponIK, AMissingBoneOrPointsComponentIsAConfigurationFault)
{
    IKFixture t;
    RangeWeaponInfo noPoints = t.Pistol(0.5f, 4.0f, "Weapons/NoPoints.prefab.json");
    try {
        t.ik->SetRangeWeaponConfig(noPoints);
        FAIL() << "no exception";
    } catch (const std::exception& error) {
        // The text is compared exactly, so rewording the controller's message breaks this test.
        EXPECT_STREQ(error.what(), "IKPoints object doesn't have WeaponIKPoints");
    }
    RangeWeaponInfo noBone = t.Pistol();
    // 99 stands for a bone the body cannot supply; the fault must surface when the weapon is
    // configured, not later during an IK pass.
    noBone.weaponIKSettings.IKParent = 99;
    EXPECT_THROW(t.ik->SetRangeWeaponConfig(noBone), std::runtime_error);
}

TEST(WeaponIK, AimingPointsTheLookAtFarAlongTheLookDirection)
{
    IKFixture t;
    RangeWeaponInfo pistol = t.Pistol();
    t.ik->SetRangeWeaponConfig(pistol);
    t.ik->SetPlayerLookAtDirection({0.0f, 0.0f, 1.0f});
    t.ik->ProcessUpdate();
    const engine::Vector3 look = t.ik->LookPosition();
    // A lower bound only: a unit direction has to be carried out beyond 99 units, but the exact
    // distance is left open.
    EXPECT_GT(look.z, 99.0f);
    EXPECT_NE(t.ik->RightHandTarget().z, 0.0f) << "the hand follows the IK points";
}

} // namespace
} // namespace actors_test
