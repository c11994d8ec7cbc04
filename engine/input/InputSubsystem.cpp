/*
 * Updates the owned input system at the start of each engine frame; CreatePlatformInputSource
 * returns null for a headless window, so no source is added then.
 */
#include "engine/input/InputSubsystem.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/render/device/RenderWindow.h"

namespace engine {

InputSubsystem::InputSubsystem(IRenderWindow& window, const PlatformInputSettings& settings)
{
    if (auto source = CreatePlatformInputSource(window, settings))
        system_.AddSource(std::move(source));
}

void InputSubsystem::OnFrameBegin(Engine&)
{
    system_.Update(Time::UnscaledDeltaTime());
}

} // namespace engine
