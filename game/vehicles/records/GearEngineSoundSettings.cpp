/*
 * Registers the pitch range, pitch speed, pitch curve and sound id of a gear's engine sound for
 * reflection.
 */
#include "game/vehicles/records/GearEngineSoundSettings.h"

ENGINE_REFLECT(Zumbra::Velk::Mission::Vehicle::Car::GearEngineSoundSettings,
               "Zumbra.Velk.Mission.Vehicle.Car.GearEngineSoundSettings")
{
    ENGINE_FIELD(PitchMin);
    ENGINE_FIELD(PitchMax);
    ENGINE_FIELD(PitchChangeSpeed);
    ENGINE_FIELD(PitchCurve);
    ENGINE_FIELD(Sound);
}
