/*
 * Prints a key's time to ten decimals, with its hash.
 */
#include "Game/Timing/TimedObject.h"

#include "engine/core/Format.h"

std::string TimedObject::ToString() const {
    return engine::Format("TimedObject: t={0:f10} #{1}", _time, _hash);
}
