#pragma once
// One small table per component and asset type: its name, how to make one, its authored
// fields (read from content, copied by Instantiate, rewired when they refer inside a clone)
// and its named operations (called by content events and animation events).
//
//   class Spinner : public Behaviour {
//       RONDO_OBJECT(Spinner, Behaviour)
//   public:
//       float speed = 90;
//       Ref<Transform> target;
//       void Spin(float degrees);
//       static void Reflect(TypeBuilder& t) {
//           t.Field("speed", &Spinner::speed).Field("target", &Spinner::target);
//           t.Operation("Spin", &Spinner::Spin);
//       }
//   };
//   RONDO_REGISTER(Spinner);   // in Spinner.cpp
//
// Fields of the base type come first; a type without Reflect has only its base's fields.
//
// This header names the JSON type but does not define it, so that the many sources that only
// declare their fields do not compile the JSON library: the field readers below go through the
// small Json* functions, defined in Reflection.cpp. Sources that read JSON themselves include
// <nlohmann/json.hpp>.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

using Json = nlohmann::json;
class LoadContext;
class Asset;

// Object -> object map used when a cloned tree's references are pointed at the clone.
class RefRemap {
public:
    void Add(const Object* from, Object* to) { _map[from] = to; }
    Object* Find(const Object* from) const {
        auto it = _map.find(from);
        return it == _map.end() ? nullptr : it->second;
    }
    bool empty() const { return _map.empty(); }

private:
    std::unordered_map<const Object*, Object*> _map;
};

// The single argument a named operation may take.
using OperationArg = std::variant<std::monostate, float, int, bool, std::string, Ref<Object>>;

struct FieldInfo {
    std::string name;
    std::function<void(Object&, const Json&, LoadContext&)> read;
    std::function<void(Object& dst, const Object& src)> copy;
    std::function<void(Object&, const RefRemap&)> remap;  // empty when the field holds no Ref
};

struct OperationInfo {
    std::string name;
    std::function<void(Object&, const OperationArg&)> call;
};

struct TypeInfo {
    std::string name;
    const TypeInfo* base = nullptr;
    std::vector<FieldInfo> fields;  // base fields included, base first
    std::vector<OperationInfo> operations;
    std::function<std::unique_ptr<Object>()> create;  // empty for abstract types

    // A new object of this type as a T; null when the type is abstract or is no T.
    template <class T>
    std::unique_ptr<T> Create() const {
        std::unique_ptr<Object> made = create ? create() : nullptr;
        T* typed = dynamic_cast<T*>(made.get());
        if (!typed) return nullptr;
        made.release();
        return std::unique_ptr<T>(typed);
    }

    const FieldInfo* FindField(std::string_view field) const;
    const OperationInfo* FindOperation(std::string_view op) const;
    bool IsA(const TypeInfo& other) const;

    template <class T, class B>
    static const TypeInfo& Build(const char* name);
};

// Every concrete type by name, for content.
class TypeRegistry {
public:
    static bool Register(const TypeInfo& info);
    static const TypeInfo* Find(std::string_view name);
    static std::vector<const TypeInfo*> All();
};

// ---------------------------------------------------------------------------------------------
// FieldTraits<T>: how one field type is read from JSON and rewired. Specialise for new types:
//   static void Read(T&, const Json&, LoadContext&);
//   static constexpr bool HAS_REFS = false;       // true: also static void Remap(T&, const
//   RefRemap&)

template <class T, class = void>
struct FieldTraits;

// Reports a field error (file, object and field are added by the context).
void ContentFieldError(LoadContext& ctx, const std::string& message);

// The JSON queries the field readers need.
bool JsonIsNull(const Json& j);
bool JsonIsInteger(const Json& j);
bool JsonIsString(const Json& j);
bool JsonIsArray(const Json& j);
bool JsonIsObject(const Json& j);
long long JsonInteger(const Json& j);
std::string JsonString(const Json& j);
size_t JsonSize(const Json& j);
const Json& JsonAt(const Json& j, size_t index);
// The member `key` of an object; null when `j` is no object or has no such member.
const Json* JsonMember(const Json& j, const char* key);
std::string JsonDump(const Json& j);
// A number field of any arithmetic type (explicitly instantiated in Reflection.cpp).
template <class T>
void ReadNumberField(T& v, const Json& j, LoadContext& ctx);

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    static constexpr bool HAS_REFS = false;
    static void Read(T& v, const Json& j, LoadContext& ctx) { ReadNumberField(v, j, ctx); }
};

template <>
struct FieldTraits<bool> {
    static constexpr bool HAS_REFS = false;
    static void Read(bool& v, const Json& j, LoadContext& ctx);
};

template <>
struct FieldTraits<std::string> {
    static constexpr bool HAS_REFS = false;
    static void Read(std::string& v, const Json& j, LoadContext& ctx);
};

// Enums read from integers, or from names when EnumNames<E> is specialised.
template <class E>
struct EnumNames {
    static const std::vector<std::pair<const char*, E>>* Table() { return nullptr; }
};

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr bool HAS_REFS = false;
    static void Read(E& v, const Json& j, LoadContext& ctx) {
        if (JsonIsInteger(j)) {
            v = static_cast<E>(JsonInteger(j));
            return;
        }
        if (JsonIsString(j)) {
            if (auto* table = EnumNames<E>::Table()) {
                std::string s = JsonString(j);
                for (auto& [n, e] : *table) {
                    if (s == n) {
                        v = e;
                        return;
                    }
                }
                // Flags: "Up|Right"
                if (s.find('|') != std::string::npos) {
                    using U = std::underlying_type_t<E>;
                    U bits = 0;
                    size_t start = 0;
                    while (start <= s.size()) {
                        size_t bar = s.find('|', start);
                        std::string part = s.substr(start, bar - start);
                        bool found = false;
                        for (auto& [n, e] : *table) {
                            if (part == n) {
                                bits |= static_cast<U>(e);
                                found = true;
                            }
                        }
                        if (!found) return ContentFieldError(ctx, "unknown value '" + part + "'");
                        if (bar == std::string::npos) break;
                        start = bar + 1;
                    }
                    v = static_cast<E>(bits);
                    return;
                }
                return ContentFieldError(ctx, "unknown value '" + s + "'");
            }
        }
        ContentFieldError(ctx, "expected an enumeration value, got " + JsonDump(j));
    }
};

bool ReadFloats(const Json& j, float* out, int minCount, int maxCount);

template <>
struct FieldTraits<Vector2> {
    static constexpr bool HAS_REFS = false;
    static void Read(Vector2& v, const Json& j, LoadContext& ctx) {
        float f[2] = {v.x, v.y};
        if (!ReadFloats(j, f, 2, 2))
            return ContentFieldError(ctx, "expected [x, y], got " + JsonDump(j));
        v = {f[0], f[1]};
    }
};

template <>
struct FieldTraits<Vector3> {
    static constexpr bool HAS_REFS = false;
    static void Read(Vector3& v, const Json& j, LoadContext& ctx) {
        float f[3] = {v.x, v.y, 0};
        if (!ReadFloats(j, f, 2, 3))
            return ContentFieldError(ctx, "expected [x, y] or [x, y, z], got " + JsonDump(j));
        v = {f[0], f[1], f[2]};
    }
};

// A quaternion is written as a Z angle in degrees, [x, y, z] Euler degrees or {"quat": [x,y,z,w]}.
template <>
struct FieldTraits<Quaternion> {
    static constexpr bool HAS_REFS = false;
    static void Read(Quaternion& q, const Json& j, LoadContext& ctx);
};

// A colour is "#rrggbb", "#rrggbbaa" or [r, g, b] / [r, g, b, a] in 0..1.
template <>
struct FieldTraits<Color> {
    static constexpr bool HAS_REFS = false;
    static void Read(Color& c, const Json& j, LoadContext& ctx);
};

template <>
struct FieldTraits<Rect> {
    static constexpr bool HAS_REFS = false;
    static void Read(Rect& r, const Json& j, LoadContext& ctx) {
        float f[4] = {};
        if (!ReadFloats(j, f, 4, 4))
            return ContentFieldError(ctx, "expected [x, y, width, height], got " + JsonDump(j));
        r = {f[0], f[1], f[2], f[3]};
    }
};

// Ref<T> to an object of the same file: {"ref": localId}. A GameObject id given for a
// component type means that object's first component of the type. null clears.
void ReadObjectRef(const Json& j, LoadContext& ctx, const TypeInfo* wanted,
                   std::function<void(Object*)> assign);
Object* ResolveRefTarget(Object* found, const TypeInfo* wanted);

template <class T>
const TypeInfo* StaticTypeOf() {
    if constexpr (requires { T::StaticType(); }) return &T::StaticType();
    return nullptr;
}

template <class T>
struct FieldTraits<Ref<T>> {
    static constexpr bool HAS_REFS = true;
    static void Read(Ref<T>& r, const Json& j, LoadContext& ctx) {
        ReadObjectRef(j, ctx, StaticTypeOf<T>(),
                      [&r](Object* o) { r = Ref<T>(dynamic_cast<T*>(o)); });
    }
    static void Remap(Ref<T>& r, const RefRemap& map) {
        if (Object* o = r.get()) {
            if (Object* to = map.Find(o)) r = Ref<T>(dynamic_cast<T*>(to));
        }
    }
};

// Shared assets by path: "sounds/Marimba C4.sound.json". Loaded once, shared by reference.
std::shared_ptr<Asset> LoadAssetForField(const Json& j, LoadContext& ctx, const TypeInfo* wanted);

template <class T>
struct FieldTraits<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
    static constexpr bool HAS_REFS = false;
    static void Read(std::shared_ptr<T>& p, const Json& j, LoadContext& ctx) {
        if (JsonIsNull(j)) {
            p.reset();
            return;
        }
        auto asset = LoadAssetForField(j, ctx, StaticTypeOf<T>());
        if (!asset) return;
        auto typed = std::dynamic_pointer_cast<T>(asset);
        if (!typed)
            return ContentFieldError(ctx,
                                     "asset " + JsonDump(j) + " is not a " + T::StaticType().name);
        p = std::move(typed);
    }
};

struct FieldIndexScope {
    FieldIndexScope(LoadContext& ctx, size_t index);
    ~FieldIndexScope();
    LoadContext& ctx;
    size_t saved;
};

template <class T>
struct FieldTraits<std::vector<T>> {
    static constexpr bool HAS_REFS = FieldTraits<T>::HAS_REFS;
    static void Read(std::vector<T>& v, const Json& j, LoadContext& ctx) {
        if (!JsonIsArray(j)) return ContentFieldError(ctx, "expected a list, got " + JsonDump(j));
        v.clear();
        v.resize(JsonSize(j));
        for (size_t i = 0; i < v.size(); ++i) {
            FieldIndexScope scope(ctx, i);
            FieldTraits<T>::Read(v[i], JsonAt(j, i), ctx);
        }
    }
    static void Remap(std::vector<T>& v, const RefRemap& map) {
        if constexpr (FieldTraits<T>::HAS_REFS) {
            for (auto& e : v) FieldTraits<T>::Remap(e, map);
        }
    }
};

// Plain structs (not objects) with `static void Reflect(StructBuilder<S>&)`.
template <class S>
class StructBuilder {
public:
    struct Member {
        std::string name;
        std::function<void(S&, const Json&, LoadContext&)> read;
        std::function<void(S&, const RefRemap&)> remap;
    };
    template <class F>
    StructBuilder& Field(const char* name, F S::*member) {
        Member m{name,
                 [member](S& s, const Json& j, LoadContext& ctx) {
                     FieldTraits<F>::Read(s.*member, j, ctx);
                 },
                 nullptr};
        if constexpr (FieldTraits<F>::HAS_REFS) {
            m.remap = [member](S& s, const RefRemap& map) {
                FieldTraits<F>::Remap(s.*member, map);
            };
            hasRefs = true;
        }
        members.push_back(std::move(m));
        return *this;
    }
    std::vector<Member> members;
    bool hasRefs = false;
};

void ReadStructFields(const Json& j, LoadContext& ctx, const std::vector<std::string>& names,
                      const std::function<bool(const std::string&, const Json&)>& readOne);

template <class S>
    struct FieldTraits < S,
    std::enable_if_t < std::is_class_v<S>&& requires(StructBuilder<S>& b) {
    S::Reflect(b);
} >> {
    static const StructBuilder<S>& Table() {
        static const StructBuilder<S> table = [] {
            StructBuilder<S> b;
            S::Reflect(b);
            return b;
        }();
        return table;
    }
    static constexpr bool HAS_REFS = true;  // decided per table at run time
    static void Read(S & s, const Json& j, LoadContext& ctx) {
        if (!JsonIsObject(j))
            return ContentFieldError(ctx, "expected an object, got " + JsonDump(j));
        std::vector<std::string> names;
        for (auto& m : Table().members) names.push_back(m.name);
        ReadStructFields(j, ctx, names, [&](const std::string& key, const Json& value) {
            for (auto& m : Table().members) {
                if (m.name == key) {
                    m.read(s, value, ctx);
                    return true;
                }
            }
            return false;
        });
    }
    static void Remap(S & s, const RefRemap& map) {
        for (auto& m : Table().members)
            if (m.remap) m.remap(s, map);
    }
};

// ---------------------------------------------------------------------------------------------

template <class A>
struct OperationArgOf {
    static A Get(const OperationArg& arg) {
        using D = std::decay_t<A>;
        if constexpr (std::is_same_v<D, float> || std::is_same_v<D, double>) {
            if (auto* f = std::get_if<float>(&arg)) return static_cast<D>(*f);
            if (auto* i = std::get_if<int>(&arg)) return static_cast<D>(*i);
            return D{};
        } else if constexpr (std::is_same_v<D, int> || std::is_enum_v<D>) {
            if (auto* i = std::get_if<int>(&arg)) return static_cast<D>(*i);
            if (auto* f = std::get_if<float>(&arg)) return static_cast<D>(static_cast<int>(*f));
            return D{};
        } else if constexpr (std::is_same_v<D, bool>) {
            if (auto* b = std::get_if<bool>(&arg)) return *b;
            if (auto* i = std::get_if<int>(&arg)) return *i != 0;
            return false;
        } else if constexpr (std::is_same_v<D, std::string>) {
            if (auto* s = std::get_if<std::string>(&arg)) return *s;
            return {};
        } else {
            static_assert(std::is_pointer_v<D>,
                          "operation argument must be a number, bool, string or object pointer");
            if (auto* r = std::get_if<Ref<Object>>(&arg)) return dynamic_cast<D>(r->get());
            return nullptr;
        }
    }
};

class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : _info(info) {}

    template <class B, class F>
    TypeBuilder& Field(const char* name, F B::*member) {
        static_assert(std::is_base_of_v<Object, B>);
        FieldInfo f;
        f.name = name;
        f.read = [member](Object& o, const Json& j, LoadContext& ctx) {
            FieldTraits<F>::Read(static_cast<B&>(o).*member, j, ctx);
        };
        f.copy = [member](Object& dst, const Object& src) {
            static_cast<B&>(dst).*member = static_cast<const B&>(src).*member;
        };
        if constexpr (FieldTraits<F>::HAS_REFS) {
            f.remap = [member](Object& o, const RefRemap& map) {
                FieldTraits<F>::Remap(static_cast<B&>(o).*member, map);
            };
        }
        for (auto& existing : _info.fields) {
            if (existing.name == f.name) {
                existing = std::move(f);
                return *this;
            }
        }
        _info.fields.push_back(std::move(f));
        return *this;
    }

    // A field read and copied through custom functions (for values behind accessors).
    TypeBuilder& Custom(FieldInfo field) {
        _info.fields.push_back(std::move(field));
        return *this;
    }

    template <class B>
    TypeBuilder& Operation(const char* name, void (B::*fn)()) {
        return AddOperation(name,
                            [fn](Object& o, const OperationArg&) { (static_cast<B&>(o).*fn)(); });
    }
    template <class B, class A>
    TypeBuilder& Operation(const char* name, void (B::*fn)(A)) {
        return AddOperation(name, [fn](Object& o, const OperationArg& a) {
            (static_cast<B&>(o).*fn)(OperationArgOf<A>::Get(a));
        });
    }

    TypeInfo& info() { return _info; }

private:
    TypeBuilder& AddOperation(const char* name,
                              std::function<void(Object&, const OperationArg&)> call) {
        _info.operations.push_back({name, std::move(call)});
        return *this;
    }
    TypeInfo& _info;
};

template <class T, class B>
const TypeInfo& TypeInfo::Build(const char* name) {
    static TypeInfo info;
    info.name = name;
    if constexpr (!std::is_same_v<T, B>) {
        info.base = &B::StaticType();
        info.fields = info.base->fields;
        info.operations = info.base->operations;
    }
    if constexpr (requires(TypeBuilder & b) { T::Reflect(b); }) {
        bool own = true;
        if constexpr (!std::is_same_v<T, B> && requires(TypeBuilder & b) { B::Reflect(b); }) {
            own = static_cast<void (*)(TypeBuilder&)>(&T::Reflect) !=
                  static_cast<void (*)(TypeBuilder&)>(&B::Reflect);
        }
        if (own) {
            TypeBuilder builder(info);
            T::Reflect(builder);
        }
    }
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
        info.create = [] { return std::unique_ptr<Object>(new T()); };
    }
    return info;
}

}  // namespace engine

// Declares the reflection table of a type; put it first in the class body.
#define RONDO_OBJECT(T, BaseT)                                                           \
public:                                                                                  \
    using Base = BaseT;                                                                  \
    static const ::engine::TypeInfo& StaticType() {                                      \
        static const ::engine::TypeInfo& info = ::engine::TypeInfo::Build<T, BaseT>(#T); \
        return info;                                                                     \
    }                                                                                    \
    const ::engine::TypeInfo& GetType() const override {                                 \
        return StaticType();                                                             \
    }                                                                                    \
    const char* TypeName() const override {                                              \
        return StaticType().name.c_str();                                                \
    }                                                                                    \
                                                                                         \
private:

// Makes a concrete type known to content by its name; once, in its .cpp file.
#define RONDO_REGISTER(T)                                    \
    [[maybe_unused]] static const bool rondoRegistered_##T = \
        ::engine::TypeRegistry::Register(T::StaticType())
