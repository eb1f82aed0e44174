// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
// What the program takes from the system it runs on, beside the display: the end of the
// user's session, the executable's path and the line end of the texts it writes.
// thisprocess_posix.cpp and thisprocess_windows.cpp each give it for their system.
#pragma once

#include <QString>

#include <memory>
#include <string>

namespace platform {

// While it lives, the system's requests to end the program (on POSIX SIGTERM, SIGINT and
// SIGHUP: a desktop's log-out, Ctrl+C, a closed terminal; on Windows the end of the
// user's session, Ctrl+C and a closed console) end it as closing its window does: every
// run loop ends, an open box's as well, and the process ends with exit code 0.
class SessionEnd
{
public:
    SessionEnd();
    ~SessionEnd();
    SessionEnd(const SessionEnd &) = delete;
    SessionEnd &operator=(const SessionEnd &) = delete;

    struct Private;

private:
    std::unique_ptr<Private> d;
};

// The running executable's full path as the system names it ("/usr/bin/kalkulator",
// "C:\Programs\Kalkulator\kalkulator.exe"); empty when the system does not say.
QString executablePath();

// The file name within such a path: what follows its last separator.
QString executableFileName(const QString &path);

// How lines end in texts for the user: "\n", or "\r\n" on Windows.
extern const char *const kLineEnd;

// Writes `text` to standard error byte for byte (no line ends translated) and flushes it.
void writeStandardError(const std::string &text);

} // namespace platform
