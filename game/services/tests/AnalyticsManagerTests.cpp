/*
 * Checks how AnalyticsManager turns a table of configured events into adapter calls at its start,
 * on later sends and after it is switched off. A world puts the manager and a dummy adapter on one
 * engine object and wires in a fixed clock, fake preferences and the table; the test then seeds
 * what it needs and starts the manager with PostResolved. What the adapter receives lands in a
 * static log, which the tests compare line by line. Retention rests on two saved values, the first
 * open time and the last retention day sent, so copying or seeding the preferences stands for an
 * earlier run.
 */
#include "game/services/meta/AnalyticsManager.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "game/services/tests/ServiceDoubles.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace services2_test;
using namespace Zumbra::Velk::Global::Analytics;
using Zumbra::Velk::Global::DateTime;
using Zumbra::Velk::Global::DateTimeKind;

namespace {

class FixedClock final : public Zumbra::Velk::Global::Time::ITimeManager {
public:
    DateTime now = *DateTime::FromParts(2026, 3, 1, 12, 0, 0, 0, DateTimeKind::Local, 60);
    DateTime GetCurrentDateTime() const override { return now; }
    // The half millisecond shows that the fraction is dropped: the first start expects
    // velk_open_time = 1772366400000.
    double GetCurrentUTCUnixMilliseconds() const override { return 1772366400000.5; }
};

// Builds a new table on each call, because starting the manager cleans event names in the record
// it was given and one test appends a row. There is deliberately no row for ShopOpen or for a
// retention day 3, since tests rely on both being absent.
std::shared_ptr<AnalyticsEvents> Table()
{
    auto events = std::make_shared<AnalyticsEvents>();
    events->Events = std::vector<AnalyticsEvent>{
        {"start", AnalyticsEventType::SessionStart, "ss", "", ""},
        {"d0", AnalyticsEventType::RetentionDay0, "r0", "", ""},
        {"d7", AnalyticsEventType::RetentionDay7, "r7", "", ""},
        {"ret", AnalyticsEventType::RetentionUserReturn, "rr", "", ""},
        {"quest", AnalyticsEventType::QuestStart, "qs", "quest", "q_"},
        {"fps", AnalyticsEventType::FPS, "fp", "v", "1"},
    };
    return events;
}

// Member order matters: the engine must exist before it creates the object, and the object before
// its components are added. The constructor only wires the manager and does not start it, so a
// test can still change preferences or the clock before calling PostResolved.
struct AnalyticsWorld {
    engine::Engine engine;
    FakePreferences prefs;
    FixedClock clock;
    engine::SceneObject* object = engine.CreateObject("Analytics");
    AnalyticsManager* manager = object->AddComponent<AnalyticsManager>();
    DummyAnalyticsAdapter* adapter = object->AddComponent<DummyAnalyticsAdapter>();

    explicit AnalyticsWorld(std::shared_ptr<AnalyticsEvents> events = Table())
    {
        manager->analyticsEvents = engine::AssetRef<AnalyticsEvents>("", std::move(events));
        manager->preferenceManager = &prefs;
        manager->timeManager = &clock;
    }
    // The log is static, so a second world reads the same list as the first. The exact comparisons
    // hold only while a new world's start leaves no lines from an earlier one.
    std::vector<std::string>& Lines() { return DummyAnalyticsAdapter::LogList; }
};

TEST(AnalyticsManager, MissingAssetOrEventsFailsAtStart)
{
    // Two ways to have no events: no asset at all, and an asset whose optional Events was never
    // set. Both must end in the same exception and message.
    for (auto events : {std::shared_ptr<AnalyticsEvents>(), std::make_shared<AnalyticsEvents>()}) {
        AnalyticsWorld w(events);
        try {
            w.manager->PostResolved();
            FAIL();
        } catch (const FileNotFoundException& e) {
            EXPECT_STREQ(e.what(), "AnalyticsEvents configuration asset is missing or .Events are null");
        }
    }
}

// Read from a file, a table that names no "Events" is a missing table, while an empty one is a table.
TEST(AnalyticsManager, EventsAssetReadFromAFile)
{
    // The directory only gives the database a root; the text to read is passed in directly, and
    // the file name beside it need not exist.
    engine::AssetDatabase assets{std::filesystem::temp_directory_path()};
    struct Case {
        const char* text;
        bool starts;
    };
    const Case cases[] = {
        {R"({"$type": "Zumbra.Velk.Global.Analytics.AnalyticsEvents"})", false},
        {R"({"$type": "Zumbra.Velk.Global.Analytics.AnalyticsEvents", "Events": []})", true},
        {R"({"$type": "Zumbra.Velk.Global.Analytics.AnalyticsEvents", "Events": [
            {"Name": "start", "Type": "SessionStart", "EventName": " s-s ", "ValueName": "", "Value": ""}]})",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        engine::ObjectPtr read = assets.ReadAsset(c.text, "AnalyticsEvents.asset.json", &error);
        ASSERT_TRUE(read) << error;
        // The object read is type-erased, so its own type information converts the pointer to
        // AnalyticsEvents before the static_cast.
        auto* table = static_cast<AnalyticsEvents*>(read.View().type->CastTo(read.View().ptr, engine::TypeOf<AnalyticsEvents>()));
        ASSERT_NE(table, nullptr);
        // The world and this test share the copy, which is how the cleaned name can be seen below
        // after the start: " s-s " becomes "ss".
        auto events = std::make_shared<AnalyticsEvents>(*table);
        AnalyticsWorld w(events);
        if (!c.starts) {
            EXPECT_THROW(w.manager->PostResolved(), FileNotFoundException);
            continue;
        }
        ASSERT_NO_THROW(w.manager->PostResolved());
        if (!events->Events->empty()) {
            EXPECT_EQ(events->Events->at(0).EventName, "ss") << "cleaned in the asset's own record";
            EXPECT_EQ(w.Lines().at(0), "DummyAnalyticsAdapter: ss");
        }
    }
}

TEST(AnalyticsManager, KindConfiguredTwiceFails)
{
    auto events = Table();
    // Name and event name differ from the first FPS row, so the clash comes from the kind alone.
    events->Events->push_back({"again", AnalyticsEventType::FPS, "f2", "", ""});
    AnalyticsWorld w(events);
    EXPECT_THROW(w.manager->PostResolved(), std::invalid_argument);
}

TEST(AnalyticsManager, FixValueCleansAndCuts)
{
    struct Case {
        const char* in;
        std::size_t max;
        const char* out;
        bool error;
    };
    // Cleaning comes before measuring: the first value becomes "PlayedTenSecs", 13 characters, and
    // is then cut to "Pl" with an error. A length equal to the maximum, as in "ab" with 2, is
    // neither cut nor logged. Underscores stay, while spaces, tabs, dashes and non-ASCII letters
    // go.
    const Case cases[] = {
        {"  Played Ten-Secs ", 2, "Pl", true},
        {"ab", 2, "ab", false},
        {" a_b\t", 10, "a_b", false},
        {"é1€2", 10, "12", false},
        {"", 10, "", false},
    };
    for (const Case& c : cases) {
        engine::ScopedLogCapture log;
        EXPECT_EQ(AnalyticsManager::FixValue(c.in, c.max), c.out) << c.in;
        EXPECT_EQ(log.Contains(engine::LogLevel::Error, "Analytic value"), c.error) << c.in;
    }
    engine::ScopedLogCapture log;
    AnalyticsManager::FixValue("PlayedT enSe-cs", 2);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Analytic value [PlayedTenSecs] length is 13, but max is 2"));
}

TEST(AnalyticsManager, FirstStartSetsOpenTimeAndDayZeroOnce)
{
    AnalyticsWorld w;
    w.manager->PostResolved();
    EXPECT_EQ(w.Lines(), (std::vector<std::string>{"DummyAnalyticsAdapter: ss",
                                                   "DummyAnalyticsAdapter: SetUserProperty velk_open_time = 1772366400000",
                                                   "DummyAnalyticsAdapter: r0"}));
    EXPECT_EQ(w.prefs.Get<int>("RetentionDaySent"), 0);

    AnalyticsWorld again;
    // Carrying the saved values over makes this a second run. One hour later is still day zero,
    // which RetentionDaySent already records, so only the session start is sent.
    again.prefs.values = w.prefs.values;
    again.clock.now = w.clock.now.AddMilliseconds(3'600'000);
    again.manager->PostResolved();
    EXPECT_EQ(again.Lines(), (std::vector<std::string>{"DummyAnalyticsAdapter: ss"}));
}

TEST(AnalyticsManager, RetentionDays)
{
    struct Case {
        int days;
        std::vector<std::string> retention;
    };
    const Case cases[] = {
        {3, {"DummyAnalyticsAdapter: rr"}},
        {7, {"DummyAnalyticsAdapter: r7", "DummyAnalyticsAdapter: rr"}},
    };
    for (const Case& c : cases) {
        AnalyticsWorld w;
        // The extra second puts the first opening just over the whole number of days ago: 3 days
        // and 1 second count as 3. Day 3 has no row of its own, so only the return event follows,
        // while day 7 sends its own event first.
        w.prefs.SaveValue<DateTime>("FirstOpenDateTime", w.clock.now.AddMilliseconds(-86'400'000.0 * c.days - 1000));
        w.prefs.SaveValue<int>("RetentionDaySent", 0);
        w.manager->PostResolved();
        std::vector<std::string> expected{"DummyAnalyticsAdapter: ss"};
        expected.insert(expected.end(), c.retention.begin(), c.retention.end());
        EXPECT_EQ(w.Lines(), expected) << c.days;
        EXPECT_EQ(w.prefs.Get<int>("RetentionDaySent"), c.days);
    }
}

TEST(AnalyticsManager, ValuesParametersAndDisabledState)
{
    AnalyticsWorld w;
    w.manager->PostResolved();
    DummyAnalyticsAdapter::ResetLog();
    w.manager->SendEvent(AnalyticsEventType::QuestStart, "12");
    // The extra parameter does not replace the configured pair: "fp, v, 1" comes first, then "fps
    // = 58" on its own line.
    w.manager->SendEventParams(AnalyticsEventType::FPS, "fps", "58");
    w.manager->SendEvent(AnalyticsEventType::Disabled);
    EXPECT_EQ(w.Lines(), (std::vector<std::string>{"DummyAnalyticsAdapter: qs, quest, q_12",
                                                   "DummyAnalyticsAdapter: fp, v, 1\nfps = 58\n"}));

    w.manager->SetAnalyticsEnabled(false);
    DummyAnalyticsAdapter::ResetLog();
    engine::ScopedLogCapture log;
    // A kind without a row is reported at Info level even while analytics is off. The calls after
    // log.Clear() must leave no trace, neither in the engine log nor in the adapter's.
    w.manager->SendEvent(AnalyticsEventType::ShopOpen);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "aaa_ShopOpen_not exist"));
    log.Clear();
    w.manager->SendEventParams(AnalyticsEventType::ShopOpen, AnalyticsParameters{{"a", "b"}});
    w.manager->SendEvent(AnalyticsEventType::QuestStart);
    w.manager->SetUserProperty("audience_number", "3");
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_TRUE(w.Lines().empty());
}

TEST(AnalyticsAdapters, ConcatEventName)
{
    FirebaseAnalyticsAdapter adapter;
    EXPECT_EQ(adapter.ConcatEventName("qs", "quest", std::string("q1")), "qs_quest_q1");
    EXPECT_EQ(adapter.ConcatEventName("qs", "", std::string("q1")), "qs_q1");
    EXPECT_EQ(adapter.ConcatEventName("qs", "quest", std::string()), "qs_quest");
    EXPECT_EQ(adapter.ConcatEventName("qs", "", std::nullopt), "qs_");
}

} // namespace
