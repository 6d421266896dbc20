#pragma once
#include "game/data/OptionalRecord.h"

#include "engine/json/Json.h"
#include "engine/net/NetBuffer.h"

#include <optional>
#include <stdexcept>
#include <string>

namespace DevAroridi {

// Records travel as one string field holding their JSON text (the name is historical: the
// form is JSON). An absent record is the text null.
class ProtoBuffHelper {
public:
    template <class T>
    static void WriteObjectToNetMsgByProtoBuf(const T& obj, engine::NetBuffer& msg) {
        msg.Write(engine::ToJson(obj));
    }

    // A record that may be absent, written as the record itself would be (its fields in
    // declaration order), or null.
    template <class T>
    static void WriteObjectOrNull(const std::optional<T>& obj, engine::NetBuffer& msg) {
        msg.Write(obj ? engine::ToJson(*obj) : std::string("null"));
    }

    // Reads one string and parses it as T. Text that does not parse or does not fit T raises
    // engine::JsonError; a truncated message raises engine::NetReadError.
    template <class T>
    static T ReadObjectFromNetMsgByProtoBuf(engine::NetBuffer& msg) {
        return engine::FromJson<T>(msg.ReadString());
    }

    // For records a reply must carry: null is refused like text that does not fit.
    template <class T>
    static T ReadRequiredObject(engine::NetBuffer& msg, const char* what) {
        std::optional<T> record = ReadObjectFromNetMsgByProtoBuf<std::optional<T>>(msg);
        if (!record) throw std::runtime_error(std::string("the reply carries no ") + what);
        return std::move(*record);
    }
};

} // namespace DevAroridi
