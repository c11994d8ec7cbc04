// Steps and probes that features register from app/script/ are read and played like the runner's own.

#include "app/GameScript.h"
#include "app/script/ScriptSteps.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace Zumbra::Velk::App;

// The initializer runs during static initialization, before gtest's main starts any test, so both
// names are known by the first Parse below.
const bool registered = [] {
    RegisterScriptCommand("testcount", {
        .parse = [](const ScriptWords& w) -> std::string {
            // An empty string accepts the step. The words include the step's own name, so
            // "testcount 3" has size 2.
            return w.size() == 2 ? "" : "testcount takes the frames to play";
        },
        .run = [](ScriptRun& run, const ScriptWords& w) -> std::string {
            const int frames = std::stoi(w[1]);
            if (frames < 0) {
                return "no negative frames";
            }
            for (int i = 0; i < frames; ++i) {
                run.Frame();
            }
            run.Out() << "played " << frames << " frames\n";
            return {};
        },
    });
    RegisterScriptProbe("TestClock", [](ScriptRun& run, std::ostream& out) { out << run.Elapsed() << " s"; });
    return true;
}();

TEST(GameScript, RegisteredStepsAndProbesAreReadPlayedAndRefusedLikeTheRunnersOwn)
{
    ASSERT_TRUE(registered);
    // The refused empty command must not replace the first one, which the script below still
    // plays.
    EXPECT_FALSE(RegisterScriptCommand("testcount", {})) << "a name is registered once";

    std::string error;
    EXPECT_FALSE(GameScript::Parse("wait 1\ntestcount\n", error));
    EXPECT_EQ(error, "line 2: testcount takes the frames to play");
    EXPECT_FALSE(GameScript::Parse("probe NoSuchFact\n", error));
    EXPECT_NE(error.find("line 1: probe takes one of"), std::string::npos);
    EXPECT_FALSE(GameScript::Parse("nosuchstep 1\n", error));
    EXPECT_EQ(error, "line 1: unknown step 'nosuchstep'");

    // "testcount -1" gets through Parse, which only has its words counted, so its refusal comes
    // from the run callback instead.
    const auto script = GameScript::Parse("testcount 3\nprobe TestClock\nwait 0.5\nprobe TestClock\ntestcount -1\n", error);
    ASSERT_TRUE(script) << error;
    engine::Engine engine;
    std::ostringstream out;
    const GameScriptResult result = RunGameScript(engine, *script, out, 0.25f);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "line 5: no negative frames");
    // At 0.25 s a frame, testcount plays 3 frames (0.75 s) and the 0.5 s wait 2 more (1.25 s); the
    // refused last step returns before its loop and adds none.
    EXPECT_EQ(result.frames, 5);
    EXPECT_EQ(out.str(), "played 3 frames\nprobe TestClock: 0.75 s\nprobe TestClock: 1.25 s\n");
}

} // namespace
