/*
 * Wraps libpq so that results free themselves and statements are prepared on first use. Both ways
 * of running SQL first check the connection and reconnect if it is marked bad; a failure is logged
 * and comes back as a false or a failed PgResult, not as an exception. The prepared-name cache
 * describes the current server session and has to be emptied whenever that session is replaced.
 */
#include "server/PgConnection.h"

#include <libpq-fe.h>

#include <cstdlib>

#include "engine/core/Log.h"

namespace server {

PgResult::PgResult(pg_result* r) : r_(r) {}
PgResult::~PgResult() {
    if (r_) PQclear(r_);
}
// The source gives up its pointer, so only one destructor clears the result.
PgResult::PgResult(PgResult&& other) noexcept : r_(other.r_) { other.r_ = nullptr; }

bool PgResult::ok() const {
    if (!r_) return false;
    const ExecStatusType s = PQresultStatus(r_);
    return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
}

int PgResult::rows() const { return ok() ? PQntuples(r_) : 0; }

// libpq gives the count as text, which is empty for commands such as CREATE TABLE; atoll reads
// that as 0.
int64_t PgResult::changed() const { return ok() ? std::atoll(PQcmdTuples(r_)) : 0; }

// A failed result has 0 rows, so the first test stops it before libpq is asked for a value. NULL
// and an empty text look the same to the caller.
std::string PgResult::text(int row, int col) const {
    if (row >= rows() || col >= PQnfields(r_) || PQgetisnull(r_, row, col)) return std::string();
    return std::string(PQgetvalue(r_, row, col), static_cast<size_t>(PQgetlength(r_, row, col)));
}

// NULL, a missing cell and a stored 0 all come back as 0.
int64_t PgResult::int64(int row, int col) const {
    const std::string t = text(row, col);
    return t.empty() ? 0 : std::atoll(t.c_str());
}

PgConnection::~PgConnection() {
    if (conn_) PQfinish(conn_);
}

bool PgConnection::open(const std::string& url, std::string& error) {
    conn_ = PQconnectdb(url.c_str());
    // libpq returns a null connection only when it is out of memory; other failures leave an
    // object that holds the message and that the destructor closes.
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
        // The message names host and user, never the password.
        error = "cannot connect to PostgreSQL: " + lastError();
        return false;
    }
    PQclear(PQexec(conn_, "SET client_min_messages = warning"));
    return true;
}

std::string PgConnection::lastError() const {
    std::string e = conn_ ? PQerrorMessage(conn_) : "out of memory";
    for (char& c : e)
        if (c == '\n') c = ' ';
    while (!e.empty() && e.back() == ' ') e.pop_back();
    return e;
}

// PQstatus reports the last known state without asking the server, so a dropped connection shows
// up only after a command has failed on it; the next command then reconnects here.
bool PgConnection::healthy() {
    if (PQstatus(conn_) == CONNECTION_OK) return true;
    // The server restarted or dropped us: one new connection; statements are gone with it.
    PQreset(conn_);
    prepared_.clear();
    return PQstatus(conn_) == CONNECTION_OK;
}

bool PgConnection::exec(const char* sql) {
    if (!healthy()) {
        engine::Log::write("leaderboard store: no connection to PostgreSQL: " + lastError());
        return false;
    }
    PgResult r(PQexec(conn_, sql));
    if (!r.ok()) engine::Log::write("leaderboard store: command failed: " + lastError());
    return r.ok();
}

PgResult PgConnection::run(const char* sql, const std::vector<std::string>& params) {
    if (!healthy()) {
        engine::Log::write("leaderboard store: no connection to PostgreSQL: " + lastError());
        return PgResult(nullptr);
    }
    // The lookup compares addresses, not characters. A buffer reused for different SQL would run
    // the earlier statement, hence the need for string literals.
    auto it = prepared_.find(sql);
    if (it == prepared_.end()) {
        // Names run s0, s1, s2 and stay unique because entries are only added or cleared all
        // together; a failed prepare adds none, so its name is used again.
        const std::string name = "s" + std::to_string(prepared_.size());
        PgResult p(PQprepare(conn_, name.c_str(), sql, 0, nullptr));
        if (!p.ok()) {
            engine::Log::write("leaderboard store: cannot prepare a statement: " + lastError());
            return PgResult(nullptr);
        }
        it = prepared_.emplace(sql, name).first;
    }
    std::vector<const char*> values;
    values.reserve(params.size());
    // These pointers borrow from `params`, which outlives the call below.
    for (const std::string& p : params) values.push_back(p.c_str());
    PgResult r(PQexecPrepared(conn_, it->second.c_str(), static_cast<int>(values.size()), values.data(), nullptr,
                              nullptr, 0));
    if (!r.ok()) engine::Log::write("leaderboard store: statement failed: " + lastError());
    return r;
}

}  // namespace server
