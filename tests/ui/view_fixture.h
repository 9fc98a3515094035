// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPalette>
#include <QString>
#include <QTranslator>
#include <QVariant>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "support/fixture.h"

namespace vastrel {
class AppState;
}

namespace vastrel::test {

struct Gates;

// Builds application states for the views on a fixture home with its own settings file, fake
// readers and tools. Nothing it builds deletes anything: cleans are stand-ins that wait at a gate
// and report what they were told to. Reachable from QML as the singleton "Fixture".
class ViewFixture : public QObject {
    Q_OBJECT

public:
    explicit ViewFixture(QObject* parent = nullptr);
    ~ViewFixture() override;

    // Options, all optional:
    //   catalogue   "custom" (default: the categories below) or "home" (the real catalogue on `home`)
    //   home        the home folder for "home"; default: a small generated one
    //   emptyHome   true: an empty home for "home", filled by the test with writeFile
    //   categories  [{id, bytes, items, flags ("D", "C", "A", "P" combined), group, gate, failure}] for
    //               "custom"; its clean waits at `gate` (default "clean"), its measurement fails with
    //               `failure` when given
    //   diskTotal, diskFree      what the disk reading answers (default 500 GB with 182 GB free)
    //   memoryTotal, memoryUsed  what the memory reading answers (default 16 GB with 9.8 GB used)
    //   memoryReading  "real": the machine's own reading instead; "jitter": a few kilobytes more on
    //               every other reading (the timing harness)
    //   sandboxed   true: no home access until the picker answers
    //   picker      the folder the picker answers with (default: it cancels)
    //   mode        "Normal" or "Advanced", stored before the state starts
    //   warmedUp    false: the one-time warm-up runs (default true)
    //   fullDiskAccess  what the probe answers (default true)
    //   cleanFailure    true: every clean reports one item it could not remove
    //   purgeFailure    a reason: the memory purge fails with it
    //   realClean   with "home": cleans really delete, in the fixture home and fixture system folders
    //   files       with "home": relative path → size of files written before the catalogue is built
    //   fileManager false: revealing finds no file manager and hands over the first item's path instead
    //   systemFiles with "home": {relative path: bytes} written into the fixture system folders first
    Q_INVOKABLE QObject* makeState(const QVariantMap& options = {});
    // Gates "scan", "clean" (or a category's own) and "purge" hold that work until released; all
    // start open.
    Q_INVOKABLE void hold(const QString& gate);
    Q_INVOKABLE void release(const QString& gate);
    // How often "measure", "clean", "purge", "picker" or "reveal" was called on the states built so far.
    Q_INVOKABLE int count(const QString& what) const;
    Q_INVOKABLE void setFullDiskAccess(bool on);
    // What the memory reading answers from now on (the state reads it on refresh() or its timer).
    Q_INVOKABLE void setMemory(qint64 total, qint64 used);
    // The latest state's settings file, read and written directly.
    Q_INVOKABLE QVariant stored(const QString& key) const;
    Q_INVOKABLE void store(const QString& key, const QVariant& value);
    // The home of the latest "home" state, and files in it by relative path.
    Q_INVOKABLE QString home() const;
    Q_INVOKABLE void writeFile(const QString& relative, int bytes);
    Q_INVOKABLE bool exists(const QString& relative) const;
    // Takes a lock on the file `relative` (made when missing) in the latest state's fixture system
    // folders, as a tool holds its lock file, until released or reset.
    Q_INVOKABLE void holdLock(const QString& relative);
    Q_INVOKABLE void releaseLock(const QString& relative);
    // The latest state's keep file as it stands on disk; empty when there is none.
    Q_INVOKABLE QString keepFileText() const;
    // Drops every state (waiting for their jobs) and opens the gates.
    Q_INVOKABLE void reset();
    // The views in `language` (its translation and its locale's numbers), as a user of it sees them; reset
    // returns to English.
    Q_INVOKABLE bool useLanguage(const QString& language);
    // The window's colours: "dark" a dark desktop's palette, "light" the default one; reset returns to light.
    Q_INVOKABLE void usePalette(const QString& name);
    // What the clipboard holds.
    Q_INVOKABLE QString clipboardText() const;

    AppState* latest() const;
    const std::filesystem::path& root() const { return dir_.path(); }

private:
    TempDir dir_;
    std::shared_ptr<Gates> gates_;
    QString settingsFile_;
    std::filesystem::path keepFile_;
    std::filesystem::path home_;
    std::filesystem::path system_;
    std::map<QString, std::unique_ptr<HeldLock>> locks_;
    int made_ = 0;
    std::vector<std::unique_ptr<AppState>> states_;
    std::unique_ptr<QTranslator> translator_;
};

// The palette of a dark desktop, as a dark Plasma or GNOME theme hands it to Qt.
QPalette darkPalette();

// Fills `home` with a few of each kind of data the catalogue looks for, `files` files in all, of
// which the small ones are spread over many folders.
void generateHome(const std::filesystem::path& home, int files);

}  // namespace vastrel::test
