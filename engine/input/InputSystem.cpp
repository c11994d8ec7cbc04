#include "engine/input/InputSystem.h"

#include <algorithm>

namespace engine {

namespace {
InputSystem* gCurrent = nullptr;
const InputState& StateOrEmpty()
{
    static const InputState empty;
    return gCurrent ? gCurrent->State() : empty;
}
} // namespace

InputSystem::InputSystem() : previous_(gCurrent)
{
    scratch_.reserve(64);
    gCurrent = this;
}

InputSystem::~InputSystem()
{
    if (gCurrent == this)
        gCurrent = previous_;
}

IInputSource& InputSystem::AddSource(std::unique_ptr<IInputSource> source)
{
    sources_.push_back(std::move(source));
    return *sources_.back();
}

ScriptedInputSource& InputSystem::AddScriptedSource()
{
    auto source = std::make_unique<ScriptedInputSource>();
    ScriptedInputSource& ref = *source;
    sources_.push_back(std::move(source));
    return ref;
}

bool InputSystem::RemoveSource(const IInputSource& source)
{
    const auto it = std::find_if(sources_.begin(), sources_.end(), [&](const auto& s) { return s.get() == &source; });
    if (it == sources_.end())
        return false;
    sources_.erase(it);
    return true;
}

void InputSystem::Update(float deltaTime)
{
    state_.BeginFrame(deltaTime);
    scratch_.clear();
    for (const auto& source : sources_)
        source->Poll(frame_, scratch_);
    for (const InputEvent& e : scratch_)
        state_.Apply(e);
    ++frame_;
}

InputSystem* InputSystem::Current()
{
    return gCurrent;
}

int Input::TouchCount() { return StateOrEmpty().TouchCount(); }
Touch Input::GetTouch(int index) { return StateOrEmpty().GetTouch(index); }
bool Input::GetKey(KeyCode key) { return StateOrEmpty().GetKey(key); }
bool Input::GetKeyDown(KeyCode key) { return StateOrEmpty().GetKeyDown(key); }
bool Input::GetKeyUp(KeyCode key) { return StateOrEmpty().GetKeyUp(key); }
bool Input::AnyKey() { return StateOrEmpty().AnyKey(); }
Vector2 Input::MousePosition() { return StateOrEmpty().MousePosition(); }
Vector2 Input::MouseScrollDelta() { return StateOrEmpty().MouseScrollDelta(); }
bool Input::GetMouseButton(int button) { return StateOrEmpty().GetMouseButton(button); }
bool Input::GetMouseButtonDown(int button) { return StateOrEmpty().GetMouseButtonDown(button); }
bool Input::GetMouseButtonUp(int button) { return StateOrEmpty().GetMouseButtonUp(button); }
bool Input::BackPressed() { return StateOrEmpty().BackPressed(); }

} // namespace engine
