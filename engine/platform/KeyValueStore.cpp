#include "engine/platform/KeyValueStore.h"

#include "engine/core/Log.h"
#include "engine/platform/Files.h"

#include <sqlite3.h>

namespace engine {

namespace {

void LogSqlite(sqlite3* db, std::string_view what) {
    Log::Error("KeyValueStore: " + std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

// Resets a statement when the scope ends so it never holds a read lock between calls.
struct StatementScope {
    sqlite3_stmt* statement;
    ~StatementScope() {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
};

void BindKey(sqlite3_stmt* statement, std::string_view key) {
    sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

} // namespace

std::unique_ptr<KeyValueStore> KeyValueStore::Open(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                   nullptr);
    if (rc != SQLITE_OK) {
        LogSqlite(db, "cannot open '" + file.string() + "'");
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 2000);
    auto store = std::make_unique<KeyValueStore>(PrivateTag{}, db, file);
    // WAL with full sync: a commit is durable when Flush returns, and a torn write is rolled back on open.
    if (!store->Exec("PRAGMA journal_mode=WAL") || !store->Exec("PRAGMA synchronous=FULL") ||
        !store->Exec("CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID")) {
        return nullptr;
    }
    store->select_ = store->Prepare("SELECT value FROM kv WHERE key = ?1");
    store->upsert_ = store->Prepare("INSERT INTO kv (key, value) VALUES (?1, ?2) "
                                    "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    store->remove_ = store->Prepare("DELETE FROM kv WHERE key = ?1");
    if (!store->select_ || !store->upsert_ || !store->remove_) {
        return nullptr;
    }
    return store;
}

std::unique_ptr<KeyValueStore> KeyValueStore::OpenDefault() {
    const auto folder = PlatformFiles::PersistentDataPath();
    if (const auto created = PlatformFiles::CreateFolder(folder); !created) {
        Log::Error("KeyValueStore: " + created.error);
        return nullptr;
    }
    return Open(folder / kFileName);
}

namespace {
std::unique_ptr<KeyValueStore>& SharedStore() {
    static std::unique_ptr<KeyValueStore> store;
    return store;
}
} // namespace

KeyValueStore* KeyValueStore::Shared() {
    auto& store = SharedStore();
    if (!store) {
        store = OpenDefault();
    }
    return store.get();
}

void KeyValueStore::CloseShared() {
    SharedStore().reset();
}

KeyValueStore::KeyValueStore(PrivateTag, sqlite3* db, std::filesystem::path file)
    : db_(db), file_(std::move(file)), owner_(std::this_thread::get_id()) {}

KeyValueStore::~KeyValueStore() {
    if (db_ && HasPendingWrites()) {
        Exec("COMMIT");
    }
    sqlite3_finalize(select_);
    sqlite3_finalize(upsert_);
    sqlite3_finalize(remove_);
    sqlite3_close(db_);
}

bool KeyValueStore::OnOwnerThread(const char* operation) const {
    if (std::this_thread::get_id() == owner_) {
        return true;
    }
    Log::Error(std::string("KeyValueStore: ") + operation + " called off the main thread; refused");
    return false;
}

bool KeyValueStore::Exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        Log::Error(std::string("KeyValueStore: '") + sql + "' failed: " + (message ? message : "?"));
        sqlite3_free(message);
        return false;
    }
    return true;
}

sqlite3_stmt* KeyValueStore::Prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
        LogSqlite(db_, "cannot prepare");
        return nullptr;
    }
    return statement;
}

bool KeyValueStore::BeginIfNeeded() {
    return HasPendingWrites() || Exec("BEGIN IMMEDIATE");
}

bool KeyValueStore::HasPendingWrites() const {
    return sqlite3_get_autocommit(db_) == 0;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
    if (!OnOwnerThread("GetString")) {
        return std::string(defaultValue);
    }
    const StatementScope scope{select_};
    BindKey(select_, key);
    if (sqlite3_step(select_) == SQLITE_ROW && sqlite3_column_type(select_, 0) == SQLITE_TEXT) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select_, 0));
        return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(select_, 0)));
    }
    return std::string(defaultValue);
}

std::int64_t KeyValueStore::GetInt(std::string_view key, std::int64_t defaultValue) const {
    if (!OnOwnerThread("GetInt")) {
        return defaultValue;
    }
    const StatementScope scope{select_};
    BindKey(select_, key);
    if (sqlite3_step(select_) == SQLITE_ROW && sqlite3_column_type(select_, 0) == SQLITE_INTEGER) {
        return sqlite3_column_int64(select_, 0);
    }
    return defaultValue;
}

bool KeyValueStore::HasKey(std::string_view key) const {
    if (!OnOwnerThread("HasKey")) {
        return false;
    }
    const StatementScope scope{select_};
    BindKey(select_, key);
    return sqlite3_step(select_) == SQLITE_ROW;
}

bool KeyValueStore::SetString(std::string_view key, std::string_view value) {
    if (!OnOwnerThread("SetString") || !BeginIfNeeded()) {
        return false;
    }
    const StatementScope scope{upsert_};
    BindKey(upsert_, key);
    sqlite3_bind_text(upsert_, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(upsert_) != SQLITE_DONE) {
        LogSqlite(db_, "cannot write '" + std::string(key) + "'");
        return false;
    }
    return true;
}

bool KeyValueStore::SetInt(std::string_view key, std::int64_t value) {
    if (!OnOwnerThread("SetInt") || !BeginIfNeeded()) {
        return false;
    }
    const StatementScope scope{upsert_};
    BindKey(upsert_, key);
    sqlite3_bind_int64(upsert_, 2, value);
    if (sqlite3_step(upsert_) != SQLITE_DONE) {
        LogSqlite(db_, "cannot write '" + std::string(key) + "'");
        return false;
    }
    return true;
}

bool KeyValueStore::DeleteKey(std::string_view key) {
    if (!OnOwnerThread("DeleteKey") || !BeginIfNeeded()) {
        return false;
    }
    const StatementScope scope{remove_};
    BindKey(remove_, key);
    if (sqlite3_step(remove_) != SQLITE_DONE) {
        LogSqlite(db_, "cannot delete '" + std::string(key) + "'");
        return false;
    }
    return true;
}

bool KeyValueStore::DeleteAll() {
    return OnOwnerThread("DeleteAll") && BeginIfNeeded() && Exec("DELETE FROM kv");
}

bool KeyValueStore::Flush() {
    if (!OnOwnerThread("Flush")) {
        return false;
    }
    if (!HasPendingWrites()) {
        return true;
    }
    if (Exec("COMMIT")) {
        return true;
    }
    if (!HasPendingWrites()) {
        // SQLite rolled the transaction back (disk full, I/O error): say so rather than pretend.
        Log::Error("KeyValueStore: the writes since the last flush were lost");
    }
    return false;
}

} // namespace engine
