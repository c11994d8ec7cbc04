#pragma once

// Small stand-ins for services of other subsystems, and helpers shared by the framework tests.

#include "engine/core/TypeRegistry.h"
#include "game/framework/events/EventController.h"
#include "game/services/scenes/ILoadSceneManager.h"

#include <stdexcept>
#include <string_view>

namespace framework_test {

using Zumbra::Velk::Common::EventController::EventContextType;
using Zumbra::Velk::Common::EventController::EventController;
using Zumbra::Velk::Common::EventController::Listener;
using Zumbra::Velk::Global::Scenes::SceneEvent;
using Zumbra::Velk::Global::Scenes::SceneEventParametrs;

/// Owns the scene family and raises the unload event on request.
class FakeSceneManager final : public Zumbra::Velk::Global::Scenes::ILoadSceneManager {
public:
    ENGINE_TYPE_INLINE(FakeSceneManager, void, "Test.FakeSceneManager")
    {
        t.Implements<Zumbra::Velk::Global::Scenes::ILoadSceneManager>();
    }
    FakeSceneManager() = default;
    FakeSceneManager(const FakeSceneManager&) : FakeSceneManager() {}

    void AddListenerOf(std::type_index e, const Listener<SceneEventParametrs>& l, EventContextType c) override
    {
        controller_.AddListenerOf(e, l, c);
    }
    void RemoveListenerOf(std::type_index e, const Listener<SceneEventParametrs>& l, EventContextType c) override
    {
        controller_.RemoveListenerOf(e, l, c);
    }
    void Unload() { controller_.RaiseEvent<Zumbra::Velk::Global::Scenes::UnloadSceneEvent>({}); }

private:
    EventController<SceneEvent, SceneEventParametrs> controller_;
};

/// Sets the registered Inject field `name` of `object` (class T) to `bean`.
template <class T, class B>
void SetInjected(T& object, std::string_view name, B* bean)
{
    const engine::FieldInfo* field = engine::TypeOf<T>().FindField(name);
    if (field == nullptr) {
        throw std::logic_error("no such field");
    }
    const engine::ObjectView view = engine::ObjectView::From(bean);
    void* owner = engine::TypeOf<T>().CastTo(&object, field->Owner());
    if (!field->SetInjected(owner, std::span<const engine::ObjectView>(&view, 1))) {
        throw std::logic_error("bean does not fit the field");
    }
}

} // namespace framework_test
