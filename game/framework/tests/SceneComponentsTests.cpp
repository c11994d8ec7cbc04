/*
 * Runs small scene components inside a real engine and checks what they do to objects after a
 * number of frames. Each test sets the handles a scene would normally provide, then advances time
 * with RunFrames or calls the component directly. Where a component reads its fields on
 * activation, its object is kept inactive until they are filled. Frame counts and steps are chosen
 * around the components' own timings, so changing either side means working out the sums again.
 */
#include "game/framework/common/SceneComponents.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <gtest/gtest.h>

using Zumbra::Velk::Common::GameplayTips::BaseTip;
using engine::Vector3;
using namespace Zumbra;

namespace {

class FakeAnimator final : public engine::Component, public Zumbra::Velk::Common::UI::IAnimatorBoolTarget {
public:
    int needAnimateSets = 0;
    void SetBool(std::string_view name, bool value) override
    {
        // Counts switching on alone; setting the flag to false or using another name leaves the
        // count as it is.
        if (name == "NeedAnimate" && value) {
            ++needAnimateSets;
        }
    }
};

// The member initializers build the scene in the order they are declared, so the engine has to
// stay first and the objects ahead of their components.
struct TipTest : ::testing::Test {
    engine::Engine engine;
    engine::SceneObject* tipObject = engine.CreateObject("Tip");
    engine::SceneObject* highlight = engine.CreateObject("Highlight");
    FakeAnimator* animator = tipObject->AddComponent<FakeAnimator>();
    BaseTip* tip = tipObject->AddComponent<BaseTip>();

    TipTest()
    {
        highlight->GetTransform()->SetParent(tipObject->GetTransform());
        tip->animationElement = engine::Handle<engine::SceneObject>(highlight);
        // The handle is typed as a plain component, so the tip has to get from there to the bool
        // target interface itself.
        tip->animator = engine::Handle<engine::Component>(animator);
        tip->tipName = "GameTips/Heal";
    }
};

} // namespace

TEST_F(TipTest, TipNotToShowStaysHidden)
{
    tip->Init(false);
    engine.RunFrames(3);
    EXPECT_FALSE(tipObject->ActiveSelf());
}

TEST_F(TipTest, ArmedTipWaitsVisibleWithoutHighlight)
{
    tip->Init(true);
    engine.RunFrames(3);
    EXPECT_TRUE(tipObject->ActiveSelf());
    EXPECT_FALSE(highlight->ActiveSelf());
    // An armed tip is visible but must not touch the animator before it is activated.
    EXPECT_EQ(animator->needAnimateSets, 0);
}

TEST_F(TipTest, ActivatedTipAnimatesUntilClosed)
{
    tip->Init(true);
    tip->ActivateAnimationElement();
    engine.RunFrames(2);
    EXPECT_TRUE(tipObject->ActiveSelf());
    // One set on activation and one in each of the two frames make 3; more are allowed.
    EXPECT_GE(animator->needAnimateSets, 3) << "set on activation and again every frame";
    tip->CloseTip();
    engine.RunFrames(1);
    EXPECT_FALSE(tipObject->ActiveSelf()) << "a closed tip hides itself on the next frame";
}

TEST(SceneComponents, SmoothMoveSlidesAndJumpsBackOnTheUnscaledClock)
{
    engine::Engine engine;
    engine.Clock().SetTimeScale(0.0f); // the slide goes on while the game is paused
    engine::SceneObject* element = engine.CreateObject("Element");
    element->GetTransform()->SetLocalPosition(Vector3(0, 7, 0));
    auto* move = engine.CreateObject("Mover")->AddComponent<AnimSmoothMove>();
    move->tfObject = engine::Handle<engine::Transform>(element->GetTransform());
    move->insialPosition = 10.0f;
    engine.RunFrames(100, 0.02f); // 2 s
    // 2 s at 150 units a second make 300. The tolerance of 4 leaves room for one frame, which
    // moves 150 x 0.02 = 3.
    EXPECT_NEAR(element->GetTransform()->LocalPosition().x, 10.0f + 300.0f, 4.0f);
    EXPECT_FLOAT_EQ(element->GetTransform()->LocalPosition().y, 7.0f);
    // 152 more frames bring the total to 5.04 s. Without the jump x would be near 766; starting
    // again at 5 s it has moved about 6 from 10.
    engine.RunFrames(152, 0.02f); // just past 5 s
    EXPECT_LT(element->GetTransform()->LocalPosition().x, 10.0f + 20.0f) << "jumped back";
}

TEST(SceneComponents, FollowersAndEnablersAct)
{
    engine::Engine engine;
    engine::SceneObject* target = engine.CreateObject("Target");
    target->GetTransform()->SetPosition(Vector3(3, 4, 5));
    auto* follow = engine.CreateObject("Follower")->AddComponent<ObjectFollow>();
    follow->objectToFollow = engine::Handle<engine::Transform>(target->GetTransform());
    engine::SceneObject* hidden = engine.CreateObject("Hidden");
    hidden->SetActive(false);
    engine::SceneObject* enablerObject = engine.CreateObject("Enabler");
    // Inactive while the component is added, so its list is filled before activation lets it act.
    enablerObject->SetActive(false);
    auto* enabler = enablerObject->AddComponent<SceneEnableObjs>();
    enabler->sceneObjects.emplace_back(hidden);
    enablerObject->AddComponent<SceneEnableObjs>(); // an empty list does nothing
    enablerObject->SetActive(true);
    engine.RunFrames(1);
    EXPECT_EQ(follow->GetTransform()->Position(), Vector3(3, 4, 5));
    EXPECT_TRUE(hidden->ActiveSelf());
}

TEST(SceneComponents, JustTestsLeavesLightsAloneWithoutTheirParent)
{
    engine::Engine engine;
    engine::SceneObject* holder = engine.CreateObject("Holder");
    engine::SceneObject* light = engine.CreateObject("Beacon");
    light->GetTransform()->SetParent(holder->GetTransform());
    light->AddComponent<BeaconLight>();
    engine.CreateObject("Tests")->AddComponent<JustTests>();
    engine.RunFrames(150, 0.02f);
    // After 3 s without the parent object the light still hangs where it was, and the component
    // has not given up.
    EXPECT_EQ(light->GetTransform()->Parent(), holder->GetTransform());

    engine::SceneObject* parent = engine.CreateObject(JustTests::ParentName);
    // Another 2.2 s with the parent present are enough for the light to be moved, so the search is
    // repeated over time.
    engine.RunFrames(110, 0.02f);
    EXPECT_EQ(light->GetTransform()->Parent(), parent->GetTransform());
}

TEST(SceneComponents, SectorTestHelperCyclesItsPoints)
{
    engine::Engine engine;
    engine::SceneObject* a = engine.CreateObject("A");
    a->GetTransform()->SetPosition(Vector3(1, 0, 0));
    engine::SceneObject* b = engine.CreateObject("B");
    b->GetTransform()->SetPosition(Vector3(2, 0, 0));
    engine::SceneObject* object = engine.CreateObject("Helper");
    object->SetActive(false);
    auto* helper = object->AddComponent<SectorManagerTestHelper>();
    helper->CheckPoints = {engine::Handle<engine::SceneObject>(a), engine::Handle<engine::SceneObject>(b)};
    object->SetActive(true);
    EXPECT_EQ(helper->GetNextCheckPoint(), Vector3(1, 0, 0));
    EXPECT_EQ(helper->GetNextCheckPoint(), Vector3(2, 0, 0));
    // After the last point the cycle starts again at the first.
    EXPECT_EQ(helper->GetNextCheckPoint(), Vector3(1, 0, 0));
    // No out point is assigned in this test, and the answer is the zero vector instead of a
    // failure.
    EXPECT_EQ(helper->GetOutPoint(), Vector3::Zero());
}
