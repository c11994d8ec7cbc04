/*
 * Holds one list of quality levels for the process and the index of the current one. Both setters
 * clamp that index and an empty list is refused, so Current can index without a check.
 */
#include "engine/render/QualitySettings.h"

#include "engine/render/assets/Material.h"
#include "engine/render/RenderSystem.h"

#include <algorithm>

namespace engine {

namespace {

std::vector<QualityLevel>& LevelList()
{
    static std::vector<QualityLevel> levels = {
        {"Low", 300.0f, false, 0.75f, 600},
        {"Medium", 600.0f, false, 1.0f, 800},
        {"High", 1000.0f, true, 1.0f, 900},
    };
    return levels;
}

int gCurrent = 2;

} // namespace

const std::vector<QualityLevel>& QualitySettings::Levels()
{
    return LevelList();
}

bool QualitySettings::SetLevels(std::vector<QualityLevel> levels)
{
    if (levels.empty())
        return false;
    LevelList() = std::move(levels);
    // A shorter list pulls the index down: index 2 with a new list of one level becomes 0.
    gCurrent = std::clamp(gCurrent, 0, static_cast<int>(LevelList().size()) - 1);
    return true;
}

int QualitySettings::GetQualityLevel()
{
    return gCurrent;
}

void QualitySettings::SetQualityLevel(int index, bool applyExpensiveChanges)
{
    gCurrent = std::clamp(index, 0, static_cast<int>(LevelList().size()) - 1);
    const QualityLevel& level = Current();
    Shader::SetGlobalMaximumLOD(level.shaderLOD);
    // Without a render system the level still becomes current; only the resolution scale is
    // skipped.
    if (applyExpensiveChanges)
        if (RenderSystem* rs = RenderSystem::Current())
            rs->SetResolutionScale(level.resolutionScale);
}

const QualityLevel& QualitySettings::Current()
{
    return LevelList()[static_cast<std::size_t>(gCurrent)];
}

} // namespace engine
