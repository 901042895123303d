/*
 * Stores the review flag and its time as a pair: the setter fills both before one save, and a
 * repeated request returns early, so the first time stamp stays.
 */
#include "Persistence/PlatformSettings.h"

#include <nlohmann/json.hpp>

#include "engine/core/DateTime.h"

void PlatformSettings::SetRequestedReview(bool value) {
    if (!value || requestedReview) return;
    requestedReview = true;
    requestTimeStamp = engine::DateTime::UtcNow().ticks;
    Save();
}

void PlatformSettings::WriteFields(OrderedJson& out) const {
    out["requestedReview"] = requestedReview;
    out["requestTimeStamp"] = requestTimeStamp;
}

void PlatformSettings::ReadFields(const Json& in) {
    ReadField(in, "requestedReview", requestedReview);
    ReadField(in, "requestTimeStamp", requestTimeStamp);
}
