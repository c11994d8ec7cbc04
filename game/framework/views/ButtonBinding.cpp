/*
 * Keeps at most one click listener registered, remembering the button by handle and the listener
 * by id, which are what Unbind needs to remove it.
 */
#include "game/framework/views/ButtonBinding.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Selectable.h"

#include <utility>

namespace Zumbra::Velk::Common::UI {

void ButtonBinding::Bind(engine::SceneObject* object, std::function<void()> onClick)
{
    engine::Button* target = object != nullptr ? object->GetComponent<engine::Button>() : nullptr;
    // The callback registered earlier stays in place and the new onClick is discarded.
    if (target != nullptr && target == button_.Get()) {
        return; // already listening to it
    }
    Unbind();
    if (target == nullptr) {
        return;
    }
    button_ = engine::Handle<engine::Button>(target);
    id_ = target->onClick.AddListener(std::move(onClick));
}

void ButtonBinding::Unbind()
{
    if (engine::Button* target = button_.Get()) {
        target->onClick.RemoveListener(id_);
    }
    button_.Reset();
    id_ = 0;
}

engine::Button* ButtonBinding::Bound() const { return button_.Get(); }

} // namespace Zumbra::Velk::Common::UI
