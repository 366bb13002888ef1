#pragma once
#include <optional>
#include <string>

// Where in the source picture a failure arose: the cell and its top-left pixel.
struct FailurePlace {
    int cellX = 0;
    int cellY = 0;
    int pixelX = 0;
    int pixelY = 0;
    bool operator==(const FailurePlace&) const = default;
};

// Outcome of a fallible engine step: a flag and the text the user sees on failure.
class [[nodiscard]] CRes {
public:
    static CRes Success() { return CRes(); }
    static CRes Failure(const char* message)
    {
        CRes r;
        r.m_bOK = false;
        r.m_strMsg = message ? message : "";
        return r;
    }
    static CRes Failure(const std::string& message) { return Failure(message.c_str()); }
    static CRes FailureAt(const char* message, FailurePlace place)
    {
        CRes r = Failure(message);
        r.m_place = place;
        return r;
    }
    // The message, then a second line saying where and why (path and the system's reason).
    static CRes Failure(const char* message, const std::string& detail)
    {
        return Failure(std::string(message ? message : "") + "\n" + detail);
    }

    bool m_bOK = true;
    std::string m_strMsg;                // UTF-8
    std::optional<FailurePlace> m_place; // set when a place in the picture caused the failure
};
