/*
 * Exercises preferences from the text of a single value up to the death of the process. Store
 * tests mostly go through PrefRig: a save, or a load of a missing key, marks a change; MUpdate
 * hands changed values to a worker once about 3 s of game time have passed; the worker makes the
 * texts, and a write-back run by mainThread puts them in the store. WaitForWorker therefore has to
 * come before Drain. EmergencySave has its texts in the store when it returns. Several tests step
 * frames by hand instead of calling Run, because they need to stop between these stages.
 */
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/testing/AllocationCounter.h"
#include "game/services/localisation/ILocalizationManager.h"
#include "game/services/preferences/JSONSerializer.h"
#include "game/services/preferences/PreferenceManager.h"
#include "game/services/tests/ServicesTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <future>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace prefs_test {
enum class Mood : int { Calm = 0, Angry = 100 };
ENGINE_ENUM(Mood, "Test.Prefs.Mood", {"Calm", Mood::Calm}, {"Angry", Mood::Angry})
} // namespace prefs_test

namespace {

using namespace Zumbra::Velk::Global;
using namespace Zumbra::Velk::Global::Preferences;
using services_test::ManualMainThread;
using services_test::SetInjected;
using services_test::TempStore;
using prefs_test::Mood;

/// One preference store over a temporary engine store; Restart drops it and starts a new one.
struct PrefRig {
    // Declared first and so destroyed last: the store stays in place until the engine and the
    // main-thread queue are gone.
    TempStore disk;
    engine::Engine engine;
    ManualMainThread mainThread;
    // The engine owns the object and its components. This pointer and the three below it are
    // borrowed, and the ones from before a Restart must not be kept by a test.
    engine::SceneObject* object = nullptr;
    JSONSerializer* json = nullptr;
    SerializationKeyBuilder* keys = nullptr;
    PreferenceManager* prefs = nullptr;

    PrefRig() { Start(); }
    // Runs before any member is destroyed, so the store component goes while the disk, the engine
    // and the queue it uses still exist. The null check covers a Restart that stopped between
    // dropping the old object and creating the new one.
    ~PrefRig()
    {
        if (object != nullptr) {
            engine.DestroyImmediate(object);
        }
    }

    // Builds a store component on whatever disk holds at that moment, which is why the constructor
    // and Restart can share it. The three injected fields must be set before PostResolved, since
    // the manager needs the serializer and the key builder to read stored entries.
    void Start()
    {
        object = engine.CreateObject("Prefs");
        json = object->AddComponent<JSONSerializer>();
        keys = object->AddComponent<SerializationKeyBuilder>();
        // The prefix goes before each stored key and the postfix names the key list: "Coins" is
        // stored as "P_Coins" and the list as "P_AllKeys".
        keys->Prefix = "P_";
        keys->Postfix = "AllKeys";
        prefs = object->AddComponent<PreferenceManager>();
        SetInjected(*prefs, "serializer", static_cast<IJSONSerializer*>(json));
        SetInjected(*prefs, "mainThreadExecutor", static_cast<MainThread::IMainThreadExecutor*>(&mainThread));
        SetInjected(*prefs, "serializationKeyBuilder", static_cast<ISerializationKeyBuilder*>(keys));
        prefs->PostResolved();
    }
    // Ends the old store in steps: the worker finishes first, then the object goes, then the queue
    // is emptied so that no callback of the old store is left for the new one. It runs no frames,
    // so a test that wants its changes on disk has to call Run before it.
    void Restart()
    {
        prefs->WaitForWorker();
        engine.DestroyImmediate(object);
        mainThread.Drain();
        object = nullptr;
        disk.Reopen();
        Start();
    }
    /// Runs frames of game time, the store's update after each, finishing what the worker hands back.
    void Run(float seconds, float frame = 0.1f)
    {
        // The small margin absorbs the rounding of repeated float additions, which could otherwise
        // leave t just below the target and add a frame. Run(2.8f) makes 28 frames and Run(3.1f)
        // makes 31, one short stretch on each side of the 3 s push.
        for (float t = 0.0f; t < seconds - 1e-4f; t += frame) {
            engine.Step(frame);
            prefs->MUpdate();
        }
        Finish();
    }
    // The worker posts its write-back to mainThread, so the wait comes first. Draining first could
    // find the queue empty and leave the texts unwritten.
    void Finish()
    {
        prefs->WaitForWorker();
        mainThread.Drain();
    }
    // Reads the raw text past the manager, adding the prefix itself. A key without an entry gives
    // empty text, which is how the tests check that nothing has been written yet.
    std::string Stored(const std::string& key) const { return disk.store->GetString("P_" + key); }
};

// Checks each value in both directions: the exact text it is stored as, and the value read back
// from that text. The exact text matters because entries on players' disks have to stay readable.
TEST(PreferenceSerializer, WritesTheStoredFormOfEachValueKind)
{
    auto set = std::make_shared<StringSetValue>();
    set->Items = {"Cloth/A", "Cloth/B"};
    auto array = std::make_shared<StringArrayValue>();
    // The two empty strings must survive, as an array keeps its length and positions.
    array->Items = {"Ability/Kick", "", ""};
    auto dict = std::make_shared<StringIntDictionaryValue>();
    dict->Items = {{"Currency/Money", 5}};
    // The seventh argument is the fraction in ten-millionths of a second, so 1234567 is written as
    // .1234567. The last argument of the local date is its offset in minutes: 180 becomes +03:00.
    const auto utc = *DateTime::FromParts(2026, 12, 26, 11, 5, 9, 1234567, DateTimeKind::Utc);
    const auto local = *DateTime::FromParts(2026, 1, 2, 3, 4, 5, 0, DateTimeKind::Local, 180);

    // The type name decides how the content is read back. A whole float keeps its ".0", and 0.1f
    // is written as 0.1 without the extra digits it has as a double. An enum is stored by member
    // name, so Angry appears without its number 100. A dictionary has no $content: its entries sit
    // next to $type.
    const struct {
        const char* name;
        PreferenceValue value;
        const char* json;
    } cases[] = {
        {"int", std::int32_t{5}, R"({"$content":5,"$type":"System.Int32"})"},
        {"long", std::int64_t{1} << 40, R"({"$content":1099511627776,"$type":"System.Int64"})"},
        {"half", 0.5f, R"({"$content":0.5,"$type":"System.Single"})"},
        {"whole float", 1.0f, R"({"$content":1.0,"$type":"System.Single"})"},
        {"seven digits", 0.1f, R"({"$content":0.1,"$type":"System.Single"})"},
        {"bool", true, R"({"$content":true,"$type":"System.Boolean"})"},
        {"text", std::string("a\"b"), R"({"$content":"a\"b","$type":"System.String"})"},
        {"utc date", utc, R"({"$content":"2026-12-26T11:05:09.1234567Z","$type":"System.DateTime"})"},
        {"local date", local, R"({"$content":"2026-01-02T03:04:05.0000000+03:00","$type":"System.DateTime"})"},
        {"enum", PreferenceTraits<Mood>::ToValue(Mood::Angry), R"({"$content":"Angry","$type":"Test.Prefs.Mood"})"},
        {"set", std::shared_ptr<IPreferenceObject>(set),
         R"({"$content":["Cloth/A","Cloth/B"],"$type":"System.Collections.Generic.HashSet`1[System.String]"})"},
        {"array", std::shared_ptr<IPreferenceObject>(array),
         R"({"$content":["Ability/Kick","",""],"$type":"System.String[]"})"},
        {"dictionary", std::shared_ptr<IPreferenceObject>(dict),
         R"({"Currency/Money":5,"$type":"System.Collections.Generic.Dictionary`2[System.String,System.Int32]"})"},
        {"empty", std::monostate{}, "null"},
    };
    for (const auto& c : cases) {
        const std::string text = JSONSerializer::SerializeValue(c.value);
        EXPECT_EQ(text, c.json) << c.name;
        const PreferenceValue back = JSONSerializer::DeserializeValue(text);
        // Shared pointers compare by address and reading makes a new object, so == would fail for
        // equal contents. Objects are compared by serialising them a second time; plain values can
        // be compared directly.
        if (std::holds_alternative<std::shared_ptr<IPreferenceObject>>(c.value)) {
            ASSERT_TRUE(std::holds_alternative<std::shared_ptr<IPreferenceObject>>(back)) << c.name;
            EXPECT_EQ(JSONSerializer::SerializeValue(back), text) << c.name;
        } else {
            EXPECT_TRUE(back == c.value) << c.name;
        }
    }
}

TEST(PreferenceSerializer, RefusesEmptyTextBadJsonAndTypesTheGameDoesNotStore)
{
    // Each text breaks one rule: no text, broken syntax, no type, a type that is not accepted, an
    // unknown member name, words where a number belongs. The last five are out of range: a float
    // ends near 3.4e38, an Int32 at 2147483647 while 4294967296 is 2^32, and an Int64 near 9.2e18.
    // 1e400 does not even fit a double.
    const char* refused[] = {
        "",
        "{not json",
        R"({"$content":5})",
        R"({"$content":5,"$type":"System.Diagnostics.Process"})",
        R"({"$content":"Furious","$type":"Test.Prefs.Mood"})",
        R"({"$content":"x","$type":"System.Int32"})",
        // Numbers beyond their type.
        R"({"$content":1e300,"$type":"System.Single"})",
        R"({"$content":"-1e39","$type":"System.Single"})",
        R"({"$content":1e400,"$type":"System.Single"})",
        R"({"$content":4294967296,"$type":"System.Int32"})",
        R"({"$content":1e30,"$type":"System.Int64"})",
    };
    (void)PreferenceTypes::EnumOf<Mood>();
    // All of them must fail with the same exception type, so a caller can treat any unreadable
    // entry alike.
    for (const char* text : refused) {
        EXPECT_THROW(JSONSerializer::DeserializeValue(text), JsonSerializationException) << text;
    }
}

// A stored language must read back on the next start, before anything has written one in this run.
TEST(PreferenceSerializer, AStoredLanguageReadsBackInAFreshProcess)
{
    // The threadsafe style starts the test binary again for the child. A plain fork would inherit
    // whatever earlier tests had already set up for the enum, and the test could pass for the
    // wrong reason.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child reports through its exit code: 0 only if the text gave an enum value equal to De.
    // A different kind of value or another member exits with 1.
    EXPECT_EXIT(
        {
            const PreferenceValue back = JSONSerializer::DeserializeValue(
                R"({"$content":"De","$type":"Zumbra.Velk.Global.Localization.LanguageType"})");
            const auto* value = std::get_if<EnumValue>(&back);
            std::exit(value != nullptr && value->Value == static_cast<std::int64_t>(Localization::LanguageType::De)
                          ? 0
                          : 1);
        },
        testing::ExitedWithCode(0), "");
}

// Pins the conversion used when a key is loaded as another type than it was stored with.
TEST(PreferenceConversions, LoadValueConvertsPlainValuesByTheLibraryRules)
{
    // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. Truncation
    // would fail on 3.5, and rounding away from zero on 2.5.
    EXPECT_EQ(PreferenceTraits<std::int32_t>::FromValue(2.5f), 2);
    EXPECT_EQ(PreferenceTraits<std::int32_t>::FromValue(3.5f), 4);
    EXPECT_EQ(PreferenceTraits<std::int32_t>::FromValue(-2.5f), -2);
    EXPECT_EQ(PreferenceTraits<float>::FromValue(std::int32_t{7}), 7.0f);
    EXPECT_TRUE(PreferenceTraits<bool>::FromValue(std::int32_t{3}));
    EXPECT_FALSE(PreferenceTraits<bool>::FromValue(0.0f));
    EXPECT_EQ(PreferenceTraits<std::int32_t>::FromValue(std::string(" 42 ")), 42);
    EXPECT_EQ(PreferenceTraits<std::string>::FromValue(2.5f), "2.5");

    // A value outside the target range throws and is not wrapped or clamped: both 1e20 and 2^40
    // lie above 2147483647.
    EXPECT_THROW(PreferenceTraits<std::int32_t>::FromValue(1e20f), OverflowException);
    EXPECT_THROW(PreferenceTraits<std::int32_t>::FromValue(std::int64_t{1} << 40), OverflowException);
    EXPECT_THROW(PreferenceTraits<std::int32_t>::FromValue(std::string("abc")), FormatException);
    // Although 100 is the number behind Angry, a plain integer is not accepted as an enum.
    EXPECT_THROW(PreferenceTraits<Mood>::FromValue(std::int32_t{100}), InvalidCastException);
    EXPECT_THROW(PreferenceTraits<DateTime>::FromValue(1.0f), InvalidCastException);
    // Objects are not converted into each other: a set can be read neither from a number nor from
    // a string array, even though both collections hold strings.
    EXPECT_THROW(PreferenceTraits<std::shared_ptr<StringSetValue>>::FromValue(std::int32_t{1}), InvalidCastException);
    EXPECT_THROW(PreferenceTraits<std::shared_ptr<StringSetValue>>::FromValue(
                     std::shared_ptr<IPreferenceObject>(std::make_shared<StringArrayValue>())),
                 InvalidCastException);
}

// Follows defaults from the first load to disk. Loading a missing key returns the default and also
// records it as a change, so the value is stored without any SaveValue call.
TEST(PreferenceStore, FirstStartStoresDefaultsAndWritesThemAtThePush)
{
    PrefRig rig;
    EXPECT_EQ(rig.prefs->LoadValue<std::int32_t>("Coins", 5), 5);
    EXPECT_EQ(rig.prefs->LoadValue<Mood>("Mood", Mood::Calm), Mood::Calm);

    // 28 frames of 0.1 s stay below the 3 s push; the three frames of the next Run bring the total
    // to 3.1 s and cross it.
    rig.Run(2.8f);
    EXPECT_EQ(rig.Stored("Coins"), "") << "nothing before 3 s";
    rig.Run(0.3f);
    EXPECT_EQ(rig.Stored("Coins"), R"({"$content":5,"$type":"System.Int32"})");
    // The list holds the bare keys, without the prefix and without its own key.
    EXPECT_EQ(rig.Stored("AllKeys"), R"({"$content":["Coins","Mood"],"$type":"System.Collections.Generic.List`1[System.String]"})");
    EXPECT_EQ(rig.prefs->PendingChangeCount(), 0u);
}

TEST(PreferenceStore, ValuesSurviveARestartAndKeepTheirTypes)
{
    PrefRig rig;
    auto clothes = std::make_shared<StringSetValue>();
    clothes->Items = {"Cloth/Hat"};
    // Gives the manager the shared object itself; the comparison after the restart uses the same
    // object as the expected content.
    rig.prefs->SaveValue("EquippedClothes", clothes);
    rig.prefs->SaveValue("MusicVolume", 0.25f);
    rig.prefs->SaveValue("Mood", Mood::Angry);
    rig.prefs->SaveValue("Name", std::string("first"));
    // Both saves fall between two pushes, so a single push carries the key with its latest value.
    rig.prefs->SaveValue("Name", std::string("second"));
    rig.Run(3.1f);
    EXPECT_EQ(rig.Stored("Name"), R"({"$content":"second","$type":"System.String"})") << "the later save wins";

    rig.Restart();
    const auto loaded = rig.prefs->LoadValue<std::shared_ptr<StringSetValue>>("EquippedClothes", nullptr);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Items, clothes->Items);
    EXPECT_EQ(rig.prefs->LoadValue<float>("MusicVolume", 1.0f), 0.25f);
    EXPECT_EQ(rig.prefs->LoadValue<Mood>("Mood", Mood::Calm), Mood::Angry);
    // 0.25 rounds to 0. The result differs from the default 9, which shows that the stored value
    // was converted and not treated as missing.
    EXPECT_EQ(rig.prefs->LoadValue<std::int32_t>("MusicVolume", 9), 0) << "a float read as an integer rounds";
    // The integer read just above must not store its converted 0 in place of the float either.
    EXPECT_EQ(rig.prefs->PendingChangeCount(), 0u) << "reading stored values changes nothing";
}

// Three kinds of unusable entry must lead to the default, but they differ in the log: the unknown
// type is reported as an error, while a stored null is passed over quietly.
TEST(PreferenceStore, NullOrEmptyEntriesAndBrokenEntriesActAsMissing)
{
    PrefRig rig;
    rig.prefs->SaveValue("A", 1);
    rig.prefs->SaveValue("B", 1);
    rig.prefs->SaveValue("C", 1);
    rig.Run(3.1f);
    // These writes go past the manager, which still holds 1 for all three keys in memory. They
    // take effect only when a restart reads the store again.
    rig.disk.store->SetString("P_A", "null");
    rig.disk.store->SetString("P_B", "");
    rig.disk.store->SetString("P_C", R"({"$content":1,"$type":"Evil.Type"})");
    rig.disk.store->Flush();

    // Starts before the restart, because stored entries are read and complained about while the
    // store starts and not at the first LoadValue.
    engine::ScopedLogCapture log;
    rig.Restart();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "PreferenceManager: Can't load value with key P_C"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "PreferenceManager throws: "));
    EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "key P_A"));
    for (const char* key : {"A", "B", "C"}) {
        EXPECT_EQ(rig.prefs->LoadValue<std::int32_t>(key, 7), 7) << key;
    }
    // The loads above recorded 7 as a change for each key, so the next push replaces the
    // unreadable text.
    rig.Run(3.1f);
    EXPECT_EQ(rig.Stored("C"), R"({"$content":7,"$type":"System.Int32"})") << "the default replaces the broken text";
}

TEST(PreferenceStore, NothingIsWrittenWhileTheTimeScaleIsZero)
{
    PrefRig rig;
    rig.prefs->SaveValue("A", 1);
    // With a scale of zero, frames add no game time: 100 frames of 0.1 s, more than three push
    // intervals, still bring no push.
    engine::Time::SetTimeScale(0.0f);
    rig.Run(10.0f);
    EXPECT_EQ(rig.Stored("A"), "");
    // Does not depend on the push timer, so it works in a paused game. The text is checked with no
    // frame and no Drain in between.
    rig.prefs->EmergencySave();
    EXPECT_EQ(rig.Stored("A"), R"({"$content":1,"$type":"System.Int32"})");
    EXPECT_EQ(rig.prefs->PendingChangeCount(), 0u);
}

// The push copies values on the main thread; a change made after the hand-over, even to the same
// collection object in place, is written by the following push.
TEST(PreferenceStore, ChangeAfterHandOverIsWrittenAtTheNextPush)
{
    PrefRig rig;
    auto items = std::make_shared<StringIntDictionaryValue>();
    items->Items["Currency/Money"] = 1;
    rig.prefs->SaveValue("BoughtItems", items);
    // Stops at 2.9 s so that the single 0.2 s step crosses the push time. The step is made by hand
    // because Run would end with Finish and write the push before the value can change.
    rig.Run(2.9f);
    rig.engine.Step(0.2f);
    rig.prefs->MUpdate(); // handed over now
    // Edits the very object the manager was given. If the push had kept a reference to it in place
    // of a copy, the text could contain 2 already.
    items->Items["Currency/Money"] = 2;
    rig.prefs->SaveValue("BoughtItems", items);
    rig.Finish();
    EXPECT_NE(rig.Stored("BoughtItems").find("\"Currency/Money\":1"), std::string::npos)
        << "the push wrote the value as it was at hand-over";
    // The finished write-back must not clear this change: it wrote 1, while the current value is
    // 2.
    EXPECT_EQ(rig.prefs->PendingChangeCount(), 1u);
    rig.Run(3.1f);
    EXPECT_NE(rig.Stored("BoughtItems").find("\"Currency/Money\":2"), std::string::npos);
    EXPECT_EQ(rig.prefs->PendingChangeCount(), 0u);
}

// Saving a value the store already holds is no change, and a push with no changed value and no new key hands
// nothing over: the stored texts (tampered with here to show it) stay as they are until something changes.
TEST(PreferenceStore, APushHandsOverOnlyWhatChanged)
{
    PrefRig rig;
    rig.prefs->SaveValue("Volume", 0.5f);
    rig.prefs->SaveValue("Name", std::string("Ann"));
    rig.Run(3.1f);
    // Marks both texts, so a later push that writes either of them again shows at once.
    rig.disk.store->SetString("P_Volume", "untouched");
    rig.disk.store->SetString("P_AllKeys", "untouched");
    rig.disk.store->Flush();

    rig.prefs->SaveValue("Volume", 0.5f);
    rig.prefs->SaveValue("Name", std::string("Ann"));
    // A save is compared with the value held, so repeating 0.5 or "Ann" leaves nothing pending.
    EXPECT_EQ(rig.prefs->PendingChangeCount(), 0u) << "the same values again";
    rig.Run(3.1f);
    EXPECT_EQ(rig.Stored("Volume"), "untouched");
    EXPECT_EQ(rig.Stored("AllKeys"), "untouched");

    rig.prefs->SaveValue("Volume", 0.75f);
    rig.Run(3.1f);
    EXPECT_EQ(rig.Stored("Volume"), R"({"$content":0.75,"$type":"System.Single"})");
    EXPECT_EQ(rig.Stored("AllKeys"), "untouched") << "no new key: the list is not written again";

    // A key not seen before is what makes the list worth writing. It is added at the end: the list
    // follows the order of first use, not the alphabet.
    rig.prefs->SaveValue("Fresh", 1);
    rig.Run(3.1f);
    EXPECT_EQ(rig.Stored("AllKeys"),
              R"({"$content":["Volume","Name","Fresh"],"$type":"System.Collections.Generic.List`1[System.String]"})");
}

// A rate that changes at every push, with write-backs that wait while further pushes go out: each push hands over
// what it saw, the write-backs land in order, and the newest value is the one stored.
TEST(PreferenceStore, PushesWhoseWriteBacksWaitLandInOrder)
{
    PrefRig rig;
    for (int push = 1; push <= 4; ++push) {
        rig.prefs->SaveValue("AchievementRateWalking", static_cast<float>(push) + 0.5f);
        // 31 frames of 0.1 s give 3.1 s, enough for one push per round. Run is not used, since it
        // would drain the queue and the write-backs would no longer pile up.
        for (int frame = 0; frame < 31; ++frame) {
            rig.engine.Step(0.1f);
            rig.prefs->MUpdate();
        }
        rig.prefs->WaitForWorker(); // handed back, waiting in the main-thread queue
    }
    // The count is of keys, not of pushes: four rates, 1.5 to 4.5, went out for one key, and it
    // stays pending until a write-back has run.
    EXPECT_EQ(rig.prefs->PendingChangeCount(), 1u);
    rig.mainThread.Drain();
    EXPECT_EQ(rig.Stored("AchievementRateWalking"), R"({"$content":4.5,"$type":"System.Single"})");
    EXPECT_EQ(rig.prefs->PendingChangeCount(), 0u);

    // One more change after the backlog shows that the key can still be pushed.
    rig.prefs->SaveValue("AchievementRateWalking", 5.25f);
    rig.Run(3.1f);
    EXPECT_EQ(rig.Stored("AchievementRateWalking"), R"({"$content":5.25,"$type":"System.Single"})");
}

// The play tracking hands its per-actor times over again and again with the same keys: the push refills its copy of
// the object from the last push instead of making a new one, so it allocates nothing on the main thread, and each
// push writes the object as it was at its hand-over. A copy a waiting write-back still holds is left alone.
TEST(PreferenceStore, PushingAnObjectAgainRefillsItsLastCopyWithoutAllocating)
{
    if (!engine::testing::AllocationCounter::Available()) {
        GTEST_SKIP() << "allocations are not counted under the address sanitizer";
    }
    PrefRig rig;
    auto times = std::make_shared<StringIntDictionaryValue>();
    // The keys are too long for the buffer inside a typical std::string, so copying them into a
    // new object would show up as heap allocations.
    times->Items = {{"Zumbra.Velk.Mission.PlayerActors.DefaultPlayerActor", 1},
                    {"Zumbra.Velk.Mission.PlayerActors.SwimmingPlayerActor", 2}};
    rig.prefs->SaveValue("ActorsTracks", times);
    rig.prefs->SaveValue("Volume", 0.5f);
    rig.Run(3.1f);
    // Changes a value but no key, so the existing copy can take the new number without needing new
    // entries. begin() is the DefaultPlayerActor entry, the one the checks below look for.
    times->Items.begin()->second = 10;
    rig.prefs->SaveValue("ActorsTracks", times);
    rig.Run(3.1f); // the copy's first refill

    // The two pushes above made the copy and refilled it once; from here on each push must manage
    // with the memory it has. Volume goes 0, 0.25, 0.5, starting from 0.5, so it also differs from
    // its last value in each round.
    for (int push = 0; push < 3; ++push) {
        times->Items.begin()->second = 20 + push;
        rig.prefs->SaveValue("ActorsTracks", times);
        rig.prefs->SaveValue("Volume", 0.25f * static_cast<float>(push));
        long allocations = 0;
        for (int frame = 0; frame < 31; ++frame) { // the push comes in the last frames
            rig.engine.Step(0.1f);
            // Created after Step so that allocations made by the engine's own frame are not
            // charged to the store's update.
            const engine::testing::AllocationCounter counter;
            rig.prefs->MUpdate();
            allocations += counter.Count();
        }
        EXPECT_EQ(allocations, 0) << "heap allocations of push " << push;
        // Lets the write-back run and release the copy, outside the counted stretch. Without it
        // the next round would find the copy still held and would have to allocate.
        rig.Finish();
        EXPECT_NE(rig.Stored("ActorsTracks").find("DefaultPlayerActor\":" + std::to_string(20 + push)), std::string::npos)
            << rig.Stored("ActorsTracks");
    }

    // A copy that a waiting write-back still holds is not refilled: the next push makes a fresh one, and the
    // newest value is the one stored.
    times->Items.begin()->second = 31;
    rig.prefs->SaveValue("ActorsTracks", times);
    rig.Run(3.0f);
    rig.engine.Step(0.2f);
    rig.prefs->MUpdate();
    rig.prefs->WaitForWorker(); // handed back, waiting in the main-thread queue
    times->Items.begin()->second = 32;
    rig.prefs->SaveValue("ActorsTracks", times);
    // Frames are stepped by hand again, as Run would drain the queue and release the held copy
    // before the second push.
    for (int frame = 0; frame < 31; ++frame) {
        rig.engine.Step(0.1f);
        rig.prefs->MUpdate();
    }
    rig.prefs->WaitForWorker();
    rig.mainThread.Drain();
    EXPECT_NE(rig.Stored("ActorsTracks").find("DefaultPlayerActor\":32"), std::string::npos) << rig.Stored("ActorsTracks");
    EXPECT_EQ(rig.prefs->PendingChangeCount(), 0u);
}

// The write-back of an older push may run after newer values are already stored. It must then
// notice that it is out of date and leave both the value and the key list alone.
TEST(PreferenceStore, AnOlderPushFinishingAfterAnEmergencySaveDoesNotOverwriteIt)
{
    PrefRig rig;
    rig.prefs->SaveValue("Level", 1);
    rig.Run(2.9f);
    rig.engine.Step(0.2f);
    rig.prefs->MUpdate(); // push with Level 1 handed over
    rig.prefs->WaitForWorker(); // its write-back waits in the main-thread queue
    rig.prefs->SaveValue("Level", 2);
    rig.prefs->SaveValue("Late", true);
    // Writes Level 2 and the new key Late while the push with Level 1 still waits in the queue.
    rig.prefs->EmergencySave();
    rig.mainThread.Drain(); // the older write-back runs now
    EXPECT_EQ(rig.Stored("Level"), R"({"$content":2,"$type":"System.Int32"})");
    // The older push was handed over before Late existed; if its list had been written, Late would
    // be missing and its stored value unlisted.
    EXPECT_NE(rig.Stored("AllKeys").find("Late"), std::string::npos);
}

// Unlike a periodic push, which leaves an unchanged list alone, an emergency save writes the list
// even with nothing pending, and so restores one that has gone.
TEST(PreferenceStore, EmergencySaveWithNoChangesRewritesTheKeyList)
{
    PrefRig rig;
    rig.prefs->SaveValue("A", 1);
    rig.Run(3.1f);
    rig.disk.store->DeleteKey("P_AllKeys");
    rig.disk.store->Flush();
    rig.prefs->EmergencySave();
    EXPECT_EQ(rig.Stored("AllKeys"),
              R"({"$content":["A"],"$type":"System.Collections.Generic.List`1[System.String]"})");
}

// The second run adds New and so writes the key list again without having loaded Old. Old must
// keep its text and still be found by the third run; a default of 0 would show that it was lost.
TEST(PreferenceStore, KeysNotReadInARunKeepTheirStoredTexts)
{
    PrefRig rig;
    rig.prefs->SaveValue("Old", 3);
    rig.Run(3.1f);
    rig.Restart();
    rig.prefs->SaveValue("New", 4);
    rig.Run(3.1f);
    rig.Restart();
    EXPECT_EQ(rig.prefs->LoadValue<std::int32_t>("Old", 0), 3);
    EXPECT_EQ(rig.prefs->LoadValue<std::int32_t>("New", 0), 4);
}

// A store put in place by a test goes away with it: the one in place before comes back, also when
// overrides nest, so no later test writes through a store that no longer exists.
TEST(PreferenceStore, AStoreOverrideEndsWithItsScope)
{
    // Declared before the stores so that their files are closed before the folder goes.
    services_test::TempFolder folder;
    auto outer = engine::KeyValueStore::Open(folder.path / "outer.sqlite");
    auto inner = engine::KeyValueStore::Open(folder.path / "inner.sqlite");
    // Whatever was in place before, possibly nothing; the test compares with this pointer and does
    // not assume null.
    engine::KeyValueStore* const before = EngineStore::Overridden();
    {
        const EngineStore::ScopedOverride first(outer.get());
        EXPECT_EQ(EngineStore::Get(), outer.get());
        {
            const EngineStore::ScopedOverride second(inner.get());
            EXPECT_EQ(EngineStore::Get(), inner.get());
        }
        EXPECT_EQ(EngineStore::Get(), outer.get());
    }
    EXPECT_EQ(EngineStore::Overridden(), before);
    {
        // TempStore puts its own store in place. Reopen creates a new one, so the override has to
        // follow it and must still end with the TempStore.
        services_test::TempStore disk;
        disk.Reopen();
        EXPECT_EQ(EngineStore::Get(), disk.store.get());
    }
    EXPECT_EQ(EngineStore::Overridden(), before);
}

// The game process is killed between an emergency save and the next push: a restart reads back
// everything the emergency save wrote.
TEST(PreferenceStore, KilledProcessKeepsWhatTheEmergencySaveWrote)
{
    services_test::TempFolder folder;
    const auto file = folder.path / "prefs.sqlite";
    // Forks before any store on this file is open, so no open database is shared by the two
    // processes: the child opens its own, and the parent opens one after the child has died.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        auto store = engine::KeyValueStore::Open(file);
        // No scoped override is needed here, as the child does not return from this block.
        EngineStore::Override(store.get());
        {
            engine::Engine engine;
            ManualMainThread mainThread;
            auto* object = engine.CreateObject("Prefs");
            auto* json = object->AddComponent<JSONSerializer>();
            auto* keys = object->AddComponent<SerializationKeyBuilder>();
            // No prefix is set, here or in the parent below. The two setups must build the same
            // keys, or the parent would find nothing.
            keys->Postfix = "AllKeys";
            auto* prefs = object->AddComponent<PreferenceManager>();
            SetInjected(*prefs, "serializer", static_cast<IJSONSerializer*>(json));
            SetInjected(*prefs, "mainThreadExecutor", static_cast<MainThread::IMainThreadExecutor*>(&mainThread));
            SetInjected(*prefs, "serializationKeyBuilder", static_cast<ISerializationKeyBuilder*>(keys));
            prefs->PostResolved();
            auto owned = std::make_shared<StringIntDictionaryValue>();
            owned->Items = {{"Currency/Money", 250}, {"Weapon/Pistol", 1}};
            prefs->SaveValue("BoughtItems", owned);
            prefs->SaveValue("PrivacyPolicyAcceptedKey", true);
            prefs->EmergencySave();
            prefs->SaveValue("AfterSave", 1); // never pushed
            // SIGKILL cannot be caught, so no destructor, exit handler or late flush runs. What
            // the parent reads is what the emergency save had already brought to the file.
            raise(SIGKILL);
        }
        // Would be reached only if the signal failed. _exit keeps the child from running on into
        // the remaining tests, and the normal exit then fails the WIFSIGNALED check.
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    auto store = engine::KeyValueStore::Open(file);
    // Declared after the store, so the override ends before the store is closed.
    const EngineStore::ScopedOverride inPlace(store.get());
    {
        engine::Engine engine;
        ManualMainThread mainThread;
        auto* object = engine.CreateObject("Prefs");
        auto* json = object->AddComponent<JSONSerializer>();
        auto* keys = object->AddComponent<SerializationKeyBuilder>();
        keys->Postfix = "AllKeys";
        auto* prefs = object->AddComponent<PreferenceManager>();
        SetInjected(*prefs, "serializer", static_cast<IJSONSerializer*>(json));
        SetInjected(*prefs, "mainThreadExecutor", static_cast<MainThread::IMainThreadExecutor*>(&mainThread));
        SetInjected(*prefs, "serializationKeyBuilder", static_cast<ISerializationKeyBuilder*>(keys));
        prefs->PostResolved();
        const auto owned = prefs->LoadValue<std::shared_ptr<StringIntDictionaryValue>>("BoughtItems", nullptr);
        ASSERT_NE(owned, nullptr);
        EXPECT_EQ(owned->Items.at("Currency/Money"), 250);
        EXPECT_EQ(owned->Items.at("Weapon/Pistol"), 1);
        EXPECT_TRUE(prefs->LoadValue<bool>("PrivacyPolicyAcceptedKey", false));
        // The default comes back because this save was made after the emergency save and no push
        // followed it.
        EXPECT_EQ(prefs->LoadValue<std::int32_t>("AfterSave", 0), 0);
        engine.DestroyImmediate(object);
    }
}

TEST(PreferenceWorker, RefusesAnEmptyAction)
{
    ManualMainThread mainThread;
    PreferenceManager::WorkingThreadExecuter worker(&mainThread);
    engine::ScopedLogCapture log;
    // An empty action is logged at once and dropped; it does not throw to the caller.
    worker.Run(nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "ExternalThreadExecutor: cannot run null action"));
    worker.Run([] { throw std::runtime_error("boom"); });
    // The order matters: the worker catches the exception and posts the report to mainThread, so
    // the log has it only after the wait and then the drain.
    worker.WaitIdle();
    mainThread.Drain();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "boom")) << "worker failures reach the main thread's log";
}

/// A main-thread executor that can be told it is gone: any call after that is a call into a destroyed bean.
class RetiringExecutor final : public MainThread::IMainThreadExecutor {
public:
    void Run(std::function<void()>, Zumbra::Velk::Common::EventController::EventContextType) override
    {
        // Drops the action and just counts the call, under the counter for before or after
        // retirement. The fields are atomic because the worker may call Run while the test sets
        // the flag.
        ++(retired ? callsAfterRetire : calls);
    }
    std::atomic<bool> retired{false};
    std::atomic<int> calls{0};
    std::atomic<int> callsAfterRetire{0};
};

/// A stored object whose serialisation on the worker waits until the test lets it go.
class GatedValue final : public IPreferenceObject {
public:
    // Takes a shared future, since the saved object and the copy made for the push both wait on
    // the same gate.
    explicit GatedValue(std::shared_future<void> gate) : gate_(std::move(gate)) {}
    const std::string& TypeName() const override
    {
        static const std::string name = "Test.GatedValue";
        return name;
    }
    bool IsJsonObject() const override { return true; }
    void WriteJson(engine::JsonWriter&) const override { gate_.wait(); }
    // The push works on a clone. It gets the same gate, as otherwise the worker would pass
    // straight through and the test would prove nothing.
    std::shared_ptr<IPreferenceObject> CloneObject() const override { return std::make_shared<GatedValue>(gate_); }

private:
    std::shared_future<void> gate_;
};

// At shutdown the main-thread executor may be destroyed while the store's worker still serialises a push
// handed over just before: what the worker produces then must not reach the executor.
TEST(PreferenceWorker, APushStillOnTheWorkerNeverReachesAnExecutorThatIsGone)
{
    TempStore disk;
    engine::Engine engine;
    RetiringExecutor executor;
    engine::SceneObject* object = engine.CreateObject("Prefs");
    auto* json = object->AddComponent<JSONSerializer>();
    auto* keys = object->AddComponent<SerializationKeyBuilder>();
    keys->Postfix = "AllKeys";
    auto* prefs = object->AddComponent<PreferenceManager>();
    SetInjected(*prefs, "serializer", static_cast<IJSONSerializer*>(json));
    SetInjected(*prefs, "mainThreadExecutor", static_cast<MainThread::IMainThreadExecutor*>(&executor));
    SetInjected(*prefs, "serializationKeyBuilder", static_cast<ISerializationKeyBuilder*>(keys));
    prefs->PostResolved();

    std::promise<void> release;
    prefs->SaveRawValue("Gate", PreferenceValue(std::shared_ptr<IPreferenceObject>(
                                    std::make_shared<GatedValue>(release.get_future().share()))));
    for (int i = 0; i < 31; ++i) {
        engine.Step(0.1f);
        prefs->MUpdate(); // the push is handed over; its values wait at the gate on the worker
    }
    // Set before the gate opens, so anything the worker posts from its held push is counted as a
    // call made too late.
    executor.retired = true; // the executor's object is destroyed first
    // Opens the gate before the object is destroyed: tearing the store down while its worker waits
    // here could hang the test.
    release.set_value();
    engine.DestroyImmediate(object); // then the store's
    engine.Step(0.1f);               // its memory goes at the end of the frame
    EXPECT_EQ(executor.callsAfterRetire.load(), 0);
}

} // namespace
