#pragma once
// A thin layer over one SQLite connection: prepared statements with bound parameters (kept
// prepared for the connection's life), and transactions that roll back unless committed.
#include <concepts>
#include <cstdint>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace streetrace::server {

// Any failure of SQLite, with its message.
class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One use of a prepared statement: bind, step, read columns. Parameters and columns count from 1
// and 0 respectively, as in SQLite. The statement is reset and its bindings cleared when this
// goes out of scope, so it never holds a read open.
class Statement {
public:
    Statement(sqlite3* db, sqlite3_stmt* statement) : db_(db), statement_(statement) {}
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    template <std::integral T>
    Statement& Bind(int index, T value) {
        return BindInt64(index, static_cast<std::int64_t>(value));
    }
    Statement& Bind(int index, double value);
    Statement& Bind(int index, std::string_view text);
    Statement& BindNull(int index);

    // Runs to the next row: true when a row is ready to read, false when done.
    bool Step();
    // Runs a statement that returns no rows.
    void Run();

    std::int64_t Int(int column) const;
    double Real(int column) const;
    std::string Text(int column) const;
    bool IsNull(int column) const;

private:
    Statement& BindInt64(int index, std::int64_t value);
    void Check(int code) const;

    sqlite3* db_;
    sqlite3_stmt* statement_;
};

class Database {
public:
    // Opens (creating when missing) the database file in WAL mode with foreign keys on.
    explicit Database(const std::filesystem::path& file);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Runs fixed SQL (schema, pragmas), which may hold several statements. Never pass text
    // built from input here: use Prepare and Bind.
    void Execute(std::string_view sql);
    // The statement for `sql`, prepared on first use and kept.
    Statement Prepare(const std::string& sql);
    std::int64_t LastInsertRowId() const;
    int Changes() const;
    // How many transactions have been rolled back, so caches of what was read can tell that
    // something they hold may never have been stored.
    std::uint64_t Rollbacks() const { return rollbacks_; }

private:
    friend class Transaction;

    sqlite3* db_ = nullptr;
    std::map<std::string, sqlite3_stmt*, std::less<>> statements_;
    std::uint64_t rollbacks_ = 0;
};

// A transaction, rolled back on destruction unless Commit ran. A write transaction (BEGIN
// IMMEDIATE) takes the write lock at once; a deferred one (BEGIN) only reads until its first
// write, so a request that changes nothing never takes the lock.
class Transaction {
public:
    enum class Kind { Write, Deferred };
    explicit Transaction(Database& db, Kind kind = Kind::Write);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void Commit();

private:
    Database& db_;
    bool done_ = false;
};

} // namespace streetrace::server
