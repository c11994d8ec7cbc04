// Registration, injection and dependency-ordered post-resolution on plain beans (no engine needed).

#include "game/framework/container/BaseCorvaneContext.h"
#include "game/framework/container/Mocks.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Zumbra::Corvane::Core;
using Zumbra::BaseCorvaneContext;

namespace {

// Exercises the bean container on plain stack objects: the types a bean is filed under, how
// single, list and array Inject fields are filled, how a parent registry and mocks step in, and
// the order in which PostResolved runs. The bean classes differ mainly in their reflection blocks,
// where Implements, Mark and ENGINE_INJECT state what the container reads. Start registers,
// injects and post-resolves the beans of a test, in that sequence. Recording beans append their
// names to this shared list as they are resolved, and the ordering tests compare it with the
// expected sequence.
std::vector<std::string> g_order;

// Virtual inheritance keeps a single IBean part in a bean that also reaches IBean through another
// virtual path.
class IAlpha : public virtual IBean {
public:
    ENGINE_INTERFACE(IAlpha, "Test.IAlpha", IBean)
};
class IBeta : public virtual IBean {
public:
    ENGINE_INTERFACE(IBeta, "Test.IBeta", IBean)
};
class IGamma : public virtual IBean {
public:
    ENGINE_INTERFACE(IGamma, "Test.IGamma", IBean)
};
/// An interface that is no bean: beans are filed under it all the same.
class INotABean {
public:
    ENGINE_INTERFACE(INotABean, "Test.INotABean")
    virtual ~INotABean() = default;
};

/// Records its PostResolved under its name.
class Recording : public IPostResolved {
public:
    explicit Recording(std::string n) : name(std::move(n)) {}
    // Stores a copy of the name, so the trace can outlive the bean. A repeated call would show up
    // as a second entry.
    void PostResolved() override { g_order.push_back(name); }
    std::string name;
};

// Unmarked: ordered after the beans of its single Inject fields.
class AlphaBean final : public Recording, public IAlpha, public INotABean {
public:
    ENGINE_TYPE_INLINE(AlphaBean, void, "Test.AlphaBean")
    {
        t.Implements<IAlpha, IPostResolved, INotABean>();
        // The one field here that affects ordering. The two IGamma fields below accept any number
        // of beans, including none, and do not hold this bean back.
        ENGINE_INJECT(beta);
        ENGINE_INJECT(gammas);
        ENGINE_INJECT(gammaArray).Array();
    }
    AlphaBean() : Recording("Alpha") {}
    IBeta* beta = nullptr;
    std::vector<IGamma*> gammas;
    std::vector<IGamma*> gammaArray;
};

// Has neither a mark nor Inject fields, so it resolves in the first wave and releases the beans
// that wait for IBeta.
class BetaBean final : public Recording, public IBeta {
public:
    ENGINE_TYPE_INLINE(BetaBean, void, "Test.BetaBean") { t.Implements<IBeta, IPostResolved>(); }
    BetaBean() : Recording("Beta") {}
};

/// Unmarked, no Inject fields: ready in the first wave.
class GammaBean final : public Recording, public IGamma {
public:
    ENGINE_TYPE_INLINE(GammaBean, void, "Test.GammaBean") { t.Implements<IGamma, IPostResolved>(); }
    GammaBean() : Recording("Gamma") {}
};

/// Unmarked, waits for the bean of its IAlpha field.
class WaitsOnAlpha final : public Recording {
public:
    ENGINE_TYPE_INLINE(WaitsOnAlpha, void, "Test.WaitsOnAlpha")
    {
        t.Implements<IPostResolved>();
        // Ties this bean to the fate of its IAlpha bean: if that one is stuck in a loop, this one
        // stays unresolved too, although the field itself is filled.
        ENGINE_INJECT(alpha);
    }
    WaitsOnAlpha() : Recording("WaitsOnAlpha") {}
    IAlpha* alpha = nullptr;
};

// Marked: waits for IBeta only, whatever its Inject fields say.
class MarkedOnBeta final : public Recording, public IGamma {
public:
    ENGINE_TYPE_INLINE(MarkedOnBeta, void, "Test.MarkedOnBeta")
    {
        t.Implements<IGamma, IPostResolved>();
        // The mark replaces the ordering taken from Inject fields. alpha is still injected but
        // causes no wait, so once Beta is resolved this bean may run ahead of Alpha.
        t.Mark<IBeta>(engine::TypeMark::PostResolveDependency);
        ENGINE_INJECT(alpha);
    }
    MarkedOnBeta() : Recording("MarkedOnBeta") {}
    IAlpha* alpha = nullptr;
};

// A mark without types differs from no mark at all: it names nothing to wait for, yet the bean
// runs in the second wave, behind unmarked beans that are free at once.
class MarkedOnNothing final : public Recording {
public:
    ENGINE_TYPE_INLINE(MarkedOnNothing, void, "Test.MarkedOnNothing")
    {
        t.Implements<IPostResolved>();
        t.Mark(engine::TypeMark::PostResolveDependency);
    }
    MarkedOnNothing() : Recording("MarkedOnNothing") {}
};

// Marked on an interface that no bean in the ordering test implements. The absent dependency
// neither blocks nor fails the bean, which runs in the second wave.
class MarkedOnAbsent final : public Recording {
public:
    ENGINE_TYPE_INLINE(MarkedOnAbsent, void, "Test.MarkedOnAbsent")
    {
        t.Implements<IPostResolved>();
        t.Mark<IGamma>(engine::TypeMark::PostResolveDependency);
    }
    MarkedOnAbsent() : Recording("MarkedOnAbsent") {}
};

/// Inherits MarkedOnNothing's mark through its base.
class InheritsMark : public Recording {
public:
    ENGINE_TYPE_INLINE(InheritsMark, void, "Test.InheritsMark")
    {
        t.Implements<IPostResolved>();
        t.Mark<IAlpha>(engine::TypeMark::PostResolveDependency);
    }
    InheritsMark() : Recording("InheritsMark") {}
};
// Its reflection adds nothing, but naming InheritsMark as the base brings in IPostResolved and the
// IAlpha mark. The base constructor supplies the name, so the trace shows "InheritsMark".
class InheritsMarkChild final : public InheritsMark {
public:
    ENGINE_TYPE_INLINE(InheritsMarkChild, InheritsMark, "Test.InheritsMarkChild") {}
};

// LoopA and LoopB are marked on each other's interface, so neither can go first. A loop made of
// marks makes PostResolve throw.
class LoopA final : public Recording, public IAlpha {
public:
    ENGINE_TYPE_INLINE(LoopA, void, "Test.LoopA")
    {
        t.Implements<IAlpha, IPostResolved>();
        t.Mark<IBeta>(engine::TypeMark::PostResolveDependency);
    }
    LoopA() : Recording("LoopA") {}
};
class LoopB final : public Recording, public IBeta {
public:
    ENGINE_TYPE_INLINE(LoopB, void, "Test.LoopB")
    {
        t.Implements<IBeta, IPostResolved>();
        t.Mark<IAlpha>(engine::TypeMark::PostResolveDependency);
    }
    LoopB() : Recording("LoopB") {}
};

// The same circle as LoopA and LoopB, but made of Inject fields. Injection succeeds because it
// just stores pointers to registered beans; the ordering gets stuck, which is logged instead of
// thrown.
class InjectLoopA final : public Recording, public IAlpha {
public:
    ENGINE_TYPE_INLINE(InjectLoopA, void, "Test.InjectLoopA")
    {
        t.Implements<IAlpha, IPostResolved>();
        ENGINE_INJECT(beta);
    }
    InjectLoopA() : Recording("InjectLoopA") {}
    IBeta* beta = nullptr;
};
class InjectLoopB final : public Recording, public IBeta {
public:
    ENGINE_TYPE_INLINE(InjectLoopB, void, "Test.InjectLoopB")
    {
        t.Implements<IBeta, IPostResolved>();
        ENGINE_INJECT(alpha);
    }
    InjectLoopB() : Recording("InjectLoopB") {}
    IAlpha* alpha = nullptr;
};

/// No PostResolved, but Inject fields: injected, never called, satisfies others at once.
class PassiveBean final : public IGamma {
public:
    ENGINE_TYPE_INLINE(PassiveBean, void, "Test.PassiveBean")
    {
        t.Implements<IGamma>();
        ENGINE_INJECT(alpha);
    }
    IAlpha* alpha = nullptr;
};

/// A base bean with a private Inject field of its own level.
class BaseWithField : public IBean {
public:
    ENGINE_TYPE_INLINE(BaseWithField, void, "Test.BaseWithField")
    {
        t.Implements<IBean>();
        ENGINE_INJECT(beta);
    }
    IBeta* beta = nullptr;
};
// Declares no field itself, so beta is filled only if injection also visits the BaseWithField
// level.
class DerivedBean final : public BaseWithField {
public:
    ENGINE_TYPE_INLINE(DerivedBean, BaseWithField, "Test.DerivedBean") {}
};

// Gives each test its own context. The tests register addresses of local beans and keep ownership
// of them, so a context must not be asked for beans whose scope has ended.
struct ContainerTest : ::testing::Test {
    std::unique_ptr<BaseCorvaneContext> context = engine::MakeComponent<BaseCorvaneContext>();

    void SetUp() override
    {
        g_order.clear();
        // Mocks are static and g_order is global, so both could carry entries over from an earlier
        // test.
        Mocks::ClearMocks();
    }
    // A mock added by a test is one of its locals and is already destroyed here, so the pointer to
    // it must be dropped before another test looks up mocks.
    void TearDown() override { Mocks::ClearMocks(); }
    /// Registers the beans, injects them and runs the ordering pass.
    template <class... B>
    void Start(B*... beans)
    {
        (context->AddToSingletonContext(beans), ...);
        // Injection waits until the whole argument list is registered, so a bean may depend on one
        // passed later: in Start(&alpha, &beta), alpha is injected first and still finds beta.
        for (IBean* bean : context->SingletonBeans()) {
            context->InjectBeanFields(bean);
        }
        // Comes last so that PostResolved can rely on injected fields. The exception for a loop of
        // marks leaves through this call.
        context->PostResolve(context->SingletonBeans());
    }
};

} // namespace

TEST_F(ContainerTest, RegistrationTypesAreInterfacesInDeclaredOrderThenTheClassChain)
{
    const auto& types = BaseCorvaneContext::RegistrationTypes(engine::TypeOf<AlphaBean>());
    std::vector<std::string> names;
    for (const auto* type : types) {
        names.push_back(type->Name());
    }
    // IBean follows IAlpha directly because IAlpha brings it in as its base, and it appears once.
    // The class itself closes the list.
    EXPECT_EQ(names, (std::vector<std::string>{"Test.IAlpha", "Zumbra.Corvane.Core.IBean", "Zumbra.Corvane.Core.IPostResolved",
                                               "Test.INotABean", "Test.AlphaBean"}));
    const auto& derived = BaseCorvaneContext::RegistrationTypes(engine::TypeOf<DerivedBean>());
    // The class chain runs from the most derived type to the base, so DerivedBean is second to
    // last and BaseWithField is last.
    EXPECT_EQ(derived.back(), &engine::TypeOf<BaseWithField>());
    EXPECT_EQ(derived[derived.size() - 2], &engine::TypeOf<DerivedBean>());
}

TEST_F(ContainerTest, SingleLookupsTakeTheFirstRegisteredAndMultipleLookupsAll)
{
    AlphaBean first;
    AlphaBean second;
    context->AddToSingletonContext(&first);
    context->AddToSingletonContext(&second);
    // Registering the same bean again leaves the singleton set at two, but files it under its
    // types once more: the IAlpha list becomes first, second, first.
    context->AddToSingletonContext(&first);
    EXPECT_EQ(context->SingletonBeans().size(), 2u) << "a bean is in the singleton set once";
    EXPECT_EQ(context->GetBean<IAlpha>(), &first);
    EXPECT_EQ(context->GetBean<INotABean>(), &first) << "interfaces that are no beans file too";
    const auto all = context->GetBeans<IAlpha>();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[1], &second);
}

TEST_F(ContainerTest, InjectionFillsSingleListAndArrayFields)
{
    AlphaBean alpha;
    BetaBean beta;
    PassiveBean gamma;
    DerivedBean derived;
    // alpha and gamma refer to each other here without forming a loop: gamma has no PostResolved
    // to order, and alpha reaches it through lists.
    Start(&alpha, &beta, &gamma, &derived);
    EXPECT_EQ(alpha.beta, &beta);
    ASSERT_EQ(alpha.gammas.size(), 1u);
    EXPECT_EQ(alpha.gammas[0], &gamma);
    EXPECT_EQ(alpha.gammaArray.size(), 1u);
    EXPECT_EQ(gamma.alpha, &alpha);
    EXPECT_EQ(derived.beta, &beta) << "a base level fills its own private fields";
}

TEST_F(ContainerTest, MissingTypesGiveEmptyListsButAFailingSingleField)
{
    AlphaBean alpha;
    context->AddToSingletonContext(&alpha);
    engine::ScopedLogCapture log;
    try {
        // beta is the first field declared in the reflection block and no IBeta bean is
        // registered, so the lookup throws while gammas is still empty.
        context->InjectBeanFields(&alpha);
        FAIL() << "expected NoSuchBeanException";
    } catch (const NoSuchBeanException& error) {
        EXPECT_EQ(std::string(error.what()), "Couldn't resolve bean by type: Test.IBeta");
    }
    EXPECT_TRUE(alpha.gammas.empty());

    PassiveBean gamma;
    BetaBean beta;
    // With an IBeta bean present the same object injects without an exception, and the missing
    // IGamma beans just leave both vectors empty.
    auto other = engine::MakeComponent<BaseCorvaneContext>();
    other->AddToSingletonContext(&beta);
    other->AddToSingletonContext(&alpha);
    other->InjectBeanFields(&alpha);
    EXPECT_TRUE(alpha.gammas.empty());
    EXPECT_TRUE(alpha.gammaArray.empty());
}

TEST_F(ContainerTest, FailingLookupDumpsTheRegistryOnlyInDebugOrDevelopmentBuilds)
{
    BetaBean beta;
    context->AddToSingletonContext(&beta);
    struct Case {
        bool debug;
        bool development;
        bool dumped;
    };
    // The build flag is global to the process. Resetting it in a destructor also covers an early
    // exit, and the mock test depends on a development build.
    struct RestoreDevelopment {
        ~RestoreDevelopment() { engine::Application::SetDevelopmentBuild(true); }
    } restore;
    for (const Case c : {Case{false, false, false}, Case{true, false, true}, Case{false, true, true}}) {
        engine::Application::SetDevelopmentBuild(c.development);
        context->IsDebug = c.debug;
        // A new capture for each case, so a dump logged by an earlier case cannot satisfy this
        // one.
        engine::ScopedLogCapture log;
        EXPECT_THROW(context->GetBean<IAlpha>(), NoSuchBeanException);
        // Either flag alone is enough for the dump. The searched heading has to match the
        // container's own spelling letter for letter.
        EXPECT_EQ(log.Contains(engine::LogLevel::Warning, "Singltones: \n"), c.dumped)
            << "debug " << c.debug << ", development " << c.development;
    }
}

TEST_F(ContainerTest, DumpListsEveryTypeWithItsBeans)
{
    BetaBean beta;
    context->AddToSingletonContext(&beta);
    const std::string dump = context->DebugContext();
    // Types are listed in registration order, with the short type name as heading and the full
    // name on the bean lines. The Prototypes and Context tree headings are written even with
    // nothing under them.
    EXPECT_EQ(dump, "Singltones: \n"
                    "\tIBeta: \n\t \tTest.BetaBean (id = 0),\n"
                    "\tIBean: \n\t \tTest.BetaBean (id = 0),\n"
                    "\tIPostResolved: \n\t \tTest.BetaBean (id = 0),\n"
                    "\tBetaBean: \n\t \tTest.BetaBean (id = 0),\n"
                    "Prototypes: \nContext tree: \n");
}

TEST_F(ContainerTest, TestModeFallsBackToMocksWithoutThrowing)
{
    context->IsTestContext = true;
    context->IsDebug = true;
    engine::ScopedLogCapture log;
    // In test mode a lookup that finds neither a bean nor a mock returns null and logs, where it
    // would otherwise throw NoSuchBeanException.
    EXPECT_EQ(context->GetBean<IAlpha>(), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "working in test mode"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "No such bean (Test.IAlpha) in context, trying to resolve from mocks"));
    AlphaBean mock;
    Mocks::AddMock(engine::TypeOf<IAlpha>(), &mock);
    EXPECT_EQ(context->GetBean<IAlpha>(), &mock);
    // Nothing is registered in this context, so the one IAlpha found next can only be the mock,
    // which a development build adds even outside test mode.
    context->IsTestContext = false;
    EXPECT_EQ(context->GetBeans<IAlpha>().size(), 1u) << "development builds add mocks to multiple lookups";
}

TEST_F(ContainerTest, ParentRegistryAnswersWhatTheOwnDoesNot)
{
    auto global = engine::MakeComponent<BaseCorvaneContext>();
    AlphaBean globalAlpha;
    BetaBean globalBeta;
    global->AddToSingletonContext(&globalAlpha);
    global->AddToSingletonContext(&globalBeta);
    AlphaBean sceneAlpha;
    context->AddToSingletonContext(&sceneAlpha);
    context->SetGlobalContext(global->SingletonContext());
    // A single lookup asks the own registry first, so the scene's IAlpha hides the global one,
    // while IBeta falls through to the parent. The multiple lookup joins both registries: one plus
    // one gives two.
    EXPECT_EQ(context->GetBean<IAlpha>(), &sceneAlpha);
    EXPECT_EQ(context->GetBean<IBeta>(), &globalBeta);
    EXPECT_EQ(context->GetBeans<IAlpha>().size(), 2u);
    try {
        // A parent can be set once; passing the very same registry again is refused as well.
        context->SetGlobalContext(global->SingletonContext());
        FAIL();
    } catch (const CorvaneException& error) {
        EXPECT_STREQ(error.what(), "GlobalContext is already set");
    }
}

TEST_F(ContainerTest, PostResolvedRunsInDependencyOrder)
{
    struct Case {
        const char* name;
        std::vector<std::string> expected;
    };
    {
        AlphaBean alpha;
        BetaBean beta;
        MarkedOnBeta marked;
        // Beta alone is free in wave 1. That releases both others for wave 2, where registration
        // order decides, so marked precedes alpha.
        Start(&marked, &alpha, &beta);
        EXPECT_EQ(g_order, (std::vector<std::string>{"Beta", "MarkedOnBeta", "Alpha"}))
            << "marked beans wait for their mark only; unmarked ones for their single Inject fields";
    }
    g_order.clear();
    {
        auto local = engine::MakeComponent<BaseCorvaneContext>();
        // The beans of the block above are destroyed, and the old context still lists them. Start
        // works on context, so the new one must be swapped in before it is called.
        context.swap(local);
        BetaBean beta;
        MarkedOnNothing empty;
        MarkedOnAbsent absent;
        InheritsMarkChild child;
        AlphaBean alpha;
        // Beta is free at once; empty, absent and alpha follow in the order passed. child waits
        // for IAlpha and therefore needs a third wave, although it was registered before beta.
        Start(&empty, &absent, &child, &beta, &alpha);
        EXPECT_EQ(g_order, (std::vector<std::string>{"Beta", "MarkedOnNothing", "MarkedOnAbsent", "Alpha", "InheritsMark"}))
            << "empty and absent marks run in wave 2; an inherited mark orders the subclass";
    }
}

TEST_F(ContainerTest, MarkedLoopStopsTheStartNamingTheBeans)
{
    LoopA a;
    LoopB b;
    try {
        Start(&a, &b);
        FAIL();
    } catch (const CorvaneException& error) {
        // The bean list in the message keeps a separator after its last name, hence ", ]".
        EXPECT_EQ(std::string(error.what()), "Can not post resolve beans: [Test.LoopA, Test.LoopB, ].\nDependencies loop found.");
    }
    EXPECT_TRUE(g_order.empty());
}

TEST_F(ContainerTest, InjectLoopIsAlwaysLoggedAndLeavesTheOthersResolved)
{
    InjectLoopA a;
    InjectLoopB b;
    GammaBean bystander;
    WaitsOnAlpha waiter;
    PassiveBean passive;
    context->IsDebug = false;
    engine::ScopedLogCapture log;
    auto other = engine::MakeComponent<BaseCorvaneContext>();
    context.swap(other);
    Start(&a, &b, &bystander, &waiter, &passive);
    EXPECT_EQ(a.beta, &b);
    EXPECT_EQ(b.alpha, &a);
    EXPECT_EQ(waiter.alpha, &a);
    // bystander is free in wave 1. After that a and b wait for each other and waiter waits for a,
    // so no further wave can form. passive has no PostResolved and is therefore not in the logged
    // list.
    EXPECT_EQ(g_order, (std::vector<std::string>{"Gamma"}))
        << "the bean outside the loop is post-resolved; the loop and the bean waiting on it are not";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "Can not post resolve beans: [Test.InjectLoopA, Test.InjectLoopB, Test.WaitsOnAlpha, ].\nInjects loop found."));
    EXPECT_EQ(passive.alpha, &a) << "a bean without PostResolved is still injected";
}

TEST_F(ContainerTest, BeansOfClassesTheParentRegistersAreNotOrdered)
{
    auto global = engine::MakeComponent<BaseCorvaneContext>();
    AlphaBean globalAlpha;
    global->AddToSingletonContext(&globalAlpha);
    context->SetGlobalContext(global->SingletonContext());
    AlphaBean sceneAlpha; // would wait for IBeta if it were ordered
    BetaBean beta;
    Start(&sceneAlpha, &beta);
    // The parent already registers the class AlphaBean, so sceneAlpha is left out of the ordering.
    // Its PostResolved still runs, ahead of Beta, although its single Inject field asks for IBeta.
    EXPECT_EQ(g_order, (std::vector<std::string>{"Alpha", "Beta"}));
}
