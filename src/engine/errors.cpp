// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/errors.h"

namespace vastrel {

namespace {

// Gives the engine's error codes the short reasons shown for them and tells deliberate stays from
// failures. RemovalError values get their text from this category's message(), while
// removalReason() rewords a few errno values and leaves other codes to their own category's
// message().
class RemovalCategory final : public std::error_category {
public:
    const char* name() const noexcept override { return "vastrel removal"; }

    std::string message(int value) const override {
        switch (RemovalError(value)) {
            case RemovalError::changedSinceListed:
                return "changed since it was listed";
            case RemovalError::outsideRoots:
                return "outside the folders this category may clean";
            case RemovalError::protectedName:
                return "a music or photo library, which is never removed";
            case RemovalError::holdsProtected:
                return "it holds a music or photo library, which is never removed";
            case RemovalError::holdsMount:
                return "it holds another mount, which is never entered";
            case RemovalError::holdsOthers:
                return "it holds another user's files or a socket a program may be listening on, which stay";
        }
        // The switch has no default, so a number with no enumerator, such as 0, lands here and
        // still gets a text: "unknown removal error 0".
        return "unknown removal error " + std::to_string(value);
    }
};

}  // namespace

const std::error_category& removalCategory() {
    // Error categories compare by address, so codes are equal only if they share this one
    // instance.
    static const RemovalCategory category;
    return category;
}

bool keptOnPurpose(const std::error_code& error) {
    // Each comparison checks the category as well as the value: errno 3 is not protectedName,
    // though that is also 3.
    return error == RemovalError::protectedName || error == RemovalError::holdsProtected ||
           error == RemovalError::holdsMount || error == RemovalError::holdsOthers;
}

std::string removalReason(const std::error_code& error) {
    if (error.category() == std::generic_category()) {
        // errno values whose system text would mislead about a removal.
        switch (error.value()) {
            case ENOTEMPTY:
                return "not empty: something new appeared in it during the clean";
            case ELOOP:
                return "reached through a symbolic link";
            case EXDEV:
                return "on another mount";
            case ESTALE:
                return "moved while it was being removed";
            default:
                break;
        }
    }
    return error.message();
}

}  // namespace vastrel
