/*
 * Converts between calendar fields and a single count of 100 ns ticks, and reads, formats and
 * parses times in that form. FromParts packs fields into ticks through DaysFromCivil, while Year,
 * Month, Day and ToString unpack them through its inverse, CivilFromDays, so the two must change
 * together. Now builds on UtcNow, which follows the engine's frame clock in a headless run and the
 * system clock otherwise. TryParseIso checks text by shape, then by range, then by a round trip
 * through ticks.
 */
#include "engine/core/DateTime.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "engine/core/EngineInternal.h"

namespace engine {

namespace {
// Days from 0001-01-01 to y-m-d, proleptic Gregorian calendar.
int64_t DaysFromCivil(int y, int m, int d) {
    // January and February count as months 10 and 11 of the year before, so a leap day falls at
    // the very end of a year and shifts no later month.
    y -= m <= 2;
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    int64_t yoe = y - era * 400;
    // Day of the year counted from March 1st, which gives 0; January 1st gives (153 * 10 + 2) / 5
    // + 0 = 306.
    int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    int64_t daysFrom0000_03_01 = era * 146097 + doe;
    return daysFrom0000_03_01 - 306;  // 0001-01-01 is day 306 after 0000-03-01
}

void CivilFromDays(int64_t days, int& y, int& m, int& d) {
    int64_t z = days + 306;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    // Leap days are taken out before dividing by 365. On the last day of an era, doe = 146096,
    // this is (146096 - 100 + 4 - 1) / 365 = 399; without the last term it would be 400, a year
    // too many.
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

int64_t LocalOffsetSeconds(time_t t) {
    std::tm local{};
    localtime_r(&t, &local);
    return local.tm_gmtoff;
}
}  // namespace

// Fields are not range-checked: a day past the month's end runs on, so February 31st 2023 becomes
// March 3rd. TryParseIso relies on this.
DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, int second, int ms,
                             DateTimeKind kind) {
    int64_t days = DaysFromCivil(year, month, day);
    int64_t secs = days * 86400 + hour * 3600 + minute * 60 + second;
    return {secs * TICKS_PER_SECOND + int64_t(ms) * 10'000, kind};
}

DateTime DateTime::UtcNow() {
    if (Engine::HasCurrent() && Engine::Current().options().headless) {
        // Headless runs are repeatable: the wall clock starts at a fixed instant and moves
        // with the frames.
        auto& e = EngineCore::Current();
        return e.app.wallStart.AddSeconds(e.clock.unscaledTime);
    }
    auto now = std::chrono::system_clock::now().time_since_epoch();
    auto us = std::chrono::duration_cast<std::chrono::microseconds>(now).count();
    return {UNIX_EPOCH_TICKS + us * 10, DateTimeKind::Utc};
}

DateTime DateTime::Now() {
    DateTime utc = UtcNow();
    // Headless runs read local time equal to UTC so that files do not depend on the machine.
    if (Engine::HasCurrent() && Engine::Current().options().headless)
        return {utc.ticks, DateTimeKind::Local};
    auto t = static_cast<time_t>(utc.ToUnixSeconds());
    // The offset is the one in force at that instant, so daylight saving is followed.
    // ToUnixSeconds takes ticks as UTC whatever their kind, so give it a UtcNow value, not this
    // one.
    return {utc.ticks + LocalOffsetSeconds(t) * TICKS_PER_SECOND, DateTimeKind::Local};
}

int DateTime::Year() const {
    int y, m, d;
    CivilFromDays(ticks / TICKS_PER_DAY, y, m, d);
    return y;
}
int DateTime::Month() const {
    int y, m, d;
    CivilFromDays(ticks / TICKS_PER_DAY, y, m, d);
    return m;
}
int DateTime::Day() const {
    int y, m, d;
    CivilFromDays(ticks / TICKS_PER_DAY, y, m, d);
    return d;
}

std::string DateTime::ToString(std::string_view format) const {
    if (format.empty()) format = "MM/dd/yyyy HH:mm:ss";
    int y, mo, d;
    CivilFromDays(ticks / TICKS_PER_DAY, y, mo, d);
    std::string out;
    auto pad = [&](int v, int width) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%0*d", width, v);
        out += buf;
    };
    for (size_t i = 0; i < format.size();) {
        char c = format[i];
        size_t n = 1;
        while (i + n < format.size() && format[i + n] == c) ++n;
        switch (c) {
            case 'y':
                // Three letters act as two: 2026 gives 26 for yyy, while yyyyy gives 02026.
                n >= 4 ? pad(y, static_cast<int>(n)) : pad(y % 100, n >= 2 ? 2 : 1);
                break;
            case 'M':
                pad(mo, n >= 2 ? 2 : 1);
                break;
            case 'd':
                pad(d, n >= 2 ? 2 : 1);
                break;
            case 'H':
                pad(Hour(), n >= 2 ? 2 : 1);
                break;
            case 'h':
                pad(Hour() % 12 == 0 ? 12 : Hour() % 12, n >= 2 ? 2 : 1);
                break;
            case 'm':
                pad(Minute(), n >= 2 ? 2 : 1);
                break;
            case 's':
                pad(Second(), n >= 2 ? 2 : 1);
                break;
            case 'f': {
                int64_t frac = ticks % TICKS_PER_SECOND;
                int digits = static_cast<int>(std::min<size_t>(n, 7));
                // Drops digits without rounding: 1234567 ticks with fff lose four digits and print
                // 123.
                for (int k = digits; k < 7; ++k) frac /= 10;
                pad(static_cast<int>(frac), digits);
                break;
            }
            case 't':
                out += Hour() < 12 ? (n >= 2 ? "AM" : "A") : (n >= 2 ? "PM" : "P");
                break;
            case '\'':
            case '"': {
                size_t end = format.find(c, i + 1);
                if (end == std::string_view::npos) end = format.size();
                out.append(format.substr(i + 1, end - i - 1));
                // The run length is replaced by the length of the quoted text plus both quotes.
                // With no closing quote the rest is copied and i lands past the end, which stops
                // the loop.
                n = end - i + 1;
                break;
            }
            case '\\':
                if (i + 1 < format.size()) out += format[i + 1];
                n = 2;
                break;
            default:
                out.append(n, c);
        }
        i += n;
    }
    return out;
}

bool DateTime::TryParseIso(std::string_view text, DateTime& out) {
    // Exactly "yyyy-MM-dd" or "yyyy-MM-ddTHH:mm:ss": no signs, spaces or trailing text.
    constexpr std::string_view SHAPE = "dddd-dd-ddTdd:dd:dd";
    if (text.size() != 10 && text.size() != SHAPE.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i], want = SHAPE[i];
        bool ok = want == 'd'   ? (c >= '0' && c <= '9')
                  : want == 'T' ? (c == 'T' || c == ' ')
                                : c == want;
        if (!ok) return false;
    }
    auto num = [&](size_t at, size_t n) {
        int v = 0;
        for (size_t i = at; i < at + n; ++i) v = v * 10 + (text[i] - '0');
        return v;
    };
    int y = num(0, 4), mo = num(5, 2), d = num(8, 2), h = 0, mi = 0, s = 0;
    if (text.size() > 10) {
        h = num(11, 2);
        mi = num(14, 2);
        s = num(17, 2);
    }
    // Checked before FromParts, whose month arithmetic needs 1 to 12. Second 60 is refused, and
    // year 0 would lie before tick 0.
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59 || y < 1) return false;
    DateTime t = FromParts(y, mo, d, h, mi, s, 0, DateTimeKind::Utc);
    // A day the month does not have (February 31st) comes back as another date.
    if (t.Year() != y || t.Month() != mo || t.Day() != d) return false;
    out = t;
    return true;
}

}  // namespace engine
