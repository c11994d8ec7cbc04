/*
 * Drives a SelectingScroll without canvas or touches: plain transforms serve as container and
 * centre mark, and fake rows record how they were selected. A test fills the strip with SetItems,
 * runs frames until the opening sweep has settled, then drags or selects and reads the container's
 * x. The container moves opposite to the chosen row, so with the mark at 0 a row at local x 100 is
 * centred when the container stands at -100.
 */
#include "game/framework/views/SelectingScroll.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace Zumbra::Velk::Common::SelectingScroll;
using engine::Vector3;

namespace {

class Row final : public engine::Component, public IScrollSelectable {
public:
    bool selected = false;
    int clicks = 0;
    void SetSelected(bool isSelected, bool callOnClick) override
    {
        selected = isSelected;
        // Counts just the selections that ask for the click, which lets a test tell a drag (1)
        // from a selection by code (0).
        clicks += callOnClick ? 1 : 0;
    }
    // The qualified call reaches the component's own transform; an unqualified one would call this
    // override again without end.
    engine::Transform* GetTransform() const override { return Component::GetTransform(); }
};

struct ScrollTest : ::testing::Test {
    engine::Engine engine;
    engine::SceneObject* container = engine.CreateObject("Items");
    engine::SceneObject* mark = engine.CreateObject("Centre");
    SelectingScroll* scroll = engine.CreateObject("Scroll")->AddComponent<SelectingScroll>();
    std::vector<Row*> rows;

    ScrollTest()
    {
        scroll->itemsPlace = engine::Handle<engine::Transform>(container->GetTransform());
        scroll->centerPlace = engine::Handle<engine::Transform>(mark->GetTransform());
    }
    std::vector<IScrollSelectable*> Rows(std::initializer_list<float> xs)
    {
        std::vector<IScrollSelectable*> out;
        for (float x : xs) {
            engine::SceneObject* object = engine.CreateObject("Row");
            object->GetTransform()->SetParent(container->GetTransform());
            // Set after parenting, so x is relative to the container and the row travels with it.
            object->GetTransform()->SetLocalPosition(Vector3(x, 0, 0));
            rows.push_back(object->AddComponent<Row>());
            out.push_back(rows.back());
        }
        return out;
    }
    float ContainerX() const { return container->GetTransform()->Position().x; }
};

} // namespace

TEST_F(ScrollTest, OpeningSweepShowsTheLastItemThenGlidesToTheFirst)
{
    scroll->SetItems(Rows({0, 100, 200}));
    EXPECT_EQ(scroll->CurrentItem(), rows[0]);
    EXPECT_FALSE(rows[0]->selected) << "the first item is current without being told";
    // A single frame, so the glide has hardly begun; the tolerance of 10 covers the distance
    // already travelled from -200.
    engine.Step(1.0f / 60.0f);
    EXPECT_NEAR(ContainerX(), -200.0f, 10.0f) << "the sweep starts at the last item";
    engine.RunFrames(90, 1.0f / 60.0f);
    EXPECT_NEAR(ContainerX(), 0.0f, 0.5f) << "and glides back so the first sits on the mark";
}

TEST_F(ScrollTest, DraggingSelectsTheNearestWithItsClickAndReleaseGlidesOntoTheMark)
{
    scroll->SetItems(Rows({0, 100, 200}));
    engine.RunFrames(90, 1.0f / 60.0f);
    scroll->scaleFactor = 2.0f;
    scroll->OnBeginDrag();
    scroll->OnDrag(engine::Vector2(-240.0f, 5.0f)); // 120 canvas units left
    // With the container at -120 the rows stand at -120, -20 and 80, so the second is nearest to
    // the mark at 0.
    EXPECT_EQ(scroll->CurrentItem(), rows[1]);
    EXPECT_TRUE(rows[1]->selected);
    EXPECT_EQ(rows[1]->clicks, 1);
    EXPECT_NEAR(ContainerX(), -120.0f, 1.0f);
    engine.RunFrames(10, 1.0f / 60.0f);
    EXPECT_NEAR(ContainerX(), -120.0f, 1.0f) << "no glide while the finger holds the strip";
    scroll->OnEndDrag();
    EXPECT_FLOAT_EQ(scroll->TargetPosition(), -100.0f);
    engine.RunFrames(60, 1.0f / 60.0f);
    EXPECT_NEAR(ContainerX(), -100.0f, 0.5f);
}

TEST_F(ScrollTest, EqualDistancesSelectTheLaterItem)
{
    // The mark at 50 is equally far from the rows at 0 and 100. The zero drag below makes the
    // scroll choose without moving the strip.
    mark->GetTransform()->SetPosition(Vector3(50, 0, 0));
    scroll->SetItems(Rows({0, 100}));
    scroll->OnBeginDrag();
    scroll->OnDrag(engine::Vector2::Zero());
    EXPECT_EQ(scroll->CurrentItem(), rows[1]);
}

TEST_F(ScrollTest, SelectionFromCodeRunsNoClick)
{
    scroll->SetItems(Rows({0, 100, 200}));
    scroll->SetSelectedItem(rows[2]);
    EXPECT_TRUE(rows[2]->selected);
    EXPECT_EQ(rows[2]->clicks, 0);
    EXPECT_FLOAT_EQ(scroll->TargetPosition(), -200.0f);
}

TEST_F(ScrollTest, EmptyListIsRefusedAndClearingStartsAfresh)
{
    // The refused call leaves the strip with no items, and the drag below has to cope with that
    // state.
    EXPECT_THROW(scroll->SetItems({}), std::out_of_range);
    scroll->OnBeginDrag();
    scroll->OnDrag(engine::Vector2(10, 0)); // nothing to select
    EXPECT_EQ(scroll->CurrentItem(), nullptr);
    scroll->OnEndDrag();

    scroll->SetItems(Rows({0, 100}));
    engine.RunFrames(90, 1.0f / 60.0f);
    scroll->ClearItems();
    EXPECT_EQ(scroll->CurrentItem(), nullptr);
    EXPECT_EQ(container->GetTransform()->LocalPosition(), Vector3::Zero());
    scroll->SetItems({rows[0], rows[1]});
    engine.Step(1.0f / 60.0f);
    // ClearItems has put the container back at zero, so a position near -100 can only come from a
    // sweep that starts at the last row again.
    EXPECT_NEAR(ContainerX(), -100.0f, 6.0f) << "a new sweep";
}

TEST_F(ScrollTest, DestroyedItemsDropOutOfTheStrip)
{
    scroll->SetItems(Rows({0, 100, 200}));
    engine.RunFrames(90, 1.0f / 60.0f);
    engine.DestroyImmediate(rows[0]->GetSceneObject()); // the current item
    engine.DestroyImmediate(rows[2]->GetSceneObject());
    // The current row is gone, so the scroll must answer null and not hand out a dangling pointer.
    EXPECT_EQ(scroll->CurrentItem(), nullptr);
    scroll->SetSelectedItem(nullptr);
    engine.RunFrames(2, 1.0f / 60.0f);

    scroll->OnBeginDrag();
    scroll->OnDrag(engine::Vector2(-400, 0)); // far past where the last item was
    scroll->OnEndDrag();
    EXPECT_EQ(scroll->CurrentItem(), rows[1]) << "only the live item can be chosen";
    EXPECT_EQ(rows[1]->clicks, 1);
    // One null among live rows is enough for the whole list to be refused, with the same exception
    // as an empty list.
    EXPECT_THROW(scroll->SetItems({rows[1], nullptr}), std::out_of_range);
}
