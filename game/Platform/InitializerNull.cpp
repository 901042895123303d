#include "Platform/InitializerNull.h"

namespace Platform {

RONDO_REGISTER(InitializerNull);

void InitializerNull::Reflect(engine::TypeBuilder& t) {
    t.Field("simulateDuration", &InitializerNull::simulateDuration);
}

engine::Routine InitializerNull::Initialize() {
    // Read now: the routine may outlive a later change of the field.
    float duration = simulateDuration;
    if (duration > 0) co_await engine::WaitForSecondsRealtime(duration);
}

}  // namespace Platform
