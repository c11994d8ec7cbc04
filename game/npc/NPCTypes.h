#pragma once

namespace Zumbra::Velk::Mission::NPC {

/// Makes sure every NPC type that content files name (NPC kinds and their database, presenters,
/// sensors, sources, fractions, battlefields, loot tables, ...) is linked and registered with the type
/// registry. Call once at start, before any content is read. Cannot fail.
void RegisterNPCTypes();

} // namespace Zumbra::Velk::Mission::NPC
