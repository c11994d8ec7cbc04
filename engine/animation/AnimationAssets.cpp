#include "engine/animation/AnimationAssets.h"

#include "engine/animation/ProceduralClips.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace engine {

namespace {
constexpr std::string_view kProcedural = "procedural:";
}

AnimationAssetLibrary::AnimationAssetLibrary(std::filesystem::path contentRoot) : root_(std::move(contentRoot)) {}

std::filesystem::path AnimationAssetLibrary::Resolve(std::string_view path) const {
    const std::filesystem::path relative(path);
    if (path.empty() || relative.is_absolute() || relative.has_root_name()) {
        throw std::runtime_error("animation asset '" + std::string(path) + "': must be a path relative to the content folder");
    }
    for (const auto& part : relative) {
        if (part == "..") {
            throw std::runtime_error("animation asset '" + std::string(path) + "': '..' is not allowed");
        }
    }
    return root_ / relative;
}

std::string AnimationAssetLibrary::ReadText(std::string_view path) const {
    std::ifstream in(Resolve(path), std::ios::binary);
    if (!in) {
        throw std::runtime_error("animation asset '" + std::string(path) + "': cannot be read");
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::shared_ptr<const AnimationClip> AnimationAssetLibrary::Clip(std::string_view reference) {
    if (reference.substr(0, kProcedural.size()) == kProcedural) {
        std::shared_ptr<const AnimationClip> clip = ProceduralHumanoidClip(reference.substr(kProcedural.size()));
        if (clip == nullptr) {
            throw std::runtime_error("animation clip '" + std::string(reference) + "': no such built-in clip");
        }
        return clip;
    }
    const auto it = clips_.find(reference);
    if (it != clips_.end()) {
        return it->second;
    }
    std::shared_ptr<const AnimationClip> clip = LoadAnimationClipJson(ReadText(reference), reference);
    clips_.emplace(std::string(reference), clip);
    return clip;
}

std::shared_ptr<AnimatorController> AnimationAssetLibrary::Controller(std::string_view path) {
    const auto it = controllers_.find(path);
    if (it != controllers_.end()) {
        return it->second;
    }
    const AnimationClipResolver resolver = [this](std::string_view reference) { return Clip(reference); };
    std::shared_ptr<AnimatorController> controller = LoadAnimatorControllerJson(ReadText(path), path, resolver);
    controllers_.emplace(std::string(path), controller);
    return controller;
}

std::shared_ptr<AnimatorOverrideController> AnimationAssetLibrary::OverrideController(std::string_view path) {
    const std::string text = ReadText(path);
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& error) {
        throw std::runtime_error(std::string(path) + ": not valid JSON: " + error.what());
    }
    const auto fail = [&](const std::string& field, const std::string& what) {
        return std::runtime_error(std::string(path) + ": field '" + field + "': " + what);
    };
    if (!root.is_object() || !root.contains("controller") || !root["controller"].is_string()) {
        throw fail("controller", "expected the base controller's path");
    }
    auto result = std::make_shared<AnimatorOverrideController>(*Controller(root["controller"].get<std::string>()));
    if (root.contains("overrides")) {
        if (!root["overrides"].is_object()) {
            throw fail("overrides", "expected an object of placeholder name to clip reference");
        }
        for (const auto& [placeholder, reference] : root["overrides"].items()) {
            if (!reference.is_string()) {
                throw fail("overrides." + placeholder, "expected a clip reference");
            }
            std::shared_ptr<const AnimationClip> clip = Clip(reference.get<std::string>());
            if (!result->SetOverride(placeholder, clip)) {
                throw fail("overrides." + placeholder, "the base controller has no clip so named");
            }
        }
    }
    return result;
}

std::shared_ptr<RuntimeAnimatorController> AnimationAssetLibrary::AnyController(std::string_view path) {
    const std::string text = ReadText(path);
    const nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_object() && root.value("type", std::string()) == "AnimatorOverrideController") {
        return OverrideController(path);
    }
    return Controller(path);
}

} // namespace engine
