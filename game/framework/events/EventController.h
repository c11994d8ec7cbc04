#pragma once

#include "engine/core/Log.h"
#include "game/framework/events/EventCore.h"
#include "game/services/scenes/ILoadSceneManager.h"

#include <array>
#include <exception>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace Zumbra::Velk::Common::EventController {

/// The typed event bus of one family: listeners per event class and context, raised newest first,
/// scene subscriptions before global ones. A listener is called at most once per raise, listeners
/// added during a raise wait for the next one, a listener whose owner is gone is never called, and
/// a throwing listener is logged without stopping the raise. Main thread only.
template <class T, class TS>
class EventController final : public IEventController<T, TS> {
public:
    using ILoadSceneManager = Global::Scenes::ILoadSceneManager;

    /// With autoUnloadSceneEvents, subscribes at once to the scene manager's unload event.
    explicit EventController(ILoadSceneManager* loadSceneManager = nullptr, bool autoUnloadSceneEvents = false)
        : loadSceneManager_(loadSceneManager)
    {
        if (autoUnloadSceneEvents) {
            SubscribeOnSceneUnload();
        }
    }
    EventController(const EventController&) = delete;
    EventController& operator=(const EventController&) = delete;

    /// Clears this controller's scene subscriptions at every scene unload (a no-op without a scene manager).
    void SubscribeOnSceneUnload()
    {
        if (loadSceneManager_ == nullptr) {
            return;
        }
        auto listener = Listener<Global::Scenes::SceneEventParametrs>::FromFunction(
            this, 1, [this](const Global::Scenes::SceneEventParametrs& p) { OnSceneUnload(p); });
        listener.WithLifetime(lifetime_.Token());
        loadSceneManager_->template AddListener<Global::Scenes::UnloadSceneEvent>(listener, EventContextType::Global);
    }

    void AddListenerOf(std::type_index eventClass, const Listener<TS>& listener, EventContextType context) override
    {
        auto& list = GetEventList(eventClass, context);
        // A gone owner's entry must not stand for a new owner that reuses its address.
        PruneDead(list);
        for (const auto& entry : list) {
            if (entry->listener == listener) {
                engine::Log::Warning("Multiple subscribe!");
                return;
            }
        }
        list.push_back(std::make_shared<Entry>(Entry{listener, nextSequence_++}));
    }

    void RemoveListenerOf(std::type_index eventClass, const Listener<TS>& listener, EventContextType context) override
    {
        auto& list = GetEventList(eventClass, context);
        PruneDead(list);
        for (auto it = list.begin(); it != list.end(); ++it) {
            if ((*it)->listener == listener) {
                list.erase(it);
                return;
            }
        }
        engine::Log::Warning("Remove unhandled action!");
    }

    /// Calls the listeners filed under event class TR: scene ones first, each context newest first.
    template <class TR>
    void RaiseEvent(const TS& parameters)
    {
        static_assert(std::is_base_of_v<T, TR>, "TR must be an event of this family");
        Raise(typeid(TR), parameters);
    }

    /// Untyped raise (the event class given at run time).
    void Raise(std::type_index eventClass, const TS& parameters)
    {
        const auto found = events_.find(eventClass);
        if (found == events_.end()) {
            return;
        }
        // Node references of the map stay valid when listeners subscribe to new event classes.
        auto& lists = found->second;
        const std::uint64_t raiseLimit = nextSequence_;
        for (auto& list : lists) {
            RaiseList(list, raiseLimit, parameters);
        }
    }

    /// Empties every scene list (run at each scene unload).
    void OnSceneUnload(const Global::Scenes::SceneEventParametrs&)
    {
        for (auto& [eventClass, lists] : events_) {
            lists[static_cast<int>(EventContextType::Scene)].clear();
        }
    }

    /// Number of listeners filed under the event class and context (dead ones included until pruned).
    template <class TE>
    std::size_t ListenerCount(EventContextType context) const
    {
        const auto found = events_.find(typeid(TE));
        return found == events_.end() ? 0 : found->second[static_cast<int>(context)].size();
    }

private:
    struct Entry {
        Listener<TS> listener;
        std::uint64_t sequence;
    };
    using List = std::vector<std::shared_ptr<Entry>>;

    List& GetEventList(std::type_index eventClass, EventContextType context)
    {
        const int index = static_cast<int>(context) == 0 ? 0 : 1;
        return events_[eventClass][index];
    }

    // Removing entries keeps the others' order, so a raise in progress stays sound (see RaiseList).
    static void PruneDead(List& list)
    {
        std::erase_if(list, [](const std::shared_ptr<Entry>& entry) { return !entry->listener.IsAlive(); });
    }

    // Entries stay in ascending sequence order (appended, removed, never reordered), so the walk
    // finds the next listener as the newest one older than the last called one: removals during the
    // raise can neither skip a listener nor call one twice, and late additions are above the limit.
    void RaiseList(List& list, std::uint64_t limit, const TS& parameters)
    {
        std::uint64_t bound = limit;
        std::size_t start = list.size();
        while (!list.empty()) {
            std::size_t i = std::min(start, list.size());
            while (i > 0 && list[i - 1]->sequence >= bound) {
                --i;
            }
            if (i == 0) {
                return;
            }
            --i;
            std::shared_ptr<Entry> entry = list[i];
            bound = entry->sequence;
            start = i;
            if (!entry->listener.IsAlive()) {
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            try {
                entry->listener.Invoke(parameters);
            } catch (const std::exception& error) {
                engine::Log::Error(std::string("Event listener failed: ") + error.what());
            } catch (...) {
                engine::Log::Error("Event listener failed with an unknown exception");
            }
        }
    }

    ILoadSceneManager* loadSceneManager_ = nullptr;
    std::unordered_map<std::type_index, std::array<List, 2>> events_;
    std::uint64_t nextSequence_ = 1;
    ListenerLifetime lifetime_;
};

} // namespace Zumbra::Velk::Common::EventController
