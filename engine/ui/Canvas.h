#pragma once

#include "engine/core/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector.h"
#include "engine/render/components/Camera.h"

#include <cstdint>

namespace engine {

class Camera;
class RectTransform;
class UiSystem;

/// Base of the components the UI tree walk looks at (canvases, groups, masks, graphics): one cast per component
/// tells the walk what it holds.
class UiElement : public Component {
public:
    enum class Kind : std::uint8_t { Canvas, Group, Mask, Graphic };
    /// What the element is.
    virtual Kind ElementKind() const = 0;
    /// The element's rectangle transform, added when the object has none.
    RectTransform* GetRectTransform() const;

protected:
    UiElement() = default;
    /// The copy finds its own rectangle transform.
    UiElement(const UiElement& other) : Component(other) {}

private:
    mutable Handle<RectTransform> rect_;
};

enum class RenderMode : std::uint8_t { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

/// Root of a UI tree drawn on top of the cameras. A root canvas covers the screen (its rectangle is the screen
/// divided by the scale factor); a nested canvas draws with its parent unless it overrides sorting. Canvases draw
/// in ascending sorting order; within a canvas the later sibling draws on top.
class Canvas final : public UiElement {
    ENGINE_TYPE(Canvas, Component)

public:
    Canvas() = default;
    ENGINE_CLONEABLE(Canvas)

    Kind ElementKind() const override { return Kind::Canvas; }

    RenderMode GetRenderMode() const { return renderMode_; }
    /// Screen-space canvases are laid out in screen pixels; world-space canvases keep their own rectangle (they are
    /// not drawn yet, but take part in hit tests through their camera).
    void SetRenderMode(RenderMode mode) { renderMode_ = mode; }
    /// The camera events of a camera or world canvas are converted through; nullptr for an overlay.
    Camera* WorldCamera() const { return worldCamera_.Get(); }
    void SetWorldCamera(Camera* camera);
    /// The camera hit tests use: the world camera for a world canvas, nullptr for the screen-space modes.
    const Camera* EventCamera() const;

    /// Draw order among canvases (higher draws on top and is hit first).
    int SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    /// A nested canvas with override sorting draws at its own sorting order instead of inside its parent.
    bool OverrideSorting() const { return overrideSorting_; }
    void SetOverrideSorting(bool on) { overrideSorting_ = on; }
    /// The order this canvas draws at: its own for a root or an overriding canvas, else its parent canvas's.
    int EffectiveSortingOrder() const;

    /// Scale from canvas units to pixels (set by the canvas scaler of the root; nested canvases share the root's).
    float ScaleFactor() const;
    void SetScaleFactor(float scale) { scaleFactor_ = scale > 0.0f ? scale : 1.0f; }
    /// True when no canvas lies above this one.
    bool IsRootCanvas() const;
    /// The topmost canvas above (this one for a root).
    Canvas* RootCanvas() const;
    /// The nearest canvas strictly above this one; nullptr for a root.
    Canvas* ParentCanvas() const;
    /// True when this canvas starts its own draw list (a root, or nested with override sorting).
    bool IsDrawRoot() const { return IsRootCanvas() || overrideSorting_; }

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

    /// The nearest canvas on the object or above it; nullptr when none.
    static Canvas* Of(const Component& component);

private:
    friend class UiSystem;

    RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
    Handle<Camera> worldCamera_;
    int sortingOrder_ = 0;
    bool overrideSorting_ = false;
    float scaleFactor_ = 1.0f;
    std::uint64_t registration_ = 0;
};

/// How a root canvas's scale factor follows the screen.
class CanvasScaler final : public Component {
    ENGINE_TYPE(CanvasScaler, Component)

public:
    enum class ScaleMode : std::uint8_t { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
    enum class ScreenMatchMode : std::uint8_t { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

    CanvasScaler() = default;
    ENGINE_CLONEABLE(CanvasScaler)

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    /// The scale of ConstantPixelSize.
    float scaleFactor = 1.0f;
    /// The screen size the layout was made for (ScaleWithScreenSize).
    Vector2 referenceResolution{800.0f, 600.0f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    /// 0 follows the width, 1 the height, between them a blend in log space.
    float matchWidthOrHeight = 0.0f;
    /// Sprite pixels per canvas unit.
    float referencePixelsPerUnit = 100.0f;

    /// The scale factor for a screen of the given size.
    float ComputeScale(float screenWidth, float screenHeight) const;
};

/// Fades and gates a subtree: alpha multiplies every graphic below; interactable and blocksRaycasts gate the
/// controls and hit tests below unless a lower group ignores its parents.
class CanvasGroup final : public UiElement {
    ENGINE_TYPE(CanvasGroup, Component)

public:
    CanvasGroup() = default;
    ENGINE_CLONEABLE(CanvasGroup)

    Kind ElementKind() const override { return Kind::Group; }

    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    /// Alpha times the alpha of the groups above (up to one that ignores its parents); 1 with no group.
    static float EffectiveAlpha(const Component& from);
    /// False when a group on the object or above turns interaction off.
    static bool AllowsInteraction(const Component& from);
    /// False when a group on the object or above stops hit tests.
    static bool AllowsRaycasts(const Component& from);
};

/// Clips the graphics below it to its rectangle, for drawing and for hit tests (scroll view viewports).
class RectMask2D final : public UiElement {
    ENGINE_TYPE(RectMask2D, Component)

public:
    RectMask2D() = default;
    ENGINE_CLONEABLE(RectMask2D)

    Kind ElementKind() const override { return Kind::Mask; }
    /// The clipping rectangle in world space (the bounds of the world corners).
    Rect WorldClipRect() const;
};

} // namespace engine
