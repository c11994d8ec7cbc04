/*
 * Holds all preferences in memory and writes changes to the key/value store without serialising on
 * the main thread during normal play. A save updates the cache and marks the key pending; every
 * few seconds Push copies the pending values into a batch, the worker turns the copies into JSON,
 * and the handover brings the write-back to the main thread, which alone touches the store, the
 * cache and the pending state. Save numbers keep a write-back from clearing a newer save, and push
 * numbers keep it from overwriting an emergency save. PostResolved must run first, as it starts
 * the worker and loads the stored values.
 */
#include "game/services/preferences/PreferenceManager.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/services/preferences/EngineStore.h"
#include "game/services/preferences/JSONSerializer.h"

#include <algorithm>
#include <exception>

ENGINE_REFLECT(Zumbra::Velk::Global::Preferences::PreferenceManager, "Zumbra.Velk.Global.Preferences.PreferenceManager")
{
    t.Implements<IPreferenceManager, Corvane::Core::IPostResolved, IUpdater>();
    t.Mark(engine::TypeMark::Singleton);
    // PostResolved already builds entry names and deserialises, so these dependencies have to be
    // in place before it runs.
    t.Mark<MainThread::IMainThreadExecutor, ISerializationKeyBuilder, IJSONSerializer>(
        engine::TypeMark::PostResolveDependency);
    ENGINE_INJECT(serializer);
    ENGINE_INJECT(mainThreadExecutor);
    ENGINE_INJECT(serializationKeyBuilder);
}

namespace Zumbra::Velk::Global::Preferences {

using Common::EventController::EventContextType;

// ---- hand-over ----

void PreferenceManager::Handover::Run(std::function<void()> action, EventContextType contextType)
{
    if (!action) {
        return;
    }
    std::lock_guard guard(lock_);
    items_.push_back(Item{std::move(action), contextType});
}

// The lock covers only the swap, so the worker can queue more while the actions are passed on, and
// the executor is never called with the lock held. The passing list is used by the main thread
// alone. With a null executor the kept actions are dropped.
void PreferenceManager::Handover::PassOn(MainThread::IMainThreadExecutor* executor)
{
    {
        std::lock_guard guard(lock_);
        if (items_.empty()) {
            return;
        }
        items_.swap(passing_);
    }
    for (Item& item : passing_) {
        if (executor != nullptr) {
            executor->Run(std::move(item.action), item.context);
        }
    }
    passing_.clear();
}

// ---- worker ----

PreferenceManager::WorkingThreadExecuter::WorkingThreadExecuter(MainThread::IMainThreadExecutor* mainThreadExecutor)
    : mainThreadExecutor(mainThreadExecutor), workingThread([this] { Loop(); })
{
}

PreferenceManager::WorkingThreadExecuter::~WorkingThreadExecuter() { Stop(); }

void PreferenceManager::WorkingThreadExecuter::Stop()
{
    // Declared outside the locked block so that the dropped actions, and whatever they captured,
    // are destroyed after the lock is released.
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard guard(syncRoot);
        stop_ = true;
        dropped.swap(actions);
    }
    signal_.notify_all();
    // A thread cannot join itself, so the join is skipped when the worker is the caller. For other
    // callers no action is running once this returns.
    if (workingThread.joinable() && workingThread.get_id() != std::this_thread::get_id()) {
        workingThread.join();
    }
    idle_.notify_all();
}

void PreferenceManager::WorkingThreadExecuter::Run(std::function<void()> action)
{
    if (!action) {
        engine::Log::Error("ExternalThreadExecutor: cannot run null action");
        return;
    }
    {
        std::lock_guard guard(syncRoot);
        if (stop_) {
            return;
        }
        actions.push_back(std::move(action));
    }
    signal_.notify_one();
}

void PreferenceManager::WorkingThreadExecuter::WaitIdle()
{
    std::unique_lock guard(syncRoot);
    // Both conditions are needed: an empty queue alone may mean that the thread has taken the
    // actions and is still running them.
    idle_.wait(guard, [this] { return actions.empty() && !busy_; });
}

// Takes the whole queue in one swap and runs it without the lock, so callers can queue during a
// long action. An action that throws is reported and the next one still runs. The thread ends only
// when it finds the queue empty after a stop.
void PreferenceManager::WorkingThreadExecuter::Loop()
{
    for (;;) {
        {
            std::unique_lock guard(syncRoot);
            signal_.wait(guard, [this] { return stop_ || !actions.empty(); });
            if (actions.empty()) {
                return; // stopping, nothing left
            }
            running_.swap(actions); // taken in order; a stop drops the ones not started
            // Set under the same lock as the swap, so WaitIdle never sees an empty queue while the
            // taken actions still wait to run.
            busy_ = true;
        }
        for (std::function<void()>& action : running_) {
            {
                // Checked before each action, so a stop in the middle of a taken list waits for
                // one action at most.
                std::lock_guard guard(syncRoot);
                if (stop_) {
                    break;
                }
            }
            try {
                action();
            } catch (const std::exception& error) {
                if (mainThreadExecutor != nullptr) {
                    const std::string message = error.what();
                    // The executor given by PostResolved is the handover, so the message is logged
                    // only after a later PassOn, not on this thread.
                    mainThreadExecutor->Run([message] { engine::Log::Error(message); }, EventContextType::Scene);
                }
            } catch (...) {
                if (mainThreadExecutor != nullptr) {
                    mainThreadExecutor->Run([] { engine::Log::Error("PreferenceManager: worker action failed"); },
                                            EventContextType::Scene);
                }
            }
        }
        running_.clear();
        {
            std::lock_guard guard(syncRoot);
            busy_ = false;
        }
        idle_.notify_all();
    }
}

// ---- store ----

PreferenceManager::PreferenceManager(const PreferenceManager& other)
    : engine::Component(other), store_(other.store_)
{
}

PreferenceManager::~PreferenceManager()
{
    *alive_ = false;
    // Stops and joins the worker while every other member still exists. Left to member
    // destruction, alive_ would go first, because it is declared after the worker, and a running
    // action still reads it.
    workingThreadExecuter.reset();
}

// The flag is cleared first, so write-backs already waiting in the executor's queue do nothing
// when they run. Then the worker is stopped and joined.
void PreferenceManager::OnDestroy()
{
    *alive_ = false;
    if (workingThreadExecuter != nullptr) {
        workingThreadExecuter->Stop();
    }
}

engine::KeyValueStore* PreferenceManager::Store() const
{
    return store_ != nullptr ? store_ : EngineStore::Get();
}

// The key list's entry is the prefix followed by the postfix, so a preference key equal to the
// postfix would share that entry.
std::string PreferenceManager::KeyListEntry() const
{
    return serializationKeyBuilder->BuildKey(serializationKeyBuilder->GetSerializationPostfix());
}

void PreferenceManager::PostResolved()
{
    workingThreadExecuter = std::make_unique<WorkingThreadExecuter>(handover_.get());
    // Taken before PullKeys fills the list. If keys were saved earlier, the list in memory may
    // hold more than the stored one, so the count stays as it was and the next push writes the
    // list.
    const bool fresh = cacheOrder.empty();
    PullKeys();
    PullValues();
    if (fresh) {
        storedKeyCount_ = cacheOrder.size(); // exactly the stored key list
    }
}

void PreferenceManager::PullKeys()
{
    engine::KeyValueStore* store = Store();
    if (store == nullptr) {
        return;
    }
    const std::string entry = KeyListEntry();
    const std::string text = store->GetString(entry);
    if (text.empty()) {
        return;
    }
    std::shared_ptr<StringListValue> keys;
    try {
        const PreferenceValue value = serializer->Deserialize(text);
        if (const auto* object = std::get_if<std::shared_ptr<IPreferenceObject>>(&value)) {
            keys = std::dynamic_pointer_cast<StringListValue>(*object);
        }
    } catch (const std::exception& error) {
        engine::Log::Error("PreferenceManager: Can't load value with key " + entry);
        engine::Log::Error(std::string("PreferenceManager throws: ") + error.what());
        return;
    }
    if (keys == nullptr) {
        return;
    }
    for (const std::string& key : keys->Items) {
        // A key that is listed twice or already known keeps its first position, so cacheOrder
        // holds each key of the cache exactly once.
        if (cache.emplace(key, std::monostate{}).second) {
            cacheOrder.push_back(key);
        }
    }
}

void PreferenceManager::PullValues()
{
    engine::KeyValueStore* store = Store();
    if (store == nullptr) {
        return;
    }
    const std::vector<std::string> keys = cacheOrder;
    for (const std::string& key : keys) {
        const std::string entry = serializationKeyBuilder->BuildKey(key);
        const std::string text = store->GetString(entry);
        PreferenceValue value;
        if (!text.empty()) {
            try {
                value = serializer->Deserialize(text);
            } catch (const std::exception& error) {
                engine::Log::Error("PreferenceManager: Can't load value with key " + entry);
                engine::Log::Error(std::string("PreferenceManager throws: ") + error.what());
                // An unreadable value counts as missing: the key stays known, the other keys still
                // load, and the next LoadRawValue stores its default.
                value = std::monostate{};
            }
        }
        cache[key] = std::move(value);
    }
}

namespace {

// True when saving `value` over `stored` changes nothing. Objects are held by reference and may have changed in
// place, so saving one always counts as a change.
bool Unchanged(const PreferenceValue& stored, const PreferenceValue& value)
{
    return !std::holds_alternative<std::monostate>(value) &&
           !std::holds_alternative<std::shared_ptr<IPreferenceObject>>(value) && SameValue(stored, value);
}

} // namespace

// Compares with the cache, not the store, so repeating a pending value costs nothing. Saving an
// object or the empty value always marks the key. Cache and change share the same object, so edits
// made before the next push are part of what it copies.
void PreferenceManager::SaveRawValue(std::string_view key, PreferenceValue value)
{
    const auto known = cache.find(key);
    if (known != cache.end() && Unchanged(known->second, value)) {
        return; // the stored (or pending) value is this one already
    }
    auto it = known;
    if (it == cache.end()) {
        it = cache.try_emplace(std::string(key), std::monostate{}).first;
        cacheOrder.push_back(it->first);
    }
    it->second = value;
    auto change = changes.find(key);
    if (change == changes.end()) {
        change = changes.try_emplace(it->first).first;
    }
    // Several saves between two pushes count as one pending key, and only the last value is
    // written.
    if (!change->second.pending) {
        change->second.pending = true;
        ++pendingCount_;
    }
    change->second.value = std::move(value);
    // Renewed on every save, even when the key is already pending; WriteChanges uses it to tell
    // whether the value it wrote is still the latest.
    change->second.saveNumber = nextSaveNumber_++;
}

void PreferenceManager::Written(Change& change)
{
    // EmergencySave calls this for every entry of changes, also those not pending, so the count
    // may drop only for a pending one.
    if (change.pending) {
        change.pending = false;
        --pendingCount_;
    }
    change.value = std::monostate{}; // objects are not held past their write
}

// An empty value counts as missing, so the default is not only returned but also queued for
// writing, and a new key enters the key list.
PreferenceValue PreferenceManager::LoadRawValue(std::string_view key, PreferenceValue defaultValue)
{
    const auto found = cache.find(key);
    if (found != cache.end() && !std::holds_alternative<std::monostate>(found->second)) {
        return found->second;
    }
    SaveRawValue(key, defaultValue);
    return defaultValue;
}

void PreferenceManager::MUpdate()
{
    handover_->PassOn(mainThreadExecutor);
    countdown -= engine::Time::DeltaTime();
    if (countdown <= 0.0f) {
        Push();
    }
}

void PreferenceManager::Push()
{
    // Restarts from the full period instead of adding to the rest, so after a long frame there is
    // one push, not several in a row.
    countdown = SerializationCountdown;
    // Only what changed since the last push is handed over: the key list when keys were added, the values saved
    // since. With neither, nothing is made at all.
    const bool newKeys = cacheOrder.size() != storedKeyCount_;
    if (workingThreadExecuter == nullptr || (pendingCount_ == 0 && !newKeys)) {
        return;
    }
    // Numbers start at 1, above the initial lastEmergencyPush_ of 0, so write-backs are accepted
    // until an emergency save happens.
    const std::uint64_t pushNumber = ++pushNumber_;
    const std::weak_ptr<bool> alive = alive_;
    MainThread::IMainThreadExecutor* const mainThread = handover_.get();

    // The worker serialises with the stateless serializer function: it must not reach into components
    // that may be torn down while it runs. Everything it reads is captured here, on the main thread.
    if (newKeys) {
        cachedKeys = cacheOrder;
        auto keys = std::make_shared<StringListValue>();
        keys->Items = cachedKeys;
        // The count belongs to the list handed over here. If 10 keys are pushed and 2 more arrive
        // before the write-back, 10 is recorded, and the next push sees 12 and sends the list
        // again.
        const std::size_t keyCount = cacheOrder.size();
        workingThreadExecuter->Run([this, alive, mainThread, keys, pushNumber, keyCount] {
            auto text = std::make_shared<std::string>(
                JSONSerializer::SerializeValue(PreferenceValue(std::shared_ptr<IPreferenceObject>(keys))));
            mainThread->Run(
                [this, alive, text, pushNumber, keyCount] {
                    if (const auto live = alive.lock(); live && *live) {
                        WriteKeyList(pushNumber, *text, keyCount);
                    }
                },
                EventContextType::Global);
        });
    }
    if (pendingCount_ == 0) {
        return;
    }
    // A deep copy of each changed value with the save it came from, into a batch whose strings are reused.
    PushBatch& batch = FreeBatch();
    batch.pushNumber = pushNumber;
    batch.count = 0;
    for (const std::string& key : cacheOrder) {
        const auto change = changes.find(key);
        if (change == changes.end() || !change->second.pending) {
            continue;
        }
        if (change->second.entry.empty()) {
            change->second.entry = serializationKeyBuilder->BuildKey(key);
        }
        // The item list only grows, and count marks the part in use: after a push of 5 values, a
        // push of 2 refills the first two items and leaves three unused.
        if (batch.count == batch.items.size()) {
            batch.items.emplace_back();
        }
        PushedChange& item = batch.items[batch.count++];
        item.key.assign(key);
        item.entry.assign(change->second.entry);
        if (std::holds_alternative<std::shared_ptr<IPreferenceObject>>(change->second.value)) {
            // The key keeps its last copy: refilled in place unless a write-back still waiting holds it.
            RefillSnapshot(change->second.copy, change->second.value);
            item.snapshot = change->second.copy;
        } else {
            item.snapshot = change->second.value;
        }
        item.saveNumber = change->second.saveNumber;
    }
    // From here until WriteChanges the batch belongs to the worker and the write-back, and
    // FreeBatch does not give it out again. The raw pointer stays valid when batches_ grows,
    // because each batch is allocated on its own.
    batch.inFlight = true;
    PushBatch* const handed = &batch;
    workingThreadExecuter->Run([this, handed] {
        for (std::size_t i = 0; i < handed->count; ++i) {
            PushedChange& item = handed->items[i];
            item.text = JSONSerializer::SerializeValue(item.snapshot);
        }
        // Read on the worker. That works because alive_ itself is never reassigned, only the bool
        // it points to, and the destructor joins the worker before alive_ goes.
        const std::weak_ptr<bool> alive = alive_;
        handover_->Run(
            [this, alive, handed] {
                if (const auto live = alive.lock(); live && *live) {
                    WriteChanges(*handed);
                }
            },
            EventContextType::Global);
    });
}

PreferenceManager::PushBatch& PreferenceManager::FreeBatch()
{
    for (const std::unique_ptr<PushBatch>& batch : batches_) {
        if (!batch->inFlight) {
            return *batch;
        }
    }
    // Only while write-backs wait longer than a push period.
    batches_.push_back(std::make_unique<PushBatch>());
    return *batches_.back();
}

void PreferenceManager::WriteKeyList(std::uint64_t pushNumber, const std::string& text, std::size_t keyCount)
{
    engine::KeyValueStore* store = Store();
    // After an emergency save during push 4, the write-backs of pushes up to 4 are skipped, since
    // their older texts would replace newer ones; push 5 is written again.
    if (store == nullptr || pushNumber <= lastEmergencyPush_) {
        return;
    }
    // Counted as stored only after a successful flush; otherwise the sizes still differ and the
    // next push sends the list again.
    if (store->SetString(KeyListEntry(), text) && store->Flush()) {
        storedKeyCount_ = std::max(storedKeyCount_, keyCount);
    }
}

void PreferenceManager::WriteChanges(PushBatch& batch)
{
    // Released before any early return, so a dropped or failed write-back does not keep the batch
    // from being used again.
    batch.inFlight = false;
    engine::KeyValueStore* store = Store();
    if (store == nullptr || batch.pushNumber <= lastEmergencyPush_) {
        return;
    }
    bool written = true;
    for (std::size_t i = 0; i < batch.count; ++i) {
        // SetString stands first so that it runs for every item; with the operands swapped, one
        // failure would skip all later entries.
        written = store->SetString(batch.items[i].entry, batch.items[i].text) && written;
    }
    written = store->Flush() && written;
    if (!written) {
        return; // the changes stay pending for a later push
    }
    // A key saved again after the hand-over (even the same object changed in place) has a newer
    // save number and stays for the next push.
    for (std::size_t i = 0; i < batch.count; ++i) {
        PushedChange& item = batch.items[i];
        const auto found = changes.find(item.key);
        // If a key was pushed with save number 5 and saved again as 6 meanwhile, 5 is now in the
        // store but the key stays pending, and the next push writes 6.
        if (found != changes.end() && found->second.pending && found->second.saveNumber == item.saveNumber) {
            Written(found->second);
        }
        item.snapshot = std::monostate{}; // the key's own copy stays for its next push
    }
}

// Serialises and writes on the calling thread without the worker, so the data is in the store when
// this returns if the writes succeed. The live objects can be read without a copy, since the main
// thread is the one that changes them.
void PreferenceManager::EmergencySave()
{
    engine::KeyValueStore* store = Store();
    countdown = SerializationCountdown;
    if (store == nullptr || serializer == nullptr || serializationKeyBuilder == nullptr) {
        return;
    }
    // Marks every push handed over so far as outdated, because the values written below are at
    // least as new.
    lastEmergencyPush_ = pushNumber_;
    auto keys = std::make_shared<StringListValue>();
    keys->Items = cacheOrder;
    if (store->SetString(KeyListEntry(),
                         serializer->Serialize(PreferenceValue(std::shared_ptr<IPreferenceObject>(keys)))) &&
        store->Flush()) {
        storedKeyCount_ = cacheOrder.size();
    }
    for (const std::string& key : cacheOrder) {
        const auto change = changes.find(key);
        if (change != changes.end() && change->second.pending) {
            store->SetString(serializationKeyBuilder->BuildKey(key), serializer->Serialize(change->second.value));
        }
    }
    // A failed flush leaves the changes pending, so a later push tries them again.
    if (store->Flush()) {
        for (auto& [key, change] : changes) {
            Written(change);
        }
    }
}

void PreferenceManager::WaitForWorker()
{
    if (workingThreadExecuter != nullptr) {
        workingThreadExecuter->WaitIdle();
    }
    // The worker being idle means only that the write-backs are queued; this moves them on to the
    // executor, which decides when they run.
    handover_->PassOn(mainThreadExecutor);
}

} // namespace Zumbra::Velk::Global::Preferences
