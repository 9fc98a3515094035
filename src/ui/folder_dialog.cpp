// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/folder_dialog.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <memory>
#include <utility>
#include <vector>

namespace vastrel {

namespace {

using Done = std::function<void(std::optional<std::filesystem::path>)>;

// QFileDialog has no message field: shift its grid down one row and put the label on top.
void addMessage(QFileDialog& dialog, const QString& message) {
    // Without a grid layout the message is dropped and the dialog still works.
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    if (message.isEmpty() || !grid) return;
    struct Placed {
        QLayoutItem* item;
        int row, column, rows, columns;
    };
    std::vector<Placed> placed;
    // Taking an item moves the later ones down an index, so 0 is the next one each time. Its
    // position is read first because the layout forgets it once the item is taken.
    while (grid->count() > 0) {
        Placed p{};
        grid->getItemPosition(0, &p.row, &p.column, &p.rows, &p.columns);
        p.item = grid->takeAt(0);
        placed.push_back(p);
    }
    // An item at row 0 goes to row 1 with its spans unchanged, which leaves row 0 free for the
    // label.
    for (const Placed& p : placed) grid->addItem(p.item, p.row + 1, p.column, p.rows, p.columns);
    auto* label = new QLabel(message, &dialog);
    label->setWordWrap(true);
    grid->addWidget(label, 0, 0, 1, grid->columnCount());
}

void configure(QFileDialog& dialog, const FolderPanel& panel) {
    // Set first: the other settings apply to the widgets this option creates.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setWindowTitle(panel.title);
    // A panel that allows both files and folders counts as a file dialog; multiple selection is
    // looked at only in that case.
    const bool dirsOnly = panel.canChooseDirectories && !panel.canChooseFiles;
    if (dirsOnly) {
        dialog.setFileMode(QFileDialog::Directory);
    } else {
        dialog.setFileMode(panel.allowsMultipleSelection ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    }
    dialog.setOption(QFileDialog::ShowDirsOnly, dirsOnly);
    dialog.setOption(QFileDialog::ReadOnly, !panel.canCreateDirectories);
    // Only the Hidden bit changes; the dialog's other filter flags stay as they were.
    dialog.setFilter(panel.showsHiddenFiles ? dialog.filter() | QDir::Hidden : dialog.filter() & ~QDir::Hidden);
    dialog.setLabelText(QFileDialog::Accept, panel.prompt);
    addMessage(dialog, panel.message);
    if (!panel.directory.empty()) dialog.setDirectory(QFile::decodeName(panel.directory.c_str()));
    // Comes after the directory, because a bare name is looked up in the folder the dialog shows.
    if (!panel.nameField.isEmpty()) dialog.selectFile(panel.nameField);
}

}  // namespace

// The returned function does not block: it opens the dialog and returns, and `done` is called
// later from the event loop. The dialog has no parent, so it deletes itself once finished.
FolderPicker qtFolderPicker() {
    return [](const FolderPanel& panel, Done done) {
        auto* dialog = new QFileDialog;
        configure(*dialog, panel);
        // Shared by both ends so `done` runs once, even when the dialog is deleted before it finishes.
        auto pending = std::make_shared<Done>(std::move(done));
        auto finish = [pending](std::optional<std::filesystem::path> chosen) {
            // The callback is emptied before it is called. After an accepted choice `done` gets
            // the path; the deletion that follows calls finish again, finds nothing there and does
            // nothing.
            if (Done call = std::exchange(*pending, nullptr)) call(std::move(chosen));
        };
        QObject::connect(dialog, &QDialog::finished, dialog, [dialog, finish](int result) {
            const QStringList files = dialog->selectedFiles();
            std::optional<std::filesystem::path> chosen;
            // A cancelled dialog can still have a selection, so the result is checked too;
            // otherwise `chosen` stays empty.
            if (result == QDialog::Accepted && !files.isEmpty()) {
                chosen = QFile::encodeName(QFileInfo(files.first()).absoluteFilePath()).toStdString();
            }
            finish(std::move(chosen));
            dialog->deleteLater();
        });
        // Captures no dialog pointer, since the QFileDialog part is already gone when destroyed is
        // emitted.
        QObject::connect(dialog, &QObject::destroyed, [finish] { finish(std::nullopt); });
        dialog->open();
    };
}

}  // namespace vastrel
