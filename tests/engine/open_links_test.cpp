// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/open_links.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "model/combined_bytes.h"

namespace vastrel {
namespace {

struct Figure {
    std::int64_t bytes = 0;
    std::vector<LinkedFile> partly;
};

// The plain way: every meeting kept, grouped at the end.
Figure grouped(const std::vector<std::vector<LinkedFile>>& walkers) {
    std::vector<LinkedFile> all;
    for (const auto& w : walkers) all.insert(all.end(), w.begin(), w.end());
    Figure f;
    f.bytes = settleLinks(all, &f.partly);
    return f;
}

// The table's way: each walker its own table, merged in turn, the rest grouped at the end.
Figure tabled(const std::vector<std::vector<LinkedFile>>& walkers) {
    Figure f;
    OpenLinks total;
    for (const auto& w : walkers) {
        OpenLinks one;
        for (const LinkedFile& meeting : w) f.bytes += one.see(meeting);
        f.bytes += total.merge(std::move(one));
    }
    f.bytes += settleLinks(total.take(), &f.partly);
    return f;
}

// Files of 2 to 5 links, some met in full and some not, their meetings dealt out to a few walkers in
// any order; among them files whose numbers do not fit a slot: a huge inode, a size that is no whole
// number of blocks or beyond 2 TiB, more links than 16 bits count, on several devices.
TEST(OpenLinks, CountsWhatGroupingAllMeetingsCounts) {
    std::mt19937_64 random(7);
    for (int round = 0; round < 200; ++round) {
        std::vector<LinkedFile> meetings;
        const int files = 1 + int(random() % 3000);
        for (int i = 0; i < files; ++i) {
            LinkedFile file{1 + random() % 3, 1 + std::uint64_t(i), std::uint32_t(2 + random() % 4), 1,
                            std::int64_t(512 * (random() % 5000))};
            switch (random() % 40) {
                case 0: file.inode = std::uint64_t(1) << 50 | file.inode; break;
                case 1: file.bytes += 100; break;
                case 2: file.bytes = std::int64_t(1) << 42; break;
                case 3: file.links = 70000; break;
                default: break;
            }
            // Up to every link of the small files; a few of the many-linked ones.
            const std::uint32_t met = std::uint32_t(random() % (std::min<std::uint32_t>(file.links, 6) + 1));
            for (std::uint32_t m = 0; m < met; ++m) meetings.push_back(file);
        }
        std::shuffle(meetings.begin(), meetings.end(), random);
        std::vector<std::vector<LinkedFile>> walkers(1 + random() % 4);
        for (const LinkedFile& m : meetings) walkers[random() % walkers.size()].push_back(m);

        const Figure expected = grouped(walkers), got = tabled(walkers);
        ASSERT_EQ(got.bytes, expected.bytes) << "round " << round;
        ASSERT_EQ(got.partly.size(), expected.partly.size()) << "round " << round;
        ASSERT_TRUE(got.partly == expected.partly) << "round " << round;
    }
}

// A file whose links were all met leaves the table at once: after every file's links were met, in
// any order, nothing is left, and each file's bytes counted once.
TEST(OpenLinks, AFileLeavesWithItsLastLink) {
    OpenLinks table;
    std::vector<std::uint64_t> inodes(100000);
    for (std::size_t i = 0; i < inodes.size(); ++i) inodes[i] = 1 + i * 977;
    std::int64_t bytes = 0;
    for (std::uint64_t inode : inodes) EXPECT_EQ(table.see({1, inode, 2, 1, 4096}), 0);
    std::shuffle(inodes.begin(), inodes.end(), std::mt19937_64(3));
    for (std::uint64_t inode : inodes) bytes += table.see({1, inode, 2, 1, 4096});
    EXPECT_EQ(bytes, std::int64_t(inodes.size()) * 4096);
    EXPECT_TRUE(table.take().empty());

    // Met once of three, then a link made during the walk: four to meet.
    EXPECT_EQ(table.see({9, 5, 3, 1, 512}), 0);
    EXPECT_EQ(table.see({9, 5, 4, 2, 512}), 0);
    EXPECT_EQ(table.take(), (std::vector<LinkedFile>{{9, 5, 4, 3, 512}}));
}

}  // namespace
}  // namespace vastrel
