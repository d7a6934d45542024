// The kept lists on disk: one pupil's replies are never read for another, and a file that is not
// one the cache wrote for that pupil and list gives nothing.
#include "app/net/list_cache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "app/net/outbox_store.h"

using namespace app;

namespace {

// Gives each test a folder named after itself, so tests run side by side do not see each other's
// lists.
class ListCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = std::filesystem::path(::testing::TempDir()) /
                 ("lists-" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that was killed never reached TearDown; its leftovers could answer a Find that
        // should come back empty.
        std::filesystem::remove_all(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    // Mirrors the cache's layout on disk: the owner's SHA-256 in hex as the directory, then the
    // list name with .json. If the two drift apart, the damaged texts below miss the kept file and
    // Find still returns the good reply.
    std::filesystem::path PathOf(const std::string& owner, const std::string& list) const {
        return folder / Sha256Hex(owner) / (list + ".json");
    }
    std::filesystem::path folder;
};

constexpr const char* kFirst = "account:aaaa";
constexpr const char* kSecond = "account:bbbb";
// The title mixes Chinese and ASCII, so the comparison also covers multi-byte text coming back
// unchanged.
constexpr const char* kReply = R"({"result":"success","data":[{"id":1,"title":"地圖 Map"}]})";

TEST_F(ListCacheTest, AReplyIsReadBackByItsOwnerOnlyAndReplacedByTheNext) {
    ListCache cache(folder.string());
    ASSERT_TRUE(cache.Keep(kFirst, "points-12", kReply));
    EXPECT_EQ(cache.Find(kFirst, "points-12"), kReply);
    EXPECT_EQ(cache.Find(kSecond, "points-12"), std::nullopt);
    EXPECT_EQ(cache.Find(kFirst, "points-13"), std::nullopt);
    ASSERT_TRUE(cache.Keep(kFirst, "points-12", R"({"result":"success","data":[]})"));
    EXPECT_EQ(cache.Find(kFirst, "points-12"), R"({"result":"success","data":[]})");
    // No temporary file is left beside it, and nothing names the owner in the clear.
    for (const auto& f : std::filesystem::recursive_directory_iterator(folder)) {
        EXPECT_NE(f.path().extension(), ".tmp") << f.path();
        // Looks at paths only: the entry's own JSON does carry the owner.
        EXPECT_EQ(f.path().string().find("aaaa"), std::string::npos) << f.path();
    }
}

TEST_F(ListCacheTest, NothingIsKeptWithoutAnOwnerOrUnderANameThatIsNoListName) {
    ListCache cache(folder.string());
    // One way to be wrong each: empty, climbing out of the folder, a separator, a capital, a dot,
    // and 65 letters.
    const std::vector<std::string> names = {"",     "../maps",   "maps/x",
                                            "Maps", "maps.json", std::string(65, 'a')};
    for (const std::string& name : names) {
        EXPECT_FALSE(cache.Keep(kFirst, name, kReply)) << name;
        EXPECT_EQ(cache.Find(kFirst, name), std::nullopt) << name;
    }
    // The list name is a good one here, so only the empty owner can cause the refusal.
    EXPECT_FALSE(cache.Keep("", "maps", kReply));
}

TEST_F(ListCacheTest, AFileThatIsNotTheOwnersKeptListGivesNothing) {
    ListCache cache(folder.string());
    // Keep also creates the owner's directory, which ofstream would not; without it the writes
    // below would fail silently and every Find would pass for the wrong reason.
    ASSERT_TRUE(cache.Keep(kFirst, "maps", kReply));
    const auto path = PathOf(kFirst, "maps");
    // Both are well formed and differ from a valid entry only in the owner or the list they name,
    // as if a file had been copied to another's place.
    const std::string moved = R"({"owner":"account:bbbb","list":"maps","reply":"{}"})";
    const std::string renamed = R"({"owner":"account:aaaa","list":"news","reply":"{}"})";
    for (const std::string& text :
         {std::string("not json"), std::string(R"({"owner":"account:aaaa","list":"maps"})"),
          std::string(R"({"owner":"account:aaaa","list":"maps","reply":7})"), moved, renamed,
          std::string()}) {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // Find reads it.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        EXPECT_EQ(cache.Find(kFirst, "maps"), std::nullopt) << text;
    }
}

TEST(ListReplyTest, OnlyASuccessfulObjectIsKept) {
    EXPECT_TRUE(IsGoodListReply(R"({"result":"success","data":[]})"));
    // A missing result passes; one that is present must be the string "success".
    EXPECT_TRUE(IsGoodListReply(R"({"data":[]})"));
    EXPECT_FALSE(IsGoodListReply(R"({"result":"fail","data":[]})"));
    EXPECT_FALSE(IsGoodListReply(R"({"result":1})"));
    EXPECT_FALSE(IsGoodListReply(R"([1,2])"));
    EXPECT_FALSE(IsGoodListReply("<html>"));
}

}  // namespace
