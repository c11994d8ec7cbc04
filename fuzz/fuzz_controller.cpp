// Animator controller and override files: every fault is reported with the file and field.
#include "FuzzSupport.h"

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorController.h"

#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    static const std::shared_ptr<const engine::AnimationClip> clip =
        std::make_shared<engine::AnimationClip>("Clip", 1.0f, true);
    const engine::AnimationClipResolver resolve = [](std::string_view) { return clip; };
    try {
        (void)engine::LoadAnimatorControllerJson(fuzz::Text(data, size), "fuzz.controller.json", resolve);
    } catch (const std::runtime_error&) {
        // a fault, named
    }
    return 0;
}
