/*
 * Serves one client connection: reads a request, passes it to the owner, writes the answer, then
 * reads the next request or half-closes and drains. `state_` records the current step, so that
 * late answers and handlers that run after closing can be ignored. Each pending operation holds a
 * shared_ptr to the connection, which therefore lives until the last handler is gone. answer() and
 * close() post their work to the stream's executor, where the read and write handlers run too.
 */
#include "server/HttpConnection.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>
#include <iterator>
#include <nlohmann/json.hpp>

namespace server {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

/// After a refusal, this much of what the client still sends is read and dropped, so it
/// sees the answer instead of a reset; the rest is cut off.
constexpr size_t DRAIN_LIMIT = 2u << 20;

// Built with the JSON library so that quotes or other special characters in the reason are
// escaped.
std::string errorBody(const std::string& reason) { return nlohmann::json{{"error", reason}}.dump(); }

/// The path as it may appear in the log: no query, printable, short.
std::string loggablePath(beast::string_view target) {
    // Without a "?" find() gives npos and the whole target is kept; "/a?b=1" becomes "/a".
    std::string path(target.substr(0, target.find('?')));
    if (path.size() > 64) path.resize(64);
    for (char& c : path)
        if (static_cast<unsigned char>(c) < 0x21 || static_cast<unsigned char>(c) > 0x7e) c = '?';
    // Spaces and control characters have become "?" by now, so a path cannot break up a log line.
    return path;
}

}  // namespace

HttpConnection::HttpConnection(asio::ip::tcp::socket socket, std::string address, const HttpEdgeLimits& limits,
                               HttpConnectionOwner& owner)
    : stream_(std::move(socket)), address_(std::move(address)), limits_(limits), owner_(owner) {}

// Runs when the last shared_ptr goes, so the owner must outlive its connections. It gets `this`
// only as the object going away: shared_from_this() no longer works here.
HttpConnection::~HttpConnection() { owner_.released(this, address_); }

// Separate from the constructor because shared_from_this() needs a shared_ptr that already owns
// the object.
void HttpConnection::start() {
    asio::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->readRequest(); });
}

// A Beast parser handles one message, so each request gets a new one, while `buffer_` stays
// because it may already hold the start of the next request. The deadline covers the idle wait as
// well as the read itself.
void HttpConnection::readRequest() {
    if (closing_) return shutDown();
    state_ = State::Reading;
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(limits_.maxHeaderBytes));
    parser_->body_limit(limits_.maxBodyBytes);
    stream_.expires_after(limits_.requestDeadline);
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](beast::error_code ec, size_t) { self->onRead(ec); });
}

// Exceeded limits and malformed input get an answer; a client that is gone or too slow is just
// closed.
void HttpConnection::onRead(beast::error_code ec) {
    if (state_ == State::Closed) return;
    if (ec == http::error::header_limit)
        return refuse(431, "request headers larger than " + std::to_string(limits_.maxHeaderBytes) + " bytes");
    if (ec == http::error::body_limit)
        return refuse(413, "request larger than " + std::to_string(limits_.maxBodyBytes) + " bytes");
    if (ec == http::error::end_of_stream || ec == beast::error::timeout || ec == asio::error::operation_aborted ||
        ec == asio::error::connection_reset || ec == asio::error::eof)
        return shutDown();  // gone, idle past its deadline, or closed for shutdown
    if (ec) return refuse(400, "malformed request");

    const auto& req = parser_->get();
    method_ = std::string(req.method_string());
    path_ = loggablePath(req.target());
    // The parser's limits count bytes, not fields, so the number of headers is checked here once
    // they are parsed.
    if (static_cast<size_t>(std::distance(req.begin(), req.end())) > limits_.maxHeaderCount)
        return refuse(431, "more than " + std::to_string(limits_.maxHeaderCount) + " request headers");

    HttpRequest r;
    r.method = method_;
    r.path = std::string(req.target().substr(0, req.target().find('?')));
    if (auto it = req.find(http::field::authorization); it != req.end()) r.authorization = std::string(it->value());
    r.remoteAddress = address_;
    // Read before release(), which moves the message out of the parser and leaves nothing
    // dependable behind `req`.
    keepAlive_ = req.keep_alive();
    r.body = parser_->release().body();
    state_ = State::Working;
    startedAt_ = std::chrono::steady_clock::now();
    stream_.expires_never();  // waiting for the answer is not the client's time
    owner_.dispatch(shared_from_this(), std::move(r));
}

// Posting lets the owner answer from another thread. The state check drops an answer that comes
// after the connection closed, and a second answer to the same request.
void HttpConnection::answer(HttpResponse response) {
    asio::post(stream_.get_executor(), [self = shared_from_this(), response = std::move(response)]() mutable {
        if (self->state_ != State::Working) return;
        self->write(std::move(response), self->keepAlive_);
    });
}

// The connection is not kept alive, since the unread rest of a refused request would be taken for
// the next one. Method and path are filled in for the log if the headers were complete, as with an
// oversized body; otherwise they are logged as "-".
void HttpConnection::refuse(int status, const std::string& reason) {
    if (method_.empty() && parser_ && parser_->is_header_done()) method_ = std::string(parser_->get().method_string());
    if (path_.empty() && parser_ && parser_->is_header_done()) path_ = loggablePath(parser_->get().target());
    startedAt_ = std::chrono::steady_clock::now();
    HttpResponse r;
    r.status = status;
    r.body = errorBody(reason);
    r.note = "refused: " + reason;
    write(std::move(r), false);
}

// `response_` is a member because async_write uses it until the handler runs. A close() that came
// while the request was being worked on turns keep-alive off here.
void HttpConnection::write(HttpResponse response, bool keepAlive) {
    state_ = State::Writing;
    owner_.answering(response.status);
    keepAlive = keepAlive && !closing_;
    note_ = std::move(response.note);
    response_ = {};
    // The version goes before keep_alive(), which picks the Connection header by it;
    // prepare_payload() comes after the body, whose size it writes as the content length.
    response_.version(11);
    response_.result(static_cast<unsigned>(response.status));
    response_.set(http::field::content_type, "application/json");
    response_.body() = std::move(response.body);
    response_.keep_alive(keepAlive);
    response_.prepare_payload();
    stream_.expires_after(limits_.requestDeadline);
    http::async_write(stream_, response_, [self = shared_from_this(), keepAlive](beast::error_code ec, size_t) {
        self->onWritten(ec, keepAlive);
    });
}

// Logs the request even if the write failed, adding that to the note: "x" becomes "x; answer not
// delivered".
void HttpConnection::onWritten(beast::error_code ec, bool keepAlive) {
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - startedAt_).count();
    owner_.logRequest(method_.empty() ? "-" : method_, path_.empty() ? "-" : path_, response_.result_int(), ms,
                      ec ? note_ + (note_.empty() ? "" : "; ") + "answer not delivered" : note_);
    // Cleared for the next request, as refuse() fills these in only when they are empty and would
    // otherwise log the previous ones.
    method_.clear();
    path_.clear();
    if (ec) return shutDown();
    if (keepAlive && !closing_) return readRequest();
    drain();
}

void HttpConnection::drain() {
    // Half-close, then drop what the client still sends until it closes too, the
    // deadline passes or the drain limit is reached.
    state_ = State::Draining;
    beast::error_code ignored;
    stream_.socket().shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
    stream_.expires_after(std::min(limits_.requestDeadline, std::chrono::milliseconds(2000)));
    // Each read that succeeds starts another round, until an error, the limit of 2 MiB in total or
    // a close ends it.
    stream_.async_read_some(asio::buffer(discard_), [self = shared_from_this()](beast::error_code ec, size_t n) {
        self->drained_ += n;
        if (ec || self->drained_ > DRAIN_LIMIT || self->state_ == State::Closed) return self->shutDown();
        self->drain();
    });
}

// Cuts off a connection that is reading or draining. One that is working or writing still delivers
// its answer, then drains instead of reading again because `closing_` is set.
void HttpConnection::close() {
    asio::post(stream_.get_executor(), [self = shared_from_this()] {
        self->closing_ = true;
        if (self->state_ == State::Reading || self->state_ == State::Draining) self->shutDown();
    });
}

// Can be called repeatedly. Closing the socket makes pending operations finish with an error, and
// their handlers then find the state Closed; errors here are ignored because the peer may already
// be gone.
void HttpConnection::shutDown() {
    if (state_ == State::Closed) return;
    state_ = State::Closed;
    beast::error_code ignored;
    stream_.socket().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    stream_.socket().close(ignored);
}

}  // namespace server
