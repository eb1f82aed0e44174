// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
// Says what Windows knows of a top-level window, found by its exact title:
//   window_info TITLE
// prints, one per line,
//   outer X Y WIDTH HEIGHT      the window with its frame (GetWindowRect)
//   client X Y WIDTH HEIGHT     its client area on the screen
//   buttons MINIMISE MAXIMISE   1 where the frame has the button, else 0
//   windows COUNT               how many visible windows have that title
// once every one of them has handled a message sent to it (so their programs wait for
// messages, started up), and ends with 0; with 1 when no visible window has that title or
// one does not answer within 30 seconds.
#include <windows.h>

#include <cstdio>
#include <vector>

namespace {

struct Search
{
    const wchar_t *title;
    std::vector<HWND> found;
};

BOOL CALLBACK collect(HWND window, LPARAM parameter)
{
    auto *search = reinterpret_cast<Search *>(parameter);
    wchar_t title[256] = {};
    ::GetWindowTextW(window, title, 256);
    if (::IsWindowVisible(window) && ::lstrcmpW(title, search->title) == 0)
        search->found.push_back(window);
    return TRUE;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: window_info TITLE\n");
        return 2;
    }
    Search search{argv[1], {}};
    ::EnumWindows(collect, reinterpret_cast<LPARAM>(&search));
    if (search.found.empty()) {
        std::fprintf(stderr, "window_info: no visible window with that title\n");
        return 1;
    }
    // What it is waiting for goes to stderr as it goes, for a caller that gives up on it.
    std::fprintf(stderr, "window_info: %d windows with that title\n", int(search.found.size()));
    for (const HWND each : search.found) {
        DWORD_PTR answer = 0;
        const DWORD started = ::GetTickCount();
        if (!::SendMessageTimeoutW(each, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &answer)) {
            std::fprintf(stderr, "window_info: a window with that title did not answer\n");
            return 1;
        }
        std::fprintf(stderr, "window_info: window %p answered in %lu ms\n", static_cast<void *>(each),
                     static_cast<unsigned long>(::GetTickCount() - started));
    }
    const HWND window = search.found.front();
    RECT outer = {};
    RECT client = {};
    ::GetWindowRect(window, &outer);
    ::GetClientRect(window, &client);
    POINT origin = {0, 0};
    ::ClientToScreen(window, &origin);
    const LONG_PTR style = ::GetWindowLongPtrW(window, GWL_STYLE);
    std::printf("outer %ld %ld %ld %ld\n", outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top);
    std::printf("client %ld %ld %ld %ld\n", origin.x, origin.y, client.right, client.bottom);
    std::printf("buttons %d %d\n", (style & WS_MINIMIZEBOX) ? 1 : 0, (style & WS_MAXIMIZEBOX) ? 1 : 0);
    std::printf("windows %d\n", int(search.found.size()));
    return 0;
}
