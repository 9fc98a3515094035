// SPDX-License-Identifier: GPL-3.0-or-later
#include "wide_tree.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <random>

namespace vastrel::test {

// Builds a folder tree on disk whose shape and file sizes are drawn from a generator started with
// the given seed. Folders come first, because the files, hard links and symbolic links are then
// placed by drawing from the list of folders made so far. Fixed special cases follow, set at known
// slots of that list, and the folder `many` closes the tree.
void buildWideTree(const fs::path& root, const fs::path& outside, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<fs::path> folders{root};
    for (int i = 0; i < 400; ++i) {
        const fs::path parent = folders[rng() % folders.size()];
        const fs::path folder = parent / ((rng() % 5 == 0 ? ".d" : "d") + std::to_string(i));
        makeFolder(folder);
        folders.push_back(folder);
    }
    std::vector<fs::path> files;
    for (int i = 0; i < 1500; ++i) {
        const fs::path file = folders[rng() % folders.size()] / ("f" + std::to_string(i));
        writeFile(file, std::size_t(rng() % 4 == 0 ? 0 : rng() % 20000));
        files.push_back(file);
    }
    for (int i = 0; i < 20; ++i) {
        const fs::path& folder = folders[rng() % folders.size()];
        ASSERT_EQ(::link(files[rng() % files.size()].c_str(), (folder / ("hard" + std::to_string(i))).c_str()), 0);
        makeLink(folders[rng() % folders.size()], folders[rng() % folders.size()] / ("in" + std::to_string(i)));
    }
    writeFile(outside / "big", 300000);
    // Slot 0 is root itself, so folders[1] is the folder numbered 0.
    makeLink(outside, folders[1] / "out");
    makeLink("/", folders[2] / "slash");
    ASSERT_EQ(::mkfifo((folders[3] / "pipe").c_str(), 0644), 0);
    writeFile(folders[10] / "Music/song", 50000);
    writeFile(folders[20] / "Photos Library.photoslibrary/a/b", 50000);
    writeFile(folders[30] / "com.apple.Photos", 4000);  // a file of a protected name counts for nothing either
    // One folder too large for one walker: its files are shared out chunk by chunk.
    for (int i = 0; i < 3000; ++i) writeFile(root / "many" / ("m" + std::to_string(i)), i % 7 == 0 ? 5000 : 0);
    writeFile(root / "many/sub/x", 100);
    writeFile(root / "many/Music", 7000);
    makeLink(outside, root / "many/out");
    // m7 is one of the 5000-byte files, since 7 % 7 is 0, so counting both names would add its
    // bytes twice.
    ASSERT_EQ(::link((root / "many/m7").c_str(), (root / "many/hard").c_str()), 0);
}

}  // namespace vastrel::test
