/*
 * Gathers the events of the sources into one list per frame, applies them to the state, and
 * settles which system the static Input queries read. A new system starts in the unbound list;
 * BindTo takes it off the list and puts it in an engine's slot. Binding a bound system to null
 * leaves it in neither place, so Current no longer finds it.
 */
#include "engine/input/InputSystem.h"

#include "engine/core/Engine.h"

#include <algorithm>

namespace engine {

namespace {

// Systems that belong to no engine (tools and tests that run input alone), newest last.
std::vector<InputSystem*>& Unbound()
{
    static std::vector<InputSystem*> systems;
    return systems;
}

struct EngineInput {
    InputSystem* system = nullptr;
};

const InputState& StateOrEmpty()
{
    static const InputState empty;
    const InputSystem* current = InputSystem::Current();
    return current ? current->State() : empty;
}

} // namespace

InputSystem::InputSystem()
{
    scratch_.reserve(64);
    Unbound().push_back(this);
}

InputSystem::~InputSystem()
{
    BindTo(nullptr);
    // BindTo(nullptr) returns early for a system that was never bound, so its list entry has to be
    // erased here.
    std::erase(Unbound(), this);
}

void InputSystem::BindTo(Engine* engine)
{
    if (engine_ == engine)
        return;
    // Another system may have been bound to this engine since; its slot entry must survive.
    if (engine_ != nullptr && engine_->Local<EngineInput>().system == this)
        engine_->Local<EngineInput>().system = nullptr;
    engine_ = engine;
    std::erase(Unbound(), this);
    if (engine_ != nullptr)
        engine_->Local<EngineInput>().system = this;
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
    // Sources are polled in the order they were added, so events of earlier sources are applied
    // first. The first update polls frame 0, since the counter goes up only at the end.
    for (const auto& source : sources_)
        source->Poll(frame_, scratch_);
    for (const InputEvent& e : scratch_)
        state_.Apply(e);
    ++frame_;
}

InputSystem* InputSystem::Current()
{
    if (Engine* engine = Engine::Current()) {
        // An engine without input of its own falls through to the newest unbound system.
        if (InputSystem* own = engine->Local<EngineInput>().system)
            return own;
    }
    return Unbound().empty() ? nullptr : Unbound().back();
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
