/*
 * Builds one name index over the records of the listed databases. PostResolved fills it, and
 * FindInfo returns nullptr for a name until that has run. The index keeps plain pointers to the
 * records, which therefore have to outlive it.
 */
#include "game/framework/Databases.h"

ENGINE_REFLECT(Zumbra::Velk::Common::Database::DatabaseAsset, "Zumbra.Velk.Common.Database.DatabaseAsset") {}

ENGINE_REFLECT(Zumbra::Velk::Common::Database::DatabaseManager, "Zumbra.Velk.Common.Database.DatabaseManager")
{
    t.Implements<IDatabaseManager, Corvane::Core::IPostResolved>();
    t.Mark(engine::TypeMark::Singleton);
    ENGINE_FIELD(databases);
}

namespace Zumbra::Velk::Common::Database {

void DatabaseManager::PostResolved()
{
    // Clearing first lets a second call rebuild the index instead of failing on its own earlier
    // entries.
    indexedDatabase.clear();
    ordered_.clear();
    for (const auto& database : databases) {
        if (!database) {
            continue;
        }
        for (std::size_t i = 0; i < database->Count(); ++i) {
            IInfo* info = database->InfoAt(i);
            if (info == nullptr) {
                continue;
            }
            const std::string id = info->GetName();
            // Names must be unique across databases, not just within one: an "Apple" in two of
            // them throws here.
            if (!indexedDatabase.emplace(id, info).second) {
                throw std::invalid_argument("An item with the same key has already been added. Key: " + id);
            }
            ordered_.push_back(info);
        }
    }
}

IInfo* DatabaseManager::FindInfo(std::string_view infoName) const
{
    const auto found = indexedDatabase.find(std::string(infoName));
    return found == indexedDatabase.end() ? nullptr : found->second;
}

} // namespace Zumbra::Velk::Common::Database
