// One running school server: the database (DATA/school.db or PostgreSQL), the media folder, and the
// HTTP server with its routes. Tests run it in-process on port 0; main() runs it until a signal.
#pragma once

#include <httplib.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "server/arrived_stream.h"
#include "server/connection_gate.h"
#include "server/media.h"
#include "server/routes.h"
#include "server/secrets.h"
#include "server/store.h"
#include "server/teacher/http.h"

namespace server {

struct ServerOptions {
    std::filesystem::path data_dir;
    std::filesystem::path media_dir;  // empty: DATA/media
    std::string database;             // a PostgreSQL URL; empty: the SQLite file DATA/school.db
    Store::Sync sqlite_sync = Store::Sync::kFull;
    std::string host = "127.0.0.1";
    int port = 8080;    // 0 picks a free port
    int threads = 256;  // workers: a request holds one from when it has come whole to its reply
    // A request head must arrive whole this long after the connection opened or the last reply;
    // its body this long after the head.
    double request_head_seconds = 10;
    double request_body_seconds = 30;
    int connections_per_address = 0;  // open at once from one address; 0: half the threads
    // A reply must be taken at this average rate from its first byte on, once its grace time has
    // passed, or it is given up: slow readers hold no worker for long. Kept low (4 KB a second)
    // so that a class sharing one thin school line still gets its videos; holding all 256
    // workers at this rate takes a steady megabyte a second.
    ReplyPace reply_pace;
    int64_t token_lifetime_seconds = 30 * 24 * 3600;
    int64_t sign_on_lifetime_seconds = 10 * 60;
    std::string deep_link = "sorvanta://login";         // where the sign-on portal sends the code
    uint32_t hash_iterations = kDefaultHashIterations;  // of passwords the teacher page sets
    int64_t card_code_seconds = 14 * 24 * 3600;         // a sign-in card's code is good this long
    // The server is reached over HTTPS (through a proxy that ends TLS): the teacher page's
    // cookie is sent over HTTPS only.
    bool secure_cookie = false;
    std::function<void(const std::string&)> log;  // refusals and errors; empty: standard error
};

std::filesystem::path DatabasePath(const std::filesystem::path& data_dir);

// Accepts connections for the HTTP layer `served` (which holds the routes) and keeps each in
// the connection gate, holding no thread, until a request has come whole; then one of `threads`
// workers has `served` serve it from memory, and the connection goes back to the gate.
class GatedListener : public httplib::Server {
  public:
    // `log` hears of the replies given up for being taken too slowly.
    GatedListener(httplib::Server& served, const ServerOptions& options,
                  std::function<void(const std::string&)> log);
    ~GatedListener() override;
    // Bind() has made the listening socket: connections may be served from now on.
    void Open(socket_t listening);
    // Closes the waiting connections and lets the workers finish; after stop().
    void Close();

  private:
    bool process_and_close_socket(socket_t sock) override;
    void Work(const ConnectionGate::Arrived& arrived);
    httplib::Server& served_;
    const ReplyPace pace_;
    std::function<void(const std::string&)> log_;
    httplib::ThreadPool workers_;
    ConnectionGate gate_;
    std::atomic<bool> closed_{false};
};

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
    teacher::TeacherContext teacher_context_;
    httplib::Server http_;  // the routes
    GatedListener listener_;
    std::atomic<int> listen_socket_{-1};
    std::atomic<bool> serving_{false}, stop_requested_{false}, finished_{false};
    std::thread background_;
};

}  // namespace server
