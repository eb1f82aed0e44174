// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
#include "displayfieldstyle.h"

#include <QPainter>
#include <QStyleOptionFrame>

namespace {

template <class Option>
Option atOrigin(Option option)
{
    option.rect.moveTopLeft(QPoint(0, 0));
    return option;
}

} // namespace

void DisplayFieldStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                      const QWidget *widget) const
{
    if (element != PE_FrameLineEdit || (option->state & State_HasFocus)
        || painter->transform().type() != QTransform::TxNone) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const Key key = keyOf(*option, painter->device()->devicePixelRatioF());
    if (m_frame.isNull() || !(key == m_key)) {
        if (const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option))
            render(element, atOrigin(*frame), key.ratio, widget);
        else
            render(element, atOrigin(*option), key.ratio, widget);
        m_key = key;
    }
    painter->drawPixmap(option->rect.topLeft(), m_frame);
}

DisplayFieldStyle::Key DisplayFieldStyle::keyOf(const QStyleOption &option, qreal ratio)
{
    Key key{option.rect, option.state, option.direction, option.palette.cacheKey(), ratio};
    if (const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(&option)) {
        key.lineWidth = frame->lineWidth;
        key.midLineWidth = frame->midLineWidth;
        key.features = int(frame->features);
        key.shape = int(frame->frameShape);
    }
    return key;
}

void DisplayFieldStyle::render(PrimitiveElement element, const QStyleOption &option, qreal ratio,
                               const QWidget *widget) const
{
    m_frame = QPixmap(option.rect.size() * ratio);
    m_frame.setDevicePixelRatio(ratio);
    m_frame.fill(Qt::transparent);
    QPainter painter(&m_frame);
    QProxyStyle::drawPrimitive(element, &option, &painter, widget);
}
