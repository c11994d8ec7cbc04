#pragma once

// The vocabulary of string ids: the lists of known ids that each id field of the configuration draws
// from. They guide authoring and content checks only; at run time an id a database holds works
// whether or not a list names it.

#include <string>
#include <string_view>
#include <vector>

namespace Zumbra::SelectiveStrings {

/// The lists an id field accepts ids from.
struct SelectiveStringAttribute {
    std::vector<std::string> ValidTagsContainerName;

    /// True when some named list holds the id.
    bool Accepts(std::string_view id) const;
    /// The union of the named lists, each id once, in list order.
    std::vector<std::string> OfferedIds() const;
};

/// One id field of a record ("Owner.field", nested records as "Owner.Record.field") and its lists.
struct SelectiveStringField {
    std::string Field;
    SelectiveStringAttribute Attribute;
};

/// The catalogue of id lists. Each list is filled once; asking again returns the same list.
class SelectiveStringTagsContainer {
public:
    static const std::vector<std::string>& NPC();
    static const std::vector<std::string>& Vehicle();
    static const std::vector<std::string>& Clothes();
    static const std::vector<std::string>& Currency();
    static const std::vector<std::string>& Buff();
    static const std::vector<std::string>& StatSkill();
    static const std::vector<std::string>& StatType();
    static const std::vector<std::string>& Ammo();
    static const std::vector<std::string>& Item();
    static const std::vector<std::string>& NPCWeapon();
    static const std::vector<std::string>& Weapon();
    static const std::vector<std::string>& SoundTypes();
    static const std::vector<std::string>& VisualEffect();
    static const std::vector<std::string>& GameModeName();
    static const std::vector<std::string>& BaseSceneNames();
    static const std::vector<std::string>& LocationSceneNames();
    static const std::vector<std::string>& QuestName();
    static const std::vector<std::string>& GameTips();
    static const std::vector<std::string>& PickupName();
    static const std::vector<std::string>& ShopPreviewAnim();
    static const std::vector<std::string>& VehicleColorsName();
    static const std::vector<std::string>& TutorialUIElements();
    static const std::vector<std::string>& PedestrianAnimationSet();
    static const std::vector<std::string>& PedestrianSpawnSet();
    static const std::vector<std::string>& TrafficSpawnSet();
    static const std::vector<std::string>& ThirdPersonCameraConfig();
    static const std::vector<std::string>& FreeFallCameraConfig();
    static const std::vector<std::string>& TargetMarkNames();
    static const std::vector<std::string>& AbilityName();
    static const std::vector<std::string>& Collection();

    /// The list of that name; nullptr for a name the catalogue does not hold.
    static const std::vector<std::string>* Get(std::string_view listName);
    /// The list names in declaration order.
    static std::vector<std::string_view> ListNames();
    /// True when the named list holds the id (false for an unknown list).
    static bool Contains(std::string_view listName, std::string_view id);
    /// Every annotated id field with its lists (a list the catalogue does not hold offers no ids).
    static const std::vector<SelectiveStringField>& Fields();
    /// The lists of one field; nullptr when the field is not annotated.
    static const SelectiveStringAttribute* FieldAttribute(std::string_view field);
};

} // namespace Zumbra::SelectiveStrings
