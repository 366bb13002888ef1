#pragma once
#include <windows.h>

#include <deque>
#include <string>
#include <vector>

// Answers the window's boxes, pickers and About box from a thread timer, the way a user
// would: each one that opens takes the next expected answer; what it showed is kept.
namespace selftest {

enum class WindowKind { Message, Picker, About };

struct Answer {
    WindowKind kind;
    int button;       // IDOK, IDYES, IDNO or IDCANCEL
    std::string path; // typed into a picker before its OK
};

struct SeenBox {
    WindowKind kind;
    std::string caption;
    std::string text; // a message box's text, the About box's version line
    bool expected;
};

class BoxAnswerer {
public:
    explicit BoxAnswerer(HWND owner);
    ~BoxAnswerer();

    void Expect(const Answer& answer) { m_answers.push_back(answer); }
    bool AllAnswered() const { return m_answers.empty(); }
    void ForgetExpected() { m_answers.clear(); }
    std::vector<SeenBox> TakeSeen();

private:
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD);
    void AnswerOpenBox();

    HWND m_owner;
    UINT_PTR m_timer;
    std::deque<Answer> m_answers;
    std::vector<SeenBox> m_seen;
    HWND m_lastBox = nullptr;
    DWORD m_lastAnsweredAt = 0;
};

// Text of a window as UTF-8.
std::string WindowText(HWND window);

} // namespace selftest
