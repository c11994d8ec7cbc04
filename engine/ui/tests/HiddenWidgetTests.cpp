/*
 * Runs small HUD scenes on a null render device and checks that a widget hidden before the first
 * frame can be shown later without heap allocations. Each case's builder runs twice: in a scene
 * where the widget is hidden for three frames and then shown, and in a fresh scene where it is
 * active throughout. Drawn copies the vertices out of each scene and Same compares them, so a
 * builder must produce the same tree on both calls.
 */
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/testing/AllocationCounter.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/device/RenderWindow.h"
#include "engine/render/assets/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

/// A headless engine drawing one screen canvas through the null device, with a visible score line on it.
struct HudScene {
    Engine engine;
    UiSystem* ui = nullptr;
    Canvas* canvas = nullptr;

    HudScene()
    {
        engine.AddSubsystem(std::make_unique<RenderSystem>(CreateNullWindow(800, 600), CreateNullRenderDevice()));
        ui = &UiSystem::Ensure(engine);
        ui->SetScreenSize(800, 600);
        SceneObject* root = engine.CreateObject("Hud");
        root->AddComponent<RectTransform>();
        canvas = root->AddComponent<Canvas>();
        Add<Image>(*root, "Bar", {400, 40})->SetColor(Color(0, 0, 0, 0.5f));
        Add<Text>(*root, "Score", {200, 30})->SetText("Score");
    }

    template <class T>
    T* Add(SceneObject& parent, const std::string& name, Vector2 size, Vector2 position = Vector2::Zero())
    {
        // The rect is parented, sized and placed before T is added, so the component joins an
        // object whose layout is already set. The component is returned; callers get the object to
        // hide or show through GetSceneObject.
        SceneObject* object = engine.CreateObject(name);
        RectTransform* rect = object->AddComponent<RectTransform>();
        object->GetTransform()->SetParent(parent.GetTransform(), false);
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition(position);
        return object->AddComponent<T>();
    }

    void Frames(int n) { engine.RunFrames(n, 1.0f / 60.0f); }
};

/// What a widget draws, graphic by graphic: its corners, texture coordinates and colours.
std::vector<UiVertex> Drawn(SceneObject& widget)
{
    std::vector<Graphic*> graphics;
    widget.GetComponentsInChildren(graphics, true);
    std::vector<UiVertex> out;
    for (Graphic* graphic : graphics) {
        // The mesh is copied into the result because the test compares it after the scene that
        // held the graphics is gone.
        const std::vector<UiVertex>& mesh = graphic->WorldMesh();
        out.insert(out.end(), mesh.begin(), mesh.end());
    }
    return out;
}

bool Same(const std::vector<UiVertex>& a, const std::vector<UiVertex>& b)
{
    // Checking the sizes first keeps b[i] in range. The comparison is exact, with no tolerance,
    // and two empty lists count as equal, so the test needs its separate quad count to show that
    // something was drawn.
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const UiVertex& x = a[i];
        const UiVertex& y = b[i];
        if (x.position != y.position || x.uv != y.uv || x.color.r != y.color.r || x.color.g != y.color.g ||
            x.color.b != y.color.b || x.color.a != y.color.a) {
            return false;
        }
    }
    return true;
}

// A widget authored hidden (an ability button, a panel opened in play) is built when its canvas is first drawn:
// showing it in play allocates nothing, and it draws what it would have drawn had it been shown from the start.
TEST(HiddenWidgets, AWidgetShownInPlayBuildsNothingAndDrawsAsIfShownFromTheStart)
{
    // Without a working counter, a count of zero would prove nothing, so the test is skipped.
    if (!engine::testing::AllocationCounter::Available()) {
        GTEST_SKIP() << "allocations are not counted under the address sanitizer";
    }
    struct Case {
        const char* name;
        std::function<SceneObject*(HudScene&)> build; ///< returns the object that is shown
    };
    const std::vector<Case> cases = {
        {"plain button",
         [](HudScene& s) {
             Image* button = s.Add<Image>(*s.canvas->GetSceneObject(), "Button", {110, 110}, {-250, 210});
             button->SetColor(Color(0.35f, 0.2f, 0.05f, 0.55f));
             return button->GetSceneObject();
         }},
        {"button with a picture",
         [](HudScene& s) {
             auto picture = std::make_shared<Texture2D>(16, 16, false);
             Image* button = s.Add<Image>(*s.canvas->GetSceneObject(), "Button", {90, 90}, {120, -160});
             button->SetSprite(Sprite::Create(picture, Rect(0, 0, 16, 16)));
             return button->GetSceneObject();
         }},
        {"button with a label",
         [](HudScene& s) {
             Image* button = s.Add<Image>(*s.canvas->GetSceneObject(), "Button", {110, 110}, {-250, 210});
             Text* label = s.Add<Text>(*button->GetSceneObject(), "Label", {110, 110});
             label->SetText("1");
             label->SetFontSize(22);
             label->SetAlignment(TextAnchor::MiddleCenter);
             return button->GetSceneObject();
         }},
        {"panel whose rows are hidden inside it",
         [](HudScene& s) {
             Image* panel = s.Add<Image>(*s.canvas->GetSceneObject(), "Panel", {300, 200});
             for (int row = 0; row < 3; ++row) {
                 // Rows sit at y 60, 0 and -60 and read x2, x3 and x4. The test hides the panel
                 // alone and makes no call on the rows.
                 Text* line = s.Add<Text>(*panel->GetSceneObject(), "Row", {280, 40}, {0, 60.0f - 60.0f * row});
                 line->SetText("Reward x" + std::to_string(row + 2));
             }
             return panel->GetSceneObject();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<UiVertex> hiddenFirst;
        {
            HudScene scene;
            SceneObject* widget = c.build(scene);
            // Hidden before any frame has run, so the three frames below never see it active.
            widget->SetActive(false);
            scene.Frames(3); // the canvas is loaded and drawn
            widget->SetActive(true);
            // Read before the next frame, while the stats still describe one in which the widget
            // was hidden. SetActive falls outside the counted stretch, which covers just the
            // frame.
            const int quadsBefore = scene.ui->LastDrawStats().quads;
            engine::testing::AllocationCounter counter;
            scene.Frames(1);
            // Stopped before the checks so that memory they use is not counted.
            counter.Stop();
            EXPECT_EQ(counter.Count(), 0) << "heap allocations in the frame the widget first shows";
            EXPECT_GT(scene.ui->LastDrawStats().quads, quadsBefore) << "the widget is drawn";
            hiddenFirst = Drawn(*widget);
        }
        HudScene scene;
        SceneObject* widget = c.build(scene);
        // Four frames match the three hidden plus one shown above, so both widgets are compared at
        // the same frame count.
        scene.Frames(4);
        EXPECT_TRUE(Same(hiddenFirst, Drawn(*widget))) << "drawn as a widget shown from the start";
    }
}

} // namespace
