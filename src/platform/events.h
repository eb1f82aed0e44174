// Event handlers as the form description wires them, and the one place where an error
// leaving a handler is caught: Qt must never see an exception leave a slot.
#pragma once

#include <QObject>

#include <functional>

using TObject = QObject;

// OnClick: the sender only. OnKeyPress: the sender and the typed 8-bit character, by
// reference, as the handler may consume it by setting it to 0.
using TNotifyEvent = std::function<void(TObject *sender)>;
using TKeyPressEvent = std::function<void(TObject *sender, char &key)>;

namespace platform {

// Runs a handler; an error that escapes it goes to the application's error display,
// after the x87 unit is put back in its start-up state.
void invokeHandler(const std::function<void()> &handler);

} // namespace platform
