/*
 * Gives the UI enums their text names and declares the call that registers the UI components. Each
 * ENGINE_ENUM entry ties an enum to a type name and lists pairs of text and value. The property
 * lists in UiTypes.cpp use these enums for settings such as renderMode, type and alignment, and
 * include this header first. Include it too where other code describes a setting of one of these
 * enum types.
 */
#pragma once

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"

namespace engine {

// Each pair holds the text first and the enumerator second, and the two may differ: changing a
// string breaks content that uses the old one, while renaming an enumerator does not. A value
// added to one of these enums needs a pair here to have a text name. Nested enums carry their
// owner in the type name, as in "engine.Slider.Direction". A text has meaning just within its
// enum: "Overflow" stands in both the horizontal and the vertical wrap lists.
ENGINE_ENUM(RenderMode, "engine.RenderMode", {"ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay},
            {"ScreenSpaceCamera", RenderMode::ScreenSpaceCamera}, {"WorldSpace", RenderMode::WorldSpace})
ENGINE_ENUM(CanvasScaler::ScaleMode, "engine.CanvasScaler.ScaleMode",
            {"ConstantPixelSize", CanvasScaler::ScaleMode::ConstantPixelSize},
            {"ScaleWithScreenSize", CanvasScaler::ScaleMode::ScaleWithScreenSize})
ENGINE_ENUM(CanvasScaler::ScreenMatchMode, "engine.CanvasScaler.ScreenMatchMode",
            {"MatchWidthOrHeight", CanvasScaler::ScreenMatchMode::MatchWidthOrHeight},
            {"Expand", CanvasScaler::ScreenMatchMode::Expand}, {"Shrink", CanvasScaler::ScreenMatchMode::Shrink})
ENGINE_ENUM(Image::Type, "engine.Image.Type", {"Simple", Image::Type::Simple}, {"Sliced", Image::Type::Sliced},
            {"Tiled", Image::Type::Tiled}, {"Filled", Image::Type::Filled})
ENGINE_ENUM(Image::FillMethod, "engine.Image.FillMethod", {"Horizontal", Image::FillMethod::Horizontal},
            {"Vertical", Image::FillMethod::Vertical}, {"Radial90", Image::FillMethod::Radial90},
            {"Radial180", Image::FillMethod::Radial180}, {"Radial360", Image::FillMethod::Radial360})
ENGINE_ENUM(TextAnchor, "engine.TextAnchor", {"UpperLeft", TextAnchor::UpperLeft}, {"UpperCenter", TextAnchor::UpperCenter},
            {"UpperRight", TextAnchor::UpperRight}, {"MiddleLeft", TextAnchor::MiddleLeft},
            {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
            {"LowerLeft", TextAnchor::LowerLeft}, {"LowerCenter", TextAnchor::LowerCenter},
            {"LowerRight", TextAnchor::LowerRight})
ENGINE_ENUM(HorizontalWrapMode, "engine.HorizontalWrapMode", {"Wrap", HorizontalWrapMode::Wrap},
            {"Overflow", HorizontalWrapMode::Overflow})
ENGINE_ENUM(VerticalWrapMode, "engine.VerticalWrapMode", {"Truncate", VerticalWrapMode::Truncate},
            {"Overflow", VerticalWrapMode::Overflow})
ENGINE_ENUM(Selectable::Transition, "engine.Selectable.Transition", {"None", Selectable::Transition::None},
            {"ColorTint", Selectable::Transition::ColorTint})
ENGINE_ENUM(Slider::Direction, "engine.Slider.Direction", {"LeftToRight", Slider::Direction::LeftToRight},
            {"RightToLeft", Slider::Direction::RightToLeft}, {"BottomToTop", Slider::Direction::BottomToTop},
            {"TopToBottom", Slider::Direction::TopToBottom})
ENGINE_ENUM(ScrollRect::MovementType, "engine.ScrollRect.MovementType",
            {"Unrestricted", ScrollRect::MovementType::Unrestricted}, {"Elastic", ScrollRect::MovementType::Elastic},
            {"Clamped", ScrollRect::MovementType::Clamped})
ENGINE_ENUM(ContentSizeFitter::FitMode, "engine.ContentSizeFitter.FitMode",
            {"Unconstrained", ContentSizeFitter::FitMode::Unconstrained},
            {"MinSize", ContentSizeFitter::FitMode::MinSize}, {"PreferredSize", ContentSizeFitter::FitMode::PreferredSize})

/// Makes sure the UI components content names ("engine.Canvas", "engine.Image", "engine.Text", "engine.Button",
/// ...) are registered with the type registry. Sprites, fonts and textures are not fields yet: code assigns them.
void RegisterUiTypes();

} // namespace engine
