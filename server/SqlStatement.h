#pragma once
#include <cstdint>
#include <string>

struct sqlite3_stmt;

namespace server {

class SqlConnection;

/// A cached prepared statement in use: values are bound by position (never spliced into
/// the SQL text), rows are stepped, and the statement is reset for its next use when
/// this object goes.
class SqlStatement {
public:
    /// Uses `c`'s statement for `sql` (a string literal).
    SqlStatement(SqlConnection& c, const char* sql);
    ~SqlStatement();
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;

    /// Binds the next parameter.
    SqlStatement& bind(const std::string& v);
    SqlStatement& bind(int64_t v);
    SqlStatement& bind(int v) { return bind(static_cast<int64_t>(v)); }
    /// True with a row to read; false when done or on failure (logged).
    bool row();
    /// Runs a statement that returns no rows; true on success.
    bool run();
    /// Column `col` of the current row as text (empty for NULL) or as an integer.
    std::string text(int col) const;
    int64_t int64(int col) const;

private:
    SqlConnection& c_;
    sqlite3_stmt* stmt_;
    int index_ = 0;
    bool failed_ = false;
};

}  // namespace server
