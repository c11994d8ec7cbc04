/*
 * Checks a dropdown from its value rules to a list opened and closed by touch. The fixture builds
 * a face, a caption and a template list with one row, adds three options and collects the values
 * reported by onValueChanged. The tests then set values directly or tap screen points, letting
 * frames pass so that the scripted touch is played before the state is checked.
 */
#include "UiTestSupport.h"

#include "engine/ui/Dropdown.h"
#include "engine/ui/Layout.h"

using namespace engine;
using namespace engine::uitest;

namespace {

/// A dropdown whose blocker is half-transparent black at order 29999, as a game screen builds it.
class DimmingDropdown final : public Dropdown {
public:
    DimmingDropdown() = default;
    ENGINE_CLONEABLE(DimmingDropdown)
    int built = 0;

protected:
    SceneObject* CreateBlocker(Canvas& root) override
    {
        ++built;
        // The base call must return an object with a Canvas and an Image, as both are used here
        // without a null check.
        SceneObject* blocker = Dropdown::CreateBlocker(root);
        // One below the open list's 30000, so the rows stay above the blocker while it covers
        // canvases of lower order.
        blocker->GetComponent<Canvas>()->SetSortingOrder(29999);
        blocker->GetComponent<Image>()->SetColor(Color(0, 0, 0, 0.5f));
        return blocker;
    }
};

class Dropdowns : public UiFixture {
protected:
    Dropdowns()
    {
        canvas = MakeCanvas();
        Image* face = MakeImage(*canvas, "Language", Vector2(0.5f, 0.5f), Vector2(200, 40), Vector2(0, 100));
        dropdown = face->GetSceneObject()->AddComponent<DimmingDropdown>();
        RectTransform* caption = MakeRect(*face, "Caption", Vector2(0.5f, 0.5f), Vector2(0.5f, 0.5f), Vector2(200, 40));
        dropdown->SetCaptionText(caption->GetSceneObject()->AddComponent<Text>());
        // The list hangs below the face: a column of 40-unit rows, each a toggle with a label.
        RectTransform* list = MakeRect(*face, "Template", Vector2(0.5f, 0), Vector2(0.5f, 1), Vector2(200, 120));
        list->GetSceneObject()->AddComponent<Image>();
        auto* column = list->GetSceneObject()->AddComponent<VerticalLayoutGroup>();
        // Rows then keep the preferred height of 40 set below, which the tap positions count on.
        column->childForceExpandHeight = false;
        Image* item = MakeImage(*list, "Item", Vector2(0.5f, 0.5f), Vector2(200, 40));
        item->GetSceneObject()->AddComponent<LayoutElement>()->preferredHeight = 40;
        item->GetSceneObject()->AddComponent<Toggle>();
        MakeRect(*item, "Label", Vector2(0.5f, 0.5f), Vector2(0.5f, 0.5f), Vector2(200, 40))
            ->GetSceneObject()
            ->AddComponent<Text>();
        dropdown->SetTemplate(list, item->GetSceneObject());
        dropdown->AddOptions(std::vector<std::string>{"English", "Русский", "Deutsch"});
        dropdown->onValueChanged.AddListener([this](int v) { changes.push_back(v); });
        Frames();
    }
    void Tap(Vector2 at)
    {
        script->Tap(NextInputFrame(), 0, at);
        Frames(3);
    }
    Canvas* canvas = nullptr;
    DimmingDropdown* dropdown = nullptr;
    std::vector<int> changes;
};

TEST_F(Dropdowns, ValueClampsAndNotifiesOnlyOnChange)
{
    // With three options the last index is 2, so 7 becomes 2. The repeated 1 and the silent set to
    // 0 report nothing, which leaves 1 and 2.
    dropdown->SetValue(1);
    dropdown->SetValue(1);
    dropdown->SetValue(7);
    dropdown->SetValueWithoutNotify(0);
    EXPECT_EQ(changes, (std::vector<int>{1, 2}));
    EXPECT_EQ(dropdown->Value(), 0);
    dropdown->ClearOptions();
    EXPECT_TRUE(dropdown->Options().empty());
    EXPECT_EQ(dropdown->Value(), 0);
}

TEST_F(Dropdowns, OpenListPicksAnOptionAndTheBlockerClosesIt)
{
    // The face is centred 100 above the screen centre (400, 300) and is 40 high, so this tap lands
    // in its middle.
    Tap(Vector2(400, 400));
    ASSERT_TRUE(dropdown->IsExpanded());
    EXPECT_EQ(dropdown->built, 1);
    EXPECT_EQ(dropdown->OpenList()->GetComponent<Canvas>()->SortingOrder(), 30000);
    ASSERT_NE(dropdown->Blocker(), nullptr);
    EXPECT_EQ(dropdown->Blocker()->GetComponent<Canvas>()->SortingOrder(), 29999);

    // Rows start under the face (y 380 down): the second row is centred 60 below the face's bottom edge.
    Tap(Vector2(400, 320));
    EXPECT_EQ(changes, (std::vector<int>{1}));
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_EQ(dropdown->Options()[1].text, "Русский");

    Tap(Vector2(400, 400));
    ASSERT_TRUE(dropdown->IsExpanded());
    // Far from the face (x 300 to 500) and from the list under it, so the blocker is what takes
    // this tap.
    Tap(Vector2(50, 50));
    EXPECT_FALSE(dropdown->IsExpanded()) << "a touch on the blocker closes the list";
    EXPECT_EQ(changes, (std::vector<int>{1})) << "without choosing";
    EXPECT_EQ(TopAt(Vector2(50, 50)), "") << "the blocker is gone";
}

} // namespace
