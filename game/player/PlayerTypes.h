#pragma once

namespace Zumbra::Velk::Mission::Player {

/// Makes sure every player type that content files name (input channels, on-screen controls, the key
/// map, the camera and its behaviours, the player manager, experience, bodies, model helpers, hit zones,
/// ...) is linked and registered with the type registry. Call once at start, before any content is read.
/// Cannot fail.
void RegisterPlayerTypes();

} // namespace Zumbra::Velk::Mission::Player
