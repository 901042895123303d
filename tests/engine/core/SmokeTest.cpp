/*
 * Passes once the test program builds, links and starts.
 */
#include "support/EngineFixture.h"
TEST(Smoke, Builds) { SUCCEED(); }
