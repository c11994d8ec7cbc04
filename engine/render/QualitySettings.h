#pragma once

#include <string>
#include <vector>

namespace engine {

/// One graphics quality level.
struct QualityLevel {
    std::string name;
    float maxFarClipPlane = 1000.0f; ///< the farthest the game camera may see
    bool shadows = true;
    float resolutionScale = 1.0f;    ///< 0.25..1 of the window
    int shaderLOD = 1000;            ///< global maximum shader level of detail
};

/// The quality levels and the current one. Setting a level applies its shader level of detail and, when asked for
/// expensive changes, its resolution scale on the current render system.
class QualitySettings {
public:
    /// The levels, lowest first (default: "Low", "Medium", "High").
    static const std::vector<QualityLevel>& Levels();
    /// Replaces the levels; the current index is clamped to the new list. An empty list is refused (false).
    static bool SetLevels(std::vector<QualityLevel> levels);
    /// Index of the current level.
    static int GetQualityLevel();
    /// Makes a level current (clamped to the list) and applies it.
    static void SetQualityLevel(int index, bool applyExpensiveChanges = true);
    /// The current level.
    static const QualityLevel& Current();
    /// True when shadows are on at the current level.
    static bool ShadowsEnabled() { return Current().shadows; }
};

} // namespace engine
