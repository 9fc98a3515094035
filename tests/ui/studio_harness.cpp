// SPDX-License-Identifier: GPL-3.0-or-later
// Loads the window's views on a fixture state to take screenshots and to time frames.
//   vastrel-studio-harness --scenario NAME [--palette light|dark] [--home DIR] [--screenshot FILE]
//   vastrel-studio-harness --frames --home DIR     gaps between frames while the scan runs
//   vastrel-studio-harness --rest S --home DIR     after the scan, S seconds untouched: CPU, frames, memory
//                                                  (--real-memory: the machine's reading, which moves)
//   vastrel-studio-harness --startup               time from process start to the first frame
//   vastrel-studio-harness --generate N DIR        writes a home of N small files and a few large ones
// Scenarios: access, normal, advanced (the pointer rests over a row), normal-minimum and advanced-minimum
// (the window at its minimum size), menu (the Clean menu open), cleaning, removing (a real clean of
// --home, caught while it runs), purging, clearing (the browser caches), toast-success, toast-failure,
// review (the sheet of pip as "Clean only this" opens it, with the time to its first rows and
// to the whole list), review-chosen (that sheet filtered, a row unchecked), review-kept (a row just kept,
// with Undo), kept (the Kept Items window over two kept items), confirm (the question a Free Up of every
// category asks first), no-file-manager (revealing where nothing can show a folder), scanning (the window
// while its first scan runs), advanced-in-use (apt holds its lock: Shared System Caches in use),
// advanced-in-use-items (cargo works in a project: its build folder is in use); any of
// them ending in -laptop or -small (the room of a 1366×768 laptop, of a 1280×720 screen at scale 1.25).
// Texts are in the system locale's language (LANG, LANGUAGE), as in the application.
#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QPalette>
#include <QQmlApplicationEngine>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <algorithm>
#include <QtQml/qqmlextensionplugin.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "state/app_state.h"
#include "state/translations.h"
#include "ui/view_engine.h"
#include "support/fixture.h"
#include "view_fixture.h"

Q_IMPORT_QML_PLUGIN(VastrelPlugin)

namespace {

using vastrel::AppState;
using vastrel::test::ViewFixture;

// The fields of /proc/self/stat from the third (the state) on, as numbers; empty when unreadable.
std::vector<unsigned long long> statFields() {
    std::vector<unsigned long long> fields;
    FILE* stat = std::fopen("/proc/self/stat", "r");
    if (!stat) return fields;
    char buffer[1024];
    const size_t n = std::fread(buffer, 1, sizeof buffer - 1, stat);
    std::fclose(stat);
    buffer[n] = 0;
    const char* p = std::strrchr(buffer, ')');
    fields = {0, 0, 0};  // fields 0-2: the pid and name are not numbers worth keeping
    for (p = p ? std::strchr(p + 1, ' ') : nullptr; p; p = std::strchr(p + 1, ' '))
        fields.push_back(std::strtoull(p + 1, nullptr, 10));
    return fields;
}

double processAgeMs() {
    // The start time of this process (field 22), against the boot clock.
    const auto fields = statFields();
    const unsigned long long start = fields.size() > 22 ? fields[22] : 0;
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return (now.tv_sec + now.tv_nsec / 1e9) * 1000.0 - double(start) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// CPU time of the whole process, user and system (fields 14 and 15), in seconds.
double cpuSeconds() {
    const auto fields = statFields();
    return fields.size() > 15 ? double(fields[14] + fields[15]) / double(sysconf(_SC_CLK_TCK)) : 0;
}

// A number from /proc/self/status ("VmRSS:" in kB, "Threads:").
long statusValue(const char* key) {
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return -1;
    char line[256];
    long value = -1;
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, key, std::strlen(key)) == 0) value = std::strtol(line + std::strlen(key), nullptr, 10);
    std::fclose(status);
    return value;
}

double percentile(std::vector<qint64> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return double(values[size_t(p * double(values.size() - 1) + 0.5)]);
}

void screenshot(QQuickWindow& window, const QString& file) {
    QImage image = window.grabWindow();
    if (image.isNull() || !image.save(file)) {
        std::fprintf(stderr, "harness: could not save %s\n", qPrintable(file));
        QCoreApplication::exit(1);
        return;
    }
    std::printf("%s\n", qPrintable(file));
    QCoreApplication::exit(0);
}

// Scrolls the review list through 40 000 rows' height in two seconds and prints the longest gap
// between frames, then scrolls back to the top and calls `settled`.
void scrollReview(const std::function<void()>& settled) {
    auto* window = qobject_cast<QQuickWindow*>(QGuiApplication::topLevelWindows().value(0));
    QObject* list = window ? window->contentItem()->findChild<QObject*>("reviewList") : nullptr;
    if (!list) list = window ? window->findChild<QObject*>("reviewList") : nullptr;
    if (!list) return settled();
    auto clock = std::make_shared<QElapsedTimer>();
    auto last = std::make_shared<qint64>(-1);
    auto longest = std::make_shared<qint64>(0);
    auto frames = std::make_shared<int>(0);
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(window, &QQuickWindow::frameSwapped, window, [=] {
        const qint64 now = clock->nsecsElapsed();
        if (*last >= 0) *longest = std::max(*longest, now - *last);
        *last = now;
        ++*frames;
    });
    auto* step = new QTimer(window);
    clock->start();
    QObject::connect(step, &QTimer::timeout, step, [=] {
        const double y = list->property("contentY").toDouble();
        if (clock->elapsed() < 2000) {
            list->setProperty("contentY", y + 40000.0 * 40 / 2000 * 16);
            return;
        }
        step->deleteLater();
        QObject::disconnect(*connection);
        std::printf("scrolled over %d frames; longest gap between frames %.1f ms\n", *frames, *longest / 1e6);
        std::fflush(stdout);
        list->setProperty("contentY", 0.0);
        QTimer::singleShot(600, settled);
    });
    step->start(16);
}

// The item named `name` among the visual descendants of `root` (a Loader's item is no QObject child).
QQuickItem* itemNamed(QQuickItem* root, const QString& name) {
    if (!root || root->objectName() == name) return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = itemNamed(child, name)) return found;
    return nullptr;
}

// Brings the state to the scenario, then calls `settled`.
void play(const QString& scenario, QQuickWindow& window, AppState& state, ViewFixture& fixture,
          const std::function<void()>& settled) {
    auto afterScan = [&state](std::function<void()> next) {
        auto* poll = new QTimer(&state);
        QObject::connect(poll, &QTimer::timeout, poll, [&state, poll, next] {
            if (state.isScanning() || state.warmingUp()) return;
            poll->deleteLater();
            next();
        });
        poll->start(50);
    };
    auto later = [](int ms, std::function<void()> next) { QTimer::singleShot(ms, next); };
    if (scenario == "access") return later(900, settled);
    if (scenario == "scanning") return later(1500, settled);
    if (scenario == "advanced-in-use" || scenario == "advanced-in-use-items") {
        // apt holds its lock: Shared System Caches says so, scrolled into sight; or cargo builds in a
        // project, whose build folder the row of project build folders names.
        const char* shown = scenario == "advanced-in-use" ? "row-syscaches" : "row-buildfolders";
        return afterScan([&window, settled, later, shown] {
            later(2600, [&window, settled, later, shown] {
                auto* list = itemNamed(window.contentItem(), "categoryList");
                QQuickItem* row = itemNamed(window.contentItem(), shown);
                auto* flick = list ? list->property("contentItem").value<QQuickItem*>() : nullptr;
                auto* content = flick ? flick->property("contentItem").value<QQuickItem*>() : nullptr;
                if (row && content) flick->setProperty("contentY", row->mapToItem(content, QPointF(0, 0)).y() - 300);
                later(800, settled);
            });
        });
    }
    if (scenario.startsWith("normal") || scenario.startsWith("advanced"))
        return afterScan([=] { later(2600, settled); });
    if (scenario == "menu") {
        return afterScan([&window, settled, later] {
            QQmlExpression(qmlContext(&window), &window, "menuBar.menuAt(1).open()").evaluate();
            later(600, settled);
        });
    }
    if (scenario == "review") {
        return afterScan([&state, settled, later] {
            auto clock = std::make_shared<QElapsedTimer>();
            auto first = std::make_shared<bool>(true);
            QObject::connect(state.review().model(), &QAbstractItemModel::rowsInserted, &state, [clock, first] {
                if (std::exchange(*first, false)) std::printf("first rows after %lld ms\n", clock->elapsed());
            });
            QObject::connect(
                &state.review(), &vastrel::ReviewState::reviewChanged, &state, [&state, clock, settled, later] {
                    if (state.review().busy() || !clock->isValid()) return;
                    std::printf("%d rows after %lld ms\n", state.review().model()->rowCount(), clock->elapsed());
                    std::fflush(stdout);
                    clock->invalidate();
                    later(600, [settled] { scrollReview(settled); });
                });
            clock->start();
            // The category reviewed: Tool Caches, unless VASTREL_REVIEW names another (the timing runs use pip).
            state.review().open(qEnvironmentVariable("VASTREL_REVIEW", QStringLiteral("dotcache")), true);
        });
    }
    // The review narrowed by a filter, one of the rows shown unchecked: Remove names what is left.
    if (scenario == "review-chosen") {
        return afterScan([&state, &window, settled, later] {
            QObject::connect(&state.review(), &vastrel::ReviewState::reviewChanged, &state, [&state, &window, settled, later] {
                if (state.review().busy() || state.review().model()->filter() != "") return;
                QObject* filter = window.findChild<QObject*>("reviewFilter");
                if (filter) filter->setProperty("text", "m");
                state.review().model()->setChecked(0, false);
                later(600, settled);
            });
            state.review().open(QStringLiteral("dotcache"), true);
        });
    }
    // Revealing with no file manager and no application for folders: the path, to copy.
    if (scenario == "no-file-manager") {
        return afterScan([&state, settled, later] {
            state.reveal(QStringLiteral("dotcache"));
            later(600, settled);
        });
    }
    // A keep just made in the review, with its way back; or the Kept Items window over two kept items.
    if (scenario == "review-kept" || scenario == "kept") {
        return afterScan([&state, scenario, settled, later] {
            auto kept = std::make_shared<int>(0);
            QObject::connect(&state.review(), &vastrel::ReviewState::reviewChanged, &state,
                             [&state, scenario, kept, settled, later] {
                if (state.review().busy() || *kept > 0 || state.review().model()->rowCount() < 2) return;
                *kept = 1;
                state.review().keep(0);
                if (scenario == "review-kept") return later(900, settled);
                QObject::connect(&state.keeps(), &vastrel::KeepState::keepFinished, &state,
                                 [&state, kept, settled, later](const QString&, bool) {
                    if (++*kept == 2) return state.review().keep(0);
                    state.keeps().items()->open();
                    later(1200, settled);
                });
            });
            state.review().open(QStringLiteral("dotcache"), true);
        });
    }
    if (scenario == "confirm") {
        return afterScan([&state, settled, later] {
            state.selectAll(true);
            state.cleanRun().freeUp();
            later(900, settled);
        });
    }
    if (scenario == "cleaning") {
        return afterScan([&, settled, later] {
            fixture.hold("clean");
            state.cleanRun().freeUp();
            later(1400, settled);
        });
    }
    // A real clean of the home, caught while it goes: run it on a copy.
    if (scenario == "removing") {
        return afterScan([&state, settled, later] {
            state.cleanRun().freeUp();
            later(700, settled);
        });
    }
    if (scenario == "purging" || scenario == "clearing") {
        return afterScan([&, scenario, settled, later] {
            fixture.hold(scenario == "purging" ? "purge" : "clean");
            scenario == "purging" ? state.memory().freeMemory() : state.cleanRun().clearBrowserCaches();
            later(1400, settled);
        });
    }
    // A toast: a whole clean, then its message.
    afterScan([&state, settled, later] {
        state.cleanRun().freeUp();
        auto* poll = new QTimer(&state);
        QObject::connect(poll, &QTimer::timeout, poll, [&state, poll, settled, later] {
            if (!state.toasts().toast()) return;
            poll->deleteLater();
            later(1100, settled);
        });
        poll->start(50);
    });
}

}  // namespace

int main(int argc, char** argv) {
    // Generating needs no display.
    if (argc == 4 && std::strcmp(argv[1], "--generate") == 0) {
        vastrel::test::generateHome(argv[3], std::atoi(argv[2]));
        return 0;
    }
    QApplication app(argc, argv);
    vastrel::installTranslations();  // the system locale's, as the application does
    QCommandLineParser parser;
    parser.addOptions({
        {"scenario",
         "access, normal, advanced, normal-minimum, advanced-minimum, menu, cleaning, removing, purging, clearing, "
         "toast-success, toast-failure, review, review-chosen, confirm, scanning, advanced-in-use or advanced-in-use-items",
         "name", "normal"},
        {"palette", "light or dark", "name", "light"},
        {"home", "home folder to scan with the real catalogue", "folder"},
        {"screenshot", "PNG to write once the scenario has settled", "file"},
        {"frames", "print the gaps between frames while the scan runs"},
        {"rest", "after the scan, print CPU use, frames and memory over this many quiet seconds", "seconds"},
        {"real-memory", "with --frames or --rest: the machine's memory reading (default: one that barely moves)"},
        {"startup", "print the time from process start to the first frame"},
    });
    parser.process(app);
    // A scenario that cannot be reached (nothing to clean, say) ends with a message, not a hang.
    // Timing runs scan a large home first, and then wait.
    const int timed = parser.isSet("frames") || parser.isSet("rest") ? 600 + parser.value("rest").toInt() : 0;
    QTimer::singleShot((60 + timed) * 1000, &app, [] {
        std::fprintf(stderr, "harness: the scenario did not settle within a minute\n");
        QCoreApplication::exit(1);
    });

    if (parser.value("palette") == "dark") QApplication::setPalette(vastrel::test::darkPalette());
    ViewFixture fixture;
    const QString scenario = parser.value("scenario");
    // The window as it runs here: no access gate to offer; "access" is the prompt inside a Flatpak sandbox.
    QVariantMap options{
        {"catalogue", "home"},
        {"mode",
         scenario.startsWith("advanced") || scenario.startsWith("review") || scenario.startsWith("kept") || scenario == "confirm" ? "Advanced"
                                                                                                  : "Normal"},
        {"accessGate", false}};
    // The review lists what the real catalogue finds; its scenario cleans nothing.
    if (scenario.startsWith("review") || scenario.startsWith("kept") || scenario == "removing") options["realClean"] = true;
    // The catalogue's rules take the home as an absolute path: a relative one measures nothing.
    if (parser.isSet("home")) options["home"] = QFileInfo(parser.value("home")).absoluteFilePath();
    if (scenario == "access") options["sandboxed"] = true;
    if (scenario == "toast-failure") options["cleanFailure"] = true;
    if (scenario == "no-file-manager") options["fileManager"] = false;
    if (scenario == "advanced-in-use")
        options["systemFiles"] = QVariantMap{{"var/cache/apt/archives/app_1.0_amd64.deb", 52'000'000},
                                             {"var/cache/apt/archives/lock", 0}};
    // At rest the memory reading moves a little, as on a quiet machine, or as the machine's own does.
    if (timed) options["memoryReading"] = parser.isSet("real-memory") ? "real" : "jitter";
    if (scenario == "advanced-in-use-items")
        options["files"] = QVariantMap{{"code/app/Cargo.toml", 100}, {"code/app/target/debug/app", 40'000'000}};
    auto* state = static_cast<AppState*>(fixture.makeState(options));
    // Started before the window's first scan, which finds it at work in its project.
    std::optional<vastrel::test::BusyProcess> building;
    if (scenario == "advanced-in-use-items")
        building.emplace("cargo", std::filesystem::path(fixture.home().toStdString()) / "code/app");
    if (scenario == "advanced-in-use") fixture.holdLock("var/cache/apt/archives/lock");
    if (scenario == "scanning") fixture.hold("scan");  // before the window starts its first scan

    vastrel::prepareViewStyle();
    QQmlApplicationEngine engine;
    vastrel::prepareViewEngine(engine);
    engine.setInitialProperties({{"appState", QVariant::fromValue<QObject*>(state)}});
    engine.load(vastrel::kMainView);
    auto* window = engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    if (!window) return 1;
    if (scenario.endsWith("-minimum")) window->resize(window->minimumSize());
    // The room a 1366×768 laptop with a 32 px panel leaves below a title bar, and a 1280×720 screen's at scale 1.25.
    if (scenario.endsWith("-laptop")) window->resize(1366, 768 - 32 - 38);
    if (scenario.endsWith("-small")) window->resize(1024, (720 - 32) * 4 / 5 - 38);

    if (parser.isSet("startup")) {
        QObject::connect(window, &QQuickWindow::frameSwapped, &app, [window] {
            static bool seen = false;
            if (std::exchange(seen, true)) return;
            // What the first frame says where a figure is not known yet.
            auto text = [window](const char* name) {
                QObject* item = window->findChild<QObject*>(name);
                return item ? item->property("text").toString() : QString();
            };
            std::printf("first frame after %.0f ms (subtitle \"%s\", button \"%s\")\n", processAgeMs(),
                        qPrintable(text("subtitle")), qPrintable(text("freeUp")));
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
        return QApplication::exec();
    }

    if (timed) {
        // Frames keep coming while the scan runs (the arrow turns); a gap means the main thread stalled.
        auto clock = std::make_shared<QElapsedTimer>();
        auto last = std::make_shared<qint64>(-1);
        auto gaps = std::make_shared<std::vector<qint64>>();
        auto frames = std::make_shared<int>(0);
        auto scanned = std::make_shared<bool>(false);
        clock->start();
        QObject::connect(window, &QQuickWindow::frameSwapped, &app, [=] {
            ++*frames;
            if (*scanned || !state->isScanning()) return;
            const qint64 now = clock->nsecsElapsed();
            if (*last >= 0) gaps->push_back(now - *last);
            *last = now;
        });
        const int rest = parser.value("rest").toInt();
        const bool printGaps = parser.isSet("frames");
        auto measureRest = [=, &app] {
            // Animations that a finished scan starts settle first; then nothing should move.
            QTimer::singleShot(3000, &app, [=, &app] {
                const double cpuBefore = cpuSeconds();
                const int framesBefore = *frames;
                auto wall = std::make_shared<QElapsedTimer>();
                wall->start();
                // The memory figure is read every few seconds; a change of its text is a real change.
                auto readings = std::make_shared<int>(0);
                QObject* memory = window->findChild<QObject*>("memoryUsed");
                auto watch = new QTimer(&app);
                QObject::connect(watch, &QTimer::timeout, [memory, readings, last = QString()]() mutable {
                    const QString text = memory ? memory->property("text").toString() : QString();
                    if (!last.isNull() && text != last) ++*readings;
                    last = text;
                });
                watch->start(500);
                QTimer::singleShot(rest * 1000, &app, [=] {
                    const double seconds = wall->nsecsElapsed() / 1e9;
                    std::printf("at rest for %.0f s: %.2f %% of a core, %d frames (the memory text changed %d times); "
                                "resident %.0f MB, %ld threads\n",
                                seconds, 100.0 * (cpuSeconds() - cpuBefore) / seconds, *frames - framesBefore, *readings,
                                double(statusValue("VmRSS:")) / 1024.0, statusValue("Threads:"));
                    std::fflush(stdout);
                    QCoreApplication::exit(0);
                });
            });
        };
        QObject::connect(state, &AppState::isScanningChanged, &app, [=] {
            if (state->isScanning() || *scanned) return;
            *scanned = true;
            if (printGaps) {
                // The first two frames come before the window is fully drawn; the rest is the scan.
                const std::vector<qint64> later(gaps->size() > 2 ? gaps->begin() + 2 : gaps->end(), gaps->end());
                std::printf("scan took %.2f s over %zu frames; gaps between frames p50 %.1f ms, p95 %.1f ms, "
                            "max %.1f ms (%.1f ms after the first full drawing)\n",
                            clock->nsecsElapsed() / 1e9, gaps->size() + 1, percentile(*gaps, 0.5) / 1e6,
                            percentile(*gaps, 0.95) / 1e6, percentile(*gaps, 1.0) / 1e6, percentile(later, 1.0) / 1e6);
                std::fflush(stdout);
            }
            if (rest > 0) return measureRest();
            QCoreApplication::exit(0);
        });
        return QApplication::exec();
    }

    const QString file = parser.value("screenshot");
    play(scenario, *window, *state, fixture, [window, file] {
        if (file.isEmpty()) return QCoreApplication::exit(0);
        screenshot(*window, file);
    });
    const int status = QApplication::exec();
    // Held work finishes before the state goes, and the state goes after the views.
    for (const char* gate : {"clean", "purge", "scan"}) fixture.release(gate);
    return status;
}
