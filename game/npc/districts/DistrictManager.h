#pragma once

// Who walks and what drives in each sector of the loaded location: a weighted table per sector, drawn with the
// class's own generator.

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Random.h"
#include "game/framework/container/Corvane.h"
#include "game/framework/data/Databases.h"

#include <string>

namespace Zumbra::Velk::Global::Scenes {
class ILoadSceneManager;
struct SceneEventParametrs;
} // namespace Zumbra::Velk::Global::Scenes

namespace Zumbra::Velk::Mission::Districts {

class IDistrictManager : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(IDistrictManager, "Zumbra.Velk.Mission.Districts.IDistrictManager", Corvane::Core::IBean)

    /// An NPC id drawn from the sector's walkers; throws std::out_of_range for a sector or table that does not exist.
    virtual const std::string& GetPedestrianForSector(int sector) = 0;
    /// A car drawn from the sector's traffic; throws std::out_of_range likewise.
    virtual Velk::Common::Database::CarForSpawn GetCarForSector(int sector) = 0;
};

class DistrictManager final : public engine::Component, public IDistrictManager, public Corvane::Core::IPostResolved {
    ENGINE_COMPONENT(DistrictManager, engine::Component)

public:
    static constexpr int RandomSeed = 1002;

    const std::string& GetPedestrianForSector(int sector) override;
    Velk::Common::Database::CarForSpawn GetCarForSector(int sector) override;
    void PostResolved() override;

    /// The districts of the current location (nullptr before a location loaded).
    const Velk::Common::Database::LocationDistricts* CurrentDistricts() const { return currentDistricts; }
    /// The index a draw r picks from chances walked in order: the first whose running sum exceeds r, else the last.
    template <class T>
    static std::size_t Pick(const std::vector<T>& table, float r)
    {
        float sum = 0.0f;
        for (std::size_t i = 0; i < table.size(); ++i) {
            sum += table[i].Chance;
            if (r < sum) {
                return i;
            }
        }
        return table.size() - 1;
    }

private:
    void ResolveServices();
    void OnSceneLoad(const Global::Scenes::SceneEventParametrs& parameters);
    const Velk::Common::Database::SectorSpawn& Sector(int sector) const;

    // Services are looked up in the context: a scene without one plays on without it.

    Corvane::Core::CorvaneContext* context = nullptr;

    Velk::Common::Database::IDatabaseManager* databaseManager = nullptr;
    Global::Scenes::ILoadSceneManager* loadSceneManager = nullptr;
    const Velk::Common::Database::LocationDistricts* currentDistricts = nullptr;
    engine::Random random{RandomSeed};
};

} // namespace Zumbra::Velk::Mission::Districts
