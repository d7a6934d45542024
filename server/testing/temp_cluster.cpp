/*
 * Builds a private PostgreSQL cluster in a temporary folder, runs it as a child process and hands
 * out connection URLs to it. The constructor finds the programs, picks an account, runs initdb to
 * its end, then starts the server and polls until it answers. Data, log and socket share that one
 * folder, so removing it clears everything, and it must outlive the server. Stop therefore comes
 * before the removal in the destructor.
 */
#include "server/testing/temp_cluster.h"

#include <fcntl.h>
#include <grp.h>
#include <libpq-fe.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "server/postgres.h"

namespace server::testing {

namespace fs = std::filesystem;

namespace {

constexpr int kPort = 5432;  // only names the socket file inside the cluster's own folder

[[noreturn]] void Fail(const std::string& why) {
    throw std::runtime_error("cannot start a PostgreSQL cluster: " + why);
}

// The newest installed server's programs (/usr/lib/postgresql/VERSION/bin), or
// SORVANTA_POSTGRES_BIN.
fs::path FindBin() {
    // The variable is taken as it is, without looking for initdb in it.
    if (const char* bin = std::getenv("SORVANTA_POSTGRES_BIN")) return bin;
    std::vector<fs::path> found;
    std::error_code error;
    // With the error code, a missing folder gives an empty loop rather than an exception, and the
    // message below explains what is needed.
    for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", error))
        if (fs::exists(entry.path() / "bin/initdb")) found.push_back(entry.path() / "bin");
    if (found.empty())
        Fail(
            "no /usr/lib/postgresql/VERSION/bin/initdb (scripts/setup installs Debian's "
            "postgresql)");
    // Versions are compared as numbers: as text "9" would sort after "15", and the older server
    // would be chosen.
    std::sort(found.begin(), found.end(), [](const fs::path& a, const fs::path& b) {
        return std::atoi(a.parent_path().filename().c_str()) <
               std::atoi(b.parent_path().filename().c_str());
    });
    return found.back();
}

struct Account {
    uid_t uid;
    gid_t gid;
};

// Who the cluster runs as: this user, or `postgres` when this is root.
Account ClusterAccount() {
    // An ordinary user cannot switch accounts, so the cluster then runs under the caller's own
    // ids.
    if (geteuid() != 0) return {geteuid(), getegid()};
    passwd* pw = getpwnam("postgres");
    if (!pw) Fail("PostgreSQL does not run as root, and there is no postgres user");
    return {pw->pw_uid, pw->pw_gid};
}

// Starts `argv` as the cluster's user with its output in `log`; returns the child's pid.
pid_t Spawn(const std::vector<std::string>& args, const fs::path& log, Account account) {
    // The argument array and the log path are built before the fork, because allocating memory in
    // the child could hang on a lock another thread held.
    std::vector<char*> argv;
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::string log_path = log.string();
    pid_t pid = fork();
    if (pid < 0) Fail("fork failed");
    if (pid == 0) {
        // Only async-signal-safe calls from here: the parent may have other threads.
        int out = open(log_path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        int in = open("/dev/null", O_RDONLY);
        if (out < 0 || in < 0) _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        dup2(out, 2);
        setpgid(0, 0);  // a ^C of the test run is not the cluster's
        // Groups and gid go first: once setuid has given up root, the process may no longer change
        // them.
        if (geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(account.gid) != 0 || setuid(account.uid) != 0))
            _exit(126);
        execv(argv[0], argv.data());
        // Reached only if execv failed. 127 is the shell's code for a command not found, and the
        // constructor words its message by it.
        _exit(127);
    }
    return pid;
}

// Keeps the last 1500 bytes, where the reason for a failure normally stands. A log that cannot be
// opened gives an empty text.
std::string Tail(const fs::path& log) {
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    std::string all = text.str();
    return all.size() > 1500 ? all.substr(all.size() - 1500) : all;
}

}  // namespace

TempCluster::TempCluster(bool durable) {
    bin_ = FindBin();
    Account account = ClusterAccount();
    std::string pattern = (fs::temp_directory_path() / "sorvanta-pg-XXXXXX").string();
    // mkdtemp replaces the X's in the string itself, so afterwards the pattern holds the real
    // path.
    if (!mkdtemp(pattern.data())) Fail("no temporary folder");
    dir_ = pattern;
    // The folder is created by the calling user with access for its owner only; the cluster's
    // account must own it to write there.
    if (chown(dir_.c_str(), account.uid, account.gid) != 0)
        Fail("cannot hand over " + dir_.string());

    const fs::path log = dir_ / "server.log";
    // Local connections need no password, and the superuser's name must match the user in Url.
    // Skipping the sync is fine for a folder that is thrown away.
    pid_t initdb = Spawn({(bin_ / "initdb").string(), "-D", (dir_ / "data").string(), "-A", "trust",
                          "-U", "sorvanta", "-E", "UTF8", "--locale=C", "--no-sync"},
                         log, account);
    int status = 0;
    waitpid(initdb, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::string why = Tail(log);
        fs::remove_all(dir_);
        // A child ended by a signal has no exit status and is reported as -1. The log is read
        // before its folder is removed.
        int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        Fail((bin_ / "initdb").string() + " failed (exit status " + std::to_string(code) +
             (code == 127 ? ": not found" : "") + "):\n" + why);
    }
    // An empty listen_addresses turns TCP off, and -k puts the socket into the cluster's folder,
    // where Url looks for it.
    std::vector<std::string> args = {(bin_ / "postgres").string(),
                                     "-D",
                                     (dir_ / "data").string(),
                                     "-k",
                                     dir_.string(),
                                     "-p",
                                     std::to_string(kPort),
                                     "-c",
                                     "listen_addresses=",
                                     "-c",
                                     "max_connections=300"};
    if (!durable) {
        for (const char* setting :
             {"fsync=off", "synchronous_commit=off", "full_page_writes=off"}) {
            args.push_back("-c");
            args.push_back(setting);
        }
    }
    server_ = Spawn(args, log, account);
    const std::string url = Url("postgres");
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Asks every 20 ms for up to 30 seconds. The non-blocking waitpid notices a server that has
    // already exited, so a bad start fails at once rather than at the deadline.
    while (PQping(url.c_str()) != PQPING_OK) {
        int exited = 0;
        if (waitpid(server_, &exited, WNOHANG) == server_ ||
            std::chrono::steady_clock::now() > deadline) {
            if (waitpid(server_, &exited, WNOHANG) == 0) kill(server_, SIGKILL);
            server_ = -1;
            std::string why = Tail(log);
            fs::remove_all(dir_);
            Fail("the server did not come up:\n" + why);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

TempCluster::~TempCluster() {
    Stop();
    std::error_code ignored;
    // The error code form does not throw on a failed removal, which in a destructor would end the
    // program.
    fs::remove_all(dir_, ignored);
}

void TempCluster::Stop() {
    if (server_ <= 0) return;
    kill(server_, SIGINT);  // fast shutdown: sessions are ended, nothing is kept waiting
    // Allows 500 waits of 20 ms, about 10 seconds, before SIGKILL. A server_ of -1 afterwards
    // makes a second call do nothing.
    for (int i = 0; i < 500; ++i) {
        if (waitpid(server_, nullptr, WNOHANG) == server_) {
            server_ = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(server_, SIGKILL);
    waitpid(server_, nullptr, 0);
    server_ = -1;
}

// The host is a folder path, which libpq takes as the place of a Unix socket; the port completes
// the socket's file name.
std::string TempCluster::Url(const std::string& database) const {
    return "postgresql:///" + database + "?host=" + dir_.string() +
           "&port=" + std::to_string(kPort) + "&user=sorvanta";
}

// Names run school1, school2 and so on. The command is sent over the "postgres" database, which
// initdb creates, since a connection needs an existing database.
std::string TempCluster::NewDatabase() {
    std::string name = "school" + std::to_string(++databases_);
    PostgresDatabase admin(Url("postgres"));
    admin.Exec(("CREATE DATABASE " + name).c_str());  // a name of this program's own making
    return Url(name);
}

}  // namespace server::testing
