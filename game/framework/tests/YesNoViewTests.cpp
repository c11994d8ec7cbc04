/*
 * Opens a yes/no popup in a small engine scene and reads its effect from active flags and from
 * fakes that remember the last text, sprite and colour. The fixture builds the object tree and
 * fills the view's handles and translator before each test body runs. A test then opens the view
 * with a configuration, clicks or steps frames, and looks at the fakes. Delays are stepped at 0.02
 * s a frame, so a test can stop just before or after the moment a button is due.
 */
#include "game/framework/views/YesNoView.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "game/framework/views/UiLabels.h"
#include "game/framework/tests/FrameworkFakes.h"
#include "game/services/localisation/ILocalizationManager.h"

#include <gtest/gtest.h>

using namespace Zumbra::Velk::Common::YesNo;
namespace UI = Zumbra::Velk::Common::UI;

namespace {

// It has to be a component to be attached and held by the view's handles, and an ITextLabel to
// receive the text.
class FakeLabel final : public engine::Component, public UI::ITextLabel {
public:
    std::string text;
    void SetText(const std::string& value) override { text = value; }
};

class FakeImage final : public engine::Component, public UI::IImageView {
public:
    std::shared_ptr<const engine::Sprite> sprite;
    engine::Color color;
    void SetSprite(std::shared_ptr<const engine::Sprite> value) override { sprite = std::move(value); }
    void SetColor(const engine::Color& value) override { color = value; }
};

// Wrapping the key makes a skipped translation visible: "WATCH" must arrive as "tr(WATCH)", so a
// raw key fails the comparison.
class FakeTranslation final : public Zumbra::Velk::Global::Localization::ILocalizationManager {
public:
    ENGINE_TYPE_INLINE(FakeTranslation, void, "Test.YesNo.FakeTranslation")
    {
        t.Implements<Zumbra::Velk::Global::Localization::ILocalizationManager>();
    }
    std::string Translate(std::string_view key) override { return "tr(" + std::string(key) + ")"; }
};

// The id itself becomes the address, so the sprite must never be dereferenced, and the empty
// deleter stops shared_ptr from freeing memory that was not allocated. Use a different nonzero id
// for each sprite; zero would give a null pointer, which reads as no sprite.
std::shared_ptr<const engine::Sprite> FakeSprite(int id)
{
    // Sprites are only compared by identity here.
    return std::shared_ptr<const engine::Sprite>(reinterpret_cast<const engine::Sprite*>(static_cast<std::uintptr_t>(id)),
                                                 [](const engine::Sprite*) {});
}

struct Button {
    engine::SceneObject* object = nullptr;
    FakeImage* background = nullptr;
    FakeLabel* label = nullptr;
    engine::SceneObject* iconHolder = nullptr;
    FakeImage* icon = nullptr;
};

// GoogleTest constructs a new fixture for each test, so no popup state carries over from one to
// the next.
struct YesNoTest : ::testing::Test {
    engine::Engine engine;
    FakeTranslation translation;
    YesNoView* view = nullptr;
    Button first, second;
    engine::SceneObject* picture = nullptr;
    FakeLabel* message = nullptr;
    std::shared_ptr<const engine::Sprite> standard = FakeSprite(16), highlighted = FakeSprite(32);

    // Builds Button, IconHolder and Icon as a chain of parent and child. The staff gets a handle
    // to the icon but none to the holder, so the nesting matters: the tests expect the holder to
    // be switched along with the icon's sprite.
    Button MakeButton(engine::SceneObject* root, ButtonStaff& staff)
    {
        Button b;
        b.object = engine.CreateObject("Button");
        b.object->GetTransform()->SetParent(root->GetTransform());
        b.background = b.object->AddComponent<FakeImage>();
        b.label = b.object->AddComponent<FakeLabel>();
        b.iconHolder = engine.CreateObject("IconHolder");
        b.iconHolder->GetTransform()->SetParent(b.object->GetTransform());
        engine::SceneObject* icon = engine.CreateObject("Icon");
        icon->GetTransform()->SetParent(b.iconHolder->GetTransform());
        b.icon = icon->AddComponent<FakeImage>();
        staff.button = engine::Handle<engine::SceneObject>(b.object);
        staff.ButtonImages = {engine::Handle<engine::Component>(b.background)};
        staff.ButtonText = engine::Handle<engine::Component>(b.label);
        staff.ButtonImage = engine::Handle<engine::Component>(b.icon);
        return b;
    }

    YesNoTest()
    {
        engine::SceneObject* root = engine.CreateObject("YesNo");
        view = root->AddComponent<YesNoView>();
        view->standartButtonSprites = {standard};
        view->higlightedButtonSprites = {highlighted};
        view->highlitedButtonColor = engine::Color(1, 0.5f, 0, 1);
        first = MakeButton(root, view->firstButtonStaff);
        second = MakeButton(root, view->secondButtonStaff);
        picture = engine.CreateObject("Picture");
        picture->GetTransform()->SetParent(root->GetTransform());
        view->topImage = engine::Handle<engine::Component>(picture->AddComponent<FakeImage>());
        message = root->AddComponent<FakeLabel>();
        view->messageText = engine::Handle<engine::Component>(message);
        // No container runs here, so the translator is set by field name. The cast passes the
        // interface pointer instead of a pointer to the fake class.
        framework_test::SetInjected(*view, "localizationManager",
                                    static_cast<Zumbra::Velk::Global::Localization::ILocalizationManager*>(&translation));
    }

    // The second button starts hidden and has no sprite, and neither button has an action. Tests
    // rely on all three: the late appearance, the hidden icon holder and the click that only
    // closes.
    YesNoViewConfig DelayedConfig(float delay)
    {
        YesNoViewConfig config;
        config.FirstButtonConfig.ButtonTextKey = "WATCH";
        config.FirstButtonConfig.ButtonSprite = FakeSprite(64);
        config.SecondButtonConfig.ButtonTextKey = "NO THANKS";
        config.SecondButtonConfig.hideButton = true;
        config.SecondButtonConfig.delayToShowBtn = delay;
        config.TopImage = FakeSprite(128);
        config.MessageKey = "STAY ALIVE?";
        return config;
    }
};

} // namespace

TEST_F(YesNoTest, DelayedSecondButtonAppearsAfterItsDelayEvenWhilePaused)
{
    // A time scale of zero stops scaled time, so the button can appear only if its delay counts
    // unscaled time.
    engine.Clock().SetTimeScale(0.0f);
    view->OpenWithSpecificConfig(DelayedConfig(2.0f));
    EXPECT_FALSE(second.object->ActiveSelf());
    engine.RunFrames(99, 0.02f); // 1.98 s
    EXPECT_FALSE(second.object->ActiveSelf());
    // Together with the 99 frames before, this makes 102 frames or 2.04 s. Going two frames past 2
    // s leaves room for rounding in the summed float steps.
    engine.RunFrames(3, 0.02f);
    EXPECT_TRUE(second.object->ActiveSelf());
}

TEST_F(YesNoTest, ClosingBeforeTheDelayCancelsIt)
{
    view->OpenWithSpecificConfig(DelayedConfig(2.0f));
    engine.RunFrames(10, 0.02f);
    view->Close();
    // 150 frames are 3 s, well past the 2 s delay, so a countdown that survived Close would show
    // the button by now.
    engine.RunFrames(150, 0.02f);
    EXPECT_FALSE(second.object->ActiveSelf());
}

TEST_F(YesNoTest, PaintingFollowsTheConfiguration)
{
    view->OpenWithSpecificConfig(DelayedConfig(0.0f));
    EXPECT_TRUE(picture->ActiveSelf());
    EXPECT_TRUE(first.iconHolder->ActiveSelf());
    EXPECT_FALSE(second.iconHolder->ActiveSelf()) << "no sprite hides the icon holder";
    EXPECT_EQ(first.label->text, "tr(WATCH)");
    EXPECT_EQ(message->text, "tr(STAY ALIVE?)");
    EXPECT_EQ(first.background->sprite, standard);

    // The popup is still open from the first configuration, so everything that one set must be
    // replaced: picture, texts and sprites. The standard form also moves the highlight to the
    // first button.
    view->OpenWithStandardConfig("QUIT?", nullptr, nullptr);
    EXPECT_FALSE(picture->ActiveSelf()) << "no top image hides the picture";
    EXPECT_EQ(first.label->text, "tr(YES)");
    EXPECT_EQ(second.label->text, "tr(NO)");
    EXPECT_EQ(first.background->sprite, highlighted);
    EXPECT_EQ(first.background->color, engine::Color(1, 0.5f, 0, 1));
    EXPECT_EQ(second.background->sprite, standard);
    EXPECT_TRUE(second.object->ActiveSelf());
    EXPECT_EQ(message->text, "tr(QUIT?)");
    EXPECT_EQ(view->SecondButtonShowDelay(), 0.0f);
}

TEST_F(YesNoTest, AnActionRunsOnceThenThePopupCloses)
{
    int yes = 0, no = 0;
    view->OpenWithStandardConfig("QUIT?", [&] { ++yes; }, [&] { ++no; });
    ASSERT_TRUE(view->IsOpened);
    view->SecondButtonClick();
    EXPECT_EQ(no, 1);
    EXPECT_EQ(yes, 0);
    EXPECT_FALSE(view->IsOpened);
    // The popup is closed now, so further clicks on either button must leave both counters as they
    // are.
    view->SecondButtonClick();
    view->FirstButtonClick();
    EXPECT_EQ(no, 1);
    EXPECT_EQ(yes, 0);

    view->OpenWithSpecificConfig(DelayedConfig(0.0f)); // no actions: a click only closes
    view->FirstButtonClick();
    EXPECT_FALSE(view->IsOpened);
}

TEST_F(YesNoTest, AnActionThatAsksAgainKeepsTheNewQuestionOpen)
{
    int confirmed = 0;
    // The first action opens a new question while its own click is still being handled. A view
    // that closed unconditionally after the action would shut the new question, and one that kept
    // the old action would ask again instead of counting the confirmation.
    view->OpenWithStandardConfig("BUY?", [&] { view->OpenWithStandardConfig("REALLY?", [&] { ++confirmed; }, nullptr); },
                                 nullptr);
    view->FirstButtonClick();
    EXPECT_TRUE(view->IsOpened);
    EXPECT_EQ(message->text, "tr(REALLY?)");
    view->FirstButtonClick();
    EXPECT_EQ(confirmed, 1);
    EXPECT_FALSE(view->IsOpened);
}
