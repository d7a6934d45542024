// sorvanta-server: the reference school server.
//
//   sorvanta-server --data DIR [--port N] [--host H] [--media DIR] [--demo] [--threads N]
//                   [--token-hours N] [--hash-iterations N] [--deep-link sorvanta://login]
//                   [--connections-per-address N] [--demo-file FILE.json]
//   sorvanta-server add-pupil --data DIR --account NAME --password PW|- [--suspended]
//                   [--school NAME] [--hash-iterations N]
//   sorvanta-server sso-code --data DIR --account NAME
//   sorvanta-server import-pupils --data DIR --csv FILE [--school NAME] [--hash-iterations N]
//   sorvanta-server import --data DIR --school FILE.json [--media DIR] [--hash-iterations N]
//   sorvanta-server export --data DIR [--out FILE.json]
//   sorvanta-server add-teacher --data DIR --account NAME --password PW|- [--name NAME]
//                   [--school NAME] [--classes "CLASS,CLASS"] [--hash-iterations N]
// The server also takes [--card-days N] (how long a sign-in card's code is good for) and
// [--secure-cookie] (it is reached over HTTPS through a proxy).
// Each takes --database postgresql://... in place of (or beside) --data.
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>

#include <charconv>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "server/accounts.h"
#include "server/demo.h"
#include "server/postgres.h"
#include "server/roster.h"
#include "server/school_file.h"
#include "server/school_server.h"
#include "server/secrets.h"
#include "server/teacher/accounts.h"

namespace {

using server::Database;

// The parsed command line. Parse fills it after checking names against kOptions, so the accessors
// below take names without their leading dashes and do not check them again. An option given twice
// keeps its last value.
struct Args {
    std::string command;                        // "", "add-pupil" or "sso-code"
    std::map<std::string, std::string> values;  // --name value
    std::vector<std::string> flags;             // --name without a value

    bool Flag(const std::string& name) const {
        return std::find(flags.begin(), flags.end(), name) != flags.end();
    }
    // Tells an option that was not given (nullopt) from one given as an empty string.
    std::optional<std::string> Value(const std::string& name) const {
        auto it = values.find(name);
        if (it == values.end()) return std::nullopt;
        return it->second;
    }
    // An empty value counts as missing here, unlike in Value. The exception is the kind that main
    // answers with the usage text.
    std::string Required(const std::string& name) const {
        auto value = Value(name);
        if (!value || value->empty()) throw std::invalid_argument("--" + name + " is required");
        return *value;
    }
    // Reads a whole non-negative decimal number. Text left over is refused ("80x" stops at the x,
    // before the end), and so are an empty value, one too large for int64_t and a negative one.
    // The fallback is returned as it is. Upper limits are left to the caller.
    int64_t Number(const std::string& name, int64_t fallback) const {
        auto value = Value(name);
        if (!value) return fallback;
        int64_t number = 0;
        auto [end, error] = std::from_chars(value->data(), value->data() + value->size(), number);
        if (error != std::errc() || end != value->data() + value->size() || number < 0)
            throw std::invalid_argument("--" + name + " takes a number");
        return number;
    }
};

// The options each command takes: those with a value, and flags.
struct Options {
    std::vector<std::string> values, flags;
};
// Keyed by command, with "" standing for running the server itself. Parse refuses whatever is not
// listed here, so an option read somewhere in this program has to be added under its command
// first, and a new command needs its own line in main too.
const std::map<std::string, Options> kOptions = {
    {"",
     {{"data", "database", "port", "host", "media", "threads", "connections-per-address",
       "token-hours", "hash-iterations", "deep-link", "card-days", "demo-file"},
      {"demo", "secure-cookie"}}},
    {"add-teacher",
     {{"data", "database", "account", "password", "name", "school", "classes", "hash-iterations"},
      {}}},
    {"add-pupil",
     {{"data", "database", "account", "password", "school", "hash-iterations"}, {"suspended"}}},
    {"sso-code", {{"data", "database", "account", "minutes"}, {}}},
    {"import-pupils", {{"data", "database", "csv", "school", "hash-iterations"}, {}}},
    {"import", {{"data", "database", "school", "media", "hash-iterations"}, {}}},
    {"export", {{"data", "database", "out"}, {}}},
};

bool Has(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Turns argv into Args. A first argument that does not start with "-" is the command; without one
// the command is "", the server. Names and values are separate arguments: "--port 80" works, but
// "--port=80" is looked up as the name "port=80" and refused.
Args Parse(int argc, char** argv) {
    Args args;
    int i = 1;
    if (i < argc && argv[i][0] != '-') args.command = argv[i++];
    auto known = kOptions.find(args.command);
    if (known == kOptions.end()) throw std::invalid_argument("unknown command " + args.command);
    for (; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg.rfind("--", 0) != 0) throw std::invalid_argument("unexpected argument " + arg);
        std::string name = arg.substr(2);
        if (Has(known->second.flags, name)) {
            args.flags.push_back(name);
        } else if (Has(known->second.values, name)) {
            if (i + 1 >= argc) throw std::invalid_argument(arg + " needs a value");
            // The next argument is taken whatever it looks like, so "--password -" and values that
            // begin with dashes get through.
            args.values[name] = argv[++i];
        } else {
            // A mistyped option must not leave the server running on its defaults unnoticed.
            throw std::invalid_argument("unknown option " + arg);
        }
    }
    return args;
}

uint32_t HashIterations(const Args& args) {
    // The range is checked on the 64-bit number, before the cast; 100,000,000 fits in uint32_t.
    // Zero is refused as well.
    auto iterations = args.Number("hash-iterations", server::kDefaultHashIterations);
    if (iterations < 1 || iterations > 100'000'000)
        throw std::invalid_argument("--hash-iterations is out of range");
    return static_cast<uint32_t>(iterations);
}

std::filesystem::path DataDir(const Args& args) {
    return args.Required("data");
}

// --database when given (a PostgreSQL URL), else the SQLite file in --data.
std::string DatabaseLocation(const Args& args) {
    // With a URL, --data is neither required nor created on this path.
    if (auto url = args.Value("database")) {
        if (!server::IsPostgresUrl(*url))
            throw std::invalid_argument("--database takes a postgresql:// URL");
        return *url;
    }
    // SQLite creates a missing database file but not the folders above it, so they have to exist
    // before the store opens the path.
    std::filesystem::create_directories(DataDir(args));
    return server::DatabasePath(DataDir(args));
}

// The school of --school (made when missing), else the first school.
int64_t SchoolOf(const Args& args, Database& db) {
    // May insert a school, so the callers run it inside the transaction that stores their own
    // rows.
    auto name = args.Value("school");
    return name ? server::EnsureSchool(db, *name) : server::FirstSchool(db, "School");
}

// Adds one pupil and prints the account. The school, which may be new, and the pupil are committed
// together. A missing --account is noticed only inside the transaction, where the exception leaves
// before Commit.
int AddPupil(const Args& args) {
    std::string password = args.Required("password");
    // "-" is replaced by the first line of standard input, which keeps the password out of the
    // process's argument list. The check for an empty password comes after it because that line
    // can be empty even though the argument was not.
    if (password == "-" && !std::getline(std::cin, password))
        throw std::invalid_argument("no password on standard input");
    if (password.empty()) throw std::invalid_argument("the password is empty");
    server::Store store(DatabaseLocation(args), 1);
    auto db = store.WriteAlone();
    server::Transaction transaction(*db);
    int64_t school = SchoolOf(args, *db);
    server::AddPupil(*db, school, args.Required("account"),
                     server::HashPassword(password, HashIterations(args)), args.Flag("suspended"));
    transaction.Commit();
    std::cout << "added pupil " << args.Required("account") << std::endl;
    return 0;
}

// Names separated by commas, each trimmed of spaces; empty ones are left out.
std::vector<std::string> CommaList(const std::string& text) {
    std::vector<std::string> names;
    size_t at = 0;
    // The comparison includes the size itself: substr at the end of the string is valid and gives
    // an empty name, which is dropped. "A, B,," is cut at 0, 2, 5 and 6 into "A", " B", "" and "",
    // and returns A and B.
    while (at <= text.size()) {
        size_t end = std::min(text.find(',', at), text.size());
        std::string name = text.substr(at, end - at);
        // A name of nothing but spaces gives npos here, which erases it whole. The next line then
        // gets npos + 1 = 0 on an empty string and erases nothing.
        name.erase(0, name.find_first_not_of(' '));
        name.erase(name.find_last_not_of(' ') + 1);
        if (!name.empty()) names.push_back(name);
        at = end + 1;
    }
    return names;
}

// Adds one teacher, with the account serving as the name when --name is absent, and no classes
// when --classes is absent. The password is read and hashed before the store is opened, so the
// slow hashing does not hold up the transaction.
int AddTeacher(const Args& args) {
    std::string password = args.Required("password");
    if (password == "-" && !std::getline(std::cin, password))
        throw std::invalid_argument("no password on standard input");
    if (password.empty()) throw std::invalid_argument("the password is empty");
    const std::string account = args.Required("account");
    server::PasswordHash hash = server::HashPassword(password, HashIterations(args));
    server::Store store(DatabaseLocation(args), 1);
    auto db = store.WriteAlone();
    server::Transaction transaction(*db);
    server::teacher::AddTeacher(*db, SchoolOf(args, *db), account,
                                args.Value("name").value_or(account), hash,
                                CommaList(args.Value("classes").value_or("")));
    transaction.Commit();
    std::cout << "added teacher " << account << std::endl;
    return 0;
}

// Issues a sign-on code for an existing pupil and prints it. The account is looked up before the
// transaction begins, so an unknown one ends in the usage error with nothing written.
int SignOnCode(const Args& args) {
    server::Store store(DatabaseLocation(args), 1);
    auto db = store.WriteAlone();
    auto pupil = server::FindPupilId(*db, args.Required("account"));
    if (!pupil) throw std::invalid_argument("no pupil " + args.Required("account"));
    server::Transaction transaction(*db);
    std::string code =
        server::IssueSignOnCode(*db, *pupil, std::time(nullptr), args.Number("minutes", 10) * 60);
    transaction.Commit();
    // Printed after Commit, so a code that was shown is one that was stored.
    std::cout << code << std::endl;
    return 0;
}

std::string ReadFile(const std::string& path) {
    // Binary mode hands the bytes on unchanged, without newline translation on platforms that do
    // it.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::invalid_argument("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Passwords given to new pupils, shown once on standard output as CSV.
void ShowPasswords(const std::vector<server::IssuedPassword>& issued) {
    // Without new passwords nothing is printed, not even the CSV header.
    if (issued.empty()) return;
    // The notice goes to standard error so that standard output holds nothing but the CSV and can
    // be redirected to a file.
    std::cerr << "new passwords of " << issued.size() << " pupils, shown once below" << std::endl;
    std::cout << "account,name,class,password\n";
    for (const auto& pupil : issued)
        std::cout << server::CsvField(pupil.account) << "," << server::CsvField(pupil.name) << ","
                  << server::CsvField(pupil.class_name) << "," << server::CsvField(pupil.password)
                  << "\n";
    std::cout.flush();
}

// Imports a CSV of pupils, all or nothing. The file is read and parsed before the store is opened.
// Problems found in the text and problems found by comparing it with the database are gathered
// into one list, so a single run reports both kinds.
int ImportPupils(const Args& args) {
    const std::string path = args.Required("csv");
    server::Roster roster = server::ParseRoster(ReadFile(path));
    server::Store store(DatabaseLocation(args), 1);
    auto db = store.WriteAlone();
    server::Transaction transaction(*db);
    int64_t school = SchoolOf(args, *db);
    // Needs the id of the school, so SchoolOf has to come first, although it may insert a school
    // for a roster that is then refused.
    auto against = server::CheckRosterAgainst(*db, school, roster.pupils);
    roster.problems.insert(roster.problems.end(), against.begin(), against.end());
    if (!roster.problems.empty()) {
        std::cerr << server::DescribeProblems(roster.problems) << "sorvanta-server: " << path
                  << ": " << roster.problems.size() << " problems; no pupil was changed\n";
        // Leaves without Commit, so a school that SchoolOf made in this transaction is not kept
        // either.
        return 1;
    }
    auto issued = server::StoreRoster(*db, school, roster.pupils, HashIterations(args));
    // Committing comes before the passwords are shown: if it throws, none are printed for pupils
    // that were not stored.
    transaction.Commit();
    std::cerr << roster.pupils.size() << " pupils stored" << std::endl;
    ShowPasswords(issued);
    return 0;
}

// The media folder of the server that uses this database: --media, else DATA/media.
std::filesystem::path MediaDir(const Args& args) {
    // An explicit --media wins even when --data is given. The check below words its own message,
    // since DataDir would only say that --data is required, while here either option will do.
    if (auto media = args.Value("media")) return *media;
    if (!args.Value("data")) throw std::invalid_argument("--database needs --media or --data");
    return DataDir(args) / "media";
}

// Imports a school file and prints the passwords it issued. No Transaction is opened here, unlike
// in the other commands that write, because ImportSchool runs its own. A faulty file gives its
// list of problems and exit status 1.
int ImportSchoolFile(const Args& args) {
    const std::string path = args.Required("school");
    server::ImportOptions options;
    options.media = MediaDir(args);
    options.hash_iterations = HashIterations(args);
    // Checked before the school file is read and the store opened, so a wrong folder is reported
    // once as such and not as a problem of the file's media names.
    if (!std::filesystem::is_directory(*options.media))
        throw std::invalid_argument("no media folder " + options.media->string() +
                                    " (give --media DIR)");
    const std::string text = ReadFile(path);
    server::Store store(DatabaseLocation(args), 1);
    auto db = store.WriteAlone();
    try {
        ShowPasswords(server::ImportSchool(*db, text, options));
    } catch (const server::SchoolFileError& error) {
        std::cerr << error.what() << "sorvanta-server: " << path << ": " << error.problems.size()
                  << " problems; nothing was changed\n";
        return 1;
    }
    std::cerr << "imported " << path << std::endl;
    return 0;
}

// Writes the whole school as text to --out or, without it, to standard output. The text is
// complete before the output file is opened, so a failing export does not truncate an existing
// file.
int ExportSchoolFile(const Args& args) {
    server::Store store(DatabaseLocation(args), 1);
    auto db = store.WriteAlone();
    const std::string text = server::ExportSchool(*db);
    auto out = args.Value("out");
    if (!out) {
        std::cout << text << std::flush;
        return 0;
    }
    std::ofstream file(*out, std::ios::binary);
    file << text;
    // Closing flushes what is still buffered, so the check after it also catches a write that
    // fails late, on a full disk for instance. A file that could not be opened ends up there too,
    // as the stream stays in its failed state.
    file.close();
    if (!file) throw std::runtime_error("cannot write " + *out);
    return 0;
}

// The built-in demo school, or with --demo-file another description of the same format (the
// demo in simplified characters, say).
std::string DemoSchool(const Args& args) {
    auto file = args.Value("demo-file");
    if (!file) return std::string(server::BuiltInDemoSchool());
    return ReadFile(*file);
}

// Loads the description unless the database already holds a school, so --demo can stay on the
// command line across restarts. data_dir serves the message alone; the database is reached through
// the server's own store.
void LoadDemo(server::SchoolServer& school, const std::string& description, uint32_t iterations,
              const std::string& data_dir) {
    auto db = school.store().WriteAlone();
    if (server::HasSchool(*db)) {
        std::cerr << "the demo school is already in " << data_dir
                  << "; its passwords were shown when it was loaded" << std::endl;
        return;
    }
    // The passwords exist in clear text only in this result, so this output is the one chance to
    // note them.
    for (const auto& pupil : server::LoadSchool(*db, description, iterations))
        std::cout << "demo pupil: " << pupil.account << " / " << pupil.password << "\n";
    std::cout.flush();
}

// Connections waiting for their requests hold a descriptor each, and no thread: allow as many
// as the system lets this process have.
void RaiseOpenFileLimit() {
    rlimit limit{};
    // Nothing to do when the soft limit already equals the hard one. Failures here and in
    // setrlimit are passed over: the server then runs with the limit it has.
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return;
    // A process may raise its soft limit up to the hard one without special rights.
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
}

// Runs the server until a signal stops it. The order matters: options are checked first, signals
// are blocked before other threads can start, the demo is loaded before the port is bound, and the
// waiter thread starts before Serve blocks this one.
int Serve(const Args& args) {
    server::ServerOptions options;
    options.database = args.Value("database").value_or("");
    if (!options.database.empty()) {
        // The returned location is not needed; the call is made for the exception it throws on a
        // URL of another kind.
        DatabaseLocation(args);  // checks the URL
        // Processes that share a database share a media folder; it has to be named.
        if (!args.Value("data") && !args.Value("media"))
            throw std::invalid_argument("--database needs --media or --data");
    }
    if (auto data = args.Value("data")) options.data_dir = *data;
    // Without a database URL --data is mandatory, and DataDir throws when it is missing or empty.
    // With a URL the line above takes it if it was given.
    if (options.database.empty()) options.data_dir = DataDir(args);
    if (auto media = args.Value("media")) options.media_dir = *media;
    options.host = args.Value("host").value_or("127.0.0.1");
    options.port = static_cast<int>(args.Number("port", 8080));
    options.threads = static_cast<int>(args.Number("threads", 256));
    options.connections_per_address = static_cast<int>(args.Number("connections-per-address", 0));
    // Hours to seconds: the default of 30 * 24 = 720 hours gives 2,592,000.
    options.token_lifetime_seconds = args.Number("token-hours", 30 * 24) * 3600;
    if (auto link = args.Value("deep-link")) options.deep_link = *link;
    options.hash_iterations = HashIterations(args);
    // Days to seconds: the default of 14 gives 1,209,600.
    options.card_code_seconds = args.Number("card-days", 14) * 24 * 3600;
    options.secure_cookie = args.Flag("secure-cookie");
    if (options.port > 65535) throw std::invalid_argument("--port is out of range");
    if (args.Value("demo-file") && !args.Flag("demo"))
        throw std::invalid_argument("--demo-file goes with --demo");

    // Signals are taken by one thread with sigwait(); every other thread has them blocked.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // A new thread inherits the mask of the one that creates it, so this has to stay ahead of the
    // SchoolServer and the waiter. A thread started earlier could receive SIGTERM itself, and its
    // default action would end the process without Stop.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // Writing to a connection the client has closed raises SIGPIPE, which ends the process by
    // default; ignored, the write fails with an error instead.
    signal(SIGPIPE, SIG_IGN);

    RaiseOpenFileLimit();
    // Declared before the waiter, which holds references to it and to the signal set; both outlive
    // the thread because it is joined before this function returns.
    server::SchoolServer school(options);
    if (args.Flag("demo"))
        LoadDemo(school, DemoSchool(args), HashIterations(args),
                 options.database.empty() ? options.data_dir.string() : "the database");
    // The address printed below uses the port Bind returns, not the one in the options.
    int port = school.Bind();
    std::thread waiter([&] {
        int received = 0;
        // Blocks until SIGINT or SIGTERM is pending and takes it off the queue, so no signal
        // handler runs and Stop is called from ordinary thread context.
        sigwait(&signals, &received);
        school.Stop();
    });
    std::cout << "listening on http://" << options.host << ":" << port << "/" << std::endl;
    school.Serve();
    // SIGTERM is blocked in the waiter, so it stays pending until sigwait takes it and does not
    // end the process. Without it, join would wait for a signal that may never come.
    pthread_kill(waiter.native_handle(), SIGTERM);  // wakes the waiter if Serve ended by itself
    waiter.join();
    return 0;
}

}  // namespace

// Parses the arguments and runs one command, whose result becomes the exit status: 0 for success,
// 1 for a failure or a refused import, 2 for wrong arguments, which also prints the usage.
int main(int argc, char** argv) {
    try {
        Args args = Parse(argc, argv);
        if (args.command.empty()) return Serve(args);
        if (args.command == "add-pupil") return AddPupil(args);
        if (args.command == "import-pupils") return ImportPupils(args);
        if (args.command == "import") return ImportSchoolFile(args);
        if (args.command == "export") return ExportSchoolFile(args);
        if (args.command == "add-teacher") return AddTeacher(args);
        // Parse has refused unknown commands, so what is left is "sso-code". A command added to
        // kOptions without a line above would end up here.
        return SignOnCode(args);
    } catch (const std::invalid_argument& error) {
        std::cerr << "sorvanta-server: " << error.what() << "\n"
                  << "usage: sorvanta-server --data DIR [--database URL] [--port N] [--host H] "
                     "[--media DIR] [--demo [--demo-file FILE.json]]\n"
                     "       sorvanta-server add-pupil --data DIR --account NAME --password PW "
                     "[--suspended]\n"
                     "       sorvanta-server sso-code --data DIR --account NAME\n"
                     "       sorvanta-server import-pupils --data DIR --csv FILE [--school NAME]\n"
                     "       sorvanta-server import --data DIR --school FILE.json [--media DIR]\n"
                     "       sorvanta-server export --data DIR [--out FILE.json]\n"
                     "       sorvanta-server add-teacher --data DIR --account NAME --password PW "
                     "[--name NAME] [--classes A,B]\n";
        return 2;
    } catch (const std::exception& error) {
        std::cerr << "sorvanta-server: " << error.what() << std::endl;
        return 1;
    }
}
