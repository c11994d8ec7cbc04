// The shooting maths: damage with body part and range, scatter and its recovery, the scatter offset,
// the gun direction clamp and the seated-passenger cylinder test.

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"
#include "game/framework/records/WeaponInfo.h"
#include "game/player/shooting/ShootUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace {

using Zumbra::Velk::Common::Weapon::RangeWeaponInfo;
using Zumbra::Velk::Mission::PlayerShoot::BodyPartType;
using Zumbra::Velk::Mission::PlayerShoot::Hittable;
using Zumbra::Velk::Mission::PlayerShoot::ShootUtils;

// Damage inputs are arguments, while the two rates are fixed because only the delay test checks
// them. Scatter fields keep their defaults, so the scatter test sets them on the returned weapon.
RangeWeaponInfo Weapon(float damage, int bullets, float maxRange, float rangeModifier)
{
    RangeWeaponInfo weapon;
    weapon.damage = damage;
    weapon.bulletsCount = bullets;
    weapon.maxRange = maxRange;
    weapon.rangeModifier = rangeModifier;
    weapon.fireRate = 4.0f;
    weapon.reloadSpeed = 0.5f;
    return weapon;
}

TEST(ShootUtils, DelaysAreTheInverseRates)
{
    ShootUtils utils;
    const RangeWeaponInfo weapon = Weapon(10.0f, 1, 50.0f, 0.5f);
    // The delay is one second divided by the rate, 1 / 4 = 0.25, and the reload below is 1 / 0.5 =
    // 2.
    EXPECT_FLOAT_EQ(utils.GetAttackDelay(weapon), 0.25f);
    EXPECT_FLOAT_EQ(utils.GetRechargeTime(weapon), 2.0f);
}

TEST(ShootUtils, DamageSplitsOverBulletsAndScalesByBodyPartAndRange)
{
    ShootUtils utils;
    Hittable head;
    head.SetBodyPartType(BodyPartType::Head);
    // No part is set here, so its row also pins the default of a new Hittable: the same 10 as a
    // null part.
    Hittable body;
    struct Case {
        float damage;
        int bullets;
        const Hittable* part;
        float range;
        float expected;
    };
    // The expected values are damage / bullets, times the part factor, times the modifier once for
    // each full 50 m. The last row is 40 / 8 = 5, doubled for the head to 10, then 0.5 * 0.5 at
    // 100 m, which gives 2.5.
    const Case cases[] = {
        {30.0f, 3, nullptr, 10.0f, 10.0f}, // no hittable: the body
        {30.0f, 3, &head, 10.0f, 20.0f},   // head counts double
        {30.0f, 3, &body, 10.0f, 10.0f},
        {40.0f, 8, nullptr, 49.9f, 5.0f},  // a shotgun pellet below the range
        {40.0f, 8, nullptr, 50.0f, 2.5f},  // exactly at the range: the modifier, not 1
        {40.0f, 8, nullptr, 100.0f, 1.25f}, // a miss at 100 m: modifier squared
        {40.0f, 8, &head, 100.0f, 2.5f},
    };
    for (const Case& c : cases) {
        const RangeWeaponInfo weapon = Weapon(c.damage, c.bullets, 50.0f, 0.5f);
        EXPECT_FLOAT_EQ(utils.CalculateDamage(weapon, c.part, c.range), c.expected)
            << c.damage << "/" << c.bullets << " at " << c.range;
    }
}

TEST(ShootUtils, AnUnknownBodyPartIsAnError)
{
    ShootUtils utils;
    try {
        // The cast gets 5 past the compiler, so the call must reject it at run time. A normal
        // return reaches FAIL, and an exception of another type is not caught here and fails the
        // test too.
        utils.GetBodyPartDamageMultipler(static_cast<BodyPartType>(5));
        FAIL() << "no error";
    } catch (const std::out_of_range& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("bodyPartType"), std::string::npos);
        EXPECT_NE(message.find('5'), std::string::npos);
    }
}

TEST(ShootUtils, ScatterPeaksAfterAShotAndRecoversToTheStart)
{
    ShootUtils utils;
    RangeWeaponInfo weapon = Weapon(10.0f, 1, 50.0f, 0.5f);
    weapon.startScatter = 0.02f;
    weapon.stability = 10.0f;
    weapon.scatterRecoveryTime = 0.5f;
    // s is the resting scatter and k the kick of a shot, 1 / stability. The excess over s starts
    // at k + s = 0.12 and is multiplied by 0.1 raised to elapsed / recovery time: the total is
    // 0.14 at once, about 0.058 at half time and 0.032 at 0.5 s.
    const float s = 0.02f;
    const float k = 1.0f / 10.0f;
    EXPECT_FLOAT_EQ(utils.GetScatterValue(weapon, 0.0f), 2.0f * s + k);
    EXPECT_FLOAT_EQ(utils.GetScatterValue(weapon, 0.25f), s + std::pow(0.1f, 0.5f) * (k + s));
    EXPECT_FLOAT_EQ(utils.GetScatterValue(weapon, 0.5f), s + 0.1f * (k + s));
    // The decay does not end at the resting value: at exactly 0.5 s it still gives 0.032, and just
    // after that it drops straight to 0.02.
    EXPECT_FLOAT_EQ(utils.GetScatterValue(weapon, 0.5001f), s);
    EXPECT_FLOAT_EQ(utils.GetScatterValue(weapon, 10.0f), s);
}

TEST(ShootUtils, ScatterVectorStaysAcrossTheShotAndDropsLostAxes)
{
    ShootUtils utils;
    // The samples come from the shared generator, so a fixed seed makes a failure in the loop
    // repeatable.
    engine::GlobalRandom().Seed(3);
    EXPECT_EQ(utils.GetScatterVector(0.0f, {0.0f, 0.0f, 1.0f}), engine::Vector3::Zero());
    for (int i = 0; i < 50; ++i) {
        const engine::Vector3 level = utils.GetScatterVector(0.1f, {0.0f, 0.0f, 1.0f});
        EXPECT_NEAR(level.z, 0.0f, 1e-6f); // across the shot only
        EXPECT_LE(std::fabs(level.x), 0.1f + 1e-6f);
        EXPECT_LE(std::fabs(level.y), 0.1f + 1e-6f);
        const engine::Vector3 up = utils.GetScatterVector(0.1f, {0.0f, 1.0f, 0.0f});
        EXPECT_NEAR(up.y, 0.0f, 1e-6f);
        EXPECT_NEAR(up.x, 0.0f, 1e-6f); // straight up loses the horizontal term
        const engine::Vector3 right = utils.GetScatterVector(0.1f, {1.0f, 0.0f, 0.0f});
        EXPECT_NEAR(right.y, 0.0f, 1e-6f); // along world right loses the vertical term
        EXPECT_NEAR(right.x, 0.0f, 1e-6f);
    }
}

TEST(ShootUtils, GunDirectionIsClampedInTheMuzzleSpace)
{
    engine::Engine engine;
    engine::SceneObject* muzzle = engine.CreateObject("Muzzle");
    muzzle->GetTransform()->SetRotation(engine::Quaternion::Euler(0.0f, 90.0f, 0.0f)); // forward = world +x
    ShootUtils utils;
    const float x60 = 1.0471976f;
    const float y45 = 0.7853982f;
    // Straight ahead stays; far to the side is held at cos 60 = 0.5 sideways and z at least 0.5.
    const engine::Vector3 ahead = utils.GetClampDirection(*muzzle->GetTransform(), {1.0f, 0.0f, 0.0f}, x60, y45);
    EXPECT_NEAR(ahead.x, 1.0f, 1e-5f);
    // In muzzle space this is (1, 1, 0), or (0.7071, 0.7071, 0) at unit length. Sideways is cut to
    // 0.5, up stays at cos 45, and forward is raised from 0 to 0.5. The result already has length
    // 1, so normalising it would change nothing.
    const engine::Vector3 side = utils.GetClampDirection(*muzzle->GetTransform(), {0.0f, 1.0f, -1.0f}, x60, y45);
    const engine::Vector3 local = muzzle->GetTransform()->InverseTransformDirection(side);
    EXPECT_NEAR(local.x, 0.5f, 1e-5f); // world -z is the muzzle's right
    EXPECT_NEAR(local.y, 0.7071068f, 1e-5f);
    EXPECT_NEAR(local.z, 0.5f, 1e-5f);
}

TEST(ShootUtils, SeatCylinderHitsMissesAndVerticalBullets)
{
    engine::Engine engine;
    engine::SceneObject* seat = engine.CreateObject("Seat");
    seat->GetTransform()->SetPosition({10.0f, 0.0f, 0.0f});
    ShootUtils utils;
    engine::Vector3 hitPos;
    struct Case {
        const char* name;
        engine::Vector3 point;
        engine::Vector3 direction;
        bool hits;
        // A miss does not imply a zero position: the bullet above the cylinder returns false with
        // hitPos non-zero, so only the returned flag tells a hit from a miss.
        bool zeroPos;
    };
    const Case cases[] = {
        {"level through the body", {8.0f, 0.5f, 0.0f}, {1.0f, 0.0f, 0.0f}, true, false},
        {"travelling away", {8.0f, 0.5f, 0.0f}, {-1.0f, 0.0f, 0.0f}, false, true},
        {"wide to the side", {8.0f, 0.5f, 3.0f}, {1.0f, 0.0f, 0.0f}, false, true},
        {"above the cylinder", {8.0f, 3.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, false, false},
        // Straight down onto the seat: no division by a zero leading term.
        {"vertical from above", {10.1f, 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, true, false},
        {"vertical beside", {12.0f, 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, false, true},
    };
    for (const Case& c : cases) {
        // Refilled before each case, so a zero found afterwards was written by this call and is
        // not left over from the row before.
        hitPos = {9.0f, 9.0f, 9.0f};
        const bool hit = utils.CheckBodyAtPositionHitted(c.point, c.direction, *seat->GetTransform(), 0.4f, 1.2f, hitPos);
        EXPECT_EQ(hit, c.hits) << c.name;
        EXPECT_TRUE(std::isfinite(hitPos.x) && std::isfinite(hitPos.y) && std::isfinite(hitPos.z)) << c.name;
        EXPECT_EQ(hitPos == engine::Vector3::Zero(), c.zeroPos) << c.name;
    }
    // The entry point of the level bullet is on the near side of the cylinder.
    utils.CheckBodyAtPositionHitted({8.0f, 0.5f, 0.0f}, {1.0f, 0.0f, 0.0f}, *seat->GetTransform(), 0.4f, 1.2f, hitPos);
    // The seat centre at 10 minus the radius 0.4 gives 9.6; the far wall would be at 10.4.
    EXPECT_NEAR(hitPos.x, 9.6f, 1e-4f);
    utils.CheckBodyAtPositionHitted({10.1f, 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, *seat->GetTransform(), 0.4f, 1.2f, hitPos);
    // The bullet falls 0.1 from the axis, inside the 0.4 radius, so it enters through the top at
    // height 1.2.
    EXPECT_NEAR(hitPos.y, 1.2f, 1e-4f);
}

} // namespace
