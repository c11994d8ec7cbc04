#include "engine/render/frame/DrawOrder.h"

#include "engine/render/components/Renderer.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace engine {

namespace {

constexpr int kTransparentQueue = 2500;

// A float's bits turned so that unsigned order is numeric order.
std::uint32_t OrderedBits(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
}

std::uint64_t BatchBits(const void* batchKey)
{
    if (batchKey == nullptr)
        return 0;
    const auto address = reinterpret_cast<std::uintptr_t>(batchKey);
    return ((address >> 4) ^ (address >> 20)) & 0xffffu;
}

/// Sizes a buffer to n, growing it with room to spare: a frame with a few more draws than any before then does
/// not allocate again.
template <class V>
void FitWithHeadroom(V& buffer, std::size_t n)
{
    if (buffer.capacity() < n)
        buffer.reserve(n * 2);
    buffer.resize(n);
}

} // namespace

std::uint64_t DrawSortKey(const DrawCommand& command)
{
    const bool transparent = command.queue >= kTransparentQueue;
    const auto queue = static_cast<std::uint64_t>(std::clamp(command.queue, 0, 8191));
    std::uint64_t key = (transparent ? 1ull << 63 : 0ull) | queue << 50;
    if (transparent) // far to near
        return key | static_cast<std::uint64_t>(~OrderedBits(command.depth)) << 18;
    return key | BatchBits(command.batchKey) << 34 | (static_cast<std::uint64_t>(command.item.mesh) & 0x3ffffu) << 16 |
           (static_cast<std::uint64_t>(command.item.texture) & 0xffffu);
}

void DrawSorter::Sort(const std::vector<DrawCommand>& commands, std::vector<std::uint32_t>& order)
{
    const std::size_t n = commands.size();
    FitWithHeadroom(items_, n);
    for (std::size_t i = 0; i < n; ++i)
        items_[i] = {DrawSortKey(commands[i]), static_cast<std::uint32_t>(i)};

    if (n < 64) {
        // Few draws: an insertion sort (stable) beats the radix passes.
        for (std::size_t i = 1; i < n; ++i) {
            const Item item = items_[i];
            std::size_t j = i;
            for (; j > 0 && items_[j - 1].key > item.key; --j)
                items_[j] = items_[j - 1];
            items_[j] = item;
        }
    } else {
        // Least significant byte first; each pass is stable, so equal keys keep the order they were added in.
        std::array<std::array<std::uint32_t, 256>, 8> counts{};
        for (const Item& item : items_)
            for (int b = 0; b < 8; ++b)
                ++counts[static_cast<std::size_t>(b)][(item.key >> (8 * b)) & 0xffu];
        FitWithHeadroom(swap_, n);
        for (int b = 0; b < 8; ++b) {
            std::array<std::uint32_t, 256>& count = counts[static_cast<std::size_t>(b)];
            if (count[(items_[0].key >> (8 * b)) & 0xffu] == n)
                continue; // every key has the same byte here
            std::uint32_t offset = 0;
            for (std::uint32_t& c : count) {
                const std::uint32_t here = c;
                c = offset;
                offset += here;
            }
            for (const Item& item : items_)
                swap_[count[(item.key >> (8 * b)) & 0xffu]++] = item;
            items_.swap(swap_);
        }
    }
    FitWithHeadroom(order, n);
    for (std::size_t i = 0; i < n; ++i)
        order[i] = items_[i].index;
}

} // namespace engine
