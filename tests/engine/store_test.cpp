// The preference store: values that last, whole frames only after a kill, damaged files kept
// aside, keys as plain data.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "engine/core/world.h"
#include "engine/store/store.h"
#include "scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using engine::PreferenceStore;

// Runs PreferenceStore against real SQLite files in a scratch folder. Values set on a store stay
// pending until a commit, the end of a world frame or the store's destructor writes them; the
// tests then reopen the file, or look through a separate SQLite connection, to see what arrived.
// An open store refuses a second one on the same path, so the tests close the first, mostly by
// ending an inner block, before they open it again. Later tests kill a writing process, damage the
// file in several ways and plant bad rows, then check what survives and what the notices say.
std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the whole file. The stream closes on return, so the bytes can be read back or opened as
// a store straight afterwards.
void write_file(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Another program's connection to the store file (the sqlite3 shell, a second process).
class Outsider {
public:
    explicit Outsider(const std::string& path) { sqlite3_open(path.c_str(), &db_); }
    ~Outsider() { sqlite3_close(db_); }
    // The destructor closes the handle, so a copy would close the same connection twice.
    Outsider(const Outsider&) = delete;
    Outsider& operator=(const Outsider&) = delete;
    bool exec(const std::string& sql) { return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK; }
    // The integer stored under `key`, or nullopt.
    std::optional<int64_t> integer(const std::string& key) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db_, "SELECT int_value FROM prefs WHERE key = ?1", -1, &st, nullptr);
        // The length is passed explicitly, so a key is bound whole even with a NUL byte inside,
        // and SQLITE_TRANSIENT makes SQLite take its own copy of the bytes.
        sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        std::optional<int64_t> v;
        // nullopt stands for no row. A row whose int_value is NULL would give 0, because SQLite
        // converts NULL to 0 when it is read as an integer.
        if (sqlite3_step(st) == SQLITE_ROW) v = sqlite3_column_int64(st, 0);
        // Finalizing ends the read, so the next call sees newer commits, and sqlite3_close can
        // close the connection, which it refuses to do while a statement is open.
        sqlite3_finalize(st);
        return v;
    }

private:
    sqlite3* db_ = nullptr;
};

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = game_test::scratch_dir("store_test");
        // Just the name is set here; the file does not exist until a test creates it or opens a
        // store on it.
        path = (dir / "prefs.sqlite").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    // Lists the main files that were moved aside. Names with -wal or -shm are skipped, so a store
    // moved together with its SQLite side files still counts as one.
    std::vector<fs::path> aside_files() const {
        std::vector<fs::path> out;
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().find(".corrupt-") != std::string::npos &&
                e.path().filename().string().find("-wal") == std::string::npos &&
                e.path().filename().string().find("-shm") == std::string::npos)
                out.push_back(e.path());
        return out;
    }

    fs::path dir;
    std::string path;
};

TEST_F(StoreTest, ValuesSurviveReopeningAndEachKeyHoldsOneType) {
    {
        auto s = PreferenceStore::open(path);
        // An absent key reads as 0 or as an empty text, so has() is what tells a stored empty
        // value from no value, as the key "empty" shows after reopening.
        EXPECT_FALSE(s->has("MONEY"));
        EXPECT_EQ(s->get_int("CHER"), 0);
        EXPECT_EQ(s->get_string("MONEY"), "");
        s->set_int("CHER", 10);
        s->set_int("min", INT32_MIN);
        s->set_int("max", INT32_MAX);
        s->set_string("MONEY", "2500");
        s->set_string("empty", "");
        s->set_int("swap", 7);
        s->set_string("swap", "now text");  // the later type replaces the earlier
        s->set_string("back", "text first");
        s->set_int("back", -3);
        s->commit();
        s->set_int("CHER", 11);  // pending at close: committed by the destructor
    }
    auto s = PreferenceStore::open(path);
    EXPECT_EQ(s->get_int("CHER"), 11);
    EXPECT_EQ(s->get_int("min"), INT32_MIN);
    EXPECT_EQ(s->get_int("max"), INT32_MAX);
    EXPECT_EQ(s->get_string("MONEY"), "2500");
    EXPECT_EQ(s->get_int("MONEY"), 0);  // read as the other type
    EXPECT_TRUE(s->has("empty"));
    EXPECT_EQ(s->get_string("empty"), "");
    EXPECT_EQ(s->get_string("swap"), "now text");
    EXPECT_EQ(s->get_int("swap"), 0);
    EXPECT_EQ(s->get_int("back"), -3);
    EXPECT_EQ(s->get_string("back"), "");
    // CHER, min, max, MONEY, empty, swap and back: the two keys written with both types count once
    // each.
    EXPECT_EQ(s->keys().size(), 7u);
}

TEST_F(StoreTest, KeysAreDataAndRoundTrip) {
    // Quotes, SQL, format marks, a placeholder, non-ASCII text and the empty key must all pass
    // through unchanged. The key with a NUL gives its length, 3 + 1 + 6 = 10, because a string
    // built from the bare literal would end at "nul".
    const std::vector<std::string> keys = {
        "it's", "a \"quoted\" key", "with  spaces ", "a/b\\c", "ключ", "日本語のキー",
        "'); DROP TABLE prefs; --", std::string("nul\0inside", 10), "", "%s%n?1",
    };
    {
        auto s = PreferenceStore::open(path);
        for (size_t i = 0; i < keys.size(); ++i) {
            s->set_int(keys[i], static_cast<int32_t>(i) + 100);
            // Each key is stored as a value too. The suffix keeps this text from replacing the
            // integer under the same key, so ten keys give twenty entries.
            s->set_string(keys[i] + "#text", keys[i]);
        }
    }
    auto s = PreferenceStore::open(path);
    EXPECT_EQ(s->keys().size(), keys.size() * 2);
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(s->get_int(keys[i]), static_cast<int32_t>(i) + 100) << keys[i];
        EXPECT_EQ(s->get_string(keys[i] + "#text"), keys[i]);
    }
}

TEST_F(StoreTest, WritesOfAFrameAreCommittedAtItsEnd) {
    engine::World world;
    auto s = PreferenceStore::open(path);
    // The world gets a plain pointer while s keeps ownership, so the store must live for as long
    // as frames are run.
    world.add_system(s.get());
    s->set_int("a", 1);
    s->set_int("b", 2);
    Outsider reader(path);  // a second process's view of the file
    // Pending writes are invisible to other connections; both appear together once the frame has
    // ended.
    EXPECT_EQ(reader.integer("a"), std::nullopt);
    world.frame(engine::World::kFixedStep);
    EXPECT_FALSE(s->has_pending());
    EXPECT_EQ(reader.integer("a"), 1);
    EXPECT_EQ(reader.integer("b"), 2);
}

// Another program holding the write lock never stops play: the frame's writes wait for the
// next commit. A second game on the same store is refused at its start.
TEST_F(StoreTest, AHeldLockKeepsTheWritesAndASecondGameIsRefused) {
    engine::World world;
    auto s = PreferenceStore::open(path);
    world.add_system(s.get());
    s->set_int("a", 1);
    world.frame(engine::World::kFixedStep);

    Outsider other(path);
    // BEGIN IMMEDIATE takes the write lock at once, without waiting for a first write, so the
    // commits of the next two frames fail.
    ASSERT_TRUE(other.exec("BEGIN IMMEDIATE"));
    s->set_int("a", 2);
    s->set_int("b", 3);
    world.frame(engine::World::kFixedStep);
    world.frame(engine::World::kFixedStep);
    EXPECT_TRUE(s->has_pending());
    EXPECT_NE(s->last_error(), "");
    EXPECT_EQ(s->get_int("a"), 2);  // the game reads what it wrote
    // Two frames failed but the log holds one line: the second failure does not repeat the
    // message.
    EXPECT_EQ(world.log().lines().size(), 1u);
    EXPECT_TRUE(world.log().contains("the writes are kept and tried again")) << world.log().lines()[0];
    ASSERT_TRUE(other.exec("COMMIT"));
    // With the lock released, an ordinary frame is enough to write what was kept; no new set call
    // is needed.
    world.frame(engine::World::kFixedStep);
    EXPECT_FALSE(s->has_pending());
    EXPECT_EQ(other.integer("a"), 2);
    EXPECT_EQ(other.integer("b"), 3);

    // The refusal does not come from the other connection, whose transaction has ended: it is s,
    // still open, that makes this call throw.
    try {
        PreferenceStore::open(path);
        ADD_FAILURE() << "a second game opened the store";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("is in use by another game"), std::string::npos) << e.what();
    }
    s.reset();  // the first game ends: the store is free again
    EXPECT_EQ(PreferenceStore::open(path)->get_int("a"), 2);
}

// A child writes frames of many keys, each frame one commit, and reports each commit on a
// pipe. It is killed at some moment after it reported `frames` commits; the store it leaves
// must hold one whole frame: every key of the same frame, at least the reported one.
TEST_F(StoreTest, KilledProcessLeavesWholeFramesOnly) {
    constexpr int kKeys = 40;
    for (int frames : {1, 17, 120}) {
        SCOPED_TRACE("killed after " + std::to_string(frames) + " frames");
        // The previous round was killed in mid-write, so its side files go as well; left behind,
        // they could carry old frames into the new store. Removing a file that does not exist is
        // no error here.
        fs::remove(path);
        fs::remove(path + "-wal");
        fs::remove(path + "-shm");
        int fds[2];
        // The pipe is made before the fork so that both processes inherit its ends.
        ASSERT_EQ(::pipe(fds), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // The child asks the kernel to kill it if the parent dies, since its loop would otherwise
        // run on for up to a million frames. It leaves by _exit, which skips the test framework's
        // own exit work copied from the parent.
        if (pid == 0) {
            ::close(fds[0]);
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            auto s = PreferenceStore::open(path);
            for (int32_t f = 1; f < 1000000; ++f) {
                for (int k = 0; k < kKeys; ++k) s->set_int("key " + std::to_string(k), f);
                s->set_string("frame", std::to_string(f));
                s->commit();
                // The number is sent after commit() has returned, so whatever the parent reads is
                // a finished commit.
                if (::write(fds[1], &f, sizeof f) != sizeof f) break;
            }
            ::_exit(0);
        }
        ::close(fds[1]);
        int32_t reported = 0;
        // Reads 1, 2, 3 and so on until the wanted frame; for 17 it stops with reported at 17. The
        // parent has closed its own write end, so a child that dies early ends the loop with a
        // short read instead of blocking it, and the check on reported then fails.
        while (reported < frames && ::read(fds[0], &reported, sizeof reported) == sizeof reported) {}
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ::close(fds[0]);
        // Death by signal shows that the child did not finish by itself, so no destructor tidied
        // the store.
        ASSERT_TRUE(WIFSIGNALED(status));
        ASSERT_EQ(reported, frames);

        std::string notice;
        auto s = PreferenceStore::open(path, &notice);
        // Opening after a kill is ordinary recovery, not damage, so there is nothing to tell.
        EXPECT_EQ(notice, "");
        int32_t frame = std::stoi(s->get_string("frame"));
        // The child runs on between its report and the kill: after a report of 17 the store may
        // hold 18 or later, but not 16.
        EXPECT_GE(frame, frames);
        // All forty integers must match the frame text; one that differed would mean that part of
        // a frame had been written.
        for (int k = 0; k < kKeys; ++k) ASSERT_EQ(s->get_int("key " + std::to_string(k)), frame) << k;
    }
}

// Every kind of unusable file is moved aside byte for byte, and play goes on from an empty store.
TEST_F(StoreTest, UnusableFileIsKeptAsideAndNeverOverwritten) {
    // 400 values of 200 bytes make at least 80,000 bytes, so cutting the file in half or damaging
    // it past the first 4096 bytes hits stored data. The writes are committed when s is destroyed
    // at the end of the lambda.
    auto make_full_store = [&] {
        auto s = PreferenceStore::open(path);
        for (int i = 0; i < 400; ++i) s->set_string("key" + std::to_string(i), std::string(200, 'x'));
    };
    auto make_foreign_db = [&] {
        // Another program's SQLite database, made with the sqlite3 shell.
        std::string cmd = "sqlite3 '" + path + "' \"CREATE TABLE notes(t TEXT); INSERT INTO notes VALUES('mine');\"";
        // Needs the sqlite3 program on the PATH; std::system gives 0 when the shell command
        // succeeded.
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    };
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    const std::vector<Case> cases = {
        {"text file", [&] { write_file(path, "MONEY=2500\nCHER=10\n"); }},
        {"truncated store", [&] {
             make_full_store();
             fs::resize_file(path, fs::file_size(path) / 2);
         }},
        {"damaged pages", [&] {
             make_full_store();
             std::string bytes = read_file(path);
             // The first 4096 bytes stay whole, with SQLite's header among them, so the file still
             // looks like a database. After that one byte in 97 is overwritten, about 42 in every
             // 4096, and the damage has to be found beyond the header.
             for (size_t i = 4096; i < bytes.size(); i += 97) bytes[i] = static_cast<char>(0xA5);
             write_file(path, bytes);
         }},
        {"foreign database", make_foreign_db},
        {"no prefs table", [&] {
             make_full_store();
             // The temporary connection closes at the end of the statement, before the store is
             // opened. What remains is a sound SQLite file that lacks the table the store needs.
             Outsider(path).exec("DROP TABLE prefs");
         }},
        {"header SQLite refuses", [&] {
             make_full_store();
             std::string bytes = read_file(path);
             bytes[47] = 9;  // an unknown schema format
             write_file(path, bytes);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh folder for each case, so the single file expected aside can only come from this
        // one.
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.make();
        // Taken before the open, which moves the file away from this path.
        const std::string original = read_file(path);
        std::string notice;
        {
            auto s = PreferenceStore::open(path, &notice);
            EXPECT_NE(notice.find(path), std::string::npos) << notice;
            EXPECT_NE(notice.find("empty store"), std::string::npos) << notice;
            EXPECT_TRUE(s->keys().empty());
            // Writes to the new store before the kept file is compared, so the comparison also
            // shows that the two are separate files.
            s->set_int("CHER", 10);
        }
        EXPECT_EQ(notice.find('\n'), std::string::npos) << notice;  // one message
        auto kept = aside_files();
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_NE(notice.find(kept[0].string()), std::string::npos) << notice;
        EXPECT_EQ(read_file(kept[0]), original);
        // The second open finds the store made by the first, so it must report nothing and still
        // hold the value written there.
        notice.clear();
        auto again = PreferenceStore::open(path, &notice);
        EXPECT_EQ(notice, "");
        EXPECT_EQ(again->get_int("CHER"), 10);
    }
}

// What a first start killed before its first write leaves is a new store, not a damaged one.
TEST_F(StoreTest, AnEmptyFileIsANewStore) {
    write_file(path, "");
    // Starts non-empty to show that open() clears the text when it has nothing to report.
    std::string notice = "unset";
    {
        auto s = PreferenceStore::open(path, &notice);
        EXPECT_EQ(notice, "");
        EXPECT_TRUE(s->keys().empty());
        s->set_int("CHER", 10);
    }
    EXPECT_TRUE(aside_files().empty());
    EXPECT_EQ(PreferenceStore::open(path)->get_int("CHER"), 10);
}

// Rows the game cannot have written: each is named once and reads as absent, the rest of the
// store stays, and writing the key again mends it.
TEST_F(StoreTest, ABadRowReadsAsAbsentAndTheOtherKeysStay) {
    {
        auto s = PreferenceStore::open(path);
        s->set_int("CHER", 10);
        s->set_string("MONEY", "2500");
    }
    // The row is pasted into the INSERT as SQL, so it can hold literals of any type, which the
    // store's own setters could not write.
    struct Bad {
        const char* key;
        const char* row;  // int_value, text_value
        const char* why;
    };
    // The first two would turn into believable values if cut to 32 bits: 4294967296 is 2^32 and
    // would become 0, and -2147483649 is one below INT32_MIN and would become 2147483647.
    const Bad bad[] = {
        {"big", "4294967296, NULL", "beyond 32 bits"},
        {"small", "-2147483649, NULL", "beyond 32 bits"},
        {"real", "1.5, NULL", "a real number"},
        {"blob", "X'00ff', NULL", "a blob"},
        {"text blob", "NULL, X'41'", "a blob"},
        {"both", "1, 'x'", "both an integer and a text"},
        {"neither", "NULL, NULL", "no value"},
    };
    {
        Outsider other(path);
        // Switches off CHECK constraints for this connection alone, so that a constraint on the
        // table cannot reject the rows.
        ASSERT_TRUE(other.exec("PRAGMA ignore_check_constraints = ON"));
        for (const Bad& b : bad)
            ASSERT_TRUE(other.exec(std::string("INSERT INTO prefs VALUES('") + b.key + "', " + b.row + ")")) << b.key;
    }
    std::string notice;
    {
        auto s = PreferenceStore::open(path, &notice);
        EXPECT_EQ(s->get_int("CHER"), 10);
        EXPECT_EQ(s->get_string("MONEY"), "2500");
        // Bad rows are missing from keys() too, so listing the keys and has() agree.
        EXPECT_EQ(s->keys(), (std::vector<std::string>{"CHER", "MONEY"}));
        ASSERT_EQ(s->notices().size(), std::size(bad)) << notice;
        for (const Bad& b : bad) {
            SCOPED_TRACE(b.key);
            EXPECT_FALSE(s->has(b.key));
            EXPECT_EQ(s->get_int(b.key), 0);
            size_t named = 0;
            // The key is searched with its quotes, so "blob" does not also match the notice for
            // "text blob" and the count stays at one per key.
            for (const std::string& n : s->notices())
                if (n.find(std::string("\"") + b.key + "\"") != std::string::npos) {
                    ++named;
                    EXPECT_NE(n.find(b.why), std::string::npos) << n;
                    EXPECT_NE(n.find("reads as absent"), std::string::npos) << n;
                }
            EXPECT_EQ(named, 1u);
        }
        s->set_int("big", 7);
    }
    EXPECT_TRUE(aside_files().empty());
    auto s = PreferenceStore::open(path, &notice);
    EXPECT_EQ(s->get_int("big"), 7);
    // Writing "big" replaced its bad row, so seven notices become six; the other rows are still in
    // the file and are named at each open.
    EXPECT_EQ(s->notices().size(), std::size(bad) - 1);
}

TEST_F(StoreTest, StoreThatCannotBeOpenedIsAnErrorNotAFreshStart) {
    struct Case {
        std::string path;
        std::string message;
    };
    fs::create_directories(path);  // a folder where the file should be
    // Neither path may be treated as damage: a message in the exception names the cause, and no
    // empty store takes its place.
    const Case cases[] = {
        {path, "it is a folder, not a file"},
        // Only the game's own default folder is made; a named store's folder must exist.
        {(dir / "missing" / "prefs.sqlite").string(), "the folder " + (dir / "missing").string() + " does not exist"},
    };
    for (const Case& c : cases) {
        try {
            PreferenceStore::open(c.path);
            ADD_FAILURE() << c.path;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    // A refused open leaves the disk as it was: the folder is not moved aside and the missing one
    // is not created.
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_FALSE(fs::exists(dir / "missing"));
    EXPECT_TRUE(aside_files().empty());
}

TEST(StorePath, FollowsTheDataHome) {
    const char* old_xdg = std::getenv("XDG_DATA_HOME");
    // Copied at once, because setenv may invalidate the text getenv returned. Afterwards the old
    // pointer serves just to tell whether the variable was set.
    std::string saved = old_xdg ? old_xdg : "";
    ::setenv("XDG_DATA_HOME", "/data/home", 1);
    EXPECT_EQ(engine::default_prefs_path(), "/data/home/frontline/prefs.sqlite");
    ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
    const char* old_home = std::getenv("HOME");
    std::string saved_home = old_home ? old_home : "";
    ::setenv("HOME", "/home/player", 1);
    // A relative XDG_DATA_HOME counts as unset, so the path falls back to .local/share under HOME.
    // HOME must be absolute as well, as the last check shows.
    EXPECT_EQ(engine::default_prefs_path(), "/home/player/.local/share/frontline/prefs.sqlite");
    // Neither names a folder: there is no default, rather than the current folder.
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("HOME");
    EXPECT_EQ(engine::default_prefs_path(), "");
    ::setenv("HOME", "relative", 1);
    EXPECT_EQ(engine::default_prefs_path(), "");
    // A variable that was unset is unset again, not left empty. The checks above are EXPECT, which
    // carry on after a failure, so this restoring still runs for later tests in the process.
    if (old_home) ::setenv("HOME", saved_home.c_str(), 1);
    else ::unsetenv("HOME");
    if (old_xdg) ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else ::unsetenv("XDG_DATA_HOME");
}

}  // namespace
