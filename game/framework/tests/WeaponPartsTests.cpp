/*
 * Loads weapon records from JSON text and compares the result with expected values, then exercises
 * two calculations on such records: times scaled by a clip's length and the clamping of an aim
 * rotation. The loading tests share a helper that owns the asset database and turns text into a
 * typed record, or into null plus an error message. The other tests build their records directly
 * and need no database. Expected numbers come from the records' defaults, the inline JSON and the
 * Jab asset, so a change to any of these changes the results here.
 */
#include "game/framework/records/MeleeFightMoveInfo.h"
#include "game/framework/records/RotateLimiter.h"
#include "game/framework/records/WeaponInfo.h"

#include "engine/animation/AnimationAssets.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "game/framework/tests/SceneFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace WeaponNs = Zumbra::Velk::Common::Weapon;
using Zumbra::Velk::Mission::NPC::MeleeFightMoveInfo;
using Zumbra::Velk::Mission::PlayerShoot::RotateLimiter;
using Zumbra::Velk::Mission::UniversalDialing::DamageType;
using engine::Quaternion;

namespace {

// Each test makes its own database rooted at the test data folder, which is what lets a relative
// path inside the JSON, such as the Jab reference, be resolved.
struct Records {
    engine::AssetDatabase assets{framework_test::DataFolder()};

    // With error given, the message is handed to the caller and a failed read is not counted as a
    // test failure. Without it, a failed read records a failure but still returns null, so callers
    // assert on the pointer before they use it.
    template <class T>
    std::unique_ptr<T> Read(const std::string& json, std::string* error = nullptr)
    {
        std::string message;
        engine::ObjectPtr object = assets.ReadAsset(json, "test.asset.json", &message);
        if (error != nullptr) {
            *error = message;
        } else {
            EXPECT_TRUE(object) << message;
        }
        return object ? object.Release<T>() : nullptr;
    }
};

} // namespace

TEST(WeaponParts, NewRecordsCarryTheirDefaults)
{
    const RotateLimiter limiter;
    EXPECT_EQ(limiter.MiddleRotation, Quaternion::Identity());
    EXPECT_EQ(limiter.YLimit, 0);

    // Later tests build on these fractions: the Jab move is expected to keep 0.5, and the clip
    // test multiplies the punch length by 0.5 and 0.9.
    const MeleeFightMoveInfo move;
    EXPECT_FLOAT_EQ(move.GetHitTimePercent(), 0.5f);
    EXPECT_FLOAT_EQ(move.animationTimePercent, 0.9f);
    EXPECT_TRUE(move.HitAnimation().empty());

    const WeaponNs::MeleeWeaponInfo melee;
    EXPECT_TRUE(melee.MeleeFightMoveInfos().empty());
}

TEST(WeaponParts, FirearmHandsLoadTheirRotationLimit)
{
    Records records;
    auto weapon = records.Read<WeaponNs::RangeWeaponInfo>(R"({"$type": "Zumbra.Velk.Common.Weapon.RangeWeaponInfo",
        "weaponName": "Weapon/Rifle/A1", "damageType": "Bullet",
        "weaponIKSettings": {"IKParent": 18, "RotationLimiter": {"MiddleRotation": [0, 30, 0], "YLimit": 40}}})");
    ASSERT_NE(weapon, nullptr);
    const RotateLimiter& limiter = weapon->GetWeaponIKSettings()->RotationLimiter;
    EXPECT_EQ(limiter.YLimit, 40);
    // The file holds three Euler angles and the record a quaternion, so the check measures the
    // angle between two rotations. Comparing components would be stricter than needed, as q and -q
    // are the same rotation.
    EXPECT_NEAR(Quaternion::Angle(limiter.MiddleRotation, Quaternion::Euler(0, 30, 0)), 0.0f, 1e-3f);
    EXPECT_EQ(weapon->DmgType(), DamageType::Bullet);
    EXPECT_FLOAT_EQ(weapon->GetWeaponIKSettings()->IKRecoilShift, 0.1f) << "unnamed fields keep their defaults";
}

TEST(WeaponParts, DamageTypesAreReadByNameOrByNumber)
{
    Records records;
    // The value is pasted into the JSON as it stands, so a name brings its own quotes and a number
    // has none: one case yields "damageType": "Blunt", another "damageType": 100, and both must
    // give Blunt.
    struct Case {
        const char* value;
        DamageType expected;
    } cases[] = {{"\"Blunt\"", DamageType::Blunt}, {"100", DamageType::Blunt}, {"\"Fall\"", DamageType::Fall},
                 {"0", DamageType::Simple}};
    for (const Case& c : cases) {
        auto npc = records.Read<WeaponNs::NPCWeaponInfo>(
            std::string(R"({"$type": "Zumbra.Velk.Common.Weapon.NPCWeaponInfo", "damageType": )") + c.value + "}");
        ASSERT_NE(npc, nullptr) << c.value;
        EXPECT_EQ(npc->DmgType(), c.expected) << c.value;
    }
    // An unknown name has to fail the whole read instead of falling back to a default. Passing
    // error keeps the helper from reporting that expected null as a failure.
    std::string error;
    EXPECT_EQ(records.Read<WeaponNs::NPCWeaponInfo>(
                  R"({"$type": "Zumbra.Velk.Common.Weapon.NPCWeaponInfo", "damageType": "Laser"})", &error),
              nullptr);
    EXPECT_NE(error.find("'Laser' is not a name of Zumbra.Velk.Mission.UniversalDialing.DamageType"), std::string::npos)
        << error;
}

TEST(WeaponParts, MeleeWeaponsListMovesFromFilesOrWrittenInPlace)
{
    Records records;
    for (const char* type : {"Zumbra.Velk.Common.Weapon.FistWeaponInfo", "Zumbra.Velk.Common.Weapon.NPCMeleeWeaponInfo"}) {
        // One entry refers to a file and the other is written out in the list; both must end up as
        // usable moves, in the order given.
        auto weapon = records.Read<engine::Asset>(std::string(R"({"$type": ")") + type + R"(",
            "meleeFightMoveInfos": ["Framework/Melee/Jab.asset.json",
              {"$type": "Zumbra.Velk.Mission.NPC.MeleeFightMoveInfo", "moveShift": 2, "hitTimePercent": 0.25}]})");
        ASSERT_NE(weapon, nullptr) << type;
        // The two classes offer the same list without a common type used here, so both casts are
        // tried. A type added to the loop must derive from one of them, or npc is null when it is
        // dereferenced.
        const auto* player = dynamic_cast<WeaponNs::MeleeWeaponInfo*>(weapon.get());
        const auto* npc = dynamic_cast<WeaponNs::NPCMeleeWeaponInfo*>(weapon.get());
        const WeaponNs::MeleeFightMoveList& moves = player != nullptr ? player->MeleeFightMoveInfos() : npc->MeleeFightMoveInfos();
        ASSERT_EQ(moves.size(), 2u) << type;
        ASSERT_TRUE(moves[0] && moves[1]) << type;

        const MeleeFightMoveInfo& jab = *moves[0];
        EXPECT_EQ(moves[0].Path(), "Framework/Melee/Jab.asset.json");
        EXPECT_EQ(jab.Name(), "Jab");
        EXPECT_FLOAT_EQ(jab.GetShift(), 1.2f);
        EXPECT_FLOAT_EQ(jab.GetMinShiftTime(), 0.2f);
        EXPECT_FLOAT_EQ(jab.GetMaxShiftTime(), 0.6f);
        EXPECT_FLOAT_EQ(jab.GetAngle(), 15.0f);
        EXPECT_EQ(jab.GetAttackBone(), engine::HumanoidBone::RightHand);
        EXPECT_EQ(jab.GetAttackBoneOffset(), engine::Vector3(0, 0.05f, 0.1f));
        EXPECT_EQ(jab.IdleAnimation(), "procedural:Idle");
        EXPECT_FLOAT_EQ(jab.GetHitTimePercent(), 0.5f) << "default kept";

        // Both numbers come from the inline object; 0.25 shows that a written value replaces the
        // default 0.5.
        EXPECT_FLOAT_EQ(moves[1]->GetShift(), 2.0f);
        EXPECT_FLOAT_EQ(moves[1]->GetHitTimePercent(), 0.25f);
    }
}

TEST(WeaponParts, MoveTimesScaleTheHitClipAndAMissingClipIsReported)
{
    engine::AnimationAssetLibrary clips("");
    // The length is read from the clip so the expectations follow it: a 0.8 s clip would give a
    // hit at 0.4 s and an end at 0.72 s. A length of zero would make both products zero and prove
    // nothing, hence the assertion.
    const float punch = clips.Clip("procedural:Punch")->Length();
    ASSERT_GT(punch, 0.0f);

    MeleeFightMoveInfo move;
    move.hitAnimation = "procedural:Punch";
    EXPECT_FLOAT_EQ(move.GetHitTime(clips), punch * 0.5f);
    EXPECT_FLOAT_EQ(move.GetAnimationEndTime(clips), punch * 0.9f);

    struct Case {
        const char* reference;
        const char* logged;
    } failures[] = {{"", "HitAnimation not set!!! :"}, {"procedural:Moonwalk", "no such built-in clip"}};
    for (const Case& c : failures) {
        // A new capture for each case keeps the message of the first failure from satisfying the
        // check of the second.
        engine::ScopedLogCapture log;
        move.hitAnimation = c.reference;
        EXPECT_FLOAT_EQ(move.GetHitTime(clips), 0.0f) << c.reference;
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.logged)) << c.reference;
    }
}

TEST(WeaponParts, RotationLimitPullsTheAimBackAndReportsYawClamps)
{
    RotateLimiter limiter;
    limiter.YLimit = 30;
    const Quaternion body = Quaternion::Euler(0, 90, 0);
    // A negative expectedAngle marks a case whose rotation must come back unchanged. The first
    // case combines 10 and 20 degrees into a turn of about 22, which is inside the limit of 30.
    // clampedY concerns yaw alone, so a steep pitch is pulled back while the flag stays false.
    struct Case {
        const char* what;
        engine::Vector3 aim; // Euler angles relative to the body
        float expectedAngle; // from the body's middle after clamping
        bool clampedY;
    } cases[] = {
        {"inside the limit", {10, 20, 0}, -1.0f, false},
        {"far to the side", {0, 80, 0}, 30.0f, true},
        {"far up, straight ahead", {-80, 0, 0}, 30.0f, false},
        // Looking far down and a hair left of a middle at yaw 0 puts the yaws at 0 and about 359: the
        // turn between them is tiny, not 359 degrees.
        {"far down across north", {70, -1, 0}, 30.0f, false},
    };
    for (const Case& c : cases) {
        // The identity root places the middle at yaw 0, where a yaw of -1 wraps to 359; the body
        // at yaw 90 runs the same cases away from that seam.
        for (const Quaternion& root : {body, Quaternion::Identity()}) {
            const Quaternion aimed = root * Quaternion::Euler(c.aim);
            Quaternion rotation = aimed;
            // Starting from true proves that the call also writes the flag when yaw is not
            // clamped.
            bool clamped = true;
            limiter.ClampRotation(root, rotation, clamped);
            EXPECT_EQ(clamped, c.clampedY) << c.what;
            if (c.expectedAngle < 0.0f) {
                EXPECT_NEAR(Quaternion::Angle(rotation, aimed), 0.0f, 1e-3f) << c.what << ": unchanged";
            } else {
                // Measuring from root works because the limiter keeps its default identity
                // MiddleRotation; another middle would have to be multiplied in first.
                EXPECT_NEAR(Quaternion::Angle(root, rotation), c.expectedAngle, 2.0f) << c.what;
            }
        }
    }
}
