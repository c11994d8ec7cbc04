#pragma once

// The quest manager as the framework's developer panel and the gameplay subsystems use it; the quest
// subsystem implements and extends it. Each operation does nothing while no quest is current.

#include "game/framework/container/Corvane.h"
#include "engine/math/Vector.h"
#include "game/quests/IQuestAction.h"

#include <vector>

namespace Zumbra::Velk::Mission::Quests {

class IQuestManager : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(IQuestManager, "Zumbra.Velk.Mission.Quests.IQuestManager", Corvane::Core::IBean)

    /// Finishes the current quest as succeeded.
    virtual void CompleteCurrentQuest() {}
    /// Finishes the current quest's current task.
    virtual void CompleteCurrentQuestTask() {}
    /// Fails the current quest.
    virtual void FailCurrentQuest() {}
    /// The receiver of world events (never null; fetch it again for each report).
    virtual QuestManager::IQuestAction& GetActionReceiver() { return QuestManager::IQuestAction::Ignoring(); }
    /// The route the current quest gives a vehicle; nullptr when it gives none.
    virtual const std::vector<engine::Vector3>* GetQuestVehicleWayPoints(int vehicleID)
    {
        (void)vehicleID;
        return nullptr;
    }
};

} // namespace Zumbra::Velk::Mission::Quests
