/*
 * Registers the file manager that stores nothing through the engine's macro.
 */
#include "Platform/FileManagerNull.h"

namespace Platform {
RONDO_REGISTER(FileManagerNull);
}  // namespace Platform
