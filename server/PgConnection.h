#pragma once
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

struct pg_conn;
struct pg_result;

namespace server {

/// The outcome of one PostgreSQL command: its rows as text, or its failure.
class PgResult {
public:
    /// Takes over `r` (may be nullptr: a failure).
    explicit PgResult(pg_result* r);
    ~PgResult();
    PgResult(PgResult&& other) noexcept;
    PgResult& operator=(PgResult&&) = delete;
    PgResult(const PgResult&) = delete;
    PgResult& operator=(const PgResult&) = delete;

    /// True when the command succeeded (with or without rows).
    bool ok() const;
    /// Rows returned.
    int rows() const;
    /// Rows a write changed (INSERT/UPDATE/DELETE), 0 otherwise.
    int64_t changed() const;
    /// A value of row `row` as text (empty for NULL) or as an integer.
    std::string text(int row, int col) const;
    int64_t int64(int row, int col) const;

private:
    pg_result* r_;
};

/// One libpq connection with its prepared statements, each prepared once per SQL text
/// (cached by the text's address) and kept until the connection closes; it reconnects
/// once when the server dropped it. Values are always bound as parameters, never spliced
/// into the SQL. One thread at a time.
class PgConnection {
public:
    PgConnection() = default;
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    /// Connects to `url` (postgresql://...); false with the reason in `error`.
    bool open(const std::string& url, std::string& error);
    /// Runs commands without parameters (schema, transaction control); false after
    /// logging the failure.
    bool exec(const char* sql);
    /// Runs the prepared statement for `sql` (a string literal) with text parameters
    /// $1, $2, ... in order. A failure is logged.
    PgResult run(const char* sql, const std::vector<std::string>& params);
    /// The connection's last error message, on one line.
    std::string lastError() const;

private:
    bool healthy();

    pg_conn* conn_ = nullptr;
    std::map<const char*, std::string> prepared_;  ///< statement names by SQL text
};

}  // namespace server
