// The whole engine frame with a 300-widget HUD: input, the UI system's layout pass, the cameras and the overlay that
// lays out and draws the canvases, once when nothing changes (meshes cached) and once with every label's text
// changing each frame. Drawn through the null device, so this is CPU cost only.
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace engine;

// Builds a complete HUD inside its own engine and times whole engine steps over it, so layout,
// drawing and the rest of the frame are measured together. The constructor assembles the widget
// tree through Child and runs one frame; each benchmark then makes a fresh Hud and calls Step in
// its timed loop. The two cases differ only in whether the label texts are set before each step.
// Draw figures are read from the UI system after the loop.
struct Hud {
    Engine engine;
    RenderSystem* render = nullptr;
    UiSystem* ui = nullptr;
    std::vector<Text*> labels;

    Hud()
    {
        render = engine.AddSubsystem(std::make_unique<RenderSystem>(CreateNullWindow(1920, 1080), CreateNullRenderDevice()));
        ui = &UiSystem::Ensure(engine);
        // The same size as the null window above, so layout and render target agree.
        ui->SetScreenSize(1920, 1080);
        SceneObject* root = engine.CreateObject("HUD");
        root->AddComponent<RectTransform>();
        root->AddComponent<Canvas>();
        auto* scaler = root->AddComponent<CanvasScaler>();
        scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
        // 1920 / 1280 and 1080 / 720 are both 1.5, so width and height ask for the same scale.
        scaler->referenceResolution = Vector2(1280, 720);
        // 10 panels, each a horizontal row of 6 buttons (image + label) and a radial cooldown: 10 x (1 + 6 x 4 + 5).
        int widgets = 0;
        for (int p = 0; p < 10; ++p) {
            // The anchors run from 0.05 for the first panel to 0.95 for the tenth, which spreads
            // the panels evenly across the width.
            SceneObject* panel = Child(root, "Panel", Vector2(0.1f * static_cast<float>(p) + 0.05f, 0.5f), Vector2(120, 400));
            panel->AddComponent<Image>()->SetColor(Color(0, 0, 0, 0.4f));
            auto* row = panel->AddComponent<VerticalLayoutGroup>();
            row->spacing = 4;
            row->childForceExpandHeight = false;
            ++widgets;
            for (int b = 0; b < 6; ++b) {
                SceneObject* button = Child(panel, "Button", Vector2(0.5f, 0.5f), Vector2(100, 50));
                button->AddComponent<Image>();
                button->AddComponent<Button>();
                button->AddComponent<LayoutElement>()->preferredHeight = 50;
                SceneObject* label = Child(button, "Label", Vector2(0.5f, 0.5f), Vector2(100, 40));
                Text* text = label->AddComponent<Text>();
                text->SetText("Item " + std::to_string(b));
                text->SetFontSize(18);
                text->SetAlignment(TextAnchor::MiddleCenter);
                // The pointer is kept so that the changing-text benchmark can reach the labels
                // without searching the tree; the label objects must live as long as the Hud.
                labels.push_back(text);
                SceneObject* icon = Child(button, "Icon", Vector2(0.1f, 0.5f), Vector2(20, 20));
                icon->AddComponent<Image>();
                SceneObject* badge = Child(button, "Badge", Vector2(0.9f, 0.9f), Vector2(12, 12));
                badge->AddComponent<Image>()->SetColor(Color::Red());
                widgets += 4;
            }
            for (int c = 0; c < 5; ++c) {
                SceneObject* cooldown = Child(panel, "Cooldown", Vector2(0.5f, 0.5f), Vector2(40, 40));
                Image* image = cooldown->AddComponent<Image>();
                image->SetType(Image::Type::Filled);
                // The five images get the fractions 0.1, 0.3, 0.5, 0.7 and 0.9, so no fill is
                // completely empty or full.
                image->SetFillAmount(0.2f * static_cast<float>(c) + 0.1f);
                ++widgets;
            }
        }
        (void)widgets; // 300
        // One frame runs here, before the timed loops, so work needed only on the first frame
        // stays out of the figures.
        engine.Step(1.0f / 60.0f);
    }

    // Creates the object in its parent's engine and pins it to one point of the parent: both
    // anchors get the same value, so the rect does not stretch with the parent.
    static SceneObject* Child(SceneObject* parent, const char* name, Vector2 anchor, Vector2 size)
    {
        SceneObject* o = parent->GetEngine()->CreateObject(name);
        RectTransform* rect = o->AddComponent<RectTransform>();
        o->GetTransform()->SetParent(parent->GetTransform(), false);
        rect->SetAnchorMin(anchor);
        rect->SetAnchorMax(anchor);
        rect->SetSizeDelta(size);
        return o;
    }
};

void BM_UiHudFrameUnchanged(benchmark::State& state)
{
    Hud hud;
    for (auto _ : state) {
        hud.engine.Step(1.0f / 60.0f);
    }
    // These counters describe the last frame drawn, not a sum or an average over the run.
    state.counters["graphics"] = hud.ui->LastDrawStats().graphics;
    state.counters["quads"] = hud.ui->LastDrawStats().quads;
    state.counters["rebuilds"] = hud.ui->LastDrawStats().meshBuilds;
    state.counters["drawCalls"] = hud.ui->LastDrawStats().drawCalls;
}
BENCHMARK(BM_UiHudFrameUnchanged)->Unit(benchmark::kMicrosecond);

void BM_UiHudFrameLabelsChanging(benchmark::State& state)
{
    Hud hud;
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (Text* label : hud.labels) {
            // The text differs from the previous frame's even at the wrap: frame 999 shows 999 and
            // frame 1000 shows 0. All labels get the same number, at most three digits long.
            label->SetText(std::to_string(frame % 1000));
        }
        hud.engine.Step(1.0f / 60.0f);
    }
    state.counters["rebuilds"] = hud.ui->LastDrawStats().meshBuilds;
}
BENCHMARK(BM_UiHudFrameLabelsChanging)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
