/*
 * Loads the generated model prefabs from the content folder and checks what the game reads from
 * them through the helper component on their root. The tests read files already on disk and do not
 * call the generator, so a change to it shows here only after the prefabs are written again. Each
 * test builds its own fixture, which registers the component types, loads one prefab and looks up
 * the helper. The expected counts and list orders are the contract between the simple and ragdoll
 * models.
 */
#include "tools/playergen/PlayerGen.h"

#include "engine/animation/HumanoidSkeleton.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/components/Renderer.h"
#include "engine/render/RenderTypes.h"
#include "game/framework/FrameworkTypes.h"
#include "game/player/PlayerTypes.h"
#include "game/player/bodies/PlayerModelHelper.h"
#include "game/player/shooting/Hittable.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using Zumbra::Velk::Mission::Player::PlayerModelHelper;
using Zumbra::Velk::Common::Clothes::ClothesSlot;

// The member order matters: assets is constructed with the engine's address, so engine has to come
// first, and it is also destroyed last, after the prefab and the database. The helper is a plain
// pointer into the prefab and is valid only while this object lives.
struct Loaded {
    engine::Engine engine;
    engine::AssetDatabase assets;
    std::shared_ptr<engine::Prefab> prefab;
    PlayerModelHelper* helper = nullptr;

    explicit Loaded(const char* file) : assets(std::filesystem::path(VELK_SOURCE_DIR) / "content", &engine)
    {
        // Registration comes before LoadPrefab, because the loader has to know the component types
        // named in the file.
        engine::RegisterRenderTypes();
        engine::RegisterPhysicsTypes();
        Zumbra::Velk::Common::RegisterFrameworkTypes();
        Zumbra::Velk::Mission::Player::RegisterPlayerTypes();
        std::string error;
        prefab = assets.LoadPrefab(file, &error);
        // EXPECT does not stop the constructor, so on a failed load helper stays null and a test
        // has to check it before use.
        EXPECT_NE(prefab, nullptr) << error;
        if (prefab != nullptr) {
            helper = prefab->Root()->GetComponent<PlayerModelHelper>();
        }
    }
};

TEST(PlayerGen, TheSimpleModelCarriesTheRigItsSlotsAndItsColliders)
{
    Loaded model("Generated/Player/PlayerModel.prefab.json");
    ASSERT_NE(model.helper, nullptr);
    EXPECT_EQ(model.helper->BodyBones.size(), static_cast<std::size_t>(engine::kHumanoidBoneCount));
    for (const auto& bone : model.helper->BodyBones) {
        ASSERT_NE(bone.Transform.Get(), nullptr);
        // Each bone's object carries the standard name of its bone type, so a bone entry wired to
        // the wrong object fails here.
        EXPECT_EQ(bone.Transform->GetSceneObject()->Name(), engine::HumanoidBoneName(bone.BoneType));
    }
    // The size is asserted because the lines below index the list: 0 is the main collider, 1 the
    // head's trigger.
    ASSERT_EQ(model.helper->Colliders.size(), 2u);
    EXPECT_NE(dynamic_cast<engine::CapsuleCollider*>(model.helper->Colliders[0].Get()), nullptr) << "the main collider";
    EXPECT_TRUE(model.helper->Colliders[1]->IsTrigger()) << "the head's hit zone";
    ASSERT_EQ(model.helper->Hittables.size(), 2u);
    EXPECT_EQ(model.helper->Hittables[0]->GetBodyPartType(), Zumbra::Velk::Mission::PlayerShoot::BodyPartType::Body)
        << "the capsule";
    EXPECT_EQ(model.helper->Hittables[1]->GetBodyPartType(), Zumbra::Velk::Mission::PlayerShoot::BodyPartType::Head);
    EXPECT_TRUE(model.helper->Rigidbodies.empty());
    ASSERT_NE(model.helper->WeaponPlaceholder.Get(), nullptr);
    // The weapon placeholder hangs directly under the right hand bone and so moves with it.
    EXPECT_EQ(model.helper->WeaponPlaceholder->Parent(), model.helper->GetBoneTransform(engine::HumanoidBone::RightHand));
    EXPECT_NE(model.helper->GetRenderer(ClothesSlot::Body), nullptr);
    EXPECT_NE(model.helper->GetRenderer(ClothesSlot::Body)->SharedMesh(), nullptr) << "drawn by the body model";
    EXPECT_NE(model.helper->GetPlaceholder(ClothesSlot::Hat), nullptr);
    EXPECT_NE(model.helper->GetPlaceholder(ClothesSlot::BackPack), nullptr);
}

TEST(PlayerGen, TheRagdollModelSharesTheBonesAndJointsABodyPerPart)
{
    Loaded simple("Generated/Player/PlayerModel.prefab.json");
    Loaded ragdoll("Generated/Player/PlayerRagdollModel.prefab.json");
    ASSERT_NE(ragdoll.helper, nullptr);
    ASSERT_EQ(ragdoll.helper->BodyBones.size(), simple.helper->BodyBones.size());
    for (std::size_t i = 0; i < simple.helper->BodyBones.size(); ++i) {
        // Both models list their bones in the same order, so index i means the same bone in
        // either.
        EXPECT_EQ(ragdoll.helper->BodyBones[i].BoneType, simple.helper->BodyBones[i].BoneType);
    }
    EXPECT_EQ(ragdoll.helper->Rigidbodies.size(), 11u);
    EXPECT_EQ(ragdoll.helper->Colliders.size(), 11u);
    EXPECT_EQ(ragdoll.helper->CollisionEnterRouters.size(), 11u);
    EXPECT_EQ(ragdoll.helper->Rigidbodies.front()->GetSceneObject()->Name(), "Hips") << "the first body is the pelvis";
    ASSERT_EQ(ragdoll.helper->Hittables.size(), 11u) << "every part can be shot";
    int heads = 0;
    for (const auto& hittable : ragdoll.helper->Hittables) {
        // Adds 1 for a head and 0 for other parts, so with 11 hittables exactly one may be the
        // head.
        heads += hittable->GetBodyPartType() == Zumbra::Velk::Mission::PlayerShoot::BodyPartType::Head ? 1 : 0;
    }
    EXPECT_EQ(heads, 1);
}

// Walks the whole hierarchy depth first. EXPECT lets the walk go on after a mismatch, so one run
// names every object on a wrong layer.
void ExpectLayer(const engine::Transform& transform, int layer)
{
    EXPECT_EQ(transform.GetSceneObject()->Layer(), layer) << transform.GetSceneObject()->Name();
    for (int i = 0; i < transform.ChildCount(); ++i) {
        ExpectLayer(*transform.GetChild(i), layer);
    }
}

TEST(PlayerGen, ThePlayersAndTheNPCsModelsStandOnTheirOwnLayers)
{
    const struct {
        const char* file;
        int layer;
        std::size_t hittables; // the capsule is a body hit zone besides the head
    } cases[] = {
        {"Generated/Player/PlayerModel.prefab.json", 6, 2},
        {"Generated/Player/PlayerRagdollModel.prefab.json", 6, 11},
        {"Generated/NPC/NPCModel.prefab.json", 15, 2},
        {"Generated/NPC/NPCRagdollModel.prefab.json", 15, 11},
    };
    for (const auto& c : cases) {
        // Adds the file name to failures inside ExpectLayer too, which would otherwise name only
        // the object.
        SCOPED_TRACE(c.file);
        Loaded model(c.file);
        ASSERT_NE(model.helper, nullptr);
        ExpectLayer(*model.prefab->Root()->GetTransform(), c.layer);
        EXPECT_EQ(model.helper->Hittables.size(), c.hittables);
    }
    Loaded npc("Generated/NPC/NPCModel.prefab.json");
    ASSERT_EQ(npc.helper->Hittables.size(), 2u);
    // The body's hit zone sits on the root object itself, not on a child.
    EXPECT_EQ(npc.helper->Hittables[0]->GetSceneObject(), npc.prefab->Root()) << "the capsule is the body";
    EXPECT_EQ(npc.helper->Hittables[0]->GetBodyPartType(), Zumbra::Velk::Mission::PlayerShoot::BodyPartType::Body);
}

} // namespace
