// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
// The process on Windows: the end of the user's session and the console's end events,
// the notice that the system's settings changed, GetModuleFileNameW, "\r\n".
#include "thisprocess.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>

#include <cstdio>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace platform {
namespace {

// Ends every run loop, from any thread.
void endRunLoops()
{
    if (QCoreApplication *application = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            application, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

// Ctrl+C and Ctrl+Break end the program as a close does. When the console is closed or
// the session ends, the system ends the process once this returns: it waits here until
// the run loop has ended and the process goes.
BOOL WINAPI onConsoleEvent(DWORD event)
{
    endRunLoops();
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
        ::Sleep(INFINITE);
    return TRUE;
}

// The messages that Windows sends every top-level window.
class SystemMessages : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override
    {
        if (eventType != "windows_generic_MSG")
            return false;
        const MSG *msg = static_cast<const MSG *>(message);
        switch (msg->message) {
        case WM_QUERYENDSESSION:
            // The session may end: nothing here needs saving or asking.
            *result = TRUE;
            return true;
        case WM_ENDSESSION:
            // The session ends now: Windows ends the process once this message has been
            // handled, so the shutdown that follows a close runs here, at once. Nothing is
            // saved and nothing is left to do (as after a close): the process ends without
            // running the libraries' exit code, which, entered from within this message,
            // could wait for good on a lock that the message's sender or a thread ended
            // before it holds. The sender has its answer first, so that it goes on to the
            // next program at once rather than waiting for this one's end.
            if (msg->wParam) {
                std::fflush(nullptr);
                ::ReplyMessage(0);
                ::TerminateProcess(::GetCurrentProcess(), 0);
            }
            *result = 0;
            return true;
        case WM_SETTINGCHANGE:
            // The system's settings changed (the locale's among them, perhaps): the
            // application reads the decimal separator again, as on a locale change.
            if (QCoreApplication *application = QCoreApplication::instance())
                QCoreApplication::postEvent(application, new QEvent(QEvent::LocaleChange));
            return false;
        default: return false;
        }
    }
};

} // namespace

struct SessionEnd::Private
{
    SystemMessages messages;
};

SessionEnd::SessionEnd() : d(std::make_unique<Private>())
{
    if (QCoreApplication *application = QCoreApplication::instance())
        application->installNativeEventFilter(&d->messages);
    ::SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

SessionEnd::~SessionEnd()
{
    ::SetConsoleCtrlHandler(onConsoleEvent, FALSE);
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeNativeEventFilter(&d->messages);
}

QString executablePath()
{
    // Paths may be longer than MAX_PATH; the buffer grows until the whole path fits.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (length == 0)
            return QString();
        if (length < path.size())
            return QString::fromWCharArray(path.data(), qsizetype(length));
        path.resize(path.size() * 2);
    }
}

QString executableFileName(const QString &path)
{
    // Windows takes both separators.
    return path.mid(std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/'))) + 1);
}

const char *const kLineEnd = "\r\n";

void writeStandardError(const std::string &text)
{
    // Standard error is opened in text mode, which would make "\r\n" of "\n" and
    // "\r\r\n" of "\r\n".
    std::fflush(stderr);
    const int previous = _setmode(_fileno(stderr), _O_BINARY);
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
    if (previous != -1)
        _setmode(_fileno(stderr), previous);
}

} // namespace platform
