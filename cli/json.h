#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// A JSON text built front to back: output only, UTF-8 strings escaped, commas placed.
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

    const std::string& Text() const { return m_out; }

private:
    void BeforeValue();

    std::string m_out;
    bool m_needComma = false;
};
