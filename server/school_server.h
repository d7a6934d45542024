// One running school server: the database in DATA/school.db, the media folder, and the HTTP
// server with its routes. Tests run it in-process on port 0; main() runs it until a signal.
#pragma once

#include <httplib.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "server/media.h"
#include "server/routes.h"
#include "server/store.h"

namespace server {

struct ServerOptions {
    std::filesystem::path data_dir;
    std::filesystem::path media_dir;  // empty: DATA/media
    std::string host = "127.0.0.1";
    int port = 8080;    // 0 picks a free port
    int threads = 256;  // one per open connection: kept-alive connections hold a thread each
    int64_t token_lifetime_seconds = 30 * 24 * 3600;
    int64_t sign_on_lifetime_seconds = 10 * 60;
    std::string deep_link = "sorvanta://login";   // where the sign-on portal sends the code
    std::function<void(const std::string&)> log;  // refusals and errors; empty: standard error
};

std::filesystem::path DatabasePath(const std::filesystem::path& data_dir);

class SchoolServer {
  public:
    explicit SchoolServer(ServerOptions options);
    ~SchoolServer();

    // Binds the port; returns the port bound. Throws when it cannot.
    int Bind();
    // Serves until Stop(); returns at once if Stop() came first.
    void Serve();
    // Safe from any thread, before, during or after Serve().
    void Stop();

    // Bind() and Serve() on a thread of its own; returns when requests are being accepted.
    int StartInBackground();

    Store& store() { return store_; }
    const std::string& host() const { return options_.host; }

  private:
    ServerOptions options_;
    Store store_;
    MediaFolder media_;
    RouteContext context_;
    httplib::Server http_;
    std::atomic<int> listen_socket_{-1};
    std::atomic<bool> serving_{false}, stop_requested_{false}, finished_{false};
    std::thread background_;
};

}  // namespace server
