// A sorvanta-server program run as a child process, for the load tool and tests that kill one:
// started with the given arguments (its standard error in a log file), ready once it has printed
// its "listening on" line.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace server::testing {

class ServerProcess {
  public:
    // `args` begins with the program. Throws when the server does not start.
    ServerProcess(const std::vector<std::string>& args, const std::filesystem::path& log);
    // Stops the server with SIGTERM, if it still runs.
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // SIGKILL: the process ends at once, as on a crash.
    void Kill();
    int port() const { return port_; }

  private:
    pid_t pid_ = -1;
    int out_ = -1;
    int port_ = 0;
};

}  // namespace server::testing
