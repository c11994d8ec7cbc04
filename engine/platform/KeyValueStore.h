#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

/// The engine's preference store: text and integer values by key in an SQLite file. Writes collect in one
/// transaction that `Flush` commits; a flushed value survives a crash, an unflushed one may be lost, and
/// a value is never read half-written. Main thread only: calls from another thread are refused and logged.
class KeyValueStore {
public:
    /// File name of the store inside the data folder.
    static constexpr const char* kFileName = "preferences.sqlite";

    /// Opens (or creates) the store at `file`; nullptr, with the reason in the log, when it cannot. A store that
    /// fails SQLite's integrity check is moved aside (its new name is logged) and replaced by a fresh one holding
    /// every value that could still be read from it.
    static std::unique_ptr<KeyValueStore> Open(const std::filesystem::path& file);
    /// Opens the store in the per-user data folder (creating the folder); nullptr when it cannot.
    static std::unique_ptr<KeyValueStore> OpenDefault();
    /// The one store of the process, in the data folder, opened on first use (everything that keeps
    /// preferences shares it, so their writes never contend); nullptr when it cannot be opened.
    static KeyValueStore* Shared();
    /// Flushes and closes the shared store; the next Shared() opens it again (tests switch data folders).
    static void CloseShared();

    ~KeyValueStore(); ///< Flushes what is pending and closes the file.
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    /// The text stored under `key`; `defaultValue` when absent or stored as an integer.
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    /// Stores text under `key` (replacing any integer); false when the write failed.
    bool SetString(std::string_view key, std::string_view value);
    /// The integer stored under `key`; `defaultValue` when absent or stored as text.
    std::int64_t GetInt(std::string_view key, std::int64_t defaultValue = 0) const;
    /// Stores an integer under `key` (replacing any text); false when the write failed.
    bool SetInt(std::string_view key, std::int64_t value);
    /// True when any value is stored under `key`.
    bool HasKey(std::string_view key) const;
    /// Removes the value of `key`; false when the write failed (an absent key is not a failure).
    bool DeleteKey(std::string_view key);
    /// Removes every value; false when the write failed.
    bool DeleteAll();
    /// Makes every write so far durable; false when the commit failed (the writes stay pending, unless
    /// SQLite had to roll them back, which is logged).
    bool Flush();
    /// True while writes are waiting for `Flush`.
    bool HasPendingWrites() const;
    /// The file the store lives in.
    const std::filesystem::path& File() const { return file_; }

private:
    struct PrivateTag {
        explicit PrivateTag() = default;
    };

public:
    KeyValueStore(PrivateTag, sqlite3* db, std::filesystem::path file); ///< Use Open.

private:
    static std::unique_ptr<KeyValueStore> OpenChecked(const std::filesystem::path& file);
    bool OnOwnerThread(const char* operation) const;
    bool BeginIfNeeded();
    bool Exec(const char* sql);
    bool Run(sqlite3_stmt* statement, const char* sql);
    sqlite3_stmt* Prepare(const char* sql);

    sqlite3* db_ = nullptr;
    std::filesystem::path file_;
    std::thread::id owner_;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    // The transaction's own statements, prepared once: a flush parses nothing.
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
};

} // namespace engine
