// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
#include "platform/application/application.h"

#include "core/fpu.h"
#include "platform/accessibility/accessible.h"
#include "platform/system/decimalseparator.h"
#include "platform/system/displayserver.h"
#include "platform/system/process.h"
#include "platform/system/heap.h"
#include "platform/window/form.h"
#include "platform/system/qttranslations.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QIcon>
#include <QMessageBox>
#include <QtPlugin>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

// PNG images, the style's and the icon, are read without loading Qt's image format
// plugins (system/pngreader.cpp).
Q_IMPORT_PLUGIN(PngReaderPlugin)

TApplication *Application = nullptr;

namespace {

// Start-up fails before the run loop when no display can be opened.
class EDisplayError : public core::Exception
{
public:
    using core::Exception::Exception;
    std::string_view className() const override { return "EDisplayError"; }
};

std::string moduleName()
{
    return platform::executableFileName(platform::executablePath()).toStdString();
}

bool displayOpen()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// Writes the start-up failure text, with this module's name and an address in it, to
// standard error and returns it.
std::string writeStartupFailure(std::string_view className, std::string_view message)
{
    const std::string text =
        platform::startupFailureText(className, moduleName(), reinterpret_cast<const void *>(&platform::run), message);
    platform::writeStandardError(text + platform::kLineEnd);
    return text;
}

// The same, and in a box where a display is open.
void reportStartupFailure(std::string_view className, std::string_view message)
{
    const std::string text = writeStartupFailure(className, message);
    if (qApp && displayOpen()) {
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Application Error"), QString::fromStdString(text),
                        QMessageBox::Ok);
        box.setTextFormat(Qt::PlainText);
        box.setWindowModality(Qt::ApplicationModal);
        box.exec();
    }
}

// Qt gives up with a fatal message when its platform cannot start (a display that does
// not answer, say); that must end as a start-up failure that names the display and why,
// not as an abort.
QtMessageHandler previousHandler = nullptr;
QStringList triedPlatforms;
void startupMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtFatalMsg) {
        if (previousHandler)
            previousHandler(type, context, message);
        return;
    }
    std::string reason = platform::displayFailureReason(triedPlatforms);
    if (reason.empty())
        reason = message.trimmed().toStdString();
    writeStartupFailure("EDisplayError", reason); // there is no display for a box
    std::_Exit(1);
}

} // namespace

TApplication::TApplication(int &argc, char **argv)
    : QApplication(argc, argv), m_title(platform::applicationTitle(platform::executablePath())),
      m_presenter(std::make_unique<platform::WidgetPresenter>())
{
    platform::keepHugeTextsOutOfTheHeap();
    Application = this;
    platform::installAccessibility(); // as Qt installs its own, before any window exists
    systemDecimalSeparator = platform::localeDecimalSeparator;
    setWindowIcon(QIcon(QStringLiteral(":/res/mainicon.png"))); // the icon "MAINICON"
    setDesktopFileName(QStringLiteral("kalkulator"));           // ties the window to its menu entry
    platform::loadQtTranslations(*this);
}

TApplication::~TApplication()
{
    if (Application == this)
        Application = nullptr;
}

void TApplication::setPresenter(std::unique_ptr<platform::Presenter> presenter)
{
    m_presenter = std::move(presenter);
}

void TApplication::showException(const core::Exception &error)
{
    if (QWidget *grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    m_presenter->errorBox(m_title, platform::errorBoxText(QString::fromStdString(error.message())));
}

bool TApplication::event(QEvent *event)
{
    // The notice that the system's settings have changed: read the separator again.
    if (event->type() == QEvent::LocaleChange && systemDecimalSeparator)
        platform::setDecimalSeparator(systemDecimalSeparator());
    if (event->type() == QEvent::ApplicationFontChange)
        followDesktopFont();
    return QApplication::event(event);
}

void TApplication::followDesktopFont()
{
    if (!std::exchange(m_followsDesktopFont, true))
        installEventFilter(this); // an application's filter sees the events of every window
}

bool TApplication::eventFilter(QObject *watched, QEvent *event)
{
    // A change of the desktop's theme reaches each window: menus and boxes opened from
    // now on take the desktop's font, as they would had the program never set its own.
    if (event->type() == QEvent::ThemeChange && watched->isWindowType())
        setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    return QApplication::eventFilter(watched, event);
}

void ShowMessage(const QString &text)
{
    Application->presenter().messageDialog(Application->Title(), text);
}

namespace platform {

QString applicationTitle(const QString &executablePath)
{
    QString name = executableFileName(executablePath);
    name.truncate(name.indexOf(QLatin1Char('.')) < 0 ? name.size() : name.indexOf(QLatin1Char('.')));
    if (name.size() > 1)
        name = name.left(1) + name.mid(1).toLower();
    return name;
}

QString errorBoxText(const QString &message)
{
    if (!message.isEmpty() && message.back().unicode() > '.')
        return message + QLatin1Char('.');
    return message;
}

std::string startupFailureText(std::string_view className, std::string_view module, const void *address,
                               std::string_view message)
{
    char head[64];
    std::snprintf(head, sizeof head, "%016llX",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(address)));
    std::string text = "Exception " + std::string(className) + " in module " + std::string(module) + " at " + head + "."
                       + kLineEnd + std::string(message);
    if (!message.empty() && message.back() != '.')
        text += '.';
    return text;
}

int run(int argc, char **argv, const std::function<TForm *()> &createMainForm)
{
    core::fpu::restoreStartupState();

#ifndef _WIN32
    // Without a display Qt would abort; say what is wrong instead. (Windows always has one.)
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        reportStartupFailure("EDisplayError", "Cannot open the display: neither DISPLAY nor WAYLAND_DISPLAY is set");
        return 1;
    }
#endif
    chooseDisplayPlatform();
    triedPlatforms = displayPlatforms();

    // The program reads no command line: Qt sees the program's name only, so that none of
    // its own options (-title, -geometry, -reverse, -platform, ...) takes effect.
    int qtArgc = argc > 0 ? 1 : 0;
    char *qtArgv[] = {argc > 0 ? argv[0] : nullptr, nullptr};

    previousHandler = qInstallMessageHandler(startupMessageHandler);
    TApplication application(qtArgc, qtArgv);
    qInstallMessageHandler(previousHandler);
    const SessionEnd sessionEnd;

    std::unique_ptr<TForm> mainForm;
    try {
        mainForm.reset(createMainForm());
    } catch (const core::Exception &error) {
        reportStartupFailure(error.className(), error.message());
        return 1;
    } catch (const std::exception &error) {
        reportStartupFailure("Exception", error.what());
        return 1;
    }
    mainForm->show();
    mainForm->activateWindow();
    const int code = application.exec();
    // Nothing is saved and nothing is left to do once the run loop has ended. Tearing the
    // window and the display connection down could only wait: Qt's Wayland client can
    // wait there for good on its event thread, the window already gone from the screen.
    std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__)
    // _Exit runs no exit handlers, the leak check's among them: run it here, so that a
    // sanitizer build still reports what the session lost on the way.
    __lsan_do_leak_check();
#endif
    std::_Exit(code);
}

} // namespace platform
