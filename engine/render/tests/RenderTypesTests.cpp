/*
 * Checks that render components can be created and inspected through the type registry by name
 * alone, which includes inherited fields, a default value and the refusal to create an abstract
 * type.
 */
#include "engine/render/components/Camera.h"
#include "engine/render/components/Light.h"
#include "engine/render/components/Renderer.h"
#include "engine/render/RenderTypes.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(RenderTypes, CamerasAndLightsAreCreatedByNameWithTheirFields)
{
    // Has to come first: the lookups below find these types by their registered names.
    RegisterRenderTypes();
    std::string error;
    auto camera = TypeRegistry::Create<Component>("engine.Camera", &error);
    ASSERT_NE(camera, nullptr) << error;
    ASSERT_NE(dynamic_cast<Camera*>(camera.get()), nullptr);
    const TypeInfo* type = TypeRegistry::Find("engine.Camera");
    ASSERT_NE(type, nullptr);
    for (const char* field : {"fieldOfView", "nearClipPlane", "farClipPlane", "orthographic", "orthographicSize",
                              "clearFlags", "backgroundColor", "cullingMask", "depth", "rect"})
        EXPECT_NE(type->FindField(field), nullptr) << field;
    const FieldInfo* fov = type->FindField("fieldOfView");
    float value = 0;
    // Read hands the callback an untyped pointer to the field, so the cast must match the field's
    // real type, float here.
    fov->Read(camera.get(), [&](const void* v) { value = *static_cast<const float*>(v); });
    EXPECT_FLOAT_EQ(value, 60.0f);

    const TypeInfo* trail = TypeRegistry::Find("engine.TrailRenderer");
    ASSERT_NE(trail, nullptr);
    EXPECT_NE(trail->FindField("startWidth"), nullptr) << "fields of the line it is";
    EXPECT_NE(dynamic_cast<Renderer*>(TypeRegistry::Create<Component>("engine.TrailRenderer").get()), nullptr);
    // An abstract type yields null and a filled error text instead of an object.
    EXPECT_EQ(TypeRegistry::Create<Component>("engine.Renderer", &error), nullptr) << "abstract";
    EXPECT_FALSE(error.empty());

    ASSERT_NE(TypeRegistry::Find("engine.Light"), nullptr);
    EXPECT_NE(TypeRegistry::Find("engine.Light")->FindField("intensity"), nullptr);
}

} // namespace
