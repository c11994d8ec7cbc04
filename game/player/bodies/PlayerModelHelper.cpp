/*
 * Turns the authored list of clothes slot entries into two maps, slot to placeholder and slot to
 * renderer, plus a flat placeholder list. The lookups build these on first use and answer from
 * them afterwards, and the hat and backpack switches go through the same lookup. Code that edits
 * clotheObjectsInfo after the first lookup has to call InitClothesObjects again, because built_ is
 * never reset.
 */
#include "game/player/bodies/PlayerModelHelper.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/components/Renderer.h"

ENGINE_REFLECT(Zumbra::Velk::Mission::Player::ClotheObjectsInfo, "Zumbra.Velk.Mission.Player.ClotheObjectsInfo")
{
    ENGINE_FIELD(slot);
    ENGINE_FIELD(placeHolder);
    ENGINE_FIELD(renderer);
}

ENGINE_REFLECT(Zumbra::Velk::Mission::Player::PlayerModelHelper, "Zumbra.Velk.Mission.Player.PlayerModelHelper")
{
    ENGINE_FIELD(clotheObjectsInfo);
}

namespace Zumbra::Velk::Mission::Player {

// Only the authored entries are copied. The maps stay empty and built_ stays false, so the copy
// builds its own on its first lookup and does not inherit cached pointers.
PlayerModelHelper::PlayerModelHelper(const PlayerModelHelper& other)
    : Mission::Common::ModelHelper(other), clotheObjectsInfo(other.clotheObjectsInfo)
{
}

void PlayerModelHelper::InitClothesObjects()
{
    // Clearing first lets the method run again without keeping entries from an earlier build.
    placeholdersDictionary.clear();
    renderersDictionary.clear();
    placeholders.clear();
    // Walking the enum on the outside gives the placeholder list its slot order, whatever the
    // order of the authored entries.
    for (const auto& entry : EngineEnumInfoOf(engine::TypeTag<ClothesSlot>{}).Entries()) {
        const auto slot = static_cast<ClothesSlot>(entry.value);
        for (const ClotheObjectsInfo& info : clotheObjectsInfo) {
            if (info.slot != slot) {
                continue;
            }
            // The count check keeps a slot value that the enum lists twice from adding its
            // placeholder a second time.
            if (info.placeHolder.Get() != nullptr && placeholdersDictionary.count(slot) == 0) {
                placeholdersDictionary.emplace(slot, info.placeHolder);
                placeholders.push_back(info.placeHolder.Get());
            }
            if (info.renderer.Get() != nullptr && renderersDictionary.count(slot) == 0) {
                renderersDictionary.emplace(slot, info.renderer);
            }
            // The first entry of a slot decides even when its handles are empty: with Hat listed
            // first without a placeholder and then with one, GetPlaceholder(Hat) still returns
            // nullptr.
            break;
        }
    }
    built_ = true;
}

engine::Transform* PlayerModelHelper::GetPlaceholder(ClothesSlot slot)
{
    if (!built_) {
        InitClothesObjects();
    }
    const auto found = placeholdersDictionary.find(slot);
    return found != placeholdersDictionary.end() ? found->second.Get() : nullptr;
}

engine::SkinnedMeshRenderer* PlayerModelHelper::GetRenderer(ClothesSlot slot)
{
    if (!built_) {
        InitClothesObjects();
    }
    const auto found = renderersDictionary.find(slot);
    return found != renderersDictionary.end() ? found->second.Get() : nullptr;
}

const std::vector<engine::Transform*>& PlayerModelHelper::GetAllPlaceHolders()
{
    if (!built_) {
        InitClothesObjects();
    }
    return placeholders;
}

void PlayerModelHelper::ToggleHatAccessory(bool status)
{
    if (engine::Transform* hat = GetPlaceholder(ClothesSlot::Hat)) {
        hat->GetSceneObject()->SetActive(status);
    }
}

void PlayerModelHelper::ToggleBackpackAcessory(bool status)
{
    if (engine::Transform* backpack = GetPlaceholder(ClothesSlot::BackPack)) {
        backpack->GetSceneObject()->SetActive(status);
    }
}

void PlayerModelHelper::ToggleActiveModel(bool status)
{
    engine::SceneObject* object = GetSceneObject();
    if (object != nullptr && object->ActiveSelf() != status) {
        object->SetActive(status);
    }
}

} // namespace Zumbra::Velk::Mission::Player
