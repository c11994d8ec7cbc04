#pragma once

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSubsystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <string>

namespace engine::uitest {

/// An engine with input and UI, a screen of a chosen size and helpers to build UI trees.
class UiFixture : public ::testing::Test {
protected:
    UiFixture()
    {
        input = engine.AddSubsystem(std::make_unique<InputSubsystem>());
        ui = &UiSystem::Ensure(engine);
        ui->SetScreenSize(800, 600);
        script = &input->Script();
    }

    Canvas* MakeCanvas(const std::string& name = "Canvas", int order = 0)
    {
        SceneObject* o = engine.CreateObject(name);
        o->AddComponent<RectTransform>();
        Canvas* canvas = o->AddComponent<Canvas>();
        canvas->SetSortingOrder(order);
        return canvas;
    }

    /// A child rectangle with fixed anchors at a point, a size and a position.
    static RectTransform* MakeRect(Component& parent, const std::string& name, Vector2 anchor, Vector2 pivot,
                                   Vector2 size, Vector2 position = Vector2::Zero())
    {
        SceneObject* o = parent.GetEngine()->CreateObject(name);
        RectTransform* rect = o->AddComponent<RectTransform>();
        o->GetTransform()->SetParent(parent.GetTransform(), false);
        rect->SetAnchorMin(anchor);
        rect->SetAnchorMax(anchor);
        rect->SetPivot(pivot);
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition(position);
        return rect;
    }

    /// A plain image filling a rectangle placed as MakeRect does.
    static Image* MakeImage(Component& parent, const std::string& name, Vector2 anchor, Vector2 size,
                            Vector2 position = Vector2::Zero())
    {
        RectTransform* rect = MakeRect(parent, name, anchor, Vector2(0.5f, 0.5f), size, position);
        return rect->GetSceneObject()->AddComponent<Image>();
    }

    /// The object under a screen point, or "" when none.
    std::string TopAt(Vector2 point)
    {
        ui->UpdateLayout();
        std::vector<RaycastResult> hits;
        ui->Raycast(point, hits);
        return hits.empty() ? std::string() : hits.front().object->Name();
    }

    void Frames(int n = 1) { engine.RunFrames(n, 1.0f / 60.0f); }

    /// The input frame the next engine frame reads.
    int NextInputFrame() const { return input->System().Frame(); }

    Engine engine;
    InputSubsystem* input = nullptr;
    UiSystem* ui = nullptr;
    ScriptedInputSource* script = nullptr;
};

} // namespace engine::uitest
