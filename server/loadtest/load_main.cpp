// sorvanta-server-load: a bounded load test of the school server, run by hand (never by ctest).
//
//   sorvanta-server-load [--pupils 200] [--seconds 30] [--threads N]
//                        [--processes N] [--postgres | --database postgresql://...]
//                        [--sqlite-sync full|normal] [--kill-one-after SECONDS]
//
// It loads the demo school into a scratch database (an SQLite file in a temporary folder; with
// --postgres a database of a throwaway PostgreSQL cluster it starts, durable as a real one; or the
// database of --database), adds the pupils, and starts the server: in this process on a free
// loopback port, or with --processes N as N sorvanta-server processes on the one database, the
// pupils spread over them in turn. Every pupil, on a thread of its own with its own kept-alive
// connection, posts results without pause for the given time, each with an Idempotency-Key of its
// own as the app sends them: AR targets, panorama pins, spoken words with a recording, matching
// games, missions and time counts, in turn. An upload that gets no reply is sent again, with the
// same key, to the next process. --kill-one-after kills the first process with SIGKILL that many
// seconds into the load. Then it counts the stored rows per pupil and kind against the uploads
// the server acknowledged, and prints the throughput and the latency percentiles. Exit status 0
// when nothing was refused or lost.
#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "server/accounts.h"
#include "server/demo.h"
#include "server/idempotency.h"
#include "server/postgres.h"
#include "server/school_server.h"
#include "server/secrets.h"
#include "server/testing/server_process.h"
#include "server/testing/temp_cluster.h"
#include "server/tone_wav.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Settings {
    int pupils = 200;
    double seconds = 30;
    int threads = 0;    // 0: 256, or more where a process has more pupils
    int processes = 0;  // 0: the server runs in this process
    bool postgres = false;
    std::string database;
    server::Store::Sync sqlite_sync = server::Store::Sync::kFull;
    double kill_after = 0;  // 0: none is killed
};

Settings ParseSettings(int argc, char** argv) {
    // Options are read in pairs of name and value, except --postgres, which stands alone. Errors
    // are thrown as invalid_argument and end in main with status 2.
    Settings settings;
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        if (name == "--postgres") {
            settings.postgres = true;
            continue;
        }
        if (i + 1 >= argc) throw std::invalid_argument(name + " needs a value");
        std::string text = argv[++i];
        // atof gives 0 for text that is no number, so "--pupils abc" is caught by the range check
        // below.
        double value = std::atof(text.c_str());
        if (name == "--pupils")
            settings.pupils = static_cast<int>(value);
        else if (name == "--seconds")
            settings.seconds = value;
        else if (name == "--threads")
            settings.threads = static_cast<int>(value);
        else if (name == "--processes")
            settings.processes = static_cast<int>(value);
        else if (name == "--database")
            settings.database = text;
        else if (name == "--kill-one-after")
            settings.kill_after = value;
        else if (name == "--sqlite-sync" && (text == "full" || text == "normal"))
            settings.sqlite_sync =
                text == "full" ? server::Store::Sync::kFull : server::Store::Sync::kNormal;
        else
            throw std::invalid_argument("unknown option " + name + " " + text);
    }
    if (settings.pupils < 1 || settings.seconds <= 0 || settings.threads < 0 ||
        settings.processes < 0)
        throw std::invalid_argument("pupils, seconds and threads must be positive");
    // A kept-alive connection holds its worker for as long as requests follow without pause, as
    // these pupils send them; a process needs a worker for each of its pupils (and those of a
    // killed one) or the pupils beyond wait for a worker until others stop.
    if (settings.threads == 0)
        settings.threads =
            std::max(256, settings.pupils / std::max(1, settings.processes - 1) + 16);
    // The uploads of the killed process need another one to go to.
    if (settings.kill_after > 0 && settings.processes < 2)
        throw std::invalid_argument("--kill-one-after needs --processes 2 or more");
    if (!settings.database.empty() && !server::IsPostgresUrl(settings.database))
        throw std::invalid_argument("--database takes a postgresql:// URL");
    return settings;
}

// Ids of the demo school that the uploads refer to.
struct Targets {
    // Each pair is a point and a question, pin or course belonging to it; an upload names both
    // ids. FindTargets fills them.
    int64_t word_point = 0, word = 0;
    int64_t media_point = 0, target = 0;
    int64_t pano_point = 0, pin = 0;
    int64_t game_point = 0, game = 0;
    int64_t mission_point = 0, mission = 0;
};

// Returns the first column of the first row. A query without a row throws, so a demo school that
// lacks a kind of exercise ends the run before any load starts.
int64_t One(server::Database& db, const char* sql) {
    auto query = db.Prepare(sql);
    if (!query.Step()) throw std::runtime_error(std::string("demo school lacks: ") + sql);
    return query.Int(0);
}

// The course types used here are 1 for spoken words, 2 for AR targets, 3 for matching games and 4
// for missions. A panorama pin has no course of its own in its row, so its point is reached
// through its stage and that stage's course.
Targets FindTargets(server::Database& db) {
    Targets t;
    t.word = One(db,
                 "SELECT q.id FROM questions q JOIN courses c ON c.id = q.course_id WHERE c.type = "
                 "1 LIMIT 1");
    t.word_point = One(db,
                       "SELECT c.point_id FROM questions q JOIN courses c ON c.id = q.course_id "
                       "WHERE c.type = 1 LIMIT 1");
    t.target = One(db,
                   "SELECT q.id FROM questions q JOIN courses c ON c.id = q.course_id WHERE c.type "
                   "= 2 LIMIT 1");
    t.media_point = One(db,
                        "SELECT c.point_id FROM questions q JOIN courses c ON c.id = q.course_id "
                        "WHERE c.type = 2 LIMIT 1");
    t.pin = One(db, "SELECT p.id FROM pins p WHERE p.mode = 3 LIMIT 1");
    t.pano_point = One(db,
                       "SELECT c.point_id FROM pins p JOIN stages s ON s.id = p.stage_id JOIN "
                       "courses c ON c.id = s.course_id WHERE p.mode = 3 LIMIT 1");
    t.game = One(db, "SELECT id FROM courses WHERE type = 3 LIMIT 1");
    t.game_point = One(db, "SELECT point_id FROM courses WHERE type = 3 LIMIT 1");
    t.mission = One(db, "SELECT id FROM courses WHERE type = 4 LIMIT 1");
    t.mission_point = One(db, "SELECT point_id FROM courses WHERE type = 4 LIMIT 1");
    return t;
}

// The values index kTables and the counters in PupilRun, so their order must match the table names
// below; kKinds is the number of kinds. The six upload steps fall on three tables: steps 0 to 2 on
// the first, 3 and 4 on the second, 5 on the third.
enum Kind { kSingle, kCourse, kCount, kKinds };
const char* const kTables[kKinds] = {"single_results", "course_results", "time_counts"};

// The tally of one pupil. During the load only that pupil's thread writes it, and Run reads it
// after joining the threads, which is why the counters need no atomics.
struct PupilRun {
    std::string account;
    std::string token;
    // The pupil's id in the database, by which Run finds the stored rows to compare with the
    // acknowledged counts.
    int64_t stored_id = 0;
    int64_t acknowledged[kKinds] = {};
    int64_t refused = 0;
    int64_t failed = 0;
    int64_t failovers = 0;  // uploads sent again to another process
    std::vector<float> latencies_ms;
    // Indexed by upload step, in the order of the switch in PostNext.
    std::vector<float> latencies_by_step[6];
};

// What the processes answered after one of them was killed.
struct KillWatch {
    // Set by the killer thread and read by the pupil threads, hence atomic.
    std::atomic<bool> killed{false};
    std::vector<std::atomic<int64_t>> answered_after;  // by process
    // Atomics can be neither copied nor moved, so the vector gets its final size here and can't
    // grow later.
    explicit KillWatch(size_t processes) : answered_after(processes) {}
};

// One simulated pupil: its connection, its place among the processes and its sequence of uploads.
// It keeps references to objects owned by Run, which must outlive it. The deadline for resends has
// to be a reference too, because Run sets it only after the pupils have been constructed and
// signed in; a copy would hold the value from before.
class Pupil {
  public:
    Pupil(PupilRun& run, int index, const std::vector<int>& ports, const Targets& targets,
          const std::string& recording, KillWatch& watch, const Clock::time_point& give_up)
        : run_(run),
          index_(index),
          ports_(ports),
          at_(static_cast<size_t>(index) % ports.size()),
          t_(targets),
          recording_(recording),
          watch_(watch),
          give_up_(give_up) {
        Connect();
    }

    // Signs in once, without timing and without trying another process. The token it stores goes
    // into every later upload.
    bool Login(const std::string& password) {
        auto result =
            client_->Post("/api/orvela/user/login",
                          httplib::Params{{"account", run_.account}, {"password", password}});
        if (!result || result->status != 200) {
            // A static local is shared by all pupils, so at most three login failures are printed
            // in a run, however many pupils fail.
            static std::atomic<int> told{0};
            if (told++ < 3)
                std::cerr << run_.account << ": login "
                          << (result ? std::to_string(result->status) + " " + result->body
                                     : httplib::to_string(result.error()))
                          << "\n";
            return false;
        }
        run_.token = nlohmann::json::parse(result->body)["data"]["token"];
        return true;
    }

    // Sends the upload whose kind is step modulo 6. The form fields of a kind are the same every
    // time, so the key is what sets one upload apart from the next: the third upload of pupil 7
    // has the key "load-7-2".
    void PostNext(int step) {
        const std::string time = "2024-09-02 10:11:12";
        step_ = step % 6;
        // One key per upload, the same on every resend.
        const httplib::Headers key = {
            {server::kIdempotencyHeader,
             "load-" + std::to_string(index_) + "-" + std::to_string(sent_++)}};
        switch (step_) {
            case 0:
                // The lambda reads client_ when it is called, not when it is made. After Timed has
                // reconnected, calling it again therefore sends the same form and key over the new
                // connection.
                Timed(kSingle, [&] {
                    return client_->Post("/api/orvela/exam/send_single_test_result", key,
                                         httplib::Params{{"token", run_.token},
                                                         {"point_id", Text(t_.media_point)},
                                                         {"question_id", Text(t_.target)},
                                                         {"create_time", time},
                                                         {"is_watch_video", "True"}});
                });
                break;
            case 1:
                Timed(kSingle, [&] {
                    return client_->Post("/api/orvela/exam/send_single_test_result", key,
                                         httplib::Params{{"token", run_.token},
                                                         {"point_id", Text(t_.pano_point)},
                                                         {"pin_id", Text(t_.pin)},
                                                         {"create_time", time}});
                });
                break;
            case 2:
                Timed(kSingle, [&] {
                    // The last part carries a file name, so the server's Form keeps it as a file;
                    // the others have an empty one and are read as text fields.
                    httplib::MultipartFormDataItems items = {
                        {"token", run_.token, "", ""},
                        {"point_id", Text(t_.word_point), "", ""},
                        {"question_id", Text(t_.word), "", ""},
                        {"create_time", time, "", ""},
                        {"score", "87.5", "", ""},
                        {"score_source_data",
                         R"({"Id":"x","AudioUrl":"","ImageUrl":"","Score":87.5,"WordScores":[87.5]})",
                         "", ""},
                        {"answer_recording_audio", recording_, "myfile.wav", "audio/wav"}};
                    return client_->Post("/api/orvela/exam/send_single_test_result", key, items);
                });
                break;
            case 3:
                Timed(kCourse, [&] {
                    return client_->Post("/api/orvela/exam/send_course_test_result", key,
                                         httplib::Params{{"token", run_.token},
                                                         {"point_id", Text(t_.game_point)},
                                                         {"course_id", Text(t_.game)},
                                                         {"cost_time", "42.5"},
                                                         {"create_time", time},
                                                         {"count_correct_pair", "3"},
                                                         {"count_wrong_pair", "1"}});
                });
                break;
            case 4:
                Timed(kCourse, [&] {
                    return client_->Post("/api/orvela/exam/send_course_test_result", key,
                                         httplib::Params{{"token", run_.token},
                                                         {"point_id", Text(t_.mission_point)},
                                                         {"course_id", Text(t_.mission)},
                                                         {"cost_time", "300"},
                                                         {"create_time", time},
                                                         {"count_wrong_discover_choice", "1"},
                                                         {"count_wrong_discover_recording", "0"},
                                                         {"count_wrong_discover_text", "0"},
                                                         {"count_wrong_discover_sentence", "2"},
                                                         {"count_wrong_discover_spell", "0"}});
                });
                break;
            // Step 5, the time count.
            default:
                Timed(kCount, [&] {
                    return client_->Post("/api/orvela/exam/keep_counting", key,
                                         httplib::Params{{"token", run_.token},
                                                         {"point_id", Text(t_.game_point)},
                                                         {"course_id", Text(t_.game)},
                                                         {"cost_time", "10"},
                                                         {"create_time", time},
                                                         {"random_code", "abc123xyz9"}});
                });
        }
    }

  private:
    static std::string Text(int64_t value) { return std::to_string(value); }

    // Replacing the client drops the old connection. Timed calls this again after changing at_,
    // which selects the port.
    void Connect() {
        client_ = std::make_unique<httplib::Client>("127.0.0.1", ports_[at_]);
        client_->set_keep_alive(true);
        client_->set_tcp_nodelay(true);  // as curl, the app's transport, does
        // A reply that takes longer than 60 seconds to arrive counts as no reply and may lead to a
        // resend.
        client_->set_read_timeout(60, 0);
    }

    // An upload that got no reply goes to another process, with the same key, until one
    // answers (or the run's time for resends is over).
    template <typename Send>
    void Timed(Kind kind, Send send) {
        // The clock starts before the first attempt and isn't restarted, so the latency of an
        // upload that was sent again includes the failed attempts.
        auto start = Clock::now();
        httplib::Result result = send();
        // An empty result means that no HTTP reply came. A reply with an error status ends the
        // loop, and with a single process nothing is sent again.
        while (!result && ports_.size() > 1 && Clock::now() < give_up_) {
            ++run_.failovers;
            // The pupils of a process that went away spread evenly over the others.
            at_ = (at_ + 1 + static_cast<size_t>(index_) % (ports_.size() - 1)) % ports_.size();
            Connect();
            result = send();
        }
        auto elapsed = std::chrono::duration<float, std::milli>(Clock::now() - start).count();
        // Refused and failed uploads are part of the latencies too.
        run_.latencies_ms.push_back(elapsed);
        run_.latencies_by_step[step_].push_back(elapsed);
        if (!result) {
            static std::atomic<int> told{0};
            if (told++ < 3)
                std::cerr << run_.account << ": no reply (" << httplib::to_string(result.error())
                          << ") after " << elapsed << " ms\n";
            ++run_.failed;
        } else if (result->status != 200) {
            ++run_.refused;
        } else {
            // Only a status of 200 counts as acknowledged; Run expects exactly one stored row for
            // each of these.
            ++run_.acknowledged[kind];
            // at_ is the process that gave this answer, which after a failover isn't the one first
            // asked.
            if (watch_.killed) ++watch_.answered_after[at_];
        }
    }

    PupilRun& run_;
    int index_;
    int step_ = 0;
    int64_t sent_ = 0;
    const std::vector<int>& ports_;
    size_t at_;
    std::unique_ptr<httplib::Client> client_;
    const Targets& t_;
    const std::string& recording_;
    KillWatch& watch_;
    const Clock::time_point& give_up_;
};

// The sorvanta-server program beside this one.
fs::path ServerProgram() {
    // The link names the running executable on Linux, so the server is found whatever the working
    // directory is.
    return fs::read_symlink("/proc/self/exe").parent_path() / "sorvanta-server";
}

// Rows per pupil and kind, as stored.
std::map<int64_t, std::array<int64_t, kKinds>> StoredRows(server::Database& db) {
    // Indexing the map creates a zeroed array, so a pupil with rows in one table reads 0 for the
    // others.
    std::map<int64_t, std::array<int64_t, kKinds>> rows;
    for (int kind = 0; kind < kKinds; ++kind) {
        std::string sql =  // the table names are this program's own constants
            std::string("SELECT pupil_id, COUNT(*) FROM ") + kTables[kind] + " GROUP BY pupil_id";
        auto query = db.Prepare(sql);
        while (query.Step()) rows[query.Int(0)][kind] = query.Int(1);
    }
    return rows;
}

// Nearest-rank percentile; the input must be sorted in ascending order. For 5 values and a
// fraction of 0.5, ceil(2.5) - 1 = 2 picks the third, the middle one.
float Percentile(const std::vector<float>& sorted, double fraction) {
    if (sorted.empty()) return 0;
    size_t index = static_cast<size_t>(std::ceil(fraction * sorted.size())) - 1;
    // Rounding in the product could push the index one past the end; min holds it at the last
    // value.
    return sorted[std::min(index, sorted.size() - 1)];
}

// Removed, with everything in it, after the server that uses it has gone.
struct ScratchFolder {
    // The process id keeps runs at the same time apart. A folder left behind by an earlier process
    // with the same id is cleared first, so no old database is picked up.
    ScratchFolder()
        : path(fs::temp_directory_path() / ("sorvanta-load-" + std::to_string(getpid()))) {
        fs::remove_all(path);
    }
    ~ScratchFolder() { fs::remove_all(path); }
    fs::path path;
};

// Loads the demo school and the pupils into the database at `location`.
Targets LoadSchool(const std::string& location, std::vector<PupilRun>& runs,
                   std::vector<std::string>& passwords) {
    // This store is local, so it is closed on return, before Run starts a server on the same
    // database.
    server::Store store(location, 1);
    auto db = store.WriteAlone();
    // Qualified, because the enclosing function has the same name.
    server::LoadSchool(*db, server::BuiltInDemoSchool(), 1000);
    Targets targets = FindTargets(*db);
    // One transaction covers all the added pupils, which spares a commit for each.
    server::Transaction transaction(*db);
    int64_t school_id = server::FirstSchool(*db, "School");
    for (size_t i = 0; i < runs.size(); ++i) {
        runs[i].account = "load" + std::to_string(i);
        // The plain password is kept in memory for Pupil::Login; the database gets the hash.
        passwords[i] = server::NewPassword();
        // Logins are not what is measured here, so the hash is a light one.
        runs[i].stored_id = server::AddPupil(*db, school_id, runs[i].account,
                                             server::HashPassword(passwords[i], 1000), false);
    }
    transaction.Commit();
    return targets;
}

// Runs the test in fixed phases: fill the database, start the servers, sign every pupil in,
// release them together, wait for the last upload, stop the servers, then compare the stored rows
// with the tallies. The count has to come last, since an upload still under way would show up as a
// difference.
int Run(const Settings& settings) {
    // Declared first so that it is destroyed last, after the servers that keep their files in it.
    ScratchFolder dir;
    fs::create_directories(dir.path / "data");
    fs::create_directories(dir.path / "media");
    std::unique_ptr<server::testing::TempCluster> cluster;
    std::string location = settings.database;
    // With both options given, --postgres wins: the new database replaces the one from --database.
    if (settings.postgres) {
        cluster = std::make_unique<server::testing::TempCluster>(/*durable=*/true);
        location = cluster->NewDatabase();
    }
    // The servers below are given the same data folder, so they open the file that is filled here.
    if (location.empty()) location = server::DatabasePath(dir.path / "data");

    // Sized once and never grown, because each pupil thread holds a reference to its element.
    std::vector<PupilRun> runs(settings.pupils);
    std::vector<std::string> passwords(settings.pupils);
    const Targets targets = LoadSchool(location, runs, passwords);

    // Every pupil of this run comes from the one loopback address.
    const int per_address = settings.pupils + 16;
    std::unique_ptr<server::SchoolServer> in_process;
    std::vector<std::unique_ptr<server::testing::ServerProcess>> processes;
    std::vector<int> ports;
    if (settings.processes == 0) {
        server::ServerOptions options;
        options.data_dir = dir.path / "data";
        options.database = server::IsPostgresUrl(location) ? location : "";
        options.sqlite_sync = settings.sqlite_sync;
        options.port = 0;
        options.threads = settings.threads;
        options.connections_per_address = per_address;
        // Static, so that the log function can use it without a capture. At most ten lines are
        // printed, which keeps a server that complains about each request from flooding the
        // terminal.
        static std::atomic<int> logged{0};
        options.log = [](const std::string& line) {
            if (logged++ < 10) std::cerr << "server: " << line << "\n";
        };
        in_process = std::make_unique<server::SchoolServer>(options);
        ports.push_back(in_process->StartInBackground());
    }
    // Doesn't run at all when the server is in this process, since processes is then 0.
    for (int i = 0; i < settings.processes; ++i) {
        std::vector<std::string> args = {ServerProgram().string(),
                                         "--port",
                                         "0",
                                         "--threads",
                                         std::to_string(settings.threads),
                                         "--connections-per-address",
                                         std::to_string(per_address),
                                         "--media",
                                         (dir.path / "media").string()};
        if (server::IsPostgresUrl(location)) {
            args.insert(args.end(), {"--database", location});
        } else {
            args.insert(args.end(), {"--data", (dir.path / "data").string()});
        }
        processes.push_back(std::make_unique<server::testing::ServerProcess>(
            args, dir.path / ("server-" + std::to_string(i) + ".log")));
        // ports and processes share their index, which the kill and the report rely on: port 0
        // belongs to the process that is killed.
        ports.push_back(processes.back()->port());
    }
    // Built once and shared by all pupil threads, which only read it.
    const std::string recording = server::ToneWav(1.0, 0.27);  // 16,044 bytes

    // Made after the last port is known, because it holds one counter per port and pupils index it
    // by at_.
    KillWatch watch(ports.size());
    std::atomic<int> ready{0};
    std::atomic<bool> go{false}, logins_failed{false};
    // These are plain values read by many threads. That works because they are written before go
    // is set, and the pupils read them only after they have seen go as true; setting go first
    // would be a data race.
    Clock::time_point start, stop;
    Clock::time_point resend_until;  // set with `stop`, before `go`
    std::vector<std::thread> threads;
    for (int i = 0; i < settings.pupils; ++i)
        threads.emplace_back([&, i] {
            // i is captured by value because the loop goes on changing it. The rest is captured by
            // reference and stays alive, as the threads are joined before Run returns.
            Pupil pupil(runs[i], i, ports, targets, recording, watch, resend_until);
            // A pupil whose login failed still reports as ready; otherwise the main thread would
            // wait for it without end. The failure makes the exit status 1.
            if (!pupil.Login(passwords[i])) logins_failed = true;
            ++ready;
            while (!go) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // Starting at i staggers the kinds: pupil 0 begins with an AR target, pupil 1 with a
            // pin, pupil 6 with an AR target again, so the mix is even from the start. The
            // deadline is looked at between uploads, so one already under way is finished.
            for (int step = i; Clock::now() < stop; ++step) pupil.PostNext(step);
        });
    while (ready < settings.pupils) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Taken when all pupils have signed in, so the logins are outside the measured time.
    start = Clock::now();
    // The cast turns fractional seconds, such as 0.5, into the whole ticks of the clock.
    stop = start + std::chrono::duration_cast<Clock::duration>(
                       std::chrono::duration<double>(settings.seconds));
    // Uploads begun just before the stop get 30 more seconds in which a resend may start.
    resend_until = stop + std::chrono::seconds(30);
    go = true;
    std::thread killer;
    if (settings.kill_after > 0)
        killer = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::duration<double>(settings.kill_after));
            // The flag follows the kill, so answers given before Kill returned aren't counted as
            // answers after it.
            processes.front()->Kill();
            watch.killed = true;
        });
    // From here on the tallies belong to this thread alone and are read without locks.
    for (auto& thread : threads) thread.join();
    if (killer.joinable()) killer.join();
    // Includes the uploads that finished after the stop, as the acknowledged count does, so the
    // throughput divides matching figures.
    double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    // The servers go before the rows are counted, so nothing is still being written.
    if (in_process) in_process->Stop();
    processes.clear();

    int64_t acknowledged = 0, refused = 0, failed = 0, lost = 0;
    std::vector<float> latencies;
    // A new store reads what reached the database, independently of the connections the servers
    // had.
    server::Store checked(location, 1);
    auto db = checked.Acquire();
    auto stored = StoredRows(*db);
    for (const auto& run : runs) {
        refused += run.refused;
        failed += run.failed;
        latencies.insert(latencies.end(), run.latencies_ms.begin(), run.latencies_ms.end());
        for (int kind = 0; kind < kKinds; ++kind) {
            acknowledged += run.acknowledged[kind];
            int64_t rows = stored[run.stored_id][kind];
            // Fewer rows than acknowledgements means that an acknowledged upload is gone. More
            // rows means that one was stored twice, or was stored without its reply ever arriving.
            // Both count: 41 or 43 rows for 42 acknowledgements add 1.
            if (rows != run.acknowledged[kind]) {
                lost += std::abs(rows - run.acknowledged[kind]);
                std::cerr << run.account << " " << kTables[kind] << ": " << rows << " stored, "
                          << run.acknowledged[kind] << " acknowledged\n";
            }
        }
    }
    // Percentile needs sorted input, and the report takes the maximum from the back.
    std::sort(latencies.begin(), latencies.end());
    int64_t failovers = 0;
    for (const auto& run : runs) failovers += run.failovers;
    std::printf("pupils %d, %.1f s, %d server threads%s\n", settings.pupils, elapsed,
                settings.threads, logins_failed ? " (some logins failed)" : "");
    std::printf("store %s, %s\n", server::IsPostgresUrl(location) ? "PostgreSQL" : "SQLite",
                settings.processes == 0
                    ? "server in this process"
                    : (std::to_string(settings.processes) + " server processes").c_str());
    if (settings.kill_after > 0) {
        std::printf("process 0 killed (SIGKILL) at %.1f s; uploads sent again elsewhere %lld\n",
                    settings.kill_after, static_cast<long long>(failovers));
        // Starts at 1 because process 0 is the one that was killed.
        for (size_t i = 1; i < ports.size(); ++i)
            std::printf("  after the kill, process %zu acknowledged %lld\n", i,
                        static_cast<long long>(watch.answered_after[i].load()));
    }
    // The casts match %lld, as int64_t is long rather than long long on some platforms.
    std::printf("uploads acknowledged %lld, refused %lld, failed %lld\n",
                static_cast<long long>(acknowledged), static_cast<long long>(refused),
                static_cast<long long>(failed));
    // Refused uploads count as work done, since the server answered them; those without a reply
    // don't.
    std::printf("throughput %.0f uploads/s\n", (acknowledged + refused) / elapsed);
    std::printf("latency p50 %.1f ms, p90 %.1f ms, p99 %.1f ms, max %.1f ms\n",
                Percentile(latencies, 0.50), Percentile(latencies, 0.90),
                Percentile(latencies, 0.99), latencies.empty() ? 0.0f : latencies.back());
    // The names follow the case order in PostNext; a change there has to be made here too.
    const char* const kSteps[6] = {"AR target",     "panorama pin", "spoken word",
                                   "matching game", "mission",      "time count"};
    for (int step = 0; step < 6; ++step) {
        std::vector<float> of_step;
        for (const auto& run : runs)
            of_step.insert(of_step.end(), run.latencies_by_step[step].begin(),
                           run.latencies_by_step[step].end());
        std::sort(of_step.begin(), of_step.end());
        std::printf("  %-13s p50 %.1f ms, p99 %.1f ms\n", kSteps[step], Percentile(of_step, 0.5),
                    Percentile(of_step, 0.99));
    }
    for (int kind = 0; kind < kKinds; ++kind) {
        int64_t rows = 0;
        // Sums over every pupil in the database, not just those of this run.
        for (const auto& [pupil, counts] : stored) rows += counts[kind];
        std::printf("stored %s: %lld\n", kTables[kind], static_cast<long long>(rows));
    }
    // Every upload has a key of its own: one key row per acknowledged upload, none for the others.
    auto keys = db->Prepare("SELECT COUNT(*) FROM idempotency_keys");
    // COUNT(*) gives a row even for an empty table, so the result of Step needs no check.
    keys.Step();
    // The count spans the whole table, so it matches only if the database held no keys before the
    // run. A surplus key points to an upload that was stored but never acknowledged.
    if (keys.Int(0) != acknowledged) {
        std::printf("keys stored %lld for %lld acknowledged uploads\n",
                    static_cast<long long>(keys.Int(0)), static_cast<long long>(acknowledged));
        lost += std::abs(keys.Int(0) - acknowledged);
    }
    std::printf("%s\n", lost == 0 ? "none lost: every acknowledged upload is stored, once"
                                  : "LOST OR EXTRA ROWS, see above");
    // A refused or unanswered upload or a failed login also gives 1, even when the stored rows
    // match.
    return lost == 0 && refused == 0 && failed == 0 && !logins_failed ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run(ParseSettings(argc, argv));
    } catch (const std::exception& error) {
        // Status 2 marks a run that broke off with an exception, such as a bad option or a demo
        // school lacking an exercise; 1 is left for a completed run with a bad result.
        std::cerr << "sorvanta-server-load: " << error.what() << std::endl;
        return 2;
    }
}
