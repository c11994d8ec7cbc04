/*
 * Turns held keyboard keys into values on the input channels. PostResolved translates the key map
 * once into key codes plus channel indices, so the per-frame work in OnUpdate needs no name
 * lookups. OnUpdate then sums the bindings per channel, clamps each sum and raises an input event
 * only where the result differs from the last one it raised. The lists `channels` and `sums` run
 * in parallel, and Resolved::channel indexes both, so they have to be rebuilt together.
 */
#include "game/player/input/KeyboardInputs.h"

#include "engine/core/Log.h"
#include "engine/input/InputSource.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Mathf.h"

#include <algorithm>

ENGINE_REFLECT(Zumbra::Velk::Common::Input::KeyBinding, "Zumbra.Velk.Common.Input.KeyBinding")
{
    ENGINE_FIELD(input);
    ENGINE_FIELD(positiveKeys);
    ENGINE_FIELD(negativeKeys);
    ENGINE_FIELD(value);
}
ENGINE_REFLECT(Zumbra::Velk::Common::Input::KeyMap, "Zumbra.Velk.Common.Input.KeyMap")
{
    ENGINE_FIELD(bindings);
}
ENGINE_REFLECT(Zumbra::Velk::Common::Input::KeyboardInputs, "Zumbra.Velk.Common.Input.KeyboardInputs")
{
    t.Implements<Zumbra::Corvane::Core::IPostResolved>();
    ENGINE_FIELD(keyMap);
    ENGINE_INJECT(inputManager);
}

namespace Zumbra::Velk::Common::Input {

namespace {

// Looks the value up among the enum's reflected entries, so a number that matches no entry is
// refused. None is refused even if it is listed.
bool HasChannel(InputType type)
{
    for (const auto& entry : EngineEnumInfoOf(engine::TypeTag<InputType>{}).Entries()) {
        if (entry.value == static_cast<int>(type)) {
            return type != InputType::None;
        }
    }
    return false;
}

// The index is the zero-based position in the map's list. A type without a name is shown by its
// number, as in "binding 2 (57)".
std::string BindingName(std::size_t index, InputType type)
{
    const std::string_view name = EngineEnumInfoOf(engine::TypeTag<InputType>{}).NameOf(static_cast<int>(type));
    return "binding " + std::to_string(index) + " (" +
           (name.empty() ? std::to_string(static_cast<int>(type)) : std::string(name)) + ")";
}

// The first fault of one binding; empty when it is usable.
std::string BindingFault(std::size_t index, const KeyBinding& binding)
{
    if (!HasChannel(binding.input)) {
        return BindingName(index, binding.input) + ": no input channel";
    }
    // One side is enough: a binding with only positive keys is usable and gives 0 or its value.
    if (binding.positiveKeys.empty() && binding.negativeKeys.empty()) {
        return BindingName(index, binding.input) + ": no keys";
    }
    for (const auto* keys : {&binding.positiveKeys, &binding.negativeKeys}) {
        for (const std::string& key : *keys) {
            // KeyCode::None stands for a name the engine doesn't know, so a key list can't name
            // None on purpose.
            if (engine::KeyCodeFromName(key) == engine::KeyCode::None) {
                return BindingName(index, binding.input) + ": unknown key '" + key + "'";
            }
        }
    }
    return {};
}

} // namespace

// Uses the same check as PostResolved, but stops at the first fault, while PostResolved logs each
// faulty binding and goes on.
std::string KeyMap::Validate() const
{
    for (std::size_t i = 0; i < bindings.size(); ++i) {
        if (std::string fault = BindingFault(i, bindings[i]); !fault.empty()) {
            return fault;
        }
    }
    return {};
}

void KeyboardInputs::PostResolved()
{
    // Clearing first lets this run again without doubling the bindings. With no map both lists
    // stay empty and OnUpdate returns at once.
    bindings.clear();
    channels.clear();
    const KeyMap* map = keyMap.Get();
    if (map == nullptr) {
        return;
    }
    for (std::size_t i = 0; i < map->bindings.size(); ++i) {
        const KeyBinding& binding = map->bindings[i];
        if (std::string fault = BindingFault(i, binding); !fault.empty()) {
            engine::Log::Error("KeyMap " + keyMap.Path() + ": " + fault + "; the binding is left out");
            continue;
        }
        Resolved resolved;
        for (const std::string& key : binding.positiveKeys) {
            resolved.positive.push_back(engine::KeyCodeFromName(key));
        }
        for (const std::string& key : binding.negativeKeys) {
            resolved.negative.push_back(engine::KeyCodeFromName(key));
        }
        resolved.value = binding.value;
        const auto found = std::find_if(channels.begin(), channels.end(),
                                        [&](const Channel& channel) { return channel.type == binding.input; });
        // When the type is new, `found` is the end, so the distance equals the index the channel
        // gets from the push_back below. It has to be computed before that call, which can
        // invalidate the iterator. Bindings for types A, B, A get channels 0, 1, 0.
        resolved.channel = static_cast<int>(found - channels.begin());
        if (found == channels.end()) {
            channels.push_back(Channel{binding.input, 0.0f});
        }
        bindings.push_back(std::move(resolved));
    }
    sums.assign(channels.size(), 0.0f);
}

// Several held keys of one side count once, and an empty side is not held.
bool KeyboardInputs::AnyHeld(const std::vector<engine::KeyCode>& keys)
{
    for (engine::KeyCode key : keys) {
        if (engine::Input::GetKey(key)) {
            return true;
        }
    }
    return false;
}

void KeyboardInputs::OnUpdate()
{
    if (inputManager == nullptr || channels.empty()) {
        return;
    }
    std::fill(sums.begin(), sums.end(), 0.0f);
    for (const Resolved& binding : bindings) {
        float value = 0.0f;
        if (AnyHeld(binding.positive)) {
            value += binding.value;
        }
        if (AnyHeld(binding.negative)) {
            value -= binding.value;
        }
        sums[static_cast<std::size_t>(binding.channel)] += value;
    }
    for (std::size_t i = 0; i < channels.size(); ++i) {
        // Clamping waits for the whole sum, so the order of bindings doesn't matter: 1, 1 and -1
        // give 1, while clamping after each step would give 0.
        const float value = engine::Mathf::Clamp(sums[i], -1.0f, 1.0f);
        // Compares with what the keys last wrote, not with the channel's present value. `written`
        // starts at 0, so an untouched keyboard raises nothing.
        if (value != channels[i].written) {
            channels[i].written = value;
            inputManager->RaiseInputEvent(channels[i].type, value);
        }
    }
}

} // namespace Zumbra::Velk::Common::Input
