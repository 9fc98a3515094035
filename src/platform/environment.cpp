#include "platform/environment.h"

#include <cstdlib>

namespace vastrel::platform {

bool isSandboxed() { return std::getenv("APP_SANDBOX_CONTAINER_ID") != nullptr; }

}  // namespace vastrel::platform
