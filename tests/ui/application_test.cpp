// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
// The application shell: its title, the error box and its text, the start-up failure
// text, the credit dialog, and the separator read again when the locale changes.
#include "uitest.h"
#include "commalocale.h"

#include "platform/system/decimalseparator.h"
#include "platform/application/application.h"
#include "platform/application/startup.h"
#include "platform/dialogs/messagebox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTest>

using uitest::FormTest;

namespace {

TEST(ApplicationTitle, IsTheFileNameUpToItsFirstFullStopWithTheRestInLowerCase)
{
    const struct
    {
        const char *path;
        const char *title;
    } cases[] = {
        {"/usr/bin/kalkulator", "kalkulator"},
        {"/T/CALC", "Calc"},
        {"/T/CALC.EXE", "Calc"},
        {"/x/Big.Sum.exe", "Big"},
        {"/opt/v1.2/KaLk", "Kalk"}, // a full stop in a folder does not count
        {"/x/.hidden", ""},
        {"/x/ÉTÉ", "Été"},
        {"calc", "calc"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(platform::applicationTitle(QString::fromUtf8(c.path)), QString::fromUtf8(c.title)) << c.path;
}

TEST(ErrorBoxText, AppendsAFullStopAfterACharacterAboveTheFullStop)
{
    const struct
    {
        const char *message;
        const char *text;
    } cases[] = {
        {"Floating point overflow", "Floating point overflow."},
        {"'12a' is not a valid floating point value", "'12a' is not a valid floating point value."},
        {"ends in a slash/", "ends in a slash/."}, // '/' is 47, just above '.'
        {"ends in a digit 7", "ends in a digit 7."},
        {"already.", "already."},
        {"ends in a minus -", "ends in a minus -"}, // '-' is 45, just below
        {"(bracketed)", "(bracketed)"},
        {"exclaimed!", "exclaimed!"},
        {"trailing space ", "trailing space "},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(platform::errorBoxText(QString::fromLatin1(c.message)), QString::fromLatin1(c.text)) << c.message;
}

// Lines end as the platform ends them.
#ifdef _WIN32
#define EOL "\r\n"
#else
#define EOL "\n"
#endif

TEST(StartupFailureText, NamesClassModuleAndAddressThenTheMessage)
{
    const void *address = reinterpret_cast<const void *>(std::uintptr_t(0x4010a2c));
    const struct
    {
        const char *message;
        const char *text;
    } cases[] = {
        {"Out of system resources",
         "Exception EOutOfResources in module kalkulator at 0000000004010A2C." EOL "Out of system resources."},
        {"Done.", "Exception EOutOfResources in module kalkulator at 0000000004010A2C." EOL "Done."},
        {"(bracketed)", "Exception EOutOfResources in module kalkulator at 0000000004010A2C." EOL "(bracketed)."},
        {"", "Exception EOutOfResources in module kalkulator at 0000000004010A2C." EOL},
    };
    for (const auto &c : cases)
        EXPECT_EQ(platform::startupFailureText("EOutOfResources", "kalkulator", address, c.message), c.text);
}

class ShellTest : public FormTest
{
};

// The real box once: the title, the text with its full stop, shown as plain text, the
// stop icon and a single OK. Afterwards the focus is back on the key that had it.
TEST_F(ShellTest, ErrorBoxShowsThePlainMessageAndGivesTheFocusBack)
{
    uitest::PresenterGuard real(std::make_unique<platform::WidgetPresenter>());
    form().Edit1->setText(QStringLiteral("<b>1</b>"));
    form().Button13->setFocus(Qt::OtherFocusReason);

    QString title, text;
    auto icon = platform::MessageBox::Icon::None;
    Qt::TextFormat format = Qt::AutoText;
    int buttons = 0;
    QString displayWhileOpen;
    const auto watch = uitest::whenOpen<platform::MessageBox>([&](platform::MessageBox *box) {
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        format = box->textWidget()->textFormat();
        buttons = int(box->findChildren<QAbstractButton *>().size());
        // The window takes no input while the box is open.
        click(QStringLiteral("7"));
        displayWhileOpen = display();
        QTest::mouseClick(box->okButton(), Qt::LeftButton);
    });
    press(Qt::Key_Return);

    ASSERT_TRUE(watch->finished());
    EXPECT_EQ(title, Application->Title());
    EXPECT_EQ(text, QStringLiteral("'<b>1</b>' is not a valid floating point value."));
    EXPECT_EQ(icon, platform::MessageBox::Icon::Stop);
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(buttons, 1);
    EXPECT_EQ(displayWhileOpen, QStringLiteral("<b>1</b>"));
    EXPECT_EQ(display(), QStringLiteral("<b>1</b>"));
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form()));
    EXPECT_EQ(focused(), form().Button13);
}

// The real menu and dialog once: "O autorze" from the window menu shows the two-line
// credit under the application title with one OK, which Enter and Esc both press.
TEST_F(ShellTest, CreditDialogFromTheWindowMenuClosesWithEnterOrEscape)
{
    uitest::PresenterGuard real(std::make_unique<platform::WidgetPresenter>());
    form().Edit1->setText(QStringLiteral("12"));
    form().Label1->setCaption(QStringLiteral("M"));
    form().Button5->setFocus(Qt::OtherFocusReason);

    for (const Qt::Key closeKey : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(closeKey == Qt::Key_Return ? "Enter" : "Esc");
        QStringList items;
        const auto menuWatch = uitest::whenOpen<QMenu>([&](QMenu *menu) {
            for (QAction *action : menu->actions())
                items << action->text();
            QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        QString title, text;
        QStringList buttons;
        bool closed = false;
        const auto dialogWatch = uitest::whenOpen<platform::MessageBox>([&](platform::MessageBox *box) {
            title = box->windowTitle();
            text = box->text();
            for (QAbstractButton *button : box->findChildren<QAbstractButton *>())
                buttons << button->text().remove(QLatin1Char('&'));
            QTest::keyClick(box, closeKey);
            closed = !box->isVisible();
        });
        rightClick(form().client(), {2, 2});

        ASSERT_TRUE(menuWatch->finished());
        ASSERT_TRUE(dialogWatch->finished());
        EXPECT_EQ(items, QStringList{QStringLiteral("O autorze")});
        EXPECT_EQ(title, Application->Title());
        const QStringList lines = text.split(QLatin1Char('\n'));
        ASSERT_EQ(lines.size(), 2) << text.toStdString();
        EXPECT_EQ(lines[0].size(), 22);
        EXPECT_EQ(lines[1].size(), 27);
        EXPECT_EQ(buttons, QStringList{QStringLiteral("OK")});
        EXPECT_TRUE(closed);
        EXPECT_EQ(display(), QStringLiteral("12"));
        EXPECT_EQ(form().Label1->text(), QStringLiteral("M"));
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form()));
        EXPECT_EQ(focused(), form().Button5);
    }
}

// The notice that the system's settings changed makes the application read the
// separator again, from the real locale; the next conversion uses it.
TEST_F(ShellTest, LocaleChangeReadsTheSeparatorAgain)
{
    REQUIRE_COMMA_LOCALE();

#ifdef _WIN32
    // The user changes the separator in the regional settings.
    testsupport::UserSeparator userSeparator;
    auto setLocale = [](bool comma) { testsupport::UserSeparator::set(comma ? L"," : L"."); };
#else
    struct LcAllGuard
    {
        QByteArray saved = qgetenv("LC_ALL");
        ~LcAllGuard() { saved.isNull() ? qunsetenv("LC_ALL") : qputenv("LC_ALL", saved); }
    } lcAllGuard;
    auto setLocale = [](bool comma) { qputenv("LC_ALL", comma ? testsupport::kCommaLocale : "C"); };
#endif
    Application->systemDecimalSeparator = platform::localeDecimalSeparator;
    auto localeChanges = [&setLocale](bool comma) {
        setLocale(comma);
        QEvent notice(QEvent::LocaleChange);
        QCoreApplication::sendEvent(Application, &notice);
    };

    localeChanges(true);
    EXPECT_EQ(platform::decimalSeparator(), ',');
    form().Edit1->setText(QStringLiteral("2,5"));
    click(QStringLiteral("+/-"));
    EXPECT_EQ(display(), QStringLiteral("-2,5"));

    localeChanges(false);
    EXPECT_EQ(platform::decimalSeparator(), '.');
    click(QStringLiteral("+/-"));
    EXPECT_EQ(display(), QStringLiteral("-2,5"));
    EXPECT_EQ(recorder().errors, QStringList{QStringLiteral("'-2,5' is not a valid floating point value.")});
    form().Edit1->setText(QStringLiteral("2.5"));
    click(QStringLiteral("+/-"));
    EXPECT_EQ(display(), QStringLiteral("-2.5"));
}

} // namespace
