// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/config_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <fstream>

#include <gtest/gtest.h>

#include "platform/directory.h"
#include "support/fixture.h"

namespace vastrel::platform {
namespace {

// Whatever sits where a setting is read, the read returns at once: a pipe nobody writes to, a
// device, a folder or an oversized file gives a fault instead of text.
TEST(ConfigFile, TakesOnlyARegularFileOfBoundedSize) {
    test::TempDir dir;
    std::ofstream(dir / "plain") << "KEY=value\n";
    std::ofstream(dir / "large") << std::string(2048, 'x');
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    test::makeLink(dir / "plain", dir / "link-to-plain");
    test::makeLink(dir / "fifo", dir / "link-to-fifo");
    test::makeLink("/dev/zero", dir / "link-to-device");
    test::makeFolder(dir / "folder");
    const struct {
        const char* name;
        ConfigFault byPath;
        ConfigFault atFolder;  // never through a link
    } cases[] = {
        {"plain", ConfigFault::none, ConfigFault::none},
        {"large", ConfigFault::tooLarge, ConfigFault::tooLarge},
        {"fifo", ConfigFault::notRegular, ConfigFault::notRegular},
        {"link-to-plain", ConfigFault::none, ConfigFault::notRegular},
        {"link-to-fifo", ConfigFault::notRegular, ConfigFault::notRegular},
        {"link-to-device", ConfigFault::notRegular, ConfigFault::notRegular},
        {"folder", ConfigFault::notRegular, ConfigFault::notRegular},
        {"missing", ConfigFault::missing, ConfigFault::missing},
    };
    const FileDescriptor folder(::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    for (const auto& c : cases) {
        const ConfigText byPath = readConfigFile(dir / c.name, 1024);
        EXPECT_EQ(byPath.fault, c.byPath) << c.name;
        EXPECT_EQ(readConfigFileAt(folder.get(), c.name, 1024).fault, c.atFolder) << c.name;
        if (byPath.ok()) {
            EXPECT_EQ(byPath.text, "KEY=value\n") << c.name;
        }
    }
    EXPECT_EQ(readConfigFile("/dev/zero", 1024).fault, ConfigFault::notRegular);
}

}  // namespace
}  // namespace vastrel::platform
