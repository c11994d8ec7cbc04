#pragma once

#include "engine/core/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <span>
#include <vector>

namespace engine {

/// Something that reports its sizes to layout groups and fitters (texts, images, layout elements, groups).
class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual float MinWidth() { return 0.0f; }
    virtual float PreferredWidth() { return 0.0f; }
    virtual float FlexibleWidth() { return -1.0f; }
    virtual float MinHeight() { return 0.0f; }
    virtual float PreferredHeight() { return 0.0f; }
    virtual float FlexibleHeight() { return -1.0f; }
    /// The element with the highest priority on an object decides (a LayoutElement overrides texts and images).
    virtual int LayoutPriority() const { return 0; }
};

/// Something that sizes or places rectangles (groups and fitters); the UI system runs every enabled controller
/// each frame, deeper ones first, and LayoutRebuilder does it on demand.
class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    /// Sizes or places now.
    virtual void ApplyLayout() = 0;
    /// The component (for its place in the hierarchy and its enabled state).
    virtual const Component& LayoutOwner() const = 0;
    /// Within one object, fitters (0) run before groups (1).
    virtual int LayoutPass() const = 0;
};

/// Layout sizes of an object: the values of its highest-priority layout element (an unset value of -1 falls
/// through to the next); 0 min and preferred, -1 flexible when none.
namespace LayoutUtility {
float GetMinSize(const RectTransform& rect, int axis);
float GetPreferredSize(const RectTransform& rect, int axis);
float GetFlexibleSize(const RectTransform& rect, int axis);
} // namespace LayoutUtility

/// Runs layout controllers.
namespace LayoutRebuilder {
/// Lays out `rect`'s subtree now (fitters and groups at and below it), so that sizes read right after are final.
void ForceRebuildLayoutImmediate(RectTransform& rect);
/// Runs the given controllers, deeper ones first (the UI system calls it every frame).
void Run(std::span<ILayoutController* const> controllers);
} // namespace LayoutRebuilder

/// Overrides the sizes an object reports (or keeps it out of its parent's layout).
class LayoutElement final : public Component, public ILayoutElement {
    ENGINE_TYPE(LayoutElement, Component)

public:
    LayoutElement() = default;
    ENGINE_CLONEABLE(LayoutElement)

    bool ignoreLayout = false;
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;
    int layoutPriority = 1;

    float MinWidth() override { return minWidth; }
    float PreferredWidth() override { return preferredWidth; }
    float FlexibleWidth() override { return flexibleWidth; }
    float MinHeight() override { return minHeight; }
    float PreferredHeight() override { return preferredHeight; }
    float FlexibleHeight() override { return flexibleHeight; }
    int LayoutPriority() const override { return layoutPriority; }
};

/// Inner margins of a layout group.
struct LayoutPadding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

/// Places the active children of its object in a row or a column with spacing, alignment, and optionally
/// controls and expands their sizes.
class LayoutGroup : public Component, public ILayoutController, public ILayoutElement {
public:
    LayoutPadding padding;
    float spacing = 0.0f;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    bool childControlWidth = true;
    bool childControlHeight = true;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;

    void ApplyLayout() override;
    const Component& LayoutOwner() const override { return *this; }
    int LayoutPass() const override { return 1; }

    float MinWidth() override;
    float PreferredWidth() override;
    float FlexibleWidth() override;
    float MinHeight() override;
    float PreferredHeight() override;
    float FlexibleHeight() override;

    void OnEnable() override;
    void OnDisable() override;

protected:
    explicit LayoutGroup(bool vertical) : vertical_(vertical) {}
    LayoutGroup(const LayoutGroup&) = default;

private:
    struct Totals {
        float min = 0, preferred = 0, flexible = 0;
    };
    void CollectChildren();
    Totals CalcAlongAxis(int axis);
    void SetChildrenAlongAxis(int axis, const Totals& totals);
    void ChildSizes(RectTransform& child, int axis, float& min, float& preferred, float& flexible) const;
    float StartOffset(int axis, float requiredWithoutPadding) const;
    float AlignmentOnAxis(int axis) const;

    bool vertical_;
    std::vector<RectTransform*> children_;
};

/// A row: children left to right.
class HorizontalLayoutGroup final : public LayoutGroup {
    ENGINE_TYPE(HorizontalLayoutGroup, Component)

public:
    HorizontalLayoutGroup() : LayoutGroup(false) {}
    ENGINE_CLONEABLE(HorizontalLayoutGroup)
};

/// A column: children top to bottom.
class VerticalLayoutGroup final : public LayoutGroup {
    ENGINE_TYPE(VerticalLayoutGroup, Component)

public:
    VerticalLayoutGroup() : LayoutGroup(true) {}
    ENGINE_CLONEABLE(VerticalLayoutGroup)
};

/// Sizes its rectangle to its content's minimum or preferred size (a text, or a layout group on the object).
class ContentSizeFitter final : public Component, public ILayoutController {
    ENGINE_TYPE(ContentSizeFitter, Component)

public:
    enum class FitMode : std::uint8_t { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

    ContentSizeFitter() = default;
    ENGINE_CLONEABLE(ContentSizeFitter)

    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void ApplyLayout() override;
    const Component& LayoutOwner() const override { return *this; }
    int LayoutPass() const override { return 0; }

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace engine
