#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Kinds of animator parameters; the numbers are the asset format's values.
enum class AnimatorParameterType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };

/// Stable 32-bit id of a parameter, state, tag or layer name (FNV-1a); compute it once and keep it.
int AnimatorStringToHash(std::string_view name);

/// One declared parameter of a controller asset.
struct AnimatorParameterDesc {
    std::string name;
    int nameHash = 0;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

/// The live values of one animator's parameters. Lookups go by hashed id; a missing id or a
/// kind mismatch logs a warning once per id and leaves the values unchanged.
class AnimatorParameterSet {
public:
    AnimatorParameterSet() = default;

    /// Resets to the declared parameters with their defaults (allocates; done when a controller is installed).
    void Reset(std::span<const AnimatorParameterDesc> declared);

    /// Sets a float; returns false when no float parameter has the id.
    bool SetFloat(int id, float value);
    /// Moves a float towards target with smooth damping over dampTime, stepping deltaTime; returns false when missing.
    bool SetFloatDamped(int id, float target, float dampTime, float deltaTime);
    bool SetInt(int id, int value);
    bool SetBool(int id, bool value);
    /// Raises a trigger until a transition consumes it or it is reset; returns false when missing.
    bool SetTrigger(int id);
    bool ResetTrigger(int id);

    /// Current values; 0/false when missing (with a warning).
    float GetFloat(int id) const;
    int GetInt(int id) const;
    bool GetBool(int id) const;

    /// True when a parameter of any kind has the id.
    bool Has(int id) const { return Find(id) >= 0; }
    /// Index of the parameter with the id, or -1.
    int Find(int id) const;
    /// Kind of the parameter at an index.
    AnimatorParameterType TypeAt(int index) const { return entries_[static_cast<std::size_t>(index)].type; }
    /// Numeric value at an index (bools and triggers as 0/1) for condition tests.
    float NumberAt(int index) const;
    bool FlagAt(int index) const { return entries_[static_cast<std::size_t>(index)].flag; }
    /// Clears a trigger at an index (transitions consume the triggers of their conditions).
    void ConsumeTriggerAt(int index);
    std::size_t Count() const { return entries_.size(); }
    const std::string& NameAt(int index) const { return entries_[static_cast<std::size_t>(index)].name; }

private:
    struct Entry {
        int id = 0;
        std::string name;
        AnimatorParameterType type = AnimatorParameterType::Float;
        float number = 0.0f;  // float value
        int integer = 0;
        bool flag = false;    // bool value or raised trigger
        float dampVelocity = 0.0f;
        mutable bool warned = false;
    };
    Entry* Lookup(int id, AnimatorParameterType type, const char* operation);
    const Entry* Lookup(int id, AnimatorParameterType type, const char* operation) const;

    std::vector<Entry> entries_;  // sorted by id for binary search
    mutable std::vector<int> warnedMissing_;
};

} // namespace engine
