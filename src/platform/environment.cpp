#include "platform/environment.h"

#include <cstdlib>

namespace vastrel::platform {

bool isSandboxed() {
    // The environment of a sandboxed process does not change, so it is read once.
    static const bool sandboxed = std::getenv("APP_SANDBOX_CONTAINER_ID") != nullptr;
    return sandboxed;
}

}  // namespace vastrel::platform
