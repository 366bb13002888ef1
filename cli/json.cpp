/*
 * Builds a JSON tree in memory through chained calls and turns it into text on request. Values and
 * new containers go through Put, which places them at the root, under the last key or at the end
 * of the innermost open array.
 */
#include "cli/json.h"

void JsonWriter::Put(nlohmann::ordered_json value)
{
    // Asked before the move, since a moved-from value no longer tells its type.
    const bool container = value.is_structured();
    nlohmann::ordered_json* placed = &m_root;
    if (m_open.empty()) {
        m_root = std::move(value);
    } else if (m_open.back()->is_object()) {
        placed = &((*m_open.back())[m_key] = std::move(value));
    } else {
        m_open.back()->push_back(std::move(value));
        placed = &m_open.back()->back();
    }
    if (container) m_open.push_back(placed);
}

// Copies the other tree, which stays as it was; only its outermost object or array is reopened
// here.
JsonWriter& JsonWriter::Continue(const JsonWriter& other)
{
    Put(other.m_root);
    return *this;
}

JsonWriter& JsonWriter::BeginObject()
{
    Put(nlohmann::ordered_json::object());
    return *this;
}

// Needs an open container, as pop_back on an empty stack is undefined.
JsonWriter& JsonWriter::EndObject()
{
    m_open.pop_back();
    return *this;
}

JsonWriter& JsonWriter::BeginArray()
{
    Put(nlohmann::ordered_json::array());
    return *this;
}

JsonWriter& JsonWriter::EndArray()
{
    m_open.pop_back();
    return *this;
}

JsonWriter& JsonWriter::Key(std::string_view key)
{
    m_key = key;
    return *this;
}

JsonWriter& JsonWriter::String(std::string_view value)
{
    Put(std::string(value));
    return *this;
}

JsonWriter& JsonWriter::Int(std::int64_t value)
{
    Put(value);
    return *this;
}

JsonWriter& JsonWriter::Bool(bool value)
{
    Put(value);
    return *this;
}

JsonWriter& JsonWriter::Null()
{
    Put(nullptr);
    return *this;
}

std::string JsonWriter::Text() const
{
    return m_root.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}
