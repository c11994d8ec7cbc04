#include "engine/core/Engine.h"
#include "engine/core/ObjectStorage.h"
#include "engine/core/SceneObject.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using namespace engine;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSystemStorage = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSystemStorage = true;
#else
constexpr bool kSystemStorage = false;
#endif
#else
constexpr bool kSystemStorage = false;
#endif

bool Aligned(const void* block, std::size_t align) { return reinterpret_cast<std::uintptr_t>(block) % align == 0; }

// Blocks of every class and beyond the largest: aligned as asked, whole and apart from each other; a freed block of a
// pooled size is the next one handed out for that size.
TEST(ObjectStorage, BlocksAreAlignedAndApartAndAFreedOneServesTheNextOfItsSize)
{
    struct Case {
        std::size_t size;
        std::size_t align;
    };
    const Case cases[] = {{1, 16},   {24, 16},  {176, 16}, {200, 64},  {384, 64},
                          {400, 16}, {1000, 64}, {1024, 16}, {1025, 16}, {5000, 64}};
    for (const Case& c : cases) {
        const std::string name = std::to_string(c.size) + " bytes aligned to " + std::to_string(c.align);
        std::vector<unsigned char*> blocks;
        for (int i = 0; i < 3; ++i) {
            auto* block = static_cast<unsigned char*>(detail::AllocateObjectStorage(c.size, c.align));
            ASSERT_NE(block, nullptr) << name;
            EXPECT_TRUE(Aligned(block, c.align)) << name;
            std::memset(block, i + 1, c.size);
            blocks.push_back(block);
        }
        for (int i = 0; i < 3; ++i) {
            for (std::size_t at = 0; at < c.size; ++at) {
                ASSERT_EQ(blocks[static_cast<std::size_t>(i)][at], i + 1) << name << ": block " << i << " was overwritten";
            }
        }
        detail::FreeObjectStorage(blocks[1], c.size, c.align);
        unsigned char* again = static_cast<unsigned char*>(detail::AllocateObjectStorage(c.size, c.align));
        if (!kSystemStorage && c.size <= detail::kLargestPooled) {
            EXPECT_EQ(again, blocks[1]) << name;
        }
        blocks[1] = again;
        for (unsigned char* block : blocks) {
            detail::FreeObjectStorage(block, c.size, c.align);
        }
    }
}

// A transform keeps its cache-line alignment in the pools, and a destroyed object's storage is taken by the next one.
TEST(ObjectStorage, ObjectsAndTransformsAreMadeInThePoolsAndReused)
{
    Engine engine;
    for (int i = 0; i < 20; ++i) {
        SceneObject* object = engine.CreateObject("Object" + std::to_string(i));
        EXPECT_TRUE(Aligned(object->GetTransform(), alignof(Transform))) << i;
    }
    SceneObject* last = engine.CreateObject("Last");
    const void* lastObject = last;
    const void* lastTransform = last->GetTransform();
    engine.Destroy(last);
    engine.Step(0.0f);
    SceneObject* next = engine.CreateObject("Next");
    if (!kSystemStorage) {
        EXPECT_EQ(static_cast<const void*>(next), lastObject);
        EXPECT_EQ(static_cast<const void*>(next->GetTransform()), lastTransform);
    }
}

} // namespace

namespace {

// A destroyed object's place in the engine's list is taken by the next object made; the count follows, objects made
// into freed places are destroyed like any other, and an engine ending with places empty ends cleanly.
TEST(ObjectStorage, DestroyedObjectsLeaveTheirPlacesToTheNextObjectsMade)
{
    Engine engine;
    std::vector<SceneObject*> objects;
    for (int i = 0; i < 6; ++i) {
        objects.push_back(engine.CreateObject("Object" + std::to_string(i)));
    }
    objects[5]->GetTransform()->SetParent(objects[1]->GetTransform(), false);
    EXPECT_EQ(engine.ObjectCount(), 6);
    engine.Destroy(objects[1]); // and its child, object 5
    engine.DestroyImmediate(objects[3]);
    engine.Step(0.0f);
    EXPECT_EQ(engine.ObjectCount(), 3);
    Handle<SceneObject> made[4];
    for (Handle<SceneObject>& handle : made) {
        handle = engine.CreateObject("Made");
    }
    EXPECT_EQ(engine.ObjectCount(), 7);
    engine.DestroyImmediate(made[0].Get());
    engine.DestroyImmediate(objects[0]);
    EXPECT_EQ(engine.ObjectCount(), 5);
    EXPECT_EQ(made[0].Get(), nullptr);
    for (int i = 1; i < 4; ++i) {
        EXPECT_NE(made[i].Get(), nullptr) << i;
    }
    engine.CreateObject("Last")->GetTransform()->SetParent(made[2]->GetTransform(), false);
    EXPECT_EQ(engine.ObjectCount(), 6);
}

} // namespace
