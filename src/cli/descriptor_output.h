// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <streambuf>

namespace vastrel::cli {

// A buffered output to a descriptor that keeps the first write error, so a failed output is
// reported with its reason however long before the end it failed. On a terminal each line is
// written as it ends.
class DescriptorOutput : public std::streambuf {
public:
    explicit DescriptorOutput(int fd);
    ~DescriptorOutput() override;
    DescriptorOutput(const DescriptorOutput&) = delete;
    DescriptorOutput& operator=(const DescriptorOutput&) = delete;

    // The errno of the first failed write, or 0.
    int error() const { return error_; }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

private:
    bool writeOut();

    int fd_;
    bool lineByLine_;
    int error_ = 0;
    std::array<char, 8192> buffer_{};
};

}  // namespace vastrel::cli
