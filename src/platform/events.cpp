#include "events.h"

#include "application.h"
#include "core/fpu.h"

namespace platform {

bool invokeHandler(const std::function<void()> &handler)
{
    try {
        handler();
        return true;
    } catch (const core::Exception &error) {
        core::fpu::restoreStartupState(); // the next key computes normally
        Application->ShowException(error);
        return false;
    }
}

} // namespace platform
