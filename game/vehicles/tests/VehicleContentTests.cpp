// The shipped vehicle content: every rig loads with its parts wired, the tuning presets hold what the rigs carry,
// and the missions' control settings cast the wheels at the ground and not at vehicles.

#include "engine/assets/AssetDatabase.h"
#include "game/vehicles/physics/DriveForce.h"
#include "game/vehicles/physics/DriveTrain.h"
#include "game/vehicles/physics/Flight.h"
#include "game/vehicles/physics/Handling.h"
#include "game/vehicles/physics/Wheels.h"
#include "game/vehicles/presets/VehiclePresets.h"
#include "game/vehicles/tests/VehicleTestSupport.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <fstream>
#include <set>

namespace {

using namespace vehicle_test;
namespace Preset = Zumbra::Velk::Mission::Vehicle::Preset;

// Returns bare names: Tank.prefab.json with the suffix .prefab.json becomes Tank. Only the folder
// itself is searched, not its subfolders, and a missing folder throws.
std::vector<std::string> FilesUnder(const std::string& folder, const std::string& suffix)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(ContentRoot() / folder)) {
        const std::string name = entry.path().filename().string();
        if (name.ends_with(suffix)) {
            names.push_back(name.substr(0, name.size() - suffix.size()));
        }
    }
    // Directory iteration has no defined order, so sorting makes the rigs load in the same
    // sequence on every machine.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(VehicleContent, EveryRigLoadsWithItsPartsWired)
{
    VehicleWorld world;
    world.AddGround();
    const std::vector<std::string> rigs = FilesUnder("Velk/Mission/Vehicles/Rigs", ".prefab.json");
    // A fixed count catches a rig that was added or dropped without this test being looked at; the
    // loop alone would pass on an empty folder.
    EXPECT_EQ(rigs.size(), 15u) << "nine cars, two motorbikes, a bicycle, a tank, a helicopter and a plane";
    float x = 0.0f;
    for (const std::string& rig : rigs) {
        SCOPED_TRACE(rig);
        // The helicopter has its own hub type and none of the wheel, engine and gearbox links
        // checked below, so it is tested apart and the rest of the loop is skipped.
        if (rig == "HelicopterShark") {
            auto* heli = world.Spawn<Physics::HelicopterVehicleParent>(rig, 3000, Vector3(x, 0.05f, 0));
            ASSERT_NE(heli, nullptr);
            EXPECT_FALSE(heli->BladesBig.empty());
            EXPECT_FALSE(heli->BladesSmall.empty());
            x += 20.0f;
            continue;
        }
        auto* hub = world.Spawn(rig, 1000, Vector3(x, 0.05f, 0));
        ASSERT_NE(hub, nullptr);
        // The vehicles stay in the world together, 20 m apart, because they all settle on the
        // ground at the end.
        x += 20.0f;
        ASSERT_NE(hub->VehicleAssistForUpdate.Get(), nullptr);
        ASSERT_NE(hub->SteeringControlForUpdate.Get(), nullptr);
        ASSERT_NE(hub->EngineForUpdate.Get(), nullptr);
        ASSERT_NE(hub->GearboxTransmissionForUpdate.Get(), nullptr);
        ASSERT_EQ(hub->SuspensionsForUpdate.size(), hub->WheelsForUpdate.size());
        const auto* motor = hub->EngineForUpdate.Get();
        const auto* gearbox = hub->GearboxTransmissionForUpdate.Get();
        ASSERT_EQ(motor->outputDrives.size(), 1u);
        EXPECT_EQ(motor->outputDrives[0].Get(), gearbox->targetDrive.Get()) << "the engine feeds the gearbox";
        EXPECT_TRUE(motor->ignition);
        int driven = 0;
        for (std::size_t i = 0; i < hub->WheelsForUpdate.size(); ++i) {
            const Physics::Wheel* wheel = hub->WheelsForUpdate[i].Get();
            ASSERT_NE(wheel, nullptr);
            const Physics::Suspension* suspension = wheel->suspensionParent.Get();
            ASSERT_NE(suspension, nullptr);
            EXPECT_EQ(suspension, hub->SuspensionsForUpdate[i].Get()) << "wheels and suspensions in the same order";
            // The links must hold both ways: the suspension found through the wheel has to name
            // that same wheel, and both must point at this hub.
            EXPECT_EQ(suspension->wheel.Get(), wheel);
            EXPECT_EQ(wheel->vp.Get(), hub);
            EXPECT_EQ(suspension->vp.Get(), hub);
            EXPECT_GT(wheel->tireRadius, 0.0f);
            EXPECT_GT(suspension->suspensionDistance, 0.0f);
            EXPECT_GT(suspension->springForce, 0.0f);
            // The side of the axle as the authoring step works it out.
            const bool left = Vector3::Dot(suspension->GetTransform()->Forward(), hub->GetTransform()->Right()) < 0.0f;
            EXPECT_EQ(suspension->flippedSide, left) << i;
            // A pivot facing the car's left has a negative dot product with its right axis, so a
            // rig with that side must carry the flag and the factor -1. A mismatch means the
            // stored values no longer fit the pivot's rotation.
            EXPECT_EQ(suspension->flippedSideFactor, left ? -1.0f : 1.0f) << i;
            const bool drivenHere = std::find_if(gearbox->outputDrives.begin(), gearbox->outputDrives.end(), [&](const auto& d) {
                                        return d.Get() == suspension->targetDrive.Get();
                                    }) != gearbox->outputDrives.end();
            // The suspension's flag and its presence among the gearbox outputs are stored
            // separately, so they are compared for each wheel.
            EXPECT_EQ(drivenHere, suspension->driveEnabled) << i;
            driven += drivenHere ? 1 : 0;
        }
        EXPECT_GT(driven, 0);
        // Each driven wheel was counted once, so an output listed twice, or one that leads to no
        // wheel, makes the list longer than the count.
        EXPECT_EQ(gearbox->outputDrives.size(), static_cast<std::size_t>(driven));
        // Comparing two truth values checks both directions: the tank must have the track part,
        // and no other rig may have it. The next checks work the same way.
        EXPECT_EQ(rig == "Tank", hub->TracksVisualisatorForUpdate.Get() != nullptr);
        const bool twoWheels = rig == "Sport" || rig == "Chopper" || rig == "Bicycle";
        EXPECT_EQ(twoWheels, hub->VehicleBalanceforUpdate.Get() != nullptr);
        EXPECT_EQ(rig == "Bicycle", dynamic_cast<const Physics::BicycleTransmission*>(gearbox) != nullptr);
        EXPECT_EQ(rig == "Aircraft", dynamic_cast<Physics::AircraftVehicleParent*>(hub) != nullptr);
    }
    // Standing on the ground they all settle on their springs.
    world.Steps(100);
}

/// The fields of a registered object as written to a file (references to other parts are not compared).
nlohmann::json Fields(engine::ObjectView object)
{
    // The capture lives until the function returns, so it covers the writing in the return
    // expression.
    engine::ScopedLogCapture quiet;
    return engine::AssetWriter::WriteAsset(object);
}

// Only the preset's fields are walked, so a part may hold more than its preset does. Values are
// compared as JSON without any tolerance. A missing field ends this call alone, and the caller
// goes on with the next part.
void ExpectPresetMatches(const nlohmann::json& preset, const nlohmann::json& part, const std::string& what)
{
    for (const auto& [field, value] : preset.items()) {
        // Preset and part are different classes, so their type names differ by design.
        if (field == "$type") {
            continue;
        }
        ASSERT_TRUE(part.contains(field)) << what << ": the part has no field " << field;
        EXPECT_EQ(value, part.at(field)) << what << "." << field;
    }
}

TEST(VehicleContent, PresetsHoldTheTuningOfTheirRigs)
{
    VehicleWorld world;
    world.AddGround();
    const std::vector<std::string> presets = FilesUnder("Velk/Mission/Vehicles/Presets", ".asset.json");
    EXPECT_EQ(presets.size(), 12u) << "the nine cars, the two motorbikes and the bicycle";
    for (const std::string& name : presets) {
        SCOPED_TRACE(name);
        std::string error;
        auto preset = world.assets->Load<Preset::CarPreset>("Velk/Mission/Vehicles/Presets/" + name + ".asset.json", &error);
        ASSERT_NE(preset, nullptr) << error;
        EXPECT_GT(preset->mass, 0.0f);
        EXPECT_GT(preset->MaxSpeedLimit, preset->MinSpeedLimit);
        // A preset and its rig share a file name, which is how they are matched here. The vehicles
        // are all spawned at one place, and this test does not step the world.
        auto* hub = world.Spawn(name, preset->mass, Vector3(0, 0.05f, 0));
        ASSERT_NE(hub, nullptr);
        // One generic lambda wraps presets, hubs and parts alike, each by its static type.
        const auto view = [](auto* object) { return engine::ObjectView::From(object); };
        ExpectPresetMatches(Fields(view(preset->carVehicleParent.Get())), Fields(view(hub)), "hub");
        ExpectPresetMatches(Fields(view(preset->vehicleAssist.Get())), Fields(view(hub->VehicleAssistForUpdate.Get())), "assist");
        ExpectPresetMatches(Fields(view(preset->gasMotor.Get())), Fields(view(hub->EngineForUpdate.Get())), "engine");
        ExpectPresetMatches(Fields(view(preset->steeringControl.Get())), Fields(view(hub->SteeringControlForUpdate.Get())), "steering");
        ExpectPresetMatches(Fields(view(preset->gearboxTransmission.Get())), Fields(view(hub->GearboxTransmissionForUpdate.Get())),
                            "gearbox");
        // Corners: front left, front right, rear left, rear right; two-wheelers name their wheels front and rear.
        const bool car = hub->WheelsForUpdate.size() == 4;
        // Each pair joins a corner of the preset to the name of the pivot object in the rig. A
        // two-wheeler uses the preset's FL slot for its front wheel and RL for the rear; its FR
        // and RR slots are not read.
        const std::vector<std::pair<std::string, std::string>> corners =
            car ? std::vector<std::pair<std::string, std::string>>{{"FL", "WheelFL"}, {"FR", "WheelFR"}, {"RL", "WheelRL"}, {"RR", "WheelRR"}}
                : std::vector<std::pair<std::string, std::string>>{{"FL", "WheelF"}, {"RL", "WheelR"}};
        // Names other than FL, FR and RL fall through to the rear right, so a misspelt corner
        // would be compared with RR without any error.
        const auto suspensionPreset = [&](const std::string& corner) -> Preset::SuspensionPreset* {
            return corner == "FL" ? preset->SuspensionFL.Get() : corner == "FR" ? preset->SuspensionFR.Get()
                 : corner == "RL" ? preset->SuspensionRL.Get() : preset->SuspensionRR.Get();
        };
        const auto wheelPreset = [&](const std::string& corner) -> Preset::WheelPreset* {
            return corner == "FL" ? preset->WheelFL.Get() : corner == "FR" ? preset->WheelFR.Get()
                 : corner == "RL" ? preset->WheelRL.Get() : preset->WheelRR.Get();
        };
        for (const auto& [corner, pivotName] : corners) {
            const Physics::Suspension* suspension = nullptr;
            for (const auto& handle : hub->SuspensionsForUpdate) {
                // The suspension is looked up by its object's name and not by index, so the order
                // of the hub's list does not matter. With no match the pointer stays null and the
                // assertion below reports the pivot's name.
                suspension = handle->GetSceneObject()->Name() == pivotName ? handle.Get() : suspension;
            }
            ASSERT_NE(suspension, nullptr) << pivotName;
            ASSERT_NE(suspensionPreset(corner), nullptr) << corner;
            ASSERT_NE(wheelPreset(corner), nullptr) << corner;
            ExpectPresetMatches(Fields(view(suspensionPreset(corner))), Fields(view(suspension)), "Suspension" + corner);
            // The wheel is reached through its suspension, so no second search by name is needed.
            ExpectPresetMatches(Fields(view(wheelPreset(corner))), Fields(view(suspension->wheel.Get())), "Wheel" + corner);
        }
    }
}

TEST(VehicleContent, MissionsCastWheelsAtTheGroundAndNotAtVehicles)
{
    int placed = 0;
    for (const char* scene : {"Velk/Scenes/Mission0.scene.json", "Velk/Scenes/TutorialMission.scene.json"}) {
        std::ifstream file(ContentRoot() / scene);
        // A file that cannot be opened reads as empty input, and the parser then throws, so a
        // missing scene fails the test.
        const nlohmann::json json = nlohmann::json::parse(file);
        for (const auto& object : json.at("objects")) {
            // An object without components yields an empty array here and is passed over; at()
            // would throw.
            for (const auto& component : object.value("components", nlohmann::json::array())) {
                if (component.value("$type", "") != "Zumbra.Velk.Mission.VehicleControl.VehicleGlobalControlManager") {
                    continue;
                }
                ++placed;
                // Here at() is wanted: both masks must be written out in the scene, and one that
                // is left out fails the test instead of falling back to a default.
                EXPECT_EQ(component.at("wheelCastMask").get<std::uint32_t>(), kWheelCastMask) << scene;
                EXPECT_EQ(component.at("groundMask").get<std::uint32_t>(), kGroundMask) << scene;
            }
        }
    }
    // Without this count the mask checks could be skipped altogether, for example after the
    // component's type was renamed, and the test would still pass.
    EXPECT_EQ(placed, 2) << "one control settings bean in each mission";
    // This tests the shared constant itself: the bit of the vehicle layer must be clear in the
    // mask that the scenes were just compared with.
    EXPECT_EQ(kWheelCastMask & (1u << kVehicleLayer), 0u) << "a wheel's ray never meets its own body";
}

} // namespace
