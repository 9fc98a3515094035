#include <QTimer>

#include "state/app_state.h"

#include <QCoreApplication>
#include "state/result_texts.h"
#include "state/warm_up.h"

namespace vastrel {

namespace {
constexpr const char* kWarmedUpKey = "permissionsWarmedUp";
}

void AppState::startup() { startup({}); }

void AppState::startup(std::function<void()> done) {
    // A $HOME that could not be used is said once, as the command line says it.
    if (!services_.homeWarning.isEmpty() && !homeWarned_) {
        homeWarned_ = true;
        setToast(Toast::make(QCoreApplication::translate("ResultTexts", "Not the home folder $HOME names")
                                 .toStdString(),
                             services_.homeWarning.toStdString(), false));
    }
    warmUpPermissions([this, done = std::move(done)]() mutable { scan(everyCategory(), std::move(done)); });
}

void AppState::requestAccess() {
    access_->requestAccess([this](bool granted) {
        if (!granted) return;
        emit accessChanged();
        startup({});
    });
}

void AppState::warmUpPermissions(std::function<void()> done) {
    // With no folders to ask about, the system has no questions: no message, nothing to wait for.
    if (settings_->value(kWarmedUpKey).toBool() || services_.warmFolders.empty()) {
        if (done) done();
        return;
    }
    setWarmingUp(true);
    setToast(warmUpToast());
    // The warm-up only makes the system ask its questions; a listing that fails has nothing to report.
    jobs_.run([folders = services_.warmFolders] { return listWarmFolders(folders); },
              [](std::string) { return std::vector<std::filesystem::path>{}; },
              [this, done = std::move(done)](std::vector<std::filesystem::path>) {
                  settings_->setValue(kWarmedUpKey, true);
                  settings_->sync();
                  setWarmingUp(false);
                  setToast(std::nullopt);
                  if (done) done();
              });
}

void AppState::freeMemory() {
    if (ramBusy_) return;
    setRamBusy(true);
    const std::int64_t usedBefore = services_.readMemory().used;
    jobs_.run(
        services_.purgeMemory, [](std::string reason) { return std::optional<std::string>(std::move(reason)); },
        [this, usedBefore](std::optional<std::string> failure) {
            // The figures settle a moment after the purge returns.
            QTimer::singleShot(services_.timing.purgeSettle, this, [this, usedBefore, failure] {
                const MemoryInfo after = services_.readMemory();
                setMemory(after);
                setRamBusy(false);
                setToast(memoryResultToast(failure, usedBefore, after));
            });
        });
}

}  // namespace vastrel
