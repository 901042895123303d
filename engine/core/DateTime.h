#pragma once
// Dates and times as ticks of 100 ns since 0001-01-01 00:00:00, with a kind (UTC or local).

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

enum class DateTimeKind { Unspecified, Utc, Local };

struct DateTime {
    int64_t ticks = 0;
    DateTimeKind kind = DateTimeKind::Unspecified;

    static constexpr int64_t TICKS_PER_SECOND = 10'000'000;
    static constexpr int64_t TICKS_PER_DAY = TICKS_PER_SECOND * 86400;
    // Ticks at 1970-01-01 00:00:00.
    static constexpr int64_t UNIX_EPOCH_TICKS = 621355968000000000LL;

    static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0,
                              int second = 0, int millisecond = 0,
                              DateTimeKind kind = DateTimeKind::Unspecified);

    // The engine's wall clock: the real clock in windowed play, a fixed start that advances
    // with the frames in headless runs.
    static DateTime UtcNow();
    static DateTime Now();

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const { return static_cast<int>((ticks / (TICKS_PER_SECOND * 3600)) % 24); }
    int Minute() const { return static_cast<int>((ticks / (TICKS_PER_SECOND * 60)) % 60); }
    int Second() const { return static_cast<int>((ticks / TICKS_PER_SECOND) % 60); }
    int Millisecond() const { return static_cast<int>((ticks / 10'000) % 1000); }
    double ToUnixSeconds() const { return double(ticks - UNIX_EPOCH_TICKS) / TICKS_PER_SECOND; }
    DateTime AddSeconds(double s) const {
        return {ticks + static_cast<int64_t>(s * TICKS_PER_SECOND), kind};
    }

    // Custom format with yyyy, yy, MM, M, dd, d, HH, H, hh, h, mm, m, ss, s, fff, tt; quoted
    // text and other characters copied. An empty format gives "MM/dd/yyyy HH:mm:ss".
    std::string ToString(std::string_view format = {}) const;
    // "yyyy-MM-ddTHH:MM:SS" (and a space instead of T); false when malformed.
    static bool TryParseIso(std::string_view text, DateTime& out);

    bool operator==(const DateTime& o) const { return ticks == o.ticks; }
    auto operator<=>(const DateTime& o) const { return ticks <=> o.ticks; }
};

}  // namespace engine
