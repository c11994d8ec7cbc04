#pragma once

namespace Zumbra::Velk::Mission::World {

/// Registers the AI cars' and helicopters' managers, the car path manager and the car behaviour graphs.
void RegisterSmartCarTypes();

} // namespace Zumbra::Velk::Mission::World
