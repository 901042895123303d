// Shared main of the test executables: quiet engine log unless RONDO_TEST_LOG is set.
#include <cstdlib>

#include <gtest/gtest.h>

#include "engine/core/Log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!std::getenv("RONDO_TEST_LOG")) engine::Debug::SetQuiet(true);
    return RUN_ALL_TESTS();
}
