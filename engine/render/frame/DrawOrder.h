#pragma once

#include <cstdint>
#include <vector>

namespace engine {

struct DrawCommand;

/// The order draws are submitted in, as one 64-bit key per draw: opaque before transparent, then the render queue,
/// then transparent draws far to near, opaque ones grouped by batch, mesh and texture (so that neighbours can merge
/// and the device changes state less). Equal keys keep the order the draws were added in.
std::uint64_t DrawSortKey(const DrawCommand& command);

/// Sorts draws by their keys without moving them: fills `order` with their indices in draw order. A radix sort over
/// the keys (linear in the number of draws; the passes whose byte is the same for every key are skipped); scratch
/// holds the sort's buffers and keeps their capacity, so that a steady frame allocates nothing.
class DrawSorter {
public:
    void Sort(const std::vector<DrawCommand>& commands, std::vector<std::uint32_t>& order);
    /// Room for that many draws in the scratch buffers.
    void Reserve(std::size_t draws)
    {
        items_.reserve(draws);
        swap_.reserve(draws);
    }

private:
    struct Item {
        std::uint64_t key;
        std::uint32_t index;
    };
    std::vector<Item> items_;
    std::vector<Item> swap_;
};

} // namespace engine
