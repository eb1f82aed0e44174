// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
// How the window looks where its description leaves that to the program: the fonts it
// asks for, the colours the description names, and text that stays readable on a fixed
// background.
#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

#include <string>

class QWidget;

namespace platform {

// A description's font: `family` at `pixelHeight` pixels. Where the family is missing,
// sans-serif families take its place, narrow ones first so that captions fit the small keys at the designed pixel
// heights. The list starts at the first of them that is installed: Qt would otherwise ask fontconfig for the fallbacks
// of a missing family before it tries the next one, only to find that one first anyway. Where one of them is installed,
// the font names that one alone: with more than one family Qt asks fontconfig for the fallbacks of the first as it
// loads each size, though they serve only characters the font lacks; with one, it asks the first time such a character
// is drawn.
QFont designedFont(const QString &family, int pixelHeight);

// The colour a description names: the user's button face, window and window text colours
// from `palette` ("clBtnFace", "clWindow", "clWindowText"), or a fixed one ("clSilver",
// "clWhite", "clBlack"); an invalid colour for any other name.
QColor namedColor(const std::string &name, const QPalette &palette);

// The contrast ratio of two colours, as the WCAG 2 defines it: 1 to 21.
double contrast(const QColor &a, const QColor &b);

// The least contrast at which text reads: 4.5:1, what the WCAG 2 asks of body text.
constexpr double kReadableContrast = 4.5;

// Black or white, whichever reads better on `background`.
QColor readableOn(const QColor &background);

// A background of a fixed colour (the keypad's silver) does not follow the user's
// palette, but the text drawn on it does: under a dark theme it would be light on light.
// Where the palette's text colour does not read on the background (a contrast below
// kReadableContrast), black or white, whichever reads better, takes its place.
void setBackground(QWidget *widget, const QColor &color);

} // namespace platform
