// The demo media generator: the agreed file list, the self-check, determinism, the target
// database format and the failure when an encoder is missing.
#include <gtest/gtest.h>
#include <tinyxml2.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/ar/data_set_file.h"
#include "tests/support/demo_media.h"
#include "tools/democontent/media.h"
#include "tools/democontent/package.h"
#include "tools/democontent/pictures.h"
#include "tools/democontent/process.h"
#include "tools/democontent/script.h"
#include "tools/democontent/sounds.h"

namespace democontent {
namespace {
namespace fs = std::filesystem;

const std::set<std::string>& kAgreedFiles = testsupport::kDemoMediaFiles;

// A file that cannot be opened reads as empty bytes rather than raising an error.
Bytes readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The old content is cut off first, so a shorter damaged version leaves no tail of the original
// behind. The stream closes on return, so the bytes are written out before a checker opens the
// file.
void writeBytes(const fs::path& file, const Bytes& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Paths come back relative to the root, in the same form as the agreed list ("npc/owl.png"), so
// the two sets compare directly. Folders themselves are not listed, so an empty one goes
// unnoticed.
std::set<std::string> filesUnder(const fs::path& root) {
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file()) files.insert(fs::relative(entry.path(), root).string());
    return files;
}

// Only the parent is created: the returned folder does not exist yet, which the missing-encoder
// test relies on. The process id keeps test processes running side by side apart, while all
// folders of one process share the parent.
fs::path freshFolder(const std::string& name) {
    const fs::path dir =
        fs::temp_directory_path() / ("democontent-test-" + std::to_string(getpid())) / name;
    fs::remove_all(dir);
    fs::create_directories(dir.parent_path());
    return dir;
}

// One generated set shared by the tests; generation takes a few seconds.
class DemoContent : public ::testing::Test {
  protected:
    // The time zone is fixed before anything is generated, and tzset makes the C library take up
    // the new TZ value. Both stay in force for the rest of the process.
    static void SetUpTestSuite() {
        setenv("TZ", "UTC", 1);
        tzset();
        first_ = freshFolder("first");
        std::ostringstream log;
        result_ = generateMedia(first_, log);
    }
    static void TearDownTestSuite() { fs::remove_all(first_.parent_path()); }

    // Static because googletest builds a new fixture object for each test. The tests all read this
    // one folder, so a test that changes a file in it must put the file back.
    static fs::path first_;
    static GenerationResult result_;
};
fs::path DemoContent::first_;
GenerationResult DemoContent::result_;

TEST_F(DemoContent, WritesExactlyTheAgreedFilesAndTheyPassTheSelfCheck) {
    // The streamed message is evaluated only when the expectation fails, that is when the list has
    // an entry, so front() is not called on an empty list.
    EXPECT_TRUE(result_.skipped.empty())
        << result_.skipped.front().first << ": " << result_.skipped.front().second;
    // Set equality works both ways: an extra file fails the test just as a missing one does. The
    // generator's own media list is then held to the same set.
    EXPECT_EQ(filesUnder(first_), kAgreedFiles);
    std::set<std::string> listed;
    for (const MediaEntry& e : mediaList()) listed.insert(e.path);
    EXPECT_EQ(listed, kAgreedFiles);

    std::uintmax_t total = 0;
    for (const std::string& path : kAgreedFiles) total += fs::file_size(first_ / path);
    EXPECT_LT(total, 10u * 1024 * 1024) << "the whole set must stay well under 10 MB";

    // ADD_FAILURE does not stop the test, so one run reports every problem found.
    for (const Problem& p : checkMedia(first_)) ADD_FAILURE() << p.path << " " << p.what;
}

TEST_F(DemoContent, ASecondRunGivesTheSameBytes) {
    const fs::path second = freshFolder("second");
    std::ostringstream log;
    generateMedia(second, log);
    for (const std::string& path : kAgreedFiles)
        EXPECT_TRUE(readBytes(first_ / path) == readBytes(second / path)) << path << " differs";
    // Only this folder goes; the shared parent still holds the first set for the other tests.
    fs::remove_all(second);
}

// Each case damages one file; the self-check must name that file, then the file is restored.
TEST_F(DemoContent, SelfCheckNamesTheDamagedFile) {
    struct Damage {
        std::string path;
        std::function<Bytes(Bytes)> apply;
    };
    const auto truncate = [](Bytes b) { return Bytes(b.begin(), b.begin() + b.size() / 2); };
    // Inverts some bits in 16 bytes from the middle on and keeps the length, so the size alone
    // does not give the damage away. The input must have at least 31 bytes: for 31 the loop covers
    // indexes 15 to 30.
    const auto flipMiddle = [](Bytes b) {
        for (size_t i = b.size() / 2; i < b.size() / 2 + 16; ++i) b[i] ^= 0x5A;
        return b;
    };
    const auto garbage = [](Bytes b) { return Bytes(b.size(), 0x42); };
    const auto empty = [](Bytes) { return Bytes{}; };
    const std::vector<Damage> cases = {
        {"maps/campus_main.png", truncate}, {"targets/leaf.jpg", truncate},
        {"points/gym.png", flipMiddle},     {"pano/pano_hall.jpg", flipMiddle},
        {"dict/cat.mp3", garbage},          {"audio/right.mp3", empty},
        {"video/help.mp4", garbage},        {"argame.zip", flipMiddle},
        {"mission.zip", truncate},
    };
    const MediaChecker checker;
    for (const Damage& d : cases) {
        const fs::path file = first_ / d.path;
        const Bytes original = readBytes(file);
        writeBytes(file, d.apply(original));
        std::vector<Problem> problems = checker.check(first_);
        // The original goes back before the assertions, because a failing ASSERT leaves the test
        // at once and the damaged file would then upset the other tests on the shared set. The
        // problems were already collected while the damage was in place.
        writeBytes(file, original);
        ASSERT_EQ(problems.size(), 1u) << d.path;
        EXPECT_EQ(problems[0].path, d.path);
    }

    const fs::path removed = first_ / "npc/owl.png";
    const Bytes owl = readBytes(removed);
    fs::remove(removed);
    const std::vector<Problem> problems = checker.check(first_);
    writeBytes(removed, owl);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].what, "is missing");
}

TEST_F(DemoContent, PackageHoldsTheDataSetAndTheTargetDatabase) {
    std::string error;
    const auto entries = readZip(readBytes(first_ / "armedia.zip"), &error);
    ASSERT_TRUE(entries) << error;
    ASSERT_EQ(entries->size(), 2u);
    const Bytes& xml = entries->at("armedia.xml");
    tinyxml2::XMLDocument doc;
    // The length is passed because the unpacked bytes carry no terminating zero.
    ASSERT_EQ(doc.Parse(reinterpret_cast<const char*>(xml.data()), xml.size()),
              tinyxml2::XML_SUCCESS);
    EXPECT_STREQ(doc.RootElement()->Attribute("database"), "armedia.dat");
    const tinyxml2::XMLElement* leaf = doc.RootElement()->FirstChildElement("ImageTarget");
    ASSERT_NE(leaf, nullptr);
    EXPECT_STREQ(leaf->Attribute("name"), "leaf");
    EXPECT_STREQ(leaf->Attribute("size"), "200 150");  // millimetres

    const auto targets = engine::ar::ReadTargetDatabase(entries->at("armedia.dat"), error);
    ASSERT_TRUE(targets) << error;
    // This has to be an ASSERT, as the lines below index the first element.
    ASSERT_EQ(targets->size(), 4u);
    EXPECT_EQ((*targets)[0].name, "leaf");
    EXPECT_EQ((*targets)[0].widthMillimetres, 200u);
    EXPECT_TRUE((*targets)[0].image == readBytes(first_ / "targets/leaf.jpg"));
}

// How much there is to say: English words and Chinese characters (one syllable each).
int spokenUnits(const std::vector<Utterance>& spoken) {
    // A word counts once, at its first letter, and an apostrophe counts as a letter, so "don't" is
    // one unit. "apple 蘋果" gives 1 + 2 = 3. Continuation bytes lie in 0x80..0xBF, so a Chinese
    // character is counted only at its lead byte; the full stop "。" starts with 0xE3 and adds
    // nothing.
    int units = 0;
    for (const Utterance& u : spoken) {
        // Starts afresh for each utterance, so a word ending one and a word opening the next count
        // as two.
        bool inWord = false;
        for (size_t i = 0; i < u.text.size(); ++i) {
            // Without the cast, bytes from 0x80 up could be negative where char is signed: isalpha
            // would be undefined for them and the lead byte test below would never match.
            const auto byte = static_cast<unsigned char>(u.text[i]);
            const bool letter = std::isalpha(byte) || byte == '\'';
            units += letter && !inWord;
            inWord = letter;
            // Lead bytes 0xE4..0xE9 start the three-byte forms of U+4E00..U+9FFF.
            units += byte >= 0xE4 && byte <= 0xE9;
        }
    }
    return units;
}

TEST_F(DemoContent, SpokenSoundsLastAsLongAsWhatTheySay) {
    struct Spoken {
        std::string path;
        int units;
        double seconds;
    };
    std::vector<Spoken> sounds;
    for (const SoundRecipe& recipe : soundSpecs()) {
        if (recipe.spoken.empty()) continue;
        std::string error;
        const auto seconds = decodeMp3Seconds(readBytes(first_ / recipe.path), &error);
        ASSERT_TRUE(seconds) << recipe.path << ": " << error;
        sounds.push_back({recipe.path, spokenUnits(recipe.spoken), *seconds});
    }
    // Guards the loops below, which would pass without checking anything if no spoken sounds were
    // found.
    ASSERT_GE(sounds.size(), 6u);
    const double pauses = 0.3;
    for (const Spoken& s : sounds) {
        // Well beyond a tone of half a second, and at a speaking pace: neither a clipped
        // syllable nor a stretch of silence.
        EXPECT_GT(s.seconds, 1.5) << s.path;
        // The bounds grow with the text: 4 units allow at most 0.9 * 4 + 0.6 = 4.2 seconds. The
        // lower bound of 0.15 per unit overtakes the fixed 1.5 seconds only above 10 units.
        EXPECT_GE(s.seconds, 0.15 * s.units) << s.path << " " << s.units << " units";
        EXPECT_LE(s.seconds, 0.9 * s.units + 2 * pauses) << s.path << " " << s.units << " units";
    }
    // Only pairs where one text has at least one and a half times the units of the other are
    // compared, in whole numbers: 6 against 4 counts (12 >= 12), 5 against 4 does not (10 < 12).
    // Closer pairs may fall either way, since speaking pace varies.
    for (const Spoken& longer : sounds)
        for (const Spoken& shorter : sounds)
            if (longer.units * 2 >= shorter.units * 3) {
                EXPECT_GT(longer.seconds, shorter.seconds) << longer.path << " vs " << shorter.path;
            }
}

// The school's sentences a pupil reads or says aloud come with a sound that says exactly them,
// so the listen button plays the sentence and not a tone.
TEST(DemoContentSounds, EverySentenceToSayAloudHasItsOwnSpokenSound) {
    std::ifstream in(SORVANTA_DEMO_SCHOOL_JSON);
    ASSERT_TRUE(in) << SORVANTA_DEMO_SCHOOL_JSON;
    const nlohmann::json school = nlohmann::json::parse(in);
    std::map<std::string, std::string> saidBy;  // audio path -> English it says
    for (const SoundRecipe& recipe : soundSpecs())
        for (const Utterance& u : recipe.spoken)
            if (u.voice == "en-us") saidBy[recipe.path] = u.text;
    int sentences = 0;
    // A std::function, captured by reference, so that the lambda can call itself for nested nodes.
    std::function<void(const nlohmann::json&)> visit = [&](const nlohmann::json& node) {
        if (node.is_array())
            for (const auto& item : node) visit(item);
        // Must come before the value() calls, which throw on anything but an object. Arrays,
        // already walked above, also return here.
        if (!node.is_object()) return;
        const int mode = node.value("mode", 0);
        // Reading aloud in a mission (3) and saying a sentence at a panorama pin (50401).
        const char* audioKey = mode == 3 && node.contains("answer_title") ? "question_audio"
                               : mode == 50401                            ? "answer_audio"
                                                                          : nullptr;
        if (audioKey) {
            ++sentences;
            const std::string audio = node.value(audioKey, "");
            // A path without an English utterance yields an empty string from the map, so a
            // sentence whose sound is missing fails against its title.
            EXPECT_EQ(saidBy[audio], node.value("answer_title", "")) << audio;
        }
        // Goes on below a matched node too, so sentences nested at any depth are found.
        for (const auto& [key, value] : node.items()) visit(value);
    };
    visit(school);
    // Shows that the walk really reached the sentences; adding or removing one in the school's
    // JSON means changing this number.
    EXPECT_EQ(sentences, 2);
}

// The simplified school: every text in mainland characters, everything else as it was.
TEST(DemoContentScript, SimplifiedSchoolConvertsTextsAndKeepsTheRest) {
    const auto school = nlohmann::json::parse(R"({
        "title": "圖書館 Library", "cover": "points/library.png", "cover_scale": 1.0,
        "questions": [{"title_chi": "蘋果", "mode": 3, "question_options": ["樹", "貓", "cat"],
                       "content": "我在圖書館借了一本書。I borrowed a book."}],
        "news": [{"content": "可以在「學習紀錄」看到自己的成績。", "highlight": true}]})");
    const auto simplified = simplifiedSchool(school);
    // Compared as parsed JSON, so key order and spacing do not matter, but array order does.
    // Paths, numbers, booleans, the Latin part of mixed texts and the 「」 brackets must come
    // through unchanged.
    EXPECT_EQ(simplified, nlohmann::json::parse(R"({
        "title": "图书馆 Library", "cover": "points/library.png", "cover_scale": 1.0,
        "questions": [{"title_chi": "苹果", "mode": 3, "question_options": ["树", "猫", "cat"],
                       "content": "我在图书馆借了一本书。I borrowed a book."}],
        "news": [{"content": "可以在「学习纪录」看到自己的成绩。", "highlight": true}]})"));
}

// Pictures drawn in simplified characters differ from the traditional ones only where a label
// changes script: a picture whose text reads the same in both stays byte for byte.
TEST(DemoContentScript, PicturesTakeTheChosenScript) {
    const PictureRecipe& apple = *findPicture("dict/apple.png");
    const PictureRecipe& flowerTarget = *findPicture("targets/flower.jpg");  // "花 flower"
    const Bytes appleTraditional = renderPicture(apple);
    const Bytes flowerTraditional = renderPicture(flowerTarget);
    // The script is a setting that later renderPicture calls follow, not an argument, so it is set
    // back before the checks. The last check renders the apple again to prove that the switch back
    // took effect.
    useScript(Script::Simplified);
    const Bytes appleSimplified = renderPicture(apple);
    const Bytes flowerSimplified = renderPicture(flowerTarget);
    useScript(Script::Traditional);
    EXPECT_NE(appleSimplified, appleTraditional);  // 蘋果 / 苹果
    EXPECT_EQ(flowerSimplified, flowerTraditional);
    EXPECT_EQ(renderPicture(apple), appleTraditional);
}

TEST(DemoContentTools, MissingEncoderFailsClearlyAndLeavesNoFolder) {
    const char* oldPath = std::getenv("PATH");
    // Copied before PATH is changed, because setenv may invalidate the pointer getenv returned.
    const std::string saved = oldPath ? oldPath : "";
    const fs::path out = freshFolder("no-tools");
    setenv("PATH", "/nonexistent", 1);
    std::ostringstream log;
    try {
        generateMedia(out, log);
        // Reached only when generateMedia returns without throwing.
        ADD_FAILURE() << "generation without lame succeeded";
    } catch (const ToolError& e) {
        EXPECT_NE(std::string(e.what()).find("'lame'"), std::string::npos) << e.what();
    }
    setenv("PATH", saved.c_str(), 1);
    // The folder did not exist before the call, so finding it here would mean the failed run had
    // created it.
    EXPECT_FALSE(fs::exists(out));
    fs::remove_all(out.parent_path());
}

}  // namespace
}  // namespace democontent
