#pragma once
#include <string>

// Outcome of a fallible engine step: a flag and the text the user sees on failure.
class CRes {
public:
    CRes() = default;
    virtual ~CRes() = default;
    CRes(const CRes&) = default;
    CRes& operator=(const CRes&) = default;

    static CRes Success() { return CRes(); }
    static CRes Failure(const char* message)
    {
        CRes r;
        r.m_bOK = false;
        r.m_strMsg = message ? message : "";
        return r;
    }
    static CRes Failure(const std::string& message) { return Failure(message.c_str()); }
    // The message, then a second line saying where and why (path and the system's reason).
    static CRes Failure(const char* message, const std::string& detail)
    {
        return Failure(std::string(message ? message : "") + "\n" + detail);
    }

    bool m_bOK = true;
    std::string m_strMsg; // UTF-8
};
