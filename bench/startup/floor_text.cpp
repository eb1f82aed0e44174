// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
// The floor with Kalkulator's text: one window of the calculator's size that draws the
// captions of its keys and its box in the family and the four pixel heights the window
// uses, and nothing else: no controls, no style. Whatever a program needs to show that text
// with Qt, this pays too, so its ratio to the one-button floor is the least that the
// window's design itself costs.
#include <QApplication>
#include <QFontDatabase>
#include <QPainter>
#include <QWidget>

namespace {

struct Caption
{
    int pixelHeight;
    const char *text;
};

constexpr Caption captions[] = {
    {19, "ZUVEN"}, {19, "1"},   {19, "2"},   {19, "3"},   {19, "4"},   {19, "5"},    {19, "6"},    {19, "7"},
    {19, "8"},     {19, "9"},   {19, "0"},   {19, "+/-"}, {19, ","},   {19, "+"},    {19, "-"},    {19, "/"},
    {19, "*"},     {19, "="},   {19, "C"},   {13, "MC"},  {13, "MR"},  {11, "x=>M"}, {13, "sqrt"}, {13, "sqr"},
    {16, "CE"},    {13, "sin"}, {13, "cos"}, {13, "ln"},  {13, "log"},
};

class TextWindow : public QWidget
{
public:
    TextWindow()
    {
        // The same choice of family as the calculator's: the first of its list installed.
        const QStringList installed = QFontDatabase::families();
        for (const char *candidate :
             {"MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans", "Arimo", "DejaVu Sans"}) {
            if (installed.contains(QLatin1String(candidate), Qt::CaseInsensitive)) {
                m_family = QLatin1String(candidate);
                break;
            }
        }
        setAttribute(Qt::WA_OpaquePaintEvent);
        resize(260, 297);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().window());
        int cell = 0;
        for (const Caption &caption : captions) {
            QFont font;
            font.setFamilies({m_family});
            font.setStyleHint(QFont::SansSerif);
            font.setPixelSize(caption.pixelHeight);
            painter.setFont(font);
            const QRect box(8 + (cell % 8) * 32, 8 + (cell / 8) * 32, 25, 25);
            painter.drawText(box, Qt::AlignCenter, QLatin1String(caption.text));
            ++cell;
        }
    }

private:
    QString m_family;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    TextWindow window;
    window.show();
    return application.exec();
}
