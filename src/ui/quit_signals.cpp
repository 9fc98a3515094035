// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/quit_signals.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include "engine/run_command.h"

namespace vastrel {

namespace {

// Carries a termination signal out of its handler into the Qt event loop through a pipe. The
// handler writes one byte, and a socket notifier on the read end then runs the request as ordinary
// code. The pipe is static because a signal handler is given no object, and a later QuitSignals
// uses it again.
int pipeEnds[2] = {-1, -1};
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

void onSignal(int number) {
    // write can change errno, which the interrupted code may be about to read.
    const int saved = errno;
    // A tool a job waits on would hold the quit for its whole time limit.
    Scanner::stopToolRuns();
    const char byte = char(number);
    (void)!::write(pipeEnds[1], &byte, 1);
    errno = saved;
}

}  // namespace

QuitSignals::QuitSignals(std::function<void()> request, QObject* parent)
    : QObject(parent), request_(std::move(request)) {
    if (pipeEnds[0] < 0 && ::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    notifier_ = std::make_unique<QSocketNotifier>(pipeEnds[0], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
        char bytes[16];
        // Empties the pipe, or the notifier would fire again; the non-blocking read ends the loop.
        while (::read(pipeEnds[0], bytes, sizeof bytes) > 0) {
        }
        if (request_) request_();
    });
    // Handlers go in last, once the pipe they write to exists.
    struct sigaction action {};
    action.sa_handler = onSignal;
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int number : kSignals) ::sigaction(number, &action, nullptr);
}

QuitSignals::~QuitSignals() {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    for (int number : kSignals) ::sigaction(number, &action, nullptr);
}

}  // namespace vastrel
