// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
// Kalkulator: start the application with its calculator window and run until it closes.
#include "form/unit1.h"
#include "platform/application/startup.h"

int main(int argc, char *argv[])
{
    return platform::run(argc, argv, [] { return new TForm1; });
}
