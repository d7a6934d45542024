/*
 * Checks the token cipher against known ciphertexts, then the token file built on it. Save writes
 * the enciphered token as one Base64 line and Load reverses that, giving no value when any stage
 * fails. The file tests share a temporary directory made before each test and removed after it,
 * and they damage the file by writing over it directly.
 */
#include "app/login/token_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace app;

namespace {

// DES takes a key and an IV of exactly 8 bytes; the tests below expect any other key length to be
// refused, not cut or filled up.
constexpr const char* kKey = "k3wz7hxm";
constexpr const char* kIv = "p8tjc2ra";

// Read in binary, so the line break is compared exactly as it was written.
std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct TokenFileTest : ::testing::Test {
    // The process id keeps test processes running side by side out of each other's files. It must
    // stay declared before path, which is built from it.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("sorvanta-token-" + std::to_string(getpid()));
    std::string path = (dir / "userToken").string();
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
};

}  // namespace

// Ciphertexts made independently with `openssl enc -des-cbc -K <key hex> -iv <iv hex> -base64`.
TEST(TokenCipher, MatchesDesCbcWithPkcs7AndStandardBase64) {
    // Three bytes are padded to one block of 8, which gives 12 Base64 characters. The next text
    // has 15 bytes in UTF-8, so it takes 16 bytes and 24 characters.
    EXPECT_EQ(desEncryptBase64("abc", kKey, kIv), "EfMdLNULS4E=");
    EXPECT_EQ(desEncryptBase64("學生token-✓", kKey, kIv), "PPxtmWveHKgP2hj7VI9L6g==");
    EXPECT_EQ(desDecryptBase64("PPxtmWveHKgP2hj7VI9L6g==", kKey, kIv), "學生token-✓");
}

TEST(TokenCipher, RefusesWhatItCannotDecipher) {
    // Seven bytes and one of padding make a single block, so a wrong IV reaches the padding: 0x01
    // comes out as 0x01 ^ 'a' ^ '!' = 0x41, which is no valid padding. In a longer token the IV
    // would change the first block only.
    const std::string good = *desEncryptBase64("token-1", kKey, kIv);
    struct Case {
        const char* what;
        std::string text, key, iv;
    } cases[] = {
        {"another key", good, "otherkey", kIv},
        {"another IV", good, kKey, "otheriv!"},
        {"not Base64", "%%%%", kKey, kIv},
        {"not whole blocks", "AAAA", kKey, kIv},
        {"nothing", "", kKey, kIv},
        {"short key", good, "k3wz", kIv},
    };
    for (const auto& c : cases)
        EXPECT_EQ(desDecryptBase64(c.text, c.key, c.iv), std::nullopt) << c.what;
    EXPECT_EQ(desEncryptBase64("t", "toolongkey", kIv), std::nullopt);
}

TEST_F(TokenFileTest, WritesOneBase64LineAndReadsTheTokenBackByteForByte) {
    // "12345678" fills a block exactly, so a whole block of padding follows it. The 300 characters
    // become 304 bytes, or 408 in Base64, which must still be one line.
    const std::string tokens[] = {"a", "12345678", "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxIn0.c2ln",
                                  "學生令牌-ü-✓-😀", std::string(300, 'x')};
    for (const auto& token : tokens) {
        ASSERT_TRUE(token_file::Save(path, token, kKey, kIv));
        const std::string content = ReadAll(path);
        EXPECT_EQ(content, *desEncryptBase64(token, kKey, kIv) + "\n");
        EXPECT_EQ(token_file::Load(path, kKey, kIv), token);
        EXPECT_EQ(token_file::Load(path, "otherkey", kIv), std::nullopt);
    }
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
}

TEST_F(TokenFileTest, ReadsOnlyTheFirstLineAndNothingFromAnEmptyToken) {
    std::ofstream(path, std::ios::binary)
        << *desEncryptBase64("tok", kKey, kIv) << "\r\nsecond line\n";
    EXPECT_EQ(token_file::Load(path, kKey, kIv), "tok");
    // An empty token is still enciphered, as one block of padding, so the file has content and yet
    // gives no token.
    ASSERT_TRUE(token_file::Save(path, "", kKey, kIv));
    EXPECT_EQ(token_file::Load(path, kKey, kIv), std::nullopt);
    EXPECT_EQ(token_file::Load((dir / "missing").string(), kKey, kIv), std::nullopt);
}

// A file cut short by a crash or damaged on the storage gives no token: the login screen then
// asks for the account. A damage that keeps whole blocks and the padding deciphers to other
// bytes, never to the saved token.
TEST_F(TokenFileTest, ATruncatedOrDamagedFileGivesNoTokenOrAnotherOne) {
    // The 41 bytes are padded to 48, six blocks, which makes 64 Base64 characters.
    const std::string token = "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxIn0.c2ln";
    const std::string line = *desEncryptBase64(token, kKey, kIv);
    // The replacement differs from the old character and stays in the Base64 alphabet, so the
    // damage reaches the cipher.
    auto flipped = [&](size_t at) {
        std::string damaged = line;
        damaged[at] = damaged[at] == 'A' ? 'B' : 'A';
        return damaged;
    };
    // Twelve characters decode to 9 bytes, which is not whole blocks. Thirty-two decode to three
    // whole blocks, but the last byte is then the token's own 'J', not padding. The noise gives
    // its length because it begins with a zero byte.
    const struct {
        const char* what;
        std::string content;
    } failing[] = {
        {"empty", ""},
        {"only a line break", "\n"},
        {"cut inside the Base64", line.substr(0, line.size() / 2)},
        {"cut to whole Base64 quads, not whole blocks", line.substr(0, 12)},
        {"padding characters lost", line.substr(0, line.size() - 1) + "\n"},
        {"cut at a whole block", line.substr(0, 32)},
        {"binary noise", std::string("\x00\xff\x10RIFF\n", 8)},
        {"last character damaged", flipped(line.size() - 3)},
    };
    for (const auto& c : failing) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.content;
        EXPECT_EQ(token_file::Load(path, kKey, kIv), std::nullopt) << c.what;
    }
    // Steps of 5 move through all four places of a Base64 group and stop short of the last group.
    // Either no token or a different one passes.
    for (size_t at = 0; at + 4 < line.size(); at += 5) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << flipped(at) << "\n";
        EXPECT_NE(token_file::Load(path, kKey, kIv), token) << "damaged at " << at;
    }
}
