/*
 * Builds small scenes, steps the simulation and checks which contact and trigger events reach the
 * components on the bodies, in what order and with what normals, impulses and point counts. The
 * usual path is to make objects from fixtures, attach a Recorder or a counting handler, run the
 * steps, then read the log or tally, so clearing a log marks where counting starts. The
 * table-driven tests give each case its own Engine and PhysicsWorld and step that world directly.
 * Some handlers query the world or destroy objects from inside a callback. The last tests look
 * mainly at where bodies end up.
 */
#include <functional>
#include <memory>
#include <string>

#include "engine/physics/tests/PhysicsTestUtil.h"

namespace engine::test {
namespace {

class CallbackTest : public PhysicsTest {};

TEST_F(CallbackTest, BodyLandingOnGroundEntersStaysAndExitsWithUpwardNormal) {
    SceneObject* ground = PhysicsFixtures::Ground();
    auto* groundLog = ground->AddComponent<Recorder>();
    SceneObject* ball = Named(PhysicsFixtures::DynamicSphere(Vector3(0, 2, 0), 0.5f, 3.0f), "Ball");
    auto* log = ball->AddComponent<Recorder>();
    // The ball's lowest point starts 1.5 m up, so at 0.02 s a step it lands after about 0.55 s, or
    // 28 steps. The remaining 30 or so are spent on the ground, which leaves room for more than 10
    // stays.
    Steps(60);
    ASSERT_EQ(log->Count("CollisionEnter"), 1);
    const PhysicsEvent& enter = *log->First("CollisionEnter");
    EXPECT_EQ(enter.other, "Ground");
    EXPECT_GT(enter.normal.y, 0.99f) << "the first contact normal of a body on the ground points up";
    // A fall of 1.5 m ends at about sqrt(2 * 9.81 * 1.5) = 5.4 m/s, so 4 leaves a margin. With the
    // normal pointing up, a positive product means the relative velocity is the other body's minus
    // the ball's own.
    EXPECT_GT(Vector3::Dot(enter.relativeVelocity, enter.normal), 4.0f) << "approaching impacts are positive";
    EXPECT_GT(enter.impulse.y, 0.0f) << "the ground pushes the ball up";
    EXPECT_GE(enter.contactCount, 1);
    EXPECT_GT(log->Count("CollisionStay"), 10);
    // The ground hears of it too, from its side.
    const PhysicsEvent* groundEnter = groundLog->First("CollisionEnter");
    ASSERT_NE(groundEnter, nullptr);
    EXPECT_EQ(groundEnter->other, "Ball");
    EXPECT_LT(groundEnter->normal.y, -0.99f);
    // Normal and relative velocity both flip for the other side, so their product stays positive
    // and a handler can measure impact speed the same way whichever body it sits on.
    EXPECT_GT(Vector3::Dot(groundEnter->relativeVelocity, groundEnter->normal), 4.0f);
    EXPECT_NEAR(groundEnter->impulse.y, -enter.impulse.y, 1e-4f);

    // Lift it off: one exit, then nothing.
    Rigidbody* body = ball->GetComponent<Rigidbody>();
    // Without gravity or leftover velocity the ball stays where it is put, so no second landing
    // can add events after the exit.
    body->SetUseGravity(false);
    body->SetPosition(Vector3(0, 5, 0));
    body->SetVelocity(Vector3::Zero());
    Steps(3);
    // Sequence folds a run of equal kinds into one word, so the many stays show once. It would
    // hide a repeated exit too, which is why the exits are also counted.
    EXPECT_EQ(log->Sequence(), "CollisionEnter CollisionStay CollisionExit");
    EXPECT_EQ(log->Count("CollisionExit"), 1);
}

TEST_F(CallbackTest, ImpulseOfARestingBodyCarriesItsWeight) {
    PhysicsFixtures::Ground();
    SceneObject* box = PhysicsFixtures::DynamicBox(FixtureBox{Vector3(0, 0.5f, 0)}, 4.0f);
    auto* log = box->AddComponent<Recorder>();
    Steps(50);
    ASSERT_FALSE(log->events.empty());
    // The last event is read after 50 steps, when the box only rests. The expected impulse is then
    // 4 * 9.81 * 0.02 = 0.785.
    const PhysicsEvent& last = log->events.back();
    EXPECT_EQ(last.kind, "CollisionStay");
    // Per step the ground gives back m * g * dt.
    EXPECT_NEAR(last.impulse.y, 4.0f * 9.81f * 0.02f, 0.05f);
}

TEST_F(CallbackTest, BodiesAsleepOnEachOtherReportTheirContactsEveryStep) {
    SceneObject* ground = Named(PhysicsFixtures::Ground(), "Ground");
    SceneObject* bottom = Named(PhysicsFixtures::DynamicBox(FixtureBox{Vector3(0, 0.5f, 0)}, 4.0f), "Bottom");
    SceneObject* top = Named(PhysicsFixtures::DynamicBox(FixtureBox{Vector3(0, 1.5f, 0)}, 2.0f), "Top");
    auto* bottomLog = bottom->AddComponent<Recorder>();
    Steps(200);
    // Both bodies must really be asleep here. If one were still awake, the checks below would pass
    // or fail on ordinary contacts and say nothing about sleeping ones.
    ASSERT_TRUE(bottom->GetComponent<Rigidbody>()->IsSleeping());
    ASSERT_TRUE(top->GetComponent<Rigidbody>()->IsSleeping());

    // Asleep, each pair still stays once a step with its points and the impulse that holds the pile up.
    bottomLog->events.clear();
    Steps(5);
    // The bottom box touches two things, the ground and the top box, so five steps give 5 * 2 = 10
    // events.
    ASSERT_EQ(bottomLog->events.size(), 10u);
    for (const PhysicsEvent& e : bottomLog->events) {
        EXPECT_EQ(e.kind, "CollisionStay");
        EXPECT_EQ(e.contactCount, 4);
        if (e.other == "Ground") {
            EXPECT_GT(e.normal.y, 0.99f);
            // The ground holds up both boxes, so the impulse is (4 + 2) * 9.81 * 0.02 = 1.18. The
            // contact above carries only the top box, 2 * 9.81 * 0.02 = 0.39, and is negative
            // because it pushes the bottom box down.
            EXPECT_NEAR(e.impulse.y, 6.0f * 9.81f * 0.02f, 0.1f);
        } else {
            EXPECT_EQ(e.other, "Top");
            EXPECT_LT(e.normal.y, -0.99f) << "the top box presses down on the bottom one";
            EXPECT_NEAR(e.impulse.y, -2.0f * 9.81f * 0.02f, 0.1f);
        }
    }

    // Listeners that come while the pile sleeps see the same contacts from their own side.
    auto* groundLog = ground->AddComponent<Recorder>();
    auto* topLog = top->AddComponent<Recorder>();
    Steps(2);
    // The ground touches only the bottom box, hence one event a step. The first is a stay and not
    // an enter, because the pair was already touching before this listener came.
    ASSERT_EQ(groundLog->events.size(), 2u);
    EXPECT_EQ(groundLog->events[0].kind, "CollisionStay");
    EXPECT_EQ(groundLog->events[0].contactCount, 4);
    EXPECT_LT(groundLog->events[0].normal.y, -0.99f);
    ASSERT_EQ(topLog->events.size(), 2u);
    EXPECT_EQ(topLog->events[1].other, "Bottom");
    EXPECT_GT(topLog->events[1].normal.y, 0.99f);
    EXPECT_NEAR(topLog->events[1].impulse.y, 2.0f * 9.81f * 0.02f, 0.1f);

    // The top box taken away: the pile's contact ends once, the ground's stays.
    top->GetComponent<Rigidbody>()->SetPosition(Vector3(10, 0.5f, 0));
    bottomLog->events.clear();
    // The first step ends the contact between the boxes and the second must not report that end
    // again, while the ground's contact adds one stay in each of the two.
    Steps(2);
    EXPECT_EQ(bottomLog->Count("CollisionExit"), 1);
    EXPECT_EQ(bottomLog->Count("CollisionStay"), 2) << "the ground's contact";
    EXPECT_EQ(topLog->Count("CollisionExit"), 1);
}

// Events of one other object, kinds folded as Sequence folds them.
std::string SequenceWith(const Recorder& log, const std::string& other) {
    std::string out;
    std::string last;
    for (const PhysicsEvent& e : log.events) {
        // Filtering comes before folding, so events from another object don't split a run: Top
        // stay, Ground stay, Top stay gives a single "CollisionStay" for Top. An object never
        // heard from gives an empty string.
        if (e.other == other && e.kind != last) {
            out += (out.empty() ? "" : " ") + e.kind;
            last = e.kind;
        }
    }
    return out;
}

TEST_F(CallbackTest, ASleepingPileReportsWhatChangesAroundItAndKeepsTheRestAsItWas) {
    // A pile asleep on the ground reports the same contacts every step without reading them again; whatever
    // changes (a body coming, going, woken, a collider switched off, a material swapped) must show at once.
    struct Pile {
        Engine& engine;
        SceneObject* ground;
        SceneObject* bottom;
        SceneObject* top;
    };
    // The collider gets a new material object instead of an edit to the one it has, so it is the
    // swap itself that has to be noticed.
    const auto swapMaterial = [](SceneObject* object, float friction) {
        auto material = std::make_shared<PhysicMaterial>();
        material->dynamicFriction = friction;
        object->GetComponent<BoxCollider>()->SetMaterial(material);
    };
    // One change to a sleeping pile and what must be heard in the steps after it. An empty
    // bottomWithTop or bottomWithGround means no event of that pair may arrive, whereas an empty
    // topWithThird only means that check is skipped.
    struct Case {
        const char* name;
        std::function<void(Pile&)> change;
        int steps;
        const char* bottomWithTop;     // Bottom's events from Top after the change
        const char* bottomWithGround;  // and from the ground
        const char* topWithThird;      // Top's events from a third box, when one comes
        bool pileUntouched;            // the pile's own contacts keep all four points each step
        // Zero has a second role: it marks the case in which the pile itself is destroyed, and the
        // loop then stops before it reads the boxes' logs.
        int groundHears = -1;          // events the ground hears after the change (-1: not counted)
    };
    // Destroying the top box or switching its collider off ends the pair silently, so Bottom hears
    // nothing from Top, while moving it away gives an exit. The third box starts 0.1 m above the
    // pile, whose top is at y = 2, and lands within about 8 steps, well inside its 40. Where the
    // ground is expected to hear 5 events, that is one stay a step from the bottom box.
    const Case cases[] = {
        {"nothing", [](Pile&) {}, 5, "CollisionStay", "CollisionStay", "", true, 5},
        {"a box dropped on top",
         [](Pile&) { Named(PhysicsFixtures::DynamicBox(FixtureBox{Vector3(0, 2.6f, 0)}), "Third"); },
         40, "CollisionStay", "CollisionStay", "CollisionEnter CollisionStay", false},
        {"the top box destroyed at once",
         [](Pile& p) { p.engine.DestroyImmediate(p.top); }, 5, "", "CollisionStay", "", true, 5},
        {"the whole pile destroyed at once",
         [](Pile& p) {
             p.engine.DestroyImmediate(p.top);
             p.engine.DestroyImmediate(p.bottom);
         },
         5, "", "", "", true, 0},
        {"the top box's collider switched off",
         [](Pile& p) { p.top->GetComponent<BoxCollider>()->SetEnabled(false); }, 5, "",
         "CollisionStay", "", true},
        {"the top box lifted away",
         [](Pile& p) {
             Rigidbody* body = p.top->GetComponent<Rigidbody>();
             body->SetUseGravity(false);
             body->SetPosition(Vector3(0, 5, 0));
         },
         5, "CollisionExit", "CollisionStay", "", false},
        {"the bottom box woken",
         [](Pile& p) { p.bottom->GetComponent<Rigidbody>()->WakeUp(); }, 5,
         "CollisionStay", "CollisionStay", "", false},
        {"the bottom box's material swapped",
         [&](Pile& p) { swapMaterial(p.bottom, 0.9f); },
         5, "CollisionStay", "CollisionStay", "", false},
        {"the ground's material swapped",
         [&](Pile& p) { swapMaterial(p.ground, 0.2f); },
         5, "CollisionStay", "CollisionStay", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh engine and world, so a destroyed box or a swapped material can't
        // carry over into the next one.
        Engine caseEngine;
        PhysicsWorld& caseWorld = PhysicsWorld::Install(caseEngine);
        SceneObject* ground = Named(PhysicsFixtures::Ground(), "Ground");
        SceneObject* bottom = Named(PhysicsFixtures::DynamicBox(FixtureBox{Vector3(0, 0.5f, 0)}, 4.0f), "Bottom");
        SceneObject* top = Named(PhysicsFixtures::DynamicBox(FixtureBox{Vector3(0, 1.5f, 0)}, 2.0f), "Top");
        auto* bottomLog = bottom->AddComponent<Recorder>();
        auto* topLog = top->AddComponent<Recorder>();
        auto* groundLog = ground->AddComponent<Recorder>();
        for (int s = 0; s < 200; ++s) {
            caseWorld.Simulate(0.02f);
        }
        ASSERT_TRUE(bottom->GetComponent<Rigidbody>()->IsSleeping());
        // The landing and settling events are dropped, so the logs hold only what follows the
        // change.
        bottomLog->events.clear();
        topLog->events.clear();
        groundLog->events.clear();
        Pile pile{caseEngine, ground, bottom, top};
        c.change(pile);
        for (int s = 0; s < c.steps; ++s) {
            caseWorld.Simulate(0.02f);
        }
        // The ground outlives every change in the table, so its log can be read before the check
        // for a destroyed pile.
        if (c.groundHears >= 0) {
            EXPECT_EQ(static_cast<int>(groundLog->events.size()), c.groundHears);
        }
        if (c.groundHears == 0) {
            continue;  // the pile and its logs are gone
        }
        EXPECT_EQ(SequenceWith(*bottomLog, "Top"), c.bottomWithTop);
        EXPECT_EQ(SequenceWith(*bottomLog, "Ground"), c.bottomWithGround);
        int groundStays = 0;
        for (const PhysicsEvent& e : bottomLog->events) {
            if (e.other == "Ground") {
                ++groundStays;
                EXPECT_GT(e.normal.y, 0.99f);
                EXPECT_GT(e.impulse.y, 0.0f) << "the ground carries the pile";
            }
            // A change that wakes or disturbs the pile may leave a contact with a different number
            // of points, so four are demanded only where the pile is meant to stay as it was.
            if (c.pileUntouched) {
                EXPECT_EQ(e.contactCount, 4) << e.other;
            }
        }
        // The loop counts events from the ground whatever their kind. The sequence check above has
        // already required them all to be stays, so together they mean exactly one stay a step.
        EXPECT_EQ(groundStays, c.steps) << "the ground's contact once a step";
        if (*c.topWithThird != '\0') {
            EXPECT_EQ(SequenceWith(*topLog, "Third"), c.topWithThird);
        }
    }
}

TEST_F(CallbackTest, TriggerEnterStayOncePerStepThenExit) {
    // The ground lies far below, so it can't interfere: in 100 steps the ball falls about 19.6 m,
    // from y = 8 to about -11.6.
    PhysicsFixtures::Ground(-20.0f);
    SceneObject* zone = PhysicsFixtures::TriggerVolume(FixtureBox{Vector3(0, 5, 0), Vector3(4, 2, 4), {}, 0, "Zone"});
    auto* zoneLog = zone->AddComponent<Recorder>();
    SceneObject* ball = Named(PhysicsFixtures::DynamicSphere(Vector3(0, 8, 0), 0.25f), "Ball");
    auto* ballLog = ball->AddComponent<Recorder>();
    // The zone spans y = 4 to 6 and the ball's radius is 0.25, so it overlaps while its centre is
    // between 6.25 and 3.75. That is roughly step 30 to step 47, and the run covers both ends.
    Steps(100);
    EXPECT_EQ(zoneLog->Sequence(), "TriggerEnter TriggerStay TriggerExit");
    EXPECT_EQ(ballLog->Sequence(), "TriggerEnter TriggerStay TriggerExit");
    ASSERT_EQ(zoneLog->Count("TriggerEnter"), 1);
    const uint64_t enterStep = zoneLog->First("TriggerEnter")->step;
    const uint64_t exitStep = zoneLog->First("TriggerExit")->step;
    // The enter and exit steps carry no stay of their own. An enter on step 30 and an exit on step
    // 47 would leave 47 - 30 - 1 = 16 stays.
    EXPECT_EQ(static_cast<uint64_t>(zoneLog->Count("TriggerStay")), exitStep - enterStep - 1)
        << "one stay per step in between";
    EXPECT_EQ(zoneLog->First("TriggerEnter")->other, "Ball");
    EXPECT_EQ(ballLog->Count("CollisionEnter"), 0) << "triggers do not collide";
}

TEST_F(CallbackTest, ObjectActivatedInsideATriggerGetsAnEnter) {
    SceneObject* zone = PhysicsFixtures::TriggerVolume(FixtureBox{Vector3(0, 0, 0), Vector3(4, 4, 4), {}, 0, "Zone"});
    auto* log = zone->AddComponent<Recorder>();
    SceneObject* player = SceneObject::Create("Player");
    player->SetActive(false);
    player->AddComponent<CapsuleCollider>(0.3f, 1.8f);
    player->AddComponent<Rigidbody>()->SetIsKinematic(true);
    Steps(3);
    EXPECT_EQ(log->Count("TriggerEnter"), 0);
    player->SetActive(true);
    // The first step after activation gives the enter and the second the stay, so the counts below
    // are both one.
    Steps(2);
    EXPECT_EQ(log->Count("TriggerEnter"), 1);
    EXPECT_EQ(log->Count("TriggerStay"), 1);
    // Deactivated and back again: a fresh enter.
    player->SetActive(false);
    Steps(1);
    player->SetActive(true);
    Steps(1);
    // One step spent inactive is enough for the pair to be forgotten. Had it been kept, the return
    // would show as another stay and the count would remain 1.
    EXPECT_EQ(log->Count("TriggerEnter"), 2);
}

TEST_F(CallbackTest, KinematicTriggerSeesStaticGeometry) {
    PhysicsFixtures::Wall(FixtureBox{Vector3(0, 0, 5), Vector3(2, 2, 2), {}, 0, "Wall"});
    SceneObject* dummy = SceneObject::Create("Dummy");
    dummy->AddComponent<SphereCollider>(0.5f)->SetIsTrigger(true);
    dummy->AddComponent<Rigidbody>()->SetIsKinematic(true);
    auto* log = dummy->AddComponent<Recorder>();
    Steps(2);
    EXPECT_EQ(log->Count("TriggerEnter"), 0);
    // The wall's near face is at z = 4, out of reach of the 0.5 sphere at the origin. Moving it to
    // 4.5 puts its centre inside the wall, and the move is made through the transform, not the
    // body.
    dummy->GetTransform()->SetPosition(Vector3(0, 0, 4.5f));
    Steps(2);
    ASSERT_EQ(log->Count("TriggerEnter"), 1);
    EXPECT_EQ(log->First("TriggerEnter")->other, "Wall");
}

TEST_F(CallbackTest, KinematicBodyMovedByItsTransformPushesADynamicOne) {
    PhysicsFixtures::Ground();
    SceneObject* crate = Named(PhysicsFixtures::DynamicBox(FixtureBox{Vector3(0, 0.5f, 0)}, 1.0f), "Crate");
    auto* crateLog = crate->AddComponent<Recorder>();
    SceneObject* pusher = PhysicsFixtures::Wall(FixtureBox{Vector3(-2, 0.6f, 0), Vector3(1, 1, 2), {}, 0, "Pusher"});
    pusher->AddComponent<Rigidbody>()->SetIsKinematic(true);
    auto* pusherLog = pusher->AddComponent<Recorder>();
    Steps(5);
    // The faces start 1 m apart, at x = -1.5 and x = -0.5. Forty moves of 0.05 cover 2 m, so the
    // first half closes the gap and the second pushes the crate about 1 m, twice what is asked
    // below.
    for (int i = 0; i < 40; ++i) {
        const Vector3 p = pusher->GetTransform()->Position();
        pusher->GetTransform()->SetPosition(p + Vector3(0.05f, 0, 0));  // 2.5 m/s
        Steps(1);
    }
    EXPECT_GT(crate->GetTransform()->Position().x, 0.5f);
    // The crate's first enter comes from the ground it stands on, so the whole log is searched for
    // the pusher. The pusher hangs 0.1 above the ground, and its own first enter is therefore with
    // the crate.
    bool metPusher = false;
    for (const PhysicsEvent& e : crateLog->events) {
        metPusher = metPusher || (e.kind == "CollisionEnter" && e.other == "Pusher");
    }
    EXPECT_TRUE(metPusher);
    const PhysicsEvent* pusherEnter = pusherLog->First("CollisionEnter");
    ASSERT_NE(pusherEnter, nullptr) << "kinematic bodies raise contacts with dynamic ones";
    EXPECT_EQ(pusherEnter->other, "Crate");
}

TEST_F(CallbackTest, MovingPlatformCarriesAndPushes) {
    PhysicsFixtures::Ground();
    SceneObject* platform = PhysicsFixtures::MovingPlatform(Vector3(-6, 0.5f, 0), Vector3(6, 0.5f, 0), 2.0f,
                                                            Vector3(1, 1, 1));
    SceneObject* crate = PhysicsFixtures::DynamicBox(FixtureBox{Vector3(0, 0.5f, 0)}, 1.0f);
    Steps(150);
    // The crate's near face is at x = -0.5 and the platform reaches 0.5 ahead of its centre, so
    // they meet with the platform at x = -1. Once it is past that point the crate must have been
    // moved.
    EXPECT_GT(platform->GetTransform()->Position().x, -1.0f);
    EXPECT_GT(crate->GetTransform()->Position().x, 0.3f);
}

// Runs queries from inside its own collision callback.
class QueryingRecorder : public Component, public ICollisionHandler {
public:
    int hits = 0;
    int overlaps = 0;
    void OnCollisionEnter(const Collision& c) override {
        PhysicsWorld* world = PhysicsWorld::Current();
        RaycastHit hit;
        // The start point is 1.5 to the side of a ball of radius 0.5, so the ray down misses the
        // ball and meets the ground, which is the other collider of this contact.
        const Vector3 from = GetTransform()->Position() + Vector3(1.5f, 1, 0);  // beside the ball
        if (world->Raycast(PhysicsRay{from, Vector3::Down()}, 10.0f, &hit) && hit.collider == c.collider) {
            ++hits;
        }
        Collider* found[8];
        const int n = world->OverlapSphere(GetTransform()->Position(), 2.0f, found);
        // A query inside another query's result loop.
        for (int i = 0; i < n; ++i) {
            // The inner query fills its own buffer while the outer results are still being walked.
            // Each collider found adds at most one to overlaps, so the total equals the outer
            // count only if every nested query also hits something.
            RaycastHit inner[4];
            overlaps += world->RaycastAll(PhysicsRay{from, Vector3::Down()}, 10.0f, inner) > 0 ? 1 : 0;
        }
    }
};

TEST_F(CallbackTest, QueriesRunInsideCallbacksAndNestedLoops) {
    PhysicsFixtures::Ground();
    SceneObject* ball = PhysicsFixtures::DynamicSphere(Vector3(0, 1, 0), 0.5f);
    auto* log = ball->AddComponent<QueryingRecorder>();
    Steps(40);
    EXPECT_EQ(log->hits, 1);
    EXPECT_EQ(log->overlaps, 2) << "the ground and the ball itself";
}

TEST_F(CallbackTest, CollisionsOfChildCollidersReachTheChildAndTheBody) {
    PhysicsFixtures::Ground();
    SceneObject* root = SceneObject::Create("Car");
    root->GetTransform()->SetPosition(Vector3(0, 1.5f, 0));
    auto* rootLog = root->AddComponent<Recorder>();
    SceneObject* wheel = SceneObject::Create("Wheel");
    wheel->GetTransform()->SetParent(root->GetTransform(), false);
    wheel->GetTransform()->SetLocalPosition(Vector3(0, -0.5f, 0));
    wheel->AddComponent<SphereCollider>(0.5f);
    auto* wheelLog = wheel->AddComponent<Recorder>();
    root->AddComponent<Rigidbody>();
    Steps(40);
    // The only collider is on the wheel, yet one touch gives one enter on the wheel and one on the
    // object that holds the Rigidbody.
    EXPECT_EQ(rootLog->Count("CollisionEnter"), 1);
    EXPECT_EQ(wheelLog->Count("CollisionEnter"), 1);
    // The wheel's centre is 0.5 below the root and its radius is 0.5, so the root comes to rest at
    // 0.5 + 0.5 = 1.0 after falling from 1.5.
    EXPECT_NEAR(root->GetTransform()->Position().y, 1.0f, 0.05f) << "the wheel holds the body up";
}

// Counts the stays it hears into a tally that outlives it.
struct HeardStays {
    int count = 0;
};
class StayCounter final : public Component, public ICollisionHandler {
public:
    // The tally is written through without a check, so heard has to be set before the next step
    // that can report a stay.
    void OnCollisionStay(const Collision& /*collision*/) override { ++heard->count; }
    HeardStays* heard = nullptr;
};
// Handles no events. It is there to be removed, so that a handler can take its place while the
// number of components stays the same.
class Inert final : public Component {};

TEST_F(CallbackTest, HandlersAddedAndRemovedWhileTouchingAreHeardFromTheNextStep) {
    // The ground listens all along, so the pairs stay known while the bodies' handlers come and go.
    SceneObject* ground = PhysicsFixtures::Ground();
    ground->AddComponent<Recorder>();
    SceneObject* box = PhysicsFixtures::DynamicBox(FixtureBox{Vector3(-3, 0.5f, 0)});
    Component* inert = box->AddComponent<Inert>();
    // A body whose collider sits on a child: a handler on the body's object hears the child's contacts.
    SceneObject* car = SceneObject::Create("Car");
    car->GetTransform()->SetPosition(Vector3(3, 0.5f, 0));
    SceneObject* hull = SceneObject::Create("Hull");
    hull->GetTransform()->SetParent(car->GetTransform(), false);
    hull->AddComponent<BoxCollider>(Vector3::One());
    car->AddComponent<Rigidbody>();
    Steps(150);
    // The handlers are added to sleeping bodies on purpose: they have to be picked up although
    // nothing about the contact itself changes.
    ASSERT_TRUE(box->GetComponent<Rigidbody>()->IsSleeping());
    ASSERT_TRUE(car->GetComponent<Rigidbody>()->IsSleeping());

    HeardStays onBox;
    HeardStays onCar;
    auto* boxCounter = box->AddComponent<StayCounter>();
    boxCounter->heard = &onBox;
    car->AddComponent<StayCounter>()->heard = &onCar;
    Steps(1);
    EXPECT_EQ(onBox.count, 1);
    EXPECT_EQ(onCar.count, 1) << "the hull's contact reaches a handler added to the body's object";

    // One component leaves at the end of a frame and another comes before the next step: as many
    // components as before, and the newcomer is heard.
    Destroy(inert);
    Steps(1);
    HeardStays onNewcomer;
    box->AddComponent<StayCounter>()->heard = &onNewcomer;
    Steps(1);
    // The box's first counter has heard one stay in each of the three single steps so far, and the
    // newcomer only the one since it was added.
    EXPECT_EQ(onBox.count, 3);
    EXPECT_EQ(onNewcomer.count, 1);

    // A handler destroyed is not heard from in the step before it goes, nor after.
    Destroy(boxCounter);
    Steps(2);
    EXPECT_EQ(onBox.count, 3);
    EXPECT_EQ(onNewcomer.count, 3);
    // The car's handler was never touched, so it hears every step since it was added: 1 + 1 + 1 +
    // 2 = 5. The removed counter stays at 3 and the newcomer goes from 1 to 3.
    EXPECT_EQ(onCar.count, 5);
}

// Destroys what it is told to at once, from inside the first stay it hears after being armed.
class ImmediateDestroyer final : public Component, public ICollisionHandler {
public:
    void OnCollisionStay(const Collision& /*collision*/) override {
        if (!armed) {
            return;
        }
        // Disarmed before anything is destroyed, so it fires once and the stays of later steps
        // return at the check above.
        armed = false;
        Engine* engine = GetEngine();
        if (component != nullptr) {
            engine->DestroyImmediate(component);
        }
        if (object != nullptr) {
            engine->DestroyImmediate(object);
        }
    }
    bool armed = false;
    Component* component = nullptr;
    SceneObject* object = nullptr;
};

TEST_F(CallbackTest, WhatACallbackDestroysAtOnceIsNotCalledAgainInThatPass) {
    // Two boxes on the ground; the ground's pair with the left box is delivered first, ground side first.
    // The left box carries the destroyer and then a counter; the ground and the right box a counter each.
    enum class Target { LeftCounter, GroundCounter, RightBox, Destroyer, LeftCollider };
    struct Case {
        const char* name;
        Target target;
        int ground, left, right;  // stays heard in the three steps from the one the destroyer fires in
    };
    // Undisturbed, three steps give the ground 6 stays, one from each box per step, and each box
    // 3. A destroyed ground counter has heard only the left pair of the first step, hence 1.
    // Without the right box the ground keeps the left pair's 3. Without the left collider the
    // ground has that pair once and the right one three times, 1 + 3 = 4, and the left counter
    // gets nothing because the destroyer ran before it.
    const Case cases[] = {
        {"the handler after it on its own object", Target::LeftCounter, 6, 0, 3},
        {"a handler the rest of the pass would call again", Target::GroundCounter, 1, 3, 3},
        {"the object of the pair delivered next", Target::RightBox, 3, 3, 0},
        {"itself", Target::Destroyer, 6, 3, 3},
        {"the collider whose contact it hears", Target::LeftCollider, 4, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine caseEngine;
        PhysicsWorld& caseWorld = PhysicsWorld::Install(caseEngine);
        SceneObject* ground = PhysicsFixtures::Ground();
        SceneObject* left = PhysicsFixtures::DynamicBox(FixtureBox{Vector3(-2, 0.5f, 0)});
        SceneObject* right = PhysicsFixtures::DynamicBox(FixtureBox{Vector3(2, 0.5f, 0)});
        HeardStays onGround;
        HeardStays onLeft;
        HeardStays onRight;
        auto* groundCounter = ground->AddComponent<StayCounter>();
        groundCounter->heard = &onGround;
        auto* destroyer = left->AddComponent<ImmediateDestroyer>();
        // Added after the destroyer so that it comes later in the same pass. The other way round
        // it would hear the first stay before being destroyed, and the zeros expected for the left
        // box would not hold.
        auto* leftCounter = left->AddComponent<StayCounter>();
        leftCounter->heard = &onLeft;
        right->AddComponent<StayCounter>()->heard = &onRight;
        // These steps take the contacts past their enters, so the step that follows arming already
        // delivers the stay that fires the destroyer.
        for (int s = 0; s < 5; ++s) {
            caseWorld.Simulate(0.02f);
        }
        ASSERT_GT(onLeft.count, 0);
        ASSERT_GT(onRight.count, 0);
        onGround.count = onLeft.count = onRight.count = 0;

        switch (c.target) {
            case Target::LeftCounter: destroyer->component = leftCounter; break;
            case Target::GroundCounter: destroyer->component = groundCounter; break;
            case Target::RightBox: destroyer->object = right; break;
            case Target::Destroyer: destroyer->component = destroyer; break;
            case Target::LeftCollider: destroyer->component = left->GetComponent<BoxCollider>(); break;
        }
        destroyer->armed = true;
        for (int s = 0; s < 3; ++s) {
            caseWorld.Simulate(0.02f);
        }
        EXPECT_EQ(onGround.count, c.ground);
        EXPECT_EQ(onLeft.count, c.left);
        EXPECT_EQ(onRight.count, c.right);
    }
}

TEST_F(CallbackTest, LayerCollisionMatrixLetsBodiesFallThrough) {
    PhysicsFixtures::Ground(0.0f, 200.0f, 3);
    SceneObject* ball = PhysicsFixtures::DynamicSphere(Vector3(0, 1, 0), 0.5f);
    ball->SetLayer(7);
    // The pair is set as (3, 7) and read back as (7, 3), because the order of the two layers must
    // not matter.
    world.IgnoreLayerCollision(3, 7);
    EXPECT_TRUE(world.GetIgnoreLayerCollision(7, 3));
    Steps(30);
    // In 30 steps the ball falls about 1.8 m from y = 1, to around -0.8. Had the ground stopped
    // it, it would rest at 0.5.
    EXPECT_LT(ball->GetTransform()->Position().y, -0.5f);
}

TEST_F(CallbackTest, BouncinessAndFrictionFromMaterials) {
    auto bouncy = std::make_shared<PhysicMaterial>();
    bouncy->bounciness = 1.0f;
    // Taking the maximum makes the pair's bounciness at least 1, whatever the ground's own
    // material says.
    bouncy->bounceCombine = PhysicMaterialCombine::Maximum;
    PhysicsFixtures::Ground();
    SceneObject* ball = PhysicsFixtures::DynamicSphere(Vector3(0, 2, 0), 0.5f);
    ball->GetComponent<SphereCollider>()->SetMaterial(bouncy);
    float highest = 0.0f;
    // Sampling has to start after the first impact, at about step 28, or the drop from y = 2 would
    // itself count as the highest point. The rebound peaks near step 56, inside the 40 sampled
    // steps.
    Steps(40);  // falls and bounces
    for (int i = 0; i < 40; ++i) {
        Steps(1);
        highest = std::max(highest, ball->GetTransform()->Position().y);
    }
    EXPECT_GT(highest, 1.5f);
}

TEST_F(CallbackTest, FrictionMaterialSwappedAtRunTime) {
    auto sticky = std::make_shared<PhysicMaterial>();
    sticky->dynamicFriction = sticky->staticFriction = 1.0f;
    // Maximum here and Minimum below let the box's material decide alone: the pair's friction is
    // at least 1 with the first and 0 with the second, whatever the ramp has.
    sticky->frictionCombine = PhysicMaterialCombine::Maximum;
    auto slippery = std::make_shared<PhysicMaterial>();
    slippery->dynamicFriction = slippery->staticFriction = 0.0f;
    slippery->frictionCombine = PhysicMaterialCombine::Minimum;
    SceneObject* ramp = PhysicsFixtures::Ramp(Vector3(0, 0, 0), 20.0f);
    (void)ramp;
    const Quaternion tilt = Quaternion::AngleAxis(-20.0f, Vector3::Right());
    // The box is turned like the ramp and set 0.26 along its normal, half its 0.5 size plus a gap
    // of 0.01, so it settles flat instead of landing on an edge.
    SceneObject* box = PhysicsFixtures::DynamicBox(FixtureBox{tilt * Vector3(0, 0.26f, 0), Vector3(0.5f, 0.5f, 0.5f), tilt});
    box->GetComponent<BoxCollider>()->SetMaterial(sticky);
    Steps(50);
    const Vector3 held = box->GetTransform()->Position();
    Steps(25);
    EXPECT_LT((box->GetTransform()->Position() - held).Magnitude(), 0.02f) << "high friction holds it";
    box->GetComponent<BoxCollider>()->SetMaterial(slippery);
    Steps(25);
    // Without friction the box gains 9.81 * sin(20) = 3.4 m/s each second, which takes it about
    // 0.4 m in 25 steps. With friction 1 it holds, as tan(20) is only 0.36.
    EXPECT_GT((box->GetTransform()->Position() - held).Magnitude(), 0.2f) << "no friction lets it slide";
}

TEST_F(CallbackTest, SensorOnACompoundBodySeesOthersNotItsOwnColliders) {
    SceneObject* car = SceneObject::Create("Car");
    car->AddComponent<BoxCollider>(Vector3(2, 1, 4));
    car->AddComponent<Rigidbody>()->SetIsKinematic(true);
    SceneObject* sensorObject = SceneObject::Create("Sensor");
    sensorObject->GetTransform()->SetParent(car->GetTransform(), false);
    auto* sensor = sensorObject->AddComponent<BoxCollider>(Vector3(2, 1, 2), Vector3(0, 0, 3));
    sensor->SetIsTrigger(true);
    auto* log = sensorObject->AddComponent<Recorder>();
    PhysicsFixtures::Wall(FixtureBox{Vector3(0, 0, 7), Vector3(4, 2, 1), {}, 0, "Blocker"});
    Steps(2);
    // The car ends at z = 2, where the sensor begins, and the sensor ends at z = 4, short of the
    // blocker's near face at 6.5. The car's box touches it but must not count.
    EXPECT_EQ(log->Count("TriggerEnter"), 0) << "neither its own car nor the blocker yet";
    // Stretch the sensor forward at run time: size + e and centre + e/2 in z.
    sensor->SetSize(Vector3(2, 1, 5));
    // With e = 3 the size goes from 2 to 5 and the centre from 3 to 4.5, so the near end stays at
    // z = 2 and the far end moves from 4 to 7, half a metre into the blocker.
    sensor->SetCenter(Vector3(0, 0, 4.5f));
    Steps(2);
    ASSERT_EQ(log->Count("TriggerEnter"), 1);
    EXPECT_EQ(log->First("TriggerEnter")->other, "Blocker");
    EXPECT_EQ(log->Count("TriggerStay"), 1);
    EXPECT_EQ(sensor->AttachedRigidbody(), car->GetComponent<Rigidbody>());
}

TEST_F(CallbackTest, ConvexMeshBodyRestsOnTheGround) {
    auto tetra = std::make_shared<PhysicsMesh>();
    // The base triangle lies in the local plane y = 0, so once the rock rests on it the object's
    // own position is at ground height, which is why about 0 is expected below.
    tetra->vertices = {Vector3(-0.5f, 0, -0.5f), Vector3(0.5f, 0, -0.5f), Vector3(0, 0, 0.5f), Vector3(0, 0.8f, 0)};
    PhysicsFixtures::Ground();
    SceneObject* rock = SceneObject::Create("Rock");
    rock->GetTransform()->SetPosition(Vector3(0, 2, 0));
    rock->AddComponent<MeshCollider>(tetra, true);
    rock->AddComponent<Rigidbody>();
    auto* log = rock->AddComponent<Recorder>();
    Steps(100);
    EXPECT_EQ(log->Count("CollisionEnter"), 1);
    EXPECT_NEAR(rock->GetTransform()->Position().y, 0.0f, 0.1f);
}

TEST_F(CallbackTest, InstantiatedBodiesSimulateLikeTheirTemplate) {
    PhysicsFixtures::Ground();
    SceneObject* prefab = PhysicsFixtures::DynamicSphere(Vector3(0, 3, 0), 0.5f, 7.0f);
    // Switched off before any step, so the template never falls and can't collide with its copy,
    // which starts in the same place.
    prefab->SetActive(false);
    SceneObject* copy = engine.Instantiate(*prefab);
    ASSERT_NE(copy, nullptr);
    copy->SetActive(true);
    // The copy drops 2.5 m in about 0.7 s, or 36 steps, and has the rest of the 60 to settle at
    // its radius, 0.5.
    Steps(60);
    ASSERT_NE(copy->GetComponent<Rigidbody>(), nullptr);
    EXPECT_EQ(copy->GetComponent<Rigidbody>()->Mass(), 7.0f);
    EXPECT_NEAR(copy->GetTransform()->Position().y, 0.5f, 0.05f);
    EXPECT_NEAR(prefab->GetTransform()->Position().y, 3.0f, 1e-6f) << "the inactive template stays put";
}

}  // namespace
}  // namespace engine::test
