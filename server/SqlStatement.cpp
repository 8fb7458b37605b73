/*
 * Wraps one use of a cached statement, from binding through stepping to the reset that readies it
 * for the next user.
 */
#include "server/SqlStatement.h"

#include <sqlite3.h>

#include "server/SqlConnection.h"

namespace server {

// A failed prepare leaves stmt_ null; bind then does nothing, and row and run return false.
SqlStatement::SqlStatement(SqlConnection& c, const char* sql) : c_(c), stmt_(c.prepare(sql)) {}

SqlStatement::~SqlStatement() {
    if (stmt_) {
        sqlite3_reset(stmt_);
        // Resetting keeps the bound values, so they are cleared separately.
        sqlite3_clear_bindings(stmt_);
    }
}

SqlStatement& SqlStatement::bind(const std::string& v) {
    // Parameters count from 1, hence the increment first. SQLITE_TRANSIENT makes SQLite copy the
    // text, so v may be a temporary.
    if (stmt_) sqlite3_bind_text(stmt_, ++index_, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
}

SqlStatement& SqlStatement::bind(int64_t v) {
    if (stmt_) sqlite3_bind_int64(stmt_, ++index_, v);
    return *this;
}

bool SqlStatement::row() {
    if (!stmt_) return false;
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) {
        failed_ = true;
        c_.logError("statement failed");
    }
    return false;
}

bool SqlStatement::run() {
    row();
    return stmt_ && !failed_;
}

std::string SqlStatement::text(int col) const {
    const unsigned char* t = sqlite3_column_text(stmt_, col);
    // The byte count is asked for after the text, since fetching the text may convert the value.
    const int n = sqlite3_column_bytes(stmt_, col);
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(n)) : std::string();
}

int64_t SqlStatement::int64(int col) const { return sqlite3_column_int64(stmt_, col); }

}  // namespace server
