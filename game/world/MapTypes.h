/*
 * Gives map marks and fixed places an enum each, paired with a table of names for the type
 * registry. Enum and table are kept in step by hand, so a new value needs its own entry in both.
 * The two enums number related things differently: Hospital is 2 as a place, HospitalPlace is 107
 * as a mark, so one can't be cast to the other.
 */
#pragma once

// The kinds of map marks and map places (the numbers are the ones content stores).

#include "engine/core/TypeRegistry.h"

namespace Zumbra::Velk::Common::Map {

// The explicit values leave gaps, so a new mark can take a free number, such as 32 after
// PoliceMan, without shifting the others. Renumbering would make stored content show a different
// mark.
enum class MapIconType : int {
    None = 0,
    UserMark = 1,
    PlayerIcon = 10,
    RedDot = 20,
    PoliceCar = 30,
    PoliceMan = 31,
    StartQuestPoint = 40,
    NotBoughtProperty = 50,
    MyProperty = 51,
    QuestTarget = 60,
    QuestLine1 = 70,
    QuestLine2 = 71,
    QuestLine3 = 72,
    QuestSpawnedEnemyCar = 100,
    QuestSpawnedPlayerCar = 101,
    QuestSpawnedEnemyNPC = 102,
    PlayerHome = 103,
    HelicopterPlace = 104,
    TankPlace = 105,
    PolicePlace = 106,
    HospitalPlace = 107,
    PortPlace = 108,
    DeliveredVehicle = 120
};
ENGINE_ENUM(MapIconType, "Zumbra.Velk.Common.Map.MapIconType", {"None", MapIconType::None},
            {"UserMark", MapIconType::UserMark}, {"PlayerIcon", MapIconType::PlayerIcon},
            {"RedDot", MapIconType::RedDot}, {"PoliceCar", MapIconType::PoliceCar},
            {"PoliceMan", MapIconType::PoliceMan}, {"StartQuestPoint", MapIconType::StartQuestPoint},
            {"NotBoughtProperty", MapIconType::NotBoughtProperty}, {"MyProperty", MapIconType::MyProperty},
            {"QuestTarget", MapIconType::QuestTarget}, {"QuestLine1", MapIconType::QuestLine1},
            {"QuestLine2", MapIconType::QuestLine2}, {"QuestLine3", MapIconType::QuestLine3},
            {"QuestSpawnedEnemyCar", MapIconType::QuestSpawnedEnemyCar},
            {"QuestSpawnedPlayerCar", MapIconType::QuestSpawnedPlayerCar},
            {"QuestSpawnedEnemyNPC", MapIconType::QuestSpawnedEnemyNPC}, {"PlayerHome", MapIconType::PlayerHome},
            {"HelicopterPlace", MapIconType::HelicopterPlace}, {"TankPlace", MapIconType::TankPlace},
            {"PolicePlace", MapIconType::PolicePlace}, {"HospitalPlace", MapIconType::HospitalPlace},
            {"PortPlace", MapIconType::PortPlace}, {"DeliveredVehicle", MapIconType::DeliveredVehicle})

/// The fixed places of a location.
enum class PlaceType : int { None = 0, Home = 1, Hospital = 2, Police = 3, TutorialStart = 4, Port = 5 };
// GetMapPlacePoint puts the text of a PlaceType into its exception, so these names also appear in
// error messages.
ENGINE_ENUM(PlaceType, "Zumbra.Velk.Common.Map.PlaceType", {"None", PlaceType::None}, {"Home", PlaceType::Home},
            {"Hospital", PlaceType::Hospital}, {"Police", PlaceType::Police},
            {"TutorialStart", PlaceType::TutorialStart}, {"Port", PlaceType::Port})

} // namespace Zumbra::Velk::Common::Map
