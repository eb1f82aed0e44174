// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
// Ends the user's session for one program as Windows does, and never ends the program
// itself:
//   end_session TITLE cancelled   asks each top-level window of the program that shows
//                                 the window titled TITLE whether the session may end
//                                 (WM_QUERYENDSESSION), then tells them that it does not
//                                 (WM_ENDSESSION with FALSE: another program refused)
//   end_session TITLE ends        the same, then tells them that it ends (WM_ENDSESSION
//                                 with TRUE)
// It prints how many windows were asked and what they answered, and ends with 0 once every
// window has agreed and has handled WM_ENDSESSION (or its program has ended on it); with 1
// when a window refuses, does not answer within 30 seconds, or is gone before the session
// ended. Wine's own `wineboot --end-session` ends every program that is still there once it
// has handled WM_ENDSESSION, with exit code 0: with it, a program that agrees and then goes
// on running, or never ends itself, would end with 0 all the same.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <vector>

namespace {

const UINT kAnswerTimeout = 30000; // ms, Wine on a busy machine

struct Search
{
    const wchar_t *title = nullptr;
    DWORD process = 0;
    std::vector<HWND> windows;
};

BOOL CALLBACK findTitle(HWND window, LPARAM parameter)
{
    auto *search = reinterpret_cast<Search *>(parameter);
    wchar_t title[256] = {};
    ::GetWindowTextW(window, title, 256);
    if (::IsWindowVisible(window) && std::wcscmp(title, search->title) == 0) {
        ::GetWindowThreadProcessId(window, &search->process);
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK collectProcessWindows(HWND window, LPARAM parameter)
{
    auto *search = reinterpret_cast<Search *>(parameter);
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    if (process == search->process)
        search->windows.push_back(window);
    return TRUE;
}

bool ended(HANDLE process)
{
    return ::WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
}

enum class Answer { given, none, windowGone, programGone };

// Sends `message` to `window` and waits for its answer. A window that no longer exists may
// have gone with its program, which Windows signals a moment after the window goes: that
// is waited for.
Answer send(HWND window, UINT message, WPARAM wParam, HANDLE process, DWORD_PTR *answer)
{
    if (::SendMessageTimeoutW(window, message, wParam, 0, SMTO_NORMAL, kAnswerTimeout, answer))
        return Answer::given;
    if (::GetLastError() == ERROR_TIMEOUT)
        return ended(process) ? Answer::programGone : Answer::none;
    if (::WaitForSingleObject(process, kAnswerTimeout) == WAIT_OBJECT_0)
        return Answer::programGone;
    return ::IsWindow(window) ? Answer::none : Answer::windowGone;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    const bool ends = argc == 3 && std::wcscmp(argv[2], L"ends") == 0;
    if (argc != 3 || (!ends && std::wcscmp(argv[2], L"cancelled") != 0)) {
        std::fprintf(stderr, "usage: end_session TITLE cancelled|ends\n");
        return 2;
    }
    Search search;
    search.title = argv[1];
    ::EnumWindows(findTitle, reinterpret_cast<LPARAM>(&search));
    if (search.process == 0) {
        std::printf("no visible window with that title\n");
        return 1;
    }
    const HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, search.process);
    if (!process) {
        std::printf("cannot open the window's process (error %lu)\n", ::GetLastError());
        return 1;
    }
    ::EnumWindows(collectProcessWindows, reinterpret_cast<LPARAM>(&search));
    std::printf("%zu top-level windows of the program\n", search.windows.size());

    for (const HWND window : search.windows) {
        DWORD_PTR answer = 0;
        const Answer answered = send(window, WM_QUERYENDSESSION, 0, process, &answer);
        if (answered == Answer::windowGone)
            continue; // one the program closed meanwhile
        if (answered != Answer::given) {
            std::printf("a window did not answer WM_QUERYENDSESSION%s\n",
                        answered == Answer::programGone ? ": the program has ended" : "");
            return 1;
        }
        if (answer == FALSE) {
            std::printf("a window refused the end of the session\n");
            return 1;
        }
    }
    std::printf("every window agreed\n");
    // Agreeing does not end the session: the program must still be there to be told.
    if (ended(process)) {
        std::printf("the program ended on WM_QUERYENDSESSION, before it was told that the session ends\n");
        return 1;
    }

    for (const HWND window : search.windows) {
        DWORD_PTR answer = 0;
        const Answer answered = send(window, WM_ENDSESSION, ends ? TRUE : FALSE, process, &answer);
        // A window whose program has ended on an earlier one's WM_ENDSESSION answers no more.
        if (ends && answered == Answer::programGone)
            break;
        if (answered == Answer::windowGone)
            continue;
        if (answered != Answer::given) {
            std::printf("a window did not answer WM_ENDSESSION%s\n",
                        answered == Answer::programGone ? ": the program has ended" : "");
            return 1;
        }
    }
    if (!ends && ended(process)) {
        std::printf("the program ended although the session goes on\n");
        return 1;
    }
    std::printf(ends ? "told that the session ends\n" : "told that the session goes on\n");
    return 0;
}
