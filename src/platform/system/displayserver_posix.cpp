// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
#include "displayserver.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>

#include <cerrno>
#include <cstddef>
#include <cstring>

#include <netdb.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {
namespace {

// Chooses the Qt platforms to try from the environment and explains afterwards why their displays
// did not open. displayFailureReason sends each platform to x11Reason or waylandReason, which read
// the display variables and then try the socket themselves through connectLocal or connectTcp,
// closing it at once. An error there becomes the reason; a connection that succeeds means that the
// server was there and the failure came later. chooseDisplayPlatform hands its choice to Qt
// through QT_QPA_PLATFORM, so it must run before the application object is made.
QString env(const char *name)
{
    return qEnvironmentVariable(name);
}

// Connects to a local socket, first in the abstract namespace where `abstractToo` (the X
// server listens there as well), then at the path. Returns 0 or the errno of the path.
int connectLocal(const QString &path, bool abstractToo)
{
    const QByteArray name = QFile::encodeName(path);
    auto attempt = [&name](bool abstract) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // An abstract name begins with a zero byte, which the zeroed address already holds, so the
        // name itself starts at index 1.
        const std::size_t offset = abstract ? 1 : 0;
        if (name.size() + offset >= sizeof address.sun_path)
            return ENAMETOOLONG;
        std::memcpy(address.sun_path + offset, name.constData(), std::size_t(name.size()));
        // Every byte of an abstract name counts, so its length must not include a terminating
        // zero, while a path's does. For /tmp/.X11-unix/X0, 17 bytes long, both come to 18 bytes
        // after the offset.
        const socklen_t length =
            socklen_t(offsetof(sockaddr_un, sun_path) + offset + std::size_t(name.size()) + (abstract ? 0 : 1));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return errno;
        // errno is saved before close, which may overwrite it.
        const int result = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), length) == 0 ? 0 : errno;
        ::close(fd);
        return result;
    };
    // A failure in the abstract namespace is dropped, as the message names the path and should
    // give the path's error.
    if (abstractToo && attempt(true) == 0)
        return 0;
    return attempt(false);
}

// Connects over TCP; returns an empty text or why it failed.
QString connectTcp(const QString &host, int port)
{
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    const int looked =
        ::getaddrinfo(host.toLocal8Bit().constData(), QByteArray::number(port).constData(), &hints, &found);
    if (looked != 0)
        return QString::fromLocal8Bit(::gai_strerror(looked));
    int error = ECONNREFUSED;
    // Tries the host's addresses in turn, of whatever family, until one accepts. If none does, the
    // error of the last one tried is reported.
    for (addrinfo *a = found; a; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) {
            error = errno;
            continue;
        }
        error = ::connect(fd, a->ai_addr, a->ai_addrlen) == 0 ? 0 : errno;
        ::close(fd);
        if (error == 0)
            break;
    }
    ::freeaddrinfo(found);
    return error ? QString::fromLocal8Bit(std::strerror(error)) : QString();
}

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Follows DISPLAY to the socket it names and tries it, stopping at the first thing that is wrong:
// the variable unset, no valid number in it, or no connection.
QString x11Reason()
{
    const QString display = env("DISPLAY");
    const QString head = QStringLiteral("Cannot open the X display");
    if (display.isEmpty())
        return head + QStringLiteral(": DISPLAY is not set");
    const QString named = head + QLatin1Char(' ') + quoted(display);

    // [host]:number[.screen], or the path of a socket.
    QString where;
    QString failure;
    // A path loses what follows its last colon: /tmp/sock:0 is tried at /tmp/sock, and a path
    // without a colon is tried whole.
    if (display.startsWith(QLatin1Char('/'))) {
        where = display.left(display.lastIndexOf(QLatin1Char(':')) > 0 ? display.lastIndexOf(QLatin1Char(':'))
                                                                       : display.size());
        if (const int error = connectLocal(where, false))
            failure = QString::fromLocal8Bit(std::strerror(error));
    } else {
        const int colon = display.lastIndexOf(QLatin1Char(':'));
        bool isNumber = false;
        // For localhost:10.0 this takes "10.0" and cuts the screen off, giving 10. Without a colon
        // isNumber stays false, so the value is rejected below.
        const int number = colon < 0 ? -1 : display.mid(colon + 1).section(QLatin1Char('.'), 0, 0).toInt(&isNumber);
        if (!isNumber || number < 0)
            return named + QStringLiteral(": it names no display (host:number expected)");
        const QString host = display.left(colon);
        if (host.isEmpty() || host == QLatin1String("unix")) {
            where = QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
            if (const int error = connectLocal(where, true))
                failure = QString::fromLocal8Bit(std::strerror(error));
        } else {
            where = QStringLiteral("%1 port %2").arg(host).arg(6000 + number);
            // X display n listens on TCP port 6000 + n, so localhost:10.0 is tried at port 6010.
            failure = connectTcp(host, 6000 + number);
        }
    }
    if (!failure.isEmpty())
        return named + QStringLiteral(": no X server listens at %1 (%2)").arg(where, failure);
    return named + QStringLiteral(": the X server at %1 refused the connection").arg(where);
}

// Goes by file names alone, so a plugin that is present but fails to load still counts as
// installed.
bool waylandPluginInstalled()
{
    const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"));
    if (!platforms.entryList({QStringLiteral("*qwayland*")}, QDir::Files).isEmpty())
        return true;
    for (const QString &dir : env("QT_PLUGIN_PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (!QDir(dir + QStringLiteral("/platforms")).entryList({QStringLiteral("*qwayland*")}, QDir::Files).isEmpty())
            return true;
    }
    return false;
}

// The plugin is checked before the socket, since without it Qt cannot reach even a running
// compositor.
QString waylandReason()
{
    const QString head = QStringLiteral("Cannot open the Wayland display");
    if (!waylandPluginInstalled())
        return head + QStringLiteral(": Qt's Wayland platform plugin is not installed (package qt6-wayland)");
    // wayland-0 is the name that the Wayland client library falls back to as well.
    const QString display = env("WAYLAND_DISPLAY").isEmpty() ? QStringLiteral("wayland-0") : env("WAYLAND_DISPLAY");
    const QString named = head + QLatin1Char(' ') + quoted(display);
    QString path = display;
    // An absolute WAYLAND_DISPLAY is the socket's path itself and needs no XDG_RUNTIME_DIR.
    if (!display.startsWith(QLatin1Char('/'))) {
        const QString runtime = env("XDG_RUNTIME_DIR");
        if (runtime.isEmpty())
            return named + QStringLiteral(": XDG_RUNTIME_DIR is not set");
        path = runtime + QLatin1Char('/') + display;
    }
    if (const int error = connectLocal(path, false))
        return named
               + QStringLiteral(": no compositor listens at %1 (%2)")
                     .arg(path, QString::fromLocal8Bit(std::strerror(error)));
    return named + QStringLiteral(": the compositor at %1 refused the connection").arg(path);
}

} // namespace

QStringList displayPlatforms()
{
    // The user's value may be a list: "wayland;xcb" gives both, in that order.
    const QString chosen = env("QT_QPA_PLATFORM");
    if (!chosen.isEmpty())
        return chosen.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (env("DISPLAY").isEmpty() && !env("WAYLAND_DISPLAY").isEmpty())
        return {QStringLiteral("wayland")};
    if (!env("WAYLAND_DISPLAY").isEmpty())
        return {QStringLiteral("xcb"), QStringLiteral("wayland")};
    // This also covers neither variable being set; the failure is then explained as DISPLAY not
    // being set.
    return {QStringLiteral("xcb")};
}

void chooseDisplayPlatform()
{
    if (env("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", displayPlatforms().join(QLatin1Char(';')).toLocal8Bit());
}

std::string displayFailureReason(const QStringList &platforms)
{
    QStringList reasons;
    for (const QString &platform : platforms) {
        // Platform arguments follow a colon, so only the part before the first one is the plugin's
        // name.
        const QString name = platform.section(QLatin1Char(':'), 0, 0).trimmed();
        QString reason;
        if (name == QLatin1String("xcb"))
            reason = x11Reason();
        else if (name.startsWith(QLatin1String("wayland")))
            reason = waylandReason();
        else
            reason = QStringLiteral("The Qt platform plugin %1 could not be started").arg(quoted(name));
        // Two platforms can fail for the same reason, as wayland and wayland-egl do, and it is
        // then told once.
        if (!reasons.contains(reason))
            reasons.append(reason);
    }
    // The clauses are joined into one sentence, so those after the first begin in lower case:
    // "Cannot open" becomes "cannot open". Each branch above yields a text that is not empty, so
    // the first character exists.
    for (qsizetype i = 1; i < reasons.size(); ++i)
        reasons[i][0] = reasons[i][0].toLower();
    return reasons.join(QStringLiteral("; ")).toStdString();
}

} // namespace platform
