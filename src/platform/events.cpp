#include "events.h"

#include "application.h"
#include "core/fpu.h"

namespace platform {

void invokeHandler(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const core::Exception &error) {
        core::fpu::restoreStartupState(); // the next key computes normally
        Application->ShowException(error);
    }
}

} // namespace platform
