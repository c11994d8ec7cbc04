#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Zumbra::Corvane::Core {

/// A dictionary that keeps several values per key in the order they were added; single lookups see
/// the first value of a key. Keys enumerate in the order they were first added. Not thread-safe.
template <class Key, class Value, class Hash = std::hash<Key>>
class MultiMap {
public:
    struct Entry {
        Key key;
        Value first;
        std::vector<Value> further;
    };

    /// The first value of the key; throws std::out_of_range when the key has none.
    const Value& At(const Key& key) const
    {
        const Entry* e = Find(key);
        if (e == nullptr) {
            throw std::out_of_range("The given key was not present in the map.");
        }
        return e->first;
    }
    /// Replaces (or creates) the first value only; further values stay.
    void Set(const Key& key, Value value)
    {
        if (Entry* e = Find(key)) {
            e->first = std::move(value);
            return;
        }
        Append(key, std::move(value));
    }
    /// The keys that have a first value, in insertion order (written into out, cleared first).
    void Keys(std::vector<Key>& out) const
    {
        out.clear();
        for (const Entry& e : entries_) {
            out.push_back(e.key);
        }
    }
    /// The first values, in key order (written into out, cleared first).
    void Values(std::vector<Value>& out) const
    {
        out.clear();
        for (const Entry& e : entries_) {
            out.push_back(e.first);
        }
    }
    /// Whether the key has a first value.
    bool ContainsKey(const Key& key) const { return Find(key) != nullptr; }
    /// Files the value under the key: the first value when the key has none, else appended behind.
    void Add(const Key& key, Value value)
    {
        if (Entry* e = Find(key)) {
            e->further.push_back(std::move(value));
            return;
        }
        Append(key, std::move(value));
    }
    /// Removes the last further value when there is one, else the first value (and the key);
    /// returns false when the key had no value.
    bool Remove(const Key& key)
    {
        const auto it = index_.find(key);
        if (it == index_.end()) {
            return false;
        }
        Entry& e = entries_[it->second];
        if (!e.further.empty()) {
            e.further.pop_back();
            return true;
        }
        const std::size_t at = it->second;
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
        index_.erase(it);
        for (auto& [k, i] : index_) {
            if (i > at) {
                --i;
            }
        }
        return true;
    }
    /// The first value through out; false when the key has none (out untouched).
    bool TryGetValue(const Key& key, Value& out) const
    {
        const Entry* e = Find(key);
        if (e == nullptr) {
            return false;
        }
        out = e->first;
        return true;
    }
    /// Pointer to the first value, or nullptr (no copy).
    const Value* FirstOrNull(const Key& key) const
    {
        const Entry* e = Find(key);
        return e != nullptr ? &e->first : nullptr;
    }
    /// Number of keys with a first value.
    std::size_t Count() const { return entries_.size(); }
    /// Empties the map.
    void Clear()
    {
        entries_.clear();
        index_.clear();
    }
    /// True when the value is filed under the key (first or further).
    bool Contains(const Key& key, const Value& value) const
    {
        const Entry* e = Find(key);
        if (e == nullptr) {
            return false;
        }
        if (e->first == value) {
            return true;
        }
        for (const Value& v : e->further) {
            if (v == value) {
                return true;
            }
        }
        return false;
    }
    /// Copying to an array is not supported; always throws std::logic_error.
    template <class Array>
    [[noreturn]] void CopyTo(Array&, std::size_t) const
    {
        throw std::logic_error("MultiMap::CopyTo is not implemented");
    }
    /// Number of values filed under the key (0 when none).
    std::size_t ValuesCount(const Key& key) const
    {
        const Entry* e = Find(key);
        return e == nullptr ? 0 : 1 + e->further.size();
    }
    /// All values of the key, first filed first (a new list; empty when none).
    std::vector<Value> ValuesByKey(const Key& key) const
    {
        std::vector<Value> out;
        ForEachValue(key, [&out](const Value& v) { out.push_back(v); });
        return out;
    }
    /// Calls fn on every value of the key in filing order, without allocating.
    template <class Fn>
    void ForEachValue(const Key& key, Fn&& fn) const
    {
        const Entry* e = Find(key);
        if (e == nullptr) {
            return;
        }
        fn(e->first);
        for (const Value& v : e->further) {
            fn(v);
        }
    }
    /// Entries in key order (each with its first and further values).
    const std::vector<Entry>& Entries() const { return entries_; }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    const Entry* Find(const Key& key) const
    {
        const auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second];
    }
    Entry* Find(const Key& key)
    {
        const auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second];
    }
    void Append(const Key& key, Value value)
    {
        index_.emplace(key, entries_.size());
        entries_.push_back(Entry{key, std::move(value), {}});
    }

    std::vector<Entry> entries_;
    std::unordered_map<Key, std::size_t, Hash> index_;
};

} // namespace Zumbra::Corvane::Core
