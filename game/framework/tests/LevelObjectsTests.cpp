/*
 * Tests how level objects are generated from listed data and how their visibility then follows the
 * distance to the player. The fixture supplies an inactive template and handlers filled with
 * numbered entries. Some tests step the engine, so that the manager's own timing is measured;
 * others call generateObjects or Pass directly and leave the clock out. Results are read back from
 * the handler's child transforms, the visibility and active flags, and the captured log.
 */
#include "game/framework/common/LevelObjectsManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <gtest/gtest.h>

using namespace Zumbra::Velk::Common::LevelObjects;
using engine::Vector3;

namespace {

struct LevelObjectsTest : ::testing::Test {
    engine::Engine engine;
    engine::SceneObject* treeTemplate = nullptr;

    LevelObjectsTest()
    {
        treeTemplate = engine.CreateObject("TreeTemplate");
        // With the template switched off, the later check that a generated tree is active in the
        // hierarchy also proves that generation switches its copies on.
        treeTemplate->SetActive(false);
        treeTemplate->AddComponent<RunTimeGenObj>()->templateName = "Tree";
    }

    // Entry i stands at x = i and is named "Tree" plus i, so a test can tell which entry a child
    // came from: Handler(2) describes Tree0 at x 0 and Tree1 at x 1.
    LevelObjectsHandler* Handler(int objects)
    {
        auto data = std::make_shared<LevelObjectsData>();
        for (int i = 0; i < objects; ++i) {
            LevelObjectsData::LevelObjectsClass entry;
            entry.position = Vector3(static_cast<float>(i), 0, 5);
            entry.scale = Vector3(2, 2, 2);
            entry.templateName = "Tree";
            entry.objectName = "Tree" + std::to_string(i);
            data->list.push_back(entry);
        }
        auto* handler = engine.CreateObject("Handler")->AddComponent<LevelObjectsHandler>();
        handler->listData = engine::AssetRef<LevelObjectsData>("", data);
        handler->templateObjectsToGenerate.emplace_back(treeTemplate);
        return handler;
    }
    static int Children(const LevelObjectsHandler& handler)
    {
        return static_cast<int>(handler.GetTransform()->Children().size());
    }
};

} // namespace

TEST_F(LevelObjectsTest, HandlersGenerateOnePerDelayThenHelpersSwitchOn)
{
    LevelObjectsHandler* handlers[] = {Handler(2), Handler(1), Handler(3)};
    engine::SceneObject* props = engine.CreateObject("PDO");
    engine::SceneObject* batching = engine.CreateObject("Batching");
    props->SetActive(false);
    batching->SetActive(false);
    engine::SceneObject* managerObject = engine.CreateObject("LevelObjects");
    auto* manager = managerObject->AddComponent<LevelObjectsManager>();
    manager->pDOHelper = engine::Handle<engine::SceneObject>(props);
    manager->semiStaticBatchingHelper = engine::Handle<engine::SceneObject>(batching);
    for (LevelObjectsHandler* handler : handlers) {
        manager->levelObjectsHandlers.emplace_back(handler);
    }

    // Game time is not negative here, so -1 marks an event not yet seen and each time is recorded
    // only once. The loop covers 120 / 60 = 2 seconds, well past the last expected event at 1.2.
    float firstGenerated = -1.0f;
    float helpersOn = -1.0f;
    for (int frame = 0; frame < 120; ++frame) {
        engine.Step(1.0f / 60.0f);
        if (firstGenerated < 0.0f && Children(*handlers[0]) > 0) {
            firstGenerated = engine::Time::GameTime();
        }
        if (helpersOn < 0.0f && props->ActiveSelf()) {
            helpersOn = engine::Time::GameTime();
        }
    }
    // The times fit a delay of 0.3 seconds: the three handlers at 0.3, 0.6 and 0.9, then the
    // helpers at 1.2. The tolerances allow a little over two and three frames.
    EXPECT_NEAR(firstGenerated, 0.3f, 0.04f);
    EXPECT_NEAR(helpersOn, 1.2f, 0.06f);
    EXPECT_TRUE(batching->ActiveSelf());
    EXPECT_FALSE(managerObject->ActiveSelf());
    EXPECT_EQ(Children(*handlers[2]), 3);

    engine::Transform* made = handlers[0]->GetTransform()->Children()[1];
    EXPECT_EQ(made->GetSceneObject()->Name(), "Tree1");
    EXPECT_EQ(made->LocalScale(), Vector3(2, 2, 2));
    EXPECT_EQ(made->Position(), Vector3(1, 0, 5));
    EXPECT_TRUE(made->GetSceneObject()->ActiveInHierarchy());
}

TEST_F(LevelObjectsTest, HandlerWithGeneratedChildrenGeneratesNothingAgain)
{
    LevelObjectsHandler* handler = Handler(2);
    handler->generateObjects(true);
    ASSERT_EQ(Children(*handler), 2);
    // A repeated generation would leave four children. ListObjects is checked as well, because it
    // could grow even if the child count did not.
    handler->generateObjects(true);
    EXPECT_EQ(Children(*handler), 2);
    EXPECT_EQ(handler->ListObjects().size(), 2u);
}

TEST_F(LevelObjectsTest, UnknownTemplateIsSkippedWithAWarning)
{
    LevelObjectsHandler* handler = Handler(1);
    auto data = std::make_shared<LevelObjectsData>();
    // The handler knows only the "Tree" template, so this entry, which replaces the list made by
    // Handler(1), finds no match.
    data->list.push_back({});
    data->list.back().templateName = "Lamp";
    handler->listData = engine::AssetRef<LevelObjectsData>("", data);
    engine::ScopedLogCapture log;
    handler->generateObjects(true);
    EXPECT_EQ(Children(*handler), 0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Lamp"));
}

TEST_F(LevelObjectsTest, AppearanceFollowsTheDistanceToThePlayer)
{
    engine::SceneObject* player = engine.CreateObject("Player");
    struct Case {
        float distance;
        bool startsActive;
        bool active;
    } cases[] = {{49.0f, false, true}, {50.0f, true, false}, {10.0f, true, true}, {80.0f, false, false}};
    std::vector<engine::SceneObject*> objects;
    for (const Case& c : cases) {
        engine::SceneObject* object = engine.CreateObject("Obj");
        object->GetTransform()->SetPosition(Vector3(c.distance, 0, 0));
        object->AddComponent<RunTimeGenObj>();
        if (!c.startsActive) {
            object->SetActive(false); // it remembers where it was switched off
        }
        objects.push_back(object);
    }
    // The manager lists the active ones when created; inactive ones are passed over in this test.
    for (engine::SceneObject* object : objects) {
        object->SetActive(true);
    }
    auto* manager = engine.CreateObject("Appearance")->AddComponent<ObjAppearanceManager>();
    manager->player = engine::Handle<engine::Transform>(player->GetTransform());
    ASSERT_EQ(manager->List().size(), objects.size());
    for (std::size_t i = 0; i < objects.size(); ++i) {
        if (!cases[i].startsActive) {
            // Switched off only after the manager has listed all four. The object at 49 then shows
            // that a pass reaches inactive objects too and switches them back on.
            objects[i]->SetActive(false);
        }
    }
    manager->Pass();
    for (std::size_t i = 0; i < objects.size(); ++i) {
        EXPECT_EQ(objects[i]->ActiveSelf(), cases[i].active) << "distance " << cases[i].distance;
    }
}

TEST_F(LevelObjectsTest, PassesVisitAllObjectsInTurn)
{
    engine::SceneObject* player = engine.CreateObject("Player");
    // Since each visited object becomes invisible, the number still visible tells how far the
    // passes have come.
    player->GetTransform()->SetPosition(Vector3(1000, 0, 0)); // every object is far away
    for (int i = 0; i < 300; ++i) {
        engine.CreateObject("Obj")->AddComponent<RunTimeGenObj>();
    }
    auto* manager = engine.CreateObject("Appearance")->AddComponent<ObjAppearanceManager>();
    manager->player = engine::Handle<engine::Transform>(player->GetTransform());
    auto activeCount = [&] {
        int active = 0;
        for (const auto& object : manager->List()) {
            active += object->isVisible ? 1 : 0;
        }
        return active;
    };
    // One pass handles 101 objects, so 199 and then 98 remain, and the third pass takes the rest.
    const int expected[] = {300 - 101, 300 - 202, 0};
    for (int pass = 0; pass < 3; ++pass) {
        const float until = engine::Time::GameTime() + 0.9f;
        // The loop stops as soon as the expected count appears, which keeps the clock close to the
        // moment of the pass. Three passes 0.9 apart therefore end near 2.7.
        while (engine::Time::GameTime() <= until + 0.02f && activeCount() != expected[pass]) {
            engine.Step(1.0f / 60.0f);
        }
        EXPECT_EQ(activeCount(), expected[pass]) << "pass " << pass;
    }
    EXPECT_NEAR(engine::Time::GameTime(), 2.7f, 0.1f);

    manager->processOneFrame = -1;
    // The player now stands among the hidden objects, so a pass that visited even one of them
    // would raise the count above 0.
    player->GetTransform()->SetPosition(Vector3::Zero());
    manager->Pass();
    EXPECT_EQ(activeCount(), 0) << "a negative batch size stops the passes";
}
