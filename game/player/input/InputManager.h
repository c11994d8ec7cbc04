#pragma once

// The input channels: one float channel per input kind that on-screen controls and the desktop keys
// write and that actors, cameras and screens listen to, without knowing each other.

#include "engine/core/Component.h"
#include "game/player/IInputManager.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace Zumbra::Velk::Common::Input {

/// One channel: its last value and its listeners, called in subscription order. Listeners added
/// while the channel raises wait for the next raise; listeners removed while it raises are not
/// called any more. Raising allocates nothing.
class Input {
public:
    explicit Input(InputType type) : Type(type) {}
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    /// The kind this channel carries.
    const InputType Type;

    /// Stores the value as the last one, then calls every listener with it.
    void Raise(float value);
    /// Adds a listener; with callWithLastInput it alone is called at once with the last value.
    void Subscribe(const InputAction& action, bool callWithLastInput);
    /// Removes the first listener equal to `action`; nothing when there is none.
    void Unsubscribe(const InputAction& action);
    /// The value last stored (0 for a channel never raised).
    float GetLastValue() const { return lastValue; }
    /// Listeners currently subscribed.
    std::size_t ListenerCount() const;

private:
    struct Entry {
        InputAction action;
        bool removed = false;
    };
    void Compact();

    std::vector<Entry> actions;
    /// Listeners subscribed during a raise; they join `actions` when it ends, so the entry being
    /// called never moves.
    std::vector<Entry> pending;
    float lastValue = 0.0f;
    int raising = 0;
    bool hasRemoved = false;
};

/// The scene's input channels, built once for every input kind.
class InputManager final : public engine::Component, public IInputManager, public Corvane::Core::IPostResolved {
    ENGINE_COMPONENT(InputManager, engine::Component)

public:
    InputManager() = default;
    InputManager(const InputManager& other) : engine::Component(other), useStandaloneInputs(other.useStandaloneInputs) {}

    bool GetStandaloneInputsStatus() const override { return useStandaloneInputs; }
    void SetStandaloneInputsStatus(bool status) override { useStandaloneInputs = status; }
    void SubscribeToInputEvent(InputType type, const InputAction& action, bool callWithLastInput) override;
    void UnsubscribeFromInputEvent(InputType type, const InputAction& action) override;
    void RaiseInputEvent(InputType type, float value) override;
    void RaiseLogicalInputEvent(InputType type, bool value) override;
    /// Builds the channels unless a listener already made them.
    void PostResolved() override;

    /// The channel of a kind; nullptr for None and the unused numbers.
    const Input* Channel(InputType type) const;
    /// The last value of a channel (0 for kinds without a channel).
    float LastValue(InputType type) const;

private:
    void FillInputsArray();
    Input* Find(InputType type, const char* operation);
    void Deliver(InputType type, float value);

    /// Indexed by the kind's number; the unused numbers hold no channel.
    std::vector<std::unique_ptr<Input>> inputs;
    bool useStandaloneInputs = false;
};

/// Switches the standalone-inputs flag off at start, so that no on-screen control is muted by it.
class StandaloneInputsManager final : public engine::Component, public Corvane::Core::IPostResolved {
    ENGINE_COMPONENT(StandaloneInputsManager, engine::Component)

public:
    StandaloneInputsManager() = default;
    StandaloneInputsManager(const StandaloneInputsManager& other) : engine::Component(other) {}

    void PostResolved() override { ChangeUseStandaloneInputsStatus(false); }
    /// Sets the input manager's standalone-inputs flag.
    void ChangeUseStandaloneInputsStatus(bool status);
    /// Nothing to fill.
    void FillDictionary() {}

private:
    IInputManager* inputManager = nullptr;
};

} // namespace Zumbra::Velk::Common::Input
