/*
 * Checks the meshes made from a primitive's name and size: their bounds, their sharing, and that
 * they are stretched copies of one unit shape. The last test goes through MeshFilter and
 * MeshRenderer, which take the same names, sizes and colours as fields.
 */
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/assets/PrimitiveMeshes.h"
#include "engine/render/components/Renderer.h"
#include "engine/render/RenderTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string_view>

using namespace engine;

namespace {

// Compares each component with an absolute tolerance of 1e-4, enough for sizes of a few units. A
// NaN in any component makes it false.
bool Near(const Vector3& a, const Vector3& b)
{
    return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f && std::fabs(a.z - b.z) < 1e-4f;
}

TEST(PrimitiveContent, NamedPrimitivesFitTheirBoundingSize)
{
    // `size` is what is asked for and `bounds` what must come out. They differ only for the flat
    // shapes: a plane drops y, so 30, 1, 8 gives 30, 0, 8, and a quad drops z.
    struct Case {
        const char* name;
        Vector3 size;
        Vector3 bounds;
    };
    const Case cases[] = {
        {"Box", {4, 10, 6}, {4, 10, 6}},
        {"Plane", {30, 1, 8}, {30, 0, 8}},
        {"Quad", {2, 3, 1}, {2, 3, 0}},
        {"Sphere", {2, 2, 2}, {2, 2, 2}},
        {"Cylinder", {1, 6, 1}, {1, 6, 1}},
        {"Capsule", {1, 3, 2}, {1, 3, 2}},
    };
    for (const Case& c : cases) {
        const auto mesh = PrimitiveMeshes::Named(c.name, c.size);
        ASSERT_NE(mesh, nullptr) << c.name;
        EXPECT_TRUE(Near(mesh->GetBounds().Size(), c.bounds)) << c.name;
        // Stretching unevenly changes the length of a normal, so unit length has to be restored
        // afterwards. The box and the capsule have uneven sizes here.
        for (const Vector3& n : mesh->Normals())
            ASSERT_NEAR(n.Magnitude(), 1.0f, 1e-4f) << c.name;
    }
}

TEST(PrimitiveContent, SameNameAndSizeShareOneMeshAndBadOnesGiveNone)
{
    const auto a = PrimitiveMeshes::Named("Box", {2, 3, 4});
    // Compares pointers, not contents. `a` keeps the first mesh alive while the second is asked
    // for.
    EXPECT_EQ(a, PrimitiveMeshes::Named("Box", {2, 3, 4}));
    EXPECT_NE(a, PrimitiveMeshes::Named("Box", {2, 3, 5}));
    EXPECT_EQ(PrimitiveMeshes::Named("Teapot", {1, 1, 1}), nullptr);
    // A zero on an axis that the shape fills gives no mesh.
    EXPECT_EQ(PrimitiveMeshes::Named("Box", {1, 0, 1}), nullptr);
    EXPECT_NE(PrimitiveMeshes::Named("Plane", {1, 0, 1}), nullptr) << "a plane has no height";
}

TEST(PrimitiveContent, EachSizeIsStretchedFromTheSameUnitShapeWhichStaysAsItWas)
{
    // Sizes made one after another, the first kept alive: a later one must not change it.
    for (const char* name : {"Sphere", "Cylinder", "Plane", "Quad"}) {
        const auto unit = PrimitiveMeshes::Named(name, {1, 1, 1});
        const auto wide = PrimitiveMeshes::Named(name, {4, 2, 3});
        const auto thin = PrimitiveMeshes::Named(name, {0.5f, 6, 0.25f});
        ASSERT_TRUE(unit && wide && thin) << name;
        ASSERT_NE(wide, thin) << name;
        // Equal counts are asserted first because the loop below uses one index for all three
        // meshes.
        ASSERT_EQ(wide->Vertices().size(), unit->Vertices().size()) << name;
        ASSERT_EQ(thin->Vertices().size(), unit->Vertices().size()) << name;
        EXPECT_EQ(wide->GetTriangles().size(), unit->GetTriangles().size()) << name;
        // The flat axis keeps a factor of 1, as the size asked for there is ignored. A plane
        // vertex with x and z of 0.5 goes to x 2 and z 1.5 at size 4, 2, 3, and its y stays.
        const bool flatY = std::string_view(name) == "Plane";
        const bool flatZ = std::string_view(name) == "Quad";
        const Vector3 wideScale{4, flatY ? 1.0f : 2.0f, flatZ ? 1.0f : 3.0f};
        const Vector3 thinScale{0.5f, flatY ? 1.0f : 6.0f, flatZ ? 1.0f : 0.25f};
        for (std::size_t i = 0; i < unit->Vertices().size(); ++i) {
            ASSERT_TRUE(Near(wide->Vertices()[i], Vector3::Scale(unit->Vertices()[i], wideScale))) << name << " " << i;
            ASSERT_TRUE(Near(thin->Vertices()[i], Vector3::Scale(unit->Vertices()[i], thinScale))) << name << " " << i;
        }
        EXPECT_TRUE(Near(wide->GetBounds().Size(), Vector3::Scale(unit->GetBounds().Size(), wideScale))) << name;
    }
}

TEST(PrimitiveContent, FilterAndRendererTakeThePrimitiveAndColourFieldsByName)
{
    // Types are found by name only once registered, so this comes before the lookups.
    RegisterRenderTypes();
    const TypeInfo* filterType = TypeRegistry::Find("engine.MeshFilter");
    ASSERT_NE(filterType, nullptr);
    EXPECT_NE(filterType->FindField("primitive"), nullptr);
    EXPECT_NE(filterType->FindField("size"), nullptr);
    ASSERT_NE(TypeRegistry::Find("engine.MeshRenderer"), nullptr);
    EXPECT_NE(TypeRegistry::Find("engine.MeshRenderer")->FindField("color"), nullptr);

    Engine engine;
    SceneObject* o = engine.CreateObject("Block");
    auto* filter = o->AddComponent<MeshFilter>();
    filter->SetPrimitive("Box");
    filter->SetPrimitiveSize({3, 7, 2});
    // Read after both setters, so the mesh has to reflect the name and the size together.
    ASSERT_NE(filter->SharedMesh(), nullptr);
    EXPECT_TRUE(Near(filter->SharedMesh()->GetBounds().Size(), {3, 7, 2}));

    auto* renderer = o->AddComponent<MeshRenderer>();
    EXPECT_EQ(renderer->MaterialColor(), Color::White()) << "no material yet";
    renderer->SetMaterialColor(Color(0.5f, 0.25f, 0.125f, 1));
    EXPECT_EQ(renderer->MaterialColor(), Color(0.5f, 0.25f, 0.125f, 1));
    EXPECT_EQ(renderer->SharedMaterial(), SharedColorMaterial(Color(0.5f, 0.25f, 0.125f, 1)))
        << "one material per colour, so same-coloured renderers batch";
    EXPECT_TRUE(renderer->SharedMaterial()->GetShader()->DrawsLit());

    // From here the order matters: the code mesh takes the box's place and clears its name, and
    // setting an empty name then leaves that mesh alone.
    filter->SetSharedMesh(PrimitiveMeshes::Sphere());
    EXPECT_TRUE(filter->Primitive().empty()) << "a code mesh is not a primitive";
    filter->SetPrimitive("");
    EXPECT_NE(filter->SharedMesh(), nullptr) << "an empty name keeps the code mesh";

    ScopedLogCapture log;
    // Unlike an empty name, an unknown one removes the mesh the filter had, and the warning says
    // which name was wrong.
    filter->SetPrimitive("Teapot");
    EXPECT_EQ(filter->SharedMesh(), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Teapot"));
}

} // namespace
