// Interrupted transitions and root motion mixed from several layers.

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/AnimatorParameters.h"
#include "engine/animation/AnimatorPlayback.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace {

/// Clips whose hips sit at a fixed height (A 0, B 1, C 2, D 3, E 4), and root-motion clips
/// "Forward" (1 m/s along z) and "Sideways" (2 m/s along x); all 1 s and looping.
std::shared_ptr<const AnimationClip> TestClip(std::string_view reference) {
    // The lambda builds the map once, on the first call, and later calls only look clips up. The
    // std::less<> comparator is transparent, so find takes the string_view as it is, without
    // making a std::string. Every machine shares the same const clips.
    static const std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> clips = [] {
        std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> made;
        const std::string heights = "ABCDE";
        for (std::size_t i = 0; i < heights.size(); ++i) {
            const std::string name(1, heights[i]);
            // Each key row is time, x, y, z, so i lands in the height: "C" has i = 2 and holds the
            // hips at (0, 2, 0). A single key keeps the pose constant, which means the playing
            // time never affects a measured height.
            made[name] = LoadAnimationClipJson(R"({"name": ")" + name + R"(", "length": 1, "loop": true,
                "tracks": [{"bone": "Hips", "positions": [[0, 0, )" + std::to_string(i) + R"(, 0]]}]})", name);
        }
        made["Forward"] = LoadAnimationClipJson(R"({"name": "Forward", "length": 1, "loop": true,
            "root": {"positions": [[0, 0, 0, 0], [1, 0, 0, 1]]}})", "Forward");
        made["Sideways"] = LoadAnimationClipJson(R"({"name": "Sideways", "length": 1, "loop": true,
            "root": {"positions": [[0, 0, 0, 0], [1, 2, 0, 0]]}})", "Sideways");
        return made;
    }();
    const auto it = clips.find(reference);
    return it != clips.end() ? it->second : nullptr;
}

/// A -> B runs for 1 s with the given interruption settings. A also goes to C ("GoC", listed before
/// A -> B) and to D ("GoD", listed after); B goes to E ("GoE"); any state goes to D on "Any".
std::string InterruptController(const std::string& source, bool ordered) {
    // The source goes in as quoted text, the ordered flag as a bare JSON boolean. Only A -> B
    // carries interruption settings. GoB is a bool and stays true once set, while the other
    // parameters are triggers, raised for one transition. Fades of 1 s make each 0.1 s frame a
    // tenth of a blend.
    return R"({"name": "Interrupt",
      "parameters": [{"name": "GoB", "type": "bool"}, {"name": "GoC", "type": "trigger"}, {"name": "GoD", "type": "trigger"},
                     {"name": "GoE", "type": "trigger"}, {"name": "Any", "type": "trigger"}],
      "clips": [{"name": "A", "source": "A"}, {"name": "B", "source": "B"}, {"name": "C", "source": "C"},
                {"name": "D", "source": "D"}, {"name": "E", "source": "E"}],
      "layers": [{"name": "Base", "defaultState": "A", "states": [
        {"name": "A", "clip": "A", "transitions": [
          {"to": "C", "duration": 1, "conditions": [{"parameter": "GoC"}]},
          {"to": "B", "duration": 1, "interruptionSource": ")" + source + R"(", "orderedInterruption": )" +
           (ordered ? "true" : "false") + R"(, "conditions": [{"parameter": "GoB"}]},
          {"to": "D", "duration": 1, "conditions": [{"parameter": "GoD"}]}]},
        {"name": "B", "clip": "B", "transitions": [{"to": "E", "duration": 1, "conditions": [{"parameter": "GoE"}]}]},
        {"name": "C", "clip": "C"}, {"name": "D", "clip": "D"}, {"name": "E", "clip": "E"}],
        "anyState": [{"to": "D", "duration": 1, "conditions": [{"parameter": "Any"}]}]}]})";
}

// Holds one controller with the parameters and playback that run it. The parameter set is filled
// from the controller's own declarations before the first update, because the transition
// conditions read their values from it.
struct Machine {
    std::shared_ptr<AnimatorController> controller;
    AnimatorParameterSet parameters;
    AnimatorPlayback playback;
    HumanoidPose pose;

    explicit Machine(const std::string& json) {
        controller = LoadAnimatorControllerJson(json, "Test.controller.json", TestClip);
        parameters.Reset(controller->Data().parameters);
        playback.Install(controller);
    }
    /// One evaluation: update, then sample; returns the hips' height.
    float Frame(float dt = 0.1f) {
        playback.Update(dt, parameters);
        // Sampling follows the update, so the pose belongs to the state and blend that this very
        // frame reached.
        playback.Sample(HumanoidRestPose(), pose, {}, {});
        return pose[HumanoidBone::Hips].position.y;
    }
    std::string Current() const { return StateName(playback.GetCurrentStateInfo(0)); }
    std::string Next() const { return StateName(playback.GetNextStateInfo(0)); }
    static std::string StateName(const AnimatorStateInfo& info) {
        // "-" stands for no such state, as with the next state when nothing is fading, and "?" for
        // a state outside A to E. A failed comparison then prints something readable.
        if (!info.valid) return "-";
        for (const char* name : {"A", "B", "C", "D", "E"}) {
            if (info.IsName(name)) return name;
        }
        return "?";
    }
};

TEST(AnimatorInterruption, TransitionsOfTheDeclaredSourcesCutARunningTransitionShort) {
    struct Case {
        const char* source;
        bool ordered;
        const char* trigger;
        const char* current; // after the interruption
        const char* next;
    };
    // Every row starts from the same running A -> B and differs in its settings and the trigger
    // raised. An unchanged A, B means the trigger was refused. When a transition of the
    // destination wins, B becomes the current state, since the new fade leaves from there.
    const std::vector<Case> cases = {
        {"none", true, "GoC", "A", "B"},
        {"none", true, "Any", "A", "B"},
        {"source", true, "GoC", "A", "C"},   // listed before A -> B
        {"source", true, "GoD", "A", "B"},   // listed after: ordered interruption refuses it
        {"source", false, "GoD", "A", "D"},
        {"source", true, "GoE", "A", "B"},   // the destination's transitions do not count
        {"source", true, "Any", "A", "D"},   // any-state transitions interrupt unless the source is none
        {"destination", true, "GoE", "B", "E"},
        {"destination", true, "GoC", "A", "B"},
        {"sourceThenDestination", true, "GoE", "B", "E"},
        {"destinationThenSource", true, "GoC", "A", "C"},
    };
    for (const Case& c : cases) {
        Machine run(InterruptController(c.source, c.ordered));
        run.parameters.SetBool(AnimatorStringToHash("GoB"), true);
        // This frame only starts A -> B and the next one moves it to 0.1, so the trigger meets a
        // fade that is under way but far from its end.
        run.Frame();
        // Without a running A -> B the rest of the case proves nothing. A failure here leaves the
        // whole test, so later rows do not run.
        ASSERT_EQ(run.Next(), "B") << c.source;
        run.Frame();
        run.parameters.SetTrigger(AnimatorStringToHash(c.trigger));
        run.Frame();
        const std::string what = std::string(c.source) + (c.ordered ? " ordered, " : " unordered, ") + c.trigger;
        // This holds for refused triggers too: A -> B lasts 1 s and has had about 0.2 s. The two
        // names below tell the outcomes apart.
        EXPECT_TRUE(run.playback.IsInTransition(0)) << what;
        EXPECT_EQ(run.Current(), c.current) << what;
        EXPECT_EQ(run.Next(), c.next) << what;
    }
}

TEST(AnimatorInterruption, AnInterruptedBlendGoesOnFromThePoseItShowed) {
    Machine run(InterruptController("source", true));
    run.parameters.SetBool(AnimatorStringToHash("GoB"), true);
    float height = run.Frame(); // A -> B starts
    // The fade started at the end of the first frame with no progress, so five more frames of 0.1
    // s bring it to 0.5.
    for (int i = 0; i < 5; ++i) height = run.Frame();
    EXPECT_NEAR(height, 0.5f, 1e-4f) << "halfway from A (0) to B (1)";
    run.parameters.SetTrigger(AnimatorStringToHash("GoC"));
    // The frame that takes A -> C still shows 0.5, not the 0.6 that A -> B would have reached. The
    // last pose shown is held and becomes the start of the new fade, which begins at weight 0.
    EXPECT_NEAR(run.Frame(), 0.5f, 1e-4f) << "no jump back to A when A -> C takes over";
    // One tenth of the way from 0.5 to 2 is 0.5 + 0.15 = 0.65. Blending from state A itself would
    // give 0.2.
    EXPECT_NEAR(run.Frame(), 0.5f + 0.1f * (2.0f - 0.5f), 1e-4f) << "from that pose towards C (2)";
    // Together with the frame above this is 1.1 s, past the 1 s fade, so C is left alone and the
    // held pose no longer counts.
    for (int i = 0; i < 10; ++i) height = run.Frame();
    EXPECT_FALSE(run.playback.IsInTransition(0));
    EXPECT_EQ(run.Current(), "C");
    EXPECT_NEAR(height, 2.0f, 1e-4f);
}

TEST(AnimatorInterruption, RootMotionMixesTheLayersByWeightAndBlending) {
    struct Case {
        const char* upperLayer;
        // At weight 0.5 an overriding layer gives x = 0.5 * 1.0 and z = 0.5 * 0.5 = 0.25, while an
        // additive one leaves the base z at 0.5. The masked layer, limited to spine and chest,
        // adds no root motion. Clip "A" has no root track, so even at weight 1 it does not stop
        // the base layer.
        float x, z; // root motion over 0.5 s
    };
    // The base layer moves 0.5 along z in 0.5 s, the "Sideways" clip 1.0 along x.
    const std::vector<Case> cases = {
        {R"({"name": "Upper", "weight": 0.5, "states": [{"name": "S", "clip": "Sideways"}]})", 0.5f, 0.25f},
        {R"({"name": "Upper", "weight": 1, "states": [{"name": "S", "clip": "Sideways"}]})", 1.0f, 0.0f},
        {R"({"name": "Upper", "weight": 0.5, "blending": "additive", "states": [{"name": "S", "clip": "Sideways"}]})", 0.5f, 0.5f},
        {R"({"name": "Upper", "weight": 0.5, "mask": ["Spine", "Chest"], "states": [{"name": "S", "clip": "Sideways"}]})", 0.0f, 0.5f},
        {R"({"name": "Upper", "weight": 0, "states": [{"name": "S", "clip": "Sideways"}]})", 0.0f, 0.5f},
        {R"({"name": "Upper", "weight": 1, "states": [{"name": "Still", "clip": "A"}]})", 0.0f, 0.5f}, // no root motion
    };
    for (const Case& c : cases) {
        Machine run(R"({"clips": [{"name": "Forward", "source": "Forward"}, {"name": "Sideways", "source": "Sideways"},
                              {"name": "A", "source": "A"}],
                    "layers": [{"name": "Base", "states": [{"name": "Walk", "clip": "Forward"}]}, )" +
                std::string(c.upperLayer) + "]}");
        // One single update, because DeltaPosition holds the movement of the last update and not a
        // running total.
        run.playback.Update(0.5f, run.parameters);
        EXPECT_NEAR(run.playback.DeltaPosition().x, c.x, 1e-4f) << c.upperLayer;
        EXPECT_NEAR(run.playback.DeltaPosition().z, c.z, 1e-4f) << c.upperLayer;
    }
}

} // namespace
} // namespace engine
