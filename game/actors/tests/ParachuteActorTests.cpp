/*
 * Tests the parachute actor in flight, from opening it to each way a glide can end. The fixture
 * adds the real actor to the processor's object and surrounds it with recording actors, so a
 * handover is visible as the processor's current actor. Open puts the body into a known glide;
 * input channels, direct calls or physics steps then change it, and the tests read bank, pitch,
 * velocity, health and sounds. What is worn is changed through the slots fake, which sends no
 * events, so a test reports the change by calling OnRedressFinished itself.
 */
#include "engine/physics/Collision.h"
#include "game/actors/parachute/ParachutePlayerActor.h"
#include "game/actors/tests/PlayerActorFixture.h"
#include "game/framework/records/ShopItemInfo.h"
#include "game/framework/records/StatTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace actors_test {
namespace {

using Zumbra::Velk::Common::Clothes::ClothesInfo;
using Zumbra::Velk::Common::Clothes::ClothesSlot;
using Zumbra::Velk::Common::Input::InputType;
using Zumbra::Velk::Common::Parachute::ParachuteInfo;
using Zumbra::Velk::Common::Stats::StatTypes;
using Zumbra::Velk::Mission::PlayerActors::ParachuteMovementInput;
using Zumbra::Velk::Mission::PlayerActors::ParachutePlayerActor;
using Zumbra::Velk::Mission::UniversalDialing::DamageType;

/// Slots that wear one piece in the back-pack slot.
class BackPackSlots final : public Global::Slots::ISlotsManager {
public:
    void PostResolved() override {}
    void EquipItem(std::string_view) override {}
    void EquipAbilityInSlot(std::string_view, int) override {}
    void UnequipItem(std::string_view) override {}
    bool IsItemEquipped(std::string_view) const override { return false; }
    void GetAllEquippedItems(std::vector<Zumbra::Velk::Common::Database::IInfo*>&, std::string_view) const override {}
    void GetAllEquippedClothes(std::vector<ClothesInfo*>&) const override {}
    // The one answer that matters here; the other queries report nothing, and listeners are
    // dropped.
    ClothesInfo* GetClothInSlot(ClothesSlot slot) const override { return slot == ClothesSlot::BackPack ? worn : nullptr; }
    void GetAllEqippedAbilities(std::map<Zumbra::Velk::Common::Database::IInfo*, int>&) const override {}
    void AddListenerOf(std::type_index, const Listener<EC::SlotsEquipmentEventParametrs>&, EventContextType) override {}
    void RemoveListenerOf(std::type_index, const Listener<EC::SlotsEquipmentEventParametrs>&, EventContextType) override {}
    ClothesInfo* worn = nullptr;
};

// Euler angles come back from 0 to 360, so a bank of -20 reads as 340 and is turned into -20
// again. Exactly 180 stays 180.
float Signed(float degrees) { return degrees > 180.0f ? degrees - 360.0f : degrees; }

struct ParachuteTest : ::testing::Test {
    PlayerActorFixture f;
    ParachutePlayerActor* actor = nullptr;
    BeanContext context;
    BackPackSlots slots;
    ParachuteInfo parachute;
    // Plain clothes rather than a ParachuteInfo, for the case where the slot is filled but holds
    // no parachute.
    ClothesInfo backpack;

    ParachuteTest()
    {
        parachute.clothesName = "Cloth/Parachute/Default";
        parachute.rotationOffset = 1.5f;
        parachute.soundConfig.OpenSoundID = "Parachute/Open";
        parachute.soundConfig.AmbientSound = "Parachute/Wind";
        parachute.soundConfig.EngineSound = "Parachute/Flap";
        slots.worn = &parachute;
        // The glide stat scales the greatest bank angle: 1.0 allows 20 degrees and 0.5 allows 10.
        f.pm.stats.values[std::string(StatTypes::AbilityGlide)] = 1.0f;
        // Added to the same object as the processor. All its fields are injected before f.Start
        // runs and before its own PostResolved.
        actor = f.processor->GetSceneObject()->AddComponent<ParachutePlayerActor>();
        SetInjected(*actor, "playerManager", static_cast<Mission::Player::IPlayerManager*>(f.pm.manager));
        SetInjected(*actor, "slotsManager", static_cast<Global::Slots::ISlotsManager*>(&slots));
        SetInjected(*actor, "statsManager", static_cast<Global::Stats::IStatsManager*>(&f.pm.stats));
        SetInjected(*actor, "waterManager", static_cast<Mission::Water::IWaterManager*>(&f.water));
        SetInjected(*actor, "currentActorProcessor", static_cast<PA::ICurrentActorProcessor*>(f.processor));
        SetInjected(*actor, "inputManager", static_cast<Zumbra::Velk::Common::Input::IInputManager*>(f.input));
        SetInjected(*actor, "context", static_cast<Zumbra::Corvane::Core::CorvaneContext*>(&context));
        SetInjected(*actor, "defaultActor", static_cast<PA::IDefaultPlayerActor*>(&f.onFoot));
        SetInjected(*actor, "freeFallActor", static_cast<PA::IFreeFallPlayerActor*>(&f.fall));
        SetInjected(*actor, "swimmingActor", static_cast<PA::ISwimmingPlayerActor*>(&f.swimming));
        SetInjected(*actor, "ragdollActor", static_cast<PA::IRagdollPlayerActor*>(&f.ragdoll));
        SetInjected(*actor, "vfxManager", static_cast<Global::VFX::IVFXManager*>(&f.pm.vfx));
        SetInjected(*actor, "soundManager", static_cast<Global::Sound::ISoundManager*>(&f.pm.sound));
        f.Start();
        actor->PostResolved();
    }
    /// Opens the parachute high up, level and facing +z.
    void Open(float height = 300.0f)
    {
        // Stops the current actor only if it is a recording one. When the parachute is still open
        // from an earlier case, the cast gives null and Play simply runs again on it.
        if (auto* recording = dynamic_cast<LoggingActor*>(f.processor->GetCurrentActor())) {
            recording->Stop();
        }
        actor->Play();
        // Set after Play, so the starting pose and speed do not depend on what Play does to the
        // body. The downward speed matters: the bank can only change gradually while the body
        // sinks.
        Body()->SetPositionAndRotation(engine::Vector3(0.0f, height, 0.0f), engine::Quaternion::Identity());
        Rigidbody()->SetVelocity(engine::Vector3(0.0f, -5.0f, 0.0f));
    }
    engine::Transform* Body() const { return f.complexBody->GetTransform(); }
    engine::Rigidbody* Rigidbody() const { return f.complexBody->GetRigidbody(); }
    float Bank() const { return Signed(Body()->LocalEulerAngles().z); }
    float Pitch() const { return Signed(Body()->LocalEulerAngles().x); }
};

TEST_F(ParachuteTest, WithoutAWornParachuteItDoesNotOpenAndTheFallGoesOn)
{
    slots.worn = nullptr;
    // The on-foot actor is current after the start, so it is stopped by hand before the parachute
    // takes over.
    f.onFoot.Stop();
    EXPECT_NO_THROW(actor->Play());
    EXPECT_TRUE(actor->IsStopped());
    EXPECT_EQ(f.processor->GetCurrentActor(), &f.fall);
    EXPECT_EQ(f.pm.sound.Count("Parachute/Open"), 0);

    slots.worn = &backpack; // something else on the back
    // The first attempt left free fall current, so that one has to be stopped before the second.
    f.fall.Stop();
    actor->Play();
    EXPECT_EQ(f.processor->GetCurrentActor(), &f.fall);
}

TEST_F(ParachuteTest, TakingTheParachuteOffInTheAirEndsTheGlideInFreeFallWithItsSpeed)
{
    Open();
    f.Steps(10);
    actor->OnRedressFinished();
    EXPECT_EQ(f.processor->GetCurrentActor(), actor) << "still worn: the glide goes on";
    slots.worn = nullptr;
    // No step runs between this reading and the comparison, so gravity cannot change the speed and
    // an exact match is fair.
    const engine::Vector3 velocity = Rigidbody()->Velocity();
    EXPECT_NO_THROW(actor->OnRedressFinished());
    EXPECT_EQ(f.processor->GetCurrentActor(), &f.fall);
    EXPECT_TRUE(actor->IsStopped());
    EXPECT_EQ(Rigidbody()->Velocity(), velocity);
}

TEST_F(ParachuteTest, OpeningPlaysTheSoundsAndEveryEndingStopsTheLoops)
{
    // Each entry is one way out of the glide. All of them run on the same fixture, so an entry
    // that changes a fake, such as the water or the slot, restores it before it returns.
    const std::vector<std::pair<const char*, std::function<void(ParachuteTest&)>>> endings = {
        {"ground", [](ParachuteTest& t) { t.Body()->SetPosition(engine::Vector3(0.0f, 0.2f, 0.0f)); t.f.Steps(1); }},
        {"crash", [](ParachuteTest& t) {
             // No contacts are filled in, so the speed alone, 20 m/s, has to count as a crash.
             engine::Collision collision;
             collision.relativeVelocity = engine::Vector3(20.0f, 0.0f, 0.0f);
             t.actor->OnPlayerCollisionEnter(1, -1, collision);
         }},
        {"explosion", [](ParachuteTest& t) { t.actor->PlayerExplode(engine::Vector3::Up(), DamageType::Simple, 1.0f, engine::ForceMode::Impulse); }},
        {"death", [](ParachuteTest& t) { t.actor->PlayerDie(); }},
        {"jump pad", [](ParachuteTest& t) { t.actor->PlayerStepOnJumper(engine::Vector3::Up()); }},
        {"water", [](ParachuteTest& t) { t.f.water.water = WaterVolume::Type::Swiming; t.f.Steps(1); t.f.water.water = WaterVolume::Type::None; }},
        {"redress", [](ParachuteTest& t) { t.slots.worn = nullptr; t.actor->OnRedressFinished(); t.slots.worn = &t.parachute; }},
    };
    for (const auto& [name, end] : endings) {
        // Cleared before Open, so the counts below cover this opening and this ending only.
        f.pm.sound.plays.clear();
        f.pm.sound.stopped.clear();
        Open();
        EXPECT_EQ(f.pm.sound.Count("Parachute/Open"), 1) << name;
        EXPECT_EQ(f.pm.sound.Count("Parachute/Wind"), 1) << name;
        end(*this);
        EXPECT_TRUE(actor->IsStopped()) << name;
        // Only the two loops are stopped; the opening sound plays once and needs no stop.
        EXPECT_EQ(f.pm.sound.stopped.size(), 2u) << name << ": the wind and the flapping stop";
        // Some endings cost health. Healing far beyond any loss keeps one case from affecting the
        // next.
        f.pm.manager->HealPlayer(1000.0f);
    }
    f.pm.sound.plays.clear();
    f.pm.sound.stopped.clear();
    parachute.soundConfig = {};
    Open();
    EXPECT_TRUE(f.pm.sound.plays.empty()) << "empty sound names play nothing";
    actor->PlayerDie();
    EXPECT_TRUE(f.pm.sound.stopped.empty());
}

TEST_F(ParachuteTest, SideInputBanksAndTurnsAsSharplyAsTheGlideStatAllows)
{
    struct Case {
        float glide;
        float bank;
    };
    // A pivot close to the body lets the bank change quickly (the change per step is held back by the
    // vertical speed over the pivot's height).
    parachute.rotationOffset = 0.1f;
    float turned[2] = {};
    int n = 0;
    // Input to the right gives a negative bank, so the full 20 degrees at glide 1.0 are expected
    // as -20.
    for (const Case c : {Case{1.0f, -20.0f}, Case{0.5f, -10.0f}}) {
        f.pm.stats.values[std::string(StatTypes::AbilityGlide)] = c.glide;
        Open();
        EXPECT_FLOAT_EQ(actor->MovementController()->CurrentMaxAngle(), c.glide * 20.0f);
        f.Channel(InputType::HorizontalMove, 1.0f);
        f.Seconds(1.0f);
        // Taken after one second because the x of the facing is the sine of the heading, which
        // grows with the turn only up to 90 degrees.
        turned[n++] = Body()->Forward().x;
        // Gives the bank time to settle at its limit before it is measured.
        f.Seconds(5.0f);
        EXPECT_NEAR(Bank(), c.bank, 1.5f) << "glide " << c.glide;
        // The bank is negative here, so starting at 0 lets the minimum fall and starting at -1000
        // lets the maximum rise to real readings.
        float least = 0.0f;
        float most = -1000.0f;
        // Four more seconds of the same input. A bank that swings around its limit would pass the
        // single check above but not this one.
        for (int i = 0; i < 200; ++i) {
            f.Steps(1);
            least = std::min(least, Bank());
            most = std::max(most, Bank());
        }
        EXPECT_LT(most - least, 1.0f) << "a steady turn holds its bank, glide " << c.glide;
        EXPECT_GT(Body()->Forward().x, 0.0f) << "turned right, glide " << c.glide;
        f.Channel(InputType::HorizontalMove, 0.0f);
    }
    EXPECT_GT(turned[0], turned[1]) << "a smaller glide stat turns slower";
}

TEST_F(ParachuteTest, ForwardInputPitchesAndTradesTheForwardGlide)
{
    struct Case {
        float forward;
        float pitch;
        float minHorizontal;
        float maxHorizontal;
    };
    // Full forward gives up nearly all level speed, no input keeps about 7.5 m/s and full back
    // gains up to 15. The bands leave room for the pitch still settling.
    for (const Case c : {Case{1.0f, 15.0f, 0.0f, 0.5f}, Case{0.0f, 0.0f, 6.5f, 7.6f}, Case{-1.0f, -15.0f, 10.0f, 15.0f}}) {
        Open();
        f.Channel(InputType::VerticalMove, c.forward);
        f.Seconds(6.0f);
        const engine::Vector3 v = Rigidbody()->Velocity();
        const float horizontal = std::hypot(v.x, v.z);
        EXPECT_NEAR(Pitch(), c.pitch, 1.5f) << "forward " << c.forward;
        EXPECT_GE(horizontal, c.minHorizontal) << "forward " << c.forward;
        EXPECT_LE(horizontal, c.maxHorizontal) << "forward " << c.forward;
        // The glide is capped at 15 m/s, but the reading comes after a physics step that may add
        // one step of gravity: 15 + 0.1962 + 0.001 gives 15.1972.
        EXPECT_LE(v.Magnitude(), 15.0f + 9.81f * 0.02f + 1e-3f);
        EXPECT_LT(v.y, 0.0f) << "the glider sinks";
        f.Channel(InputType::VerticalMove, 0.0f);
    }
}

TEST_F(ParachuteTest, WithoutVerticalSpeedTheBankLevelsInOneStepAndThePitchStays)
{
    Open();
    Body()->SetRotation(engine::Quaternion::Euler(10.0f, 0.0f, -15.0f));
    // With the speed at zero, nothing holds the bank back, so it may jump from -15 to 0 in one
    // call.
    Rigidbody()->SetVelocity(engine::Vector3::Zero());
    ParachuteMovementInput none;
    none.LookDirection = engine::Vector3::Forward();
    // Called directly instead of through a step, since a step would let gravity add vertical speed
    // first.
    actor->MovementController()->MoveProcess(none);
    EXPECT_NEAR(Bank(), 0.0f, 0.1f);
    EXPECT_NEAR(Pitch(), 10.0f, 0.1f);
    const engine::Vector3 v = Rigidbody()->Velocity();
    // The later speed check covers only x and z, so this is the only place where y is tested.
    EXPECT_FALSE(std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z)) << "no stick, no speed: still numbers";
    EXPECT_NEAR(std::hypot(v.x, v.z), 7.5f, 0.05f) << "no stick glides at half speed";
}

TEST_F(ParachuteTest, ReachingTheGroundWalksOnWithoutDamageAndACrashRagdolls)
{
    Open(0.25f);
    const float hp = f.pm.manager->GetPlayerHP();
    // At 0.25 m one step is enough for the actor to find the ground and hand over to walking.
    f.Steps(1);
    EXPECT_EQ(f.processor->GetCurrentActor(), &f.onFoot);
    EXPECT_FLOAT_EQ(f.pm.manager->GetPlayerHP(), hp);

    struct Case {
        engine::Vector3 relative;
        float damage;
    };
    // The size of the relative velocity counts, not its direction. Below 15 m/s nothing happens;
    // from 15 on the damage is twice the speed, so 15 costs 30 and 20 costs 40.
    for (const Case c : {Case{{14.9f, 0.0f, 0.0f}, 0.0f}, Case{{0.0f, 15.0f, 0.0f}, 30.0f}, Case{{0.0f, 20.0f, 0.0f}, 40.0f}}) {
        Open();
        // Cleared after Open, so a ragdoll entry can only come from this case's collision.
        f.journal.clear();
        engine::ContactPoint below;
        below.normal = engine::Vector3::Up();
        engine::Collision collision;
        collision.relativeVelocity = c.relative;
        collision.contactCount = 1;
        // The collision holds a plain pointer to the local contact, which must live until the call
        // below returns.
        collision.contacts = &below;
        const float before = f.pm.manager->GetPlayerHP();
        // In the first case the actor keeps gliding, so the next Open finds the parachute still
        // current.
        actor->OnPlayerCollisionEnter(1, -1, collision);
        EXPECT_NEAR(before - f.pm.manager->GetPlayerHP(), c.damage, 1e-3f) << c.relative.Magnitude();
        EXPECT_EQ(f.Played("Ragdoll"), c.damage > 0.0f) << "also when the ground is hit from above";
        f.pm.manager->HealPlayer(1000.0f);
    }
}

} // namespace
} // namespace actors_test
