/*
 * Checks how QualityManager chooses, applies and stores a quality config, with the platform
 * replaced by lambdas that record what they are given. QualityWorld wires fake preferences, scenes
 * and a remote switch into the manager and fills three config slots. Tests change memory,
 * preferences or slots before Start, which calls PostResolved and so applies the first config;
 * afterwards they call SetConfig and compare the recorded calls.
 */
#include "game/services/presentation/QualityManager.h"

#include "game/services/tests/ServiceDoubles.h"

#include <gtest/gtest.h>

using namespace services2_test;
using namespace Zumbra::Velk::Global::Quality;
namespace RC = Zumbra::Velk::Global::RemoteConfig;

namespace {

class ResolutionSwitch final : public RC::IRemoteConfigManager {
public:
    bool apply = false;
    bool GetBoolValue(RC::RemoteConfigParameterName n) const override
    {
        return n == RC::RemoteConfigParameterName::ApplyResolutionScale && apply;
    }
    // Listeners are dropped, so changing apply raises nothing; the new value shows only when
    // GetBoolValue is next called.
    void AddListenerOf(std::type_index, const Ev::Listener<Ev::OnLoadRemoteConfigEventParametrs>&, Ev::EventContextType) override {}
    void RemoveListenerOf(std::type_index, const Ev::Listener<Ev::OnLoadRemoteConfigEventParametrs>&, Ev::EventContextType) override {}
};

engine::AssetRef<QualityConfig> Made(const QualityConfig& config)
{
    return {"", std::make_shared<QualityConfig>(config)};
}

// The platform lambdas and the event listener capture this, so a world must stay at the address
// where it was built.
struct QualityWorld {
    FakePreferences prefs;
    FakeSceneManager scenes;
    ResolutionSwitch remote;
    QualityManager manager;
    int memory = 4096;
    std::vector<int> levels;
    std::vector<int> lods;
    std::vector<QualityResolution> resolutions;
    int events = 0;

    QualityWorld()
    {
        manager.preferenceManager = &prefs;
        manager.loadSceneManager = &scenes;
        manager.remoteConfigManager = &remote;
        QualityConfig low;
        low.titleKey = "Low";
        low.engineQualitySettingsIndex = 0;
        low.isAvailableWithLowMemory = true;
        low.screenSizeScale = 0.25f;
        QualityConfig mid;
        mid.titleKey = "Mid";
        mid.engineQualitySettingsIndex = 1;
        mid.maxShaderLOD = Zumbra::Shaders::ShaderLOD::MID;
        mid.farClipPlane = 400;
        QualityConfig high;
        high.titleKey = "High";
        high.engineQualitySettingsIndex = 2;
        high.isAvailableWithLowMemory = true;
        manager.configs = {Made(low), Made(mid), Made(high)};
        // Read at call time, so a test may set memory after construction.
        manager.platform.systemMemoryMB = [this] { return memory; };
        manager.platform.nativeResolution = [] { return QualityResolution{2340, 1080}; };
        manager.platform.setResolution = [this](QualityResolution r) { resolutions.push_back(r); };
        manager.platform.setEngineQualityLevel = [this](int l) { levels.push_back(l); };
        manager.platform.setShaderLOD = [this](int l) { lods.push_back(l); };
    }
    void Start()
    {
        // PostResolved runs before the listener is added, so events counts only the changes that
        // follow the start.
        manager.PostResolved();
        manager.AddListener<QualityChangeEvent>(
            Ev::Listener<QualityChangeEventParametrs>::FromFunction(this, 1, [this](const auto&) { ++events; }),
            Ev::EventContextType::Global);
    }
};

TEST(QualityManager, FirstStartAppliesTheDefaultAndSameIndexDoesNothing)
{
    QualityWorld w;
    w.Start();
    // With nothing stored the start takes index 1, which is Mid: engine level 1, ShaderLOD::MID
    // passed on as 700, and a far clip plane of 400.
    EXPECT_EQ(w.manager.GetCurrentConfigIndex(), 1);
    EXPECT_EQ(w.prefs.Get<int>("QualitySettingsIndexKey"), 1);
    EXPECT_EQ(w.levels, std::vector<int>{1});
    EXPECT_EQ(w.lods, std::vector<int>{700});
    EXPECT_FLOAT_EQ(w.manager.GetMaxFarClipPlane(), 400.0f);
    EXPECT_TRUE(w.resolutions.empty()) << "the remote switch is off at start";
    // Emptying the preferences makes a repeated save visible: SetConfig(1) on the current index
    // must neither raise the event nor write the key again.
    w.prefs.values.clear();
    w.manager.SetConfig(1);
    EXPECT_EQ(w.events, 0);
    EXPECT_FALSE(w.prefs.Has("QualitySettingsIndexKey"));
    w.manager.SetConfig(2);
    EXPECT_EQ(w.events, 1);
}

TEST(QualityManager, TheShadersToPreloadAreWarmedUpAtStart)
{
    QualityWorld w;
    w.manager.preloadShaders = std::make_shared<engine::ShaderVariantCollection>();
    w.manager.preloadShaders->Add(engine::Shader::Find("Standard"));
    w.manager.preloadShaders->Add(engine::Shader::Find("Unlit/Color"));
    ASSERT_FALSE(w.manager.preloadShaders->IsWarmedUp());
    w.Start();
    EXPECT_TRUE(w.manager.preloadShaders->IsWarmedUp());

    QualityWorld without; // no collection: nothing to compile, the start goes on
    without.Start();
    EXPECT_EQ(without.manager.GetCurrentConfigIndex(), 1);
}

TEST(QualityManager, IndexOutsideTheList)
{
    QualityWorld w;
    w.Start();
    EXPECT_THROW(w.manager.SetConfig(3), std::out_of_range);
    EXPECT_THROW(w.manager.SetConfig(-1), std::out_of_range);
    EXPECT_EQ(w.manager.GetCurrentConfigIndex(), 1);

    // A stored index past the end or below zero falls back to the default 1, while the same kind
    // of index passed to SetConfig throws.
    for (const int stored : {7, -2}) {
        QualityWorld again;
        again.prefs.SaveValue<int>("QualitySettingsIndexKey", stored);
        again.Start();
        EXPECT_EQ(again.manager.GetCurrentConfigIndex(), 1) << stored;
    }

    // A slot left empty in the scene is never made current; a start stored on it takes the first filled one.
    QualityWorld holes;
    holes.manager.configs[1].Reset();
    holes.Start();
    EXPECT_EQ(holes.manager.GetCurrentConfigIndex(), 0);
    EXPECT_THROW(holes.manager.SetConfig(1), std::invalid_argument);
    EXPECT_EQ(holes.manager.GetCurrentConfigIndex(), 0);
    EXPECT_EQ(holes.manager.GetAvailableConfigsName(), (std::vector<std::string>{"Low", "High"}));

    QualityManager empty;
    empty.platform = {};
    EXPECT_THROW(empty.GetMaxFarClipPlane(), std::out_of_range);
    EXPECT_EQ(empty.GetConfigsCount(), 0);
}

TEST(QualityManager, ScaledResolutions)
{
    struct Case {
        QualityResolution native;
        float scale;
        QualityResolution expected;
    };
    // The scale is not always a plain factor: a quarter of 2340x1080 would be 585x270, yet 728x336
    // is expected, which keeps the 13:6 aspect ratio. The other rows are exact products, such as
    // 640x320 at 0.5 giving 320x160.
    const Case cases[] = {
        {{2340, 1080}, 0.25f, {728, 336}},
        {{640, 320}, 0.5f, {320, 160}},
        {{1920, 1080}, 0.5f, {960, 540}},
        {{1920, 1080}, 1.0f, {1920, 1080}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QualityManager::ScaledResolution(c.native, c.scale), c.expected) << c.native.Height << " " << c.scale;
    }
    QualityWorld w;
    w.Start();
    w.remote.apply = true;
    // Index 0 differs from the current 1, which matters because setting the current index again
    // does nothing.
    w.manager.SetConfig(0);
    ASSERT_EQ(w.resolutions.size(), 1u);
    EXPECT_EQ(w.resolutions[0], (QualityResolution{728, 336}));
}

TEST(QualityManager, LowMemoryOffersOnlyMarkedConfigsWithTheirOwnIndices)
{
    QualityWorld w;
    w.memory = 1024;
    w.Start();
    EXPECT_EQ(w.manager.GetAvailableConfigsName(), (std::vector<std::string>{"Low", "High"}));
    const auto options = w.manager.GetAvailableConfigs();
    ASSERT_EQ(options.size(), 2u);
    // Row 1 of the filtered list is High, whose index in configs is 2; passing the row number to
    // SetConfig would pick Mid.
    EXPECT_EQ(options[1].Index, 2);
    EXPECT_FALSE(w.manager.isOnHightQuality()) << "the default Mid is not marked for low memory";
    w.manager.SetConfig(options[1].Index); // the second row of the filtered list
    EXPECT_EQ(w.manager.GetCurrentConfigIndex(), 2);
    EXPECT_TRUE(w.manager.isOnHightQuality());
    EXPECT_TRUE(w.manager.IsLowMemory());
}

} // namespace
