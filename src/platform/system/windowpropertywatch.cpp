// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
#include "windowpropertywatch.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QWidget>

#include <cstdint>

namespace platform {
namespace {

// The X protocol's PropertyNotify event as it comes off the wire (and as xcb hands it
// over): the few fields needed here, without depending on xcb's headers.
struct PropertyNotify
{
    std::uint8_t responseType;
    std::uint8_t pad;
    std::uint16_t sequence;
    std::uint32_t window;
    std::uint32_t atom;
    std::uint32_t time;
    std::uint8_t state;
};
constexpr std::uint8_t kPropertyNotify = 28;
constexpr std::uint8_t kSentEventBit = 0x80;

class PropertyWatch : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const PropertyNotify *>(message);
        if ((event->responseType & ~kSentEventBit) != kPropertyNotify)
            return false;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            // Posted, so that it arrives after Qt has handled the change itself.
            if (widget->internalWinId() == WId(event->window))
                QCoreApplication::postEvent(widget, new QEvent(windowPropertyChangeEvent()));
        }
        return false;
    }
};

} // namespace

QEvent::Type windowPropertyChangeEvent()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

void watchWindowProperties()
{
    static PropertyWatch *watch = nullptr;
    if (watch || !QCoreApplication::instance())
        return;
    watch = new PropertyWatch;
    QCoreApplication::instance()->installNativeEventFilter(watch);
}

} // namespace platform
