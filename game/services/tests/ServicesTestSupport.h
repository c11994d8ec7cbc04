/*
 * Fixtures that make background work, time and storage controllable from a test. Files live in a
 * temporary folder, main-thread actions wait in queues until Drain, and engine time is advanced by
 * explicit steps. RealPreferences combines these: it builds a PreferenceManager on a scene object
 * over TempStore, fills its dependencies through SetInjected, and then calls PostResolved.
 * Shutdown has a fixed order, in which the worker finishes, the object is destroyed, the queue is
 * drained, and only then may the store be reopened.
 */
#pragma once

// Shared pieces of the services tests: a temporary store, a main-thread executor driven by hand,
// an engine stepped by hand.

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/KeyValueStore.h"
#include "game/framework/threads/ThreadExecutors.h"
#include "game/services/preferences/EngineStore.h"

#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>

namespace services_test {

using Zumbra::Velk::Common::EventController::EventContextType;

/// A fresh folder removed at the end of the test.
struct TempFolder {
    std::filesystem::path path;
    TempFolder()
    {
        std::random_device rd;
        // The process id together with a random number keeps test processes running side by side,
        // and several folders in one process, from sharing a path.
        path = std::filesystem::temp_directory_path() /
               ("velk_services_" + std::to_string(::getpid()) + "_" + std::to_string(rd()));
        std::filesystem::create_directories(path);
    }
    ~TempFolder()
    {
        // The error_code overload reports failure without throwing, which matters in a destructor;
        // files that cannot be removed are simply left behind.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

/// A main-thread executor whose queues the test drains.
class ManualMainThread final : public Zumbra::Velk::Global::MainThread::IMainThreadExecutor {
public:
    ENGINE_TYPE_INLINE(ManualMainThread, void, "Test.ManualMainThread")
    {
        t.Implements<Zumbra::Velk::Global::MainThread::IMainThreadExecutor>();
    }
    ManualMainThread() = default;
    // The mutex cannot be copied, so a copy starts with its own lock and empty queues.
    ManualMainThread(const ManualMainThread&) : ManualMainThread() {}

    void Run(std::function<void()> action, EventContextType contextType) override
    {
        // Actions are only queued here, never run inline, and the lock lets worker threads post
        // while the test drains.
        std::lock_guard guard(lock_);
        (contextType == EventContextType::Scene ? scene_ : global_).push_back(std::move(action));
    }
    /// Runs everything queued so far (scene queue first); returns how many ran.
    int Drain()
    {
        int ran = 0;
        for (;;) {
            std::function<void()> action;
            {
                // The lock covers only the pop and is released before the action runs, so an
                // action may call Run without deadlocking on this non-recursive mutex. Whatever it
                // queues runs in the same Drain, which means an action that always requeues itself
                // would keep the loop going forever.
                std::lock_guard guard(lock_);
                // The scene queue is checked again on each pass, so a scene action queued by a
                // global one runs before the next global action.
                if (!scene_.empty()) {
                    action = std::move(scene_.front());
                    scene_.pop_front();
                } else if (!global_.empty()) {
                    action = std::move(global_.front());
                    global_.pop_front();
                } else {
                    return ran;
                }
            }
            action();
            ++ran;
        }
    }
    /// Drops the scene queue, as a scene unload does.
    void DropScene()
    {
        std::lock_guard guard(lock_);
        // Global actions survive and still run at the next Drain.
        scene_.clear();
    }
    std::size_t Pending()
    {
        std::lock_guard guard(lock_);
        return scene_.size() + global_.size();
    }

private:
    std::mutex lock_;
    std::deque<std::function<void()>> scene_;
    std::deque<std::function<void()>> global_;
};

/// A key/value store in a temporary folder that the services use as the engine store while it lives
/// (then the store in place before comes back).
struct TempStore {
    // Declaration order matters, as members are destroyed in reverse: the override ends first,
    // then the store closes, and the folder is deleted last.
    TempFolder folder;
    std::unique_ptr<engine::KeyValueStore> store;
    std::optional<Zumbra::Velk::Global::EngineStore::ScopedOverride> inPlace;
    TempStore() { Open(); }
    std::filesystem::path File() const { return folder.path / "prefs.sqlite"; }
    void Open()
    {
        store = engine::KeyValueStore::Open(File());
        // The override gets a raw pointer, so the store has to outlive it.
        inPlace.emplace(store.get());
    }
    void Reopen()
    {
        // The override is ended before the store it points to is destroyed, and the old store is
        // gone before the same file is opened again. Saved values carry over through the file.
        inPlace.reset();
        store.reset();
        Open();
    }
};

} // namespace services_test

#include "engine/core/TypeRegistry.h"

#include <span>
#include <stdexcept>
#include <string_view>

namespace services_test {

/// Sets the registered Inject field `name` of `object` (class T) to `bean`, as the container would.
template <class T, class B>
void SetInjected(T& object, std::string_view name, B* bean)
{
    const engine::FieldInfo* field = engine::TypeOf<T>().FindField(name);
    // Throwing makes a misspelt or renamed field fail right here instead of leaving the dependency
    // unset.
    if (field == nullptr) {
        throw std::logic_error("no such field: " + std::string(name));
    }
    const engine::ObjectView view = engine::ObjectView::From(bean);
    // The field may be declared in a base of T, whose address inside the object can differ, so the
    // pointer is converted to the declaring type first.
    void* owner = engine::TypeOf<T>().CastTo(&object, field->Owner());
    if (!field->SetInjected(owner, std::span<const engine::ObjectView>(&view, 1))) {
        throw std::logic_error("bean does not fit the field: " + std::string(name));
    }
}

} // namespace services_test

#include "game/services/scenes/ILoadingView.h"
#include "game/services/preferences/IPreferenceManager.h"

#include <unordered_map>

namespace services_test {

/// An in-memory preference store with the real conversions.
class FakePreferences final : public Zumbra::Velk::Global::Preferences::IPreferenceManager {
public:
    using PreferenceValue = Zumbra::Velk::Global::Preferences::PreferenceValue;
    ENGINE_TYPE_INLINE(FakePreferences, void, "Test.FakePreferences")
    {
        t.Implements<Zumbra::Velk::Global::Preferences::IPreferenceManager>();
    }
    FakePreferences() = default;
    FakePreferences(const FakePreferences&) : FakePreferences() {}

    void EmergencySave() override { ++emergencySaves; }
    void SaveRawValue(std::string_view key, PreferenceValue value) override
    {
        values[std::string(key)] = std::move(value);
        ++saves[std::string(key)];
    }
    PreferenceValue LoadRawValue(std::string_view key, PreferenceValue defaultValue) override
    {
        const auto found = values.find(std::string(key));
        // A stored monostate counts as a miss, so the default replaces it.
        if (found != values.end() && !std::holds_alternative<std::monostate>(found->second)) {
            return found->second;
        }
        // Going through SaveRawValue means a defaulted load is counted too: the first load of a
        // missing key makes its saves entry 1, and a second load leaves it there.
        SaveRawValue(key, defaultValue);
        return defaultValue;
    }
    // Tells only whether the key exists; an entry holding monostate also gives true.
    bool Has(const std::string& key) const { return values.count(key) != 0; }

    std::unordered_map<std::string, PreferenceValue> values;
    std::unordered_map<std::string, int> saves;
    int emergencySaves = 0;
};

/// A loading view that counts what it is told.
class FakeLoadingView final : public Zumbra::Velk::Global::Loading::ILoadingView {
public:
    ENGINE_TYPE_INLINE(FakeLoadingView, void, "Test.FakeLoadingView")
    {
        t.Implements<Zumbra::Velk::Global::Loading::ILoadingView>();
    }
    FakeLoadingView() = default;
    FakeLoadingView(const FakeLoadingView&) : FakeLoadingView() {}
    void Open() override
    {
        // Counts each call, even when the view is already open, while the flag shows just the
        // latest state.
        ++opens;
        open = true;
    }
    void Close() override
    {
        ++closes;
        open = false;
    }
    void CloseWithDelay(float, std::function<void()> onClose) override
    {
        // The delay is ignored: the view closes at once and the callback, if there is one, runs
        // before this returns and already sees IsActive as false.
        Close();
        if (onClose) {
            onClose();
        }
    }
    void OnFocus() override {}
    void OnFocusLost() override {}
    engine::SceneObject* GetSceneObject() const override { return nullptr; }
    Zumbra::Velk::Common::PanelManager::UI::ViewType GetViewType() const override
    {
        return Zumbra::Velk::Common::PanelManager::UI::ViewType::Content;
    }
    bool IsOverlapFocus() const override { return true; }
    bool IsActive() const override { return open; }
    void ResetInputCallers() override {}
    int opens = 0;
    int closes = 0;
    bool open = false;
};

} // namespace services_test

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "game/framework/data/Databases.h"
#include "game/services/preferences/JSONSerializer.h"
#include "game/services/preferences/PreferenceManager.h"

namespace services_test {

/// Configuration entries by id, in insertion order; owns them.
class FakeDatabases final : public Zumbra::Velk::Common::Database::IDatabaseManager {
public:
    using IInfo = Zumbra::Velk::Common::Database::IInfo;
    ENGINE_TYPE_INLINE(FakeDatabases, void, "Test.Services.FakeDatabases")
    {
        t.Implements<Zumbra::Velk::Common::Database::IDatabaseManager>();
    }
    FakeDatabases() = default;
    // The owned entries are unique_ptrs and cannot be copied, so a copy starts empty.
    FakeDatabases(const FakeDatabases&) : FakeDatabases() {}
    template <class T>
    T& Add(std::unique_ptr<T> info)
    {
        T& ref = *info;
        // The raw pointer must be read before the move on the next line empties info.
        ordered.push_back(info.get());
        owned.push_back(std::move(info));
        return ref;
    }
    IInfo* FindInfo(std::string_view name) const override
    {
        for (IInfo* info : ordered) {
            if (info->GetName() == name) {
                return info;
            }
        }
        return nullptr;
    }
    const std::vector<IInfo*>& IndexedInfos() const override { return ordered; }
    std::vector<std::unique_ptr<IInfo>> owned;
    std::vector<IInfo*> ordered;
};

/// The real preference store over a temporary engine store, restartable.
struct RealPreferences {
    TempStore disk;
    ManualMainThread mainThread;
    // Null means stopped, which makes a repeated Stop harmless. The prefs pointer is usable only
    // while this is set.
    engine::SceneObject* object = nullptr;
    Zumbra::Velk::Global::Preferences::PreferenceManager* prefs = nullptr;

    explicit RealPreferences(engine::Engine& engine) : engine_(engine) { Start(); }
    // Runs before the members are destroyed, so the store and the main-thread queues still exist
    // while the manager shuts down.
    ~RealPreferences() { Stop(); }
    void Start()
    {
        using namespace Zumbra::Velk::Global;
        object = engine_.CreateObject("Prefs");
        auto* json = object->AddComponent<Preferences::JSONSerializer>();
        auto* keys = object->AddComponent<Preferences::SerializationKeyBuilder>();
        keys->Postfix = "AllKeys";
        prefs = object->AddComponent<Preferences::PreferenceManager>();
        // The dependencies are set by hand, each cast to its interface type, and all three must be
        // in place before PostResolved starts the manager.
        SetInjected(*prefs, "serializer", static_cast<Preferences::IJSONSerializer*>(json));
        SetInjected(*prefs, "mainThreadExecutor", static_cast<MainThread::IMainThreadExecutor*>(&mainThread));
        SetInjected(*prefs, "serializationKeyBuilder", static_cast<Preferences::ISerializationKeyBuilder*>(keys));
        prefs->PostResolved();
    }
    void Stop()
    {
        if (object != nullptr) {
            // The worker must be finished before the manager it belongs to is destroyed. Draining
            // afterwards keeps leftover actions from running into the next Start.
            prefs->WaitForWorker();
            engine_.DestroyImmediate(object);
            mainThread.Drain();
            object = nullptr;
        }
    }
    /// Lets the 3-second push happen and its write-back land.
    void Push()
    {
        // 31 steps of 0.1 make about 3.1 seconds. With 30, float rounding could leave the total
        // just short of 3. MUpdate is called after each step so that it sees the new time.
        for (int i = 0; i < 31; ++i) {
            engine_.Step(0.1f);
            prefs->MUpdate();
        }
        // The wait comes before the drain because an action the worker has not posted yet would be
        // missed.
        prefs->WaitForWorker();
        mainThread.Drain();
    }
    void Restart()
    {
        // The old manager has to be gone before its store is replaced. The new one starts with no
        // values in memory and depends on what reached the file.
        Stop();
        disk.Reopen();
        Start();
    }

private:
    // Not owned: the engine must outlive this fixture, whose destructor still uses it to destroy
    // the object.
    engine::Engine& engine_;
};

} // namespace services_test
