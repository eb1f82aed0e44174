// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
// The window as built from its description: caption, geometry, the keypad's children, the
// self-sizing memory indicator and scrolling.
#include "uitest.h"
#include "unavailable.h"

#include "platform/dialogs/messagebox.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QScrollBar>
#include <QTest>

#ifdef _WIN32
#include <windows.h>
// windows.h names MessageBox as a macro, which would rename platform::MessageBox.
#undef MessageBox
#endif

using uitest::FormTest;

namespace {

class WindowTest : public FormTest
{
};

// The designed place and size are the outer ones, frame included; the offscreen
// platform draws a thin frame, so the client area lies inside them. On Windows the outer
// rectangle is the one Windows reports, its invisible sizing borders included (Qt's own
// frame leaves them out), and the client area lies below the caption.
TEST_F(WindowTest, OpensCaptionedKalkulatorAtItsDesignedPlaceAndSize)
{
    EXPECT_EQ(form().windowTitle(), QStringLiteral("Kalkulator"));
    const QRect designed(519, 36, 260, 297);
    const QRect client = form().geometry();
#ifdef _WIN32
    const HWND window = reinterpret_cast<HWND>(form().winId());
    RECT outer = {};
    ASSERT_TRUE(::GetWindowRect(window, &outer));
    EXPECT_EQ(QRect(outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top), designed);
    RECT inner = {};
    POINT origin = {0, 0};
    ASSERT_TRUE(::GetClientRect(window, &inner) && ::ClientToScreen(window, &origin));
    EXPECT_EQ(client, QRect(origin.x, origin.y, inner.right, inner.bottom));
    EXPECT_TRUE(designed.contains(client)) << testing::PrintToString(client);
    EXPECT_EQ(client.left() - designed.left(), designed.right() - client.right()); // the side borders alike
    EXPECT_GT(client.top() - designed.top(), designed.bottom() - client.bottom()); // the caption above
#else
    EXPECT_EQ(form().frameGeometry(), designed);
    EXPECT_TRUE(designed.contains(client)) << testing::PrintToString(client);
    EXPECT_EQ(client.center(), designed.center());
#endif
}

// Building the display field borrows the application's font for a moment; the font is
// put back, and since Qt stops following the desktop's font once a program has set the
// application's, the window follows it on a change of theme: menus and boxes opened after
// it take the desktop's font, as they would without the window.
TEST_F(WindowTest, LeavesTheApplicationFontToTheDesktop)
{
    const QFont desktop = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    EXPECT_EQ(QGuiApplication::font(), desktop) << QGuiApplication::font().toString().toStdString();
    EXPECT_EQ(form().Edit1->font().pixelSize(), 19);

    // The font Qt would keep were the desktop's to change now.
    QGuiApplication::setFont(QFont(QStringLiteral("Serif"), 23));
    QEvent themeChange(QEvent::ThemeChange);
    QCoreApplication::sendEvent(form().windowHandle(), &themeChange);
    EXPECT_EQ(QGuiApplication::font(), desktop) << QGuiApplication::font().toString().toStdString();
}

// The digit action scans the keypad by index, so its children must be the 28 keys in the
// description's order.
TEST_F(WindowTest, KeypadHoldsThe28KeysInDescriptionOrder)
{
    ASSERT_EQ(form().GroupBox1->ControlCount(), 28);
    for (int i = 0; i < 28; ++i)
        EXPECT_EQ(form().GroupBox1->Controls(i)->objectName(), QStringLiteral("Button%1").arg(i + 1));
    EXPECT_EQ(form().GroupBox1->title(), QStringLiteral("ZUVEN"));
    EXPECT_EQ(form().GroupBox1->focusPolicy(), Qt::NoFocus);
}

// At 96 dots per inch, with a window font that measures 13 pixels, nothing is scaled.
TEST_F(WindowTest, ControlsSitWhereTheDescriptionPutsThem)
{
    const struct
    {
        QWidget *control;
        QRect designed;
    } cases[] = {
        {form().GroupBox1, {8, 64, 241, 193}}, {form().Button1, {8, 112, 25, 25}},
        {form().Button7, {72, 48, 25, 25}},    {form().Button17, {200, 48, 33, 25}},
        {form().Button28, {136, 144, 25, 25}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.control->geometry(), c.designed) << c.control->objectName().toStdString();
    EXPECT_EQ(form().Edit1->pos(), QPoint(8, 16));
    EXPECT_EQ(form().Edit1->width(), 209);
    EXPECT_EQ(form().Label1->pos(), QPoint(224, 24));
}

// The columns the caption's ink reaches, as painted: one past the rightmost pixel that
// differs from the label's background, 0 for none.
int inkRight(QWidget *label)
{
    const QImage image = label->grab().toImage();
    const QRgb background = image.pixel(0, image.height() - 1);
    for (int x = image.width() - 1; x >= 0; --x) {
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixel(x, y) != background)
                return x + 1;
        }
    }
    return 0;
}

TEST_F(WindowTest, MemoryIndicatorWidensForMAndShrinksBackWhenCleared)
{
    TLabel *label = form().Label1;
    const int emptyWidth = label->width();
    EXPECT_GT(emptyWidth, 0); // the width of one space, not nothing
    EXPECT_EQ(inkRight(label), 0);

    form().Edit1->setText(QStringLiteral("5"));
    click(QStringLiteral("x=>M"));
    EXPECT_EQ(label->text(), QStringLiteral("M"));
    // As wide as the painted "M": its last column inside (the glyph's side bearing), and
    // no more than that to spare.
    const int ink = inkRight(label);
    EXPECT_GT(ink, 0);
    EXPECT_LT(ink, label->width());
    EXPECT_LE(label->width() - ink, 2) << "ink " << ink << " width " << label->width();
    EXPECT_GT(label->width(), emptyWidth);
    EXPECT_EQ(label->x(), 224);

    click(QStringLiteral("MC"));
    EXPECT_EQ(label->text(), QString());
    EXPECT_EQ(label->width(), emptyWidth);
    EXPECT_EQ(label->x(), 224);
}

TEST_F(WindowTest, ScrollsWhenSmallerThanItsControlsAndKeepsThemInPlaceWhenLarger)
{
    auto placeOf = [this](QWidget *control) { return control->mapTo(&form(), QPoint(0, 0)); };
    const QPoint edit = placeOf(form().Edit1);
    const QPoint log = placeOf(form().Button28);

    form().resize(120, 100);
    EXPECT_TRUE(QTest::qWaitFor([this] { return form().horizontalScrollBar()->isVisible(); }));
    EXPECT_TRUE(form().verticalScrollBar()->isVisible());

    form().resize(600, 500);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !form().horizontalScrollBar()->isVisible(); }));
    EXPECT_FALSE(form().verticalScrollBar()->isVisible());
    EXPECT_EQ(placeOf(form().Edit1), edit);
    EXPECT_EQ(placeOf(form().Button28), log);
    EXPECT_EQ(form().GroupBox1->size(), QSize(241, 193));
}

// The window's fonts name one family, but a character that family lacks is still drawn,
// from a fallback font that has it, in the display as on the keys.
TEST_F(WindowTest, CharactersTheFontLacksComeFromAFallbackFont)
{
    const QChar sun(0x2600); // BLACK SUN WITH RAYS: DejaVu Sans has it, Liberation Sans not
    for (QWidget *control : {static_cast<QWidget *>(form().Edit1), static_cast<QWidget *>(form().Button1)}) {
        const QFont font = control->font();
        const QRawFont primary = QRawFont::fromFont(font);
        if (primary.supportsCharacter(sun))
            KALKULATOR_UNAVAILABLE(primary.familyName().toStdString()
                                   << " has the character itself, so no fallback font is needed");
        QTextLayout layout(QStringLiteral("1") + sun, font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        bool fromFallback = false;
        for (const QGlyphRun &run : layout.glyphRuns()) {
            const bool drawn = !run.glyphIndexes().isEmpty() && run.glyphIndexes().constFirst() != 0;
            if (drawn && run.rawFont().familyName() != primary.familyName())
                fromFallback = true;
        }
        EXPECT_TRUE(fromFallback) << control->objectName().toStdString() << ": no fallback for U+2600 from "
                                  << primary.familyName().toStdString();
    }
}

} // namespace

// Painting the window reads the style's images (the keypad's frame is one) with the
// built-in PNG reader, without loading an image format plugin (and libjpeg with it) to
// ask whether it reads them; an error box's icon is read the same way. Only a process
// that runs this test alone tells, as each does under ctest: other tests may read other
// images. Run among others, it runs itself again alone in a process of its own.
TEST_F(WindowTest, PaintsTheKeypadFrameAndErrorIconWithoutImagePlugins)
{
    auto pluginsLoaded = [] {
        QFile maps(QStringLiteral("/proc/self/maps"));
        return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/imageformats/");
    };
    if (testing::UnitTest::GetInstance()->test_to_run_count() != 1) {
        const testing::TestInfo *self = testing::UnitTest::GetInstance()->current_test_info();
        QProcess alone;
        alone.setProcessChannelMode(QProcess::MergedChannels);
        alone.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=%1.%2")
                         .arg(QString::fromLatin1(self->test_suite_name()), QString::fromLatin1(self->name()))});
        ASSERT_TRUE(alone.waitForFinished(120000)) << "the test alone did not end";
        EXPECT_EQ(alone.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(alone.exitCode(), 0) << alone.readAll().toStdString();
        return;
    }

    const QImage keypad = form().GroupBox1->grab().toImage();
    const QColor background = form().GroupBox1->palette().color(QPalette::Window);
    const int middle = keypad.height() / 2;
    bool frameDrawn = false;
    for (int x = 0; x < 3; ++x)
        frameDrawn = frameDrawn || keypad.pixelColor(x, middle) != background;
    EXPECT_TRUE(frameDrawn) << "no frame on the keypad's left edge";

    const platform::MessageBox box(platform::MessageBox::Icon::Stop, QStringLiteral("Kalkulator"), QStringLiteral("x"),
                                   nullptr);
    bool iconRead = false;
    for (const QLabel *label : box.findChildren<QLabel *>())
        iconRead = iconRead || !label->pixmap().isNull();
    EXPECT_TRUE(iconRead);

    EXPECT_FALSE(pluginsLoaded());
}
