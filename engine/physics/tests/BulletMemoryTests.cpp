// Bullet's blocks come from free lists that keep what they were given: once a world has seen its busiest step,
// moving bodies and switching colliders off and on take nothing more from the heap.

#include "engine/physics/BulletMemory.h"
#include "engine/physics/tests/PhysicsTestUtil.h"

#include <vector>

namespace engine::test {
namespace {

class BulletMemoryTest : public PhysicsTest {
protected:
    // A field of static boxes and kinematic boxes driven across it, so broadphase proxies change sets, pairs
    // come and go, and the trees take and give back nodes every step.
    void Build()
    {
        for (int i = 0; i < 20; ++i) {
            SceneObject* wall = engine.CreateObject("Wall");
            wall->GetTransform()->SetPosition(Vector3(static_cast<float>(i) * 3.0f, 0, 0));
            wall->AddComponent<BoxCollider>(Vector3(1, 1, 1));
        }
        for (int i = 0; i < 10; ++i) {
            SceneObject* mover = engine.CreateObject("Mover");
            mover->AddComponent<BoxCollider>(Vector3(1, 1, 1));
            movers.push_back(mover->GetTransform());
        }
    }
    void Drive(int steps)
    {
        for (int s = 0; s < steps; ++s) {
            for (std::size_t i = 0; i < movers.size(); ++i) {
                const float x = static_cast<float>((tick * 7 + static_cast<int>(i) * 11) % 60);
                movers[i]->SetPosition(Vector3(x, (i % 2 == 0) ? 0.0f : 0.5f, 0));
            }
            ++tick;
            Steps(1);
        }
    }
    std::vector<Transform*> movers;
    int tick = 0;
};

TEST_F(BulletMemoryTest, MovingCollidersTakeNothingFromTheHeapOnceWarm)
{
    Build();
    Drive(200);
    const std::size_t warm = GetBulletMemoryStats().heapBlocks;
    EXPECT_GT(warm, 0u) << "Bullet's blocks come from the free lists";
    Drive(400);
    EXPECT_EQ(GetBulletMemoryStats().heapBlocks, warm);
}

TEST_F(BulletMemoryTest, AColliderSwitchedOffAndOnKeepsItsShapeAndTakesNothingFromTheHeap)
{
    Build();
    SceneObject* blocker = engine.CreateObject("Blocker");
    blocker->GetTransform()->SetPosition(Vector3(0, 5, 0));
    auto* box = blocker->AddComponent<BoxCollider>(Vector3(2, 2, 2));
    Steps(2);
    for (int i = 0; i < 3; ++i) {
        box->SetEnabled(false);
        Steps(1);
        box->SetEnabled(true);
        Steps(1);
    }
    const std::size_t warm = GetBulletMemoryStats().heapBlocks;
    for (int i = 0; i < 20; ++i) {
        box->SetEnabled(false);
        Steps(1);
        box->SetEnabled(true);
        Steps(1);
    }
    EXPECT_EQ(GetBulletMemoryStats().heapBlocks, warm);
    // Still there and still its size.
    EXPECT_TRUE(world.CheckBox(Vector3(0, 5.9f, 0), Vector3(0.05f, 0.05f, 0.05f), Quaternion::Identity()));
    EXPECT_FALSE(world.CheckBox(Vector3(0, 6.2f, 0), Vector3(0.05f, 0.05f, 0.05f), Quaternion::Identity()));
}

TEST_F(BulletMemoryTest, AResizedColliderSwitchedBackOnTakesItsNewSize)
{
    SceneObject* blocker = engine.CreateObject("Blocker");
    auto* box = blocker->AddComponent<BoxCollider>(Vector3(2, 2, 2));
    Steps(1);
    box->SetEnabled(false);
    box->SetSize(Vector3(6, 6, 6));
    box->SetEnabled(true);
    Steps(1);
    EXPECT_TRUE(world.CheckBox(Vector3(0, 2.9f, 0), Vector3(0.05f, 0.05f, 0.05f), Quaternion::Identity()));
}

} // namespace
} // namespace engine::test
