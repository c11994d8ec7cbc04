#pragma once

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorController.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

/// Loads animation assets from the content folder and keeps each by its path. References are
/// "procedural:<Name>" for the built-in humanoid clips or paths relative to the content root;
/// absolute paths and ".." are refused so that content cannot reach outside its folder.
class AnimationAssetLibrary {
public:
    explicit AnimationAssetLibrary(std::filesystem::path contentRoot);

    /// A clip by reference; throws std::runtime_error naming the file and field when it is missing or malformed.
    std::shared_ptr<const AnimationClip> Clip(std::string_view reference);
    /// A controller asset (JSON); throws like Clip.
    std::shared_ptr<AnimatorController> Controller(std::string_view path);
    /// An override controller asset: {"controller": path, "overrides": {"Placeholder": clip reference}};
    /// each call returns a fresh override (callers change their own). Throws like Clip.
    std::shared_ptr<AnimatorOverrideController> OverrideController(std::string_view path);
    /// Either kind of controller, told apart by the asset's "type" (fresh for overrides).
    std::shared_ptr<RuntimeAnimatorController> AnyController(std::string_view path);

    const std::filesystem::path& ContentRoot() const { return root_; }

private:
    std::filesystem::path Resolve(std::string_view path) const;
    std::string ReadText(std::string_view path) const;

    std::filesystem::path root_;
    std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> clips_;
    std::map<std::string, std::shared_ptr<AnimatorController>, std::less<>> controllers_;
};

} // namespace engine
