/*
 * Keeps the test beans in one map shared by all lookups.
 */
#include "game/framework/container/Mocks.h"

namespace Zumbra::Corvane::Core {

BeanRegistry& Mocks::MocksMap()
{
    // Built on first use, so other static initialisers can already file beans.
    static BeanRegistry map;
    return map;
}

IBean* Mocks::GetMock(const engine::TypeInfo& type)
{
    IBean* const* first = MocksMap().FirstOrNull(&type);
    return first != nullptr ? *first : nullptr;
}

std::vector<IBean*> Mocks::GetMocksByKey(const engine::TypeInfo& type)
{
    return MocksMap().ValuesByKey(&type);
}

} // namespace Zumbra::Corvane::Core
