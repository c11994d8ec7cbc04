// The missions' traffic cars against the databases: each car of traffic's list is the vehicle entry of its rig
// (so it can be handed over, wrecked and smoke), and every police car the police ask traffic for is in the list,
// kept for them alone.

#include "tests/content/ContentSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

constexpr const char* kMissionScenes[] = {"Velk/Scenes/Mission0.scene.json", "Velk/Scenes/TutorialMission.scene.json"};

/// Every component of the given type in the objects and the objects below them.
void CollectComponents(const json& object, const std::string& type, std::vector<json>& out)
{
    for (const auto& component : object.value("components", json::array())) {
        if (component.value("$type", "") == type) {
            out.push_back(component);
        }
    }
    for (const auto& child : object.value("children", json::array())) {
        CollectComponents(child, type, out);
    }
}

std::vector<json> ComponentsOf(const char* scene, const std::string& type)
{
    std::vector<json> found;
    for (const auto& object : content_test::ReadJsonMember(scene, "objects")) {
        CollectComponents(object, type, found);
    }
    return found;
}

/// The entries of a database file by their name field.
std::map<std::string, json> EntriesByName(const char* path, const char* nameField)
{
    std::map<std::string, json> entries;
    for (const auto& entry : content_test::ReadJsonMember(path, "entities")) {
        entries[entry.value(nameField, "")] = entry;
    }
    return entries;
}

TEST(TrafficContent, EveryTrafficCarIsTheVehicleEntryOfItsRigAndThePoliceCarsAskedForAreInTheListForThePoliceAlone)
{
    const auto vehicles = EntriesByName("Velk/Databases/VehicleDatabase.asset.json", "vehicleName");
    const auto spawnSets = EntriesByName("Velk/Databases/TrafficSpawnSetDatabase.asset.json", "TrafficSpawnSetName");
    const auto npcs = EntriesByName("Velk/Databases/NPCDatabase.asset.json", "npcName");
    for (const char* scene : kMissionScenes) {
        SCOPED_TRACE(scene);
        const std::vector<json> sources = ComponentsOf(scene, "Zumbra.Velk.Mission.TrafficManager.TrafficCarSource");
        ASSERT_EQ(sources.size(), 1u);
        std::set<std::string> listed;
        for (const auto& car : sources[0].at("cars")) {
            const std::string name = car.value("name", "");
            SCOPED_TRACE(name);
            listed.insert(name);
            const auto entry = vehicles.find(name);
            ASSERT_NE(entry, vehicles.end()) << "no vehicle entry of this name: the car could never be handed over";
            EXPECT_EQ(entry->second.value("prototype", ""), "Car");
            EXPECT_EQ(entry->second.value("model", ""), car.value("model", "")) << "the entry drives another rig";
        }
        for (const auto& kind : sources[0].value("crewKinds", json::array())) {
            EXPECT_TRUE(npcs.count(kind.get<std::string>())) << kind << ": no NPC entry for a crew kind";
        }

        const std::vector<json> police = ComponentsOf(scene, "Zumbra.Velk.Mission.Police.PoliceManager");
        ASSERT_EQ(police.size(), 1u);
        int asked = 0;
        std::set<std::string> policeCars;
        for (const auto& level : police[0].at("copSpawnSetInfoList")) {
            const std::string setName = level.value("TrafficSpawnListId", "");
            SCOPED_TRACE(setName);
            const auto set = spawnSets.find(setName);
            ASSERT_NE(set, spawnSets.end()) << "the police name a spawn set the database does not hold";
            for (const auto& car : set->second.at("SpawnCars")) {
                const std::string name = car.value("VehicleName", "");
                ++asked;
                policeCars.insert(name);
                EXPECT_TRUE(listed.count(name)) << name << ": a police car traffic cannot supply";
                EXPECT_FALSE(car.value("NPCName", json::array()).empty()) << name << ": a police car without a crew only parks";
                for (const auto& npc : car.value("NPCName", json::array())) {
                    EXPECT_TRUE(npcs.count(npc.get<std::string>())) << npc << ": no NPC entry for a police crew";
                }
            }
        }
        EXPECT_GT(asked, 0) << "the police ask traffic for their cars";
        // The police's cars come only with their crews: traffic's own draw (civilian crews) leaves them out, and
        // only them.
        for (const auto& car : sources[0].at("cars")) {
            const std::string name = car.value("name", "");
            EXPECT_EQ(car.value("policeOnly", false), policeCars.count(name) > 0) << name;
        }
    }
}

} // namespace
