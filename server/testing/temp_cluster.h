// A throwaway PostgreSQL cluster for tests and the load tool: initdb in a temporary folder, the
// server listening on a Unix socket in that folder only (no TCP), stopped and removed at the end.
// PostgreSQL refuses to run as root: run as root, the cluster belongs to Debian's `postgres` user.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace server::testing {

class TempCluster {
  public:
    // `durable`: commits are flushed to disk (the server's default). Tests leave it off, since
    // what they check does not depend on a power cut and a flush costs milliseconds.
    // Throws std::runtime_error saying why when PostgreSQL cannot be started.
    explicit TempCluster(bool durable = false);
    ~TempCluster();
    TempCluster(const TempCluster&) = delete;
    TempCluster& operator=(const TempCluster&) = delete;

    // The URL of a database of this cluster.
    std::string Url(const std::string& database) const;
    // Creates a new empty database and returns its URL.
    std::string NewDatabase();

  private:
    void Stop();
    std::filesystem::path dir_;
    std::filesystem::path bin_;
    pid_t server_ = -1;
    int databases_ = 0;
};

}  // namespace server::testing
