#pragma once

// Looking up a bean that may not be there (a neighbour's service that comes later, a camera that follows
// the player only in some scenes): the answer is nullptr, without the diagnostic dump of a failed lookup.

#include "game/framework/container/BaseCorvaneContext.h"
#include "game/framework/container/Corvane.h"

#include <exception>

namespace Zumbra::Corvane::Core {

/// The first bean of type T that the context sees, or nullptr when it has none (or there is no context).
template <class T>
T* FindOptionalBean(CorvaneContext* context)
{
    if (context == nullptr) {
        return nullptr;
    }
    if (auto* base = dynamic_cast<BaseCorvaneContext*>(context)) {
        const std::vector<T*> found = base->GetBeans<T>();
        return found.empty() ? nullptr : found.front();
    }
    try {
        return context->GetBean<T>();
    } catch (const std::exception&) {
        return nullptr;
    }
}

} // namespace Zumbra::Corvane::Core
