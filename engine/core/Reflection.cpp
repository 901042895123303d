/*
 * Keeps the registry of reflected types and converts JSON values into typed fields. The field
 * readers report a mismatch through LoadContext and return without writing, so a refused value
 * leaves the field as it was. An error is placed by ctx.fieldName, which FieldIndexScope and
 * ReadStructFields lengthen on the way into a value and cut back on the way out. Nested readers
 * depend on that path being restored exactly.
 */
#include "engine/core/Reflection.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/core/Content.h"
#include "engine/core/InputFile.h"

namespace engine {

namespace {
// Built on first use, so types can register during static initialisation whatever the order of the
// source files. The transparent std::less<> lets Find search by string_view without making a
// string.
std::map<std::string, const TypeInfo*, std::less<>>& Registry() {
    static std::map<std::string, const TypeInfo*, std::less<>> r;
    return r;
}
}  // namespace

const FieldInfo* TypeInfo::FindField(std::string_view field) const {
    for (auto& f : fields)
        if (f.name == field) return &f;
    return nullptr;
}

const OperationInfo* TypeInfo::FindOperation(std::string_view op) const {
    for (auto& o : operations)
        if (o.name == op) return &o;
    return nullptr;
}

// Types are compared by address, so each class needs a single TypeInfo. A type counts as being
// itself.
bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

bool TypeRegistry::Register(const TypeInfo& info) {
    // The pointer is stored, not a copy, so the table must outlive its use through the registry. A
    // second type of the same name replaces the first.
    Registry()[info.name] = &info;
    return true;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    auto it = Registry().find(name);
    return it == Registry().end() ? nullptr : it->second;
}

// The map is sorted, so the types come out in name order and not in order of registration.
std::vector<const TypeInfo*> TypeRegistry::All() {
    std::vector<const TypeInfo*> out;
    for (auto& [n, t] : Registry()) out.push_back(t);
    return out;
}

void ContentFieldError(LoadContext& ctx, const std::string& message) {
    ctx.Error(message);
}

bool JsonIsNull(const Json& j) {
    return j.is_null();
}
bool JsonIsInteger(const Json& j) {
    return j.is_number_integer();
}
bool JsonIsString(const Json& j) {
    return j.is_string();
}
bool JsonIsArray(const Json& j) {
    return j.is_array();
}
bool JsonIsObject(const Json& j) {
    return j.is_object();
}
// Test the kind first: get throws on a string, and a fraction would be cut off.
long long JsonInteger(const Json& j) {
    return j.get<long long>();
}
std::string JsonString(const Json& j) {
    return j.get<std::string>();
}
size_t JsonSize(const Json& j) {
    return j.size();
}
// The index must be below JsonSize; the library's constant operator[] does not check it.
const Json& JsonAt(const Json& j, size_t index) {
    return j[index];
}
// Bounded: an error text never carries a whole bad value.
std::string JsonDump(const Json& j) {
    return JsonExcerpt(j);
}
// Null means no such member, or that `j` is no object. A member whose value is JSON null still
// gives a pointer.
const Json* JsonMember(const Json& j, const char* key) {
    if (!j.is_object()) return nullptr;
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
}

namespace {
// False when `j`, a number, lies beyond `max` either way (a double too large for a float
// would become infinite).
bool NumberFits(const Json& j, double max) {
    // Compared as a double, before narrowing: 1e39 is finite here but exceeds the float limit of
    // about 3.4e38.
    double d = j.get<double>();
    return std::isfinite(d) && d <= max && d >= -max;
}
}  // namespace

template <class T>
void ReadNumberField(T& v, const Json& j, LoadContext& ctx) {
    if (!j.is_number()) return ContentFieldError(ctx, "expected a number, got " + JsonExcerpt(j));
    if constexpr (std::is_integral_v<T>) {
        // The test is on how the number was written: 3.0 is stored as floating point and is
        // refused for an integer field.
        if (!j.is_number_integer())
            return ContentFieldError(ctx, "expected an integer, got " + JsonExcerpt(j));
        // Out of the field's range a number would wrap round to some other value.
        bool fits =
            j.is_number_unsigned()
                ? j.get<unsigned long long>() <=
                      static_cast<unsigned long long>(std::numeric_limits<T>::max())
                : j.get<long long>() >= static_cast<long long>(std::numeric_limits<T>::min()) &&
                      (std::is_unsigned_v<T> ||
                       j.get<long long>() <= static_cast<long long>(std::numeric_limits<T>::max()));
        // Numbers stored as unsigned are compared as unsigned, since values from 2^63 up would
        // turn negative as long long. Otherwise the lower limit rejects -1 for an unsigned field,
        // and the upper test is skipped there because the largest unsigned long long would itself
        // become -1 in the cast.
        if (!fits)
            return ContentFieldError(ctx,
                                     "the number " + JsonExcerpt(j) + " does not fit this field");
    } else {
        if (!NumberFits(j, static_cast<double>(std::numeric_limits<T>::max())))
            return ContentFieldError(ctx, "the number " + JsonExcerpt(j) + " is too large");
    }
    v = j.get<T>();
}
// The template's body is in this source file, so other files can link just against the types
// instantiated here. A new numeric field type needs its own line.
template void ReadNumberField(char&, const Json&, LoadContext&);
template void ReadNumberField(signed char&, const Json&, LoadContext&);
template void ReadNumberField(unsigned char&, const Json&, LoadContext&);
template void ReadNumberField(short&, const Json&, LoadContext&);
template void ReadNumberField(unsigned short&, const Json&, LoadContext&);
template void ReadNumberField(int&, const Json&, LoadContext&);
template void ReadNumberField(unsigned&, const Json&, LoadContext&);
template void ReadNumberField(long&, const Json&, LoadContext&);
template void ReadNumberField(unsigned long&, const Json&, LoadContext&);
template void ReadNumberField(long long&, const Json&, LoadContext&);
template void ReadNumberField(unsigned long long&, const Json&, LoadContext&);
template void ReadNumberField(float&, const Json&, LoadContext&);
template void ReadNumberField(double&, const Json&, LoadContext&);
template void ReadNumberField(long double&, const Json&, LoadContext&);

// No conversion is made: 0, 1 and "true" are refused.
void FieldTraits<bool>::Read(bool& v, const Json& j, LoadContext& ctx) {
    if (!j.is_boolean())
        return ContentFieldError(ctx, "expected true or false, got " + JsonExcerpt(j));
    v = j.get<bool>();
}

void FieldTraits<std::string>::Read(std::string& v, const Json& j, LoadContext& ctx) {
    if (!j.is_string()) return ContentFieldError(ctx, "expected a string, got " + JsonExcerpt(j));
    v = j.get<std::string>();
}

// Reads an array of minCount to maxCount numbers, or a bare number when one is enough. `out` needs
// room for maxCount floats. Elements not given are left alone, so callers preset their defaults;
// on failure some may already be written, so callers pass a local array.
bool ReadFloats(const Json& j, float* out, int minCount, int maxCount) {
    constexpr double FLOAT_MAX = std::numeric_limits<float>::max();
    if (j.is_number() && minCount <= 1) {
        if (!NumberFits(j, FLOAT_MAX)) return false;
        out[0] = j.get<float>();
        return true;
    }
    if (!j.is_array()) return false;
    int n = static_cast<int>(j.size());
    if (n < minCount || n > maxCount) return false;
    for (int i = 0; i < n; ++i) {
        if (!j[static_cast<size_t>(i)].is_number() ||
            !NumberFits(j[static_cast<size_t>(i)], FLOAT_MAX))
            return false;
        out[i] = j[static_cast<size_t>(i)].get<float>();
    }
    return true;
}

void FieldTraits<Quaternion>::Read(Quaternion& q, const Json& j, LoadContext& ctx) {
    // A bare number is a turn about z in degrees, the short form for 2D: 90 means the same as [0,
    // 0, 90].
    if (j.is_number()) {
        q = Quaternion::Euler(0, 0, j.get<float>());
        return;
    }
    if (j.is_object() && j.contains("quat")) {
        float f[4] = {};
        if (!ReadFloats(j["quat"], f, 4, 4)) return ctx.Error("expected {\"quat\": [x, y, z, w]}");
        // Scaled to unit length, so the four numbers in the file need not be exact.
        q = Quaternion{f[0], f[1], f[2], f[3]}.Normalized();
        return;
    }
    float e[3] = {};
    if (!ReadFloats(j, e, 3, 3))
        return ctx.Error("expected degrees about z or [x, y, z] degrees, got " + JsonExcerpt(j));
    q = Quaternion::Euler(e[0], e[1], e[2]);
}

void FieldTraits<Color>::Read(Color& c, const Json& j, LoadContext& ctx) {
    if (j.is_string()) {
        if (!Color::TryParseHtml(j.get<std::string>().c_str(), c))
            ctx.Error("bad colour " + JsonExcerpt(j));
        return;
    }
    // Alpha is preset to 1, so [1, 0, 0] gives opaque red. Components are not held to 0..1.
    float f[4] = {0, 0, 0, 1};
    if (!ReadFloats(j, f, 3, 4))
        return ctx.Error("expected \"#rrggbb\" or [r, g, b, a], got " + JsonExcerpt(j));
    c = {f[0], f[1], f[2], f[3]};
}

// Reads six or eight hex digits, the '#' being optional. "#ff8000" gives the bytes 255, 128, 0 and
// the preset alpha 255, hence about (1, 0.502, 0, 1). `out` is written after all digits have
// passed, and null text fails as an empty string does.
bool Color::TryParseHtml(const char* text, Color& out) {
    std::string s = text ? text : "";
    if (!s.empty() && s[0] == '#') s.erase(0, 1);
    if (s.size() != 6 && s.size() != 8) return false;
    unsigned v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < s.size() / 2; ++i) {
        unsigned b = 0;
        for (int k = 0; k < 2; ++k) {
            char ch = s[i * 2 + static_cast<size_t>(k)];
            int d = (ch >= '0' && ch <= '9')   ? ch - '0'
                    : (ch >= 'a' && ch <= 'f') ? ch - 'a' + 10
                    : (ch >= 'A' && ch <= 'F') ? ch - 'A' + 10
                                               : -1;
            if (d < 0) return false;
            b = b * 16 + static_cast<unsigned>(d);
        }
        v[i] = b;
    }
    auto unit = [](unsigned byte) { return static_cast<float>(byte) / 255.0f; };
    out = {unit(v[0]), unit(v[1]), unit(v[2]), unit(v[3])};
    return true;
}

// Only the old length is saved: "notes" becomes "notes[2]" and is cut back to 5 characters at the
// end. Nested scopes must therefore end in reverse order, as local variables do.
FieldIndexScope::FieldIndexScope(LoadContext& c, size_t index) : ctx(c), saved(c.fieldName.size()) {
    ctx.fieldName += "[" + std::to_string(index) + "]";
}
FieldIndexScope::~FieldIndexScope() {
    ctx.fieldName.resize(saved);
}

void ReadStructFields(const Json& j, LoadContext& ctx, const std::vector<std::string>& names,
                      const std::function<bool(const std::string&, const Json&)>& readOne) {
    for (auto& [key, value] : j.items()) {
        size_t saved = ctx.fieldName.size();
        ctx.fieldName += "." + key;
        // readOne returns false for a key it does not know; a bad value under a known key is its
        // own to report. The error must come before the resize, while the path still ends in this
        // key.
        if (!readOne(key, value)) ctx.Error("unknown field");
        ctx.fieldName.resize(saved);
    }
}

}  // namespace engine
