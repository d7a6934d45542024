// Course packages: the on-demand fetch, the package preparation of an activity and unpacking,
// hostile archives included.
#include "app/content/course_package.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <set>

#include "app/content/content_fetch.h"
#include "app/core/content_path.h"
#include "app/core/sys_value.h"
#include "app/core/widgets.h"
#include "engine/core/log.h"
#include "tests/app/tracking/ar_fixture.h"
#include "tests/support/peak_memory.h"

using namespace app;
using testsupport::Bytes;
using testsupport::ZipItem;
namespace fs = std::filesystem;

namespace {

// An activity as the AR ones load: after the package, wait, load the data set, wait, done.
struct ProbeActivity : PackageActivity {
    // Set by the fixture's SetUp; LoadOwnResources uses it without a check, so it has to be set
    // before a package is opened.
    DynamicDataSetLoader* MyLoader = nullptr;
    // Both counters only grow. Open compares them with their earlier values, which lets one
    // activity be opened several times in a test.
    int loads = 0, unavailable = 0;
    // Plays the part of an activity's own loading, with a one second wait on either side of the
    // data set load. The counter goes up last, so once a test sees loads grow, the load has been
    // started, the second wait is over and the hint flag is down.
    engine::Task LoadOwnResources() override {
        co_await engine::WaitForSeconds(1);
        MyLoader->StartLoadAR(ARDBname + ".xml");
        co_await engine::WaitForSeconds(1);
        DownLoadHint::isLoad = false;
        ++loads;
    }
    // Counts the failures and leaves the hint alone, so what the tests read from the hint
    // afterwards comes from the package code.
    void PackageUnavailable() override { ++unavailable; }
};

// Assigns a fresh list first: entries of an earlier step are dropped, and the arrow on the next
// line has an object to reach. An entry pairs a file name with its size in bytes on the server.
void SetUpdateList(std::vector<api::FileListData> data) {
    SysValue::UpdateList = api::FileList{};
    SysValue::UpdateList->data = std::move(data);
}

// Lists files and folders at any depth by their path relative to the folder, so a stray empty
// folder shows up as well. The folder must exist, since the iterator throws otherwise.
std::set<std::string> FilesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        names.insert(fs::relative(e.path(), folder).string());
    return names;
}

// One activity and one served package per test. A test sets the course, the served bytes and the
// update list, calls Open, then reads the counters, the content folder and the hint.
struct CoursePackageTest : trackingtest::ArFixture {
    ProbeActivity* activity = nullptr;
    // Atomic because the server's handler raises it on a server thread while the test reads it on
    // its own.
    std::atomic<int> downloads{0};
    // Guarded by servedMutex: the test may replace the package between openings while the handler
    // copies it into a reply.
    Bytes served;
    std::mutex servedMutex;

    void SetUp() override {
        OpenMain();
        activity = &engine->CreateObject("ProbeActivity").AddComponent<ProbeActivity>();
        activity->MyLoader = loader;
        loader->OpenCamera();
        Course("argame.zip");
        // The route is a regular expression. The "/+" accepts one slash or several, because the
        // media folder already ends in a slash and another is put before the file name.
        server.Get("/public/orvela/+argame.zip", [this](const auto&, httplib::Response& res) {
            ++downloads;
            std::lock_guard lock(servedMutex);
            res.set_content(std::string(served.begin(), served.end()), "application/zip");
        });
    }
    // Puts the package name at index 1 and points menuNum there. Index 0 keeps its defaults, so
    // code that ignored menuNum would not find the package.
    static void Course(const std::string& databaseFile) {
        SysValue::Mypoint = api::PointList{};
        SysValue::Mypoint->data.resize(2);
        SysValue::Mypoint->data[1].database_file = databaseFile;
        SysValue::menuNum = 1;
    }
    void Serve(const Bytes& package) {
        std::lock_guard lock(servedMutex);
        served = package;
    }
    // Opens the activity and runs until its loading has ended one way or the other.
    void Open() {
        // The counters are read before the opening, so the wait below ends on this opening's
        // outcome and not on an earlier one.
        const int loads = activity->loads, unavailable = activity->unavailable;
        activity->OpenPackage();
        // The limit of 30 has to stay above the slowest case, the failing fetch, whose pauses add
        // up to 15 seconds. A failed ASSERT here leaves only Open; the calling test goes on to its
        // own checks.
        ASSERT_TRUE(RunUntil(
            [&] { return activity->loads > loads || activity->unavailable > unavailable; }, 30));
    }
    fs::path Content(const std::string& name) const { return fs::path(SysValue::locPath) / name; }
};

// The three openings build on each other: the first leaves argame.zip on disk and unlisted, the
// second relies on that to skip the download, and the third lists a new size to force one.
TEST_F(CoursePackageTest, FirstOpeningFetchesUnpacksAndLoadsThenOnlyUnpacksThenFetchesAStaleOne) {
    const Bytes first = testsupport::PackageOf("argame", {{"leaf"}, {"flower"}});
    Serve(first);
    // The unrelated entry stands first, so removing the package's entry by position instead of by
    // name would be noticed.
    SetUpdateList({{"pics/other.png", 3}, {"argame.zip", int64_t(first.size())}});
    Open();
    EXPECT_EQ(activity->loads, 1);
    EXPECT_EQ(downloads, 1);
    EXPECT_EQ(activity->ARDBname, "argame");
    EXPECT_TRUE(activity->isExtZip);
    EXPECT_EQ(fs::file_size(Content("argame.zip")), first.size());
    ASSERT_EQ(SysValue::UpdateList->data.size(), 1u);  // only the package's entry went
    EXPECT_EQ(SysValue::UpdateList->data[0].file, "pics/other.png");
    EXPECT_EQ(TargetNames(), (std::vector<std::string>{"leaf", "flower"}));
    EXPECT_FALSE(DownLoadHint::isLoad);

    // Second opening: unpacked again (the description is back), not downloaded.
    fs::remove(Content("argame.xml"));
    // The package is on disk and no longer in the update list, so it counts as current and the
    // download counter stays at 1.
    Open();
    EXPECT_EQ(downloads, 1);
    EXPECT_TRUE(fs::exists(Content("argame.xml")));
    EXPECT_EQ(TargetNames(), (std::vector<std::string>{"leaf", "flower"}));

    // The server has a new version of another size: downloaded before unpacking.
    const Bytes second = testsupport::PackageOf("argame", {{"bench"}, {"clock"}, {"tree"}});
    Serve(second);
    SetUpdateList({{"argame.zip", int64_t(second.size())}});
    Open();
    EXPECT_EQ(downloads, 2);
    EXPECT_TRUE(SysValue::UpdateList->data.empty());
    // The new targets replace the old ones; leaf and flower must not linger beside them.
    EXPECT_EQ(TargetNames(), (std::vector<std::string>{"bench", "clock", "tree"}));
}

// The archives are written straight into the content folder, so the server plays no part. For each
// one the test checks that nothing is left inside or outside the folder, that the failure is shown
// and logged, and that memory use stays bounded.
TEST_F(CoursePackageTest, HostileOrDamagedArchivesAreRefusedAndLeaveNothingOfThemselves) {
    // DataSetFiles returns the description first and the data file second; the indexes here depend
    // on that order.
    const Bytes xml = testsupport::DataSetFiles("argame", {{"leaf"}})[0].second;
    const Bytes dat = testsupport::DataSetFiles("argame", {{"leaf"}})[1].second;
    // Lies inside dataDir, so a file written through the absolute name would appear in the listing
    // of dataDir checked below.
    const std::string absolute = (dataDir / "absolute.txt").string();
    // The bad entry comes first and two usable ones follow, so an unpacker that merely skipped it
    // would leave argame.xml and argame.dat behind and fail the listing check.
    auto hostile = [&](ZipItem bad) {
        return testsupport::ZipOf({bad, {"argame.xml", xml}, {"argame.dat", dat}});
    };
    const Bytes good = testsupport::PackageOf("argame", {{"leaf"}});
    struct Case {
        std::string what;
        Bytes archive;
    } cases[] = {
        {"a file inside a folder", testsupport::ZipOf({{"pics/", {}, ZipItem::Folder},
                                                       {"pics/leaf.png", {1, 2, 3}},
                                                       {"argame.xml", xml},
                                                       {"argame.dat", dat}})},
        {"parent folder", hostile({"../escaped.txt", {1}})},
        {"parent folder in the middle", hostile({"a/../../escaped.txt", {1}})},
        {"absolute path", hostile({absolute, {1}})},
        {"drive letter", hostile({"C:escaped.txt", {1}})},
        {"backslashes", hostile({"..\\escaped.txt", {1}})},
        {"a link", hostile({"passwd", {'/', 'e', 't', 'c'}, ZipItem::Link})},
        {"a truncated archive", Bytes(good.begin(), good.begin() + good.size() / 2)},
        {"a damaged entry",
         [] {
             Bytes zip =
                 testsupport::ZipOf({{"argame.xml", Bytes(5000, 'a'), ZipItem::File, true}});
             // A local zip header takes 30 bytes and the name 10 more, so offset 1000 is well
             // inside the 5000 bytes of content. Flipping 0x20 turns an 'a' into an 'A' and
             // changes no length.
             zip[1000] ^= 0x20;  // inside the stored data: only the checksum tells
             return zip;
         }()},
        {"an entry larger than claimed",
         testsupport::WithClaimedSize(testsupport::ZipOf({{"argame.xml", Bytes(200'000, 'a')}}),
                                      10)},
        {"a stored entry larger than claimed",
         testsupport::WithClaimedSize(
             testsupport::ZipOf({{"argame.xml", Bytes(200'000, 'a'), ZipItem::File, true}}), 10)},
        {"a good entry, then one outside the folder",
         testsupport::ZipOf({{"argame.xml", xml}, {"../escaped.txt", {1}}, {"argame.dat", dat}})},
        {"a bomb: a megabyte of package holding a gigabyte of zeros",
         testsupport::ZipOfZeros("argame.dat", uint64_t{1} << 30)},
    };
    for (const Case& c : cases) {
        // Each case starts with an empty content folder, so what one archive left behind cannot be
        // blamed on the next.
        fs::remove_all(SysValue::locPath);
        fs::create_directories(SysValue::locPath);
        testsupport::WriteFile(Content("argame.zip"), c.archive);  // trusted: not listed
        // Cleared for each case; otherwise an error logged for an earlier archive would satisfy
        // the check further down.
        engine::Debug::Clear();
        // Started after the archives are built, so their own memory is not counted. The limit of
        // 200 << 20 is 200 MiB, far below the 1 GiB the zeros would need if an entry were unpacked
        // in memory.
        testsupport::PeakMemoryWatch memory;
        Open();
        EXPECT_LT(memory.GrowthBytes(), 200 << 20) << c.what;
        // Refused: the activity does without it, as without a package it could not fetch.
        EXPECT_EQ(activity->unavailable, &c - cases + 1) << c.what;
        // The same activity serves all cases, so its failure count must equal the case's position,
        // for example 3 at index 2, while loads stays at 0 throughout.
        EXPECT_EQ(activity->loads, 0) << c.what;
        Frames(1);
        EXPECT_EQ(TextOf("DownLoadHintText"), DownLoadHint::FailureText()) << c.what;
        EXPECT_EQ(FilesIn(SysValue::locPath), std::set<std::string>{"argame.zip"}) << c.what;
        // dataDir is the parent of the content folder. An escaped.txt or absolute.txt written by a
        // bad entry would appear here, though the listing before it could not show it.
        EXPECT_EQ(FilesIn(dataDir), (std::set<std::string>{"cache", "data", "data/argame.zip"}))
            << c.what;
        bool logged = false;
        for (const auto& line : engine::Debug::Lines())
            logged = logged || line.starts_with("Error: ");
        EXPECT_TRUE(logged) << c.what;
        EXPECT_TRUE(loader->ARTargetsObj.empty()) << c.what;
        EXPECT_EQ(downloads, 0);
    }
}

// Unlike a path that leaves the folder, a name reserved for the app costs just that entry: it is
// logged and skipped, and the rest of the package still loads.
TEST_F(CoursePackageTest, EntriesNamedLikeTheAppsOwnFilesAreSkippedAndTheRestUnpacks) {
    const auto files = testsupport::DataSetFiles("argame", {{"leaf"}});
    // The existing files hold 3 and 2 bytes and the entries aimed at them hold 1, so the size
    // checks at the end tell whether an entry got through.
    testsupport::WriteFile(Content(kTokenFileName), {'t', 'o', 'k'});
    testsupport::WriteFile(Content("outbox/000000000001-k.json"), {'{', '}'});
    // Covers the token file itself, a .part name, the bare outbox folder, and a path that reaches
    // an existing outbox file through "./", which a plain comparison of names would miss.
    const std::vector<std::string> own = {kTokenFileName, "UserToken.part", "outbox",
                                          "./outbox/000000000001-k.json"};
    std::vector<ZipItem> items;
    for (const std::string& name : own) items.push_back({name, {'x'}});
    // The real data set comes after the refused entries, so loading it proves that unpacking went
    // on past them.
    items.push_back({files[0].first, files[0].second});
    items.push_back({files[1].first, files[1].second});
    testsupport::WriteFile(Content("argame.zip"), testsupport::ZipOf(items));
    engine::Debug::Clear();
    Open();
    EXPECT_EQ(activity->loads, 1);
    EXPECT_EQ(TargetNames(), std::vector<std::string>{"leaf"});
    EXPECT_EQ(FilesIn(SysValue::locPath),
              (std::set<std::string>{kTokenFileName, "outbox", "outbox/000000000001-k.json",
                                     "argame.zip", "argame.xml", "argame.dat"}));
    EXPECT_EQ(fs::file_size(Content(kTokenFileName)), 3u);
    EXPECT_EQ(fs::file_size(Content("outbox/000000000001-k.json")), 2u);
    for (const std::string& name : own)
        EXPECT_TRUE(engine::Debug::Contains("package entry " + name + " refused")) << name;
}

// Follows a fetch that never succeeds through its retries to the failure hint, and on until the
// hint has gone away again.
TEST_F(CoursePackageTest, AFetchThatKeepsFailingBacksOffGivesUpAndTellsThePupil) {
    server.Reply("GET", "/public/orvela/+argame.zip", 503, "busy");
    SetUpdateList({{"argame.zip", 1000}});
    const float started = engine->time();
    Open();
    const float took = engine->time() - started;
    EXPECT_EQ(activity->unavailable, 1);
    EXPECT_EQ(activity->loads, 0);
    EXPECT_EQ(server.requestCount(), size_t(kFetchAttempts));
    EXPECT_GE(took, 15.0f);  // one frame, then 1 + 2 + 4 + 8 seconds between the six tries
    // The upper bound shows that no further pause follows the last try. The first retry comes
    // without delay, so the five gaps are 0, 1, 2, 4 and 8 seconds.
    EXPECT_LT(took, 16.0f);
    EXPECT_EQ(SysValue::UpdateList->data.size(), 1u);  // the next opening tries again
    EXPECT_FALSE(DownLoadHint::isLoad);
    Frames(1);
    EXPECT_TRUE(Active("DownLoadHintRoot"));
    EXPECT_EQ(TextOf("DownLoadHintText"), "資源下載失敗，請檢查網路後再試一次");
    // The failure text stays for kFailureSeconds. Then the hint hides and its text goes back to
    // the waiting message, so the next opening does not start with an old failure.
    RunFor(DownLoadHint::kFailureSeconds);
    EXPECT_FALSE(Active("DownLoadHintRoot"));
    EXPECT_EQ(TextOf("DownLoadHintText"), "下載資源中，請稍候...");
}

TEST_F(CoursePackageTest, AReplyFarLargerThanTheListedSizeFailsAtTheDownloadCap) {
    Serve(Bytes(3 << 20, 'z'));  // a 100-byte package may come as 1 MB and a half, not as 3 MB
    SetUpdateList({{"argame.zip", 100}});
    Open();
    EXPECT_EQ(activity->unavailable, 1);
    // An oversized reply is retried like any other failed fetch, up to the same number of
    // attempts.
    EXPECT_EQ(downloads, kFetchAttempts);
    EXPECT_FALSE(fs::exists(Content("argame.zip")));
    // The expected text takes its number from DownloadCap, so a change of the cap's formula needs
    // no edit here, as long as 3 MB stays above it.
    EXPECT_TRUE(engine::Debug::Contains("could not fetch argame.zip: reply larger than " +
                                        std::to_string(DownloadCap(100)) + " bytes"));
}

TEST_F(CoursePackageTest, AFetchedFileThatCannotBeWrittenIsAFailedFetchAndStaysListed) {
    Serve(testsupport::PackageOf("argame", {{"leaf"}}));
    fs::create_directories(Content("argame.zip") / "in-the-way");  // the rename cannot replace it
    SetUpdateList({{"argame.zip", 10}});
    Open();
    EXPECT_EQ(activity->unavailable, 1);
    // The server answers every request properly, so reaching kFetchAttempts shows that a failed
    // write uses up an attempt just as a failed download does.
    EXPECT_EQ(downloads, kFetchAttempts);
    EXPECT_EQ(SysValue::UpdateList->data.size(), 1u);
    EXPECT_TRUE(engine::Debug::Contains("could not write argame.zip into the content folder"));
}

// The names are empty, lack the extension or a stem, have another extension, or lead out of the
// content folder. They are turned down before a request is made.
TEST_F(CoursePackageTest, ACourseWithoutAUsablePackageNameFetchesNothingAndSaysSo) {
    for (const std::string name :
         {"", "zip", ".zip", "argame.rar", "../argame.zip", "/argame.zip"}) {
        Course(name);
        Open();
        EXPECT_EQ(activity->loads, 0) << name;
        EXPECT_FALSE(DownLoadHint::isLoad) << name;
        Frames(1);
        EXPECT_EQ(TextOf("DownLoadHintText"), DownLoadHint::FailureText()) << name;
    }
    // One failure for each of the six names above; this number has to follow the list when a name
    // is added.
    EXPECT_EQ(activity->unavailable, 6);
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_EQ(DataSetNameOf("a.zip"), "a");
    // Only the extension is cut off; a folder in front stays part of the data set name.
    EXPECT_EQ(DataSetNameOf("packages/argame.zip"), "packages/argame");
}

// A missing file is downloaded whether listed or not. A present one is downloaded only if the list
// has an entry of its name with a different size.
TEST_F(CoursePackageTest, OnlyAMissingFileOrOneListedWithAnotherSizeIsDownloaded) {
    const std::string path = Content("pic.png").string();
    struct Case {
        bool present;
        std::vector<api::FileListData> listed;
        bool download;
    } cases[] = {
        {false, {}, true},
        {true, {}, false},                                 // not listed: trusted
        {true, {{"pic.png", 3}}, false},                   // listed at its size
        {true, {{"pic.png", 4}}, true},                    // another size
        {true, {{"other.png", 4}, {"pic.png", 9}}, true},  // the entry of its name decides
    };
    for (const Case& c : cases) {
        fs::remove(path);
        // Writes 3 bytes, which makes 3 the matching size in the table and 4 and 9 the differing
        // ones.
        if (c.present) testsupport::WriteFile(path, {1, 2, 3});
        SetUpdateList(c.listed);
        EXPECT_EQ(NeedsDownload("pic.png", path), c.download) << c.present << c.listed.size();
    }
    // The argument is the number of failed tries so far: none to wait after the first, then 1, 2,
    // 4 and 8 seconds.
    EXPECT_EQ(FetchRetryDelay(1), 0.0f);
    EXPECT_EQ(FetchRetryDelay(5), 8.0f);
    EXPECT_FALSE(IsSafeContentName(kTokenFileName));
    EXPECT_TRUE(IsSafeContentName("userToken.png"));
}

TEST(UnpackPackage, EveryEntryIsCopiedWholeThroughTheSmallBuffer) {
    // The process id keeps parallel runs apart, and the empty last part gives the path a trailing
    // separator.
    const fs::path out =
        fs::temp_directory_path() / ("sorvanta-unpack-" + std::to_string(getpid())) / "";
    fs::remove_all(out);
    // Three full buffers and 17 bytes more, so copying has to loop and finish with a partly filled
    // buffer.
    Bytes big(3 * kUnpackBufferSize + 17);
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 7);
    // Covers a compressed entry, a stored one and one without content, which must still produce a
    // file.
    const Bytes zip = testsupport::ZipOf(
        {{"big.bin", big}, {"stored.bin", big, ZipItem::File, true}, {"empty.txt", {}}});
    const UnpackResult result = UnpackPackage(zip, out.string());
    EXPECT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.written, 3);
    std::ifstream in(out / "stored.bin", std::ios::binary);
    EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(in), {}), big);
    EXPECT_EQ(fs::file_size(out / "big.bin"), big.size());
    EXPECT_EQ(fs::file_size(out / "empty.txt"), 0u);
    fs::remove_all(out);
}

// Small limits let tiny archives reach or pass each one. A refusal must come before the output
// folder is even made.
TEST(UnpackPackage, APackagePastALimitIsRefusedBeforeAnythingIsWritten) {
    const fs::path out =
        fs::temp_directory_path() / ("sorvanta-limits-" + std::to_string(getpid())) / "";
    UnpackLimits small;
    small.maxEntryBytes = 1000;
    small.maxTotalBytes = 1500;
    small.ratioFloor = 0;  // the ratio asked of every package
    small.maxRatio = 1000;
    small.maxFiles = 3;
    // Copies the small limits and changes one thing, so a case differs from the others only in
    // what it names.
    auto with = [&](auto change) {
        UnpackLimits limits = small;
        change(limits);
        return limits;
    };
    // Exactly 1000 scattered bytes, stored uncompressed in its case. With the 500 bytes of b and
    // the empty c it reaches 1000 for an entry, 1500 in total and 3 files, and must still be
    // accepted.
    const Bytes noise = [] {
        Bytes b(1000);
        for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i * 2654435761u >> 13);
        return b;
    }();
    // Each refused case passes one limit: two entries of 800 fit the entry limit but make 1600 in
    // total, and 1000 equal bytes fail just because the ratio is lowered to 5.
    struct Case {
        std::string what;
        Bytes archive;
        UnpackLimits limits;
        std::string refusal;  // empty: unpacked
    } cases[] = {
        {"a megabyte of text, a thousandfold compressed, below the ratio's floor",
         testsupport::ZipOf({{"a", Bytes(1 << 20, 'a')}, {"b", {}}, {"c", {}}}), UnpackLimits{},
         ""},
        {"every limit reached, none passed",
         testsupport::ZipOf({{"a", noise, ZipItem::File, true},
                             {"b", Bytes(500, 'b'), ZipItem::File, true},
                             {"c", {}}}),
         small, ""},
        {"an entry past its limit", testsupport::ZipOf({{"a", Bytes(1001, 'a')}}), small,
         "entry a would unpack to 1001 bytes, more than the 1000 bytes an entry may hold"},
        {"all entries past the total",
         testsupport::ZipOf({{"a", Bytes(800, 'a')}, {"b", Bytes(800, 'b')}}), small,
         "more than the 1500 bytes allowed"},
        {"entries compressed past the ratio", testsupport::ZipOf({{"a", Bytes(1000, 'a')}}),
         with([](UnpackLimits& l) { l.maxRatio = 5; }), "allowed for it"},
        {"more files than allowed",
         testsupport::ZipOf({{"a", {1}}, {"b", {2}}, {"c", {3}}, {"d", {4}}}), small,
         "more than 3 files"},
    };
    for (const Case& c : cases) {
        // Removed before each case, so the folder's absence after a refusal means that this
        // package did not create it.
        fs::remove_all(out);
        const UnpackResult result = UnpackPackage(c.archive, out.string(), c.limits);
        if (c.refusal.empty()) {
            EXPECT_TRUE(result.ok()) << c.what << ": " << result.error;
            // Both accepted archives hold three entries, empty ones included in the count.
            EXPECT_EQ(result.written, 3) << c.what;
            continue;
        }
        EXPECT_NE(result.error.find(c.refusal), std::string::npos)
            << c.what << ": " << result.error;
        EXPECT_EQ(result.bytesWritten, 0u) << c.what;
        EXPECT_FALSE(fs::exists(out)) << c.what;
    }
    fs::remove_all(out);
}

}  // namespace
