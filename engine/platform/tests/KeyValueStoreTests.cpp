/*
 * Checks the persistent store for typed reads, survival across reopening, recovery from damage,
 * allocation-free rewrites, thread refusal and crash behaviour. Set calls leave pending writes,
 * Flush commits them as one batch, and a clean close commits what is left; the tests keep to that
 * order and reopen the file to see what really reached the disk. Most use a store opened on their
 * own folder, while one goes through the process-wide shared store. The last test forks writers,
 * kills them at varying moments and compares the file with what they reported as flushed.
 */
#include "engine/platform/KeyValueStore.h"

#include "engine/core/Log.h"
#include "engine/core/testing/AllocationCounter.h"
#include "engine/platform/Files.h"
#include "engine/platform/tests/TestFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace engine {
namespace {

class KeyValueStoreTest : public ::testing::Test {
protected:
    // Opens the same file on each call, so a test reopens its store by letting the first one go
    // out of scope and calling this again.
    std::unique_ptr<KeyValueStore> Open() { return KeyValueStore::Open(folder_.Path() / "kv.sqlite"); }
    testing::TestFolder folder_;
};

TEST_F(KeyValueStoreTest, ValuesReadBackWithDefaultsForMissingOrOtherTypedKeys) {
    auto store = Open();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetString("missing"), "");
    EXPECT_EQ(store->GetString("missing", "fallback"), "fallback");
    EXPECT_EQ(store->GetInt("appLaunchCount", 0), 0);
    EXPECT_EQ(store->GetInt("showCross", 1), 1);

    ASSERT_TRUE(store->SetInt("showCross", 0));
    ASSERT_TRUE(store->SetString("Prefix.Key", "{\"$content\":5,\"$type\":\"System.Int32\"}"));
    ASSERT_TRUE(store->SetString("empty", ""));
    EXPECT_EQ(store->GetInt("showCross", 1), 0);
    EXPECT_EQ(store->GetString("Prefix.Key"), "{\"$content\":5,\"$type\":\"System.Int32\"}");
    EXPECT_TRUE(store->HasKey("empty"));
    // A stored empty string is a value, so the fallback is not used.
    EXPECT_EQ(store->GetString("empty", "x"), "");

    // A key holds one value of one type: the other getter sees its default.
    EXPECT_EQ(store->GetString("showCross", "d"), "d");
    EXPECT_EQ(store->GetInt("Prefix.Key", -7), -7);
    // Writing another type replaces the old value together with its type, which is why the integer
    // getter falls back afterwards.
    ASSERT_TRUE(store->SetString("showCross", "text now"));
    EXPECT_EQ(store->GetInt("showCross", 9), 9);

    ASSERT_TRUE(store->DeleteKey("showCross"));
    EXPECT_FALSE(store->HasKey("showCross"));
    EXPECT_TRUE(store->DeleteKey("never-there"));
    // The key's first byte is zero; treated as a C string it would be the empty key.
    EXPECT_EQ(store->GetInt(std::string_view("\0key", 4), 3), 3) << "keys are bytes, not C strings";
}

TEST_F(KeyValueStoreTest, FlushedValuesSurviveReopeningAndUnflushedOnesAreKeptOnCleanClose) {
    {
        auto store = Open();
        ASSERT_TRUE(store->SetInt("appLaunchCount", 3));
        EXPECT_TRUE(store->HasPendingWrites());
        ASSERT_TRUE(store->Flush());
        EXPECT_FALSE(store->HasPendingWrites());
        // Not flushed on purpose: closing the store at the end of this block has to write it.
        ASSERT_TRUE(store->SetString("later", "written at close"));
    }
    auto store = Open();
    EXPECT_EQ(store->GetInt("appLaunchCount"), 3);
    EXPECT_EQ(store->GetString("later"), "written at close");
    ASSERT_TRUE(store->DeleteAll());
    ASSERT_TRUE(store->Flush());
    EXPECT_FALSE(store->HasKey("appLaunchCount"));
}

TEST_F(KeyValueStoreTest, ADamagedStoreIsMovedAsideAndPlayGoesOnWithWhatCanStillBeRead) {
    const std::filesystem::path file = folder_.Path() / "kv.sqlite";
    // A store whose early keys sit on sound pages and whose late ones run into a damaged page.
    const auto damagePage = [&] {
        {
            auto store = Open();
            ASSERT_TRUE(store->SetString("a-consent", "accepted"));
            ASSERT_TRUE(store->SetInt("b-tutorial", 1));
            // About 2000 * 200 = 400,000 bytes of values spread the data over many pages. Starting
            // at 10000 keeps the numbers at five digits, and the "z" sorts these keys after the
            // two that must stay readable.
            for (int i = 0; i < 2000; ++i) ASSERT_TRUE(store->SetString("z" + std::to_string(10000 + i), std::string(200, 'v')));
            ASSERT_TRUE(store->Flush());
        }
        // The store is closed by now, so the size is final and no later write can cover up the
        // damage.
        const auto size = std::filesystem::file_size(file);
        ASSERT_GT(size, 8 * 4096u);
        std::fstream bytes(file, std::ios::in | std::ios::out | std::ios::binary);
        // Overwrites the second-to-last block of 4096 bytes: in a file of 100 such blocks, bytes
        // 98 * 4096 up to 99 * 4096.
        bytes.seekp(static_cast<std::streamoff>(size - 2 * 4096));
        const std::string garbage(4096, '\xa5');
        bytes.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    };
    struct Case {
        const char* name;
        std::function<void()> damage;
        bool keepsWhatWasRead;
    };
    // The two cases differ in what can be rescued: the first file holds no entries to read, the
    // second has its early keys on intact pages.
    const Case cases[] = {
        {"not a database", [&] { std::ofstream(file) << "these are not the pages of a database"; }, false},
        {"a damaged page", damagePage, true},
    };
    for (const Case& c : cases) {
        // An empty folder for each case makes the numbering of the set-aside files start again at
        // 1.
        std::filesystem::remove_all(folder_.Path());
        std::filesystem::create_directories(folder_.Path());
        c.damage();
        {
            // Must exist before Open, which is where the damage is found and reported.
            ScopedLogCapture log;
            auto store = Open();
            ASSERT_TRUE(store) << c.name << ": play goes on";
            EXPECT_TRUE(log.Contains(LogLevel::Error, "kv.sqlite.damaged-1")) << c.name << ": the log names the kept file";
            EXPECT_TRUE(std::filesystem::exists(folder_.Path() / "kv.sqlite.damaged-1")) << c.name;
            EXPECT_EQ(store->GetString("a-consent"), c.keepsWhatWasRead ? "accepted" : "") << c.name;
            EXPECT_EQ(store->GetInt("b-tutorial"), c.keepsWhatWasRead ? 1 : 0) << c.name;
            ASSERT_TRUE(store->SetInt("after", 5));
            ASSERT_TRUE(store->Flush()) << c.name << ": writes are kept again";
        }
        // A new capture sees just this second opening. Neither an error about damage nor a second
        // set-aside file may appear, or the recovery would be repeating itself at each start.
        ScopedLogCapture log;
        auto store = Open();
        ASSERT_TRUE(store) << c.name;
        EXPECT_EQ(store->GetInt("after"), 5) << c.name;
        EXPECT_FALSE(log.Contains(LogLevel::Error, "damaged")) << c.name << ": the fresh store is sound";
        EXPECT_FALSE(std::filesystem::exists(folder_.Path() / "kv.sqlite.damaged-2")) << c.name;
    }
}

// The game hands its preferences over every few seconds in play: rewriting keys the store already holds,
// with values up to the largest the game keeps (about 1 KB), and committing them must not touch the heap.
TEST_F(KeyValueStoreTest, RewritingKnownKeysAndFlushingAllocatesNothing) {
    if (!testing::AllocationCounter::Available()) {
        GTEST_SKIP() << "allocations are not counted under the address sanitizer";
    }
    auto store = Open();
    ASSERT_TRUE(store);
    const std::string big(1200, 'k');
    const std::string keys[] = {"AllKeys", "BoughtItems", "EquippedClothes", "Money", "appLaunchCount"};
    const auto writeRound = [&](int round) {
        bool ok = true;
        for (const std::string& key : keys) {
            // The write stands before "&& ok" so that it still runs after an earlier failure.
            // Lengths cycle through 100, 300, 500, 700 and 900 bytes, and string_view hands them
            // over without a copy of its own.
            ok = store->SetString(key, std::string_view(big).substr(0, 100 + 200 * static_cast<std::size_t>(round % 5))) && ok;
        }
        // This key was written as text in the loop just above, so each round also switches its
        // type twice.
        ok = store->SetInt("appLaunchCount", round) && ok;
        return store->Flush() && ok;
    };
    // Five uncounted rounds go through all five lengths once, so one-time and growing buffers are
    // settled before counting begins.
    for (int round = 0; round < 5; ++round) {
        ASSERT_TRUE(writeRound(round));
    }
    testing::AllocationCounter allocations;
    bool ok = true;
    for (int round = 5; round < 25; ++round) {
        ok = writeRound(round) && ok;
    }
    // Counting ends before the checks below, which may allocate themselves.
    allocations.Stop();
    EXPECT_TRUE(ok);
    EXPECT_EQ(allocations.Count(), 0) << "heap allocations in 20 rounds of rewrites and flushes";
    EXPECT_EQ(store->GetInt("appLaunchCount"), 24);
}

TEST_F(KeyValueStoreTest, CallsFromAnotherThreadAreRefused) {
    auto store = Open();
    ASSERT_TRUE(store->SetInt("k", 1));
    ScopedLogCapture capture;
    // Both start with values a refusal would not leave behind, so the checks fail if the thread's
    // calls do not set them.
    bool wrote = true;
    std::int64_t read = 0;
    std::thread([&] {
        wrote = store->SetInt("k", 2);
        read = store->GetInt("k", -1);
    }).join();
    EXPECT_FALSE(wrote);
    // A refused read gives the caller's default, although the key exists and holds 1.
    EXPECT_EQ(read, -1);
    EXPECT_EQ(store->GetInt("k"), 1);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "off the main thread"));
}

TEST_F(KeyValueStoreTest, OpenFailsCleanlyWhenTheFileCannotBeMade) {
    ScopedLogCapture capture;
    // Open does not create missing folders; it logs the reason and returns no store.
    EXPECT_FALSE(KeyValueStore::Open(folder_.Path() / "no" / "such" / "folder" / "kv.sqlite"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "cannot open"));
}

TEST_F(KeyValueStoreTest, TheSharedStoreLivesInTheDataFolderAndIsOneForTheProcess) {
    PlatformFiles::SetPersistentDataPath(folder_.Path() / "data");
    // Lets go of a shared store that may still be open on the previous data path, so that the next
    // Shared call uses the new one.
    KeyValueStore::CloseShared();
    // The "data" folder is not created here, so Shared has to make it, unlike Open.
    KeyValueStore* store = KeyValueStore::Shared();
    ASSERT_TRUE(store);
    EXPECT_EQ(KeyValueStore::Shared(), store);
    EXPECT_EQ(store->File(), folder_.Path() / "data" / KeyValueStore::kFileName);
    ASSERT_TRUE(store->SetInt("appLaunchCount", 1));
    KeyValueStore::CloseShared(); // flushes
    EXPECT_EQ(KeyValueStore::Shared()->GetInt("appLaunchCount"), 1);
    // Close before the data path is restored and the folder removed, or later tests would be
    // handed a store from this one.
    KeyValueStore::CloseShared();
    PlatformFiles::SetPersistentDataPath({});
}

// The value written for entry `index`: long, and self-describing so that a torn write cannot pass for it.
std::string ValueFor(std::int64_t index) {
    const std::string unit = "<" + std::to_string(index) + ">";
    std::string value;
    // Lengths run from 200 to 4400 bytes depending on index % 7. Index 3 asks for 200 + 3 * 700 =
    // 2300; "<3>" repeated 767 times gives 2301 characters, and "#2301" is appended.
    const std::size_t length = 200 + static_cast<std::size_t>(index % 7) * 700;
    while (value.size() < length) {
        value += unit;
    }
    return value + "#" + std::to_string(value.size());
}

// Writes entries in batches of ten, flushing after each batch and reporting the flushed count on `out`.
[[noreturn]] void WriteUntilKilled(const std::filesystem::path& file, int out) {
    // Opened in the child after the fork, so no store handle is shared between the two processes.
    auto store = KeyValueStore::Open(file);
    // The exit codes 2, 3 and 4 tell open, flush and pipe failures apart in the parent's message.
    // _exit leaves without running the exit handlers copied from the test process.
    if (!store) {
        ::_exit(2);
    }
    // Continues at the counter the previous writer committed, so entry numbers have no gaps
    // between rounds.
    std::int64_t next = store->GetInt("next", 0);
    while (true) {
        for (int i = 0; i < 10; ++i, ++next) {
            store->SetString("entry" + std::to_string(next), ValueFor(next));
            // next % 13 is never greater than next, so this touches entries that are already
            // written and never creates one ahead of the counter.
            store->SetString("entry" + std::to_string(next % 13), ValueFor(next % 13)); // rewrites too
            // The counter is part of the same batch as its entries; this is what lets the parent
            // tell from "next" which entries must exist.
            store->SetInt("next", next + 1);
        }
        if (!store->Flush()) {
            ::_exit(3);
        }
        // Reported after the flush succeeded, so any count the parent reads is a promise the file
        // has to keep.
        if (::write(out, &next, sizeof next) != sizeof next) {
            ::_exit(4);
        }
    }
}

TEST_F(KeyValueStoreTest, AProcessKilledDuringWritesLosesNothingFlushedAndTearsNothing) {
    const auto file = folder_.Path() / "crash.sqlite";
    // A fixed seed repeats the same delays and samples in each run, though where the kill lands
    // still depends on scheduling.
    std::mt19937 random(20261226);
    std::int64_t everFlushed = 0;
    for (int round = 0; round < 100; ++round) {
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        // The parent has no store open at this point: the one from the previous round was closed
        // when its loop body ended.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeEnds[0]);
            WriteUntilKilled(file, pipeEnds[1]);
        }
        ::close(pipeEnds[1]);
        // Waits 0 to 40 ms, so a kill may hit the opening, a batch, a flush or the report.
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 40000)(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // An exit by code means the writer failed on its own, and the round would then say nothing
        // about being killed.
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": the writer stopped by itself, status " << status;

        std::int64_t reported = 0;
        // Counts already in the pipe outlive the writer. The loop ends because the parent closed
        // its own write end above; with that end open, read would wait forever.
        while (::read(pipeEnds[0], &reported, sizeof reported) == sizeof reported) {
            everFlushed = std::max(everFlushed, reported);
        }
        ::close(pipeEnds[0]);

        auto store = KeyValueStore::Open(file);
        ASSERT_TRUE(store) << "round " << round;
        const std::int64_t next = store->GetInt("next", 0);
        // The file may be ahead of the reports, since the kill can fall between a flush and its
        // report, but it may never be behind.
        ASSERT_GE(next, everFlushed) << "round " << round << ": a flushed batch was lost";
        // Every entry of this round, the rewritten ones and a sample of the older ones.
        std::vector<std::int64_t> checks;
        for (std::int64_t i = everFlushed; i < next; ++i) {
            checks.push_back(i);
        }
        for (std::int64_t i = 0; i < std::min<std::int64_t>(13, next); ++i) {
            checks.push_back(i);
        }
        // Without the everFlushed test, the range would be 0 to -1 in a round before anything was
        // flushed.
        for (int i = 0; i < 50 && everFlushed > 0; ++i) {
            checks.push_back(std::uniform_int_distribution<std::int64_t>(0, everFlushed - 1)(random));
        }
        for (const std::int64_t i : checks) {
            // Comparing with the regenerated value catches missing, shortened and mixed-up entries
            // alike.
            ASSERT_EQ(store->GetString("entry" + std::to_string(i)), ValueFor(i)) << "round " << round << " entry " << i;
        }
        // Entries past the committed counter must not exist: a batch lands whole or not at all.
        EXPECT_FALSE(store->HasKey("entry" + std::to_string(next))) << "round " << round;
        // Takes over the counter from the file, including a batch whose report was lost, as it is
        // committed and must survive the next kill too.
        everFlushed = next;
    }
    RecordProperty("entriesWritten", std::to_string(everFlushed));
    // Guards against an empty pass: if each writer died before its first flush, the checks above
    // would have had nothing to compare.
    EXPECT_GT(everFlushed, 0) << "the writers never got to flush";
}

} // namespace
} // namespace engine
