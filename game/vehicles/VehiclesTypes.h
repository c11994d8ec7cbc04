#pragma once

namespace Zumbra::Velk::Mission::Vehicle {

/// Makes sure every vehicle type that content files name (the control settings, the parts of the wheeled and
/// flight physics, the tuning presets, the vehicle entries, bodies, model rigs and wrecks) is linked and registered with the type registry, and that the stored
/// control layout can be read back. Call once at start, before any content is read. Cannot fail.
void RegisterVehiclesTypes();

} // namespace Zumbra::Velk::Mission::Vehicle
