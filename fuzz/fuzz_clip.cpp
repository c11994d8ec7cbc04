// Animation clip files: a fault is reported with the file and field, and a clip that loads can be sampled.
#include "FuzzSupport.h"

#include "engine/animation/AnimationClip.h"

#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    std::shared_ptr<engine::AnimationClip> clip;
    try {
        clip = engine::LoadAnimationClipJson(fuzz::Text(data, size), "fuzz.clip.json");
    } catch (const std::runtime_error&) {
        return 0;
    }
    engine::Vector3 delta;
    engine::Quaternion turn;
    clip->RootMotionDelta(0.0f, clip->Length() * 1.5f + 0.5f, delta, turn);
    return 0;
}
