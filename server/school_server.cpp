#include "server/school_server.h"

#include <sys/socket.h>

#include <chrono>
#include <iostream>
#include <stdexcept>

#include "server/portal.h"

namespace server {

namespace fs = std::filesystem;

fs::path DatabasePath(const fs::path& data_dir) {
    return data_dir / "school.db";
}

namespace {

fs::path PrepareDataDir(const fs::path& data_dir) {
    fs::create_directories(data_dir);
    return DatabasePath(data_dir);
}

}  // namespace

SchoolServer::SchoolServer(ServerOptions options)
    : options_(std::move(options)),
      store_(PrepareDataDir(options_.data_dir)),
      media_(options_.media_dir.empty() ? options_.data_dir / "media" : options_.media_dir),
      context_{store_, media_, options_.token_lifetime_seconds, options_.sign_on_lifetime_seconds,
               options_.log ? options_.log
                            : [](const std::string& line) { std::cerr << line << std::endl; }} {
    int threads = std::max(options_.threads, 1);
    http_.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    http_.set_payload_max_length(16 * 1024 * 1024);  // a minute of recording is under 1 MB
    http_.set_keep_alive_max_count(1000);
    // Replies go out as header and body in two writes; with Nagle's algorithm the second waits
    // for the peer's delayed acknowledgement (40 ms on Linux).
    http_.set_tcp_nodelay(true);
    http_.set_socket_options([this](socket_t socket) {
        httplib::default_socket_options(socket);
        listen_socket_ = socket;
    });
    InstallRoutes(http_, context_);
    InstallPortal(http_, context_, options_.deep_link);
}

SchoolServer::~SchoolServer() {
    Stop();
    if (background_.joinable()) background_.join();
}

int SchoolServer::Bind() {
    int port = options_.port;
    if (port == 0) {
        port = http_.bind_to_any_port(options_.host);
        if (port <= 0) throw std::runtime_error("cannot bind a port on " + options_.host);
    } else if (!http_.bind_to_port(options_.host, port)) {
        throw std::runtime_error("cannot bind " + options_.host + ":" + std::to_string(port));
    }
    // The HTTP layer listens with a backlog of 5; a class signing in at once needs more, or
    // connection attempts are dropped and retried a second later.
    if (listen_socket_ >= 0) ::listen(listen_socket_, SOMAXCONN);
    return port;
}

void SchoolServer::Serve() {
    serving_ = true;
    if (!stop_requested_) http_.listen_after_bind();
    finished_ = true;
}

void SchoolServer::Stop() {
    stop_requested_ = true;
    if (!serving_) return;  // Serve() will see the request and not start
    // Serve() may not have reached its accept loop yet; stopping before it runs would be lost.
    while (!finished_ && !http_.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    http_.stop();
}

int SchoolServer::StartInBackground() {
    int port = Bind();
    background_ = std::thread([this] { Serve(); });
    while (!http_.is_running() && !finished_)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return port;
}

}  // namespace server
