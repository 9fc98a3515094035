#include "privileged/admin_runner.h"

namespace vastrel {

namespace fs = std::filesystem;

AdminResult runAdmin(const std::string&) { return {}; }
std::string adminFailureText(const AdminResult& result) {
    if (!result.text) return "Cancelled: no administrator password was given.";
    if (result.text->empty()) return "The administrator command failed.";
    return *result.text;
}
CleanOutcome adminDelete(const std::vector<fs::path>&, const std::vector<fs::path>&, const AdminRunner&,
                         const fs::path&) {
    return {};
}
fs::path temporaryFolder() { return "/tmp"; }

}  // namespace vastrel
