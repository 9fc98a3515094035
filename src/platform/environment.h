#pragma once

namespace vastrel::platform {

// True inside the app sandbox, which announces itself with APP_SANDBOX_CONTAINER_ID; read on first use.
bool isSandboxed();

}  // namespace vastrel::platform
