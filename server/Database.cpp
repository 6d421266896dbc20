/*
 * Wraps an SQLite connection so that failures arrive as DatabaseError. Prepare hands out
 * short-lived Statement objects over handles cached by SQL text, and Transaction uses those same
 * cached statements for its begin, commit and rollback. Statements and transactions must be gone
 * before their Database is destroyed, as they point into it. The connection is opened without
 * SQLite's own mutex, so two threads must not use it at the same time.
 */
#include "server/Database.h"

#include "engine/core/Log.h"

#include <sqlite3.h>

namespace streetrace::server {

namespace {

// Call it straight after the failing call, because sqlite3_errmsg describes the most recent one on
// the connection.
[[noreturn]] void Fail(sqlite3* db, std::string_view what) {
    throw DatabaseError(std::string(what) + ": " + (db != nullptr ? sqlite3_errmsg(db) : "out of memory"));
}

} // namespace

// --- Statement -----------------------------------------------------------------------------------

Statement::~Statement() {
    // The handle belongs to the cache and is only made ready for its next use here; finalizing it
    // would leave the cache with a dead pointer.
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
}

void Statement::Check(int code) const {
    if (code != SQLITE_OK) Fail(db_, "Binding a statement parameter");
}

Statement& Statement::BindInt64(int index, std::int64_t value) {
    Check(sqlite3_bind_int64(statement_, index, value));
    return *this;
}

Statement& Statement::Bind(int index, double value) {
    Check(sqlite3_bind_double(statement_, index, value));
    return *this;
}

Statement& Statement::Bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's string may go away before the
    // statement is stepped.
    Check(sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
    return *this;
}

Statement& Statement::BindNull(int index) {
    Check(sqlite3_bind_null(statement_, index));
    return *this;
}

bool Statement::Step() {
    const int code = sqlite3_step(statement_);
    if (code == SQLITE_ROW) return true;
    if (code == SQLITE_DONE) return false;
    Fail(db_, "Running a statement");
}

void Statement::Run() {
    while (Step()) {}
}

std::int64_t Statement::Int(int column) const { return sqlite3_column_int64(statement_, column); }

double Statement::Real(int column) const { return sqlite3_column_double(statement_, column); }

// NULL and an empty text both come back as an empty string; IsNull tells them apart. The length
// comes from SQLite, so embedded zero bytes are kept.
std::string Statement::Text(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    if (text == nullptr) return {};
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)));
}

bool Statement::IsNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }

// --- Database ------------------------------------------------------------------------------------

Database::Database(const std::filesystem::path& file) {
    const int code = sqlite3_open_v2(file.string().c_str(), &db_,
                                     SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (code != SQLITE_OK) {
        const std::string message = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
        // A failed open can still leave a handle that has to be closed, and the destructor does
        // not run when a constructor throws. The message is copied first because it lives in that
        // handle.
        sqlite3_close(db_);
        db_ = nullptr;
        throw DatabaseError("Opening the database " + file.string() + ": " + message);
    }
    sqlite3_extended_result_codes(db_, 1);
    // Another connection's lock is waited for up to 5000 ms before a call fails as busy.
    sqlite3_busy_timeout(db_, 5000);
    // WAL: readers never block the writer and a commit is one append; NORMAL sync is safe with WAL.
    Execute("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; PRAGMA foreign_keys = ON;");
}

Database::~Database() {
    // All statements are finalized first, since sqlite3_close refuses to close while one is left.
    for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
    if (sqlite3_close(db_) != SQLITE_OK) engine::Log::Error("The database did not close cleanly");
}

void Database::Execute(std::string_view sql) {
    const std::string text(sql);
    char* error = nullptr;
    if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error != nullptr ? error : "unknown error";
        sqlite3_free(error);
        throw DatabaseError("Running SQL: " + message);
    }
}

// Two live Statements for the same SQL share one handle, and so its bindings and row position; let
// the first go out of scope before preparing it again. Values belong in Bind: each distinct text
// stays cached until the connection closes.
Statement Database::Prepare(const std::string& sql) {
    auto it = statements_.find(sql);
    if (it == statements_.end()) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &statement,
                               nullptr) != SQLITE_OK) {
            Fail(db_, "Preparing a statement");
        }
        it = statements_.emplace(sql, statement).first;
    }
    return Statement(db_, it->second);
}

std::int64_t Database::LastInsertRowId() const { return sqlite3_last_insert_rowid(db_); }

int Database::Changes() const { return sqlite3_changes(db_); }

// --- Transaction ---------------------------------------------------------------------------------

Transaction::Transaction(Database& db, Kind kind) : db_(db) {
    // Prepared once, like every other statement, instead of parsed as text on each request.
    db_.Prepare(kind == Kind::Write ? "BEGIN IMMEDIATE" : "BEGIN").Run();
}

Transaction::~Transaction() {
    if (done_) return;
    // Counted before the attempt, so caches are warned even when the rollback itself fails.
    ++db_.rollbacks_;
    // An exception leaving a destructor would end the process, so the failure is only logged.
    try {
        db_.Prepare("ROLLBACK").Run();
    } catch (const DatabaseError& error) {
        engine::Log::Error(std::string("Rolling back a transaction failed: ") + error.what());
    }
}

void Transaction::Commit() {
    db_.Prepare("COMMIT").Run();
    // Set only after COMMIT succeeded; if it throws, the destructor still rolls back.
    done_ = true;
}

} // namespace streetrace::server
