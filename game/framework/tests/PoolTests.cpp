/*
 * Tests the pool manager's cycle of taking a copy of a template, using it and returning it. The
 * fixture makes templates in the engine's template scene, and small components count the Init and
 * DeInit calls that the pool makes on the copies. The tests follow a copy by its address, since a
 * returned object is handed out again, and cover nested, repeated, delayed and refused calls.
 */
#include "game/framework/pool/PoolManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace Zumbra::Velk::Common::Pool;

namespace {

class Counting final : public engine::Component, public IInitable {
    ENGINE_COMPONENT(Counting, engine::Component)
public:
    void Init() override { ++inits; }
    void DeInit() override { ++deinits; }
    int inits = 0;
    int deinits = 0;
};

/// Takes a copy of another template in its Init and returns it in its DeInit, as a gun takes its magazine.
class Nesting final : public engine::Component, public IInitable {
    ENGINE_COMPONENT(Nesting, engine::Component)
public:
    // Static because the pool creates the copy and runs Init within one GetFromPool call, which
    // gives a test no chance to fill in fields of the copy. Both pointers must be set before a
    // template with this component is taken.
    static inline PoolManager* pool = nullptr;
    static inline engine::SceneObject* inner = nullptr;
    engine::SceneObject* taken = nullptr;
    // Re-enters the pool while the outer GetFromPool is still running its Init calls; DeInit does
    // the same to ReturnToPool.
    void Init() override { taken = &pool->GetFromPool(*inner); }
    void DeInit() override { pool->ReturnToPool(taken); }
};

} // namespace

ENGINE_REFLECT(Counting, "Test.Counting") { t.Implements<IInitable>(); }
ENGINE_REFLECT(Nesting, "Test.Nesting") { t.Implements<IInitable>(); }

namespace {

struct PoolTest : ::testing::Test {
    engine::Engine engine;
    // Uses `engine`, so it has to stay declared after it: members are initialised in the order of
    // declaration.
    PoolManager* pool = engine.CreateObject("Pool")->AddComponent<PoolManager>();

    engine::SceneObject* Template(const std::string& name, int initables = 1)
    {
        engine::SceneObject* t = engine.TemplateScene().CreateObject(name);
        for (int i = 0; i < initables; ++i) {
            t->AddComponent<Counting>();
        }
        return t;
    }
};

} // namespace

TEST_F(PoolTest, PoolsGrowOneCopyAtATimeAndReuseTheLastReturned)
{
    engine::SceneObject* bullet = Template("Bullet");
    engine::SceneObject& first = pool->GetFromPool(*bullet, {1, 2, 3}, engine::Quaternion::Identity());
    EXPECT_EQ(pool->ConfigOf(*bullet)->Made, 1);
    EXPECT_TRUE(first.ActiveInHierarchy());
    EXPECT_EQ(first.GetTransform()->Position(), engine::Vector3(1, 2, 3));
    engine::SceneObject& second = pool->GetFromPool(*bullet);
    EXPECT_EQ(pool->ConfigOf(*bullet)->Made, 2);
    EXPECT_NE(&first, &second);
    EXPECT_EQ(pool->TemplateOf(&second), bullet);
    EXPECT_TRUE(pool->ReturnToPool(&first));
    EXPECT_FALSE(first.ActiveInHierarchy());
    // `second` is still out, so the returned `first` is the one free copy and has to come back
    // instead of a third being made. Both are then in use again.
    EXPECT_EQ(&pool->GetFromPool(*bullet), &first);
    EXPECT_EQ(pool->ConfigOf(*bullet)->ItemsInUse, 2);
}

TEST_F(PoolTest, TemplatesWithTheSameNameKeepTheirOwnPools)
{
    // The two templates differ only by tag. A pool looked up by name would hand out an "Untagged"
    // car for the blue one.
    engine::SceneObject* red = Template("Car");
    engine::SceneObject* blue = Template("Car");
    blue->SetTag("Blue");
    EXPECT_EQ(pool->GetFromPool(*red).Tag(), "Untagged");
    EXPECT_EQ(pool->GetFromPool(*blue).Tag(), "Blue");
}

TEST_F(PoolTest, TakeAtTheLimitWarnsAndStillHandsOutACopy)
{
    engine::SceneObject* mark = Template("Mark", 0);
    for (int i = 0; i < 100; ++i) {
        pool->GetFromPool(*mark);
    }
    // The capture starts after the first 100 takes, so the warning it finds belongs to take 101.
    engine::ScopedLogCapture log;
    engine::SceneObject& extra = pool->GetFromPool(*mark);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "PoolManager: pool, named Mark exceed maximum object count 100"));
    EXPECT_TRUE(extra.ActiveInHierarchy());
}

TEST_F(PoolTest, ReturnsOfForeignAndAlreadyReturnedObjects)
{
    engine::SceneObject* bullet = Template("Bullet");
    engine::SceneObject& copy = pool->GetFromPool(*bullet);
    EXPECT_TRUE(pool->ReturnToPool(&copy));
    EXPECT_TRUE(pool->ReturnToPool(&copy)) << "a free copy lies under the pool manager";
    engine::SceneObject* stranger = engine.CreateObject("Stranger");
    EXPECT_FALSE(pool->ReturnToPool(stranger));
    EXPECT_TRUE(stranger->ActiveSelf());
    EXPECT_FALSE(pool->ReturnToPool(static_cast<engine::SceneObject*>(nullptr)));
    EXPECT_EQ(copy.GetComponent<Counting>()->deinits, 1) << "the second return does nothing";
}

TEST_F(PoolTest, EachInitableRunsOncePerTakeAndReturn)
{
    engine::SceneObject* npc = Template("Npc", 2);
    engine::SceneObject& copy = pool->GetFromPool(*npc);
    pool->ReturnToPool(&copy);
    // This take gets the same object back, so its counters go on from the first round: two takes
    // and one return give 2 and 1.
    pool->GetFromPool(*npc);
    std::vector<Counting*> parts;
    copy.GetComponents(parts);
    ASSERT_EQ(parts.size(), 2u);
    for (const Counting* part : parts) {
        EXPECT_EQ(part->inits, 2);
        EXPECT_EQ(part->deinits, 1);
    }
}

TEST_F(PoolTest, TakesAndReturnsInsideInitAndDeInitLeaveEveryInitableCalledOnce)
{
    engine::SceneObject* magazine = Template("Magazine", 2);
    engine::SceneObject* gun = engine.TemplateScene().CreateObject("Gun");
    // One Counting stands before Nesting and one after it, so the calls on the gun are interrupted
    // halfway by those on the magazine. If the inner call disturbed the outer one's progress, a
    // counter here would end at 0 or 2 instead of 1.
    gun->AddComponent<Counting>();
    gun->AddComponent<Nesting>();
    gun->AddComponent<Counting>();
    Nesting::pool = pool;
    Nesting::inner = magazine;

    engine::SceneObject& copy = pool->GetFromPool(*gun);
    auto* taker = copy.GetComponent<Nesting>();
    ASSERT_NE(taker->taken, nullptr);
    engine::SceneObject* taken = taker->taken;
    pool->ReturnToPool(&copy);
    for (engine::SceneObject* object : {&copy, taken}) {
        std::vector<Counting*> parts;
        object->GetComponents(parts);
        ASSERT_EQ(parts.size(), 2u) << object->Name();
        for (const Counting* part : parts) {
            EXPECT_EQ(part->inits, 1) << object->Name();
            EXPECT_EQ(part->deinits, 1) << object->Name();
        }
    }
    EXPECT_FALSE(taken->ActiveSelf()) << "returned by the gun's DeInit";
}

TEST_F(PoolTest, DelayedReturnFiresUnlessTheCopyWasReturnedOrTakenAgain)
{
    engine::SceneObject* fx = Template("Fx");
    engine::SceneObject& copy = pool->GetFromPool(*fx);
    EXPECT_TRUE(pool->ReturnToPoolWithDelay(&copy, 0.5f));
    // 40 frames of 0.02 make 0.8 seconds, enough for the 0.5 delay to run out.
    engine.RunFrames(40, 0.02f);
    EXPECT_FALSE(copy.ActiveInHierarchy()) << "returned after its delay";

    engine::SceneObject& again = pool->GetFromPool(*fx);
    ASSERT_EQ(&again, &copy);
    pool->ReturnToPoolWithDelay(&again, 0.5f);
    // The direct return comes before the delayed one is due, and the next take hands the same
    // object to a new user. The frames below run past the old due time, when the pending return
    // must find that it no longer applies.
    pool->ReturnToPool(&again);
    engine::SceneObject& newUser = pool->GetFromPool(*fx);
    ASSERT_EQ(&newUser, &copy);
    engine.RunFrames(40, 0.02f);
    EXPECT_TRUE(newUser.ActiveInHierarchy()) << "the stale delayed return must not take the copy from its new user";
    EXPECT_FALSE(pool->ReturnToPoolWithDelay(engine.CreateObject("Other"), 1.0f));
}

TEST_F(PoolTest, BeforeReturnCallbacksRunNewestFirstOnceAndSurviveFailures)
{
    engine::SceneObject* fx = Template("Fx");
    engine::SceneObject& copy = pool->GetFromPool(*fx);
    std::vector<int> order;
    pool->AddBeforeReturnEvent(&copy, [&](engine::SceneObject&) { order.push_back(1); });
    // Throws between the other two on purpose. Run newest first, the order is 3, the failure, then
    // 1, so the 1 in the list proves that older callbacks still run after an exception.
    pool->AddBeforeReturnEvent(&copy, [&](engine::SceneObject&) { throw std::runtime_error("callback broke"); });
    pool->AddBeforeReturnEvent(&copy, [&](engine::SceneObject&) { order.push_back(3); });
    engine::ScopedLogCapture log;
    pool->ReturnToPool(&copy);
    EXPECT_EQ(order, (std::vector<int>{3, 1}));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "callback broke"));
    // A second round without new callbacks: the list would grow past two entries if the old ones
    // were still attached. After it the copy is free, and adding a callback to a free copy is
    // refused.
    pool->GetFromPool(*fx);
    pool->ReturnToPool(&copy);
    EXPECT_EQ(order.size(), 2u) << "callbacks run at one return only";
    EXPECT_FALSE(pool->AddBeforeReturnEvent(&copy, [](engine::SceneObject&) {}));
}

TEST_F(PoolTest, CopiesAreRejectedAsTemplates)
{
    engine::SceneObject* bullet = Template("Bullet");
    engine::SceneObject& copy = pool->GetFromPool(*bullet);
    try {
        // A copy must not become the source of another pool, so the call has to throw before it
        // hands anything out.
        pool->GetFromPool(copy);
        FAIL();
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "Template based objects are only allowed");
    }
}
