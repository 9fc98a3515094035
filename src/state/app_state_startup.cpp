// SPDX-License-Identifier: GPL-3.0-or-later
#include <QCoreApplication>

#include "state/app_state.h"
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
        toasts_->show(
            Toast::make(QCoreApplication::translate("ResultTexts", "Not the home folder $HOME names").toStdString(),
                        services_.homeWarning.toStdString(), false));
    }
    warmUpPermissions([this, done = std::move(done)]() mutable { scan(everyCategory(), std::move(done)); });
}

void AppState::warmUpPermissions(std::function<void()> done) {
    // With no folders to ask about, the system has no questions: no message, nothing to wait for.
    if (settings_->value(kWarmedUpKey).toBool() || services_.warmFolders.empty()) {
        if (done) done();
        return;
    }
    setWarmingUp(true);
    toasts_->show(warmUpToast());
    // The warm-up only makes the system ask its questions; a listing that fails has nothing to report.
    jobs_.run([folders = services_.warmFolders] { return listWarmFolders(folders); },
              [](std::string) { return std::vector<std::filesystem::path>{}; },
              [this, done = std::move(done)](std::vector<std::filesystem::path>) {
                  settings_->setValue(kWarmedUpKey, true);
                  settings_->sync();
                  setWarmingUp(false);
                  toasts_->show(std::nullopt);
                  if (done) done();
              });
}

}  // namespace vastrel
