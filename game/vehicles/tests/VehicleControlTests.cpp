/*
 * Runs the vehicle control manager against an in-memory preference store and a fake scene manager.
 * A test can seed the store or the masks first, then Start resolves the manager and adds a
 * listener that collects announced layouts. The tests read results back through the manager, the
 * store, the static masks and the collected list.
 */
#include "game/vehicles/control/VehicleGlobalControlManager.h"

#include "game/services/tests/ServiceDoubles.h"
#include "game/vehicles/VehiclesTypes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace Zumbra::Velk::Mission::VehicleControl;
using Zumbra::Velk::UI::UIVehicleControlType;
namespace Ev = Zumbra::Velk::Common::EventController;

// The fakes are declared before the manager, so they are destroyed after it and its raw pointers
// to them stay valid throughout its life.
struct ControlWorld {
    services2_test::FakePreferences prefs;
    services2_test::FakeSceneManager scenes;
    VehicleGlobalControlManager manager;
    std::vector<UIVehicleControlType> heard;

    ControlWorld()
    {
        Zumbra::Velk::Mission::Vehicle::RegisterVehiclesTypes();
        manager.preferenceManager = &prefs;
        manager.loadSceneManager = &scenes;
    }
    void Start(Ev::EventContextType context = Ev::EventContextType::Scene)
    {
        // PostResolved comes first because the manager picks its layout there, so whatever a test
        // wants loaded must already be in prefs when Start is called.
        manager.PostResolved();
        manager.AddListener<VehicleControllChangeEvent>(
            Ev::Listener<VehicleControllChangeEventParametrs>::FromFunction(
                this, 1, [this](const VehicleControllChangeEventParametrs& p) { heard.push_back(p.NewType); }),
            context);
    }
};

TEST(VehicleGlobalControlManager, FirstRunStartsWithTheJoystickAndStoresIt)
{
    ControlWorld w;
    w.Start();
    EXPECT_EQ(w.manager.GetCurrentControlType(), UIVehicleControlType::Joystick);
    ASSERT_TRUE(w.prefs.Has(VehicleGlobalControlManager::ControlTypeKey));
    EXPECT_EQ(w.prefs.Get<UIVehicleControlType>("VehicleControlType"), UIVehicleControlType::Joystick);
    EXPECT_TRUE(w.heard.empty()) << "loading the layout announces nothing";
}

TEST(VehicleGlobalControlManager, AStoredLayoutIsLoadedAndEveryChoiceIsStoredAndAnnounced)
{
    ControlWorld w;
    w.prefs.SaveValue("VehicleControlType", UIVehicleControlType::Buttons);
    w.Start();
    EXPECT_EQ(w.manager.GetCurrentControlType(), UIVehicleControlType::Buttons);

    w.manager.SetVehicleControlType(UIVehicleControlType::Joystick);
    EXPECT_EQ(w.manager.GetCurrentControlType(), UIVehicleControlType::Joystick);
    EXPECT_EQ(w.prefs.Get<UIVehicleControlType>("VehicleControlType"), UIVehicleControlType::Joystick);

    // The same layout again is still written and announced.
    w.prefs.values.clear();
    // The store was emptied just above, so finding the key afterwards proves that this second call
    // wrote it.
    w.manager.SetVehicleControlType(UIVehicleControlType::Joystick);
    EXPECT_TRUE(w.prefs.Has("VehicleControlType"));
    EXPECT_EQ(w.heard, (std::vector{UIVehicleControlType::Joystick, UIVehicleControlType::Joystick}));
}

TEST(VehicleGlobalControlManager, PublishesItsMasksAndDropsSceneListenersAtUnload)
{
    ControlWorld w;
    // The masks are set before Start because their static copies are expected once PostResolved
    // has run.
    w.manager.wheelCastMask = 0x0101;
    w.manager.groundMask = 0x0011;
    w.Start(Ev::EventContextType::Scene);
    EXPECT_EQ(VehicleGlobalControlManager::wheelCastMaskStatic, 0x0101u);
    EXPECT_EQ(VehicleGlobalControlManager::groundMaskStatic, 0x0011u);

    // The listener was added under the Scene context, so the unload removes it. The choice made
    // next is still stored but reaches nobody.
    w.scenes.Raise<Zumbra::Velk::Global::Scenes::UnloadSceneEvent>(Zumbra::Velk::Global::Scenes::SceneType::Location);
    w.manager.SetVehicleControlType(UIVehicleControlType::Buttons);
    EXPECT_TRUE(w.heard.empty()) << "a scene listener ends with its scene";
    EXPECT_EQ(w.prefs.Get<UIVehicleControlType>("VehicleControlType"), UIVehicleControlType::Buttons);
}

} // namespace
