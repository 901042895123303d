#include "Persistence/Settings.h"

void Settings::SetMuted(bool value) {
    if (value == muted) return;
    muted = value;
    Save();
}
