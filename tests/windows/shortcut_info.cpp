// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
// Says where a shortcut (.lnk) leads, as the shell reads it:
//   shortcut_info FILE.lnk
// prints, one per line and in UTF-8,
//   target PATH        the program it starts
//   arguments TEXT
//   directory PATH     the working folder
//   icon PATH INDEX    where its icon comes from (empty: the target's own)
//   description TEXT
// and ends with 0; with 1 when the file cannot be read as a shortcut.
#include <windows.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cstdio>
#include <string>

namespace {

std::string utf8(const wchar_t *text)
{
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(size > 0 ? size - 1 : 0, '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    return out;
}

int read(const wchar_t *file)
{
    IShellLinkW *link = nullptr;
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                  reinterpret_cast<void **>(&link)))) {
        std::fprintf(stderr, "shortcut_info: no shell link object\n");
        return 1;
    }
    IPersistFile *persist = nullptr;
    int code = 1;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void **>(&persist)))
        && SUCCEEDED(persist->Load(file, STGM_READ))) {
        wchar_t text[MAX_PATH * 2] = {};
        int index = 0;
        link->GetPath(text, MAX_PATH * 2, nullptr, SLGP_RAWPATH);
        std::printf("target %s\n", utf8(text).c_str());
        text[0] = 0;
        link->GetArguments(text, MAX_PATH * 2);
        std::printf("arguments %s\n", utf8(text).c_str());
        text[0] = 0;
        link->GetWorkingDirectory(text, MAX_PATH * 2);
        std::printf("directory %s\n", utf8(text).c_str());
        text[0] = 0;
        link->GetIconLocation(text, MAX_PATH * 2, &index);
        std::printf("icon %s %d\n", utf8(text).c_str(), index);
        text[0] = 0;
        link->GetDescription(text, MAX_PATH * 2);
        std::printf("description %s\n", utf8(text).c_str());
        code = 0;
    } else {
        std::fprintf(stderr, "shortcut_info: cannot read the shortcut\n");
    }
    if (persist)
        persist->Release();
    link->Release();
    return code;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: shortcut_info FILE.lnk\n");
        return 2;
    }
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const int code = read(argv[1]);
    ::CoUninitialize();
    return code;
}
