#include "Platform/LocaleNull.h"

namespace Platform {
RONDO_REGISTER(LocaleNull);
}  // namespace Platform
