// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/descriptor_output.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vastrel::cli {

// Collects output in a fixed buffer and writes it to the descriptor when the buffer fills, on a
// flush, or after text with a line end on a terminal. All of these go through writeOut, which
// empties the buffer whatever the outcome. The first error stays set, so later calls write nothing
// and report failure. The descriptor is not closed here.
DescriptorOutput::DescriptorOutput(int fd) : fd_(fd), lineByLine_(::isatty(fd) == 1) {
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

// A failure here can no longer be reported, so flush and check error() earlier.
DescriptorOutput::~DescriptorOutput() { writeOut(); }

bool DescriptorOutput::writeOut() {
    const char* next = pbase();
    while (error_ == 0 && next < pptr()) {
        const ssize_t n = ::write(fd_, next, size_t(pptr() - next));
        if (n < 0 && errno == EINTR) continue;
        // A write of 0 bytes sets no errno; treating it as EIO keeps the loop from spinning
        // forever.
        if (n <= 0)
            error_ = n < 0 ? errno : EIO;
        else
            next += n;
    }
    // What could not be written is dropped: the error stands for it.
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return error_ == 0;
}

DescriptorOutput::int_type DescriptorOutput::overflow(int_type c) {
    if (!writeOut()) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    if (lineByLine_ && c == '\n' && !writeOut()) return traits_type::eof();
    return c;
}

// Copies in pieces: 10000 bytes into an empty buffer go as 8192, a write, then 1808.
std::streamsize DescriptorOutput::xsputn(const char* text, std::streamsize count) {
    std::streamsize done = 0;
    while (done < count) {
        if (pptr() == epptr() && !writeOut()) return done;
        const std::streamsize room = std::min<std::streamsize>(epptr() - pptr(), count - done);
        std::memcpy(pptr(), text + done, size_t(room));
        pbump(int(room));
        done += room;
    }
    if (lineByLine_ && std::memchr(text, '\n', size_t(count)) != nullptr && !writeOut()) return 0;
    return done;
}

int DescriptorOutput::sync() { return writeOut() ? 0 : -1; }

}  // namespace vastrel::cli
