/*
 * Moves an object's fields to and from JSON text in one file. Save goes through Serialize and the
 * derived WriteFields; Load reads the text and passes it to Deserialize, which hands the parsed
 * object to ReadFields. The ReadField overloads check type and range before they assign, so one
 * bad value costs that field and not the whole file.
 */
#include "Persistence/SavedData.h"

#include <nlohmann/json.hpp>

#include <cxxabi.h>

#include <cstdlib>
#include <limits>

#include "Platform/Locator.h"
#include "engine/core/InputFile.h"
#include "engine/core/Log.h"

namespace {
const int INDENT = 4;

// The integer in `j`, when it is one that fits an int64_t.
bool AsInt64(const nlohmann::json& j, int64_t& out) {
    // Tested first because the JSON library counts unsigned numbers as integers too, and a value
    // above the int64_t maximum would wrap in the cast. Fractions such as 1.5 match neither test
    // and give false.
    if (j.is_number_unsigned()) {
        auto u = j.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return false;
        out = static_cast<int64_t>(u);
        return true;
    }
    if (!j.is_number_integer()) return false;
    out = j.get<int64_t>();
    return true;
}
}  // namespace

std::string SavedData::ClassName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    // The demangler allocates its result with malloc, so it is released with free once copied;
    // free accepts the null of a failed call.
    std::free(demangled);
    // Template arguments go first, since they may hold "::" themselves: "A::B<C::D>" becomes
    // "A::B" and then "B".
    name = name.substr(0, name.find('<'));
    size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

bool SavedData::Load() {
    Platform::IFileManager& files = Platform::Locator::File();
    std::string path = SavePath();
    // A missing file, as on a first run, is no error: it gives no warning and nothing is set
    // aside.
    if (!files.Exists(path)) return false;
    std::optional<std::string> text = files.Read(path);
    if (text && Deserialize(*text)) return true;
    // Unreadable: moved aside before anything can be written over it.
    std::string kept = files.SetAside(path);
    if (!kept.empty())
        engine::Debug::LogWarning("Load Game: '" + path + "' cannot be read; it is kept as '" +
                                  kept + "' and the defaults are used");
    else
        engine::Debug::LogWarning("Load Game: '" + path +
                                  "' cannot be read and could not be set aside");
    return false;
}

void SavedData::Save() {
    Platform::Locator::File().Write(SavePath(), Serialize());
}

std::string SavedData::Serialize() const {
    OrderedJson out = OrderedJson::object();
    WriteFields(out);
    return SerializeFormatted() ? out.dump(INDENT) : out.dump();
}

// True means that the text was a JSON object, not that its fields were all accepted. Load
// therefore leaves a file with one mistyped field in place.
bool SavedData::Deserialize(const std::string& serialized) {
    Json in;
    std::string error;
    if (!engine::ParseJsonText(serialized, in, error, false) || !in.is_object()) {
        engine::Debug::LogWarning("Load Game: '" + SavePath() +
                                  "' does not hold a JSON object; defaults are kept");
        return false;
    }
    ReadFields(in);
    return true;
}

void SavedData::ReportField(const char* key, const char* expected, const Json& got) const {
    std::string shown = engine::JsonExcerpt(got, 40);
    engine::Debug::LogWarning("Load Game: '" + SavePath() + "': field '" + key + "' expected " +
                              expected + ", got " + shown + "; the field keeps its value");
}

void SavedData::ReadField(const Json& in, const char* key, bool& field) const {
    auto it = in.find(key);
    // An absent key is passed over silently, so a file that lacks a field still loads without a
    // warning.
    if (it == in.end()) return;
    if (it->is_boolean())
        field = it->get<bool>();
    else
        ReportField(key, "true or false", *it);
}

// Goes through 64 bits so that the range can be checked before narrowing: 3000000000 fits an
// int64_t but not an int32_t, so it is reported and the field stays.
void SavedData::ReadField(const Json& in, const char* key, int32_t& field) const {
    auto it = in.find(key);
    if (it == in.end()) return;
    int64_t v = 0;
    if (AsInt64(*it, v) && v >= std::numeric_limits<int32_t>::min() &&
        v <= std::numeric_limits<int32_t>::max())
        field = static_cast<int32_t>(v);
    else
        ReportField(key, "a 32-bit integer", *it);
}

void SavedData::ReadField(const Json& in, const char* key, std::string& field) const {
    auto it = in.find(key);
    if (it == in.end()) return;
    if (it->is_string())
        field = it->get<std::string>();
    else
        ReportField(key, "a text", *it);
}

void SavedData::ReadField(const Json& in, const char* key, int64_t& field) const {
    auto it = in.find(key);
    if (it == in.end()) return;
    int64_t v = 0;
    if (AsInt64(*it, v))
        field = v;
    else
        ReportField(key, "a 64-bit integer", *it);
}
