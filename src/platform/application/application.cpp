// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
#include "application.h"

#include "accessible.h"
#include "decimalseparator.h"
#include "heap.h"
#include "qttranslations.h"
#include "thisprocess.h"

#include <QFontDatabase>
#include <QIcon>
#include <QtPlugin>
#include <QWidget>

#include <utility>

// PNG images, the style's and the icon, are read without loading Qt's image format
// plugins (system/pngreader.cpp).
Q_IMPORT_PLUGIN(PngReaderPlugin)

TApplication *Application = nullptr;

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

namespace platform {

void ShowMessage(const QString &text)
{
    Application->presenter().messageDialog(Application->Title(), text);
}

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

} // namespace platform
