/*
 * Registers the initializer and gives it a routine that ends without waiting.
 */
#include "Platform/iOS/InitializerIOS.h"

namespace Platform::iOS {

RONDO_REGISTER(InitializerIOS);

engine::Routine InitializerIOS::Initialize() {
    // Makes the function a coroutine, which supplies the returned Routine.
    co_return;
}

}  // namespace Platform::iOS
