#pragma once

// Bullet takes and gives back small blocks all the time a body moves: tree nodes of its broadphase as proxies
// change sets, pairs and contact manifolds as bodies meet. The physics layer serves Bullet's memory from free
// lists of size classes that keep every block they were given, so once the world has seen its busiest step a
// step takes nothing from the heap. It is installed before main, ahead of any Bullet allocation.

#include <cstddef>

namespace engine {

struct BulletMemoryStats {
    /// Blocks taken from the heap for the free lists since start (they are never given back).
    std::size_t heapBlocks = 0;
    /// Blocks too large for the free lists, taken from and given back to the heap directly.
    std::size_t largeBlocks = 0;
};

/// Bullet's memory figures so far (all threads).
BulletMemoryStats GetBulletMemoryStats();

/// Makes sure the free lists serve Bullet (they do from start; a call ties this file into every program).
void EnsureBulletMemory();

} // namespace engine
