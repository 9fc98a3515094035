// SPDX-License-Identifier: GPL-3.0-or-later
#include "state/kept_items.h"

#include <filesystem>
#include <map>

#include "engine/measure.h"
#include "state/app_state.h"
#include "state/keep_state.h"
#include "state/result_texts.h"

namespace vastrel {

namespace {

// Shows the kept paths as list rows and fills in their sizes from a background job. Rows come from
// KeepState::kept(), either rebuilt whole by open() or merged by sync() when keptChanged arrives.
// Both hand paths to measure(), whose results are matched to rows by path, because the list may
// have changed while the job ran. A run number tells the newest measurement from older ones still
// on their way.
struct Size {
    std::int64_t bytes = 0;
    bool present = false;
};

}  // namespace

// KeepState's own constructor creates this object, so only references are stored here and kept()
// is not read yet.
KeptItems::KeptItems(AppState& state, KeepState& keeps) : QAbstractListModel(&keeps), state_(state), keeps_(keeps) {
    connect(&keeps, &KeepState::keptChanged, this, &KeptItems::sync);
}

int KeptItems::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

QVariant KeptItems::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || std::size_t(index.row()) >= rows_.size()) return {};
    const Row& row = rows_[std::size_t(index.row())];
    switch (role) {
        case PathRole: {
            // Below the home as a person writes it there.
            const std::string home = state_.services().home.empty() ? std::string()
                                                                     : (state_.services().home / "").string();
            // The prefix ends in a separator, so with the home /Users/ann the path
            // /Users/ann/Music/a becomes ~/Music/a, while /Users/anna/b stays whole. The home
            // folder itself is also shown in full.
            if (!home.empty() && row.path.starts_with(home)) return QString("~/" + QString::fromStdString(row.path.substr(home.size())));
            return QString::fromStdString(row.path);
        }
        case NameRole:
            return QString::fromStdString(std::filesystem::path(row.path).filename().string());
        case SizeTextRole:
            // Empty until measured; MeasuredRole lets a view tell that from a size of zero.
            return row.bytes ? localizedBytes(*row.bytes) : QString();
        case MeasuredRole:
            return row.bytes.has_value();
        case PresentRole:
            return row.present;
        default:
            return {};
    }
}

QHash<int, QByteArray> KeptItems::roleNames() const {
    return {{PathRole, "path"}, {NameRole, "name"}, {SizeTextRole, "sizeText"}, {MeasuredRole, "measured"},
            {PresentRole, "present"}};
}

// If reload() finds a changed list, sync() has already run by the next line. The rows are then
// built anew without sizes, and the measurement started here outranks the one sync() began. If the
// file cannot be read, the list last read is shown.
void KeptItems::open() {
    keeps_.reload();
    beginResetModel();
    rows_.clear();
    for (const std::string& path : keeps_.kept()) rows_.push_back({path, std::nullopt, true});
    endResetModel();
    emit countChanged();
    std::vector<std::string> paths;
    for (const Row& row : rows_) paths.push_back(row.path);
    measure(std::move(paths));
    emit requested();
}

// Only asks for the release. The row stays until the file is written and keptChanged leads to
// sync(), so a refused release leaves it in view.
void KeptItems::forget(int row) {
    if (row >= 0 && std::size_t(row) < rows_.size()) keeps_.forgetPath(rows_[std::size_t(row)].path);
}

// Old rows are set aside by path, so a path that stays keeps its size and presence while a new one
// starts unmeasured.
void KeptItems::sync() {
    std::map<std::string, Row> known;
    for (Row& row : rows_) known.emplace(row.path, std::move(row));
    beginResetModel();
    rows_.clear();
    std::vector<std::string> unmeasured;
    for (const std::string& path : keeps_.kept()) {
        const auto found = known.find(path);
        rows_.push_back(found != known.end() ? std::move(found->second) : Row{path, std::nullopt, true});
        // Includes rows still waiting for an earlier run; whichever run delivers first fills them.
        if (!rows_.back().bytes) unmeasured.push_back(path);
    }
    endResetModel();
    emit countChanged();
    if (!unmeasured.empty()) measure(std::move(unmeasured));
}

void KeptItems::measure(std::vector<std::string> paths) {
    // Say run 1 measures A and B when C is added and run 2 starts for A, B and C. Run 1 may still
    // fill A and B, but measuring_ stays true until run 2 reports.
    const int run = ++run_;
    if (!measuring_) {
        measuring_ = true;
        emit measuringChanged();
    }
    using Sizes = std::map<std::string, Size>;
    state_.jobs().run(
        [paths = std::move(paths)] {
            Sizes sizes;
            for (const std::string& path : paths) {
                // Measured as a clean would reach it, whole: from "/", no link followed, same rules.
                const Measurement m = Scanner::measure({std::filesystem::path(path)}, {});
                // A path with neither bytes nor items counts as gone, while an empty file counted
                // as an item is still present.
                sizes[path] = {m.bytes, m.bytes != 0 || m.items != 0};
            }
            return sizes;
        },
        [](const std::string&) { return Sizes{}; },
        [this, run](Sizes sizes) {
            // A failed job delivers an empty map, so the rows stay unmeasured and only the
            // measuring flag below is settled.
            for (std::size_t i = 0; i < rows_.size(); ++i) {
                const auto found = sizes.find(rows_[i].path);
                // A later measurement's size stands over an earlier one's.
                if (found == sizes.end() || (run != run_ && rows_[i].bytes)) continue;
                rows_[i].bytes = found->second.bytes;
                rows_[i].present = found->second.present;
                emit dataChanged(index(int(i)), index(int(i)), {SizeTextRole, MeasuredRole, PresentRole});
            }
            // An older run must not end the measuring state while a newer one is under way.
            if (run != run_ || !measuring_) return;
            measuring_ = false;
            emit measuringChanged();
        });
}

}  // namespace vastrel
