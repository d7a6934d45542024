#include <gtest/gtest.h>

#include <string>

#include "app/login/user_login.h"

using namespace app;

TEST(DeepLinkTest, TheCodeIsTheQueryWithEveryKeyRemoved) {
    const struct {
        const char* link;
        const char* code;
    } cases[] = {
        {"sorvanta://login?code=abc123", "abc123"},
        {"sorvanta://login?code=abc&school=7?ignored", "abc&school=7"},
        {"sorvanta://login?cocode=de=x", "x"},  // a removal that brings a key together
        {"sorvanta://login?", ""},
        {"?code=code=", ""},
        {"sorvanta://login?codex=1", "codex=1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        const auto query = DeepLinkQuery(c.link);
        ASSERT_TRUE(query);
        EXPECT_EQ(SsoCode(*query), c.code);
    }
    EXPECT_EQ(DeepLinkQuery("sorvanta://login"), std::nullopt);
}

// A link is whatever was opened: a long one of nested keys reads in one pass, not one pass per
// key (which took minutes here).
TEST(DeepLinkTest, ALongLinkOfNestedKeysReadsInOnePass) {
    constexpr size_t kDepth = 400000;
    std::string query;
    for (size_t i = 0; i < kDepth; ++i) query += "co";
    query += "X";
    for (size_t i = 0; i < kDepth; ++i) query += "de=";
    // The X splits every key in two, so nothing is removed...
    EXPECT_EQ(SsoCode(query), query);
    // ...until it goes, and the keys close up one by one.
    query.erase(2 * kDepth, 1);
    EXPECT_EQ(SsoCode(query), "");
}
