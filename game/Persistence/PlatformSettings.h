#pragma once
// Whether and when the player was asked for a review. The flag is never cleared.

#include <cstdint>

#include "Persistence/SingletonFile.h"

class PlatformSettings : public SingletonFile<PlatformSettings> {
public:
    PlatformSettings() { LoadOrCreate(); }

    // True only with a time stamp: a flag without one (a hand-edited file) reads false.
    bool RequestedReview() const { return requestedReview && requestTimeStamp != 0; }
    // Only true, and only once: sets the flag, stamps the UTC time in ticks and saves.
    void SetRequestedReview(bool value);
    int64_t RequestTimeStamp() const { return requestTimeStamp; }

    void Initialize() override {
        requestedReview = false;
        requestTimeStamp = 0;
    }

protected:
    void WriteFields(OrderedJson& out) const override;
    void ReadFields(const Json& in) override;

private:
    bool requestedReview = false;
    int64_t requestTimeStamp = 0;
};
