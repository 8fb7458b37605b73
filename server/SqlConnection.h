#pragma once
#include <map>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace server {

/// One SQLite connection with its prepared statements, each prepared once per SQL text
/// and kept until the connection closes. One thread at a time.
class SqlConnection {
public:
    SqlConnection() = default;
    /// Finalizes the statements and closes the database.
    ~SqlConnection();
    SqlConnection(const SqlConnection&) = delete;
    SqlConnection& operator=(const SqlConnection&) = delete;

    /// Opens or creates the database file; false with the reason in `error`.
    bool open(const std::string& path, std::string& error);
    /// Runs statements without parameters (schema, pragmas, transaction control);
    /// false after logging the failure.
    bool exec(const char* sql);
    /// The prepared statement for `sql` (a string literal: cached by its address), or
    /// nullptr after logging the failure.
    sqlite3_stmt* prepare(const char* sql);
    /// Rows changed by the last write.
    int changes() const;
    /// The database's last error message.
    std::string lastError() const;
    /// Logs "leaderboard store: <what>: <last error>".
    void logError(const std::string& what) const;

private:
    sqlite3* db_ = nullptr;
    std::map<const char*, sqlite3_stmt*> statements_;
};

}  // namespace server
