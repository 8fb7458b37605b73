#pragma once
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace server {

/// A complete request as the routes read it.
struct HttpRequest {
    std::string method;         ///< "GET", "POST", ...
    std::string path;           ///< the target without its query
    std::string authorization;  ///< the Authorization header, empty when absent
    std::string remoteAddress;  ///< the peer's IP address as text
    std::string body;
};

/// A route's answer: status, JSON body, and a note for the request log (never a secret).
struct HttpResponse {
    int status = 200;
    std::string body;
    std::string note;
};

/// Bounds every connection keeps to.
struct HttpEdgeLimits {
    size_t maxHeaderBytes = 16 * 1024;  ///< request line and headers together
    size_t maxHeaderCount = 64;
    size_t maxBodyBytes = 1 << 20;
    /// From the moment a connection starts waiting for a request until its answer is
    /// read: one deadline for the whole exchange, however the bytes trickle in.
    std::chrono::milliseconds requestDeadline{10000};
};

class HttpConnection;

/// What a connection needs from the service that accepted it.
class HttpConnectionOwner {
public:
    virtual ~HttpConnectionOwner() = default;
    /// Answers `request` later, off the connection's thread, by calling c->answer().
    virtual void dispatch(const std::shared_ptr<HttpConnection>& c, HttpRequest request) = 0;
    /// An answer of `status` is about to be written (counted before the client can see it).
    virtual void answering(int status) = 0;
    /// One line for the request log, once the answer is written.
    virtual void logRequest(const std::string& method, const std::string& path, int status, double ms,
                            const std::string& note) = 0;
    /// The connection from `address` is gone.
    virtual void released(HttpConnection* c, const std::string& address) = 0;
};

/// One accepted TCP connection, event-driven: it reads HTTP/1.1 requests under the
/// limits without holding any thread while it waits, hands each complete request to its
/// owner and writes the answer back; keep-alive requests follow one another. A request
/// over a limit is answered (431 headers, 413 body, 400 malformed) and the connection
/// closed; a request that misses its deadline is dropped unanswered.
class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
public:
    /// Takes over `socket`; `owner` must outlive the connection.
    HttpConnection(boost::asio::ip::tcp::socket socket, std::string address, const HttpEdgeLimits& limits,
                   HttpConnectionOwner& owner);
    ~HttpConnection();
    HttpConnection(const HttpConnection&) = delete;
    HttpConnection& operator=(const HttpConnection&) = delete;

    /// Starts reading the first request.
    void start();
    /// Writes the answer to the request last dispatched. Any thread.
    void answer(HttpResponse response);
    /// Ends the connection for a shutdown: at once when it waits for or reads a request,
    /// after its answer when one is being worked on. Any thread.
    void close();

private:
    enum class State { Reading, Working, Writing, Draining, Closed };
    void readRequest();
    void onRead(boost::beast::error_code ec);
    void refuse(int status, const std::string& reason);
    void write(HttpResponse response, bool keepAlive);
    void onWritten(boost::beast::error_code ec, bool keepAlive);
    void drain();
    void shutDown();

    boost::beast::tcp_stream stream_;
    std::string address_;
    HttpEdgeLimits limits_;
    HttpConnectionOwner& owner_;
    boost::beast::flat_buffer buffer_;
    std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> parser_;
    boost::beast::http::response<boost::beast::http::string_body> response_;
    State state_ = State::Reading;  ///< changed on the connection's strand only
    bool closing_ = false;          ///< no further request once the current answer is written
    bool keepAlive_ = false;        ///< the request in work asked to keep the connection
    std::string method_, path_, note_;  ///< of the request in work, for its log line
    std::chrono::steady_clock::time_point startedAt_;
    size_t drained_ = 0;  ///< bytes discarded after a refusal
    char discard_[16 * 1024];
};

}  // namespace server
