// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/environment.h"

#include <gtest/gtest.h>

namespace vastrel::platform {
namespace {

// What /.flatpak-info says about the home decides whether the window must ask for it first.
TEST(FlatpakSandbox, KeepsOutUnlessTheHomeIsWritable) {
    // A nullopt info means that the file is absent, so nothing is kept out. Otherwise withoutHome
    // is false only where filesystems under [Context] grants home or host with writing; home:ro, a
    // subfolder or another section leaves it true. In the last case the spaces around home and the
    // carriage return must be dropped, or the entry would not match.
    const struct {
        const char* name;
        std::optional<std::string> info;
        bool withoutHome;
    } cases[] = {
        {"not in Flatpak", std::nullopt, false},
        {"no filesystems at all", "[Application]\nname=org.vastrel.Studio\n", true},
        {"home", "[Context]\nshared=ipc;\nfilesystems=xdg-download;home;\n", false},
        {"home read-write", "[Context]\nfilesystems=home:rw;\n", false},
        {"host", "[Context]\nfilesystems=host;\n", false},
        {"home read-only", "[Context]\nfilesystems=home:ro;\n", true},
        {"only a folder of it", "[Context]\nfilesystems=~/.cache;xdg-download;\n", true},
        {"home under another section", "[Session Bus Policy]\nfilesystems=home;\n[Context]\nsockets=x11;\n", true},
        {"spaces and CRLF", "[Context]\r\nfilesystems= xdg-documents ; home \r\n", false},
    };
    for (const auto& c : cases) EXPECT_EQ(flatpakWithoutHome(c.info), c.withoutHome) << c.name;
}

}  // namespace
}  // namespace vastrel::platform
