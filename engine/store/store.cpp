#include "engine/store/store.h"

#include "engine/core/log.h"

#include <sqlite3.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>

namespace engine {

namespace {

namespace fs = std::filesystem;

// Marks a file as this game's store ("FRNT"); a database without it is someone else's.
constexpr int32_t kApplicationId = 0x46524E54;
constexpr int32_t kSchemaVersion = 1;
// How long opening, and the last commit when the game ends, wait for a file that another
// program holds; a frame's commit does not wait at all.
constexpr int kOpenWaitMs = 2000;

struct Entry {
    bool is_text = false;
    int32_t number = 0;
    std::string text;
};

// A file we must not use: kept aside, never written.
struct Unusable {
    std::string reason;
};

std::string sqlite_message(sqlite3* db, int rc) {
    return db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
}

// What the file holds is at fault (damaged pages, a header SQLite refuses, another schema),
// as against the machine (no permission, a busy file, a full disk, no memory): only the first
// kind of file is moved aside.
bool is_damage(int rc) {
    switch (rc & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_FORMAT:
        case SQLITE_ERROR:  // "unsupported file format", "no such table: prefs"
        case SQLITE_SCHEMA:
        case SQLITE_MISMATCH:
        case SQLITE_RANGE:
        case SQLITE_TOOBIG:
        case SQLITE_CONSTRAINT: return true;
        default: return false;
    }
}

// A store's first start can be killed at any moment; a second game on the same store would
// interleave its frames with ours. A lock beside the file, held for the session, tells them apart.
std::string lock_path(const std::string& path) { return path + ".lock"; }

// The first line only: an integrity report lists every damaged page.
std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        int rc = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
        if (rc != SQLITE_OK) {
            std::string msg = sqlite_message(db, rc);
            if (is_damage(rc)) throw Unusable{msg};
            throw std::runtime_error(msg);
        }
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// Runs SQL that returns no rows of interest; damage becomes Unusable, anything else runtime_error.
void exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    if (rc == SQLITE_OK) return;
    std::string msg = err ? err : sqlite3_errstr(rc);
    sqlite3_free(err);
    if (is_damage(sqlite3_extended_errcode(db)) || is_damage(rc)) throw Unusable{msg};
    throw std::runtime_error(msg);
}

std::string column_text(sqlite3_stmt* s, int col) {
    auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
    int n = sqlite3_column_bytes(s, col);
    return p ? std::string(p, static_cast<size_t>(n)) : std::string();
}

int64_t pragma_int(sqlite3* db, const char* sql) {
    Statement st(db, sql);
    int rc = sqlite3_step(st.get());
    if (rc == SQLITE_ROW) return sqlite3_column_int64(st.get(), 0);
    if (is_damage(rc)) throw Unusable{sqlite3_errmsg(db)};
    if (rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
    return 0;
}

std::string timestamp() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// The first free "FILE.corrupt-<time>[-n]".
std::string aside_name(const std::string& path) {
    std::string base = path + ".corrupt-" + timestamp();
    std::string name = base;
    std::error_code ec;
    for (int n = 2; fs::exists(name, ec) || fs::exists(name + "-wal", ec); ++n) name = base + "-" + std::to_string(n);
    return name;
}

// Moves the file and its write-ahead log aside, so a stale log can never be replayed into
// the fresh store.
std::string move_aside(const std::string& path) {
    std::string to = aside_name(path);
    std::error_code ec;
    if (fs::exists(path, ec)) {
        fs::rename(path, to, ec);
        if (ec) throw std::runtime_error("cannot move the damaged store " + path + " aside: " + ec.message());
    }
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        std::error_code e2;
        if (fs::exists(path + suffix, e2)) fs::rename(path + suffix, to + suffix, e2);
    }
    return to;
}

}  // namespace

struct PreferenceStore::Impl {
    std::string path;
    sqlite3* db = nullptr;
    sqlite3_stmt* put_int = nullptr;
    sqlite3_stmt* put_text = nullptr;
    std::map<std::string, Entry, std::less<>> values;
    std::map<std::string, Entry, std::less<>> pending;
    std::string error;
    bool error_logged = false;
    std::function<void(std::string_view)> listener;
    std::vector<std::string> notices;
    int lock_fd = -1;

    ~Impl() {
        close();
        // Only after SQLite has let go of the file: its own locks must not be touched.
        if (lock_fd >= 0) ::close(lock_fd);
    }

    void close() {
        sqlite3_finalize(put_int);
        sqlite3_finalize(put_text);
        put_int = put_text = nullptr;
        if (db) sqlite3_close_v2(db);
        db = nullptr;
    }

    // Held until the store closes; the kernel lets go of it if the game is killed.
    void lock_session() {
        std::string lp = lock_path(path);
        lock_fd = ::open(lp.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (lock_fd < 0) throw std::runtime_error("cannot make the lock " + lp + ": " + std::strerror(errno));
        if (::flock(lock_fd, LOCK_EX | LOCK_NB) != 0) {
            int err = errno;
            ::close(lock_fd);
            lock_fd = -1;
            if (err == EWOULDBLOCK)
                throw std::runtime_error("the preference store " + path +
                                         " is in use by another game (its lock " + lp + " is held); close that game first");
            throw std::runtime_error("cannot lock " + lp + ": " + std::strerror(err));
        }
    }

    void open_db(int flags) {
        int rc = sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) {
            std::string msg = sqlite_message(db, rc);
            close();
            if (is_damage(rc)) throw Unusable{msg};
            throw std::runtime_error(msg);
        }
        sqlite3_extended_result_codes(db, 1);
        // Another program (the sqlite3 shell) may hold the file for a moment while it opens;
        // once play runs, a commit never waits (see commit()).
        sqlite3_busy_timeout(db, kOpenWaitMs);
    }

    void prepare_writes() {
        const char* sql_int = "INSERT OR REPLACE INTO prefs(key, int_value, text_value) VALUES(?1, ?2, NULL)";
        const char* sql_text = "INSERT OR REPLACE INTO prefs(key, int_value, text_value) VALUES(?1, NULL, ?2)";
        if (sqlite3_prepare_v2(db, sql_int, -1, &put_int, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v2(db, sql_text, -1, &put_text, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
    }

    void use_wal() {
        exec(db, "PRAGMA journal_mode=WAL");
        // A committed frame survives a crash of the game (it is in the log file the moment the
        // commit returns); a power cut can lose the last frames before the log's next sync to
        // disk, but never leaves a torn file. A full sync per frame cost milliseconds.
        exec(db, "PRAGMA synchronous=NORMAL");
    }

    // Opens an existing file, checks that it is whole and ours, and reads every value.
    void open_existing() {
        open_db(SQLITE_OPEN_READWRITE);
        std::string check;
        {
            // One row per fault ("ok" when there is none). A row that breaks the table's
            // rule of one value per key is a bad row, read as such below, not a damaged file.
            Statement st(db, "PRAGMA quick_check");
            int rc;
            while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
                std::string line = first_line(column_text(st.get(), 0));
                if (line != "ok" && line.rfind("CHECK constraint failed in prefs", 0) != 0 && check.empty()) check = line;
            }
            if (is_damage(rc)) throw Unusable{sqlite3_errmsg(db)};
            if (rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
        }
        if (!check.empty()) throw Unusable{"integrity check failed: " + check};
        int64_t app_id = pragma_int(db, "PRAGMA application_id");
        int64_t tables = pragma_int(db, "SELECT count(*) FROM sqlite_schema");
        if (app_id == 0 && tables == 0) {
            // A database with nothing in it yet (a first run cut short before its schema).
            create_schema();
            return;
        }
        if (app_id != kApplicationId) throw Unusable{"not a store of this game"};
        int64_t version = pragma_int(db, "PRAGMA user_version");
        if (version != kSchemaVersion) throw Unusable{"unknown store version " + std::to_string(version)};
        use_wal();
        read_all();
        prepare_writes();
        sqlite3_busy_timeout(db, 0);
    }

    // A row the game cannot have written (edited by hand, or by another program) reads as
    // absent and is named once; it stays in the file until the game writes that key again.
    // The other keys are kept: one bad row never costs the player the rest of the store.
    void read_all() {
        Statement st(db, "SELECT key, int_value, text_value FROM prefs");
        int rc;
        while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
            sqlite3_stmt* s = st.get();
            std::string key = column_text(s, 0);
            if (sqlite3_column_type(s, 0) != SQLITE_TEXT) {
                bad_row(key, "its key is not text");
                continue;
            }
            int ti = sqlite3_column_type(s, 1), tt = sqlite3_column_type(s, 2);
            Entry e;
            if (ti == SQLITE_INTEGER && tt == SQLITE_NULL) {
                int64_t v = sqlite3_column_int64(s, 1);
                if (v < INT32_MIN || v > INT32_MAX) {
                    bad_row(key, "the integer " + std::to_string(v) + " is beyond 32 bits");
                    continue;
                }
                e.number = static_cast<int32_t>(v);
            } else if (ti == SQLITE_NULL && tt == SQLITE_TEXT) {
                e.is_text = true;
                e.text = column_text(s, 2);
            } else if (ti == SQLITE_NULL && tt == SQLITE_NULL) {
                bad_row(key, "it holds no value");
                continue;
            } else if (ti != SQLITE_NULL && tt != SQLITE_NULL) {
                bad_row(key, "it holds both an integer and a text");
                continue;
            } else {
                int t = ti != SQLITE_NULL ? ti : tt;
                bad_row(key, t == SQLITE_FLOAT ? "it holds a real number" : t == SQLITE_BLOB ? "it holds a blob"
                                                                                             : "its value is of the wrong type");
                continue;
            }
            values[std::move(key)] = std::move(e);
        }
        if (rc != SQLITE_DONE) {
            if (is_damage(rc)) throw Unusable{sqlite3_errmsg(db)};
            throw std::runtime_error(sqlite3_errmsg(db));
        }
    }

    void bad_row(const std::string& key, const std::string& why) {
        notices.push_back(printable("preference store " + path + ": the row of \"" + key + "\" cannot be read (" + why +
                                    "); it reads as absent until the game sets it again"));
    }

    void create_schema() {
        use_wal();
        std::string sql =
            "BEGIN IMMEDIATE;"
            "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, int_value INTEGER, text_value TEXT,"
            " CHECK ((int_value IS NULL) <> (text_value IS NULL))) WITHOUT ROWID;"
            "PRAGMA application_id=" + std::to_string(kApplicationId) + ";"
            "PRAGMA user_version=" + std::to_string(kSchemaVersion) + ";"
            "COMMIT;";
        exec(db, sql.c_str());
        prepare_writes();
    }

    void create_fresh() {
        std::error_code ec;
        // A log left without its database belongs to no store we can read.
        for (const char* suffix : {"-wal", "-journal"})
            if (fs::exists(path + suffix, ec)) {
                move_aside(path + suffix);
            }
        open_db(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        create_schema();
        sqlite3_busy_timeout(db, 0);
    }

    bool write(const std::string& key, const Entry& e) {
        sqlite3_stmt* s = e.is_text ? put_text : put_int;
        sqlite3_reset(s);
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (e.is_text) sqlite3_bind_text(s, 2, e.text.data(), static_cast<int>(e.text.size()), SQLITE_TRANSIENT);
        else sqlite3_bind_int64(s, 2, e.number);
        int rc = sqlite3_step(s);
        sqlite3_reset(s);
        return rc == SQLITE_DONE;
    }

    // Without waiting, unless `wait_ms` says otherwise: a lock held by another program
    // leaves the writes pending for the next frame instead of stopping play.
    void commit(int wait_ms = 0) {
        if (pending.empty()) return;
        if (!db) {
            pending.clear();
            return;
        }
        sqlite3_busy_timeout(db, wait_ms);
        char* err = nullptr;
        if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, &err) != SQLITE_OK) {
            error = err ? err : "cannot begin a transaction";
            sqlite3_free(err);
            return;
        }
        for (auto& [key, e] : pending)
            if (!write(key, e)) {
                error = sqlite3_errmsg(db);
                sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
                return;
            }
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, &err) != SQLITE_OK) {
            error = err ? err : "cannot commit";
            sqlite3_free(err);
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return;
        }
        pending.clear();
        error.clear();
        error_logged = false;
    }

    void set(std::string_view key, Entry e) {
        if (listener) listener(key);
        std::string k(key);
        pending[k] = e;
        values[std::move(k)] = std::move(e);
    }

    const Entry* find(std::string_view key) const {
        auto it = values.find(key);
        return it == values.end() ? nullptr : &it->second;
    }
};

PreferenceStore::PreferenceStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

PreferenceStore::~PreferenceStore() {
    if (impl_) impl_->commit(kOpenWaitMs);
}

std::unique_ptr<PreferenceStore> PreferenceStore::in_memory() {
    return std::unique_ptr<PreferenceStore>(new PreferenceStore(std::make_unique<Impl>()));
}

std::unique_ptr<PreferenceStore> PreferenceStore::open(const std::string& path, std::string* notice) {
    if (path.empty()) throw std::runtime_error("no preference store file named");
    auto impl = std::make_unique<Impl>();
    impl->path = path;
    std::error_code ec;
    fs::path folder = fs::path(path).parent_path();
    if (!folder.empty() && !fs::is_directory(folder, ec))
        throw std::runtime_error("cannot open the preference store " + path + ": the folder " + folder.string() +
                                 " does not exist");
    if (fs::is_directory(path, ec))
        throw std::runtime_error("cannot open the preference store " + path + ": it is a folder, not a file");
    try {
        impl->lock_session();
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(printable(e.what()));
    }
    bool exists = fs::exists(path, ec);
    try {
        // An empty file (a first start killed before its first write) opens as a new store.
        if (exists) {
            if (!fs::is_regular_file(path, ec)) throw std::runtime_error(path + " is not a file");
            impl->open_existing();
        } else {
            impl->create_fresh();
        }
    } catch (const Unusable& u) {
        impl->close();
        impl->values.clear();
        impl->notices.clear();
        std::string kept = move_aside(path);
        impl->notices.push_back("preference store " + path + " is damaged or not this game's (" + u.reason + "); kept as " +
                                kept + "; starting from an empty store");
        try {
            impl->create_fresh();
        } catch (const Unusable& again) {
            throw std::runtime_error("cannot create the preference store " + path + ": " + again.reason);
        }
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(printable("cannot open the preference store " + path + ": " + e.what()));
    }
    for (std::string& n : impl->notices) n = printable(n);
    if (notice) {
        notice->clear();
        for (const std::string& n : impl->notices) *notice += (notice->empty() ? "" : "\n") + n;
    }
    return std::unique_ptr<PreferenceStore>(new PreferenceStore(std::move(impl)));
}

bool PreferenceStore::has(std::string_view key) const { return impl_->find(key) != nullptr; }

int32_t PreferenceStore::get_int(std::string_view key) const {
    const Entry* e = impl_->find(key);
    return e && !e->is_text ? e->number : 0;
}

std::string PreferenceStore::get_string(std::string_view key) const {
    const Entry* e = impl_->find(key);
    return e && e->is_text ? e->text : std::string();
}

void PreferenceStore::set_int(std::string_view key, int32_t value) {
    Entry e;
    e.number = value;
    impl_->set(key, std::move(e));
}

void PreferenceStore::set_string(std::string_view key, std::string_view value) {
    Entry e;
    e.is_text = true;
    e.text = std::string(value);
    impl_->set(key, std::move(e));
}

bool PreferenceStore::save_copy(const std::string& to, std::string& error) {
    if (!impl_->db) {
        error = "the store is in memory";
        return false;
    }
    impl_->commit(kOpenWaitMs);
    std::error_code ec;
    fs::remove(to, ec);  // an earlier copy under that name; VACUUM INTO writes only new files
    sqlite3_stmt* st = nullptr;
    bool ok = sqlite3_prepare_v2(impl_->db, "VACUUM INTO ?1", -1, &st, nullptr) == SQLITE_OK &&
              sqlite3_bind_text(st, 1, to.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK && sqlite3_step(st) == SQLITE_DONE;
    if (!ok) error = printable(to + ": " + sqlite3_errmsg(impl_->db));
    sqlite3_finalize(st);
    return ok;
}

void PreferenceStore::commit() { impl_->commit(); }
void PreferenceStore::commit_and_wait() { impl_->commit(kOpenWaitMs); }
const std::vector<std::string>& PreferenceStore::notices() const { return impl_->notices; }

void PreferenceStore::end_frame(World& world) {
    impl_->commit();
    if (!impl_->error.empty() && !impl_->error_logged) {
        impl_->error_logged = true;
        world.log().write("PreferenceStore: cannot write " + impl_->path + ": " + impl_->error +
                          " (the writes are kept and tried again)");
    }
}

void PreferenceStore::set_write_listener(std::function<void(std::string_view)> listener) {
    impl_->listener = std::move(listener);
}

bool PreferenceStore::has_pending() const { return !impl_->pending.empty(); }
const std::string& PreferenceStore::last_error() const { return impl_->error; }
const std::string& PreferenceStore::path() const { return impl_->path; }

std::vector<std::string> PreferenceStore::keys() const {
    std::vector<std::string> out;
    for (auto& [k, _] : impl_->values) out.push_back(k);
    return out;
}

PreferenceStore& prefs(World& world) { return world.service<PreferenceStore>(); }

std::string default_prefs_path() {
    // Both must name a folder from the root: a relative one would put the store wherever the
    // game happens to be started.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return (fs::path(xdg) / "frontline" / "prefs.sqlite").string();
    const char* home = std::getenv("HOME");
    if (home && *home && fs::path(home).is_absolute())
        return (fs::path(home) / ".local" / "share" / "frontline" / "prefs.sqlite").string();
    return "";
}

}  // namespace engine
