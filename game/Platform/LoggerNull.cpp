#include "Platform/LoggerNull.h"

namespace Platform {
RONDO_REGISTER(LoggerNull);
}  // namespace Platform
