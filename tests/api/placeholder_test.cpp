/*
 * Succeeds whenever the test program compiles, links and runs with GoogleTest.
 */
#include <gtest/gtest.h>
TEST(ApiPlaceholder, Builds) { SUCCEED(); }
