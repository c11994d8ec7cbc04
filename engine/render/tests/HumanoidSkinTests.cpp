/*
 * Builds the humanoid rig, dresses it with a generated skin and compares the meshes baked before
 * and after a bone is turned; a second test asks for a skin where there is no skeleton. Nothing is
 * drawn: BakeMesh gives the posed vertices on demand.
 */
#include "engine/animation/HumanoidRig.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/assets/HumanoidSkin.h"
#include "engine/render/components/Renderer.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(HumanoidSkin, DressesTheAnimationRigAndFollowsItsBones)
{
    Engine engine;
    SceneObject* model = CreateHumanoidModel(engine, "Player");
    ASSERT_NE(model, nullptr);
    model->GetTransform()->SetPosition({4, 0, 2});
    SkinnedMeshRenderer* skin = CreateHumanoidSkin(*model->GetTransform(), std::make_shared<Material>());
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->GetTransform()->Parent(), model->GetTransform());
    EXPECT_EQ(skin->RootBone(), FindDescendant(*model->GetTransform(), "Hips"));

    // Bound to the pose the bones stand in, baking reproduces the body where it was built.
    Mesh baked;
    ASSERT_TRUE(skin->BakeMesh(baked));
    const Bounds rest = baked.GetBounds();
    EXPECT_NEAR(rest.center.x, 4.0f, 0.1f);
    EXPECT_NEAR(rest.Min().y, 0.0f, 0.15f) << "standing on the ground";
    EXPECT_GT(rest.Size().y, 1.5f);

    // The animation turns the hips a quarter turn: the body turns with them, around the hips.
    Transform* hips = FindDescendant(*model->GetTransform(), "Hips");
    hips->SetLocalRotation(hips->LocalRotation() * Quaternion::Euler(0, 90, 0));
    ASSERT_TRUE(skin->BakeMesh(baked));
    // A quarter turn about y swaps the two horizontal extents, so the new x size is held against
    // the old z size and the reverse, while the height stays. `rest` is a copy taken earlier,
    // because the second bake reuses `baked`.
    EXPECT_NEAR(baked.GetBounds().Size().x, rest.Size().z, 0.05f);
    EXPECT_NEAR(baked.GetBounds().Size().z, rest.Size().x, 0.05f);
    EXPECT_NEAR(baked.GetBounds().Size().y, rest.Size().y, 0.05f);
}

TEST(HumanoidSkin, MissingBonesAreReported)
{
    Engine engine;
    SceneObject* empty = engine.CreateObject("NoSkeleton");
    // The capture has to begin before the call, or the error would be logged unseen.
    ScopedLogCapture log;
    EXPECT_EQ(CreateHumanoidSkin(*empty->GetTransform(), nullptr), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no bone 'Hips'"));
}

} // namespace
