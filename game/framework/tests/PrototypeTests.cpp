// Prototype beans: pooled template copies whose beans are injected at each take and cleared at
// each return, with local registries, masters and loss notifications.

#include "game/framework/container/Contexts.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Zumbra::Corvane::Core;

namespace {

// Callbacks of the test beans append here in the order they run, so a test can compare a whole
// sequence. It sits at file level because the beans hold no link to the fixture, and its entries
// outlive a test until SetUp empties it.
std::vector<std::string> g_events;

class IWheel : public virtual IBean {
public:
    ENGINE_INTERFACE(IWheel, "Test.IWheel", IBean)
};
class ICar : public virtual IBean {
public:
    ENGINE_INTERFACE(ICar, "Test.ICar", IBean)
};
class ITrailer : public virtual IBean {
public:
    ENGINE_INTERFACE(ITrailer, "Test.ITrailer", IBean)
};

class WheelBean final : public engine::Component, public IWheel {
    ENGINE_COMPONENT(WheelBean, engine::Component)
};

class CarBean final : public engine::Component, public ICar, public IPostResolved, public IPreReturned {
    ENGINE_COMPONENT(CarBean, engine::Component)
public:
    void PostResolved() override { g_events.push_back("Car.PostResolved"); }
    void PreReturned() override { g_events.push_back("Car.PreReturned"); }
    // Filled at a take and null again after a return, so the value holds good just while the copy
    // is out.
    IWheel* wheel = nullptr;
};

class TrailerBean final : public engine::Component, public ITrailer, public IPostResolved, public IPreReturned {
    ENGINE_COMPONENT(TrailerBean, engine::Component)
public:
    void PostResolved() override { g_events.push_back("Trailer.PostResolved"); }
    void PreReturned() override { g_events.push_back("Trailer.PreReturned"); }
    // The Trailer template has no wheel child, so this pointer has to come from a master or from
    // the singletons.
    IWheel* wheel = nullptr;
};

/// A bean class with an Inject field of its own below a derived bean class with another.
class LorryBase : public engine::Component, public ICar {
    ENGINE_TYPE(LorryBase, engine::Component)
public:
    IWheel* baseWheel = nullptr;
};
class LorryBean final : public LorryBase {
    ENGINE_COMPONENT(LorryBean, LorryBase)
public:
    IWheel* ownWheel = nullptr;
};

// Reads the name of the lost object during the notification, so the object must still exist at
// that point.
class Watcher final : public engine::Component, public IKnowALoss {
    ENGINE_COMPONENT(Watcher, engine::Component)
public:
    void KnowALoss(engine::SceneObject* lost, IBean*) override { g_events.push_back("Lost " + lost->Name()); }
};

} // namespace

ENGINE_REFLECT(WheelBean, "Test.WheelBean") { t.Implements<IWheel>(); }
ENGINE_REFLECT(CarBean, "Test.CarBean")
{
    t.Implements<ICar, IPostResolved, IPreReturned>();
    ENGINE_INJECT(wheel);
}
ENGINE_REFLECT(TrailerBean, "Test.TrailerBean")
{
    t.Implements<ITrailer, IPostResolved, IPreReturned>();
    ENGINE_INJECT(wheel);
}
ENGINE_REFLECT(Watcher, "Test.Watcher") { t.Implements<IKnowALoss>(); }
ENGINE_REFLECT(LorryBase, "Test.LorryBase")
{
    t.Implements<ICar>();
    ENGINE_INJECT(baseWheel);
}
// Names ownWheel alone. baseWheel is declared in the block of LorryBase, so injecting and clearing
// must visit the base type as well.
ENGINE_REFLECT(LorryBean, "Test.LorryBean") { ENGINE_INJECT(ownWheel); }

namespace {

// Builds two templates in the template scene and a "Garage" scene whose context knows the presets
// as singletons and Car as a prototype. Trailer is left out of the context on purpose of the
// tests: some hand it over directly, others expect the lookup to fail. The raw pointers are
// borrowed from the engine, which is the first member and so is destroyed last.
struct PrototypeTest : ::testing::Test {
    engine::Engine engine;
    engine::SceneObject* car = nullptr;
    engine::SceneObject* trailer = nullptr;
    GlobalContext* context = nullptr;
    WheelBean* singletonWheel = nullptr;
    Watcher* watcher = nullptr;

    void SetUp() override
    {
        g_events.clear();
        car = engine.TemplateScene().CreateObject("Car");
        car->SetActive(false);
        car->AddComponent<CarBean>();
        engine::SceneObject* wheelObject = engine.TemplateScene().CreateObject("Wheel");
        // The wheel hangs below the Car, so a copy of the template brings a WheelBean of its own.
        wheelObject->GetTransform()->SetParent(car->GetTransform());
        wheelObject->AddComponent<WheelBean>();
        trailer = engine.TemplateScene().CreateObject("Trailer");
        trailer->SetActive(false);
        trailer->AddComponent<TrailerBean>();

        engine.Scenes().RegisterScene("Garage", [this](engine::Scene& scene) {
            engine::SceneObject* presets = scene.CreateObject("Presets");
            presets->SetActive(false);
            presets->AddComponent<WheelBean>();
            presets->AddComponent<Watcher>();
            context = scene.CreateObject("Corvane")->AddComponent<GlobalContext>();
            // Both lists are filled after AddComponent has returned, so the context must read them
            // later than its own creation.
            context->SingletonBeanPresetObjects.emplace_back(presets);
            context->PrototypeBeanTemplateObjects.emplace_back(car);
        });
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs with a null
        // context.
        ASSERT_TRUE(engine.Scenes().LoadScene("Garage").Ok());
        singletonWheel = engine.FindObjectOfType<WheelBean>();
        watcher = engine.FindObjectOfType<Watcher>();
    }
};

} // namespace

TEST_F(PrototypeTest, ATakeInjectsFromTheCopyBeforeTheSingletonsAndResolvesEachTime)
{
    auto* bean = context->CreatePrototype<CarBean>();
    ASSERT_NE(bean, nullptr);
    engine::SceneObject* own = context->GetOwnSceneObject(bean);
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->ActiveSelf());
    EXPECT_NE(bean->wheel, singletonWheel);
    // The injected wheel is the child inside this very copy, which shows that the copy's beans win
    // over the singleton of the same interface.
    EXPECT_EQ(bean->wheel, own->GetComponentInChildren<WheelBean>(true));
    EXPECT_EQ(context->GetBean<IWheel>(bean), bean->wheel) << "the copy's own registry first";
    EXPECT_EQ(context->GetBean<IWheel>(), singletonWheel);
    EXPECT_EQ(context->TemplateOf(own), car);

    EXPECT_TRUE(context->ReturnBean(bean));
    EXPECT_EQ(bean->wheel, nullptr) << "cleared at return";
    EXPECT_FALSE(own->ActiveSelf());
    // A second return of the same copy is refused with false, here asked through its object
    // instead of its bean.
    EXPECT_FALSE(context->ReturnBean(own));
    auto* again = context->CreatePrototype<CarBean>();
    EXPECT_EQ(again, bean) << "the last returned copy comes back first";
    // Two takes give two calls although both handed out the same copy: resolving belongs to the
    // take, not to the creation.
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "Car.PostResolved"), 2);
}

TEST_F(PrototypeTest, AReturnClearsTheInjectFieldsOfEveryClassLevel)
{
    engine::SceneObject* lorry = engine.TemplateScene().CreateObject("Lorry");
    lorry->SetActive(false);
    lorry->AddComponent<LorryBean>();
    auto* bean = context->CreatePrototypeFromTemplate<LorryBean>(*lorry);
    ASSERT_NE(bean, nullptr);
    // The Lorry has neither a wheel child nor a master, so both fields fall back to the singleton.
    EXPECT_EQ(bean->ownWheel, singletonWheel);
    EXPECT_EQ(bean->baseWheel, singletonWheel) << "the base level is injected too";
    ASSERT_TRUE(context->ReturnBean(bean));
    EXPECT_EQ(bean->ownWheel, nullptr);
    EXPECT_EQ(bean->baseWheel, nullptr) << "and cleared with the rest";
}

TEST_F(PrototypeTest, MastersServeTheirChildrenAndReturnThemFirst)
{
    auto* carBean = context->CreatePrototype<CarBean>();
    // The last argument makes the car the master of the new trailer, which puts the car's beans on
    // the trailer's search path.
    auto* trailerBean = context->CreatePrototypeFromTemplate<TrailerBean>(*trailer, nullptr, carBean);
    ASSERT_NE(trailerBean, nullptr);
    EXPECT_EQ(trailerBean->wheel, carBean->wheel) << "a child finds its master's beans before the singletons";
    context->MakeBeanKnowALoss(watcher, trailerBean);
    const std::string dump = context->DebugContext();
    EXPECT_NE(dump.find("Context tree: \n\tCar(Clone) (id = "), std::string::npos) << dump;
    // Two tabs against the car's one: the trailer is listed one level below its master.
    EXPECT_NE(dump.find("\t\tTrailer(Clone) (id = "), std::string::npos) << dump;
    // Drops the PostResolved entries of the two takes, so the comparison below sees just what the
    // return causes.
    g_events.clear();
    context->ReturnBean(carBean);
    // Returning the car alone sets off the whole chain: the master hears PreReturned before its
    // child does, and the watcher is told of the trailer after both.
    EXPECT_EQ(g_events, (std::vector<std::string>{"Car.PreReturned", "Trailer.PreReturned", "Lost Trailer(Clone)"}));
    EXPECT_EQ(context->ItemInUseCount(), 0);
}

TEST_F(PrototypeTest, FarSearchAndLookupFailures)
{
    // With no copy in use the result is empty, even though the singleton wheel exists.
    EXPECT_TRUE(context->FarBeans<IWheel>().empty());
    auto* carBean = context->CreatePrototype<CarBean>();
    const auto wheels = context->FarBeans<IWheel>();
    // One car in use gives two wheels, its own first and then the singleton.
    ASSERT_EQ(wheels.size(), 2u);
    EXPECT_EQ(wheels[0], carBean->wheel);
    EXPECT_EQ(wheels[1], singletonWheel) << "the walk ends at the singleton registry";
    EXPECT_EQ(context->FarBean<IWheel>(), carBean->wheel);
    engine::ScopedLogCapture log;
    try {
        context->FarBeans<ITrailer>();
        FAIL();
    } catch (const NoSuchBeanException& error) {
        EXPECT_STREQ(error.what(), "Cannot find related pool config to bean type: Test.ITrailer");
    }
    try {
        // Asking for a bean class without a template throws too, but with a message that differs
        // from the one of the far search.
        context->CreatePrototype<TrailerBean>();
        FAIL();
    } catch (const NoSuchBeanException& error) {
        EXPECT_STREQ(error.what(), "Cannot allocate template with provided IBean: Test.TrailerBean");
    }
    engine::SceneObject* stranger = engine.CreateObject("Stranger");
    EXPECT_THROW(context->GetBeanLocalContext(stranger), CorvaneException);
    // Unlike GetBeanLocalContext above, this call takes an object the context does not have in use
    // without throwing.
    context->MakeBeanKnowALoss(watcher, stranger, nullptr); // not in use: nothing happens
}

TEST_F(PrototypeTest, PoolsDoubleUpToTheirMaximumAndAnEmptyPoolStillGrows)
{
    // None of these copies is returned, so the pool stands at its limit of 100 when the next one
    // is asked for.
    std::vector<CarBean*> out;
    for (int i = 0; i < 100; ++i) {
        out.push_back(context->CreatePrototype<CarBean>());
        ASSERT_NE(out.back(), nullptr) << i;
    }
    context->IsDebug = true;
    engine::ScopedLogCapture log;
    // A full pool answers with null instead of an exception, so callers have to check the result.
    EXPECT_EQ(context->CreatePrototype<CarBean>(), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "CorvaneContext: context, named Car exceed maximum object count 100"));

    // Doubling 0 gives 0 again, so a pool that starts empty needs another way to its first copy.
    auto& empty = context->InitPoolingTemplate(*trailer, 0);
    context->InitCustomConfig(empty);
    EXPECT_NE(context->GetFromPool(engine::TypeOf<ITrailer>(), "Trailer", {}, engine::Quaternion::Identity(), nullptr, nullptr),
              nullptr);
}
