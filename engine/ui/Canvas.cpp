/*
 * Works out what UI components inherit through the scene hierarchy: their canvas, its draw order
 * and scale, and the fading and gating of groups, plus a mask's clip rectangle. The lookups climb
 * the parents on each call, so reparenting needs no notification. Canvases also enter and leave
 * the engine's UiSystem as they are enabled and disabled.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

namespace engine {

RectTransform* UiElement::GetRectTransform() const
{
    // The handle is null on first use, also in a clone, whose copy constructor leaves it out; the
    // transform is then found or added and cached in the mutable rect_.
    if (RectTransform* cached = rect_.Get()) {
        return cached;
    }
    SceneObject* object = GetSceneObject();
    if (object == nullptr) {
        return nullptr;
    }
    RectTransform* rect = object->GetComponent<RectTransform>();
    if (rect == nullptr) {
        rect = object->AddComponent<RectTransform>();
    }
    rect_ = rect;
    return rect;
}

// ---- Canvas ----

void Canvas::SetWorldCamera(Camera* camera) { worldCamera_ = camera; }

const Camera* Canvas::EventCamera() const
{
    const Canvas* root = RootCanvas();
    return root->renderMode_ == RenderMode::WorldSpace ? root->worldCamera_.Get() : nullptr;
}

Canvas* Canvas::ParentCanvas() const
{
    const Transform* parent = GetTransform() != nullptr ? GetTransform()->Parent() : nullptr;
    // Searching from the parent transform keeps this canvas from finding itself, which would make
    // RootCanvas loop forever.
    return parent != nullptr ? parent->GetSceneObject()->GetComponentInParent<Canvas>(true) : nullptr;
}

bool Canvas::IsRootCanvas() const { return ParentCanvas() == nullptr; }

Canvas* Canvas::RootCanvas() const
{
    const Canvas* at = this;
    while (Canvas* up = at->ParentCanvas()) {
        at = up;
    }
    return const_cast<Canvas*>(at);
}

int Canvas::EffectiveSortingOrder() const
{
    const Canvas* at = this;
    // Stops at the nearest overriding canvas or at the root. Under a root at order 5, a nested
    // canvas at order 9 yields 5, but 9 once it overrides sorting.
    while (!at->overrideSorting_) {
        const Canvas* up = at->ParentCanvas();
        if (up == nullptr) {
            break;
        }
        at = up;
    }
    return at->sortingOrder_;
}

float Canvas::ScaleFactor() const
{
    const Canvas* root = RootCanvas();
    return root->scaleFactor_;
}

void Canvas::OnCreate() { GetRectTransform(); }

void Canvas::OnEnable()
{
    if (Engine* engine = GetEngine()) {
        UiSystem::Ensure(*engine).RegisterCanvas(*this);
    }
}

void Canvas::OnDisable()
{
    if (Engine* engine = GetEngine()) {
        if (UiSystem* ui = UiSystem::Of(*engine)) {
            ui->UnregisterCanvas(*this);
        }
    }
}

Canvas* Canvas::Of(const Component& component)
{
    const SceneObject* object = component.GetSceneObject();
    return object != nullptr ? object->GetComponentInParent<Canvas>(true) : nullptr;
}

// ---- CanvasScaler ----

float CanvasScaler::ComputeScale(float screenWidth, float screenHeight) const
{
    if (uiScaleMode == ScaleMode::ConstantPixelSize) {
        return scaleFactor > 0.0f ? scaleFactor : 1.0f;
    }
    // Keeps zero or negative sizes away from the divisions and logarithms below.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenWidth <= 0 || screenHeight <= 0) {
        return 1.0f;
    }
    // Example: 1600x600 on an 800x600 reference gives wide 2 and high 1. Expand picks 1, Shrink 2,
    // and a match of 0.5 gives 2^0.5, about 1.41.
    const float wide = screenWidth / referenceResolution.x;
    const float high = screenHeight / referenceResolution.y;
    switch (screenMatchMode) {
    case ScreenMatchMode::Expand:
        return std::min(wide, high);
    case ScreenMatchMode::Shrink:
        return std::max(wide, high);
    case ScreenMatchMode::MatchWidthOrHeight:
    default: {
        // Blending in log space keeps a 2x wider and 2x narrower screen symmetric.
        const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
        const float log = std::log2(wide) + (std::log2(high) - std::log2(wide)) * match;
        return std::exp2(log);
    }
    }
}

// ---- CanvasGroup ----

namespace {

template <class Visit>
void WalkGroups(const Component& from, Visit&& visit)
{
    for (const Transform* at = from.GetTransform(); at != nullptr; at = at->Parent()) {
        const CanvasGroup* group = at->GetSceneObject()->GetComponent<CanvasGroup>();
        if (group == nullptr || !group->IsActiveAndEnabled()) {
            continue;
        }
        // The visit comes first, so a group that ignores its parents still counts itself. A
        // disabled group never gets here, so its ignoreParentGroups has no effect.
        if (!visit(*group) || group->ignoreParentGroups) {
            return;
        }
    }
}

} // namespace

float CanvasGroup::EffectiveAlpha(const Component& from)
{
    float alpha = 1.0f;
    // Returning true keeps the walk going: two nested groups of 0.5 yield 0.25.
    WalkGroups(from, [&](const CanvasGroup& group) {
        alpha *= group.alpha;
        return true;
    });
    return alpha;
}

bool CanvasGroup::AllowsInteraction(const Component& from)
{
    bool allowed = true;
    WalkGroups(from, [&](const CanvasGroup& group) {
        // Plain assignment suffices: the walk ends at the first false, so only true values can be
        // overwritten.
        allowed = group.interactable;
        return allowed;
    });
    return allowed;
}

bool CanvasGroup::AllowsRaycasts(const Component& from)
{
    bool allowed = true;
    WalkGroups(from, [&](const CanvasGroup& group) {
        allowed = group.blocksRaycasts;
        return allowed;
    });
    return allowed;
}

// ---- RectMask2D ----

Rect RectMask2D::WorldClipRect() const
{
    Vector3 corners[4];
    GetRectTransform()->GetWorldCorners(corners);
    // Seeding from a corner rather than 0 keeps the origin out of the bounds. A rotated rectangle
    // gets bounds larger than itself: a 2x2 square turned 45 degrees in the plane gives about
    // 2.83x2.83.
    float xmin = corners[0].x, xmax = corners[0].x, ymin = corners[0].y, ymax = corners[0].y;
    for (const Vector3& c : corners) {
        xmin = std::min(xmin, c.x);
        xmax = std::max(xmax, c.x);
        ymin = std::min(ymin, c.y);
        ymax = std::max(ymax, c.y);
    }
    return Rect::MinMaxRect(xmin, ymin, xmax, ymax);
}

} // namespace engine
