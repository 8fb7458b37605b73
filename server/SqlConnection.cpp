/*
 * Owns a SQLite handle and a cache of prepared statements, and sends its statement failures to the
 * log.
 */
#include "server/SqlConnection.h"

#include <sqlite3.h>

#include "engine/core/Log.h"

namespace server {

SqlConnection::~SqlConnection() {
    // Statements go first: sqlite3_close refuses to close a connection that still has unfinalized
    // ones.
    for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
    if (db_) sqlite3_close(db_);
}

bool SqlConnection::open(const std::string& path, std::string& error) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, which is where the message
        // comes from; the destructor closes it.
        error = "cannot open " + path + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory");
        return false;
    }
    // Waits up to 10 seconds for another connection's lock before a statement fails as busy.
    sqlite3_busy_timeout(db_, 10000);
    return true;
}

bool SqlConnection::exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        logError(message ? message : "statement failed");
        sqlite3_free(message);
        return false;
    }
    return true;
}

sqlite3_stmt* SqlConnection::prepare(const char* sql) {
    // The key is the pointer, not the text, so a reused buffer holding new SQL would get the old
    // statement.
    auto it = statements_.find(sql);
    if (it != statements_.end()) return it->second;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        logError("cannot prepare a statement");
        return nullptr;
    }
    statements_.emplace(sql, stmt);
    return stmt;
}

int SqlConnection::changes() const { return sqlite3_changes(db_); }

std::string SqlConnection::lastError() const { return db_ ? sqlite3_errmsg(db_) : "no database"; }

void SqlConnection::logError(const std::string& what) const {
    engine::Log::write("leaderboard store: " + what + ": " + lastError());
}

}  // namespace server
