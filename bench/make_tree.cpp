// SPDX-License-Identifier: GPL-3.0-or-later
// vastrel-make-tree [--links PERCENT] DIR FILES FOLDERS [SEED]: writes a deterministic tree of folders
// and files for the benchmarks. DIR must not exist yet. With --links, that share of the files are
// further hard links to a file written before them anywhere in the tree, as a package store's are.
// vastrel-make-tree --chain DIR DEPTH: a chain of DEPTH nested folders "d", with a 1000-byte file
// "f" at every level, made relative to descriptors since its path outgrows PATH_MAX.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace vastrel::bench {

namespace {

// splitmix64: tiny, and gives the same sequence everywhere, unlike std:: distributions.
struct Random {
    std::uint64_t state;
    std::uint64_t next() {
        std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    std::uint64_t below(std::uint64_t n) { return next() % n; }
};

constexpr size_t kMaxFileSize = 64 * 1024;

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "vastrel-make-tree: %s: %s\n", what.c_str(), std::strerror(errno));
    std::exit(1);
}

// Mostly empty and small files, some of a few KB, a few of tens of KB, as in caches.
size_t fileSize(Random& random) {
    const std::uint64_t roll = random.below(100);
    if (roll < 35) return 0;
    if (roll < 75) return 1 + random.below(1024);
    if (roll < 95) return 1024 + random.below(7 * 1024);
    return 8 * 1024 + random.below(kMaxFileSize - 8 * 1024);
}

// The one generated folder kept open; DIR's own descriptor is borrowed, never closed here.
struct Folder {
    int fd;
    std::int64_t index;

    template <typename PathOf>
    void open(int root, std::int64_t wanted, const PathOf& pathOf) {
        if (wanted == index) return;
        if (fd != root) ::close(fd);
        index = wanted;
        if (wanted == 0) {
            fd = root;
            return;
        }
        const std::string path = pathOf(wanted);
        fd = ::openat(root, path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) fail(path);
    }
};

bool parseCount(const char* text, std::int64_t& value) {
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || v < 0) return false;
    value = v;
    return true;
}

int chain(const char* dir, std::int64_t depth) {
    if (::mkdir(dir, 0755) != 0) fail(dir);
    int fd = ::open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) fail(dir);
    const std::string data(1000, 'x');
    for (std::int64_t level = 0; level < depth; ++level) {
        if (::mkdirat(fd, "d", 0755) != 0) fail("d");
        const int file = ::openat(fd, "f", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (file < 0 || ::write(file, data.data(), data.size()) != ssize_t(data.size())) fail("f");
        ::close(file);
        const int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (next < 0) fail("d");
        ::close(fd);
        fd = next;
    }
    ::close(fd);
    std::printf("%s: a chain %lld folders deep, a file at every level\n", dir, static_cast<long long>(depth));
    return 0;
}

int run(int argc, char** argv) {
    std::int64_t files = 0, folders = 0, seed = 1, linkPercent = 0;
    if (argc > 2 && std::strcmp(argv[1], "--links") == 0) {
        if (!parseCount(argv[2], linkPercent) || linkPercent > 100) argc = 0;
        argc -= 2;
        argv += 2;
    }
    if (argc == 4 && std::strcmp(argv[1], "--chain") == 0 && parseCount(argv[3], folders)) return chain(argv[2], folders);
    if (argc < 4 || argc > 5 || !parseCount(argv[2], files) || !parseCount(argv[3], folders) ||
        (argc == 5 && !parseCount(argv[4], seed))) {
        std::fprintf(stderr, "Usage: vastrel-make-tree [--links PERCENT] DIR FILES FOLDERS [SEED]\n       vastrel-make-tree --chain DIR DEPTH\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    Random random{static_cast<std::uint64_t>(seed)};

    // Folder i > 0 is a child of folder (i - 1) / fanOut, folder 0 being DIR: a breadth-first tree
    // whose fan-out keeps it about three levels deep. Parents come in increasing order, so one open
    // folder at a time is enough, however many folders there are.
    const std::int64_t fanOut = std::max<std::int64_t>(2, std::llround(std::ceil(std::cbrt(double(folders)))));
    if (::mkdir(argv[1], 0755) != 0) fail(argv[1]);
    const int root = ::open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (root < 0) fail(argv[1]);
    auto pathOf = [fanOut](std::int64_t i) {
        std::string path = ".";
        for (; i > 0; i = (i - 1) / fanOut) {
            char name[24];
            std::snprintf(name, sizeof name, i % 40 == 0 ? "/.d%06lld" : "/d%06lld", static_cast<long long>(i));
            path.insert(1, name);
        }
        return path;
    };
    Folder parent{root, 0};
    for (std::int64_t i = 1; i <= folders; ++i) {
        parent.open(root, (i - 1) / fanOut, pathOf);
        const std::string path = pathOf(i);
        if (::mkdirat(parent.fd, path.c_str() + path.rfind('/') + 1, 0755) != 0) fail(path);
    }

    // Uneven shares: each folder weighs 1 to 8, so some folders hold many times more than others.
    std::vector<std::int64_t> weights(static_cast<size_t>(folders) + 1);  // [0] is DIR itself
    std::int64_t totalWeight = 0;
    for (auto& w : weights) totalWeight += (w = 1 + static_cast<std::int64_t>(random.below(8)));

    std::vector<char> data(kMaxFileSize);
    for (char& c : data) c = static_cast<char>('a' + random.below(26));  // not zeros: no holes

    std::int64_t written = 0, bytes = 0, weightSoFar = 0, links = 0;
    std::vector<std::string> earlier;  // the files written so far, below DIR, when links are wanted
    Folder folder{root, 0};
    char name[24];
    for (size_t f = 0; f < weights.size(); ++f) {
        weightSoFar += weights[f];
        const std::int64_t upTo = files * weightSoFar / totalWeight;  // reaches FILES exactly at the end
        if (upTo == written) continue;
        folder.open(root, static_cast<std::int64_t>(f), pathOf);
        for (; written < upTo; ++written) {
            std::snprintf(name, sizeof name, written % 25 == 0 ? ".h%07lld" : "f%07lld.dat",
                          static_cast<long long>(written));
            if (linkPercent > 0 && !earlier.empty() && std::int64_t(random.below(100)) < linkPercent) {
                const std::string& target = earlier[random.below(earlier.size())];
                if (::linkat(root, target.c_str(), folder.fd, name, 0) != 0) fail(target);
                ++links;
                continue;
            }
            if (linkPercent > 0) earlier.push_back(pathOf(static_cast<std::int64_t>(f)) + "/" + name);
            const int fd = ::openat(folder.fd, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd < 0) fail(name);
            const size_t size = fileSize(random);
            const size_t offset = random.below(kMaxFileSize - size + 1);
            if (size > 0 && ::write(fd, data.data() + offset, size) != static_cast<ssize_t>(size)) fail(name);
            ::close(fd);
            bytes += static_cast<std::int64_t>(size);
        }
    }
    folder.open(root, 0, pathOf);
    parent.open(root, 0, pathOf);
    ::close(root);

    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s: %lld files (%lld of them second links, %lld bytes of data) in %lld folders, fan-out %lld, %.1f s\n",
                argv[1], static_cast<long long>(written), static_cast<long long>(links), static_cast<long long>(bytes),
                static_cast<long long>(folders), static_cast<long long>(fanOut), seconds);
    return 0;
}

}  // namespace

}  // namespace vastrel::bench

int main(int argc, char** argv) { return vastrel::bench::run(argc, argv); }
