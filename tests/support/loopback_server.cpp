/*
 * Runs an HTTP server on its own thread and turns a request into a full record before a test's
 * handler sees it. A pre-routing hook disguises multipart bodies so that httplib leaves them raw;
 * Dispatch then has Record rebuild headers, query and form, stores the result and calls the newest
 * matching route. mutex_ guards the records, the routes and stopping_, and changed_ wakes both
 * tests waiting for requests and handlers held in Stall. Handlers run without the lock, so they
 * may call the server's own methods.
 */
#include "tests/support/loopback_server.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <stdexcept>

namespace testsupport {
namespace {

// Carries a multipart request's real Content-Type past httplib (see the constructor).
constexpr char kOriginalContentType[] = "X-Loopback-Original-Content-Type";
// Must not begin with "multipart/", or httplib would parse the body after all.
constexpr char kRawMultipart[] = "application/x-loopback-multipart";

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    if (text.size() < prefix.size()) return false;
    // tolower is undefined for negative values, which a plain char above 127 can have, hence the
    // casts.
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

bool EqualsNoCase(const std::string& a, const std::string& b) {
    // With equal lengths a prefix match is a full match.
    return a.size() == b.size() && StartsWithNoCase(a, b);
}

// The pieces between separators; empty pieces are kept.
std::vector<std::string> Split(const std::string& text, const std::string& separator) {
    // "a&&b" split at "&" gives "a", "" and "b", and an empty text gives one empty piece. The
    // separator must not be empty, or pos would stop advancing.
    std::vector<std::string> pieces;
    size_t pos = 0;
    for (;;) {
        const size_t end = text.find(separator, pos);
        pieces.push_back(
            text.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
        if (end == std::string::npos) return pieces;
        pos = end + separator.size();
    }
}

std::string Trim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    // For "  ab " the first kept index is 2 and the last is 3, so the length is 3 - 2 + 1 = 2.
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

std::string Unquote(const std::string& s) {
    // The size check keeps a lone quote, which is both front and back, as it is. Backslash escapes
    // inside the quotes are not undone.
    return s.size() >= 2 && s.front() == '"' && s.back() == '"' ? s.substr(1, s.size() - 2) : s;
}

// Decodes "a%20b+c" to "a b c". A percent sign without two hex digits after it stays as written,
// so malformed input never reaches stoi and cannot make it throw.
std::string UrlDecode(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out += ' ';
        } else if (s[i] == '%' && i + 2 < s.size() &&
                   std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
                   std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
            out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// "form-data; name="a"; filename="b"" -> {"name": "a", "filename": "b"}; ';' inside quotes kept.
std::vector<std::pair<std::string, std::string>> HeaderParams(const std::string& value) {
    std::vector<std::pair<std::string, std::string>> params;
    std::string piece;
    bool quoted = false;
    auto flush = [&] {
        // A piece without "=", such as the leading "form-data", is dropped. The quotes are still
        // in the piece here, and Unquote takes them off the value.
        const size_t eq = piece.find('=');
        if (eq != std::string::npos)
            params.emplace_back(Trim(piece.substr(0, eq)), Unquote(Trim(piece.substr(eq + 1))));
        piece.clear();
    };
    for (char c : value) {
        if (c == '"') quoted = !quoted;
        if (c == ';' && !quoted)
            flush();
        else
            piece += c;
    }
    // The last parameter has no ";" after it, so it is flushed here.
    flush();
    return params;
}

std::string Param(const std::string& headerValue, const std::string& name) {
    // The first parameter of that name wins; a missing one and an empty one both give "".
    for (const auto& [k, v] : HeaderParams(headerValue))
        if (EqualsNoCase(k, name)) return v;
    return {};
}

FormField ParsePart(const std::string& headerBlock, std::string content) {
    FormField field;
    field.value = std::move(content);
    for (const std::string& line : Split(headerBlock, "\r\n")) {
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        const std::string name = line.substr(0, colon), value = Trim(line.substr(colon + 1));
        if (EqualsNoCase(name, "Content-Disposition")) {
            for (const auto& [k, v] : HeaderParams(value)) {
                if (EqualsNoCase(k, "name")) field.name = v;
                if (EqualsNoCase(k, "filename")) {
                    // The presence of the parameter decides, so filename="" still makes a file
                    // part, with an empty fileName.
                    field.isFile = true;
                    field.fileName = v;
                }
            }
        } else if (EqualsNoCase(name, "Content-Type")) {
            field.contentType = value;
        }
    }
    return field;
}

// Walks from delimiter to delimiter. With boundary X and body "--X\r\nA: b\r\n\r\nhi\r\n--X--",
// pos goes to 3 and then 5, the headers end at 9, the content starts at 13 and next is 15, so the
// value is "hi". pos moves to 17, the closing delimiter, and the loop ends at the "--" found at
// 20.
std::vector<FormField> ParseMultipart(const std::string& body, const std::string& contentType) {
    std::vector<FormField> fields;
    const std::string boundary = Param(contentType, "boundary");
    if (boundary.empty()) return fields;
    const std::string delimiter = "--" + boundary;
    size_t pos = body.find(delimiter);
    while (pos != std::string::npos) {
        pos += delimiter.size();
        if (body.compare(pos, 2, "--") == 0) break;  // the closing delimiter
        if (body.compare(pos, 2, "\r\n") == 0) pos += 2;
        const size_t headerEnd = body.find("\r\n\r\n", pos);
        if (headerEnd == std::string::npos) break;
        const size_t contentStart = headerEnd + 4;
        // The line break before a delimiter belongs to the delimiter, so it is searched for too
        // and stays out of the content. Line breaks within a file's bytes are kept.
        const size_t next = body.find("\r\n" + delimiter, contentStart);
        // A part with no delimiter after it is cut short and is left out; the parts before it are
        // still returned.
        if (next == std::string::npos) break;
        fields.push_back(ParsePart(body.substr(pos, headerEnd - pos),
                                   body.substr(contentStart, next - contentStart)));
        // Skips the line break, so that pos stands on the delimiter as it did on entering the
        // loop.
        pos = next + 2;
    }
    return fields;
}

std::vector<FormField> ParseForm(const std::string& body, const std::string& contentType) {
    // Matched as a prefix because parameters such as boundary or charset may follow. Other content
    // types give an empty form, and their bytes are found in the record's body.
    if (StartsWithNoCase(contentType, "multipart/form-data"))
        return ParseMultipart(body, contentType);
    std::vector<FormField> fields;
    if (StartsWithNoCase(contentType, "application/x-www-form-urlencoded"))
        for (auto& [name, value] : LoopbackServer::ParseUrlEncoded(body)) {
            FormField field;
            field.name = std::move(name);
            field.value = std::move(value);
            fields.push_back(std::move(field));
        }
    return fields;
}

ReceivedRequest Record(const httplib::Request& req) {
    ReceivedRequest r;
    r.method = req.method;
    r.path = req.path;
    r.target = req.target;
    const size_t q = req.target.find('?');
    // The query is taken from the target, where escapes are still in place, and decoded separately
    // into queryParams.
    if (q != std::string::npos) r.query = req.target.substr(q + 1);
    r.queryParams = LoopbackServer::ParseUrlEncoded(r.query);
    r.headers = req.headers;
    if (auto original = r.headers.find(kOriginalContentType); original != r.headers.end()) {
        r.headers.find("Content-Type")->second = original->second;
        r.headers.erase(original);
    }
    r.body = req.body;
    // Comes after the real Content-Type is back, since ParseForm chooses the parser and reads the
    // boundary from it.
    r.form = ParseForm(r.body, r.header("Content-Type"));
    return r;
}

}  // namespace

std::string ReceivedRequest::header(const std::string& name) const {
    auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
}

// The pointer leads into form, so it is good while this record lives and form is unchanged. Keep
// the result of lastRequest() in a variable before calling this on it.
const FormField* ReceivedRequest::field(const std::string& name) const {
    for (const auto& f : form)
        if (f.name == name) return &f;
    return nullptr;
}

std::string ReceivedRequest::fieldValue(const std::string& name) const {
    const FormField* f = field(name);
    return f ? f->value : std::string();
}

std::vector<std::string> ReceivedRequest::fieldNames() const {
    std::vector<std::string> names;
    for (const auto& f : form) names.push_back(f.name);
    return names;
}

std::vector<std::pair<std::string, std::string>> LoopbackServer::ParseUrlEncoded(
    const std::string& text) {
    std::vector<std::pair<std::string, std::string>> fields;
    if (text.empty()) return fields;
    // Splits first and decodes after, so an escaped "&" or "=" (%26, %3D) stays inside its value.
    // "a=1&&b" gives {"a", "1"} and {"b", ""}: empty pairs are skipped, and a name without "=" has
    // an empty value.
    for (const std::string& pair : Split(text, "&")) {
        if (pair.empty()) continue;
        const size_t eq = pair.find('=');
        const std::string value = eq == std::string::npos ? std::string() : pair.substr(eq + 1);
        fields.emplace_back(UrlDecode(pair.substr(0, eq)), UrlDecode(value));
    }
    return fields;
}

LoopbackServer::LoopbackServer(int port) {
    // Room for many requests at once: every kept-alive connection holds a worker thread.
    server_.new_task_queue = [] { return new httplib::ThreadPool(64); };
    // An idle connection gives its worker thread back after a second, which also limits how long
    // stopping waits for it.
    server_.set_keep_alive_timeout(1);
    // Without it a reply on a reused connection can wait 40 ms for a delayed ACK.
    server_.set_tcp_nodelay(true);
    // httplib parses a multipart body itself and keeps no raw bytes of it. Renaming the content
    // type before the body is read makes it keep the raw body; Record() puts the name back and
    // parses the parts in order. (The request object is not const where httplib owns it.)
    server_.set_pre_routing_handler([](const httplib::Request& req, httplib::Response&) {
        auto& mutableReq = const_cast<httplib::Request&>(req);
        auto type = mutableReq.headers.find("Content-Type");
        if (type != mutableReq.headers.end() && StartsWithNoCase(type->second, "multipart/")) {
            const std::string original = type->second;
            type->second = kRawMultipart;
            mutableReq.headers.emplace(kOriginalContentType, original);
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    auto dispatch = [this](const httplib::Request& req, httplib::Response& res) {
        Dispatch(req, res);
    };
    // httplib's own routes catch whole methods. The tests' patterns are matched in Dispatch
    // instead, where routes can be added under the lock while the server runs.
    server_.Get(".*", dispatch);
    server_.Post(".*", dispatch);
    server_.Put(".*", dispatch);
    server_.Patch(".*", dispatch);
    server_.Delete(".*", dispatch);
    server_.Options(".*", dispatch);

    // httplib listens with a backlog of 5: a burst of connections beyond that would wait a
    // second for the kernel's SYN retry. Listening again on Linux only enlarges the backlog.
    socket_t listenSocket = INVALID_SOCKET;
    server_.set_socket_options([&listenSocket](socket_t sock) {
        httplib::default_socket_options(sock);
        if (listenSocket == INVALID_SOCKET) listenSocket = sock;
    });
    // Both ways of binding report failure as a negative number, so one check serves them. Binding
    // here and not on the server's thread lets the constructor throw and sets port_ before anyone
    // can ask for it.
    port_ = port == 0 ? server_.bind_to_any_port("127.0.0.1")
                      : (server_.bind_to_port("127.0.0.1", port) ? port : -1);
    if (port_ <= 0) throw std::runtime_error("loopback server: cannot bind 127.0.0.1");
    ::listen(listenSocket, SOMAXCONN);
    // The hook above holds a reference to the local listenSocket, so it must be replaced before
    // the constructor returns.
    server_.set_socket_options(httplib::default_socket_options);
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() does nothing until the accept loop runs, so wait for it.
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackServer::~LoopbackServer() {
    {
        // Set under the lock, so that a Stall between checking stopping_ and going to sleep cannot
        // miss the wake-up.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    // Comes after the wake-up: the server waits for its workers, and a handler still in Stall
    // would hold one until its time ran out.
    server_.stop();
    thread_.join();
}

int LoopbackServer::UnusedPort() {
    // Binds to port 0 so that the kernel picks a free number, reads it back and closes the socket.
    // The socket never listens, so connections to the port are refused and a later server can bind
    // it.
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    if (sock < 0) throw std::runtime_error("loopback server: no socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const bool bound = ::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                       ::getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    ::close(sock);
    if (!bound) throw std::runtime_error("loopback server: cannot find a free port");
    return ntohs(address.sin_port);
}

std::string LoopbackServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LoopbackServer::Route(const std::string& method, const std::string& pattern, Handler handler) {
    std::lock_guard lock(mutex_);
    // The pattern is compiled here, so a malformed one throws std::regex_error to the test that
    // adds it and leaves routes_ unchanged.
    routes_.push_back(RouteEntry{method, std::regex(pattern), std::move(handler)});
}

void LoopbackServer::Reply(const std::string& method, const std::string& pattern, int status,
                           std::string body, std::string contentType) {
    // The handler owns its copy of the body and gives the same answer however often it is called.
    Route(method, pattern,
          [status, body = std::move(body), contentType = std::move(contentType)](
              const ReceivedRequest&, httplib::Response& res) {
              res.status = status;
              res.set_content(body, contentType.c_str());
          });
}

void LoopbackServer::Stall(std::chrono::milliseconds max) {
    std::unique_lock lock(mutex_);
    // The wait releases mutex_ while it sleeps, so other requests are still recorded and answered.
    // If the server is already stopping it returns at once.
    changed_.wait_for(lock, max, [this] { return stopping_; });
}

LoopbackServer::Handler LoopbackServer::FindHandler(const ReceivedRequest& r) const {
    // Searched from the newest back, so a test can override a general route: with "/api/.*" added
    // first and "/api/login" second, a login goes to the second. The path carries no query string,
    // so patterns need not allow for one.
    for (auto it = routes_.rbegin(); it != routes_.rend(); ++it)
        if ((it->method == "*" || it->method == r.method) && std::regex_match(r.path, it->pattern))
            return it->handler;
    // Becomes an empty Handler, which Dispatch tests for and answers with 404.
    return nullptr;
}

void LoopbackServer::Dispatch(const httplib::Request& req, httplib::Response& res) {
    ReceivedRequest record = Record(req);
    Handler handler;
    {
        std::lock_guard lock(mutex_);
        // Recorded before the handler runs, so WaitForRequests can return while the reply is still
        // being made.
        received_.push_back(record);
        // A copy of the handler, which stays usable after the lock is released even if a new route
        // makes routes_ move its entries.
        handler = FindHandler(record);
    }
    changed_.notify_all();
    if (handler) {
        handler(record, res);
    } else {
        res.status = 404;
        res.set_content("no route for " + record.method + " " + record.path, "text/plain");
    }
}

std::vector<ReceivedRequest> LoopbackServer::requests() const {
    // Returns a copy made under the lock, which later requests do not change.
    std::lock_guard lock(mutex_);
    return received_;
}

size_t LoopbackServer::requestCount() const {
    std::lock_guard lock(mutex_);
    return received_.size();
}

ReceivedRequest LoopbackServer::lastRequest() const {
    std::lock_guard lock(mutex_);
    return received_.empty() ? ReceivedRequest{} : received_.back();
}

bool LoopbackServer::WaitForRequests(size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    // Counts the records held now, so requests from before the call count too, and those removed
    // by ClearRequests do not.
    return changed_.wait_for(lock, timeout, [&] { return received_.size() >= count; });
}

void LoopbackServer::ClearRequests() {
    std::lock_guard lock(mutex_);
    // Removes the records alone; the routes stay.
    received_.clear();
}

}  // namespace testsupport
