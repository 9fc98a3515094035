// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/folder_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "support/fixture.h"

namespace vastrel {
namespace {

using test::fs::path;

// Checks the folder picker from qtFolderPicker() by driving the Qt dialog it opens. Picking, the
// shared base of the fixtures, builds a temporary folder, opens the dialog with ask() and records
// the callback's result in calls and answer. A test then fetches the dialog with dialog() and
// inspects it, reads its listing, grants or dismisses it. Folder loading and dialog deletion
// finish only when events are processed, so the tests wait on conditions with a time limit before
// checking them.
const QString kTitle = QStringLiteral("Allow Vastrel to clean your Mac");
const QString kPrompt = QStringLiteral("Grant Access");
const QString kMessage = QStringLiteral(
    "Your home folder is already selected. Click \u201cGrant Access\u201d so Vastrel can find and remove junk inside "
    "it. macOS may then ask about a few folders \u2014 once.");

QString qPath(const path& p) { return QString::fromStdString(p.string()); }

// Searches the application's widgets, as ask() keeps no handle to the dialog. Hidden dialogs are
// left out, so one that is closed but still awaiting deletion no longer counts as open.
std::vector<QFileDialog*> openDialogs() {
    std::vector<QFileDialog*> found;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible()) found.push_back(dialog);
    }
    return found;
}

QPushButton* button(QFileDialog* dialog, QDialogButtonBox::StandardButton which) {
    // The object name is the one Qt's own widget dialog gives its button box. A native dialog has
    // no such child, and the lookup would yield null here.
    return dialog->findChild<QDialogButtonBox*>("buttonBox")->button(which);
}

// A fixture home next to a sibling folder, a hidden folder and a file, and what the picker answered.
class Picking {
public:
    Picking() {
        test::makeFolder(tmp / "home/Library");
        test::makeFolder(tmp / "Other \u2014 Zo\u00eb");
        test::makeFolder(tmp / ".hidden");
        test::writeFile(tmp / "notes.txt", 3);
    }
    ~Picking() {
        // The callback passed by ask() writes to this object. Rejecting here, while the members
        // still exist, lets a late answer land in valid memory. The loop walks a copied list, so
        // closing a dialog does not disturb it.
        for (QFileDialog* dialog : openDialogs()) dialog->reject();
        if (!QTest::qWaitFor([] { return openDialogs().empty(); }, 1000)) ADD_FAILURE() << "a dialog stayed open";
        // Deferred deletions otherwise wait for an event loop to pick them up. Sending them now
        // keeps a closed dialog from surviving into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    FolderPanel panel() const {
        // The dialog opens on the parent folder with one entry named, so granting without typing
        // must answer with "home" below the temporary folder.
        return {.title = kTitle, .message = kMessage, .prompt = kPrompt, .directory = tmp.path(), .nameField = "home"};
    }

    void ask(const FolderPanel& panel) {
        qtFolderPicker()(panel, [this](std::optional<path> chosen) {
            // Counted rather than flagged, so that a second answer shows up as 2.
            ++calls;
            answer = std::move(chosen);
        });
    }

    // The one dialog the picker left open.
    QFileDialog* dialog() const {
        const auto found = openDialogs();
        // Two open dialogs give null just as none does, so the callers' null check also catches a
        // duplicate.
        return found.size() == 1 ? found.front() : nullptr;
    }

    test::TempDir tmp;
    int calls = 0;
    // Empty both before an answer and after a dismissal; calls tells the two apart.
    std::optional<path> answer;
};

class FolderDialogTest : public ::testing::Test, public Picking {};

TEST_F(FolderDialogTest, ShowsThePanelAndReturnsBeforeTheAnswer) {
    {
        // A picker that waited for the answer would meet this timer inside its own loop and return answered;
        // the timer dies with `duringCall` once the call is over.
        QObject duringCall;
        QTimer::singleShot(200, &duringCall, [] {
            for (QFileDialog* open : openDialogs()) open->reject();
        });
        ask(panel());
    }
    EXPECT_EQ(calls, 0);

    QFileDialog* shown = dialog();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->parentWidget(), nullptr);
    EXPECT_TRUE(shown->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(shown->windowTitle(), kTitle);
    EXPECT_EQ(button(shown, QDialogButtonBox::Open)->text(), kPrompt);
    EXPECT_EQ(shown->fileMode(), QFileDialog::Directory);
    EXPECT_TRUE(shown->testOption(QFileDialog::ShowDirsOnly));
    EXPECT_TRUE(shown->testOption(QFileDialog::ReadOnly));
    EXPECT_FALSE(shown->findChild<QToolButton*>("newFolderButton")->isEnabled());
    EXPECT_FALSE(shown->filter().testFlag(QDir::Hidden));
    EXPECT_EQ(shown->directory().absolutePath(), qPath(tmp.path()));
    EXPECT_EQ(shown->findChild<QLineEdit*>("fileNameEdit")->text(), "home");

    QLabel* message = nullptr;
    // Compares the whole text, so any change to the wording leaves the pointer null and fails the
    // assertion below.
    for (QLabel* label : shown->findChildren<QLabel*>())
        if (label->text() == kMessage) message = label;
    ASSERT_NE(message, nullptr) << "no label shows the message unchanged";
    EXPECT_TRUE(message->wordWrap());
    EXPECT_TRUE(message->isVisible());
    // Above everything else in the dialog, overlapping nothing.
    shown->layout()->activate();
    QLayout* grid = shown->layout();
    for (int i = 0; i < grid->count(); ++i) {
        QWidget* other = grid->itemAt(i)->widget();
        // A layout item that is a spacer or a nested layout has no widget and is passed over.
        if (!other || other == message || !other->isVisible()) continue;
        EXPECT_GE(other->geometry().top(), message->geometry().bottom()) << other->objectName().toStdString();
    }
}

// What the dialog lists for each kind of panel, once the fixture folder has been read.
struct Listing {
    // Also becomes the test name's suffix, so it must be unique and made of letters and digits.
    const char* name;
    bool files = false, several = false, hidden = false, create = false;
    // Has no default of its own: a row that leaves it out gets the zero value, AnyFile.
    QFileDialog::FileMode mode;
    std::set<std::string> shown;
};
// GoogleTest finds this by argument type and prints the name; without it a failure would show the
// struct's raw bytes.
void PrintTo(const Listing& c, std::ostream* os) { *os << c.name; }

class FolderDialogListingTest : public ::testing::TestWithParam<Listing>, public Picking {};

TEST_P(FolderDialogListingTest, ListsWhatThePanelAllows) {
    const Listing& c = GetParam();
    FolderPanel p = panel();
    p.canChooseFiles = c.files;
    p.allowsMultipleSelection = c.several;
    p.showsHiddenFiles = c.hidden;
    p.canCreateDirectories = c.create;
    ask(p);
    QFileDialog* shown = dialog();
    ASSERT_NE(shown, nullptr);
    // The model reads folders in another thread and reports through the event loop, so a spy
    // attached before events run again does not miss the signal.
    QSignalSpy loaded(shown->findChild<QFileSystemModel*>(), &QFileSystemModel::directoryLoaded);
    // Looks for the fixture's own path among the recorded signals, since a load reported for
    // another folder would not mean these rows are there.
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded.contains({qPath(tmp.path())}); }, 5000));

    auto* view = shown->findChild<QListView*>("listView");
    std::set<std::string> listed;
    // Rows are counted below the view's root index, because the model's top level is the file
    // system and not the folder shown.
    for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
        listed.insert(view->model()->index(row, 0, view->rootIndex()).data().toString().toStdString());
    EXPECT_EQ(listed, c.shown);
    EXPECT_EQ(shown->fileMode(), c.mode);
    EXPECT_EQ(shown->findChild<QToolButton*>("newFolderButton")->isEnabled(), c.create);
}

// Must match the folder made in Picking's constructor. Its dash and accented letter get through
// the comparisons only if the text survives each conversion between QString and std::string.
const std::string kOther = "Other \u2014 Zo\u00eb";

// FilesToo and SeveralFiles list the same names and differ in the file mode; NewFolders lists what
// FoldersOnly does and differs in the enabled button.
INSTANTIATE_TEST_SUITE_P(
    Panels, FolderDialogListingTest,
    ::testing::Values(
        Listing{.name = "FoldersOnly", .mode = QFileDialog::Directory, .shown = {"home", kOther}},
        Listing{.name = "HiddenFolders",
                .hidden = true,
                .mode = QFileDialog::Directory,
                .shown = {".hidden", "home", kOther}},
        Listing{.name = "FilesToo",
                .files = true,
                .mode = QFileDialog::ExistingFile,
                .shown = {"home", "notes.txt", kOther}},
        Listing{.name = "SeveralFiles",
                .files = true,
                .several = true,
                .mode = QFileDialog::ExistingFiles,
                .shown = {"home", "notes.txt", kOther}},
        Listing{.name = "NewFolders", .create = true, .mode = QFileDialog::Directory, .shown = {"home", kOther}}),
    [](const auto& info) { return std::string(info.param.name); });

// What the user leaves in the name field before granting, and the folder that comes back.
struct Grant {
    const char* name;
    // Receives the folder as an argument because the table is built before a test has its
    // temporary folder.
    std::function<QString(const path& tmp)> typed;  // none: keeps the preselected name
    std::string chosen;                             // relative to the fixture
};
void PrintTo(const Grant& c, std::ostream* os) { *os << c.name; }

class FolderDialogGrantTest : public ::testing::TestWithParam<Grant>, public Picking {};

TEST_P(FolderDialogGrantTest, AnswersOnceWithTheAbsoluteFolder) {
    ask(panel());
    // Turns null when the dialog is destroyed, which lets the end of the test watch for the
    // deletion.
    QPointer<QFileDialog> shown = dialog();
    ASSERT_NE(shown, nullptr);
    if (GetParam().typed) {
        // Typed with the focus in the field, as the dialog only then drops the preselected entry.
        auto* name = shown->findChild<QLineEdit*>("fileNameEdit");
        shown->activateWindow();
        // A widget holds the keyboard focus only while its window is active, so the focus check
        // below depends on this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(shown));
        name->setFocus();
        ASSERT_TRUE(name->hasFocus());
        name->setText(GetParam().typed(tmp.path()));
    }
    QPushButton* grant = button(shown, QDialogButtonBox::Open);
    // Qt ignores a click on a disabled button, and the test would then see no answer at all.
    ASSERT_TRUE(QTest::qWaitFor([&] { return grant->isEnabled(); }, 5000));
    QTest::mouseClick(grant, Qt::LeftButton);

    // Checked straight after the click, so the answer has to arrive during it and not on a later
    // pass of the event loop.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(answer, tmp / GetParam().chosen);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown.isNull(); }, 1000));
    // Repeated after the deletion: destroying an answered dialog must not answer again.
    EXPECT_EQ(calls, 1);
}

// RelativeBelow and AbsolutePath type different text for the same folder: "home/Library" is
// resolved against the folder shown, the other is already complete, and both must give the same
// absolute path.
INSTANTIATE_TEST_SUITE_P(
    Names, FolderDialogGrantTest,
    ::testing::Values(
        Grant{"Preselected", nullptr, "home"},
        Grant{"Sibling", [](const path&) { return QString::fromStdString(kOther); }, kOther},
        Grant{"RelativeBelow", [](const path&) { return QStringLiteral("home/Library"); }, "home/Library"},
        Grant{"AbsolutePath", [](const path& tmp) { return qPath(tmp / "home/Library"); }, "home/Library"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every way the dialog can go away without a grant.
struct Dismissal {
    const char* name;
    // May destroy the dialog, as the Deleted row does, so the test afterwards looks at it only
    // through its QPointer.
    std::function<void(QFileDialog*)> dismiss;
};
void PrintTo(const Dismissal& c, std::ostream* os) { *os << c.name; }

class FolderDialogDismissTest : public ::testing::TestWithParam<Dismissal>, public Picking {};

TEST_P(FolderDialogDismissTest, AnswersOnceWithNothing) {
    ask(panel());
    QPointer<QFileDialog> shown = dialog();
    ASSERT_NE(shown, nullptr);
    GetParam().dismiss(shown);

    EXPECT_EQ(calls, 1);
    EXPECT_EQ(answer, std::nullopt);
    // Already true for the Deleted row; the other ways leave the deletion to the event loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown.isNull(); }, 1000));
    EXPECT_EQ(calls, 1);
}

INSTANTIATE_TEST_SUITE_P(Ways, FolderDialogDismissTest,
                         ::testing::Values(Dismissal{"Cancel",
                                                     [](QFileDialog* d) {
                                                         QTest::mouseClick(button(d, QDialogButtonBox::Cancel),
                                                                           Qt::LeftButton);
                                                     }},
                                           Dismissal{"Escape",
                                                     [](QFileDialog* d) { QTest::keyClick(d, Qt::Key_Escape); }},
                                           Dismissal{"WindowClosed", [](QFileDialog* d) { d->close(); }},
                                           Dismissal{"Deleted", [](QFileDialog* d) { delete d; }}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vastrel

// Widgets need an application object, and the dialogs answer through its event loop.
int main(int argc, char** argv) {
    // Test discovery runs this without the test environment, and no run should need a display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt picks its platform plugin in this constructor, so the variable has to be set before it.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
