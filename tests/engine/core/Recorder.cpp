/*
 * Registers the three test classes of Recorder.h with the engine.
 */
#include "Recorder.h"

namespace coretest {
RONDO_REGISTER(Recorder);
RONDO_REGISTER(TestConfig);
RONDO_REGISTER(ConfigUser);
}  // namespace coretest
