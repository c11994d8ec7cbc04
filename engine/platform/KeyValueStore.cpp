/*
 * Keeps text and integer values by key in a single SQLite table, with writes gathered into one
 * open transaction. Opening runs in stages: an existing file is checked on a separate connection,
 * a damaged one is renamed after its readable rows are collected, then the working connection is
 * set up and the rows are written back. The first write begins a transaction, later writes join
 * it, and Flush or the destructor commits it. Reads go through the same connection, so they see
 * writes that are not yet flushed. The statements are prepared once and reused, so they must be
 * reset after each use.
 */
#include "engine/platform/KeyValueStore.h"

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/SqliteMemory.h"

#include <sqlite3.h>

#include <optional>
#include <system_error>
#include <vector>

namespace engine {

namespace {

// SQLite keeps only the latest error of a connection, so this must run before any other call on
// `db`. The handle is null when SQLite could not even allocate the connection.
void LogSqlite(sqlite3* db, std::string_view what) {
    Log::Error("KeyValueStore: " + std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

// Resets a statement when the scope ends so it never holds a read lock between calls.
struct StatementScope {
    sqlite3_stmt* statement;
    ~StatementScope() {
        // Resetting keeps the bindings, so both calls are needed: the first lets the statement be
        // bound and run again, the second drops the pointers into the caller's text.
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
};

// The caller's text outlives the statement's use of it (bindings are cleared when the call ends): no copy.
void BindKey(sqlite3_stmt* statement, std::string_view key) {
    sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
}

// One value read out of a damaged store.
struct SavedValue {
    // `isText` tells which of `text` and `number` holds the value; the other keeps its default.
    std::string key;
    bool isText = false;
    std::string text;
    std::int64_t number = 0;
};

// Why the store at `file` is not sound, or nullopt when it passes SQLite's integrity check. Whatever rows can
// still be read go into `saved`, in key order, up to the first that cannot.
std::optional<std::string> CheckStore(const std::filesystem::path& file, std::vector<SavedValue>& saved) {
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE the check cannot bring a new file into being. SQLite usually
    // hands back a handle even when opening fails, so the failure path closes it too.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        // Not openable (no access, no memory) is no proof of damage: opening it for use reports why.
        sqlite3_close(db);
        return std::nullopt;
    }
    // Only what says the bytes are bad counts as damage; a busy or unreadable file is left as it is.
    const auto damaged = [db](int rc) {
        // The low byte of an extended result code is its primary code: 267 (SQLITE_CORRUPT_VTAB) &
        // 0xff gives 11, SQLITE_CORRUPT. The message is copied into a string because SQLite may
        // overwrite it on the next call.
        const int primary = rc & 0xff;
        return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? std::optional<std::string>(sqlite3_errmsg(db))
                                                                     : std::nullopt;
    };
    std::optional<std::string> damage;
    sqlite3_stmt* check = nullptr;
    if (const int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr); rc != SQLITE_OK) {
        damage = damaged(rc);
    } else if (const int step = sqlite3_step(check); step == SQLITE_ROW) {
        // A sound database gives a single row "ok"; otherwise each row describes a problem, and
        // the first is enough for the log. The text belongs to the statement, so it is copied into
        // `damage` before the finalize below.
        const auto* first = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        if (!first || std::string_view(first) != "ok") {
            damage = first ? first : "the integrity check failed";
        }
    } else if (step != SQLITE_DONE) {
        damage = damaged(step);
    }
    sqlite3_finalize(check);
    if (damage) {
        sqlite3_stmt* rows = nullptr;
        // When the file is no database at all, or the table cannot be found, preparing fails and
        // `saved` stays empty. The loop ends on an error just as it does at the last row, which
        // keeps the rows read before it.
        if (sqlite3_prepare_v2(db, "SELECT key, value FROM kv", -1, &rows, nullptr) == SQLITE_OK) {
            while (sqlite3_step(rows) == SQLITE_ROW) {
                SavedValue value;
                const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(rows, 0));
                if (!key) continue;
                // The byte count is asked for after the text, so that it measures the UTF-8 form
                // just fetched, and it keeps any zero bytes inside the key.
                value.key.assign(key, static_cast<std::size_t>(sqlite3_column_bytes(rows, 0)));
                if (sqlite3_column_type(rows, 1) == SQLITE_INTEGER) {
                    value.number = sqlite3_column_int64(rows, 1);
                } else if (sqlite3_column_type(rows, 1) == SQLITE_TEXT) {
                    value.isText = true;
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(rows, 1));
                    value.text.assign(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(rows, 1)));
                } else {
                    // SavedValue can carry only text and integers, so a row with a real, blob or
                    // null value is left out.
                    continue;
                }
                saved.push_back(std::move(value));
            }
        }
        sqlite3_finalize(rows);
    }
    // SQLite refuses to close a connection with unfinalized statements, so both finalizes come
    // first. The connection must also be gone before the caller renames the file.
    sqlite3_close(db);
    return damage;
}

// Moves a damaged store and its journal files aside under one free name. @return the new name, or nullopt
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file) {
    // Takes the first free number: with ".damaged-1" present the store becomes ".damaged-2". After
    // 999 taken names it gives up.
    for (int n = 1; n < 1000; ++n) {
        std::filesystem::path aside = file;
        aside += ".damaged-" + std::to_string(n);
        std::error_code ec;
        if (std::filesystem::exists(aside, ec)) continue;
        // The main file goes first; if it cannot be renamed, its journals have not been touched
        // either.
        std::filesystem::rename(file, aside, ec);
        if (ec) return std::nullopt;
        // SQLite finds journals by the database's name plus a suffix. They follow the store to its
        // new name so that they stay paired with it and are not taken for journals of the fresh
        // store.
        for (const char* journal : {"-wal", "-shm", "-journal"}) {
            std::filesystem::path from = file;
            from += journal;
            std::filesystem::path to = aside;
            to += journal;
            if (std::filesystem::exists(from, ec)) std::filesystem::rename(from, to, ec);
        }
        return aside;
    }
    return std::nullopt;
}

} // namespace

std::unique_ptr<KeyValueStore> KeyValueStore::Open(const std::filesystem::path& file) {
    detail::InstallSqliteMemory(); // before SQLite's first use in the process
    // A damaged store (not a database at all, or pages that fail the integrity check) would stop every start or
    // lose writes on every run. It is kept aside under its own name, and a fresh store takes its place with
    // every value that could still be read from it, so that the player keeps what the damage spared.
    std::vector<SavedValue> saved;
    std::error_code exists;
    // A missing file skips the check and is simply created by OpenChecked.
    if (std::filesystem::is_regular_file(file, exists)) {
        if (const auto damage = CheckStore(file, saved)) {
            const auto aside = MoveAside(file);
            if (!aside) {
                Log::Error("KeyValueStore: '" + file.string() + "' is damaged (" + *damage + ") and cannot be moved aside");
                return nullptr;
            }
            Log::Error("KeyValueStore: '" + file.string() + "' is damaged (" + *damage + "); kept as '" +
                       aside->string() + "', going on with a fresh store and the " + std::to_string(saved.size()) +
                       " values it still held");
        }
    }
    auto store = OpenChecked(file);
    if (store && !saved.empty()) {
        // These writes share one transaction, which the Flush after the loop commits; without it
        // they would stay pending until the caller's first flush.
        for (const SavedValue& value : saved) {
            if (value.isText) {
                store->SetString(value.key, value.text);
            } else {
                store->SetInt(value.key, value.number);
            }
        }
        store->Flush();
    }
    return store;
}

std::unique_ptr<KeyValueStore> KeyValueStore::OpenChecked(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                   nullptr);
    if (rc != SQLITE_OK) {
        LogSqlite(db, "cannot open '" + file.string() + "'");
        sqlite3_close(db);
        return nullptr;
    }
    // Waits up to 2000 ms for a lock held by another connection before reporting the database as
    // busy.
    sqlite3_busy_timeout(db, 2000);
    // From here the store owns the handle, so the early returns below finalize and close
    // everything through its destructor.
    auto store = std::make_unique<KeyValueStore>(PrivateTag{}, db, file);
    // WAL with full sync: a commit is durable when Flush returns, and a torn write is rolled back on open.
    if (!store->Exec("PRAGMA journal_mode=WAL") || !store->Exec("PRAGMA synchronous=FULL") ||
        !store->Exec("CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID")) {
        return nullptr;
    }
    // Preparing needs the table to exist, hence after CREATE TABLE. Its `value` column has no
    // declared type, so SQLite stores what is bound unchanged: the text "12" stays text and the
    // integer 12 stays an integer, which the getters rely on.
    store->select_ = store->Prepare("SELECT value FROM kv WHERE key = ?1");
    store->upsert_ = store->Prepare("INSERT INTO kv (key, value) VALUES (?1, ?2) "
                                    "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    store->remove_ = store->Prepare("DELETE FROM kv WHERE key = ?1");
    store->begin_ = store->Prepare("BEGIN IMMEDIATE");
    store->commit_ = store->Prepare("COMMIT");
    if (!store->select_ || !store->upsert_ || !store->remove_ || !store->begin_ || !store->commit_) {
        return nullptr;
    }
    return store;
}

std::unique_ptr<KeyValueStore> KeyValueStore::OpenDefault() {
    const auto folder = PlatformFiles::PersistentDataPath();
    // SQLite creates a missing file but not a missing folder.
    if (const auto created = PlatformFiles::CreateFolder(folder); !created) {
        Log::Error("KeyValueStore: " + created.error);
        return nullptr;
    }
    return Open(folder / kFileName);
}

namespace {
// The local static is built on first use and destroyed at normal process exit, where the store's
// destructor commits what is pending.
std::unique_ptr<KeyValueStore>& SharedStore() {
    static std::unique_ptr<KeyValueStore> store;
    return store;
}
} // namespace

// A failed open leaves the pointer empty, so the next call tries again. The thread that makes the
// successful call becomes the store's owner.
KeyValueStore* KeyValueStore::Shared() {
    auto& store = SharedStore();
    if (!store) {
        store = OpenDefault();
    }
    return store.get();
}

void KeyValueStore::CloseShared() {
    // Destroys the store, so pointers obtained earlier from Shared() must not be used after this.
    SharedStore().reset();
}

KeyValueStore::KeyValueStore(PrivateTag, sqlite3* db, std::filesystem::path file)
    : db_(db), file_(std::move(file)), owner_(std::this_thread::get_id()) {}

// Commits first, then finalizes, then closes, since a connection with live statements would not
// close. Statements still null after a failed OpenChecked are harmless: finalizing null does
// nothing.
KeyValueStore::~KeyValueStore() {
    if (db_ && HasPendingWrites()) {
        Exec("COMMIT");
    }
    sqlite3_finalize(select_);
    sqlite3_finalize(upsert_);
    sqlite3_finalize(remove_);
    sqlite3_finalize(begin_);
    sqlite3_finalize(commit_);
    sqlite3_close(db_);
}

// The connection is opened with SQLITE_OPEN_NOMUTEX, so SQLite does not serialize calls on it;
// confining it to the constructing thread takes the place of that lock. `operation` serves only
// the log.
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
        // SQLite allocates the message, so its own free function must release it.
        sqlite3_free(message);
        return false;
    }
    return true;
}

// For statements that return no rows, where SQLITE_DONE is the only success. The statement is
// reset on both paths so that it can run again; `sql` is only for the log.
bool KeyValueStore::Run(sqlite3_stmt* statement, const char* sql) {
    if (sqlite3_step(statement) != SQLITE_DONE) {
        Log::Error(std::string("KeyValueStore: '") + sql + "' failed: " + sqlite3_errmsg(db_));
        sqlite3_reset(statement);
        return false;
    }
    sqlite3_reset(statement);
    return true;
}

sqlite3_stmt* KeyValueStore::Prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    // The persistent flag tells SQLite that the statement will be kept for long. The caller stores
    // the result in a member, which the destructor finalizes.
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
        LogSqlite(db_, "cannot prepare");
        return nullptr;
    }
    return statement;
}

// Three Set calls and a Flush cost one BEGIN and one COMMIT. IMMEDIATE takes the write lock here,
// so a competing writer is met at the first write and not halfway through the transaction.
bool KeyValueStore::BeginIfNeeded() {
    return HasPendingWrites() || Run(begin_, "BEGIN IMMEDIATE");
}

// SQLite turns autocommit off inside an explicit transaction. Asking it, instead of keeping a
// flag, also notices a transaction that SQLite rolled back by itself.
bool KeyValueStore::HasPendingWrites() const {
    return sqlite3_get_autocommit(db_) == 0;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
    if (!OnOwnerThread("GetString")) {
        return std::string(defaultValue);
    }
    const StatementScope scope{select_};
    BindKey(select_, key);
    // The type is tested before the text is fetched because SQLite would convert an integer to
    // text, and the default is wanted then.
    if (sqlite3_step(select_) == SQLITE_ROW && sqlite3_column_type(select_, 0) == SQLITE_TEXT) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select_, 0));
        // The returned copy is made before `scope` resets the statement, which would invalidate
        // `text`.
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
    // Without the type test SQLite would turn the text "12" into 12 instead of giving the default.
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
    // A row is proof enough; its type does not matter.
    return sqlite3_step(select_) == SQLITE_ROW;
}

bool KeyValueStore::SetString(std::string_view key, std::string_view value) {
    // The thread check comes first so that a call from another thread never reaches the
    // connection.
    if (!OnOwnerThread("SetString") || !BeginIfNeeded()) {
        return false;
    }
    const StatementScope scope{upsert_};
    BindKey(upsert_, key);
    sqlite3_bind_text(upsert_, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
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
    // Deleting an absent key also ends in SQLITE_DONE, and the transaction begun for it stays
    // pending until the next flush.
    if (sqlite3_step(remove_) != SQLITE_DONE) {
        LogSqlite(db_, "cannot delete '" + std::string(key) + "'");
        return false;
    }
    return true;
}

bool KeyValueStore::DeleteAll() {
    // Joins the pending transaction like any other write, so the rows are gone from the file for
    // good only after Flush.
    return OnOwnerThread("DeleteAll") && BeginIfNeeded() && Exec("DELETE FROM kv");
}

bool KeyValueStore::Flush() {
    if (!OnOwnerThread("Flush")) {
        return false;
    }
    if (!HasPendingWrites()) {
        return true;
    }
    // A COMMIT that fails because the database is busy leaves the transaction open, so a later
    // Flush can try it again.
    if (Run(commit_, "COMMIT")) {
        return true;
    }
    if (!HasPendingWrites()) {
        // SQLite rolled the transaction back (disk full, I/O error): say so rather than pretend.
        Log::Error("KeyValueStore: the writes since the last flush were lost");
    }
    return false;
}

} // namespace engine
