/*
 * Records the first review request and saves it; later calls change nothing.
 */
#include "Persistence/PlatformSettings.h"

#include "engine/core/DateTime.h"

void PlatformSettings::SetRequestedReview(bool value) {
    if (!value || requestedReview) return;
    requestedReview = true;
    requestTimeStamp = engine::DateTime::UtcNow().ticks;
    Save();
}
