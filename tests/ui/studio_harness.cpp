// Loads the window's views on a fixture state to take screenshots and to time frames.
//   vastrel-studio-harness --scenario NAME [--palette light|dark] [--home DIR] [--screenshot FILE]
//   vastrel-studio-harness --frames --home DIR     longest gap between frames while the scan runs
//   vastrel-studio-harness --startup               time from process start to the first frame
//   vastrel-studio-harness --generate N DIR        writes a home of N small files and a few large ones
// Scenarios: access, normal, advanced (the pointer rests over a row), cleaning, purging, clearing
// (the browser caches), toast-success, toast-failure, review (the sheet of pip & CocoaPods as "Clean only
// this" opens it, with the time to its first rows and to the whole list). Texts are in the system locale's language
// (LANG, LANGUAGE), as in the application.
#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QImage>
#include <QPalette>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

#include "state/app_state.h"
#include "state/translations.h"
#include "ui/view_engine.h"
#include "view_fixture.h"

Q_IMPORT_QML_PLUGIN(VastrelPlugin)

namespace {

using vastrel::AppState;
using vastrel::test::ViewFixture;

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
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x84));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x84));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x84));
    return p;
}

double processAgeMs() {
    // The start time of this process, from /proc, against the boot clock.
    FILE* stat = std::fopen("/proc/self/stat", "r");
    unsigned long long start = 0;
    if (stat) {
        char buffer[1024];
        const size_t n = std::fread(buffer, 1, sizeof buffer - 1, stat);
        std::fclose(stat);
        buffer[n] = 0;
        const char* p = std::strrchr(buffer, ')');
        for (int field = 2; p && field < 22; ++field) p = std::strchr(p + 1, ' ');
        if (p) start = std::strtoull(p + 1, nullptr, 10);
    }
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return (now.tv_sec + now.tv_nsec / 1e9) * 1000.0 - double(start) * 1000.0 / double(sysconf(_SC_CLK_TCK));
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

// Brings the state to the scenario, then calls `settled`.
void play(const QString& scenario, AppState& state, ViewFixture& fixture, const std::function<void()>& settled) {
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
    if (scenario == "normal" || scenario == "advanced") return afterScan([=] { later(2600, settled); });
    if (scenario == "review") {
        return afterScan([&state, settled, later] {
            auto clock = std::make_shared<QElapsedTimer>();
            auto first = std::make_shared<bool>(true);
            QObject::connect(state.reviewModel(), &QAbstractItemModel::rowsInserted, &state, [clock, first] {
                if (std::exchange(*first, false)) std::printf("first rows after %lld ms\n", clock->elapsed());
            });
            QObject::connect(&state, &AppState::reviewChanged, &state, [&state, clock, settled, later] {
                if (state.reviewBusy() || !clock->isValid()) return;
                std::printf("%d rows after %lld ms\n", state.reviewModel()->rowCount(), clock->elapsed());
                std::fflush(stdout);
                clock->invalidate();
                later(600, [settled] { scrollReview(settled); });
            });
            clock->start();
            state.review("pip", true);
        });
    }
    if (scenario == "cleaning") {
        return afterScan([&, settled, later] {
            fixture.hold("clean");
            state.freeUp();
            later(1400, settled);
        });
    }
    if (scenario == "purging" || scenario == "clearing") {
        return afterScan([&, scenario, settled, later] {
            fixture.hold(scenario == "purging" ? "purge" : "clean");
            scenario == "purging" ? state.freeMemory() : state.clearBrowserCaches();
            later(1400, settled);
        });
    }
    // A toast: a whole clean, then its message.
    afterScan([&state, settled, later] {
        state.freeUp();
        auto* poll = new QTimer(&state);
        QObject::connect(poll, &QTimer::timeout, poll, [&state, poll, settled, later] {
            if (!state.toast()) return;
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
        {"scenario", "access, normal, advanced, cleaning, purging, clearing, toast-success, toast-failure or review", "name", "normal"},
        {"palette", "light or dark", "name", "light"},
        {"home", "home folder to scan with the real catalogue", "folder"},
        {"screenshot", "PNG to write once the scenario has settled", "file"},
        {"frames", "print the longest gap between frames while the scan runs"},
        {"startup", "print the time from process start to the first frame"},
    });
    parser.process(app);
    // A scenario that cannot be reached (nothing to clean, say) ends with a message, not a hang.
    QTimer::singleShot(60'000, &app, [] {
        std::fprintf(stderr, "harness: the scenario did not settle within a minute\n");
        QCoreApplication::exit(1);
    });

    if (parser.value("palette") == "dark") QApplication::setPalette(darkPalette());
    ViewFixture fixture;
    const QString scenario = parser.value("scenario");
    // The window as it runs here: no access gate to offer; "access" is the prompt inside a Flatpak sandbox.
    QVariantMap options{
        {"catalogue", "home"},
        {"mode", scenario == "advanced" || scenario == "review" ? "Advanced" : "Normal"},
        {"accessGate", false}};
    // The review lists what the real catalogue finds; its scenario cleans nothing.
    if (scenario == "review") options["realClean"] = true;
    if (parser.isSet("home")) options["home"] = parser.value("home");
    if (scenario == "access") options["sandboxed"] = true;
    if (scenario == "toast-failure") options["cleanFailure"] = true;
    auto* state = static_cast<AppState*>(fixture.makeState(options));

    vastrel::prepareViewStyle();
    QQmlApplicationEngine engine;
    vastrel::prepareViewEngine(engine);
    engine.setInitialProperties({{"appState", QVariant::fromValue<QObject*>(state)}});
    engine.load(vastrel::kMainView);
    auto* window = engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    if (!window) return 1;

    if (parser.isSet("startup")) {
        QObject::connect(window, &QQuickWindow::frameSwapped, &app, [] {
            static bool seen = false;
            if (std::exchange(seen, true)) return;
            std::printf("first frame after %.0f ms\n", processAgeMs());
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
        return QApplication::exec();
    }

    if (parser.isSet("frames")) {
        // Frames keep coming while the scan runs (the arrow turns); a gap means the main thread stalled.
        auto clock = std::make_shared<QElapsedTimer>();
        auto last = std::make_shared<qint64>(-1);
        auto longest = std::make_shared<qint64>(0);
        auto longestLater = std::make_shared<qint64>(0);  // after the window's first full drawing
        auto frames = std::make_shared<int>(0);
        clock->start();
        QObject::connect(window, &QQuickWindow::frameSwapped, &app, [=] {
            if (!state->isScanning()) return;
            const qint64 now = clock->nsecsElapsed();
            if (*last >= 0) {
                *longest = std::max(*longest, now - *last);
                if (*frames >= 2) *longestLater = std::max(*longestLater, now - *last);
            }
            *last = now;
            ++*frames;
        });
        QObject::connect(state, &AppState::isScanningChanged, &app, [=] {
            if (state->isScanning()) return;
            std::printf("scan took %.2f s over %d frames; longest gap between frames %.1f ms, "
                        "%.1f ms after the first full drawing\n",
                        clock->nsecsElapsed() / 1e9, *frames, *longest / 1e6, *longestLater / 1e6);
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
        return QApplication::exec();
    }

    const QString file = parser.value("screenshot");
    play(scenario, *state, fixture, [window, file] {
        if (file.isEmpty()) return QCoreApplication::exit(0);
        screenshot(*window, file);
    });
    const int status = QApplication::exec();
    // Held work finishes before the state goes, and the state goes after the views.
    for (const char* gate : {"clean", "purge"}) fixture.release(gate);
    return status;
}
