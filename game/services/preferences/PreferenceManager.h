#pragma once

#include "engine/core/Component.h"
#include "engine/platform/KeyValueStore.h"
#include "game/framework/threads/ThreadExecutors.h"
#include "game/services/preferences/IPreferenceManager.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace Zumbra::Velk::Global::Preferences {

/// Keeps every value in memory and writes the changed ones every 3 s of scaled time: the values are
/// copied on the main thread, turned into JSON on the store's worker, and written back on the main
/// thread. Each value is one entry of the engine store; one more entry lists all keys.
class PreferenceManager final : public engine::Component,
                                public IPreferenceManager,
                                public Corvane::Core::IPostResolved,
                                public IUpdater {
    ENGINE_COMPONENT(PreferenceManager, engine::Component)

public:
    /// The period of the push in seconds.
    static constexpr float SerializationCountdown = 3.0f;

    /// What the worker hands back to the main thread. It belongs to the store, not to the main-thread
    /// executor: the worker never calls into another bean (at shutdown the executor may be gone while the
    /// worker still runs); the store passes the actions on to the executor in its own update.
    class Handover final : public MainThread::IMainThreadExecutor {
    public:
        /// Any thread: keeps the action for the next PassOn.
        void Run(std::function<void()> action, Common::EventController::EventContextType contextType) override;
        /// Main thread: hands every kept action to the executor's queue of its context, in order.
        void PassOn(MainThread::IMainThreadExecutor* executor);

    private:
        struct Item {
            std::function<void()> action;
            Common::EventController::EventContextType context;
        };
        std::mutex lock_;
        std::vector<Item> items_;
        std::vector<Item> passing_; // swapped with items_, so both keep their room
    };

    /// A queue of actions served by one thread of its own; failures go to the main thread's log.
    class WorkingThreadExecuter {
    public:
        explicit WorkingThreadExecuter(MainThread::IMainThreadExecutor* mainThreadExecutor);
        ~WorkingThreadExecuter(); ///< Stop().
        WorkingThreadExecuter(const WorkingThreadExecuter&) = delete;
        WorkingThreadExecuter& operator=(const WorkingThreadExecuter&) = delete;
        /// Queues an action; an empty one is refused with an error in the log.
        void Run(std::function<void()> action);
        /// Blocks until every queued action has run (tests).
        void WaitIdle();
        /// Drops the actions not yet started, lets the running one finish and ends the thread; later actions
        /// are dropped.
        void Stop();

    private:
        void Loop();

        // Two lists swapped between the caller and the thread, so that queuing keeps their room and makes nothing.
        std::vector<std::function<void()>> actions;
        std::vector<std::function<void()>> running_;
        std::mutex syncRoot;
        std::condition_variable signal_;
        std::condition_variable idle_;
        bool stop_ = false;
        bool busy_ = false;
        MainThread::IMainThreadExecutor* mainThreadExecutor;
        std::thread workingThread;
    };

    PreferenceManager() { cachedKeys.reserve(200); }
    PreferenceManager(const PreferenceManager& other);
    ~PreferenceManager() override;

    void SaveRawValue(std::string_view key, PreferenceValue value) override;
    PreferenceValue LoadRawValue(std::string_view key, PreferenceValue defaultValue) override;
    void EmergencySave() override;
    void PostResolved() override;
    void MUpdate() override;
    /// Stops the worker before the beans around the store go: nothing it was handed runs any more.
    void OnDestroy() override;

    /// Uses this store instead of the shared engine store (set before PostResolved).
    void SetStore(engine::KeyValueStore* store) { store_ = store; }
    /// Keys in the order they first entered the store.
    const std::vector<std::string>& Keys() const { return cacheOrder; }
    /// Keys saved since they were last written.
    std::size_t PendingChangeCount() const { return pendingCount_; }
    /// Waits for the worker to finish what it was handed (tests).
    void WaitForWorker();

private:
    // A key's entry stays once made, so that saving a known key again makes nothing; `pending` says whether it
    // waits for a write.
    struct Change {
        PreferenceValue value;
        std::uint64_t saveNumber = 0;
        bool pending = false;
        std::string entry; // the store's entry name, built at the key's first push
        PreferenceValue copy; // an object's copy at its last push, refilled at the next
    };
    struct PushedChange {
        std::string key;
        std::string entry;
        PreferenceValue snapshot;
        std::uint64_t saveNumber = 0;
        std::string text; // made on the worker
    };
    // What one push hands over; batches are kept and refilled, so that a push reuses their strings.
    struct PushBatch {
        std::uint64_t pushNumber = 0;
        std::size_t count = 0;
        std::vector<PushedChange> items;
        bool inFlight = false;
    };

    engine::KeyValueStore* Store() const;
    void PullKeys();
    void PullValues();
    std::string KeyListEntry() const;
    void Push();
    void WriteKeyList(std::uint64_t pushNumber, const std::string& text, std::size_t keyCount);
    PushBatch& FreeBatch();
    void WriteChanges(PushBatch& batch);
    void Written(Change& change);

    // Looks keys up by string_view, so that saving or loading a known key makes no string.
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
    };
    template <class V>
    using KeyMap = std::unordered_map<std::string, V, KeyHash, std::equal_to<>>;

    // cache: every key the store knows, in first-entry order, with its value (monostate: none)
    KeyMap<PreferenceValue> cache;
    std::vector<std::string> cacheOrder;
    KeyMap<Change> changes;
    std::vector<std::string> cachedKeys;
    float countdown = SerializationCountdown;
    // Declared before the worker, so that they outlive the worker's thread.
    std::unique_ptr<Handover> handover_ = std::make_unique<Handover>();
    std::vector<std::unique_ptr<PushBatch>> batches_;
    std::unique_ptr<WorkingThreadExecuter> workingThreadExecuter;
    IJSONSerializer* serializer = nullptr;
    MainThread::IMainThreadExecutor* mainThreadExecutor = nullptr;
    ISerializationKeyBuilder* serializationKeyBuilder = nullptr;

    engine::KeyValueStore* store_ = nullptr;
    std::uint64_t nextSaveNumber_ = 1;
    std::size_t pendingCount_ = 0;
    std::uint64_t pushNumber_ = 0;
    // Write-backs of pushes handed over before the last emergency save carry older texts: dropped.
    std::uint64_t lastEmergencyPush_ = 0;
    // How many keys (of cacheOrder, which only grows) the stored key list holds: a push with no changed value
    // and no new key has nothing to hand over.
    std::size_t storedKeyCount_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace Zumbra::Velk::Global::Preferences
