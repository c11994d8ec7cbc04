/*
 * Drives the animator's state machine without a scene: a controller made from JSON or from plain
 * structs is installed in a playback, stepped by hand, and its state information, events, root
 * motion or pose compared with worked numbers. Parameters are written first and read by the next
 * update, so a change shows only after a step. Requests such as Play are queued in the same way.
 * Tests that fill the controller data by hand finalize it before wrapping it in a controller. Clip
 * overrides and the loader's error messages are checked as well.
 */
#include "engine/animation/AnimatorController.h"
#include "engine/animation/AnimatorParameters.h"
#include "engine/animation/AnimatorPlayback.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace engine {
namespace {

// Locomotion-like controller: clip lengths chosen so normalised times are easy to read.
constexpr const char* kController = R"({
  "name": "Body",
  "parameters": [
    {"name": "Forward", "type": "float"},
    {"name": "HitID", "type": "int"},
    {"name": "OnGround", "type": "bool", "default": true},
    {"name": "Walking", "type": "bool"},
    {"name": "Hit", "type": "trigger"},
    {"name": "Die", "type": "trigger"},
    {"name": "SpeedScale", "type": "float", "default": 2}
  ],
  "clips": [
    {"name": "Idle", "length": 2.0, "loop": true},
    {"name": "Walk", "length": 1.0, "loop": true},
    {"name": "Land", "length": 0.5},
    {"name": "PunchStep", "length": 0.8},
    {"name": "PunchStraight", "length": 0.6},
    {"name": "Die", "length": 1.5},
    {"name": "Reload", "length": 1.0}
  ],
  "layers": [
    {
      "name": "Base Layer",
      "defaultState": "Idle",
      "states": [
        {"name": "Idle", "clip": "Idle", "transitions": [
          {"to": "Walk", "duration": 0.25, "conditions": [{"parameter": "Walking", "mode": "if"}]},
          {"to": "Land", "conditions": [{"parameter": "OnGround", "mode": "ifNot"}]}
        ]},
        {"name": "Walk", "clip": "Walk", "tag": "Move", "transitions": [
          {"to": "Idle", "exitTime": 0.5, "duration": 0, "conditions": [{"parameter": "Walking", "mode": "ifNot"}]}
        ]},
        {"name": "Land", "clip": "Land", "transitions": [{"to": "Idle", "exitTime": 0.9}]},
        {"name": "Punch", "clip": "PunchStep", "tag": "Hitted", "transitions": [{"to": "Idle", "exitTime": 1.0, "duration": 0.5, "fixedDuration": false}]},
        {"name": "Fast", "clip": "Walk", "speed": 0.5, "speedParameter": "SpeedScale"},
        {"name": "DeadInCar", "clip": "Die"}
      ],
      "anyState": [
        {"to": "Punch", "conditions": [{"parameter": "Hit", "mode": "if"}, {"parameter": "HitID", "mode": "equals", "threshold": 1}]},
        {"to": "DeadInCar", "conditions": [{"parameter": "Die", "mode": "if"}]}
      ]
    },
    {"name": "Weapon Layer", "weight": 0.5, "states": [{"name": "Reload", "clip": "Reload"}]}
  ]
})";

// Pairs a parameter set with a playback for the same controller. The playback runs on a clone,
// while the controller member stays at hand as the base for override tests.
struct Rig {
    std::shared_ptr<AnimatorController> controller;
    AnimatorParameterSet parameters;
    AnimatorPlayback playback;

    explicit Rig(const char* json = kController) {
        // No clip loader is passed: the clips in kController give a length instead of a source, so
        // there is nothing to look up. They have timing but no tracks.
        controller = LoadAnimatorControllerJson(json, "Body.controller.json", nullptr);
        // This puts the declared defaults in place. OnGround must start true, or the ifNot
        // condition would send Idle to Land at the first step.
        parameters.Reset(controller->Data().parameters);
        playback.Install(controller->Clone());
    }
    void Step(float dt, int count = 1) {
        // Runs count separate updates of dt, not one long one. The difference matters, since
        // transitions are checked in each update: five steps of 0.1 s can pass through states that
        // one step of 0.5 s would treat differently.
        for (int i = 0; i < count; ++i) playback.Update(dt, parameters);
    }
    AnimatorStateInfo Current(int layer = 0) const { return playback.GetCurrentStateInfo(layer); }
};

// The same hash addresses parameters and states, so this helper serves the setters as well as Play
// and CrossFade.
int Id(const char* name) { return AnimatorStringToHash(name); }

TEST(AnimatorParameters, KindsAreSetAndReadByIdAndMismatchesAreRefused) {
    Rig rig;
    AnimatorParameterSet& p = rig.parameters;
    EXPECT_TRUE(p.GetBool(Id("OnGround"))) << "declared default";
    EXPECT_FLOAT_EQ(p.GetFloat(Id("SpeedScale")), 2.0f) << "declared default";
    // The setters report success, and each value is read back through the getter of its own kind.
    EXPECT_TRUE(p.SetFloat(Id("Forward"), 0.7f));
    EXPECT_TRUE(p.SetInt(Id("HitID"), 3));
    EXPECT_TRUE(p.SetBool(Id("Walking"), true));
    EXPECT_FLOAT_EQ(p.GetFloat(Id("Forward")), 0.7f);
    EXPECT_EQ(p.GetInt(Id("HitID")), 3);
    EXPECT_TRUE(p.GetBool(Id("Walking")));

    // Capture starts after the valid sets, so the lines it holds come from the refused calls
    // below.
    ScopedLogCapture log;
    EXPECT_FALSE(p.SetBool(Id("Forward"), true)) << "float set as bool";
    EXPECT_FLOAT_EQ(p.GetFloat(Id("Forward")), 0.7f) << "a refused set changes nothing";
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "'Forward' is a float"));
    EXPECT_FALSE(p.SetTrigger(Id("Nope")));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no parameter"));
    // Clearing removes the first warning; an empty log after the same call then proves that the
    // second miss was silent.
    log.Clear();
    EXPECT_FALSE(p.SetTrigger(Id("Nope")));
    EXPECT_TRUE(log.Lines().empty()) << "a missing id warns once";
}

TEST(AnimatorParameters, HashIsStableAndDistinguishesNames) {
    EXPECT_EQ(AnimatorStringToHash("Forward"), AnimatorStringToHash(std::string("Forward")));
    // Case counts, so an id made from "mirror" does not find a parameter declared as "Mirror". The
    // checks cover just these pairs; they do not show that two different names can never collide.
    EXPECT_NE(AnimatorStringToHash("Forward"), AnimatorStringToHash("forward"));
    EXPECT_NE(AnimatorStringToHash("mirror"), AnimatorStringToHash("Mirror"));
}

TEST(AnimatorParameters, DampedFloatFollowsWorkedNumbers) {
    Rig rig;
    // Target 1 with damp time 0.1 over physics steps of 0.02 s.
    const float expected[] = {0.061562f, 0.191224f, 0.337393f, 0.475091f, 0.594015f};
    for (int i = 0; i < 5; ++i) {
        // The numbers fit a critically damped spring. With w = 2 / 0.1 = 20 and x = 20 * 0.02 =
        // 0.4, the decay is 1 / (1 + x + 0.48*x*x + 0.235*x*x*x) = 0.6703, and the first step
        // gives 1 - 1.4 * 0.6703 = 0.0616. The velocity is kept between calls, so every step
        // depends on the ones before it.
        rig.parameters.SetFloatDamped(Id("Forward"), 1.0f, 0.1f, 0.02f);
        EXPECT_NEAR(rig.parameters.GetFloat(Id("Forward")), expected[i], 1e-5f) << "step " << i + 1;
    }
    // A plain set drops the damping velocity: the next damped step starts from rest.
    rig.parameters.SetFloat(Id("Forward"), 0.0f);
    // This is the first expected value again. A velocity left over from the five steps above would
    // carry the value further.
    rig.parameters.SetFloatDamped(Id("Forward"), 1.0f, 0.1f, 0.02f);
    EXPECT_NEAR(rig.parameters.GetFloat(Id("Forward")), 0.061562f, 1e-5f);
    // Damp time 0.5 with frame deltas of 1/30 s towards 2.
    rig.parameters.SetFloat(Id("Forward"), 0.0f);
    // The same formula with w = 2 / 0.5 = 4 and x = 4 / 30 = 0.1333 has a decay of 0.8753, so the
    // first step is 2 - 2 * 1.1333 * 0.8753 = 0.0159.
    const float slow[] = {0.015914f, 0.058945f, 0.122083f};
    for (int i = 0; i < 3; ++i) {
        rig.parameters.SetFloatDamped(Id("Forward"), 2.0f, 0.5f, 1.0f / 30.0f);
        EXPECT_NEAR(rig.parameters.GetFloat(Id("Forward")), slow[i], 1e-5f) << "slow step " << i + 1;
    }
    // A zero delta leaves the value alone.
    rig.parameters.SetFloatDamped(Id("Forward"), 2.0f, 0.5f, 0.0f);
    EXPECT_NEAR(rig.parameters.GetFloat(Id("Forward")), slow[2], 1e-6f);
}

TEST(AnimatorPlayback, StartsInDefaultStatesWithLayerWeights) {
    Rig rig;
    // Read before any update: installing the controller is enough to enter the default states.
    const AnimatorStateInfo idle = rig.Current();
    EXPECT_TRUE(idle.IsName("Idle"));
    // A state answers to its short name and to the name prefixed with its layer.
    EXPECT_TRUE(idle.IsName("Base Layer.Idle"));
    EXPECT_FALSE(idle.IsName("Walk"));
    EXPECT_FLOAT_EQ(idle.length, 2.0f);
    EXPECT_TRUE(idle.loop);
    // Indices follow the order of the layers in the JSON, and an unknown name gives -1.
    EXPECT_EQ(rig.playback.GetLayerIndex("Weapon Layer"), 1);
    EXPECT_EQ(rig.playback.GetLayerIndex("Missing"), -1);
    EXPECT_FLOAT_EQ(rig.playback.GetLayerWeight(1), 0.5f);
    rig.playback.SetLayerWeight(1, 3.0f);
    EXPECT_FLOAT_EQ(rig.playback.GetLayerWeight(1), 1.0f) << "clamped";
    rig.playback.SetLayerWeight(0, 0.0f);
    EXPECT_FLOAT_EQ(rig.playback.GetLayerWeight(0), 1.0f) << "the first layer always weighs 1";
    // With no transition running there is still an info to read, but it is marked invalid. Check
    // that flag before using the other fields.
    EXPECT_FALSE(rig.playback.GetNextStateInfo(0).valid);
}

TEST(AnimatorPlayback, NormalisedTimeCountsCyclesAndFollowsSpeed) {
    Rig rig;
    // 2.5 s / 2 s = 1.25: the whole part counts finished loops and the fraction is the place in
    // the current one. Idle stays put meanwhile because neither of its conditions holds.
    rig.Step(0.5f, 5); // 2.5 s of a 2 s loop
    EXPECT_NEAR(rig.Current().normalizedTime, 1.25f, 1e-5f);
    rig.Step(0.0f);
    EXPECT_NEAR(rig.Current().normalizedTime, 1.25f, 1e-5f) << "no time, no progress";
    // Speed 0.5 times parameter 2 plays a 1 s clip at real speed.
    rig.playback.Play(Id("Fast"), 0, 0.0f);
    // The queued Play is applied first and the step then counts in full: 0.1 s * 0.5 * 2 over a 1
    // s clip is 0.1.
    rig.Step(0.1f);
    EXPECT_TRUE(rig.Current().IsName("Fast"));
    EXPECT_NEAR(rig.Current().normalizedTime, 0.1f, 1e-5f);
    // The info reports the parameter's factor alone, not its product with the state's own speed,
    // which would be 1.
    EXPECT_FLOAT_EQ(rig.Current().speedMultiplier, 2.0f);
    // The parameter is read again in each update, so a change reaches a state that is already
    // playing.
    rig.parameters.SetFloat(Id("SpeedScale"), 0.0f);
    rig.Step(0.1f);
    EXPECT_NEAR(rig.Current().normalizedTime, 0.1f, 1e-5f) << "speed parameter 0 holds the state";
}

TEST(AnimatorPlayback, ConditionTransitionCrossFadesOverItsDuration) {
    Rig rig;
    rig.Step(0.1f);
    rig.parameters.SetBool(Id("Walking"), true);
    rig.Step(0.1f); // taken at the end of this update
    EXPECT_TRUE(rig.playback.IsInTransition(0));
    EXPECT_TRUE(rig.Current().IsName("Idle"));
    EXPECT_TRUE(rig.playback.GetNextStateInfo(0).IsName("Walk"));
    // Walk has not moved yet, since the step that takes a condition transition spends its time on
    // the old state.
    EXPECT_NEAR(rig.playback.GetNextStateInfo(0).normalizedTime, 0.0f, 1e-6f);
    rig.Step(0.1f);
    // 0.1 s of the 0.25 s fade is 0.4, while Walk itself has advanced by 0.1 of its 1 s clip. The
    // two normalised times run on different lengths.
    EXPECT_NEAR(rig.playback.GetAnimatorTransitionInfo(0).normalizedTime, 0.4f, 1e-5f);
    EXPECT_NEAR(rig.playback.GetNextStateInfo(0).normalizedTime, 0.1f, 1e-5f);
    rig.Step(0.1f);
    EXPECT_TRUE(rig.playback.IsInTransition(0)) << "0.2 of 0.25 s";
    // The fade has now had 0.3 s, more than its 0.25 s, so it ends and Walk becomes the current
    // state.
    rig.Step(0.1f);
    EXPECT_FALSE(rig.playback.IsInTransition(0));
    const AnimatorStateInfo walk = rig.Current();
    EXPECT_TRUE(walk.IsName("Walk"));
    EXPECT_TRUE(walk.IsTag("Move"));
    // Three steps of 0.1 s since the fade began. Walk keeps its time when it takes over, and the
    // 0.05 s beyond the end of the fade is not lost.
    EXPECT_NEAR(walk.normalizedTime, 0.3f, 1e-5f);
}

TEST(AnimatorPlayback, ExitTimeBelowOneWaitsForThePointInEachCycle) {
    Rig rig;
    rig.playback.Play(Id("Walk"), 0, 0.0f);
    // Walking must be true while Walk starts, because the way back to Idle asks for it to be
    // false.
    rig.parameters.SetBool(Id("Walking"), true);
    rig.Step(0.1f); // Walk at 0.1
    rig.parameters.SetBool(Id("Walking"), false);
    rig.Step(0.3f); // 0.4: the exit point 0.5 is not reached
    EXPECT_TRUE(rig.Current().IsName("Walk"));
    rig.Step(0.1f); // 0.5: reached, zero duration
    EXPECT_TRUE(rig.Current().IsName("Idle"));

    // Conditions that turn true after the point wait for the next cycle's point, unless the
    // update wraps past it.
    rig.parameters.SetBool(Id("Walking"), true);
    rig.playback.Play(Id("Walk"), 0, 0.2f);
    // A step of zero length applies the queued Play, so Walk stands at 0.2 before the condition
    // turns true.
    rig.Step(0.0f);
    rig.parameters.SetBool(Id("Walking"), false);
    rig.Step(0.2f); // 0.4
    EXPECT_TRUE(rig.Current().IsName("Walk"));
    rig.Step(0.7f); // 1.1: wrapped past 0.5 of the first cycle
    // The check looks at the stretch covered, 0.4 to 1.1, and not at the end point alone: 1.1 is
    // only 0.1 into the second cycle, short of the exit point.
    EXPECT_TRUE(rig.Current().IsName("Idle")) << "crossing the exit point while wrapping counts";
}

TEST(AnimatorPlayback, ExitTimeWithoutConditionsEndsOneShotStates) {
    Rig rig;
    rig.parameters.SetBool(Id("OnGround"), false);
    rig.Step(0.01f);
    // Idle -> Land gives no duration, so Land is already current after the step that takes the
    // transition.
    ASSERT_TRUE(rig.Current().IsName("Land"));
    // Raised again before Land ends; otherwise Idle's condition for going to Land would still hold
    // on return.
    rig.parameters.SetBool(Id("OnGround"), true);
    // 0.5 s clip, exit at 0.9: 4 steps of 0.1 s reach 0.8, the fifth 1.0.
    rig.Step(0.1f, 4);
    EXPECT_TRUE(rig.Current().IsName("Land"));
    EXPECT_NEAR(rig.Current().normalizedTime, 0.8f, 1e-5f);
    // The clip's JSON leaves out "loop", which then counts as false.
    EXPECT_FALSE(rig.Current().loop);
    rig.Step(0.1f);
    EXPECT_TRUE(rig.Current().IsName("Idle"));
}

TEST(AnimatorPlayback, TriggersAreConsumedOnlyByTheTransitionTheyFire) {
    Rig rig;
    rig.parameters.SetTrigger(Id("Hit"));
    // Punch needs both conditions, Hit raised and HitID equal to 1. A transition that fails on one
    // of them must not use up the trigger, or the hit would be lost before HitID arrives.
    rig.Step(0.1f);
    EXPECT_TRUE(rig.Current().IsName("Idle")) << "HitID is not 1 yet";
    EXPECT_TRUE(rig.parameters.FlagAt(rig.parameters.Find(Id("Hit")))) << "an unused trigger stays raised";
    rig.parameters.SetInt(Id("HitID"), 1);
    rig.Step(0.1f);
    EXPECT_TRUE(rig.Current().IsName("Punch"));
    EXPECT_TRUE(rig.Current().IsTag("Hitted"));
    EXPECT_FALSE(rig.parameters.FlagAt(rig.parameters.Find(Id("Hit")))) << "consumed";
    // The any-state transition does not restart its own state without a new trigger, and
    // ResetTrigger withdraws one.
    rig.Step(0.1f);
    // 0.1 s / 0.8 s = 0.125, so Punch has run on from 0. HitID is still 1, and only the consumed
    // trigger keeps the any-state transition from starting it over.
    EXPECT_NEAR(rig.Current().normalizedTime, 0.125f, 1e-5f);
    rig.parameters.SetTrigger(Id("Die"));
    rig.parameters.ResetTrigger(Id("Die"));
    rig.Step(0.1f);
    EXPECT_TRUE(rig.Current().IsName("Punch"));
}

TEST(AnimatorPlayback, NormalisedDurationIsAShareOfTheSourceLength) {
    Rig rig;
    rig.playback.Play(Id("Punch"), 0, 0.0f);
    // Applies the queued Play without moving time, so the next step runs the 0.8 s clip from 0 to
    // exactly 1.
    rig.Step(0.0f);
    rig.Step(0.8f); // exit time 1 reached: fade of 0.5 x 0.8 s
    ASSERT_TRUE(rig.playback.IsInTransition(0));
    // The duration is reported in seconds. With fixedDuration false the 0.5 is a share of the clip
    // that is being left; read as seconds it would show 0.5 here.
    EXPECT_NEAR(rig.playback.GetAnimatorTransitionInfo(0).duration, 0.4f, 1e-5f);
}

TEST(AnimatorPlayback, PlayAndCrossFadeApplyAtTheNextUpdate) {
    Rig rig;
    rig.Step(0.5f);
    // A fade of zero seconds is a plain switch, but like Play it waits for the next update.
    EXPECT_TRUE(rig.playback.CrossFadeInFixedTime(Id("DeadInCar"), 0.0f, 0));
    EXPECT_TRUE(rig.Current().IsName("Idle")) << "queued";
    rig.Step(0.15f);
    EXPECT_TRUE(rig.Current().IsName("DeadInCar"));
    // The switch comes before time advances, so the new state gets the whole step: 0.15 s / 1.5 s
    // = 0.1.
    EXPECT_NEAR(rig.Current().normalizedTime, 0.1f, 1e-5f);
    // Play without a time keeps the time of the state already playing.
    rig.playback.Play(Id("DeadInCar"));
    rig.Step(0.15f);
    // 0.1 + 0.1 = 0.2. A restart would read 0.1 again.
    EXPECT_NEAR(rig.Current().normalizedTime, 0.2f, 1e-5f);
    // A timed cross-fade passes through a transition.
    EXPECT_TRUE(rig.playback.CrossFade(Id("Idle"), 0.5f, 0, 0.25f));
    rig.Step(0.1f);
    EXPECT_TRUE(rig.playback.IsInTransition(0));
    // CrossFade takes its duration as a share of the current state's length: 0.5 * 1.5 s = 0.75 s.
    // CrossFadeInFixedTime above takes seconds.
    EXPECT_NEAR(rig.playback.GetAnimatorTransitionInfo(0).duration, 0.75f, 1e-5f);
    // Idle starts at the requested 0.25 and moves by 0.1 s / 2 s = 0.05 in the same update. A fade
    // asked for by code begins before time advances, unlike one taken by a condition, which begins
    // at the end.
    EXPECT_NEAR(rig.playback.GetNextStateInfo(0).normalizedTime, 0.25f + 0.05f, 1e-5f);
    ScopedLogCapture log;
    EXPECT_FALSE(rig.playback.Play(Id("Nowhere")));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no state"));
    EXPECT_TRUE(rig.playback.Play(Id("Reload"))) << "found on the second layer";
}

TEST(AnimatorOverrides, ReplaceClipsByPlaceholderNameAndReportLengths) {
    Rig rig;
    // Built on top of the base controller, which keeps its own clips. An override changes what
    // this object reports and plays, nothing in the base.
    AnimatorOverrideController overrides(*rig.controller);
    EXPECT_TRUE(overrides.IsOverride());
    EXPECT_FALSE(rig.controller->IsOverride());
    EXPECT_FLOAT_EQ(overrides.ClipLength("PunchStep"), 0.8f);
    auto heavy = std::make_shared<AnimationClip>("HeavyPunch", 1.6f, false);
    EXPECT_TRUE(overrides.SetOverride("PunchStep", heavy));
    // The key must be the name of a clip in the base controller; an unknown name is refused and
    // reported by the return value.
    EXPECT_FALSE(overrides.SetOverride("NoSuchClip", heavy));
    EXPECT_FLOAT_EQ(overrides.ClipLength("PunchStep"), 1.6f) << "by placeholder name";
    EXPECT_FLOAT_EQ(overrides.ClipLength("HeavyPunch"), 1.6f) << "by the clip's own name";
    EXPECT_FLOAT_EQ(rig.controller->ClipLength("PunchStep"), 0.8f) << "the base is untouched";
    EXPECT_EQ(overrides.GetOverride("PunchStep"), heavy.get());
    ScopedLogCapture log;
    // A negative length means that no clip has this name, so callers can tell it from a clip of
    // length 0.
    EXPECT_LT(overrides.ClipLength("Nothing"), 0.0f);

    // A copy is independent; lists of pairs apply by placeholder name.
    auto copy = std::static_pointer_cast<AnimatorOverrideController>(overrides.Clone());
    std::vector<AnimationClipOverride> pairs;
    copy->GetOverrides(pairs);
    // One pair for each of the seven clips in kController, whether it is overridden or not. The
    // first member is the placeholder, the second its replacement.
    ASSERT_EQ(pairs.size(), 7u);
    for (auto& pair : pairs) {
        // A null replacement removes the override and brings the placeholder's own clip back.
        if (pair.first->Name() == "PunchStep") pair.second = nullptr;
        if (pair.first->Name() == "Idle") pair.second = std::make_shared<AnimationClip>("Idle2", 3.0f, true);
    }
    // All seven pairs are counted, though the loop edited only two and one of those holds null.
    EXPECT_EQ(copy->ApplyOverrides(pairs), 7);
    EXPECT_FLOAT_EQ(copy->ClipLength("PunchStep"), 0.8f) << "restored on the copy";
    EXPECT_FLOAT_EQ(overrides.ClipLength("PunchStep"), 1.6f) << "the original keeps its override";

    // A running animator sees an override's lengths in its state information at once.
    AnimatorPlayback playback;
    playback.Install(copy);
    // No update has run: the default state Idle already reports the 3 s of "Idle2" in place of its
    // own 2 s.
    EXPECT_FLOAT_EQ(playback.GetCurrentStateInfo(0).length, 3.0f);
}

TEST(AnimatorPlayback, EventsFireOncePerCyclePassed) {
    auto controllerData = std::make_shared<AnimatorControllerData>();
    auto clip = std::make_shared<AnimationClip>("Step", 1.0f, true);
    // The events are added out of time order on purpose of the check below, where "Begin" at 0 is
    // listed ahead of "Footstep" at 0.5.
    clip->AddEvent({0.5f, "Footstep", "", 0.0f, 0});
    clip->AddEvent({0.0f, "Begin", "", 0.0f, 0});
    controllerData->clips.push_back(clip);
    AnimatorLayerDesc layer;
    layer.name = "Base Layer";
    AnimatorStateDesc state;
    state.name = "Walk";
    // States refer to clips by index into the controller data's clip list, so the clip above is
    // number 0.
    state.clip = 0;
    layer.states.push_back(state);
    controllerData->layers.push_back(layer);
    controllerData->Finalize();
    AnimatorParameterSet parameters;
    AnimatorPlayback playback;
    playback.Install(std::make_shared<AnimatorController>(controllerData));

    // Joins the names of the events fired by the latest update; those of earlier updates are gone
    // by then.
    const auto names = [&]() {
        std::string out;
        for (const AnimatorFiredEvent& fired : playback.FiredEvents()) out += fired.event->functionName + ";";
        return out;
    };
    playback.Update(0.25f, parameters);
    EXPECT_EQ(names(), "Begin;") << "an event at 0 fires on entry";
    playback.Update(0.25f, parameters);
    EXPECT_EQ(names(), "") << "0.5 is the end of [0.25, 0.5)";
    playback.Update(0.25f, parameters);
    // This update covers [0.5, 0.75). Each stretch includes its start and leaves out its end, so
    // an event on a boundary fires once and not twice.
    EXPECT_EQ(names(), "Footstep;");
    playback.Update(2.0f, parameters); // 0.75 -> 2.75 passes two of each
    // "Begin" is passed at 1 and 2, "Footstep" at 1.5 and 2.5. The list is grouped by event, not
    // sorted by the moment each was passed.
    EXPECT_EQ(names(), "Begin;Begin;Footstep;Footstep;");
}

TEST(AnimatorPlayback, RootMotionFollowsTheClipAcrossLoops) {
    auto controllerData = std::make_shared<AnimatorControllerData>();
    auto clip = std::make_shared<AnimationClip>("Walk", 1.0f, true);
    // One cycle moves 0.3 along x and 1.5 along z. The last key sits at the clip's full length, so
    // the keys span the whole loop.
    clip->RootPositions() = {{0.0f, Vector3(0, 0, 0)}, {1.0f, Vector3(0.3f, 0, 1.5f)}};
    controllerData->clips.push_back(clip);
    AnimatorLayerDesc layer;
    layer.name = "Base Layer";
    AnimatorStateDesc state;
    state.name = "Walk";
    state.clip = 0;
    layer.states.push_back(state);
    // push_back copied the first state, so the same struct can be changed and added again; the
    // mirrored state keeps clip 0.
    state.name = "WalkMirrored";
    state.mirror = true;
    layer.states.push_back(state);
    controllerData->layers.push_back(layer);
    controllerData->Finalize();
    AnimatorParameterSet parameters;
    AnimatorPlayback playback;
    playback.Install(std::make_shared<AnimatorController>(controllerData));

    playback.Update(0.5f, parameters);
    EXPECT_NEAR(playback.DeltaPosition().z, 0.75f, 1e-5f);
    playback.Update(0.3f, parameters);
    playback.Update(0.4f, parameters); // 0.8 -> 1.2 wraps
    // 0.4 of a cycle is 0.4 * 1.5 = 0.6 along z and 0.4 * 0.3 = 0.12 along x. Subtracting the root
    // position at 0.8 from that at 0.2 without counting the loop would give -0.9 along z.
    EXPECT_NEAR(playback.DeltaPosition().z, 0.6f, 1e-5f);
    EXPECT_NEAR(playback.DeltaPosition().x, 0.12f, 1e-5f);
    playback.Update(0.0f, parameters);
    // An update without time clears the movement, so the 0.6 from before is not applied again.
    EXPECT_NEAR(playback.DeltaPosition().z, 0.0f, 1e-6f);
    playback.Play(AnimatorStringToHash("WalkMirrored"), 0, 0.0f);
    playback.Update(0.5f, parameters);
    // Half a cycle is 0.15 along x. Mirroring flips that sign and leaves the forward movement as
    // it was.
    EXPECT_NEAR(playback.DeltaPosition().x, -0.15f, 1e-5f) << "a mirrored state moves to the other side";
    EXPECT_NEAR(playback.DeltaPosition().z, 0.75f, 1e-5f);
}

TEST(AnimatorControllerJson, FaultsNameTheSourceAndField) {
    struct Case {
        const char* json;
        const char* expected;
    };
    // The expected text is only a part of the message: either the path of the field with its
    // indices or a piece of the wording. Among the large numbers, 1e400 does not even fit a double
    // and fails in parsing, while 1e300 and -4e38 parse but exceed a float, and 1e30 exceeds an
    // int.
    const Case cases[] = {
        {R"({"layers": []})", "layers"},
        {R"({"layers": [{"name": "L", "states": [{"name": "A", "clip": "Missing"}]}]})", "layers[0].states[0].clip"},
        {R"({"layers": [{"name": "L", "states": [{"name": "A", "transitions": [{"to": "B", "exitTime": 1}]}]}]})", "unknown state 'B'"},
        {R"({"parameters": [{"name": "P", "type": "double"}], "layers": [{"name": "L"}]})", "parameters[0].type"},
        {R"({"parameters": [{"name": "T", "type": "trigger"}], "layers": [{"name": "L", "states": [{"name": "A",
             "transitions": [{"to": "A", "conditions": [{"parameter": "T", "mode": "greater"}]}]}]}]})", "does not fit"},
        {R"({"layers": [{"name": "L", "states": [{"name": "A"}, {"name": "A"}]}]})", "duplicate state"},
        {R"({"layers": [{"name": "L", "states": [{"name": "A", "transitions": [{"to": "A"}]}]}]})", "conditions or an exit time"},
        {R"({"layers": [{"name": "L", "mask": ["Tail"]}]})", "layers[0].mask[0]"},
        {"{not json", "not valid JSON"},
        // Numbers too large for their field.
        {R"({"layers": [{"name": "L", "weight": 1e400}]})", "not valid JSON"},
        {R"({"layers": [{"name": "L", "weight": 1e300}]})", "layers[0].weight': value 1e+300 is out of range"},
        {R"({"parameters": [{"name": "P", "type": "int", "default": 1e30}], "layers": [{"name": "L"}]})",
         "parameters[0].default': value 1e+30 is out of range"},
        {R"({"layers": [{"name": "L", "states": [{"name": "A", "speed": -4e38}]}]})", "layers[0].states[0].speed"},
    };
    for (const Case& c : cases) {
        try {
            LoadAnimatorControllerJson(c.json, "bad.json", nullptr);
            // Reached only if the loader throws nothing. It records a failure and lets the loop go
            // on to the next case.
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const std::runtime_error& error) {
            const std::string message = error.what();
            // Each message must also name the file that was being loaded.
            EXPECT_NE(message.find("bad.json"), std::string::npos) << message;
            EXPECT_NE(message.find(c.expected), std::string::npos) << message;
        }
    }
}

} // namespace
} // namespace engine

namespace engine {
namespace {

TEST(AnimatorPlayback, MirrorParameterSwapsSidesOfThePose) {
    auto data = std::make_shared<AnimatorControllerData>();
    auto clip = std::make_shared<AnimationClip>("Wave", 1.0f, true);
    AnimationTrack& arm = clip->AddTrack(HumanoidBone::LeftUpperArm);
    // A single key holds the rotation for the whole clip, so both samples below can be compared
    // with the same angles.
    arm.rotations.push_back({0.0f, Quaternion::Euler(10, 20, 30)});
    data->clips.push_back(clip);
    data->parameters.push_back({"mirror", 0, AnimatorParameterType::Bool});
    AnimatorLayerDesc layer;
    layer.name = "Base Layer";
    AnimatorStateDesc state;
    state.name = "Wave";
    state.clip = 0;
    // The state refers to the parameter by the hash of its name, so the name here must match the
    // declared one exactly.
    state.mirrorParameterHash = AnimatorStringToHash("mirror");
    layer.states.push_back(state);
    data->layers.push_back(layer);
    data->Finalize();
    AnimatorParameterSet parameters;
    // Loads the declared parameters, so that setting "mirror" by its id finds a bool.
    parameters.Reset(data->parameters);
    AnimatorPlayback playback;
    playback.Install(std::make_shared<AnimatorController>(data));
    HumanoidPose pose;
    const HumanoidPose& rest = HumanoidRestPose();

    playback.Update(0.1f, parameters);
    playback.Sample(rest, pose, {}, {});
    EXPECT_NEAR(Quaternion::Angle(pose[HumanoidBone::LeftUpperArm].rotation, Quaternion::Euler(10, 20, 30)), 0.0f, 0.01f);
    // The clip has no track for the right arm, which therefore keeps the rest pose.
    EXPECT_NEAR(Quaternion::Angle(pose[HumanoidBone::RightUpperArm].rotation, Quaternion::Identity()), 0.0f, 0.01f);

    parameters.SetBool(AnimatorStringToHash("mirror"), true);
    // The new value takes effect through an update; the sample after it then shows the swapped
    // sides.
    playback.Update(0.1f, parameters);
    playback.Sample(rest, pose, {}, {});
    const Quaternion mirrored = MirrorRotation(Quaternion::Euler(10, 20, 30));
    EXPECT_NEAR(Quaternion::Angle(pose[HumanoidBone::RightUpperArm].rotation, mirrored), 0.0f, 0.01f);
    // The rotation has moved across and is not shown on both sides: the left arm is back in its
    // rest pose.
    EXPECT_NEAR(Quaternion::Angle(pose[HumanoidBone::LeftUpperArm].rotation, Quaternion::Identity()), 0.0f, 0.01f);
    // The mirrored rotation turns a point on the right as the original turns its reflection on the left.
    const Vector3 left = Quaternion::Euler(10, 20, 30) * Vector3(-1, 0.2f, 0.3f);
    const Vector3 right = mirrored * Vector3(1, 0.2f, 0.3f);
    // Reflection across the body's middle plane negates x and keeps y and z, so the two results
    // must differ in the sign of x alone.
    EXPECT_NEAR(right.x, -left.x, 1e-5f);
    EXPECT_NEAR(right.y, left.y, 1e-5f);
    EXPECT_NEAR(right.z, left.z, 1e-5f);
}

} // namespace
} // namespace engine
