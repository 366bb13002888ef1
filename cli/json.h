#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

// A JSON object built front to back into nlohmann-json, keys in the order given. The
// text is always UTF-8: a byte that is no part of valid UTF-8 (a path in another
// encoding) comes out as U+FFFD.
class JsonWriter {
public:
    JsonWriter& BeginObject();
    JsonWriter& EndObject();
    JsonWriter& BeginArray();
    JsonWriter& EndArray();
    JsonWriter& Key(std::string_view key);
    JsonWriter& String(std::string_view value);
    JsonWriter& Int(std::int64_t value);
    JsonWriter& Bool(bool value);
    JsonWriter& Null();
    // [x, y], the form of every position.
    JsonWriter& Pair(int x, int y) { return BeginArray().Int(x).Int(y).EndArray(); }

    // Another writer's whole value in place of the next one, left open when it is an
    // object or array, so more can be added before its End.
    JsonWriter& Continue(const JsonWriter& other);

    std::string Text() const;

private:
    void Put(nlohmann::ordered_json value);

    nlohmann::ordered_json m_root;
    // The open objects and arrays, innermost last; only the innermost grows, so the
    // pointers to the outer ones stay valid.
    std::vector<nlohmann::ordered_json*> m_open;
    std::string m_key;
};
