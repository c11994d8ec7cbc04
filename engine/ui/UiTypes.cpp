/*
 * Describes the UI components to the type registry, so that their settings can be reached by text
 * name. A block per component hands the builder t its names, each with either a getter and setter
 * or a pointer to the member. A property write runs the component's own setter, while a field is
 * written with nothing to react to it; Toggle and Slider follow up with an after-load step.
 * RegisterUiTypes then asks for the type of every component described here. Enum settings rely on
 * the value names in UiTypes.h.
 */
#include "engine/ui/UiTypes.h"

#include "engine/core/ReflectionMath.h"
#include "engine/ui/Dropdown.h"


// These settings go through setters, so a loaded rectangle takes the same path as one changed by
// code. Content refers to the strings, so an accessor may be renamed as long as its string stays.
ENGINE_REFLECT(engine::RectTransform, "engine.RectTransform")
{
    using R = engine::RectTransform;
    t.Property("anchorMin", &R::AnchorMin, &R::SetAnchorMin);
    t.Property("anchorMax", &R::AnchorMax, &R::SetAnchorMax);
    t.Property("pivot", &R::Pivot, &R::SetPivot);
    t.Property("sizeDelta", &R::SizeDelta, &R::SetSizeDelta);
    t.Property("anchoredPosition", &R::AnchoredPosition, &R::SetAnchoredPosition);
}

ENGINE_REFLECT(engine::Canvas, "engine.Canvas")
{
    using C = engine::Canvas;
    t.Property("renderMode", &C::GetRenderMode, &C::SetRenderMode);
    t.Property("sortingOrder", &C::SortingOrder, &C::SetSortingOrder);
    t.Property("overrideSorting", &C::OverrideSorting, &C::SetOverrideSorting);
}

ENGINE_REFLECT(engine::CanvasScaler, "engine.CanvasScaler")
{
    // ENGINE_FIELD gets just the member, so the member's own name serves as the content name.
    // Renaming the member renames the setting, unlike t.Field and t.Property, where the string is
    // given apart.
    ENGINE_FIELD(uiScaleMode);
    ENGINE_FIELD(scaleFactor);
    ENGINE_FIELD(referenceResolution);
    ENGINE_FIELD(screenMatchMode);
    ENGINE_FIELD(matchWidthOrHeight);
    ENGINE_FIELD(referencePixelsPerUnit);
}

ENGINE_REFLECT(engine::CanvasGroup, "engine.CanvasGroup")
{
    ENGINE_FIELD(alpha);
    ENGINE_FIELD(interactable);
    ENGINE_FIELD(blocksRaycasts);
    ENGINE_FIELD(ignoreParentGroups);
}

// The mask has no settings to list, but the block still gives it a name, and RegisterUiTypes asks
// for its type like the others.
ENGINE_REFLECT(engine::RectMask2D, "engine.RectMask2D") {}

ENGINE_REFLECT(engine::Image, "engine.Image")
{
    using I = engine::Image;
    t.Property("color", &I::GetColor, &I::SetColor);
    t.Property("raycastTarget", &I::RaycastTarget, &I::SetRaycastTarget);
    t.Property("type", &I::GetType, &I::SetType);
    t.Property("fillMethod", &I::GetFillMethod, &I::SetFillMethod);
    t.Property("fillOrigin", &I::FillOrigin, &I::SetFillOrigin);
    t.Property("fillClockwise", &I::FillClockwise, &I::SetFillClockwise);
    t.Property("fillAmount", &I::FillAmount, &I::SetFillAmount);
    t.Property("preserveAspect", &I::PreserveAspect, &I::SetPreserveAspect);
    t.Property("fillCenter", &I::FillCenter, &I::SetFillCenter);
}

ENGINE_REFLECT(engine::RawImage, "engine.RawImage")
{
    using I = engine::RawImage;
    t.Property("color", &I::GetColor, &I::SetColor);
    t.Property("raycastTarget", &I::RaycastTarget, &I::SetRaycastTarget);
    t.Property("uvRect", &I::UvRect, &I::SetUvRect);
}

ENGINE_REFLECT(engine::Text, "engine.Text")
{
    using X = engine::Text;
    t.Property("text", &X::GetText, &X::SetText);
    t.Property("color", &X::GetColor, &X::SetColor);
    t.Property("raycastTarget", &X::RaycastTarget, &X::SetRaycastTarget);
    t.Property("fontSize", &X::FontSize, &X::SetFontSize);
    t.Property("alignment", &X::Alignment, &X::SetAlignment);
    t.Property("horizontalOverflow", &X::HorizontalOverflow, &X::SetHorizontalOverflow);
    t.Property("verticalOverflow", &X::VerticalOverflow, &X::SetVerticalOverflow);
    t.Property("supportRichText", &X::SupportRichText, &X::SetSupportRichText);
    t.Property("lineSpacing", &X::LineSpacing, &X::SetLineSpacing);
}

ENGINE_REFLECT(engine::Button, "engine.Button")
{
    using B = engine::Button;
    t.Property("interactable", &B::Interactable, &B::SetInteractable);
    t.Field("targetGraphic", &B::targetGraphic_);
}

ENGINE_REFLECT(engine::Toggle, "engine.Toggle")
{
    using G = engine::Toggle;
    t.Property("interactable", &G::Interactable, &G::SetInteractable);
    // Uses the setter without notification, so restoring a state does not call onValueChanged
    // listeners as if a user had tapped.
    t.Property("isOn", &G::IsOn, &G::SetIsOnWithoutNotify);
    t.Field("targetGraphic", &G::targetGraphic_);
    t.Field("graphic", &G::graphic_);
    // isOn is listed before graphic, and graphic is written with no setter, so Show runs once both
    // are in place.
    t.AfterLoad(&G::Show);
}

ENGINE_REFLECT(engine::Slider, "engine.Slider")
{
    using S = engine::Slider;
    t.Property("interactable", &S::Interactable, &S::SetInteractable);
    t.Property("direction", &S::GetDirection, &S::SetDirection);
    t.Property("minValue", &S::MinValue, &S::SetMinValue);
    t.Property("maxValue", &S::MaxValue, &S::SetMaxValue);
    t.Property("wholeNumbers", &S::WholeNumbers, &S::SetWholeNumbers);
    // Listed after the range and wholeNumbers, which limit what a value may be. Keep that order,
    // so that a reader going down the list has the limits in place first. Listeners are not told.
    t.Property("value", &S::Value, &S::SetValueWithoutNotify);
    t.Field("targetGraphic", &S::targetGraphic_);
    t.Field("fillRect", &S::fill_);
    t.Field("handleRect", &S::handle_);
    // fillRect and handleRect are plain fields, so the visuals are brought up to date once after
    // loading.
    t.AfterLoad(&S::UpdateVisuals);
}

ENGINE_REFLECT(engine::ScrollRect, "engine.ScrollRect")
{
    using S = engine::ScrollRect;
    t.Field("content", &S::content_);
    t.Field("viewport", &S::viewport_);
    ENGINE_FIELD(horizontal);
    ENGINE_FIELD(vertical);
    ENGINE_FIELD(movementType);
    ENGINE_FIELD(elasticity);
    ENGINE_FIELD(inertia);
    ENGINE_FIELD(decelerationRate);
    ENGINE_FIELD(scrollSensitivity);
}

ENGINE_REFLECT(engine::Dropdown, "engine.Dropdown")
{
    using D = engine::Dropdown;
    t.Property("interactable", &D::Interactable, &D::SetInteractable);
    t.Field("targetGraphic", &D::targetGraphic_);
    t.Field("captionText", &D::captionText_);
    t.Field("captionImage", &D::captionImage_);
    t.Field("template", &D::template_);
    t.Field("itemTemplate", &D::itemTemplate_);
    ENGINE_FIELD(listSortingOrder);
}

ENGINE_REFLECT(engine::LayoutElement, "engine.LayoutElement")
{
    ENGINE_FIELD(ignoreLayout);
    ENGINE_FIELD(minWidth);
    ENGINE_FIELD(minHeight);
    ENGINE_FIELD(preferredWidth);
    ENGINE_FIELD(preferredHeight);
    ENGINE_FIELD(flexibleWidth);
    ENGINE_FIELD(flexibleHeight);
    ENGINE_FIELD(layoutPriority);
}

namespace {

// Both layout groups share these settings, so they are listed once for a T that has these members.
// A name changed here changes for both groups.
template <class T>
void GroupFields(engine::TypeBuilder<T>& t)
{
    t.Field("spacing", &T::spacing);
    t.Field("childAlignment", &T::childAlignment);
    t.Field("childControlWidth", &T::childControlWidth);
    t.Field("childControlHeight", &T::childControlHeight);
    t.Field("childForceExpandWidth", &T::childForceExpandWidth);
    t.Field("childForceExpandHeight", &T::childForceExpandHeight);
    // padding is one member with four sides, so it is split into four float settings. Writing 8 to
    // paddingLeft sets padding.left to 8 and leaves the other three sides alone.
    t.Property("paddingLeft", [](const T& g) { return g.padding.left; }, [](T& g, float v) { g.padding.left = v; });
    t.Property("paddingRight", [](const T& g) { return g.padding.right; }, [](T& g, float v) { g.padding.right = v; });
    t.Property("paddingTop", [](const T& g) { return g.padding.top; }, [](T& g, float v) { g.padding.top = v; });
    t.Property("paddingBottom", [](const T& g) { return g.padding.bottom; }, [](T& g, float v) { g.padding.bottom = v; });
}

} // namespace

ENGINE_REFLECT(engine::HorizontalLayoutGroup, "engine.HorizontalLayoutGroup") { GroupFields(t); }

ENGINE_REFLECT(engine::VerticalLayoutGroup, "engine.VerticalLayoutGroup") { GroupFields(t); }

ENGINE_REFLECT(engine::ContentSizeFitter, "engine.ContentSizeFitter")
{
    ENGINE_FIELD(horizontalFit);
    ENGINE_FIELD(verticalFit);
}

namespace engine {

// The returned types are dropped, as the calls are made for their effect of registering the type.
// A new component needs a block above and a line here.
void RegisterUiTypes()
{
    TypeOf<RectTransform>();
    TypeOf<Canvas>();
    TypeOf<CanvasScaler>();
    TypeOf<CanvasGroup>();
    TypeOf<RectMask2D>();
    TypeOf<Image>();
    TypeOf<RawImage>();
    TypeOf<Text>();
    TypeOf<Button>();
    TypeOf<Toggle>();
    TypeOf<Slider>();
    TypeOf<ScrollRect>();
    TypeOf<Dropdown>();
    TypeOf<LayoutElement>();
    TypeOf<HorizontalLayoutGroup>();
    TypeOf<VerticalLayoutGroup>();
    TypeOf<ContentSizeFitter>();
}

} // namespace engine
