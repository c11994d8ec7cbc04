#include "game/actors/standins/StandIns.h"

#include "engine/render/components/SpriteRenderer.h"
#include "engine/render/assets/TextureAsset.h"
#include "engine/ui/Graphic.h"

namespace SI = Zumbra::Velk::StandIns;

// The two bases get no interface entry and no singleton mark; the concrete types below add those
// themselves.
ENGINE_REFLECT(SI::StandInView, "Zumbra.Velk.StandIns.StandInView") {}
ENGINE_REFLECT(SI::StandInController, "Zumbra.Velk.StandIns.StandInController") {}

// The registry name is built from the class name through #Name, so renaming a class also changes
// the name that content must use. MapManagerStandIn, for example, becomes
// Zumbra.Velk.StandIns.MapManagerStandIn. Types with reflected fields need a block of their own,
// since this one lists none.
#define VELK_REFLECT_STAND_IN(Name, Interface)                                                                         \
    ENGINE_REFLECT(SI::Name, "Zumbra.Velk.StandIns." #Name)                                                            \
    {                                                                                                                  \
        t.Implements<Interface>();                                                                                     \
        t.Mark(engine::TypeMark::Singleton);                                                                           \
    }

VELK_REFLECT_STAND_IN(YouDiedViewStandIn, Zumbra::Velk::Mission::UI::IYouDiedView)
VELK_REFLECT_STAND_IN(CommonGameViewStandIn, Zumbra::Velk::Mission::UI::ICommonGameView)
VELK_REFLECT_STAND_IN(DefaultViewStandIn, Zumbra::Velk::Mission::UI::IDefaultView)
VELK_REFLECT_STAND_IN(QuestManagerStandIn, Zumbra::Velk::Mission::Quests::IQuestManager)
VELK_REFLECT_STAND_IN(InventoryManagerStandIn, Zumbra::Velk::Mission::Inventory::IInventoryManager)
VELK_REFLECT_STAND_IN(MapManagerStandIn, Zumbra::Velk::Mission::Map::IMapManager)
VELK_REFLECT_STAND_IN(SectorManagerStandIn, Zumbra::Velk::Common::SectorManager::ISectorManager)
VELK_REFLECT_STAND_IN(WaterManagerStandIn, Zumbra::Velk::Mission::Water::IWaterManager)
VELK_REFLECT_STAND_IN(BattlefieldManagerStandIn, Zumbra::Velk::Mission::Battlefield::IBattlefieldManager)
VELK_REFLECT_STAND_IN(NPCManagerStandIn, Zumbra::Velk::Mission::NPC::INPCManager)
VELK_REFLECT_STAND_IN(PoliceManagerStandIn, Zumbra::Velk::Mission::Police::IPoliceManager)
VELK_REFLECT_STAND_IN(PedestrianManagerStandIn, Zumbra::Velk::Mission::Pedestrians::IPedestrianManager)
VELK_REFLECT_STAND_IN(DontDieManagerStandIn, Zumbra::Velk::Mission::Player::IDontDieManager)
VELK_REFLECT_STAND_IN(PlayerShootManagerStandIn, Zumbra::Velk::Mission::PlayerShoot::IPlayerShootManager)

#undef VELK_REFLECT_STAND_IN

ENGINE_REFLECT(SI::CommonGameUIControllerStandIn, "Zumbra.Velk.StandIns.CommonGameUIControllerStandIn")
{
    t.Implements<Zumbra::Velk::Mission::UI::ICommonGameUIController>();
    t.Mark(engine::TypeMark::Singleton);
    // Only the button handles are reflected; the pictures in sprites_ are runtime state and start
    // as null.
    ENGINE_FIELD(abilityButtons);
}

ENGINE_REFLECT(SI::DefaultUIControllerStandIn, "Zumbra.Velk.StandIns.DefaultUIControllerStandIn")
{
    t.Implements<Zumbra::Velk::Mission::UI::IDefaultUIController>();
    t.Mark(engine::TypeMark::Singleton);
    ENGINE_FIELD(bindButton);
    ENGINE_FIELD(unbindButton);
}

namespace Zumbra::Velk::StandIns {

namespace {
// Gives the distance from Ability1: Ability1 itself is 0 and a type two values later is 2. Types
// below Ability1 come out negative, so callers must check the range before indexing.
int AbilitySlot(Velk::Common::Input::InputType type)
{
    return static_cast<int>(type) - static_cast<int>(Velk::Common::Input::InputType::Ability1);
}
} // namespace

void CommonGameUIControllerStandIn::ChangeAbilityButtonSprite(Velk::Common::Input::InputType type,
                                                              const engine::TextureAsset* sprite)
{
    const int slot = AbilitySlot(type);
    if (slot < 0 || slot >= static_cast<int>(sprites_.size())) {
        return;
    }
    // Stored before the button is looked up, so AbilitySprite can answer even when the scene has
    // no button or image for the slot.
    sprites_[static_cast<std::size_t>(slot)] = sprite;
    engine::SceneObject* button =
        slot < static_cast<int>(abilityButtons.size()) ? abilityButtons[static_cast<std::size_t>(slot)].Get() : nullptr;
    auto* image = button != nullptr ? button->GetComponent<engine::Image>() : nullptr;
    if (image == nullptr) {
        return;
    }
    // The picture covers the button; without one the button keeps its plain colour.
    const std::shared_ptr<engine::Texture2D> texture = sprite != nullptr ? sprite->texture : nullptr;
    // A null asset and an asset without a texture both end here.
    if (texture == nullptr) {
        image->SetSprite(nullptr);
        return;
    }
    // The sprite spans the whole texture: 128 by 64 pixels gives the rectangle 0, 0, 128, 64.
    image->SetSprite(engine::Sprite::Create(
        texture, engine::Rect(0.0f, 0.0f, static_cast<float>(texture->Width()), static_cast<float>(texture->Height()))));
    image->SetColor(engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
}

const engine::TextureAsset* CommonGameUIControllerStandIn::AbilitySprite(int slot) const
{
    return slot >= 0 && slot < static_cast<int>(sprites_.size()) ? sprites_[static_cast<std::size_t>(slot)] : nullptr;
}

void CommonGameUIControllerStandIn::ToggleAbilityButtons(Velk::Common::Input::InputType type, bool status)
{
    const int slot = AbilitySlot(type);
    // The limit here is the number of buttons the scene supplies, not the size of sprites_. With
    // two buttons, slot 2 is ignored here but can still remember its picture.
    if (slot < 0 || slot >= static_cast<int>(abilityButtons.size())) {
        return;
    }
    if (engine::SceneObject* button = abilityButtons[static_cast<std::size_t>(slot)].Get()) {
        button->SetActive(status);
    }
}

// One call settles both buttons: Bind also hides the untie button, and a value that is neither
// Bind nor Unbind hides both.
void DefaultUIControllerStandIn::ToggleAerostatButton(Mission::UI::AerostatButtonType type)
{
    if (engine::SceneObject* bind = bindButton.Get()) {
        bind->SetActive(type == Mission::UI::AerostatButtonType::Bind);
    }
    if (engine::SceneObject* unbind = unbindButton.Get()) {
        unbind->SetActive(type == Mission::UI::AerostatButtonType::Unbind);
    }
}

} // namespace Zumbra::Velk::StandIns

namespace Zumbra::Velk::StandIns {

void RegisterStandInTypes()
{
    using engine::TypeOf;
    TypeOf<YouDiedViewStandIn>();
    TypeOf<CommonGameViewStandIn>();
    TypeOf<DefaultViewStandIn>();
    TypeOf<CommonGameUIControllerStandIn>();
    TypeOf<DefaultUIControllerStandIn>();
    TypeOf<QuestManagerStandIn>();
    TypeOf<InventoryManagerStandIn>();
    TypeOf<MapManagerStandIn>();
    TypeOf<SectorManagerStandIn>();
    TypeOf<WaterManagerStandIn>();
    TypeOf<BattlefieldManagerStandIn>();
    TypeOf<NPCManagerStandIn>();
    TypeOf<PoliceManagerStandIn>();
    TypeOf<DontDieManagerStandIn>();
    TypeOf<PlayerShootManagerStandIn>();
}

} // namespace Zumbra::Velk::StandIns
