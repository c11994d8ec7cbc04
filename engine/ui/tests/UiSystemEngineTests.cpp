/*
 * Checks that UiSystem::Current and EventSystem::Current follow the engine being stepped, using a
 * component that records both during its update.
 */
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class UiProbe final : public Component {
public:
    UiSystem* seen = nullptr;
    EventSystem* events = nullptr;
    void OnUpdate() override
    {
        seen = UiSystem::Current();
        events = EventSystem::Current();
    }
};

TEST(UiSystemPerEngine, EachEngineSeesItsOwnUiSystem)
{
    Engine a;
    UiSystem& uiA = UiSystem::Ensure(a);
    auto* probeA = a.CreateObject("Probe")->AddComponent<UiProbe>();
    Engine b;
    UiSystem& uiB = UiSystem::Ensure(b);
    EXPECT_EQ(UiSystem::Current(), &uiB) << "outside a frame, the newest engine's";
    // Engine b is newer, so the probe can see uiA only if stepping a makes its system current for
    // the frame.
    a.Step(1.0f / 60.0f);
    EXPECT_EQ(probeA->seen, &uiA);
    EXPECT_EQ(probeA->events, &uiA.Events());
    {
        Engine c;
        EXPECT_EQ(UiSystem::Current(), nullptr) << "an engine without UI has none, not another engine's";
    }
    // Engine c ended with the block, which leaves b the newest again.
    EXPECT_EQ(UiSystem::Current(), &uiB);
}

} // namespace
