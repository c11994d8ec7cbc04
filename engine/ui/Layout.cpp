/*
 * Measures rectangles and places them: the size queries pick one winning value per object and
 * axis, and groups and fitters turn such values into calls on RectTransform. Axis 0 is horizontal
 * and axis 1 vertical throughout. A layout group plays both roles, so a size query recurses
 * through nested groups, which measure their children again on each request. Within a group,
 * CalcAlongAxis fills children_ and the totals, and SetChildrenAlongAxis must follow it for the
 * same axis because it relies on both.
 */
#include "engine/ui/Layout.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <limits>

namespace engine {

// ---- sizes ----

namespace LayoutUtility {

namespace {

enum class Which { Min, Preferred, Flexible };

float Query(ILayoutElement& e, int axis, Which which)
{
    switch (which) {
    case Which::Min:
        return axis == 0 ? e.MinWidth() : e.MinHeight();
    case Which::Preferred:
        return axis == 0 ? e.PreferredWidth() : e.PreferredHeight();
    case Which::Flexible:
    default:
        return axis == 0 ? e.FlexibleWidth() : e.FlexibleHeight();
    }
}

// Returns -1 for no answer. An enabled Text is taken first, so an Image on the same object is then
// not looked at.
float Graphics(const RectParts& parts, int axis, Which which, bool& found)
{
    if (which == Which::Flexible) {
        return -1.0f;
    }
    if (Text* text = parts.text; text != nullptr && text->IsActiveAndEnabled()) {
        found = true;
        if (which == Which::Min) {
            return 0.0f;
        }
        return axis == 0 ? text->PreferredWidth() : text->PreferredHeight();
    }
    if (const Image* image = parts.image; image != nullptr && image->IsActiveAndEnabled() && image->GetSprite()) {
        found = true;
        if (which == Which::Min) {
            return 0.0f;
        }
        return image->GetSprite()->PixelSize()[axis];
    }
    return -1.0f;
}

// Example: a text prefers 80 at priority 0 and a LayoutElement at priority 1 says 50, so the
// result is 50, though it is smaller. If the element says -1 it is skipped and 80 stands. Values
// are compared by size only at equal priority, where the larger wins.
float Get(const RectTransform& rect, int axis, Which which, float fallback)
{
    const RectParts& parts = rect.Parts();
    // The highest priority wins; a value below 0 means "not set" and lets lower priorities answer.
    int bestPriority = std::numeric_limits<int>::min();
    float best = fallback;
    bool found = false;
    // The graphic enters at priority 0 before the components, so an element of priority 0 can only
    // raise its value and one of negative priority can't replace it.
    const float graphic = Graphics(parts, axis, which, found);
    if (found && graphic >= 0.0f) {
        bestPriority = 0;
        best = graphic;
    }
    for (const auto& [component, element] : parts.layout) {
        if (!component->IsActiveAndEnabled()) {
            continue;
        }
        const float value = Query(*element, axis, which);
        if (value < 0.0f) {
            continue;
        }
        const int priority = element->LayoutPriority();
        if (priority > bestPriority) {
            bestPriority = priority;
            best = value;
        } else if (priority == bestPriority) {
            best = std::max(best, value);
        }
    }
    return best;
}

} // namespace

float GetMinSize(const RectTransform& rect, int axis) { return std::max(0.0f, Get(rect, axis, Which::Min, 0.0f)); }

float GetPreferredSize(const RectTransform& rect, int axis)
{
    // Preferred is never below the minimum: a minimum of 100 with a preferred 60 gives 100.
    return std::max(GetMinSize(rect, axis), Get(rect, axis, Which::Preferred, 0.0f));
}

float GetFlexibleSize(const RectTransform& rect, int axis) { return Get(rect, axis, Which::Flexible, -1.0f); }

} // namespace LayoutUtility

// ---- running ----

namespace LayoutRebuilder {

namespace {

int Depth(const Component& c)
{
    int depth = 0;
    for (const Transform* at = c.GetTransform(); at != nullptr; at = at->Parent()) {
        ++depth;
    }
    return depth;
}

// Stops at an inactive object, which leaves out its whole subtree. The order found matters only as
// a tie-breaker, since Run sorts by depth.
void Collect(const Transform& at, std::vector<ILayoutController*>& out)
{
    const SceneObject* object = at.GetSceneObject();
    if (!object->ActiveInHierarchy()) {
        return;
    }
    for (int i = 0; i < object->ComponentCount(); ++i) {
        Component* c = object->GetComponentAt(i);
        if (auto* controller = dynamic_cast<ILayoutController*>(c); controller != nullptr && c->IsActiveAndEnabled()) {
            out.push_back(controller);
        }
    }
    for (const Transform* child : at.Children()) {
        Collect(*child, out);
    }
}

} // namespace

void Run(std::span<ILayoutController* const> controllers)
{
    struct Entry {
        ILayoutController* controller;
        int depth;
        int pass;
        std::size_t index;
    };
    // The buffer keeps its capacity between runs on a thread. A controller must not call Run from
    // ApplyLayout on that thread, because clearing the list would break the loop that is walking
    // it.
    thread_local std::vector<Entry> order;
    order.clear();
    for (std::size_t i = 0; i < controllers.size(); ++i) {
        ILayoutController* c = controllers[i];
        if (c->LayoutOwner().IsActiveAndEnabled()) {
            order.push_back({c, Depth(c->LayoutOwner()), c->LayoutPass(), i});
        }
    }
    // Children first, so a parent sees its children's final sizes; within one object fitters before groups.
    std::sort(order.begin(), order.end(), [](const Entry& a, const Entry& b) {
        if (a.depth != b.depth) {
            return a.depth > b.depth;
        }
        if (a.pass != b.pass) {
            return a.pass < b.pass;
        }
        // std::sort isn't stable, so the original index decides ties and keeps the order
        // repeatable.
        return a.index < b.index;
    });
    for (const Entry& e : order) {
        e.controller->ApplyLayout();
    }
}

void ForceRebuildLayoutImmediate(RectTransform& rect)
{
    std::vector<ILayoutController*> found;
    Collect(*rect.GetTransform(), found);
    Run(found);
}

} // namespace LayoutRebuilder

// ---- groups ----

void LayoutGroup::OnEnable()
{
    if (Engine* engine = GetEngine()) {
        UiSystem::Ensure(*engine).RegisterLayout(*this);
    }
}

void LayoutGroup::OnDisable()
{
    if (Engine* engine = GetEngine()) {
        if (UiSystem* ui = UiSystem::Of(*engine)) {
            ui->UnregisterLayout(*this);
        }
    }
}

void LayoutGroup::CollectChildren()
{
    // Rebuilt in child order, which becomes the placing order. Children that are left out keep
    // their rectangle and take up neither room nor spacing.
    children_.clear();
    for (const Transform* child : GetTransform()->Children()) {
        const SceneObject* object = child->GetSceneObject();
        if (!object->ActiveInHierarchy()) {
            continue;
        }
        RectTransform* rect = RectTransform::Of(*object);
        if (rect == nullptr) {
            continue;
        }
        const LayoutElement* element = rect->Parts().layoutElement;
        if (element != nullptr && element->IsActiveAndEnabled() && element->ignoreLayout) {
            continue;
        }
        children_.push_back(rect);
    }
}

// A child whose size the group doesn't control reports its sizeDelta as both minimum and
// preferred, so it can't shrink. Force expand still gives it a weight of at least 1: its slot may
// grow, while the child keeps its size and is aligned within the slot.
void LayoutGroup::ChildSizes(RectTransform& child, int axis, float& min, float& preferred, float& flexible) const
{
    const bool control = axis == 0 ? childControlWidth : childControlHeight;
    const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    if (!control) {
        min = child.SizeDelta()[axis];
        preferred = min;
        flexible = 0;
    } else {
        min = LayoutUtility::GetMinSize(child, axis);
        preferred = LayoutUtility::GetPreferredSize(child, axis);
        flexible = std::max(0.0f, LayoutUtility::GetFlexibleSize(child, axis));
    }
    if (expand) {
        flexible = std::max(flexible, 1.0f);
    }
}

float LayoutGroup::AlignmentOnAxis(int axis) const
{
    // Relies on the anchor values running row by row, three to a row: for value 5, 5 % 3 = 2 gives
    // x 1, and 5 / 3 = 1 gives y 0.5.
    const int a = static_cast<int>(childAlignment);
    // x: left 0, centre 0.5, right 1; y counts from the top: upper 0, middle 0.5, lower 1.
    return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

LayoutGroup::Totals LayoutGroup::CalcAlongAxis(int axis)
{
    CollectChildren();
    const float pad = axis == 0 ? padding.left + padding.right : padding.top + padding.bottom;
    // Sizes add up on the axis the children are lined up on; across it the largest child decides.
    // A row with padding 5 and 5, spacing 10 and preferred widths 50 and 30 sums to 10 + 60 + 40 =
    // 110, and dropping the last spacing leaves 100.
    const bool along = (axis == 1) == vertical_;
    Totals t{pad, pad, 0};
    for (RectTransform* child : children_) {
        float min = 0, preferred = 0, flexible = 0;
        ChildSizes(*child, axis, min, preferred, flexible);
        if (!along) {
            t.min = std::max(min + pad, t.min);
            t.preferred = std::max(preferred + pad, t.preferred);
            t.flexible = std::max(flexible, t.flexible);
        } else {
            t.min += min + spacing;
            t.preferred += preferred + spacing;
            t.flexible += flexible;
        }
    }
    if (along && !children_.empty()) {
        t.min -= spacing;
        t.preferred -= spacing;
    }
    t.preferred = std::max(t.min, t.preferred);
    return t;
}

float LayoutGroup::StartOffset(int axis, float requiredWithoutPadding) const
{
    const float required = requiredWithoutPadding + (axis == 0 ? padding.left + padding.right : padding.top + padding.bottom);
    // The object must have a RectTransform here; SetChildrenAlongAxis checks that before calling.
    // With width 200, padding 10 on both sides and 80 required, the surplus is 100, and centred
    // content starts at 10 + 50 = 60.
    const float available = RectTransform::Of(*GetSceneObject())->Size()[axis];
    const float surplus = available - required;
    return (axis == 0 ? padding.left : padding.top) + surplus * AlignmentOnAxis(axis);
}

void LayoutGroup::SetChildrenAlongAxis(int axis, const Totals& totals)
{
    RectTransform* self = RectTransform::Of(*GetSceneObject());
    if (self == nullptr) {
        return;
    }
    const float size = self->Size()[axis];
    const bool control = axis == 0 ? childControlWidth : childControlHeight;
    const float alignment = AlignmentOnAxis(axis);
    const bool along = (axis == 1) == vertical_;
    const RectEdge edge = axis == 0 ? RectEdge::Left : RectEdge::Top;
    // An uncontrolled child keeps its own size inside the slot: with a slot of 100, an own size of
    // 40 and alignment 0.5 it starts 30 into the slot.
    const auto place = [&](RectTransform& child, float position, float childSize) {
        if (control) {
            child.SetInsetAndSizeFromParentEdge(edge, position, childSize);
        } else {
            const float own = child.SizeDelta()[axis];
            child.SetInsetAndSizeFromParentEdge(edge, position + (childSize - own) * alignment, own);
        }
    };
    if (!along) {
        const float inner = size - (axis == 0 ? padding.left + padding.right : padding.top + padding.bottom);
        for (RectTransform* child : children_) {
            float min = 0, preferred = 0, flexible = 0;
            ChildSizes(*child, axis, min, preferred, flexible);
            // With inner 80, minimum 20 and preferred 50 the child gets 50, or 80 if it is
            // flexible; a minimum of 100 gives 100 and overflows. The max calls keep the upper
            // bound from dropping below min, which std::clamp requires.
            const float required = std::clamp(inner, min, flexible > 0 ? std::max(min, size) : std::max(min, preferred));
            place(*child, StartOffset(axis, required), required);
        }
        return;
    }
    float position = axis == 0 ? padding.left : padding.top;
    float flexibleMultiplier = 0;
    // Room beyond the preferred total moves the whole block by the alignment when no child is
    // flexible. Otherwise it is split by weight: a surplus of 100 over a total weight of 4 gives
    // 25 per unit.
    const float surplus = size - totals.preferred;
    if (surplus > 0) {
        if (totals.flexible == 0) {
            position = StartOffset(axis, totals.preferred - (axis == 0 ? padding.left + padding.right : padding.top + padding.bottom));
        } else {
            flexibleMultiplier = surplus / totals.flexible;
        }
    }
    float minMaxLerp = 0;
    // Equal totals would divide by zero. A size of 150 between 100 and 200 gives 0.5, so each
    // child gets half of the way from minimum to preferred. Below the minimum total the factor is
    // 0, and the children overflow at their minimum sizes.
    if (totals.min != totals.preferred) {
        minMaxLerp = Mathf::Clamp01((size - totals.min) / (totals.preferred - totals.min));
    }
    for (RectTransform* child : children_) {
        float min = 0, preferred = 0, flexible = 0;
        ChildSizes(*child, axis, min, preferred, flexible);
        float childSize = min + (preferred - min) * minMaxLerp;
        childSize += flexible * flexibleMultiplier;
        place(*child, position, childSize);
        position += childSize + spacing;
    }
}

void LayoutGroup::ApplyLayout()
{
    // Widths are applied before heights are measured, so a height that depends on the width is
    // asked for at the new width.
    for (int axis = 0; axis < 2; ++axis) {
        const Totals totals = CalcAlongAxis(axis);
        SetChildrenAlongAxis(axis, totals);
    }
}

// Nothing is cached: each of these getters refills this group's children_. The loops over
// children_ stay valid because they query the children, not the group itself.
float LayoutGroup::MinWidth() { return CalcAlongAxis(0).min; }
float LayoutGroup::PreferredWidth() { return CalcAlongAxis(0).preferred; }
float LayoutGroup::FlexibleWidth() { return CalcAlongAxis(0).flexible; }
float LayoutGroup::MinHeight() { return CalcAlongAxis(1).min; }
float LayoutGroup::PreferredHeight() { return CalcAlongAxis(1).preferred; }
float LayoutGroup::FlexibleHeight() { return CalcAlongAxis(1).flexible; }

// ---- fitter ----

void ContentSizeFitter::OnEnable()
{
    if (Engine* engine = GetEngine()) {
        UiSystem::Ensure(*engine).RegisterLayout(*this);
    }
}

void ContentSizeFitter::OnDisable()
{
    if (Engine* engine = GetEngine()) {
        if (UiSystem* ui = UiSystem::Of(*engine)) {
            ui->UnregisterLayout(*this);
        }
    }
}

void ContentSizeFitter::ApplyLayout()
{
    RectTransform* rect = RectTransform::Of(*GetSceneObject());
    if (rect == nullptr) {
        return;
    }
    // Width is fitted before height is measured. Since the fitter's pass comes before the group's,
    // a group on the same object then places its children in the fitted rectangle.
    const FitMode modes[2] = {horizontalFit, verticalFit};
    for (int axis = 0; axis < 2; ++axis) {
        if (modes[axis] == FitMode::Unconstrained) {
            continue;
        }
        const float size = modes[axis] == FitMode::MinSize ? LayoutUtility::GetMinSize(*rect, axis)
                                                           : LayoutUtility::GetPreferredSize(*rect, axis);
        rect->SetSizeWithCurrentAnchors(axis == 0 ? RectAxis::Horizontal : RectAxis::Vertical, size);
    }
}

} // namespace engine
