// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
// The floor of the start-up benchmark: one window with one button, nothing else. Whatever
// Kalkulator takes beyond this is its own.
#include <QApplication>
#include <QPushButton>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QPushButton button(QStringLiteral("Floor"));
    button.show();
    return application.exec();
}
