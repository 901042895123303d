#pragma once
// A small object whose persistent fields are stored as JSON text in one file, through the
// locator's file manager. Defaults are set when the object is made, Load overwrites them
// from the file, Save writes the whole object back. Fields that are not persistent stay out
// of the text.

#include <string>
#include <typeinfo>

#include <nlohmann/json_fwd.hpp>

class SavedData {
public:
    using Json = nlohmann::json;
    using OrderedJson = nlohmann::ordered_json;

    virtual ~SavedData() = default;

    // The file name passed to the file manager.
    virtual std::string SavePath() const = 0;
    // Indented (true) or compact JSON.
    virtual bool SerializeFormatted() const { return true; }
    // Sets every persistent field to its default.
    virtual void Initialize() = 0;
    // False when there is no file, it cannot be read, or it holds no JSON object: the fields
    // then keep their values.
    virtual bool Load();
    virtual void Save();
    virtual std::string Serialize() const;
    // Overwrites each persistent field whose key is present. False, with a warning, when the
    // text is not a JSON object.
    virtual bool Deserialize(const std::string& serialized);

    // The unqualified name of a class, for save paths ("Settings").
    static std::string ClassName(const std::type_info& type);

protected:
    // The persistent fields, in file order.
    virtual void WriteFields(OrderedJson& out) const = 0;
    virtual void ReadFields(const Json& in) = 0;

    // Reads one field when its key is present; a value of the wrong type is reported and
    // leaves the field as it was.
    void ReadField(const Json& in, const char* key, bool& field) const;
    void ReadField(const Json& in, const char* key, int32_t& field) const;
    void ReadField(const Json& in, const char* key, int64_t& field) const;
    void ReadField(const Json& in, const char* key, std::string& field) const;

private:
    void ReportField(const char* key, const char* expected, const Json& got) const;
};
