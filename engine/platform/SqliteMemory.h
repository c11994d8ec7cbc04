#pragma once

namespace engine::detail {

/// Hands SQLite an allocator of its own before SQLite's first use in the process: blocks of a few size classes
/// whose freed blocks are kept for the next request of their class, so that the preference writes the game
/// makes in play reuse memory instead of going to the heap. True when installed (false when SQLite was already
/// in use); calling it again does nothing.
bool InstallSqliteMemory();

} // namespace engine::detail
