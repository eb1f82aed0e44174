// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
#include "appearance.h"

#include <QFontDatabase>
#include <QHash>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace platform {

// Turns what a window's description asks for into Qt fonts and colours: a family is matched
// against the installed ones, a colour name against a palette or fixed values. setBackground gives
// a widget a fixed background and keeps its text legible: contrast rates two colours by their
// luminance, and readableOn picks the replacement where the palette's own text fails. The only
// state kept is designedFont's table of families, filled once per requested name.
QFont designedFont(const QString &family, int pixelHeight)
{
    static QHash<QString, QStringList> listFor;
    auto known = listFor.find(family);
    if (known == listFor.end()) {
        QStringList candidates{family, QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans"),
                               QStringLiteral("Arimo"), QStringLiteral("DejaVu Sans")};
        const QStringList installed = QFontDatabase::families();
        const auto first = std::find_if(candidates.cbegin(), candidates.cend(), [&](const QString &candidate) {
            return installed.contains(candidate, Qt::CaseInsensitive);
        });
        // With none of them installed the whole list stays, and the choice is left to Qt's font
        // matching and the sans-serif hint.
        if (first != candidates.cend())
            candidates = QStringList{*first};
        known = listFor.insert(family, candidates);
    }
    QFont font;
    font.setFamilies(*known);
    font.setStyleHint(QFont::SansSerif);
    // QFont rejects a pixel size of zero or less, so 1 is the floor.
    font.setPixelSize(std::max(1, pixelHeight));
    return font;
}

QColor namedColor(const std::string &name, const QPalette &palette)
{
    if (name == "clBtnFace")
        return palette.color(QPalette::Button);
    if (name == "clWindow")
        return palette.color(QPalette::Base);
    if (name == "clWindowText")
        return palette.color(QPalette::WindowText);
    if (name == "clSilver")
        return QColor(192, 192, 192);
    if (name == "clWhite")
        return QColor(255, 255, 255);
    if (name == "clBlack")
        return QColor(0, 0, 0);
    return {};
}

namespace {

// Relative luminance, as the WCAG 2 defines it.
double luminance(const QColor &color)
{
    auto channel = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

} // namespace

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    // White on black gives (1 + 0.05) / (0 + 0.05) = 21, two equal colours give 1, and the order
    // of the arguments does not matter.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableOn(const QColor &background)
{
    const QColor black(0, 0, 0), white(255, 255, 255);
    // Silver (192, 192, 192) has a luminance of about 0.53: 11.5 against black, 1.8 against white,
    // so black. A tie goes to black.
    return contrast(black, background) >= contrast(white, background) ? black : white;
}

void setBackground(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    palette.setColor(QPalette::Base, color);
    const QColor readable = readableOn(color);
    // The disabled group is left out, so disabled text keeps the palette's own colour even at a
    // low contrast.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text}) {
            if (contrast(palette.color(group, role), color) < kReadableContrast)
                palette.setColor(group, role, readable);
        }
    }
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

} // namespace platform
