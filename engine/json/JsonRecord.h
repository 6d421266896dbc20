#pragma once
#include <tuple>

// Binds a plain struct to JSON, one macro line after the struct, in the struct's namespace:
//
//     struct CarPaint { uint8_t R = 0, G = 0, B = 0, A = 255, Metallic = 0; };
//     ENGINE_JSON_RECORD(CarPaint, R, G, B, A, Metallic)
//
// JSON keys are the field names. The macro only lists the fields; the reading and writing rules
// live in engine/json/JsonSerializers.h, so a header declaring records does not pull in the JSON library.

namespace engine {

// Argument of the function the macro defines; it makes argument-dependent lookup find the
// function in the record's namespace, for that exact type only (no derived-to-base match).
template <class T>
struct JsonTag {};

template <class Owner, class Member>
struct JsonField {
    const char* name;
    Member Owner::*member;
};

template <class... Fields>
struct JsonRecordInfo {
    const char* name;
    std::tuple<Fields...> fields;
};

template <class Owner, class Member>
constexpr JsonField<Owner, Member> MakeJsonField(const char* name, Member Owner::*member) {
    return {name, member};
}

template <class... Fields>
constexpr JsonRecordInfo<Fields...> MakeJsonRecord(const char* name, Fields... fields) {
    return {name, std::tuple<Fields...>(fields...)};
}

template <class T>
concept IsJsonRecord = requires {
    EngineJsonRecord(JsonTag<T>{});
};

} // namespace engine

#define ENGINE_JSON_RECORD(Type, ...)                                                                                  \
    constexpr auto EngineJsonRecord(::engine::JsonTag<Type>) {                                                         \
        return ::engine::MakeJsonRecord(#Type ENGINE_JSON_FIELDS(Type, __VA_ARGS__));                                  \
    }

// ENGINE_JSON_FIELDS(Type, a, b, c) expands to
//     , MakeJsonField("a", &Type::a), MakeJsonField("b", &Type::b), ...
// The EXPAND levels rescan the deferred step 256 times, so a record may have up to 256 fields.
#define ENGINE_JSON_FIELDS(Type, ...) __VA_OPT__(ENGINE_JSON_EXPAND(ENGINE_JSON_FIELDS_STEP(Type, __VA_ARGS__)))
#define ENGINE_JSON_FIELDS_STEP(Type, field, ...)                                                                      \
    , ::engine::MakeJsonField(#field, &Type::field)                                                                    \
          __VA_OPT__(ENGINE_JSON_FIELDS_AGAIN ENGINE_JSON_PARENS(Type, __VA_ARGS__))
#define ENGINE_JSON_FIELDS_AGAIN() ENGINE_JSON_FIELDS_STEP
#define ENGINE_JSON_PARENS ()
#define ENGINE_JSON_EXPAND(...)                                                                                        \
    ENGINE_JSON_EXPAND4(ENGINE_JSON_EXPAND4(ENGINE_JSON_EXPAND4(ENGINE_JSON_EXPAND4(__VA_ARGS__))))
#define ENGINE_JSON_EXPAND4(...)                                                                                       \
    ENGINE_JSON_EXPAND3(ENGINE_JSON_EXPAND3(ENGINE_JSON_EXPAND3(ENGINE_JSON_EXPAND3(__VA_ARGS__))))
#define ENGINE_JSON_EXPAND3(...)                                                                                       \
    ENGINE_JSON_EXPAND2(ENGINE_JSON_EXPAND2(ENGINE_JSON_EXPAND2(ENGINE_JSON_EXPAND2(__VA_ARGS__))))
#define ENGINE_JSON_EXPAND2(...)                                                                                       \
    ENGINE_JSON_EXPAND1(ENGINE_JSON_EXPAND1(ENGINE_JSON_EXPAND1(ENGINE_JSON_EXPAND1(__VA_ARGS__))))
#define ENGINE_JSON_EXPAND1(...) __VA_ARGS__
