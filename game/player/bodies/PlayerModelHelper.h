#pragma once

#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"
#include "game/framework/records/ShopItemInfo.h"
#include "game/player/models/ModelHelper.h"

#include <map>
#include <vector>

namespace engine {
class SkinnedMeshRenderer;
class Transform;
} // namespace engine

namespace Zumbra::Velk::Mission::Player {

using Velk::Common::Clothes::ClothesSlot;

/// Where a clothes slot hangs its accessories and which renderer draws its cloth.
struct ClotheObjectsInfo {
    ENGINE_TYPE(ClotheObjectsInfo, void)
    ClothesSlot slot = ClothesSlot::Head;
    engine::Handle<engine::Transform> placeHolder;
    engine::Handle<engine::SkinnedMeshRenderer> renderer;
};

/// The description of a player model with its clothes slots.
class PlayerModelHelper final : public Mission::Common::ModelHelper {
    ENGINE_COMPONENT(PlayerModelHelper, Mission::Common::ModelHelper)

public:
    PlayerModelHelper() = default;
    PlayerModelHelper(const PlayerModelHelper& other);

    std::vector<ClotheObjectsInfo> clotheObjectsInfo;

    /// The transform where a slot's accessory hangs; nullptr for a slot without one.
    engine::Transform* GetPlaceholder(ClothesSlot slot);
    /// The renderer of a slot's cloth; nullptr for a slot without one.
    engine::SkinnedMeshRenderer* GetRenderer(ClothesSlot slot);
    /// Every placeholder, in slot order.
    const std::vector<engine::Transform*>& GetAllPlaceHolders();
    void ToggleHatAccessory(bool status);
    void ToggleBackpackAcessory(bool status);
    /// Activates or deactivates the model's object when its state differs.
    void ToggleActiveModel(bool status);
    /// Builds the slot dictionaries (the first entry of each slot counts).
    void InitClothesObjects();

private:
    std::vector<engine::Transform*> placeholders;
    std::map<ClothesSlot, engine::Handle<engine::Transform>> placeholdersDictionary;
    std::map<ClothesSlot, engine::Handle<engine::SkinnedMeshRenderer>> renderersDictionary;
    bool built_ = false;
};

} // namespace Zumbra::Velk::Mission::Player
