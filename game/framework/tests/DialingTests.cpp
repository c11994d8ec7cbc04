/*
 * Covers how ids are handed out, how an id is resolved to the manager that owns it, and how
 * repeated collision reports are thinned out. Fake managers claim sets of ids and record the calls
 * that reach them. The fixture files them in a context and injects the dialer, which then picks an
 * owner by id and by requested interface. An id without a fitting owner yields a shared inert
 * receiver, so callers get a usable reference either way.
 */
#include "game/framework/data/Dialing.h"

#include "game/framework/container/BaseCorvaneContext.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Zumbra::Velk::Mission::UniversalDialing;
using Zumbra::Velk::Mission::RuntimeID::RuntimeGeneratorID;

namespace {

/// A hit receiver owning a set of ids.
class HitOwner final : public IHitReceiverManager {
public:
    ENGINE_TYPE_INLINE(HitOwner, void, "Test.HitOwner") { t.Implements<IHitReceiverManager>(); }
    HitOwner() = default;
    HitOwner(std::string n, std::set<int> owned) : name(std::move(n)), ids(std::move(owned)) {}
    bool IsContainsID(int id) const override { return ids.count(id) != 0; }
    void Hit(int ownerID, int, float damage, DamageType, const engine::Vector3&, const engine::Vector3&) override
    {
        hits.push_back({ownerID, damage});
    }
    bool IsHitTargetLivelyAndNotDead(int id, const engine::Vector3&, const engine::Vector3&) override
    {
        return IsContainsID(id);
    }
    std::string name;
    std::set<int> ids;
    std::vector<std::pair<int, float>> hits;
};

/// Owns ids but is no hit receiver.
class KickOwner final : public IKickableManager {
public:
    ENGINE_TYPE_INLINE(KickOwner, void, "Test.KickOwner") { t.Implements<IKickableManager>(); }
    // Claims every id, so a dialer that ignored the requested kind would stop here for ids such as
    // 9 and 42.
    bool IsContainsID(int) const override { return true; }
    void Kick(int, float, float, const engine::Vector3&, const engine::Vector3&) override { ++kicks; }
    Zumbra::Velk::Common::EntityType GetTargetType() const override { return Zumbra::Velk::Common::EntityType::NPC; }
    int kicks = 0;
};

// Owns id 7 alone, the receiving id in the filter test, and counts the reports that get through to
// it.
class CollisionOwner final : public ICollisionEnterManager {
public:
    ENGINE_TYPE_INLINE(CollisionOwner, void, "Test.CollisionOwner") { t.Implements<ICollisionEnterManager>(); }
    bool IsContainsID(int id) const override { return id == 7; }
    void CollisionEnter(int, int, const engine::Collision&) override { ++reports; }
    int reports = 0;
};

struct DialerTest : ::testing::Test {
    std::unique_ptr<Zumbra::BaseCorvaneContext> context = engine::MakeComponent<Zumbra::BaseCorvaneContext>();
    std::unique_ptr<UniversalDialer> dialer = engine::MakeComponent<UniversalDialer>();

    // Files the managers in argument order, which decides who wins an id claimed twice. Injection
    // comes last, since the dialer can be given only what the context already holds. With no
    // arguments the fold expands to nothing and the dialer is left without managers.
    template <class... M>
    void Wire(M*... managers)
    {
        (context->AddToSingletonContext(managers), ...);
        context->AddToSingletonContext(dialer.get());
        context->InjectBeanFields(dialer.get());
    }
};

} // namespace

TEST(RuntimeGeneratorID, CountsFromOneAndWrapsAfterOneFailingCall)
{
    auto generator = engine::MakeComponent<RuntimeGeneratorID>();
    EXPECT_EQ(generator->GetUniqueID(), 1);
    EXPECT_EQ(generator->GetUniqueID(), 2);
    // Puts the counter two below the limit: the next call gives kMaxId - 1, the one after would
    // reach kMaxId and throws, and counting then resumes at 0, although a fresh generator starts
    // at 1.
    generator->SetLastId(RuntimeGeneratorID::kMaxId - 2);
    EXPECT_EQ(generator->GetUniqueID(), RuntimeGeneratorID::kMaxId - 1);
    try {
        generator->GetUniqueID();
        FAIL();
    } catch (const std::overflow_error& error) {
        EXPECT_STREQ(error.what(), "ATTENTION! Read max id value!");
    }
    EXPECT_EQ(generator->GetUniqueID(), 0);
    EXPECT_EQ(generator->GetUniqueID(), 1);
}

TEST_F(DialerTest, DialReachesTheFirstOwnerOfTheKindOrTheInertReceiver)
{
    HitOwner npcs("npcs", {5, 6});
    KickOwner kicks;
    HitOwner vehicles("vehicles", {6, 9});
    Wire(&npcs, &kicks, &vehicles);
    ASSERT_EQ(dialer->Managers().size(), 3u);

    struct Case {
        int id;
        const IHitReceiverManager* expected;
    };
    const IHitReceiverManager* none = &DialerNullWrapper::Instance();
    // Id 6 is claimed by both hit owners and goes to npcs, filed first. Id 9 has to pass over
    // kicks, which claims it but is of another kind. Ids 42 and -1 have no hit owner.
    for (const Case c : {Case{5, &npcs}, Case{6, &npcs}, Case{9, &vehicles}, Case{42, none}, Case{-1, none}}) {
        EXPECT_EQ(&dialer->Dial<IHitReceiverManager>(c.id), c.expected) << "id " << c.id;
    }
    dialer->Dial<IHitReceiverManager>(9).Hit(9, -1, 10.0f, DamageType::Bullet, {}, {});
    EXPECT_EQ(vehicles.hits.size(), 1u);
    EXPECT_EQ(&dialer->Dial<IKickableManager>(5), &kicks) << "a kind the manager implements";
}

TEST_F(DialerTest, InertReceiverAnswersNothing)
{
    Wire();
    auto& rope = dialer->Dial<IRopeDraggableManager>(3);
    // A non-null dummy that is not dereferenced here; it makes the null after Drag prove that the
    // inert receiver writes the output argument.
    engine::Transform* attach = reinterpret_cast<engine::Transform*>(this);
    rope.Drag(3, {}, 1.0f, attach);
    EXPECT_EQ(attach, nullptr);
    EXPECT_EQ(rope.GetTargetType(), Zumbra::Velk::Common::EntityType::Vehicle);
    EXPECT_FALSE(dialer->Dial<IHitReceiverManager>(3).IsHitTargetLivelyAndNotDead(3, {}, {}));
    EXPECT_FALSE(dialer->Dial<IJumperReactableManager>(3).IsContainsID(3));
}

TEST_F(DialerTest, CollisionFilterReportsEachOtherObjectOncePerPhysicsStep)
{
    CollisionOwner owner;
    Wire(&owner);
    // The filter test needs distinct, non-null addresses and no real engine objects behind them,
    // so the code under test may compare these pointers but not read through them.
    alignas(16) static char fakeObjects[4][16];
    auto* ownCollider = reinterpret_cast<engine::Collider*>(fakeObjects[0]);
    auto* ignored = reinterpret_cast<engine::Collider*>(fakeObjects[1]);
    const auto* vehicleRoot = reinterpret_cast<engine::Transform*>(fakeObjects[2]);

    engine::ContactPoint contacts[3];
    for (auto& contact : contacts) {
        contact.thisCollider = ownCollider;
    }
    engine::Collision collision;
    collision.root = const_cast<engine::Transform*>(vehicleRoot);
    collision.contacts = contacts;
    collision.contactCount = 3;

    CollisionEnterFilter filter;
    filter.Send(7, 8, collision, *dialer, 0.02);
    filter.Send(7, 8, collision, *dialer, 0.02);
    EXPECT_EQ(owner.reports, 1) << "three contacts and a second call in one step report once";
    // The last argument is the step time; a new value opens a new step and lets the same pair
    // report again.
    filter.Send(7, 8, collision, *dialer, 0.04);
    EXPECT_EQ(owner.reports, 2);

    // The null and the repeated entry show that an ignore list may contain both.
    engine::Collider* const ignoreList[] = {ignored, nullptr, ignored};
    filter.SetIgnoreColliders(ignoreList);
    // The collision points at this array, so the change is seen without assigning contacts again.
    contacts[2].thisCollider = ignored;
    // A fresh step time, so that the missing report can come only from the ignore list and not
    // from the once-per-step rule.
    filter.Send(7, 8, collision, *dialer, 0.06);
    EXPECT_EQ(owner.reports, 2) << "one ignored contact suppresses the whole collision";
}
