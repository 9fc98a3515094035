#include "model/home.h"

#include "platform/file_facts.h"

namespace vastrel {

const std::filesystem::path& realHomeURL() {
    static const std::filesystem::path home = [] {
        if (auto h = platform::userDatabaseHome()) return *h;
        if (auto h = platform::environmentHome()) return *h;
        // No usable home: a folder that does not exist, so every catalogue path measures and cleans nothing.
        return std::filesystem::path("/nonexistent");
    }();
    return home;
}

}  // namespace vastrel
