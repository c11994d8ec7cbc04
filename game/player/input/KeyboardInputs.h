#pragma once

// The desktop's keys on the input channels: a key map (content) names, per channel, the keys that push
// it up and down; the keys write the same channels the on-screen controls write.

#include "engine/assets/Asset.h"
#include "engine/assets/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/input/InputTypes.h"
#include "game/player/IInputManager.h"

#include <string>
#include <vector>

namespace Zumbra::Velk::Common::Input {

/// One channel's keys: while a positive key is held the binding gives `value`, while a negative key is
/// held -`value` (both held: 0). Key names are the engine's ("W", "Space", "LeftShift", "Alpha1",
/// "Mouse1", "LeftArrow").
struct KeyBinding {
    ENGINE_TYPE(KeyBinding, void)

    InputType input = InputType::None;
    std::vector<std::string> positiveKeys;
    std::vector<std::string> negativeKeys;
    float value = 1.0f;
};

/// The key map, a configuration asset ("Zumbra.Velk.Common.Input.KeyMap"): {"bindings": [{"input",
/// "positiveKeys", "negativeKeys", "value"}]}. Several bindings of one channel add up (clamped to -1..1).
class KeyMap : public engine::Asset {
    ENGINE_TYPE(KeyMap, engine::Asset)

public:
    std::vector<KeyBinding> bindings;

    /// Empty when every binding names a channel and known keys, else the first fault ("binding 2 (Jump):
    /// unknown key 'Spce'").
    std::string Validate() const;
};

/// Reads the keys every frame and writes each bound channel when the keys' value for it changes, so a
/// stick or button that wrote the channel meanwhile keeps its value until a key changes.
class KeyboardInputs final : public engine::Component, public Corvane::Core::IPostResolved {
    ENGINE_COMPONENT(KeyboardInputs, engine::Component)

public:
    KeyboardInputs() = default;

    /// The key map; none binds nothing.
    engine::AssetRef<KeyMap> keyMap;

    /// Resolves the key names; a binding with an unknown key or no channel is left out with an error.
    void PostResolved() override;
    void OnUpdate() override;
    /// Number of bindings in use after resolving.
    int ActiveBindingCount() const { return static_cast<int>(bindings.size()); }

private:
    struct Resolved {
        std::vector<engine::KeyCode> positive;
        std::vector<engine::KeyCode> negative;
        float value = 1.0f;
        int channel = 0;
    };
    struct Channel {
        InputType type = InputType::None;
        float written = 0.0f;
    };
    static bool AnyHeld(const std::vector<engine::KeyCode>& keys);

    IInputManager* inputManager = nullptr;
    std::vector<Resolved> bindings;
    std::vector<Channel> channels;
    std::vector<float> sums;
};

} // namespace Zumbra::Velk::Common::Input
