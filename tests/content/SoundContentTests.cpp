/*
 * Checks that the shipped sound and effect data hangs together: each id in the vocabularies has an
 * entry, each entry uses a known id, and what an entry refers to can be played. The sound tests
 * share a fixture that loads the sound database and index it by id through SoundEntries; the other
 * databases are loaded where needed. Clips are checked by synthesising them, since a clip's name
 * determines its sound. The effect tests go further and play every effect in a running engine,
 * looking for particles.
 */
#include "tests/content/ContentSupport.h"

#include "engine/audio/SoundSynth.h"
#include "engine/core/Engine.h"
#include "engine/particles/ParticleSystem.h"
#include "game/framework/pool/PoolManager.h"
#include "game/framework/data/StringIdVocabulary.h"
#include "game/framework/records/WeaponInfo.h"
#include "game/services/sound/AmbientManager.h"
#include "game/services/sound/RadioController.h"
#include "game/services/sound/SoundManager.h"
#include "game/services/presentation/VFXManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <algorithm>
#include <set>
#include <string>

using namespace Zumbra::Velk;
using Global::Ambient::AmbientDatabase;
using Global::Sound::RadioStationDatabase;
using Global::Sound::SoundDatabase;
using Global::Sound::SoundInfo;
using Global::VFX::VFXDatabase;
using Zumbra::SelectiveStrings::SelectiveStringTagsContainer;

namespace {

// Paths are relative to the content root that the asset database is given.
constexpr const char* AmbientDatabasePath = "Velk/Databases/AmbientDatabase.asset.json";
constexpr const char* RadioDatabasePath = "Velk/Databases/RadioStationDatabase.asset.json";
constexpr const char* VFXDatabasePath = "Velk/Global/VFX/VFXDatabase.asset.json";

/// A shipped configuration asset loaded as the game loads it; fails the test when it does not load.
template <class T>
std::shared_ptr<T> LoadShipped(engine::AssetDatabase& assets, const char* path)
{
    std::string error;
    std::shared_ptr<T> asset = assets.Load<T>(path, &error);
    // Not fatal, since the function returns a value; a failed load comes back as null, so the
    // caller must still assert before using it.
    EXPECT_NE(asset, nullptr) << error;
    return asset;
}

/// Sounds the code plays by a fixed id that no configuration field selects.
const std::set<std::string>& SoundsNamedByCode()
{
    // Kept by hand: a sound that code starts to play by a literal id has to be added here, or a
    // missing entry for it goes unnoticed.
    static const std::set<std::string> ids = {"Jump/Human", "Move/Human", "Player/Death", "Player/HealthLow",
                                              "Player/StaminaLow", "Weapon/ChooseGun", "Hit/Melee/Body",
                                              "Hit/Bullet/Body", "Hit/BodyToBody"};
    // A reference to one static set, so that begin() and end() taken from two separate calls
    // belong to the same container.
    return ids;
}

/// The shipped sound entries by id.
std::map<std::string, const SoundInfo*> SoundEntries(const SoundDatabase& database)
{
    // The pointers are borrowed from the database and are valid only while it lives. On a repeated
    // id the test fails and the first entry is kept.
    std::map<std::string, const SoundInfo*> entries;
    for (const auto& entry : database.GetEntities()) {
        EXPECT_TRUE(entries.emplace(entry->soundType, entry.get()).second) << "sound '" << entry->soundType
                                                                           << "' is listed twice";
    }
    return entries;
}

/// A clip record must say how long its synthesised sound lasts: one-shots end by that length.
void ExpectSynthesisedClip(const Global::Sound::SoundClip& clip)
{
    SCOPED_TRACE(clip.Name);
    const auto synthesised = engine::SynthesizeSound(clip.Name);
    ASSERT_NE(synthesised, nullptr);
    EXPECT_GT(synthesised->FrameCount(), 0u);
    // The recorded length may differ from the synthesised one by at most 0.01.
    EXPECT_NEAR(clip.Length, synthesised->Length(), 0.01f);
}

// Built anew for each test. assets is declared first because the initialiser of sounds uses it.
// sounds may be null after a failed load, so each test asserts it before use.
struct SoundContent : ::testing::Test {
    engine::AssetDatabase assets{content_test::ContentRoot()};
    std::shared_ptr<SoundDatabase> sounds = LoadShipped<SoundDatabase>(assets, content_test::SoundDatabasePath);
};

} // namespace

TEST_F(SoundContent, EverySoundIdHasOneEntryWithAClipThatSoundsLikeIt)
{
    ASSERT_NE(sounds, nullptr);
    const auto entries = SoundEntries(*sounds);
    for (const std::string& id : SelectiveStringTagsContainer::SoundTypes()) {
        // "None" stands for no sound, so it needs no entry.
        if (id != "None") {
            EXPECT_EQ(entries.count(id), 1u) << "no entry for '" << id << "'";
        }
    }
    for (const auto& [id, entry] : entries) {
        SCOPED_TRACE(id);
        // The reverse of the loop above: an entry whose id the vocabulary lacks could not be
        // selected in a field.
        EXPECT_TRUE(SelectiveStringTagsContainer::Contains("SoundTypes", id));
        ASSERT_FALSE(entry->clips.empty());
        for (const auto& clip : entry->clips) {
            ExpectSynthesisedClip(clip);
        }
        // A looping entry needs a clip made to loop, or the seam clicks on every turn.
        if (entry->sourceTemplate.Loop) {
            // The kind is worked out from the entry's id, not from its clip's name. Only the
            // looping side is checked here; that a one-shot does not loop is checked for chosen
            // ids in the next test.
            EXPECT_TRUE(engine::IsLoopingSoundKind(engine::ClassifySoundId(id))) << "loops a one-shot clip";
        }
        EXPECT_TRUE(entry->sourceTemplate.OutputGroup == "Sound" || entry->sourceTemplate.OutputGroup == "Music" ||
                    entry->sourceTemplate.OutputGroup == "Effect" || entry->sourceTemplate.OutputGroup == "Voices")
            << "plays through no group of the mixer: " << entry->sourceTemplate.OutputGroup;
    }
}

TEST_F(SoundContent, LongRunningSoundsLoopWorldSoundsArePlacedAndEventsPlayOnce)
{
    ASSERT_NE(sounds, nullptr);
    const auto entries = SoundEntries(*sounds);
    struct Case {
        const char* id;
        bool loops;
        bool inWorld;
    };
    // A sample of ids by role: loops heard everywhere, loops placed in the world, and single
    // events of both sorts.
    const Case cases[] = {
        {"Ambient/City", true, false},           {"Music/MenuMusic", true, false},
        {"Car/Engine/Variant1/G1", true, true},  {"Helicopter/Blades", true, true},
        {"Car/CopSiren", true, true},            {"Player/HealthLow", true, false},
        {"UI/ButtonClick", false, false},        {"Attack/Pistol/Normal", false, true},
        {"Parachute/Open", false, false},        {"Quest/Complete", false, false},
        {"Hit/Bullet/Body", false, true},        {"Weapon/Reload", false, false},
    };
    for (const Case& c : cases) {
        // Fatal, because at() below would throw for a missing id.
        ASSERT_EQ(entries.count(c.id), 1u) << c.id;
        const auto& source = entries.at(c.id)->sourceTemplate;
        EXPECT_EQ(source.Loop, c.loops) << c.id;
        // The blend is cut at one half: above 0.5 the sound counts as placed in the world, and
        // exactly 0.5 still counts as not placed.
        EXPECT_EQ(source.SpatialBlend > 0.5f, c.inWorld) << c.id;
        if (c.inWorld) {
            // Distances matter for placed sounds alone; equal ones would leave no range to fade
            // over.
            EXPECT_LT(source.MinDistance, source.MaxDistance) << c.id;
        }
    }
}

TEST_F(SoundContent, SoundsNamedByRecordsAndAmbienceHaveEntries)
{
    ASSERT_NE(sounds, nullptr);
    const auto entries = SoundEntries(*sounds);
    // Gathers ids from weapons, ambience and code first and checks them once at the end, so an id
    // used in many places is reported a single time.
    std::set<std::string> named;
    content_test::ShippedDatabases shipped;
    ASSERT_TRUE(shipped.Read()) << shipped.error;
    shipped.manager->PostResolved();
    for (const auto* fist : shipped.manager->GetAllInfoByType<Common::Weapon::FistWeaponInfo>()) {
        named.insert(fist->kickSound);
    }
    for (const auto* weapon : shipped.manager->GetAllInfoByType<Common::Weapon::RangeWeaponInfo>()) {
        named.insert(weapon->shootSound);
        named.insert(weapon->rechargeSound);
    }
    const auto ambience = LoadShipped<AmbientDatabase>(assets, AmbientDatabasePath);
    ASSERT_NE(ambience, nullptr);
    // The database's own list comes on top of the sounds that its locations place in boxes and at
    // points.
    named.insert(ambience->ambientSounds.begin(), ambience->ambientSounds.end());
    for (const auto& location : ambience->GetEntities()) {
        for (const auto& box : location->BoundSoundList) {
            named.insert(box.SoundString);
        }
        for (const auto& point : location->PointSoundList) {
            named.insert(point.SoundString);
        }
    }
    // A missing entry throws where the sound plays: for the jump sound that lost the jump itself.
    named.insert(SoundsNamedByCode().begin(), SoundsNamedByCode().end());
    for (const std::string& id : named) {
        // A record may hold "None" to play nothing, so that id passes without an entry.
        EXPECT_TRUE(id == "None" || entries.count(id) == 1) << "'" << id << "' is played but has no entry";
    }
}

TEST_F(SoundContent, TheIndexHoldsEverySoundAndNoOtherDatabaseUsesItsIds)
{
    ASSERT_NE(sounds, nullptr);
    content_test::ShippedDatabases shipped;
    ASSERT_TRUE(shipped.Read()) << shipped.error;
    // Indexing stops at the first id met twice, so this also proves the ids unique across databases.
    ASSERT_NO_THROW(shipped.manager->PostResolved());
    for (const auto& [id, entry] : SoundEntries(*sounds)) {
        // The cast gives null both when nothing is found and when the id belongs to a record of
        // another type, so the one check below covers both.
        const auto* found = dynamic_cast<const SoundInfo*>(shipped.manager->FindInfo(id));
        ASSERT_NE(found, nullptr) << "'" << id << "' is not indexed as a sound";
        // The index is built from databases that ShippedDatabases reads itself, apart from the
        // fixture's copy, so the two are compared by content and not by address.
        EXPECT_EQ(found->clips.size(), entry->clips.size()) << id;
    }
}

TEST_F(SoundContent, RadioStationPlaysSynthesisedTracks)
{
    const auto stations = LoadShipped<RadioStationDatabase>(assets, RadioDatabasePath);
    ASSERT_NE(stations, nullptr);
    // Fatal, as front() on the next line needs an entry.
    ASSERT_EQ(stations->GetEntities().size(), 1u);
    const auto& station = *stations->GetEntities().front();
    EXPECT_EQ(station.stationName, "Radio/CityWave");
    ASSERT_EQ(station.audioClips.size(), 3u);
    for (const auto& track : station.audioClips) {
        // The track's name must be recognised as radio, because the name decides what kind of
        // sound is synthesised.
        EXPECT_EQ(engine::ClassifySoundId(track.Name), engine::SynthSoundKind::Radio) << track.Name;
        ExpectSynthesisedClip(track);
    }
}

TEST_F(SoundContent, CityAmbienceFollowsWhereTheListenerStands)
{
    const auto ambience = LoadShipped<AmbientDatabase>(assets, AmbientDatabasePath);
    ASSERT_NE(ambience, nullptr);
    const auto& city = ambience->GetInfo("MainLocation");
    ASSERT_FALSE(city.BoundSoundList.empty());
    ASSERT_FALSE(city.PointSoundList.empty());
    for (const auto& box : city.BoundSoundList) {
        // Strict on all three axes: a box that is flat or has its corners swapped holds no
        // listener and its sound could never be chosen there.
        EXPECT_TRUE(box.Min.x < box.Max.x && box.Min.y < box.Max.y && box.Min.z < box.Max.z) << box.SoundString;
    }
    // Places of the generated city: the park, the port, the quay, downtown, the streets, high above them.
    const std::pair<engine::Vector3, const char*> cases[] = {
        {{0.0f, 1.0f, -150.0f}, "Ambient/CityPark1"}, {{300.0f, 1.0f, -350.0f}, "Ambient/Ocean2"},
        {{-200.0f, 0.5f, -450.0f}, "Ambient/Beach"},  {{0.0f, 1.0f, 300.0f}, "Ambient/City"},
        {{-300.0f, 1.0f, -50.0f}, "Ambient/CityStreet"}, {{0.0f, 400.0f, 700.0f}, "Ambient/FarCity"},
        {{0.0f, 300.0f, -600.0f}, "Ambient/Ocean1"},
    };
    for (const auto& [position, expected] : cases) {
        // The choice depends only on the two lists and the position, so it can be tested without a
        // manager or an engine. Height counts too: at y = 1 over downtown the answer is
        // "Ambient/City", while y = 400 further north gives "Ambient/FarCity".
        const auto chosen = Global::Ambient::AmbientManager::ChooseSound(city.BoundSoundList, city.PointSoundList,
                                                                         position);
        ASSERT_TRUE(chosen.has_value()) << expected;
        EXPECT_EQ(*chosen, expected);
    }
}

TEST(VFXContent, EveryEffectIdPlaysThroughItsRendererPrefab)
{
    namespace VFX = Global::VFX;
    engine::Engine engine;
    engine::AssetDatabase assets(content_test::ContentRoot(), &engine);
    const auto database = LoadShipped<VFXDatabase>(assets, VFXDatabasePath);
    ASSERT_NE(database, nullptr);
    std::set<std::string> types;
    for (const auto& effect : database->effects) {
        ASSERT_NE(effect, nullptr);
        EXPECT_TRUE(types.insert(effect->Type()).second) << effect->Type() << " is listed twice";
        EXPECT_TRUE(SelectiveStringTagsContainer::Contains("VisualEffect", effect->Type())) << effect->Type();
    }
    // With the check above this runs both ways: no effect outside the vocabulary, and no
    // vocabulary id without an effect, "None" aside.
    for (const std::string& id : SelectiveStringTagsContainer::VisualEffect()) {
        EXPECT_TRUE(id == "None" || types.count(id) == 1) << id << " has no effect";
    }

    engine::SceneObject* services = engine.CreateObject("Services");
    auto* pool = services->AddComponent<Common::Pool::PoolManager>();
    auto* manager = services->AddComponent<VFX::VFXManager>();
    // The manager's references are filled in by hand here, and must be set before PostResolved
    // runs.
    manager->poolManager = pool;
    manager->database = engine::AssetRef<VFXDatabase>(VFXDatabasePath, database);
    manager->PostResolved();
    // Serves as the object that box and parented effects attach to.
    engine::SceneObject* owner = engine.CreateObject("Owner");

    for (const auto& effect : database->effects) {
        SCOPED_TRACE(effect->Type());
        engine::SceneObject* rendererTemplate = effect->RendererTemplate();
        // These three are fatal: playing an effect needs a template with a renderer controller,
        // and the particles looked for below come from its particle system.
        ASSERT_NE(rendererTemplate, nullptr) << "no renderer prefab";
        ASSERT_NE(rendererTemplate->GetComponent<VFX::BaseVFXRendererController>(), nullptr);
        ASSERT_NE(rendererTemplate->GetComponent<engine::ParticleSystem>(), nullptr);
        // Each kind gets the record it needs; the renderer's particles must show up.
        const VFX::BaseVFX* kind = effect.get();
        const std::string& type = effect->Type();
        // The first cast that succeeds picks the parameter record, so a kind derived from another
        // one in this chain has to be tested before its base.
        if (dynamic_cast<const VFX::ShotTracerVFX*>(kind) != nullptr) {
            VFX::ShotTracerVFXParameters p(type, 1);
            p.Set({0, 1, 0}, {0, 0, 1}, 30.0f);
            // Tracers go through EmitEffect, unlike the other kinds, which go through PlayEffect.
            manager->EmitEffect(p);
        } else if (dynamic_cast<const VFX::SimpleDirectedEffect*>(kind) != nullptr) {
            VFX::SimpleDirectedVFXParameters p(type);
            p.Set({0, 1, 0}, {0, 0, 0});
            manager->PlayEffect(p);
        } else if (dynamic_cast<const VFX::SizedExplosionEffect*>(kind) != nullptr) {
            VFX::SizedExplosionParametrs p(type, 1);
            p.Set({0, 1, 0}, 4.0f);
            manager->PlayEffect(p);
        } else if (dynamic_cast<const VFX::SimplePointEffect*>(kind) != nullptr) {
            VFX::SimplePointVFXParameters p(type, 1);
            p.Position = {0, 1, 0};
            manager->PlayEffect(p);
        } else if (dynamic_cast<const VFX::SizedBoxEffect*>(kind) != nullptr) {
            VFX::SizedBoxEffectParametrs p;
            p.Set(type, owner->GetTransform(), {0, 1, 0}, {2, 1, 4});
            manager->PlayEffect(p);
        } else if (dynamic_cast<const VFX::SimpleParentedEffect*>(kind) != nullptr) {
            VFX::ParentedVFXParameters p;
            p.Set(type, owner->GetTransform());
            manager->PlayEffect(p);
        } else if (dynamic_cast<const VFX::BaseUIVFX*>(kind) != nullptr) {
            VFX::BaseUIVFXParameters p(type, 1);
            manager->PlayEffect(p);
        } else {
            // A new kind of effect ends up here and fails until it gets a branch with its own
            // parameters.
            ADD_FAILURE() << "an effect kind this check does not know";
            continue;
        }
        // Gives the effect one short step in which to start; by then it must have live particles
        // or still be emitting.
        engine.Step(0.05f);
        std::vector<engine::ParticleSystem*> systems;
        engine.FindObjectsOfType(systems);
        bool shown = false;
        for (const engine::ParticleSystem* system : systems) {
            // Looks at all particle systems in the engine, not just the one that was played, which
            // is why they are stopped before the next effect.
            shown = shown || system->ParticleCount() > 0 || system->IsEmitting();
        }
        EXPECT_TRUE(shown) << "no particles after playing it";
        // Without this, particles left from one effect would make the next one count as shown.
        for (engine::ParticleSystem* system : systems) {
            system->Stop(true, true);
        }
    }
}

// The game asks for these with a direction (blood and sparks along the hit, the broken tow rope flying from the
// muzzle to the tie): an effect of another kind refuses the request with an error, and a tow rope whose break
// effect refuses never breaks.
TEST(VFXContent, EffectsPlayedAlongADirectionAreDirectedEffects)
{
    namespace VFX = Global::VFX;
    engine::Engine engine;
    engine::AssetDatabase assets(content_test::ContentRoot(), &engine);
    const auto database = LoadShipped<VFXDatabase>(assets, VFXDatabasePath);
    ASSERT_NE(database, nullptr);
    for (const char* id : {"Hit/Blood", "Hit/Sparks", "Hit/DirectedSparks", "Other/RopeBreak"}) {
        const auto found = std::find_if(database->effects.begin(), database->effects.end(),
                                        [&](const auto& effect) { return effect != nullptr && effect->Type() == id; });
        // Fatal, since the end iterator must not be dereferenced on the next line.
        ASSERT_NE(found, database->effects.end()) << id;
        // The cast also accepts a class derived from SimpleDirectedEffect.
        EXPECT_NE(dynamic_cast<const VFX::SimpleDirectedEffect*>(found->get()), nullptr) << id;
    }
}
