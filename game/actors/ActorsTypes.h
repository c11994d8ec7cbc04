#pragma once

namespace Zumbra::Velk::Mission::PlayerActors {

/// Makes sure every player-actor type that content files name (the current-actor processor, the on-foot
/// actor and the stand-ins of the services and actors still to come) is linked and registered. Call once at
/// start, before any content is read.
void RegisterActorsTypes();

} // namespace Zumbra::Velk::Mission::PlayerActors
