// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
#include "displayfieldstyle.h"

#include <QStyleOptionFrame>

namespace platform {

// Draws a line edit's unfocused frame by copying a cached picture and leaves every other primitive
// to the base style. The picture is keyed by the frame's look and its line widths, features and
// shape; when one of these changes, the lambda has the base style draw it anew. A painter with any
// transform, even a translation, also takes the direct path.
void DisplayFieldStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                      const QWidget *widget) const
{
    const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option);
    if (element != PE_FrameLineEdit || !frame || (option->state & State_HasFocus)
        || painter->transform().type() != QTransform::TxNone) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const auto look = FrameLook::of(this, *frame, painter->device()->devicePixelRatioF());
    const FrameDetails details{frame->lineWidth, frame->midLineWidth, int(frame->features), int(frame->frameShape)};
    const QPixmap &picture = m_frame.picture(look, details, [&](QPainter &onPicture) {
        QStyleOptionFrame atOrigin = *frame;
        // The picture has its own origin, so the frame is drawn at (0, 0) and its real position
        // serves only for the copy.
        atOrigin.rect.moveTopLeft(QPoint(0, 0));
        QProxyStyle::drawPrimitive(element, &atOrigin, &onPicture, widget);
    });
    painter->drawPixmap(option->rect.topLeft(), picture);
}

} // namespace platform
