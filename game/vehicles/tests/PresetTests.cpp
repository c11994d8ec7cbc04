// Tuning presets stand for the parts: every preset field has the name, type and default of the part field.

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "game/vehicles/VehiclesTypes.h"
#include "game/vehicles/physics/DriveTrain.h"
#include "game/vehicles/physics/Handling.h"
#include "game/vehicles/physics/VehicleParent.h"
#include "game/vehicles/physics/Wheels.h"
#include "game/vehicles/presets/VehiclePresets.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {

namespace Physics = Zumbra::Velk::Mission::Vehicle::Physics;
namespace Preset = Zumbra::Velk::Mission::Vehicle::Preset;

// Compares a default preset with a default part by writing both to JSON and walking the preset's
// fields. The check goes one way: the part may have fields that the preset lacks, but a preset
// field without a counterpart fails.
template <class P, class Part>
void ExpectMirrors(const char* name)
{
    SCOPED_TRACE(name);
    P preset;
    std::unique_ptr<Part> part = engine::MakeComponent<Part>();
    engine::ScopedLogCapture quiet;
    const nlohmann::json presetFields = engine::AssetWriter::WriteAsset(engine::ObjectView::From(&preset));
    const nlohmann::json partFields = engine::AssetWriter::WriteAsset(engine::ObjectView::From(part.get()));
    const engine::TypeInfo& presetType = engine::TypeOf<P>();
    const engine::TypeInfo& partType = engine::TypeOf<Part>();
    int count = 0;
    for (const auto& [field, value] : presetFields.items()) {
        // The type tag names the class and always differs between preset and part.
        if (field == "$type") {
            continue;
        }
        ++count;
        // Must hold before the lookup below, as at() throws on a missing key. A failed ASSERT
        // leaves just this helper, so the remaining presets are still compared.
        ASSERT_TRUE(partFields.contains(field)) << "the part has no field " << field;
        EXPECT_EQ(value, partFields.at(field)) << field << ": the preset's default is the part's";
        const engine::FieldInfo* a = presetType.FindField(field);
        const engine::FieldInfo* b = partType.FindField(field);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        // Equal JSON is not enough, because an integer 1 and a float 1.0 compare as equal there.
        // Comparing addresses asks for the same type descriptor.
        EXPECT_EQ(&a->Type(), &b->Type()) << field << ": same type";
    }
    // Without this, a preset whose fields are not registered would run through an empty loop and
    // pass.
    EXPECT_GT(count, 3);
}

TEST(Presets, EveryPartPresetMirrorsItsPart)
{
    // Comes first because the comparisons rely on the registered field lists.
    Zumbra::Velk::Mission::Vehicle::RegisterVehiclesTypes();
    ExpectMirrors<Preset::CarVehicleParentPreset, Physics::CarVehicleParent>("hub");
    ExpectMirrors<Preset::GasMotorPreset, Physics::GasMotor>("engine");
    ExpectMirrors<Preset::GearboxTransmissionPreset, Physics::GearboxTransmission>("gearbox");
    ExpectMirrors<Preset::SteeringControlPreset, Physics::SteeringControl>("steering");
    ExpectMirrors<Preset::SuspensionPreset, Physics::Suspension>("suspension");
    ExpectMirrors<Preset::VehicleAssistPreset, Physics::VehicleAssist>("assist");
    ExpectMirrors<Preset::WheelPreset, Physics::Wheel>("wheel");
}

TEST(Presets, TheCarPresetCarriesTheCarEntryDefaults)
{
    // Default-constructed with no asset loaded, so these are the values a car gets for any field
    // its asset leaves out.
    const Preset::CarPreset car;
    EXPECT_EQ(car.Compression, 0.7f);
    EXPECT_EQ(car.RotationSpeed, 3.5f);
    EXPECT_EQ(car.VelocityTrafficMin, 4.0f);
    EXPECT_EQ(car.VelocityTrafficMax, 10.0f);
    EXPECT_EQ(car.AccelerationRate, 5.0f);
    EXPECT_EQ(car.DecelerationRate, 10.0f);
    EXPECT_EQ(car.RandomLaneChange, 0.2f);
    EXPECT_TRUE(car.GearSoundSettings.empty());
    EXPECT_FALSE(car.gasMotor);
    // Holds the base class in place, so that a car preset can be used wherever a VehiclePreset is
    // expected.
    EXPECT_NE(dynamic_cast<const Preset::VehiclePreset*>(&car), nullptr);
}

} // namespace
