/*
 * Checks that physics components can be built from their registered names and have their fields
 * filled without the caller knowing the setter. The path is the same both times: Create makes the
 * object, Find gives its type, FindField gives the field, and Write passes a callback an untyped
 * pointer to fill, after which the getter shows what reached the object.
 */
#include <gtest/gtest.h>

#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"

namespace engine::test {
namespace {

// Scenes and prefabs create physics components by name and set their fields through setters.
TEST(PhysicsRegistration, ComponentsAreCreatedByNameAndTheirFieldsWrittenThroughSetters) {
    std::string error;
    std::unique_ptr<BoxCollider> box = TypeRegistry::Create<BoxCollider>("engine.BoxCollider", &error);
    ASSERT_NE(box, nullptr) << error;
    const TypeInfo* type = TypeRegistry::Find("engine.BoxCollider");
    ASSERT_NE(type, nullptr);
    const FieldInfo* size = type->FindField("size");
    ASSERT_NE(size, nullptr);
    // The callback must cast to the field's own value type, here Vector3, because the void pointer
    // carries no type to check against.
    size->Write(box.get(), [](void* value) {
        *static_cast<Vector3*>(value) = Vector3(1, 2, 3);
        return true;
    });
    EXPECT_EQ(box->Size(), Vector3(1, 2, 3));
    EXPECT_NE(type->FindField("isTrigger"), nullptr) << "inherited from engine.Collider";

    for (const char* name : {"engine.Rigidbody", "engine.SphereCollider", "engine.CapsuleCollider",
                             "engine.MeshCollider", "engine.HingeJoint", "engine.FixedJoint", "engine.ConeTwistJoint"}) {
        EXPECT_TRUE(TypeRegistry::Create(name, &error)) << name << ": " << error;
    }
    const FieldInfo* constraints = TypeRegistry::Find("engine.Rigidbody")->FindField("constraints");
    ASSERT_NE(constraints, nullptr);
    std::unique_ptr<Rigidbody> body = TypeRegistry::Create<Rigidbody>("engine.Rigidbody");
    // This field travels as an int, so the cast differs from the one for size.
    constraints->Write(body.get(), [](void* value) {
        *static_cast<int*>(value) = 90;
        return true;
    });
    EXPECT_EQ(body->Constraints(), 90);
}

}  // namespace
}  // namespace engine::test
