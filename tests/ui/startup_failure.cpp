// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
// Starts the application with the calculator window built from the description in the
// file named by the first argument, as the program starts with its built-in one. A
// description that cannot be built must end the process with code 1 and the start-up
// failure text on standard error (checked by expect_startup_failure.cmake).
#include "form/unit1.h"
#include "platform/application/startup.h"

#include <cstdio>
#include <fstream>
#include <sstream>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: ui_startup_failure DESCRIPTION\n");
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "ui_startup_failure: cannot read %s\n", argv[1]);
        return 2;
    }
    std::ostringstream text;
    text << file.rdbuf();
    const QString description = QString::fromStdString(text.str());

#ifdef _WIN32
    // Headless as the tests are elsewhere, so that the failure box does not wait for a
    // click. Wine passes no QT_* variable on to the program: it is set here.
    qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    int qtArgc = 1;
    return platform::run(qtArgc, argv, [&description] { return new TForm1(description); });
}
