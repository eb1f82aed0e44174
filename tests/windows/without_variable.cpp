// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
// Runs a program with one variable taken out of its Windows environment, waits for it and
// ends with its exit code:  without_variable NAME PROGRAM.exe
// Wine copies the caller's environment (DISPLAY among it) into every Windows program's;
// a Windows desktop has no DISPLAY, and this is how the tests start the program so. The
// program goes when this does (a test that gives up kills it): it runs in a job that ends
// with this process.
#include <windows.h>

#include <cstdio>
#include <string>

int wmain(int argc, wchar_t **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: without_variable NAME PROGRAM\n");
        return 2;
    }
    ::SetEnvironmentVariableW(argv[1], nullptr);
    std::wstring command = L"\"" + std::wstring(argv[2]) + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    const HANDLE job = ::CreateJobObjectW(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!job || !::SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
        std::fprintf(stderr, "without_variable: cannot make a job (error %lu)\n", ::GetLastError());
        return 2;
    }
    if (!::CreateProcessW(argv[2], command.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr,
                          &startup, &process)) {
        std::fprintf(stderr, "without_variable: cannot start the program (error %lu)\n", ::GetLastError());
        return 2;
    }
    ::AssignProcessToJobObject(job, process.hProcess);
    ::ResumeThread(process.hThread);
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 2;
    ::GetExitCodeProcess(process.hProcess, &code);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return int(code);
}
