#pragma once

#include "game/framework/container/Corvane.h"

#include <vector>

namespace Zumbra::Corvane::Core {

/// The static registry of test beans that lookups fall back to (single lookups in test mode,
/// multiple lookups in development builds). Test code fills it; nothing in the game does.
class Mocks {
public:
    /// The registry itself, for test code to fill.
    static BeanRegistry& MocksMap();
    /// The first test bean filed under the type, or nullptr.
    static IBean* GetMock(const engine::TypeInfo& type);
    /// Every test bean filed under the type, first filed first.
    static std::vector<IBean*> GetMocksByKey(const engine::TypeInfo& type);
    /// Files a test bean under the type.
    static void AddMock(const engine::TypeInfo& type, IBean* bean) { MocksMap().Add(&type, bean); }
    /// Empties the registry.
    static void ClearMocks() { MocksMap().Clear(); }
};

} // namespace Zumbra::Corvane::Core
