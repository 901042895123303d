// Formatting, text encodings, Base64, dates, events.

#include <charconv>
#include <cmath>
#include <cstring>
#include <random>

#include <gtest/gtest.h>

#include "engine/core/DateTime.h"
#include "engine/core/Event.h"
#include "engine/core/Format.h"
#include "engine/core/FormatDouble.h"
#include "engine/core/Text.h"

using namespace engine;

namespace {

// Checks the engine's basic data helpers against fixed answers: text formatting, shortest printing
// of doubles, UTF-16 and Base64 conversion, dates counted in ticks, and events. The conversions
// are run in both directions where there are two, and malformed input is tried beside the good.
// The event tests depend on lifetimes and on the order of calls, since a handler is removed when
// its Subscription object goes.
TEST(Format, PlaceholdersAndSpecifiers) {
    struct Case {
        std::string expected;
        std::string actual;
    };
    DateTime d = DateTime::FromParts(2026, 3, 7, 9, 5, 2);
    // Doubled braces come out as single ones, and a placeholder without an argument stays as
    // written. In {0,3} the number is a width: positive pads on the left and negative on the
    // right.
    const Case cases[] = {
        {"a=1 b=two", Format("a={0} b={1}", 1, "two")},
        {"2 1 2", Format("{1} {0} {1}", 1, 2)},
        {"0.1000000000", Format("{0:f10}", 0.1)},
        {"3.14", Format("{0:F2}", 3.14159)},
        {"10.3", Format("{0}", 10.3)},
        {"0.25", Format("{0}", 0.25f)},
        {"007", Format("{0:D3}", 7)},
        {"1,234.50", Format("{0:N2}", 1234.5)},
        {"ff", Format("{0:x}", 255)},
        {"True False", Format("{0} {1}", true, false)},
        {"2026-03-07 09:05:02", Format("{0:yyyy-MM-dd HH:mm:ss}", d)},
        {"03/07/2026 09:05:02", Format("{0}", d)},
        {"{0} {literal}", Format("{{0}} {{literal}}", 5)},
        {"[  x][x  ]", Format("[{0,3}][{0,-3}]", "x")},
        {"{3} missing", Format("{3} missing", 1)},
        {"1E-05", Format("{0}", 0.00001)},
    };
    for (auto& c : cases) EXPECT_EQ(c.actual, c.expected);
}

// The browser build formats doubles by printf alone; it must write what std::to_chars writes,
// including whole numbers beyond 2^53 (exact digits) and the fixed/exponent choice.
TEST(Format, PrintfDoublesMatchToChars) {
    // Without a format argument to_chars writes the shortest text that reads back as the same
    // double. It adds no terminator, so the string is built from the two pointers.
    auto expected = [](double v) {
        char buf[64];
        auto res = std::to_chars(buf, buf + sizeof buf, v);
        return std::string(buf, res.ptr);
    };
    // Has values on both sides of the choice between fixed and exponent form. For example
    // 12345678901234567890.0 prints as 12345678901234567168, the double's exact value, since that
    // is shorter than the form with an exponent.
    const double table[] = {0.1,       100,
                            1e20,      1e21,
                            1e-5,      0.0001,
                            123456789, 1e16,
                            -2.25,     1e300,
                            5e-324,    0.30000000000000004,
                            123e-20,   12345678901234567890.0,
                            1e15};
    for (double v : table) EXPECT_EQ(ShortestRoundTripPrintf(v), expected(v)) << v;
    // The fixed seed gives the same numbers in every run, so a failure can be repeated.
    std::mt19937_64 random(7);
    for (int i = 0; i < 20000; ++i) {
        // Random bits, not random values, reach all exponents, very small and very large numbers
        // alike. The bits can also form infinities and NaNs, which are skipped below together with
        // both zeros.
        uint64_t bits = random();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        if (!std::isfinite(v) || v == 0) continue;
        ASSERT_EQ(ShortestRoundTripPrintf(v), expected(v));
    }
}

TEST(Text, Utf16RoundTripsInBothByteOrders) {
    const std::string samples[] = {"", "abc", "Grüße, 世界", "emoji 🎵 note"};
    for (auto& s : samples) {
        // The musical note lies beyond U+FFFF and takes two units, so the last sample has 13 units
        // from 15 bytes of UTF-8.
        std::u16string u = Text::Utf8ToUtf16(s);
        Bytes le = Text::EncodeUtf16LE(u), be = Text::EncodeUtf16BE(u);
        EXPECT_EQ(Text::Utf16ToUtf8(Text::DecodeUtf16LE(le.data(), le.size())), s);
        EXPECT_EQ(Text::Utf16ToUtf8(Text::DecodeUtf16BE(be.data(), be.size())), s);
        EXPECT_EQ(Text::Utf16Length(s), u.size());
    }
    // The high byte comes first and no byte order mark is put in front.
    Bytes be = Text::EncodeUtf16BE(u"A");
    EXPECT_EQ(be, (Bytes{0x00, 0x41}));
    EXPECT_EQ(Text::Utf8ToUtf16("\xff"), u"\uFFFD")
        << "a bad byte becomes the replacement character";
    // Half of a surrogate pair has no UTF-8 form, so it too becomes U+FFFD, here spelled as its
    // three bytes.
    EXPECT_EQ(Text::Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

// Three bytes become four characters, and a shorter last group is padded: "f" gives Zg== and "fo"
// gives Zm8=.
TEST(Text, Base64) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}};
    for (auto& [plain, coded] : cases) {
        EXPECT_EQ(Text::ToBase64(reinterpret_cast<const uint8_t*>(plain.data()), plain.size()),
                  coded);
        Bytes back;
        ASSERT_TRUE(Text::FromBase64(coded, back));
        EXPECT_EQ(std::string(back.begin(), back.end()), plain);
    }
    Bytes out;
    // In turn: a length that is no multiple of four, a lone character that holds only six bits, a
    // character outside the alphabet, padding before the end, and padding at the start.
    for (const char* bad : {"Zg=", "Z===", "Zm9v!", "Zg==Zg==", "=Zg="})
        EXPECT_FALSE(Text::FromBase64(bad, out)) << bad;
}

TEST(DateTime, TicksSinceYearOne) {
    EXPECT_EQ(DateTime::FromParts(1, 1, 1).ticks, 0);
    EXPECT_EQ(DateTime::FromParts(1970, 1, 1).ticks, DateTime::UNIX_EPOCH_TICKS);
    DateTime d = DateTime::FromParts(2024, 2, 29, 23, 59, 58, 250);
    EXPECT_EQ(d.Year(), 2024);
    EXPECT_EQ(d.Month(), 2);
    EXPECT_EQ(d.Day(), 29);
    EXPECT_EQ(d.Hour(), 23);
    EXPECT_EQ(d.Second(), 58);
    EXPECT_EQ(d.Millisecond(), 250);
    // 23:59:58.250 plus two seconds passes midnight. The 29th is the last day of February 2024, so
    // the date moves to 1 March and the milliseconds stay.
    EXPECT_EQ(d.AddSeconds(2).ToString("yyyy-MM-dd HH:mm:ss.fff"), "2024-03-01 00:00:00.250");
    DateTime parsed;
    ASSERT_TRUE(DateTime::TryParseIso("2026-12-22T23:20:31", parsed));
    EXPECT_EQ(parsed.ToString("yyyy-MM-dd HH:mm:ss"), "2026-12-22 23:20:31");
    EXPECT_FALSE(DateTime::TryParseIso("2026-13-01T00:00:00", parsed));
    EXPECT_FALSE(DateTime::TryParseIso("yesterday", parsed));
    // Days the month lacks, signs, blanks and trailing text are malformed too.
    for (const char* bad :
         {"2026-02-31T00:00:00", "2025-02-29", "2026-04-31", "2026-01-01T12:00:00Z", " 2026-01-01",
          "+2026-01-01", "2026-1-01", "0000-01-01", "2026-01-01T24:00:00"})
        EXPECT_FALSE(DateTime::TryParseIso(bad, parsed)) << bad;
    // A date without a time means midnight. The same day in 2025 is refused above, as that is no
    // leap year.
    ASSERT_TRUE(DateTime::TryParseIso("2024-02-29", parsed));
    EXPECT_EQ(parsed.ToString("yyyy-MM-dd HH:mm:ss"), "2024-02-29 00:00:00");
}

// The inner block ends b's life between the two calls: 1 reaches both handlers and gives 1 and 10,
// while 2 reaches only a.
TEST(Event, SubscribersLeaveWhenTheirSubscriptionGoes) {
    Event<int> e;
    std::vector<int> seen;
    auto a = e.Subscribe([&](int v) { seen.push_back(v); });
    {
        auto b = e.Subscribe([&](int v) { seen.push_back(v * 10); });
        e.Invoke(1);
    }
    e.Invoke(2);
    EXPECT_EQ(seen, (std::vector<int>{1, 10, 2}));
}

TEST(Event, HandlersMayUnsubscribeAndSubscribeWhileItRuns) {
    Event<> e;
    std::vector<std::string> seen;
    // Declared before the handlers because the first one refers to second and added, which are
    // assigned only later.
    Subscription first, second, added;
    first = e.Subscribe([&] {
        seen.push_back("first");
        second.Unsubscribe();
        added = e.Subscribe([&] { seen.push_back("added"); });
    });
    second = e.Subscribe([&] { seen.push_back("second"); });
    e.Invoke();
    EXPECT_EQ(seen, (std::vector<std::string>{"first"}))
        << "removed skipped, added waits for the next call";
    seen.clear();
    // Without this the handler added in the first call would be heard in the second. That call
    // subscribes a new one, which again has to wait.
    added.Unsubscribe();
    e.Invoke();
    EXPECT_EQ(seen, (std::vector<std::string>{"first"}));
}

TEST(Event, ASubscriptionOutlivingItsEventIsHarmless) {
    // Lives outside the block, so that the event is destroyed first.
    Subscription s;
    {
        Event<> e;
        s = e.Subscribe([] {});
    }
    // active() says that the subscription has not been given up, not that its event still exists.
    EXPECT_TRUE(s.active());
    s.Unsubscribe();  // the event is gone: nothing to remove, nothing to crash
    EXPECT_FALSE(s.active());
}

}  // namespace
