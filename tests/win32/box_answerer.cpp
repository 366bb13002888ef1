/*
 * Finds the dialog that is open on this thread, notes what it shows and presses a button in it. A
 * 50 ms timer drives this, so it works while a modal box runs its own message loop and the code
 * that opened the box is still waiting. Expected answers are used up in order, and a box nobody
 * expected is still closed, so the run goes on. The timer callback reaches the object through one
 * global pointer: only one answerer can be in use at a time.
 */
#include "tests/win32/box_answerer.h"

#include "app/win32/resource_ids.h"
#include "platform/wide_win32.h"

namespace selftest {

namespace {

BoxAnswerer* g_answerer = nullptr;
constexpr int kMessageTextId = 0xFFFF; // the static that holds a message box's text

struct Found {
    HWND owner;
    HWND box;
};

BOOL CALLBACK FindOwnedBox(HWND window, LPARAM param)
{
    auto* found = reinterpret_cast<Found*>(param);
    // A box with another modal box over it is disabled and passed over, so the top one is answered
    // first. TRUE goes on to the next window, FALSE ends the search.
    if (window == found->owner || !IsWindowVisible(window) || !IsWindowEnabled(window)) return TRUE;
    wchar_t cls[16] = {};
    GetClassNameW(window, cls, 16);
    // #32770 is the system's window class for dialogs, message boxes included.
    if (std::wstring(cls) != L"#32770") return TRUE;
    found->box = window;
    return FALSE;
}

struct EditSearch {
    HWND edit = nullptr;
};

BOOL CALLBACK FindEdit(HWND window, LPARAM param)
{
    wchar_t cls[16] = {};
    GetClassNameW(window, cls, 16);
    if (std::wstring(cls) != L"Edit" || !IsWindowVisible(window)) return TRUE;
    reinterpret_cast<EditSearch*>(param)->edit = window;
    return FALSE;
}

WindowKind KindOf(HWND box)
{
    if (GetDlgItem(box, IDC_ABOUT_TEXT)) return WindowKind::About;
    if (GetDlgItem(box, kMessageTextId)) return WindowKind::Message;
    return WindowKind::Picker;
}

} // namespace

std::string WindowText(HWND window)
{
    // One more for the terminating null; the resize then cuts the text to the characters really
    // copied.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return platform::Narrow(text);
}

BoxAnswerer::BoxAnswerer(HWND owner) : m_owner(owner)
{
    g_answerer = this;
    // With no window the system picks the timer's id, which the destructor needs to stop it.
    m_timer = SetTimer(nullptr, 0, 50, OnTimer);
}

BoxAnswerer::~BoxAnswerer()
{
    KillTimer(nullptr, m_timer);
    g_answerer = nullptr;
}

std::vector<SeenBox> BoxAnswerer::TakeSeen()
{
    std::vector<SeenBox> seen;
    seen.swap(m_seen);
    return seen;
}

void CALLBACK BoxAnswerer::OnTimer(HWND, UINT, UINT_PTR, DWORD)
{
    if (g_answerer) g_answerer->AnswerOpenBox();
}

void BoxAnswerer::AnswerOpenBox()
{
    Found found{m_owner, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), FindOwnedBox, reinterpret_cast<LPARAM>(&found));
    HWND box = found.box;
    // A box just answered may stand a moment longer; a picker takes a moment to fill.
    if (!box || (box == m_lastBox && GetTickCount() - m_lastAnsweredAt < 300)) return;
    const WindowKind kind = KindOf(box);
    SeenBox seen{kind, WindowText(box), "", false};
    if (kind == WindowKind::Message) seen.text = WindowText(GetDlgItem(box, kMessageTextId));
    if (kind == WindowKind::About) seen.text = WindowText(GetDlgItem(box, IDC_ABOUT_TEXT));
    // What an unexpected box gets: OK for a message, Cancel for a picker or the About box.
    int button = kind == WindowKind::Message ? IDOK : IDCANCEL;
    // Only the front answer is compared. If its kind differs it stays queued, and this box is
    // recorded as unexpected.
    if (!m_answers.empty() && m_answers.front().kind == kind) {
        const Answer answer = m_answers.front();
        m_answers.pop_front();
        seen.expected = true;
        button = answer.button;
        if (kind == WindowKind::Picker && button == IDOK) {
            EditSearch search;
            EnumChildWindows(box, FindEdit, reinterpret_cast<LPARAM>(&search));
            SetWindowTextW(search.edit, platform::Widen(answer.path).c_str());
        }
    }
    // A message box with Yes and No has no IDOK/IDCANCEL of its own to take an unexpected answer.
    if (!seen.expected && kind == WindowKind::Message && GetDlgItem(box, IDNO)) button = IDNO;
    m_seen.push_back(seen);
    m_lastBox = box;
    m_lastAnsweredAt = GetTickCount();
    // Posted, not sent, so this timer call returns before the box acts on the button.
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, button)));
}

} // namespace selftest
