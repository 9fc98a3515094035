// SPDX-License-Identifier: GPL-3.0-or-later
#include "view_fixture.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QQmlEngine>
#include <QSettings>
#include <atomic>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <unistd.h>

#include "engine/measure.h"
#include "catalogue/catalogue.h"
#include "privileged/deep_clean.h"
#include "privileged/readers.h"
#include "state/app_state.h"
#include "state/warm_up.h"

namespace vastrel::test {

struct Gates {
    mutable std::mutex mutex;
    std::condition_variable changed;
    // A gate never named here counts as open, since operator[] adds it as false. That also means
    // each gate ever passed has an entry, which reset relies on to find them.
    std::map<std::string, bool> held;
    std::map<std::string, int> counts;
    bool fullDiskAccess = true;
    std::optional<MemoryInfo> memory;  // set by setMemory: what the memory reading answers from then on

    // Blocks the calling thread while the gate is held. The wait gives up the mutex, so set, tally
    // and the memory reading still work meanwhile; the predicate is tested first, so an open gate
    // costs no wait.
    void pass(const std::string& gate) {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return !held[gate]; });
    }
    void set(const std::string& gate, bool hold) {
        {
            std::lock_guard lock(mutex);
            held[gate] = hold;
        }
        // All waiters share one condition variable whatever their gate, so waking just one could
        // pick a thread whose gate is still held and leave the right one asleep.
        changed.notify_all();
    }
    void tally(const std::string& what) {
        std::lock_guard lock(mutex);
        ++counts[what];
    }
};

namespace {

// Each letter adds one bit, in whatever order: "DC" and "CD" give the same flags. Matching is
// case-sensitive, other characters are ignored, and a record without flags gets 0.
unsigned flagsFrom(const QString& text) {
    unsigned flags = 0;
    if (text.contains('D')) flags |= record_flags::D;
    if (text.contains('C')) flags |= record_flags::C;
    if (text.contains('A')) flags |= record_flags::A;
    if (text.contains('P')) flags |= record_flags::P;
    return flags;
}

// An absent or unknown name falls back to system, as for the "logs" record below, which names no
// group.
CategoryGroup groupFrom(const QString& name) {
    if (name == "xcode") return CategoryGroup::xcode;
    if (name == "devTools") return CategoryGroup::devTools;
    if (name == "deep") return CategoryGroup::deep;
    return CategoryGroup::system;
}

// Used when a test gives no categories of its own. The qint64 casts are there because
// 2,400,000,000 and 3,000,000,000 exceed a 32-bit int. The records flagged D add up to
// 3,320,000,000 bytes, the one flagged C to 3,000,000,000.
QVariantList defaultCategories() {
    return {
        QVariantMap{{"id", "derived"}, {"bytes", qint64(2'400'000'000)}, {"items", 12}, {"flags", "D"}, {"group", "xcode"}},
        QVariantMap{{"id", "npm"}, {"bytes", 800'000'000}, {"items", 3}, {"flags", "D"}, {"group", "devTools"}},
        QVariantMap{{"id", "logs"}, {"bytes", 120'000'000}, {"items", 40}, {"flags", "D"}},
        QVariantMap{{"id", "archives"}, {"bytes", qint64(3'000'000'000)}, {"items", 2}, {"flags", "C"}, {"group", "xcode"}},
    };
}

// A clean that deletes nothing: it waits at its gate and reports as it was told. One that succeeds
// sets `cleaned` when given one.
std::function<CleanOutcome()> standInClean(std::shared_ptr<Gates> gates, bool fail, std::string gate = "clean",
                                           std::shared_ptr<bool> cleaned = nullptr) {
    // Captures by value, so the shared Gates and flag live as long as the function does, even if
    // it outlasts its caller.
    return [gates, fail, gate, cleaned] {
        // Counted before the gate, so a test can see that the clean has begun while it is still
        // held.
        gates->tally("clean");
        gates->pass(gate);
        CleanOutcome outcome;
        if (fail) {
            outcome.failed = {"locked.db"};
            outcome.failures = {{"/home/locked.db", "Permission denied"}};
        } else if (cleaned) {
            *cleaned = true;
        }
        return outcome;
    };
}

// Turns each record of a test into a category whose scan answers fixed figures, without touching
// the disk. Missing fields have defaults: 0 bytes, 1 item, no flags, group system.
std::vector<CleanCategory> customCategories(const QVariantList& records, const std::shared_ptr<Gates>& gates,
                                            bool fail) {
    std::vector<CleanCategory> categories;
    for (const QVariant& value : records) {
        const QVariantMap record = value.toMap();
        const std::string id = record.value("id").toString().toStdString();
        Measurement measured{record.value("bytes").toLongLong(), record.value("items", 1).toLongLong()};
        if (record.contains("failure")) measured.failure = record.value("failure").toString().toStdString();
        if (record.contains("linkedTo"))
            measured.notFollowed = {{"/home/user/.cache", record.value("linkedTo").toString().toStdString()}};
        // A record with its own gate name can be held alone while the others finish; the rest
        // share "clean". Scans have no such choice and all wait at "scan".
        const std::string gate = record.value("gate", "clean").toString().toStdString();
        auto measure = [gates, measured] {
            gates->tally("measure");
            gates->pass("scan");
            return measured;
        };
        categories.push_back(test::likeRecord(makeCategory(id, groupFrom(record.value("group").toString()),
                                                           "Name of " + id, "sparkles",
                                                           flagsFrom(record.value("flags").toString()), "About " + id,
                                                           CustomKind{{}, measure, standInClean(gates, fail, gate)})));
    }
    return categories;
}

// The real catalogue on `home`, measured as always but cleaned by stand-ins.
std::vector<CleanCategory> homeCategories(const std::filesystem::path& home, const std::filesystem::path& root,
                                          const std::shared_ptr<Gates>& gates, bool fail, bool realClean) {
    DeepCleanFolders folders = test::deepFoldersIn(root / "system", getuid());
    folders.startupVolume = root;
    // Stands in for the administrator prompt, so no command given to it is ever run.
    const AdminRunner refuse = [](const std::string&) { return AdminResult{std::nullopt, true}; };
    std::vector<CleanCategory> categories =
        onlyThoseHere(allCategories(home, CatalogueTools{(root / "system/simctl").string(), folders, refuse}));
    // The fixture home is ours to delete from; the system folders above are fixtures too, and their
    // administrator runner refuses.
    if (realClean) return categories;
    for (CleanCategory& category : categories) {
        // Once cleaned it measures empty, as after a real clean, so the freed figure is what it held.
        auto cleaned = std::make_shared<bool>(false);
        auto measure = [gates, original = category, cleaned] {
            gates->tally("measure");
            gates->pass("scan");
            return *cleaned ? Measurement{} : Scanner::measureCategory(original);
        };
        category.kind = CustomKind{category.revealURLs(), measure, standInClean(gates, fail, "clean", cleaned)};
    }
    return categories;
}

// Makes a file of the given size without writing its contents where the filesystem can reserve
// blocks. An existing file is truncated first. Zero bytes gives an empty file, and a file that
// can't be opened is skipped silently.
void allocateFile(const std::filesystem::path& file, off_t bytes) {
    std::filesystem::create_directories(file.parent_path());
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    // If the space can't be reserved, one byte keeps the file from being empty. The `!` is needed
    // because GCC warns about an unused write result even behind a plain void cast.
    if (bytes > 0 && posix_fallocate(fd, 0, bytes) != 0) (void)!::write(fd, "x", 1);
    ::close(fd);
}

}  // namespace

// Fills a home folder with fixed large files and then `files` small ones. The large ones ask for
// about 9.2 GB of reserved space in total, whatever `files` is.
void generateHome(const std::filesystem::path& home, int files) {
    // A few large items where the catalogue looks on Linux, so the figures read like a developer's machine.
    const std::pair<const char*, off_t> large[] = {
        {".cache/google-chrome/Default/Cache/Cache_Data/data_1", 820'000'000},
        {".cache/mozilla/firefox/abcd.default-release/cache2/entries/0A1B", 310'000'000},
        {".config/Code/Cache/Cache_Data/data_0", 180'000'000},
        {".config/Slack/Service Worker/CacheStorage/q", 95'000'000},
        {".npm/_cacache/content-v2/pack", 640'000'000},
        {".gradle/caches/modules-2/files.jar", 420'000'000},
        {".cache/pip/http-v2/a/b/wheel", 150'000'000},
        {".cache/thumbnails/large/t.png", 96'000'000},
        {"src/shop/package.json", 1'000},
        {"src/shop/node_modules/react/index.js", 1'200'000'000},
        {"src/engine/Cargo.toml", 1'000},
        {"src/engine/target/debug/engine", 900'000'000},
        {"Android/Sdk/system-images/android-34/system.img", 1'600'000'000},
        {".cargo/registry/cache/index.crates.io-6f17d22bba15001f/tokio-1.38.0.crate", 760'000'000},
        {".cargo/registry/src/index.crates.io-6f17d22bba15001f/tokio-1.38.0/src/lib.rs", 540'000'000},
        {"go/pkg/mod/cache/download/golang.org/x/tools/@v/v0.21.0.zip", 380'000'000},
        {".cache/go-build/ab/abcdef-d", 260'000'000},
        {".m2/repository/org/springframework/spring-core/6.1.0/spring-core-6.1.0.jar", 210'000'000},
        {".local/share/Trash/files/old-report.pdf", 150'000'000},
        {".local/share/Trash/info/old-report.pdf.trashinfo", 100},
        {"Downloads/tool_1.0_amd64.deb", 520'000'000},
    };
    for (const auto& [path, bytes] : large) allocateFile(home / path, bytes);
    // The many small files go where caches keep them: a thousand per folder.
    for (int i = 0; i < files; ++i) {
        // Even numbers go to one cache, odd ones to the other. For i = 3001: odd, 3001 / 2000 = 1,
        // 3001 / 1000 % 2 = 1, so .cache/pkg/d1/e1/f3001. With 200 files, everything lands in
        // d0/e0, 100 in each cache.
        const auto folder = home / (i % 2 ? ".cache/pkg" : ".cache/com.example.many") /
                            ("d" + std::to_string(i / 2000)) / ("e" + std::to_string(i / 1000 % 2));
        // Every seventh file is larger: 200 files make 29 of 6,000 bytes and 171 of 300, 225,300
        // in all.
        allocateFile(folder / ("f" + std::to_string(i)), i % 7 == 0 ? 6000 : 300);
    }
}

namespace {

// What the state's memory reading answers: "real" the machine's own figure; "jitter" the given one,
// a few kilobytes more on every other reading (a machine at rest: the text stays as it was);
// otherwise the given one, or what setMemory set.
std::function<MemoryInfo()> readMemory(const QString& kind, MemoryInfo memory, std::shared_ptr<Gates> gates) {
    if (kind == "real") return [] { return memoryInfo(); };
    if (kind == "jitter") {
        // The counter sits behind a shared pointer because std::function must be copyable and an
        // atomic is not; copies then share one count. From 9,800,000,000 the readings go
        // 9,800,004,096, 9,800,000,000, 9,800,004,096 and so on.
        return [memory, readings = std::make_shared<std::atomic<int>>(0)] {
            MemoryInfo now = memory;
            now.used += (++*readings % 2) * 4096;
            return now;
        };
    }
    // Looks the override up at each reading, so setMemory takes effect on a state already running.
    // The "real" and "jitter" kinds above never look at it.
    return [memory, gates] {
        std::lock_guard lock(gates->mutex);
        return gates->memory.value_or(memory);
    };
}

}  // namespace

ViewFixture::ViewFixture(QObject* parent) : QObject(parent), gates_(std::make_shared<Gates>()) {}

// Through reset, callbacks waiting at a gate are let go and the states destroyed before the
// fixture's own members are.
ViewFixture::~ViewFixture() { reset(); }

// Each call gets a new numbered folder, so states don't share settings or files unless given the
// same home. Earlier states stay alive until reset, but the settings and keep-file helpers then
// point at the newest one.
QObject* ViewFixture::makeState(const QVariantMap& options) {
    const auto base = dir_.path() / ("state" + std::to_string(++made_));
    settingsFile_ = QString::fromStdString((base / "settings.ini").string());
    keepFile_ = base / "config/keep";
    {
        // The inner scope matters: QSettings writes its file when destroyed, so the values are
        // stored before the state is built. Without a "mode" option the key stays absent, and the
        // state starts as if none was ever chosen.
        QSettings settings(settingsFile_, QSettings::IniFormat);
        settings.setValue("permissionsWarmedUp", options.value("warmedUp", true).toBool());
        if (options.contains("mode")) settings.setValue("mode", options.value("mode").toString());
    }
    {
        // Clears what setMemory and setFullDiskAccess left from an earlier state, so each new one
        // starts from its own options.
        std::lock_guard lock(gates_->mutex);
        gates_->fullDiskAccess = options.value("fullDiskAccess", true).toBool();
        gates_->memory.reset();
    }

    const bool fail = options.value("cleanFailure").toBool();
    std::filesystem::path home = base / "home";
    std::vector<CleanCategory> categories;
    // The same folder homeCategories uses as its system root, so files written here are what the
    // deep categories can find.
    system_ = base / "system";
    const QVariantMap systemFiles = options.value("systemFiles").toMap();
    for (auto file = systemFiles.begin(); file != systemFiles.end(); ++file)
        vastrel::test::writeFile(system_ / file.key().toStdString(), std::size_t(file.value().toLongLong()));
    if (options.value("catalogue").toString() == "home") {
        if (options.contains("home")) {
            // A given home is used as it stands, with nothing generated in it except the "files"
            // below. With "realClean" its categories keep their real kinds.
            home = options.value("home").toString().toStdString();
        } else if (options.value("emptyHome").toBool()) {
            makeFolder(home);
        } else {
            generateHome(home, 200);
        }
        // Before the catalogue is built: a category is offered only where its folders are.
        const QVariantMap files = options.value("files").toMap();
        for (auto file = files.begin(); file != files.end(); ++file)
            allocateFile(home / file.key().toStdString(), file.value().toLongLong());
        categories = homeCategories(home, base, gates_, fail, options.value("realClean").toBool());
        // Set for this catalogue alone: home, writeFile and exists keep referring to the last
        // state made with it.
        home_ = home;
    } else {
        makeFolder(home);
        categories = customCategories(options.value("categories", defaultCategories()).toList(), gates_, fail);
    }

    const DiskInfo disk{options.value("diskTotal", qint64(500'000'000'000)).toLongLong(),
                        options.value("diskFree", qint64(182'000'000'000)).toLongLong()};
    const MemoryInfo memory{options.value("memoryTotal", qint64(16'000'000'000)).toLongLong(),
                            options.value("memoryUsed", qint64(9'800'000'000)).toLongLong()};
    // A local copy lets the callbacks capture the shared pointer itself, not the fixture, and so
    // keep Gates alive.
    auto gates = gates_;
    const QString purgeFailure = options.value("purgeFailure").toString();
    // Kept apart from the text so that an empty message still counts as a failure.
    const bool purgeFails = options.contains("purgeFailure");
    // Without a "picker" option the answer is empty, and the picker reports that no folder was
    // chosen.
    std::optional<std::filesystem::path> answer;
    if (options.contains("picker")) answer = options.value("picker").toString().toStdString();
    StateServices services{
        .home = home,
        .categories = std::move(categories),
        .simctl = (base / "simctl").string(),
        .warmFolders = warmFolders(home),
        .settingsFile = settingsFile_,
        .keepFile = keepFile_,
        .sandboxed = options.value("sandboxed").toBool(),
        .readDisk = [disk] { return disk; },
        .readMemory = readMemory(options.value("memoryReading").toString(), memory, gates),
        // "accessGate: false" is Linux as it runs: no Full Disk Access to probe or offer.
        .probeFullDiskAccess = !options.value("accessGate", true).toBool()
                                   ? std::function<bool()>()
                                   : [gates] {
                                         // Read at each probe, so setFullDiskAccess can change the
                                         // answer for a running state.
                                         std::lock_guard lock(gates->mutex);
                                         return gates->fullDiskAccess;
                                     },
        .purgeMemory =
            [gates, purgeFails, purgeFailure]() -> std::optional<std::string> {
                gates->tally("purge");
                gates->pass("purge");
                // A returned text means failure; no value means the purge succeeded.
                if (purgeFails) return purgeFailure.toStdString();
                return std::nullopt;
            },
        .runningBrowsers = [] { return std::vector<std::string>{}; },
        .pickFolder =
            [gates, answer](const FolderPanel&, std::function<void(std::optional<std::filesystem::path>)> done) {
                // The answer arrives before the call returns, unlike a real dialog, and is the
                // same each time.
                gates->tally("picker");
                done(answer);
            },
        .reveal =
            [gates, fileManager = options.value("fileManager", true).toBool()](
                const std::vector<std::filesystem::path>& items, const StateServices::PathShower& showPath) {
                gates->tally("reveal");
                // Without a file manager the path is handed back to be shown, and just the first
                // one, so the list must not be empty.
                if (!fileManager) showPath(items.front());
            },
        .timing = {.memoryInterval = std::chrono::milliseconds(3000), .purgeSettle = std::chrono::milliseconds(50)},
    };
    states_.push_back(std::make_unique<AppState>(std::move(services)));
    // The state has no QObject parent, so when returned to QML the engine would take ownership and
    // could garbage-collect it, while the unique pointer in states_ deletes it too.
    QQmlEngine::setObjectOwnership(states_.back().get(), QQmlEngine::CppOwnership);
    return states_.back().get();
}

// Stops those that reach the gate from now on; a call already past it runs to its end. "scan",
// "clean" and "purge" are the built-in gates, besides those named in records.
void ViewFixture::hold(const QString& gate) { gates_->set(gate.toStdString(), true); }

void ViewFixture::release(const QString& gate) { gates_->set(gate.toStdString(), false); }

// Uses find, not operator[], so asking about something that never happened gives 0 without adding
// an entry. The names tallied are "measure", "clean", "purge", "picker" and "reveal".
int ViewFixture::count(const QString& what) const {
    std::lock_guard lock(gates_->mutex);
    const auto found = gates_->counts.find(what.toStdString());
    return found == gates_->counts.end() ? 0 : found->second;
}

// Takes effect at the next memory reading and lasts until the next makeState.
void ViewFixture::setMemory(qint64 total, qint64 used) {
    std::lock_guard lock(gates_->mutex);
    gates_->memory = MemoryInfo{total, used};
}

void ViewFixture::setFullDiskAccess(bool on) {
    std::lock_guard lock(gates_->mutex);
    gates_->fullDiskAccess = on;
}

// QSettings objects on the same file share their data within a process, so this sees what the
// state has set even before it reaches the disk. An unknown key gives an invalid QVariant.
QVariant ViewFixture::stored(const QString& key) const {
    return QSettings(settingsFile_, QSettings::IniFormat).value(key);
}

void ViewFixture::store(const QString& key, const QVariant& value) {
    QSettings(settingsFile_, QSettings::IniFormat).setValue(key, value);
}

bool ViewFixture::useLanguage(const QString& language) {
    // The old translator must be uninstalled before the next line destroys it, and so that two
    // languages never overlap.
    if (translator_) QCoreApplication::removeTranslator(translator_.get());
    translator_ = std::make_unique<QTranslator>();
    if (!translator_->load(":/i18n/vastrel_" + language + ".qm") || !QCoreApplication::installTranslator(translator_.get()))
        return false;
    QLocale::setDefault(QLocale(language));
    // Installing a translator doesn't refresh QML bindings that already ran qsTr; retranslate
    // evaluates them again. This works only when the fixture's parent is the engine.
    if (auto* engine = qobject_cast<QQmlEngine*>(parent())) engine->retranslate();
    return true;
}

QString ViewFixture::clipboardText() const { return QGuiApplication::clipboard()->text(); }

// Any name but "dark" drops the override and returns to the default palette.
void ViewFixture::usePalette(const QString& name) {
    QGuiApplication::setPalette(name == "dark" ? darkPalette() : QPalette());
}

QPalette darkPalette() {
    QPalette p;
    const QColor window(0x1f, 0x20, 0x23), base(0x2a, 0x2b, 0x2f), text(0xe8, 0xe8, 0xea);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(0x33, 0x35, 0x3a));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, QColor(0x8a, 0x8b, 0x90));
    p.setColor(QPalette::Highlight, QColor(0x33, 0x59, 0xfa));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Light, QColor(0x45, 0x47, 0x4d));
    p.setColor(QPalette::Mid, QColor(0x3a, 0x3c, 0x41));
    p.setColor(QPalette::Dark, QColor(0x15, 0x16, 0x18));
    // Must follow the calls above: setColor without a group sets all groups, Disabled included,
    // and would overwrite these greys.
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x84));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x84));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x84));
    return p;
}

// The lock lasts until releaseLock is called with the same text or reset clears them all. The path
// is relative to the newest state's system folder.
void ViewFixture::holdLock(const QString& relative) {
    locks_[relative] = std::make_unique<HeldLock>(system_ / relative.toStdString());
}

void ViewFixture::releaseLock(const QString& relative) { locks_.erase(relative); }

// Puts back what is global to the process (palette, translator, locale), then lets go of the
// states. Files on disk and the paths to them stay, so the settings and home can still be read
// afterwards.
void ViewFixture::reset() {
    QGuiApplication::setPalette(QPalette());
    locks_.clear();
    if (translator_) {
        QCoreApplication::removeTranslator(translator_.get());
        translator_.reset();
        // The C locale, not the machine's, so number formats don't depend on where the tests run.
        QLocale::setDefault(QLocale::c());
        if (auto* engine = qobject_cast<QQmlEngine*>(parent())) engine->retranslate();
    }
    // The names are copied out first because set locks the same mutex, which isn't recursive;
    // calling it inside the loop would deadlock.
    std::vector<std::string> gates;
    {
        std::lock_guard lock(gates_->mutex);
        for (const auto& [gate, held] : gates_->held) gates.push_back(gate);
    }
    for (const std::string& gate : gates) gates_->set(gate, false);
    // Done with the gates open and the mutex free, so a callback still running can finish. The
    // counts go last, to drop what those callbacks tallied.
    states_.clear();
    std::lock_guard lock(gates_->mutex);
    gates_->counts.clear();
}

// A missing keep file and an empty one both read as empty text.
QString ViewFixture::keepFileText() const {
    QFile file(QString::fromStdString(keepFile_.string()));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString ViewFixture::home() const { return QString::fromStdString(home_.string()); }

void ViewFixture::writeFile(const QString& relative, int bytes) {
    // The qualified name is needed: inside the class, plain writeFile would find this member and
    // not the free function.
    vastrel::test::writeFile(home_ / relative.toStdString(), std::size_t(bytes));
}

// Doesn't follow links, so a dangling symlink counts as existing. So does a path that can't be
// examined for another reason, such as denied permission, as only not_found gives false.
bool ViewFixture::exists(const QString& relative) const {
    std::error_code error;
    return std::filesystem::symlink_status(home_ / relative.toStdString(), error).type() !=
           std::filesystem::file_type::not_found;
}

// Null before the first makeState and after reset. The fixture keeps ownership, so the pointer is
// good until reset.
AppState* ViewFixture::latest() const { return states_.empty() ? nullptr : states_.back().get(); }

}  // namespace vastrel::test
