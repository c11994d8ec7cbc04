/*
 * Keeps one channel per input kind and carries values from writers to listeners. Both raise
 * methods end in Deliver, which drops a value equal to the channel's last one and otherwise has
 * the channel call its listeners before the write returns. The channels are built once, by
 * PostResolved or by an earlier subscription or write. Listeners may subscribe, unsubscribe or
 * raise again from inside a call, because a channel changes its main list only when no raise is
 * running.
 */
#include "game/player/input/InputManager.h"

#include "engine/core/Log.h"
#include "engine/math/Mathf.h"

#include <algorithm>
#include <cmath>
#include <string>

ENGINE_REFLECT(Zumbra::Velk::Common::Input::InputManager, "Zumbra.Velk.Common.Input.InputManager")
{
    using namespace Zumbra::Velk::Common::Input;
    t.Implements<IInputManager, Zumbra::Corvane::Core::IPostResolved>();
    t.Mark(engine::TypeMark::Singleton);
    t.Mark(engine::TypeMark::PostResolveDependency);
    ENGINE_FIELD(useStandaloneInputs);
}

ENGINE_REFLECT(Zumbra::Velk::Common::Input::StandaloneInputsManager, "Zumbra.Velk.Common.Input.StandaloneInputsManager")
{
    t.Implements<Zumbra::Corvane::Core::IPostResolved>();
    ENGINE_INJECT(inputManager);
}

namespace Zumbra::Velk::Common::Input {

// ---- one channel ----

void Input::Raise(float value)
{
    // Stored before the calls, so a listener that reads the channel sees the new value, and one
    // that writes the same value back is stopped in Deliver.
    lastValue = value;
    // A count, not a flag: a listener may raise this channel again with another value, and the
    // inner raise must not compact the list the outer loop is walking.
    ++raising;
    // Only the listeners present when the raise began; later ones sit in `pending`.
    const std::size_t count = actions.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry& entry = actions[i];
        // Listeners whose target is gone are skipped but stay in the list until unsubscribed.
        if (entry.removed || !entry.action.IsAlive()) {
            continue;
        }
        entry.action.Invoke(value);
    }
    --raising;
    if (raising == 0) {
        Compact();
    }
}

void Input::Subscribe(const InputAction& action, bool callWithLastInput)
{
    if (!action.IsSet()) {
        return;
    }
    (raising > 0 ? pending : actions).push_back(Entry{action, false});
    // Also runs during a raise: the newcomer waits in pending, yet gets the value just stored at
    // once.
    if (callWithLastInput) {
        action.Invoke(lastValue);
    }
}

void Input::Unsubscribe(const InputAction& action)
{
    // Both lists are searched, since a listener added during a raise may be removed before that
    // raise ends.
    for (auto* list : {&actions, &pending}) {
        for (Entry& entry : *list) {
            if (!entry.removed && entry.action == action) {
                // Only marked, because erasing now would shift the entries under a running raise.
                entry.removed = true;
                hasRemoved = true;
                if (raising == 0) {
                    Compact();
                }
                // One entry per call: a listener subscribed twice stays subscribed once.
                return;
            }
        }
    }
}

std::size_t Input::ListenerCount() const
{
    std::size_t count = 0;
    for (const auto* list : {&actions, &pending}) {
        count += static_cast<std::size_t>(
            std::count_if(list->begin(), list->end(), [](const Entry& e) { return !e.removed; }));
    }
    return count;
}

// Call only while raising is 0, as both callers check. Pending entries go to the end, which keeps
// the subscription order.
void Input::Compact()
{
    if (hasRemoved) {
        std::erase_if(actions, [](const Entry& e) { return e.removed; });
        std::erase_if(pending, [](const Entry& e) { return e.removed; });
        hasRemoved = false;
    }
    if (!pending.empty()) {
        for (Entry& entry : pending) {
            actions.push_back(std::move(entry));
        }
        pending.clear();
    }
}

// ---- the manager ----

void InputManager::PostResolved()
{
    // An early subscriber may have had the channels built; building them again would lose its
    // subscription.
    if (inputs.empty()) {
        FillInputsArray();
    }
}

void InputManager::FillInputsArray()
{
    const auto& entries = EngineEnumInfoOf(engine::TypeTag<InputType>{}).Entries();
    std::int64_t largest = 0;
    for (const auto& entry : entries) {
        largest = std::max(largest, entry.value);
    }
    inputs.clear();
    // Sized so that a kind's number is its index: kinds 0, 1 and 5 would give six slots, with 2 to
    // 4 empty. Negative kinds get no channel.
    inputs.resize(static_cast<std::size_t>(largest) + 1);
    for (const auto& entry : entries) {
        if (entry.value >= 0) {
            inputs[static_cast<std::size_t>(entry.value)] = std::make_unique<Input>(static_cast<InputType>(entry.value));
        }
    }
}

// Logs an error when there is no channel; Channel is the silent lookup for readers.
Input* InputManager::Find(InputType type, const char* operation)
{
    const int index = static_cast<int>(type);
    if (index >= 0 && static_cast<std::size_t>(index) < inputs.size() && inputs[static_cast<std::size_t>(index)]) {
        return inputs[static_cast<std::size_t>(index)].get();
    }
    engine::Log::Error(std::string("InputManager: no input channel ") + std::to_string(index) + " to " + operation);
    return nullptr;
}

const Input* InputManager::Channel(InputType type) const
{
    const int index = static_cast<int>(type);
    if (index < 0 || static_cast<std::size_t>(index) >= inputs.size()) {
        return nullptr;
    }
    return inputs[static_cast<std::size_t>(index)].get();
}

float InputManager::LastValue(InputType type) const
{
    const Input* channel = Channel(type);
    return channel != nullptr ? channel->GetLastValue() : 0.0f;
}

void InputManager::SubscribeToInputEvent(InputType type, const InputAction& action, bool callWithLastInput)
{
    // A listener may come before the manager's own set-up.
    if (inputs.empty()) {
        FillInputsArray();
    }
    if (Input* channel = Find(type, "subscribe to")) {
        channel->Subscribe(action, callWithLastInput);
    }
}

void InputManager::UnsubscribeFromInputEvent(InputType type, const InputAction& action)
{
    // Without channels nobody can be subscribed, so this leaves before Find would log an error.
    if (inputs.empty()) {
        return;
    }
    if (Input* channel = Find(type, "unsubscribe from")) {
        channel->Unsubscribe(action);
    }
}

void InputManager::Deliver(InputType type, float value)
{
    if (inputs.empty()) {
        FillInputsArray();
    }
    Input* channel = Find(type, "raise");
    // The comparison is exact, and a new channel holds 0, so a first write of 0 wakes no listener.
    if (channel == nullptr || value == channel->GetLastValue()) {
        return;
    }
    channel->Raise(value);
}

void InputManager::RaiseInputEvent(InputType type, float value)
{
    // Not-a-number never equals the last value, so it would wake every listener on every write.
    Deliver(type, std::isnan(value) ? 0.0f : engine::Mathf::Clamp(value, -1.0f, 1.0f));
}

void InputManager::RaiseLogicalInputEvent(InputType type, bool value)
{
    Deliver(type, value ? 1.0f : 0.0f);
}

// ---- standalone inputs ----

void StandaloneInputsManager::ChangeUseStandaloneInputsStatus(bool status)
{
    if (inputManager != nullptr) {
        inputManager->SetStandaloneInputsStatus(status);
    }
}

} // namespace Zumbra::Velk::Common::Input
