// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>

#include "cli/cli.h"
#include "cli/descriptor_output.h"
#include "catalogue/catalogue.h"
#include "catalogue/user_rules.h"
#include "model/home.h"
#include "platform/limits.h"

namespace {

// A closed standard stream gets /dev/null opened read-only in its place: otherwise the first folder
// or file opened would take its number and receive what was meant for it, and writes to a closed
// output still fail, so they are reported.
void holdClosedStandardStreams() {
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
        const int opened = ::open("/dev/null", O_RDONLY);
        if (opened >= 0 && opened != fd) {
            ::dup2(opened, fd);
            ::close(opened);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    holdClosedStandardStreams();
    vastrel::platform::raiseDescriptorLimit();
    std::vector<std::string> args(argv + 1, argv + argc);
    // Said once, before anything else, so a script's log shows which home was cleaned.
    if (const auto& warning = vastrel::homeWarning()) std::cerr << "vastrel: warning: " << *warning << "\n";
    vastrel::cli::DescriptorOutput output(STDOUT_FILENO);
    std::ostream out(&output);
    return vastrel::cli::run(args, vastrel::allCategories(),
                             {out, std::cerr, ::isatty(STDERR_FILENO) == 1, &std::cin, ::isatty(STDIN_FILENO) == 1},
                             vastrel::keepListFile(vastrel::realHomeURL()), vastrel::realHomeURL());
}
