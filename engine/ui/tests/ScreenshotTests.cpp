#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/components/Camera.h"
#include "engine/render/device/ImageCodec.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace engine;

namespace {

// Runs with a real GL device when a display can be opened (CTest runs it under xvfb-run); skips otherwise.
class UiScreenshot : public ::testing::Test {
protected:
    void SetUp() override
    {
        RenderSystemSettings settings;
        settings.headless = false;
        settings.window.width = 320;
        settings.window.height = 240;
        settings.window.hidden = true;
        settings.window.vsync = false;
        render = engine.AddSubsystem(std::make_unique<RenderSystem>(settings));
        if (render->IsHeadless()) {
            GTEST_SKIP() << "no display or no OpenGL 3.3 context";
        }
        ui = &UiSystem::Ensure(engine);
        SceneObject* eye = engine.CreateObject("Camera");
        auto* camera = eye->AddComponent<Camera>();
        camera->SetClearFlags(CameraClearFlags::SolidColor);
        camera->SetBackgroundColor(Color::Black());
    }

    static RectTransform* Rect(SceneObject* parent, const char* name, Vector2 anchor, Vector2 size, Vector2 at)
    {
        SceneObject* o = parent->GetEngine()->CreateObject(name);
        RectTransform* rect = o->AddComponent<RectTransform>();
        o->GetTransform()->SetParent(parent->GetTransform(), false);
        rect->SetAnchorMin(anchor);
        rect->SetAnchorMax(anchor);
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition(at);
        return rect;
    }

    // Pixel at (x, y) counted from the bottom left.
    Color32 At(int x, int y) const
    {
        const std::size_t i = (static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width) +
                               static_cast<std::size_t>(x)) * 4;
        return Color32(pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]);
    }

    // Bright pixels in a box (text strokes on a dark panel).
    int BrightIn(int x0, int y0, int x1, int y1) const
    {
        int count = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const Color32 c = At(x, y);
                count += (c.r > 180 && c.g > 180 && c.b > 180) ? 1 : 0;
            }
        }
        return count;
    }

    Engine engine;
    RenderSystem* render = nullptr;
    UiSystem* ui = nullptr;
    std::vector<std::uint8_t> pixels;
    int width = 0, height = 0;
};

TEST_F(UiScreenshot, PanelWithTwoScriptsRadialFillAndSlider)
{
    SceneObject* root = engine.CreateObject("Canvas");
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>();
    RectTransform* panel = Rect(root, "Panel", Vector2(0.5f, 0.5f), Vector2(300, 220), Vector2::Zero());
    panel->GetSceneObject()->AddComponent<Image>()->SetColor(Color(0.2f, 0.2f, 0.25f, 1));

    // Latin on the upper line's left, Cyrillic on the lower line: both must leave strokes.
    RectTransform* latin = Rect(panel->GetSceneObject(), "Latin", Vector2(0.5f, 1), Vector2(280, 40), Vector2(0, -30));
    Text* hello = latin->GetSceneObject()->AddComponent<Text>();
    hello->SetText("Hello");
    hello->SetFontSize(28);
    hello->SetAlignment(TextAnchor::MiddleCenter);
    RectTransform* cyrillic = Rect(panel->GetSceneObject(), "Cyrillic", Vector2(0.5f, 1), Vector2(280, 40), Vector2(0, -75));
    Text* privet = cyrillic->GetSceneObject()->AddComponent<Text>();
    privet->SetText("Привет");
    privet->SetFontSize(28);
    privet->SetAlignment(TextAnchor::MiddleCenter);

    // Three eighths of a radial fill from the bottom, clockwise: the bottom-left quarter and the wedge above it up
    // to the diagonal.
    RectTransform* dial = Rect(panel->GetSceneObject(), "Dial", Vector2(0.25f, 0.3f), Vector2(60, 60), Vector2::Zero());
    Image* fill = dial->GetSceneObject()->AddComponent<Image>();
    fill->SetColor(Color::Red());
    fill->SetType(Image::Type::Filled);
    fill->SetFillMethod(Image::FillMethod::Radial360);
    fill->SetFillAmount(0.375f);

    // A slider half full: green fill over a grey track.
    RectTransform* track = Rect(panel->GetSceneObject(), "Track", Vector2(0.7f, 0.3f), Vector2(100, 20), Vector2::Zero());
    track->GetSceneObject()->AddComponent<Image>()->SetColor(Color::Gray());
    RectTransform* bar = Rect(track->GetSceneObject(), "Fill", Vector2(0, 0), Vector2::Zero(), Vector2::Zero());
    bar->SetPivot(Vector2(0, 0));
    bar->GetSceneObject()->AddComponent<Image>()->SetColor(Color::Green());
    auto* slider = track->GetSceneObject()->AddComponent<Slider>();
    slider->SetFillRect(bar);
    slider->SetValue(0.5f);

    engine.Step(1.0f / 60.0f);
    ASSERT_TRUE(render->CaptureScreen(pixels, width, height));
    ASSERT_EQ(width, 320);
    if (const char* out = std::getenv("VELK_UI_SCREENSHOT")) {
        WritePng(out, width, height, pixels);
    }

    // Panel spans x 10..310, y 10..230. Latin line centred at y 200, Cyrillic at y 155.
    EXPECT_GT(BrightIn(100, 185, 220, 215), 40) << "Latin strokes";
    EXPECT_GT(BrightIn(100, 140, 220, 170), 40) << "Cyrillic strokes";
    EXPECT_EQ(BrightIn(20, 20, 60, 40), 0) << "plain panel below the text";

    // Dial centred at (85, 76).
    struct Probe {
        int x, y;
        bool red;
        const char* where;
    };
    const Probe probes[] = {
        {70, 62, true, "bottom-left quarter"},  {58, 85, true, "wedge left of the diagonal"},
        {75, 100, false, "right of the diagonal"}, {100, 90, false, "top-right quarter"},
        {100, 62, false, "bottom-right quarter"},
    };
    for (const Probe& p : probes) {
        const Color32 c = At(p.x, p.y);
        EXPECT_EQ(c.r > 200 && c.g < 60, p.red) << p.where;
    }

    // Track centred at (220, 76), 100 wide: green left of 220, grey right of it.
    const Color32 left = At(190, 76);
    EXPECT_GT(left.g, 200);
    EXPECT_LT(left.r, 60);
    const Color32 right = At(250, 76);
    EXPECT_NEAR(right.r, 128, 20);
    EXPECT_NEAR(right.g, 128, 20);
}

} // namespace
