#pragma once

#include <QtQml/qqml.h>

#include "state/app_state.h"
#include "state/category_list_model.h"
#include "state/review_model.h"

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

}  // namespace vastrel
