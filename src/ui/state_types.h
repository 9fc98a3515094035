// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtQml/qqml.h>

#include "state/app_state.h"
#include "state/kept_items.h"

namespace vastrel {

// The state's types as the views name them, so every binding to them is checked when the views are
// compiled and linted. The state library itself knows nothing of QML; the application makes the one
// AppState and hands it to the window.
struct AppStateForeign {
    Q_GADGET
    QML_FOREIGN(vastrel::AppState)
    QML_NAMED_ELEMENT(AppState)
    QML_UNCREATABLE("The application owns the one AppState.")
};

struct CategoryListModelForeign {
    Q_GADGET
    QML_FOREIGN(vastrel::CategoryListModel)
    QML_NAMED_ELEMENT(CategoryListModel)
    QML_UNCREATABLE("Every AppState has its own category list.")
};

struct ReviewModelForeign {
    Q_GADGET
    QML_FOREIGN(vastrel::ReviewModel)
    QML_NAMED_ELEMENT(ReviewModel)
    QML_UNCREATABLE("Every AppState has its own review list.")
};

struct FiguresForeign {
    Q_GADGET
    QML_FOREIGN(vastrel::Figures)
    QML_NAMED_ELEMENT(Figures)
    QML_UNCREATABLE("Every AppState has its own figures.")
};

struct CleanRunForeign {
    Q_GADGET
    QML_FOREIGN(vastrel::CleanRun)
    QML_NAMED_ELEMENT(CleanRun)
    QML_UNCREATABLE("Every AppState has its own clean run.")
};

struct KeepStateForeign {
    Q_GADGET
    QML_FOREIGN(vastrel::KeepState)
    QML_NAMED_ELEMENT(KeepState)
    QML_UNCREATABLE("Every AppState has its own keep list.")
};

struct KeptItemsForeign {
    Q_GADGET
    QML_FOREIGN(vastrel::KeptItems)
    QML_NAMED_ELEMENT(KeptItems)
    QML_UNCREATABLE("Every AppState has its own list of kept items.")
};

struct ReviewStateForeign {
    Q_GADGET
    QML_FOREIGN(vastrel::ReviewState)
    QML_NAMED_ELEMENT(ReviewState)
    QML_UNCREATABLE("Every AppState has its own review.")
};

struct MemoryStateForeign {
    Q_GADGET
    QML_FOREIGN(vastrel::MemoryState)
    QML_NAMED_ELEMENT(MemoryState)
    QML_UNCREATABLE("Every AppState has its own memory figures.")
};

struct SystemStateForeign {
    Q_GADGET
    QML_FOREIGN(vastrel::SystemState)
    QML_NAMED_ELEMENT(SystemState)
    QML_UNCREATABLE("Every AppState has its own system figures.")
};

struct ToastStateForeign {
    Q_GADGET
    QML_FOREIGN(vastrel::ToastState)
    QML_NAMED_ELEMENT(ToastState)
    QML_UNCREATABLE("Every AppState has its own toast.")
};

}  // namespace vastrel
