/*
 * Keeps one running total per type, found through a map from type to position in the entry list.
 */
#include "engine/core/FrameProfiler.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace engine {

void FrameProfiler::Reset()
{
    for (Entry& entry : entries_) {
        entry.nanoseconds = 0;
        entry.calls = 0;
    }
}

FrameProfiler::Entry& FrameProfiler::EntryOf(const std::type_info& type)
{
    const auto found = index_.find(&type);
    if (found != index_.end()) {
        return entries_[found->second];
    }
    // Stores a position, not a pointer, because growth of entries_ moves the entries. The size
    // before the push is the new entry's index.
    index_.emplace(&type, entries_.size());
    entries_.push_back(Entry{&type, 0, 0});
    return entries_.back();
}

std::string FrameProfiler::NameOf(const std::type_info& type)
{
    int status = 0;
    // The demangler's buffer comes from malloc, hence std::free.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name != nullptr ? std::string(name.get()) : std::string(type.name());
}

} // namespace engine
