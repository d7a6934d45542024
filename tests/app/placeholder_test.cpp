/*
 * Passes once the test program compiles, links and starts; it checks nothing else.
 */
#include <gtest/gtest.h>
TEST(AppPlaceholder, Builds) { SUCCEED(); }
