/*
 * Common ground for the physics tests: a fixture that owns an engine with a physics world and
 * advances it by an exact number of steps, and a component that writes down the callbacks its
 * object receives. A test attaches a Recorder, runs Steps, then asks the Recorder for counts, the
 * first event of a kind or the folded sequence. Each event carries the step count at which it
 * arrived, so timing can be checked as well.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsFixtures.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine::test {

/// An engine with a physics world, stepped one fixed step at a time.
class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest() : world(PhysicsWorld::Install(engine)) {}

    /// Runs frames until `steps` more physics steps have been simulated.
    void Steps(int steps) {
        const uint64_t target = world.StepCount() + static_cast<uint64_t>(steps);
        // A frame need not complete a step, so the loop watches the step count and not the frames.
        // The guard ends it if the world stops stepping: Steps(1) gives up after 8 frames.
        for (int guard = 0; world.StepCount() < target && guard < steps * 4 + 4; ++guard) {
            engine.Step(0.02f);
        }
        // Also fails if one frame ran past the target. A fatal failure here returns from Steps
        // alone; the calling test carries on.
        ASSERT_EQ(world.StepCount(), target);
    }

    // Must stay declared before world: members are built in this order, and the world is installed
    // into an engine that has to exist already.
    Engine engine;
    PhysicsWorld& world;
};

/// One callback as seen by a Recorder.
struct PhysicsEvent {
    // Fills in what both kinds of callback have in common. Trigger events keep the defaults for
    // the rest, so their contactCount is 0.
    PhysicsEvent(std::string kind_, std::string other_, uint64_t step_)
        : kind(std::move(kind_)), other(std::move(other_)), step(step_) {}
    std::string kind;   // "CollisionEnter", "TriggerStay", ...
    std::string other;  // name of the other collider's object
    uint64_t step = 0;
    Vector3 normal;
    Vector3 relativeVelocity;
    Vector3 impulse;
    int contactCount = 0;
};

/// Records every collision and trigger callback its object receives.
class Recorder : public Component, public ICollisionHandler, public ITriggerHandler {
public:
    std::vector<PhysicsEvent> events;

    void OnCollisionEnter(const Collision& c) override { Add("CollisionEnter", c); }
    void OnCollisionStay(const Collision& c) override { Add("CollisionStay", c); }
    void OnCollisionExit(const Collision& c) override { Add("CollisionExit", c); }
    void OnTriggerEnter(Collider& other) override { AddTrigger("TriggerEnter", other); }
    void OnTriggerStay(Collider& other) override { AddTrigger("TriggerStay", other); }
    void OnTriggerExit(Collider& other) override { AddTrigger("TriggerExit", other); }

    int Count(const std::string& kind) const {
        int n = 0;
        for (const PhysicsEvent& e : events) {
            n += e.kind == kind ? 1 : 0;
        }
        return n;
    }
    // Null if no such event came. The pointer leads into events, so a callback recorded later can
    // invalidate it when the vector grows.
    const PhysicsEvent* First(const std::string& kind) const {
        for (const PhysicsEvent& e : events) {
            if (e.kind == kind) {
                return &e;
            }
        }
        return nullptr;
    }
    /// The kinds in order with consecutive repeats folded ("TriggerEnter TriggerStay TriggerExit").
    std::string Sequence() const {
        std::string out;
        std::string last;
        for (const PhysicsEvent& e : events) {
            // Only neighbours fold: Enter, Stay, Stay, Exit gives three words, while Enter, Exit,
            // Enter keeps all three. Events from different colliders are not told apart.
            if (e.kind != last) {
                out += (out.empty() ? "" : " ") + e.kind;
                last = e.kind;
            }
        }
        return out;
    }

private:
    // A component has no link to the fixture, so it takes the step count from the current world,
    // which must therefore exist whenever a callback arrives.
    uint64_t Step() const { return PhysicsWorld::Current()->StepCount(); }
    void Add(const char* kind, const Collision& c) {
        // The name is stored as a string of its own, so the event can still be read after the
        // other object is gone.
        PhysicsEvent e{kind, c.collider->GetSceneObject()->Name(), Step()};
        // A collision may carry no contacts, and then there is no contact 0 to read.
        e.normal = c.contactCount > 0 ? c.GetContact(0).normal : Vector3::Zero();
        e.relativeVelocity = c.relativeVelocity;
        e.impulse = c.impulse;
        e.contactCount = c.contactCount;
        events.push_back(e);
    }
    void AddTrigger(const char* kind, Collider& other) {
        events.push_back(PhysicsEvent{kind, other.GetSceneObject()->Name(), Step()});
    }
};

// Hands the object back so that naming can wrap the call that creates it.
inline SceneObject* Named(SceneObject* object, const std::string& name) {
    object->SetName(name);
    return object;
}

}  // namespace engine::test
