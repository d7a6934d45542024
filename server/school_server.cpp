#include "server/school_server.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <stdexcept>

#include "server/arrived_stream.h"
#include "server/portal.h"
#include "server/teacher/routes.h"

namespace server {

namespace fs = std::filesystem;

fs::path DatabasePath(const fs::path& data_dir) {
    return data_dir / "school.db";
}

namespace {

// The PostgreSQL URL when one is given, else the SQLite file in the data folder.
std::string DatabaseLocation(const ServerOptions& options) {
    if (!options.database.empty()) return options.database;
    fs::create_directories(options.data_dir);
    return DatabasePath(options.data_dir);
}

constexpr size_t kPayloadMaxBytes = 16 * 1024 * 1024;  // a minute of recording is under 1 MB

ConnectionGate::Limits GateLimits(const ServerOptions& options) {
    ConnectionGate::Limits limits;
    limits.max_body = kPayloadMaxBytes;
    limits.head_seconds = options.request_head_seconds;
    limits.body_seconds = options.request_body_seconds;
    limits.per_address = options.connections_per_address > 0 ? options.connections_per_address
                                                             : std::max(options.threads / 2, 1);
    return limits;
}

// The HTTP layer keeps to itself both the function that serves one request from a stream and
// the listening socket that its accept loop checks. The listener calls the one on the layer that
// holds the routes, and sets the other there, through pointers to them taken the way the
// language allows for such members: in an explicit instantiation.
template <typename Tag, typename Tag::type Member>
struct Expose {
    friend typename Tag::type Reach(Tag) { return Member; }
};
struct ServeRequest {
    using type = bool (httplib::Server::*)(httplib::Stream&, bool, bool&,
                                           const std::function<void(httplib::Request&)>&);
    friend type Reach(ServeRequest);
};
struct ListeningSocket {
    using type = std::atomic<socket_t> httplib::Server::*;
    friend type Reach(ListeningSocket);
};
template struct Expose<ServeRequest, &httplib::Server::process_request>;
template struct Expose<ListeningSocket, &httplib::Server::svr_sock_>;

}  // namespace

GatedListener::GatedListener(httplib::Server& served, const ServerOptions& options,
                             std::function<void(const std::string&)> log)
    : served_(served),
      pace_(options.reply_pace),
      log_(std::move(log)),
      workers_(static_cast<size_t>(std::max(options.threads, 1))),
      gate_(GateLimits(options), [this](ConnectionGate::Arrived arrived) {
          workers_.enqueue([this, arrived = std::move(arrived)] { Work(arrived); });
      }) {
    // The accepting side only passes connections to the gate.
    new_task_queue = [] { return new httplib::ThreadPool(4); };
}

GatedListener::~GatedListener() {
    Close();
}

void GatedListener::Open(socket_t listening) {
    served_.*Reach(ListeningSocket{}) = listening;
}

void GatedListener::Close() {
    if (closed_.exchange(true)) return;
    served_.*Reach(ListeningSocket{}) = INVALID_SOCKET;  // kept-alive connections end
    gate_.Stop();
    workers_.shutdown();
}

bool GatedListener::process_and_close_socket(socket_t sock) {
    gate_.Admit(sock);
    return true;
}

void GatedListener::Work(const ConnectionGate::Arrived& arrived) {
    ArrivedStream stream(arrived.socket, arrived.bytes, pace_);
    bool closed = arrived.close_after;
    const bool written =
        (served_.*Reach(ServeRequest{}))(stream, arrived.close_after, closed, nullptr);
    if (stream.tooSlow()) {
        std::string ip;
        int port = 0;
        stream.get_remote_ip_and_port(ip, port);
        log_("a reply to " + ip + " was given up: taken more slowly than " +
             std::to_string(static_cast<int64_t>(pace_.min_bytes_per_second)) + " bytes a second");
        // Reset rather than closed: the part of the reply still queued is dropped at once
        // instead of trickling out to the same slow reader.
        const linger reset{1, 0};
        ::setsockopt(arrived.socket, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    }
    // Read to its end, the request was framed alike by the gate and the layer; otherwise the
    // two disagree where the next request would begin, and the connection ends here.
    const bool whole = stream.consumed() == arrived.bytes.size();
    if (written && !closed && whole && gate_.Served(arrived.socket)) return;
    gate_.Closed(arrived.socket);
    ::shutdown(arrived.socket, SHUT_RDWR);
    ::close(arrived.socket);
}

SchoolServer::SchoolServer(ServerOptions options)
    : options_(std::move(options)),
      store_(DatabaseLocation(options_), 16, options_.sqlite_sync),
      media_(options_.media_dir.empty() ? options_.data_dir / "media" : options_.media_dir),
      context_{store_, media_, options_.token_lifetime_seconds, options_.sign_on_lifetime_seconds,
               options_.log ? options_.log
                            : [](const std::string& line) { std::cerr << line << std::endl; }},
      teacher_context_{store_,
                       {},
                       12 * 3600,
                       options_.hash_iterations,
                       options_.deep_link,
                       options_.card_code_seconds,
                       options_.secure_cookie,
                       context_.log},
      listener_(http_, options_, context_.log) {
    http_.set_payload_max_length(kPayloadMaxBytes);
    // Replies go out as header and body in two writes; with Nagle's algorithm the second waits
    // for the peer's delayed acknowledgement (40 ms on Linux).
    http_.set_tcp_nodelay(true);
    listener_.set_tcp_nodelay(true);  // the side that accepts sets it
    listener_.set_socket_options([this](socket_t socket) {
        httplib::default_socket_options(socket);
        listen_socket_ = socket;
    });
    InstallRoutes(http_, context_);
    InstallPortal(http_, context_, options_.deep_link);
    teacher::InstallTeacherPage(http_, teacher_context_);
}

SchoolServer::~SchoolServer() {
    Stop();
    if (background_.joinable()) background_.join();
}

int SchoolServer::Bind() {
    int port = options_.port;
    if (port == 0) {
        port = listener_.bind_to_any_port(options_.host);
        if (port <= 0) throw std::runtime_error("cannot bind a port on " + options_.host);
    } else if (!listener_.bind_to_port(options_.host, port)) {
        throw std::runtime_error("cannot bind " + options_.host + ":" + std::to_string(port));
    }
    // The HTTP layer listens with a backlog of 5; a class signing in at once needs more, or
    // connection attempts are dropped and retried a second later.
    if (listen_socket_ >= 0) ::listen(listen_socket_, SOMAXCONN);
    listener_.Open(listen_socket_);
    return port;
}

void SchoolServer::Serve() {
    serving_ = true;
    if (!stop_requested_) listener_.listen_after_bind();
    finished_ = true;
}

void SchoolServer::Stop() {
    stop_requested_ = true;
    if (!serving_) return;  // Serve() will see the request and not start
    // Serve() may not have reached its accept loop yet; stopping before it runs would be lost.
    while (!finished_ && !listener_.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    listener_.stop();
    listener_.Close();
}

int SchoolServer::StartInBackground() {
    int port = Bind();
    background_ = std::thread([this] { Serve(); });
    while (!listener_.is_running() && !finished_)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return port;
}

}  // namespace server
