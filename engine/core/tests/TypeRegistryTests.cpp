/*
 * Exercises the type registry through a small family of interfaces, managers and records, which
 * are declared first, registered in the reflect bodies next and examined by the tests last. The
 * macros inside the classes tie each one to its registered base, while the reflect bodies add
 * names, interfaces, marks and fields. The tests look these up again and use them to create, cast,
 * inject, clone and copy objects. Names, declaration order and base lists all appear in the
 * expectations, so a change to a fixture usually means a change to several tests.
 */
#include "engine/core/TypeRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace regtest {

// The virtual destructor makes the type polymorphic, which the dynamic_cast checks on created
// beans rely on, and lets an owner delete a bean through this interface.
class IBean {
public:
    virtual ~IBean() = default;
    ENGINE_INTERFACE(IBean, "Test.IBean")
};

// IBean is a virtual base here and in the other bean types, so a class that reaches it by several
// paths still holds one IBean and converts to it without ambiguity.
class IPostResolved : public virtual IBean {
public:
    virtual void PostResolved() = 0;
    ENGINE_INTERFACE(IPostResolved, "Test.IPostResolved", IBean)
};

// Deliberately unrelated to IBean: from an IClock pointer the compiler knows no way to the other
// interfaces, so such a cast has to go through the registry's runtime information.
class IClock {
public:
    virtual ~IClock() = default;
    virtual float Now() const = 0;
    ENGINE_INTERFACE(IClock, "Test.IClock")
};

class IShop : public virtual IBean {
public:
    virtual ~IShop() = default;
    ENGINE_INTERFACE(IShop, "Test.IShop", IBean)
};

// The gaps between the values matter: 5 lies between Body and Head and must have no name, and 2000
// shows that a value is not used as a position in the name list.
enum class Category { Body = 0, Head = 10, Parachute = 2000 };
ENGINE_ENUM(Category, "Test.Category", {"Body", Category::Body}, {"Head", Category::Head}, {"Parachute", Category::Parachute})

struct Upgrade {
    ENGINE_TYPE(Upgrade, void);
    std::string statName;
    float modifier = 0.0f;
};

class Manager : public virtual IBean, public IClock {
    // The second argument is the registered base class, or void for none. Interfaces do not count
    // as the base; they are listed with Implements in the reflect body.
    ENGINE_TYPE(Manager, void);

public:
    float Now() const override { return 1.0f; }
    int level = 0;

protected:
    IClock* baseClock = nullptr;
};

// Three paths lead to IBean, through Manager, IPostResolved and IShop, and IClock sits inside the
// Manager part. This gives the cast and injection tests pointers of different types into one
// object.
class ShopManager : public Manager, public IPostResolved, public IShop {
    ENGINE_TYPE(ShopManager, Manager);

public:
    void PostResolved() override { ++resolved; }
    int resolved = 0;
    Category category = Category::Body;
    std::vector<Upgrade> upgrades;

private:
    IClock* clock = nullptr;
    std::vector<IShop*> shops;
    std::vector<IClock*> clocks;

    // Lets the tests read the private injected pointers, which are written only through the
    // registry.
    friend struct Peek;
};

// Declares no interfaces, marks or fields of its own, so whatever the tests find on it beyond its
// name has come from ShopManager or Manager.
class TestShopManager : public ShopManager {
    ENGINE_TYPE(TestShopManager, ShopManager);
};

// The pure virtual method rules out instances, yet the type is registered, so creating it by name
// must fail with a message and not with an unknown type.
class AbstractThing : public virtual IBean {
    ENGINE_TYPE(AbstractThing, void);

public:
    virtual void Do() = 0;
};

/// A header-only template registered per instantiation.
template <class TItem> class Box {
    // The name is composed from the registered name of the item type, so TItem must be a
    // registered type itself. For Upgrade the result is "Test.Box<Test.Upgrade>".
    ENGINE_TYPE_INLINE(Box, void, "Test.Box<" + engine::TypeOf<TItem>().Name() + ">")
    {
        ENGINE_FIELD(items);
    }

public:
    virtual ~Box() = default;
    std::vector<TItem> items;
};

class UpgradeBox : public Box<Upgrade> {
    ENGINE_TYPE(UpgradeBox, Box<Upgrade>);
};

/// A value kept behind a getter and a setter that clamps.
class Gauge {
    ENGINE_TYPE(Gauge, void);

public:
    float Value() const { return value_; }
    // Values outside 0 to 1 are pulled to the nearer end: 7 becomes 1 and -2 becomes 0. The
    // property test uses this to tell a call of the setter from a plain memory write.
    void SetValue(float v) { value_ = v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v; }

private:
    // Starts away from both ends of the range, so a copied 1.0 can be told from an untouched
    // default.
    float value_ = 0.5f;
};

/// A record that counts its live copies, so a test sees its temporaries end.
struct Tally {
    ENGINE_TYPE(Tally, void);

public:
    Tally() { ++live; }
    // Copies must count as well, since the destructor counts down for every object however it was
    // made. Assignment creates no object and so leaves the count alone.
    Tally(const Tally& other) : count(other.count) { ++live; }
    Tally& operator=(const Tally&) = default;
    ~Tally() { --live; }
    int count = 0;
    // Shared by all instances in the program, so a test compares it with a baseline taken earlier
    // and not with zero.
    static inline int live = 0;
};

/// A record kept behind a getter and a setter.
class TallyHolder {
    ENGINE_TYPE(TallyHolder, void);

public:
    // Returning by value makes a temporary Tally on each read, and the end of that temporary is
    // what the test watches.
    Tally Get() const { return tally_; }
    void Set(const Tally& tally) { tally_ = tally; }

private:
    Tally tally_;
};

struct Peek {
    static IClock* Clock(const ShopManager& m) { return m.clock; }
    static const std::vector<IShop*>& Shops(const ShopManager& m) { return m.shops; }
};

} // namespace regtest

using namespace regtest;

ENGINE_REFLECT(regtest::Upgrade, "Test.Upgrade")
{
    ENGINE_FIELD(statName);
    ENGINE_FIELD(modifier);
}

ENGINE_REFLECT(regtest::Manager, "Test.Manager")
{
    // The order given here is the order in which AllInterfaces reports them.
    t.Implements<IBean, IClock>();
    // This mark carries a type, IClock, which MarkTypes returns later, also when asked on a
    // derived class.
    t.Mark<IClock>(engine::TypeMark::PostResolveDependency);
    ENGINE_FIELD(level).Public();
    ENGINE_INJECT(baseClock).Protected();
}

ENGINE_REFLECT(regtest::ShopManager, "Test.ShopManager")
{
    t.Implements<IPostResolved, IShop>();
    // Applies to ShopManager alone; the marks test expects TestShopManager not to have it.
    t.Mark(engine::TypeMark::Singleton);
    ENGINE_FIELD(resolved);
    ENGINE_FIELD(category);
    ENGINE_FIELD(upgrades);
    ENGINE_INJECT(clock);
    ENGINE_INJECT(shops);
    // Both vectors hold pointers, so the kind cannot be told from the C++ type: without Array()
    // this field would be classed as a collection, as shops is.
    ENGINE_INJECT(clocks).Array();
}

// The body is empty because the only field, items, is registered by the Box base.
ENGINE_REFLECT(regtest::UpgradeBox, "Test.UpgradeBox") {}
ENGINE_REFLECT(regtest::Gauge, "Test.Gauge")
{
    // No member is registered here, only the two methods, so reads and writes have to pass through
    // a temporary value and the clamp applies.
    t.Property("value", &Gauge::Value, &Gauge::SetValue);
}
ENGINE_REFLECT(regtest::Tally, "Test.Tally")
{
    ENGINE_FIELD(count);
}
ENGINE_REFLECT(regtest::TallyHolder, "Test.TallyHolder")
{
    t.Property("tally", &TallyHolder::Get, &TallyHolder::Set);
}

namespace regtest {
// Registered from within the namespace under an unqualified name, where the types above are
// registered from outside with a qualified one; both forms have to work.
ENGINE_REFLECT(TestShopManager, "Test.TestShopManager") {}
ENGINE_REFLECT(AbstractThing, "Test.AbstractThing") {}
} // namespace regtest

namespace {

// Keeps the order of the span, so comparisons check order too, and a failed one prints names in
// place of addresses.
std::vector<std::string> Names(std::span<const engine::TypeInfo* const> types)
{
    std::vector<std::string> out;
    for (const engine::TypeInfo* t : types) out.push_back(t->Name());
    return out;
}

} // namespace

// The comparisons are between addresses: the lookups by name, by type_index and by TypeOf must all
// lead to one and the same TypeInfo.
TEST(TypeRegistry, FindsRegisteredTypesByNameAndCppType)
{
    const engine::TypeInfo* shop = engine::TypeRegistry::Find("Test.ShopManager");
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop, &engine::TypeOf<ShopManager>());
    EXPECT_EQ(engine::TypeRegistry::Find(std::type_index(typeid(ShopManager))), shop);
    EXPECT_EQ(shop->ShortName(), "ShopManager");
    EXPECT_EQ(engine::TypeRegistry::Find("Test.Nope"), nullptr);
}

// Traced for TestShopManager: it declares nothing, so ShopManager comes next with IPostResolved,
// then IBean which that extends, then IShop. Manager adds only IClock, because IBean is already in
// the list. The base chain starts with the type itself.
TEST(TypeRegistry, InterfacesInStableOrderThenBaseChain)
{
    const engine::TypeInfo& t = engine::TypeOf<TestShopManager>();
    EXPECT_EQ(Names(t.DeclaredInterfaces()), std::vector<std::string>{});
    // Own declared first (each followed by what it extends), then the bases' interfaces, each once.
    EXPECT_EQ(Names(t.AllInterfaces()), (std::vector<std::string>{"Test.IPostResolved", "Test.IBean", "Test.IShop", "Test.IClock"}));
    std::vector<std::string> chain;
    for (const engine::TypeInfo* b : t.BaseChain()) chain.push_back(b->Name());
    EXPECT_EQ(chain, (std::vector<std::string>{"Test.TestShopManager", "Test.ShopManager", "Test.Manager"}));
}

// The relation includes the type itself and runs one way: a ShopManager is a Manager, but it is
// not a TestShopManager.
TEST(TypeRegistry, IsOrDerivesFromCountsBasesAndInterfaces)
{
    const engine::TypeInfo& shop = engine::TypeOf<ShopManager>();
    struct Case {
        const engine::TypeInfo* base;
        bool expected;
    } cases[] = {
        {&engine::TypeOf<ShopManager>(), true}, {&engine::TypeOf<Manager>(), true},
        {&engine::TypeOf<IBean>(), true},       {&engine::TypeOf<IClock>(), true},
        {&engine::TypeOf<TestShopManager>(), false}, {&engine::TypeOf<Upgrade>(), false},
    };
    for (const Case& c : cases) EXPECT_EQ(shop.IsOrDerivesFrom(*c.base), c.expected) << c.base->Name();
}

// Two rules side by side: Singleton stays with the type that declares it, while
// PostResolveDependency reaches derived types. MarkSource names the declaring type, and HasOwnMark
// stays false on the inheriting one.
TEST(TypeRegistry, MarksFollowTheirInheritanceRules)
{
    const engine::TypeInfo& manager = engine::TypeOf<Manager>();
    const engine::TypeInfo& shop = engine::TypeOf<ShopManager>();
    const engine::TypeInfo& test = engine::TypeOf<TestShopManager>();
    EXPECT_TRUE(shop.HasMark(engine::TypeMark::Singleton));
    EXPECT_FALSE(test.HasMark(engine::TypeMark::Singleton)) << "Singleton is not inherited";
    EXPECT_EQ(test.MarkSource(engine::TypeMark::PostResolveDependency), &manager);
    // A fatal check, because the next line indexes the first element.
    ASSERT_EQ(test.MarkTypes(engine::TypeMark::PostResolveDependency).size(), 1u);
    EXPECT_EQ(test.MarkTypes(engine::TypeMark::PostResolveDependency)[0], &engine::TypeOf<IClock>());
    EXPECT_FALSE(test.HasOwnMark(engine::TypeMark::PostResolveDependency));
}

// The IClock case also fixes the order of the checks: IClock is no IBean either, yet the message
// speaks of an interface, so whether a type can be created is decided before its base is compared.
TEST(TypeRegistry, CreateByNameOnlyFromTheClosedRegistry)
{
    std::string error;
    auto made = engine::TypeRegistry::Create<IBean>("Test.ShopManager", &error);
    ASSERT_NE(made, nullptr) << error;
    EXPECT_NE(dynamic_cast<ShopManager*>(made.get()), nullptr);

    struct Case {
        const char* name;
        const char* message;
    } cases[] = {
        {"Test.Missing", "Unknown type 'Test.Missing'"},
        {"Test.AbstractThing", "Type 'Test.AbstractThing' cannot be created (abstract)"},
        {"Test.IClock", "Type 'Test.IClock' cannot be created (an interface)"},
        {"Test.Upgrade", "Type 'Test.Upgrade' is not a 'Test.IBean'"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so a message left by the previous one cannot satisfy the
        // comparison.
        error.clear();
        EXPECT_EQ(engine::TypeRegistry::Create<IBean>(c.name, &error), nullptr) << c.name;
        EXPECT_EQ(error, c.message);
    }
}

TEST(TypeRegistry, CastsThroughInterfacesAndVirtualBases)
{
    TestShopManager m;
    // This pointer addresses the IClock part, which need not share the address of the whole
    // object. The casts must first find the real object and then the requested part; the
    // static_casts supply the right addresses.
    IClock* clock = &m;
    EXPECT_EQ(engine::TypeCast<ShopManager>(clock), static_cast<ShopManager*>(&m));
    EXPECT_EQ(engine::TypeCast<IShop>(clock), static_cast<IShop*>(&m));
    EXPECT_EQ(engine::TypeCast<IBean>(clock), static_cast<IBean*>(&m));
    Manager plain;
    // A plain Manager is an IClock but has no IShop, so the cast must give null and not a pointer
    // to something else.
    EXPECT_EQ(engine::TypeCast<IShop>(static_cast<IClock*>(&plain)), nullptr);
}

// DeclaredFields covers one level only, so baseClock is absent from the list, while FindField also
// searches the bases and reports Manager as the owner.
TEST(TypeRegistry, InjectFieldsPerLevelWithKindsSettersAndClear)
{
    const engine::TypeInfo& shop = engine::TypeOf<ShopManager>();
    std::vector<std::string> injectNames;
    for (const engine::FieldInfo& f : shop.DeclaredFields()) {
        if (f.IsInject()) injectNames.push_back(f.Name());
    }
    EXPECT_EQ(injectNames, (std::vector<std::string>{"clock", "shops", "clocks"}));
    EXPECT_EQ(shop.FindField("clock")->Inject(), engine::InjectKind::Single);
    EXPECT_EQ(shop.FindField("shops")->Inject(), engine::InjectKind::Collection);
    EXPECT_EQ(shop.FindField("clocks")->Inject(), engine::InjectKind::Array);
    EXPECT_EQ(shop.FindField("shops")->InjectElementType(), &engine::TypeOf<IShop>());
    EXPECT_EQ(shop.FindField("baseClock")->Access(), engine::FieldAccess::Protected);
    EXPECT_EQ(&shop.FindField("baseClock")->Owner(), &engine::TypeOf<Manager>());

    ShopManager bean;
    TestShopManager other;
    const engine::ObjectView beans[] = {engine::ObjectView::From(&other), engine::ObjectView::From(&bean)};
    // Only the first view is passed, since a single field takes one bean. The stored pointer must
    // be the IClock part of that object, not its start.
    EXPECT_TRUE(shop.FindField("clock")->SetInjected(&bean, std::span(beans, 1)));
    EXPECT_EQ(Peek::Clock(bean), static_cast<IClock*>(&other));
    EXPECT_TRUE(shop.FindField("shops")->SetInjected(&bean, beans));
    EXPECT_EQ(Peek::Shops(bean), (std::vector<IShop*>{&other, &bean}));

    Upgrade notABean;
    const engine::ObjectView wrong[] = {engine::ObjectView::From(&notABean)};
    // The field still holds the other bean at this point, so the null checked next shows that a
    // refusal also clears the old pointer.
    EXPECT_FALSE(shop.FindField("clock")->SetInjected(&bean, wrong));
    EXPECT_EQ(Peek::Clock(bean), nullptr) << "a refused bean leaves the field empty";

    shop.FindField("shops")->ClearInjected(&bean);
    EXPECT_TRUE(Peek::Shops(bean).empty());
}

// Fields of the deepest base come first, so level and baseClock from Manager precede those of
// ShopManager, and each level keeps its registration order.
TEST(TypeRegistry, FieldsVisitBaseLevelsFirstAndCopy)
{
    std::vector<std::string> names;
    engine::TypeOf<TestShopManager>().ForEachField([&](const engine::FieldInfo& f) { names.push_back(f.Name()); });
    EXPECT_EQ(names, (std::vector<std::string>{"level", "baseClock", "resolved", "category", "upgrades", "clock", "shops", "clocks"}));

    ShopManager a;
    a.level = 3;
    a.category = Category::Parachute;
    a.upgrades = {{"Stat/MaxHP", 2.5f}};
    // The returned pointer owns the clone, so it has to outlive the raw pointer taken from it
    // below.
    const engine::ObjectPtr copy = engine::TypeOf<ShopManager>().Clone(&a);
    auto* b = static_cast<ShopManager*>(copy.Get());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->level, 3);
    EXPECT_EQ(b->category, Category::Parachute);
    ASSERT_EQ(b->upgrades.size(), 1u);
    EXPECT_EQ(b->upgrades[0].statName, "Stat/MaxHP");
}

// Values are matched, not used as an index, so 5 yields an empty name. Names are case-sensitive:
// "Head" gives 10 and "head" is refused.
TEST(TypeRegistry, EnumNamesWithSparseValues)
{
    const engine::ValueType& v = engine::ValueTypeOf<Category>();
    ASSERT_EQ(v.kind, engine::ValueKind::Enum);
    ASSERT_NE(v.enumInfo, nullptr);
    const engine::EnumInfo& info = *v.enumInfo();
    EXPECT_EQ(info.Name(), "Test.Category");
    EXPECT_EQ(info.NameOf(2000), "Parachute");
    EXPECT_EQ(info.NameOf(5), "");
    std::int64_t value = 0;
    EXPECT_TRUE(info.ValueOf("Head", value));
    EXPECT_EQ(value, 10);
    EXPECT_FALSE(info.ValueOf("head", value));
}

// An instantiation is a type like any other: UpgradeBox reaches it as its base, inherits the items
// field from it, and an object can be requested through it.
TEST(TypeRegistry, TemplateInstantiationsRegisterUnderTheirOwnNames)
{
    const engine::TypeInfo& box = engine::TypeOf<UpgradeBox>();
    ASSERT_NE(box.Base(), nullptr);
    EXPECT_EQ(box.Base()->Name(), "Test.Box<Test.Upgrade>");
    ASSERT_NE(box.FindField("items"), nullptr);
    EXPECT_EQ(box.FindField("items")->Type().kind, engine::ValueKind::List);
    EXPECT_EQ(&box.FindField("items")->Type().element().objectType(), &engine::TypeOf<Upgrade>());

    std::string error;
    auto made = engine::TypeRegistry::Create<Box<Upgrade>>("Test.UpgradeBox", &error);
    ASSERT_NE(made, nullptr) << error;
    EXPECT_NE(dynamic_cast<UpgradeBox*>(made.get()), nullptr);
}

TEST(TypeRegistry, PropertiesGoThroughTheirGetterAndSetter)
{
    const engine::FieldInfo* field = engine::TypeOf<Gauge>().FindField("value");
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->IsProperty());
    Gauge g;
    // The callback fills a temporary with 7.0 and returns true to accept it; only then does the
    // setter run and store 1.0.
    field->Write(&g, [&](void* value) {
        field->Type().setFloat(value, 7.0);
        return true;
    });
    EXPECT_EQ(g.Value(), 1.0f) << "the setter ran";
    double read = 0.0;
    field->Read(&g, [&](const void* value) { read = field->Type().getFloat(value); });
    EXPECT_EQ(read, 1.0);

    Gauge copy;
    // The copy starts at 0.5, so reading 1.0 afterwards proves that CopyFields handles properties
    // too.
    engine::TypeOf<Gauge>().CopyFields(&copy, &g);
    EXPECT_EQ(copy.Value(), 1.0f);
}

TEST(TypeRegistry, APropertysTemporaryEndsWhenItsReadFails)
{
    const engine::FieldInfo* field = engine::TypeOf<TallyHolder>().FindField("tally");
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(field->IsProperty());
    TallyHolder holder;
    // Taken after the holder is built, because its own Tally counts as live for the whole test.
    const int live = Tally::live;
    // A reader that meets a bad value throws out of the callback.
    EXPECT_THROW(field->Write(&holder, [](void*) -> bool { throw std::runtime_error("bad value"); }), std::runtime_error);
    EXPECT_EQ(Tally::live, live) << "Write";
    EXPECT_THROW(field->Read(&holder, [](const void*) { throw std::runtime_error("bad value"); }), std::runtime_error);
    EXPECT_EQ(Tally::live, live) << "Read";
}

// A refused release returns null and keeps ownership, while a successful one empties the
// ObjectPtr. The new owner deletes the whole ShopManager through IClock, which works because
// IClock has a virtual destructor.
TEST(TypeRegistry, ReleaseRefusesAnUnrelatedType)
{
    engine::ObjectPtr made = engine::TypeRegistry::Create("Test.ShopManager");
    ASSERT_TRUE(made);
    EXPECT_EQ(made.Release<Upgrade>(), nullptr);
    EXPECT_TRUE(made) << "a refused hand-over keeps the object";
    std::unique_ptr<IClock> clock = made.Release<IClock>();
    ASSERT_NE(clock, nullptr);
    EXPECT_FALSE(made);
    EXPECT_EQ(clock->Now(), 1.0f);
}
