// A trace line is written without the JSON library, and must read byte for byte as the library
// writes the same object: every kind of value, numbers at the edges of their range, texts that
// need escaping or are not UTF-8, nested lists and a key given twice.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Trace.h"

using namespace engine;

namespace {

// Compares the text Trace::Text writes for a record with the dump of an ordered_json object
// holding the same fields, so the library itself supplies the expected bytes. Library converts one
// value and calls itself for the items of a list; AsTheLibraryWritesIt gathers the converted
// fields in order and dumps them. A last record is built field by field and checked against a
// literal.
nlohmann::ordered_json Library(const TraceValue& v) {
    switch (v.kind()) {
        case TraceValue::Kind::Null:
            return nullptr;
        case TraceValue::Kind::Bool:
            return v.AsBool();
        case TraceValue::Kind::Int:
            return v.AsInt();
        case TraceValue::Kind::Unsigned:
            return v.AsUnsigned();
        case TraceValue::Kind::Number:
            return v.AsNumber();
        case TraceValue::Kind::Text:
            return v.AsText();
        case TraceValue::Kind::List:
            break;
    }
    // Made an array from the start: a default json value is null, so an empty list would dump as
    // null instead of [].
    auto list = nlohmann::ordered_json::array();
    for (const TraceValue& item : v.Items()) list.push_back(Library(item));
    return list;
}

std::string AsTheLibraryWritesIt(const TraceRecord& record) {
    auto line = nlohmann::ordered_json::object();
    // Assigning through [] makes a repeated key overwrite the earlier value in its old place: a=1,
    // b=2, a=3 dumps as {"a":3,"b":2}.
    for (const auto& [key, value] : record.Fields()) line[key] = Library(value);
    // Indent -1 keeps everything on one line, false leaves UTF-8 unescaped, and replace puts
    // U+FFFD for broken bytes where the default handler would throw.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace

TEST(TraceText, EveryLineReadsAsTheJsonLibraryWritesIt) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    // Texts holding a NUL are given a length, since a bare literal would end at it. The library
    // writes NaN and both infinities as null.
    const TraceRecord records[] = {
        {},
        {{"kind", "note"}, {"clock", 1.5}, {"frame", int64_t{72000}}, {"hit", true}},
        {{"min", std::numeric_limits<int64_t>::min()},
         {"max", std::numeric_limits<int64_t>::max()},
         {"umax", std::numeric_limits<uint64_t>::max()},
         {"zero", 0},
         {"small", int8_t{-7}}},
        {{"n", 0.0},
         {"neg", -0.0},
         {"tenth", 0.1},
         {"third", 1.0 / 3},
         {"tiny", 1e-7},
         {"big", 1e21},
         {"e16", 1e16},
         {"denormal", 5e-324},
         {"largest", std::numeric_limits<double>::max()},
         {"whole", 123456789.0},
         {"float", 0.1f},
         {"nan", std::nan("")},
         {"inf", inf},
         {"-inf", -inf}},
        {{"plain", "Level14/Emitter (2)"},
         {"empty", ""},
         {"quote", "say \"hi\""},
         {"slash", "a\\b/c"},
         {"controls", std::string("\x01\b\f\n\r\t\x1f", 7)},
         {"nul", std::string("a\0b", 3)},
         {"del", "\x7f"},
         {"utf8", "caf\xc3\xa9 \xe2\x99\xaa"},
         {"broken", "ab\xff\xc3(\xe2\x82"},
         {"key \"quoted\"\n", 1}},
        {{"list", {1, 2.5, "x", TraceValue(), false, {int64_t{-1}, {}}}}, {"none", TraceValue()}},
        {{"a", 1}, {"b", 2}, {"a", 3}},
    };
    for (const TraceRecord& r : records) EXPECT_EQ(Trace::Text(r), AsTheLibraryWritesIt(r));
    TraceRecord built;
    built["v"] = TraceValue::array();
    built["v"].push_back(0.25);
    built["w"] = "x";
    EXPECT_EQ(Trace::Text(built), R"({"v":[0.25],"w":"x"})");
}
