// What assistive tools learn about the windows, read through Qt's own
// accessibility interfaces as the platform bridge reads them: names and
// descriptions in words, never object names; roles; the breadcrumb's name
// following its text. And the keys the windows add: F10 for the menus and
// the arrows in the letter grids. The real stack (AT-SPI under X) is
// tests/a11y/atspi.sh.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <memory>
#include <vector>

#include "catalogue/catalogue.h"
#include "ui/find/find_window.h"
#include "ui/games/your_games_window.h"
#include "ui/info/about_window.h"
#include "ui/info/specs_window.h"
#include "ui/main/main_window.h"
#include "ui/play/play_dialog.h"
#include "ui/sheet/sheet_window.h"
#include "ui/toolkit/accessibility.h"
#include "ui/toolkit/controls.h"
#include "ui/toolkit/rich_text_view.h"
#include "ui/toolkit/stacked_list.h"
#include "window_test.h"

namespace {

using quorvantis::Catalogue;
using quorvantis::ui::MainWindow;
using quorvantis::ui::SheetWindow;
namespace ui = quorvantis::ui;
namespace tk = quorvantis::toolkit;

// Names the program gives its controls; no listener may hear one.
const QRegularExpression kIdentifier(
    QStringLiteral("^(frm|lst|cmd|lbl|mnu|txt|cbo)[A-Z_0-9]\\w*$|^(Label|Picture|Image|Line|Text|Command)\\d+$"
                   "|^(rtb|clientArea|SheetWindow)$"));

// Queries the interface that the platform bridge would get. A null one is recorded as a failure of
// the running test, with the object name in the message, and the pointer is still returned.
QAccessibleInterface* accessible(QObject* object) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    EXPECT_NE(iface, nullptr) << object->objectName().toStdString();
    return iface;
}
// Reads through the interface, so a name that Qt derives from a control's text counts as well as
// one set with setAccessibleName.
QString spokenName(QObject* object) { return accessible(object)->text(QAccessible::Name); }
QString spokenDescription(QObject* object) { return accessible(object)->text(QAccessible::Description); }
QAccessible::Role role(QObject* object) { return accessible(object)->role(); }

// One window under test. label is both the parameter's printed form and the suffix of its test
// name, so it may hold only letters, digits and underscores. make returns a new top-level window
// that the test owns.
struct WindowCase {
    const char* label;
    std::function<QWidget*()> make;
};

// Each case builds its window with no parent and fixed arguments. The sheet and Play cases use the
// catalogue key "nes1942".
const WindowCase kWindows[] = {
    {"frmMain", [] { return new MainWindow; }},
    {"sheet", [] { return new SheetWindow(*Catalogue::instance().entryByKey("nes1942")); }},
    {"frmNESSpecs", [] { return new ui::NesSpecsWindow; }},
    {"frmSNESSPecs", [] { return new ui::SnesSpecsWindow; }},
    {"frmAbout", [] { return new ui::AboutWindow; }},
    {"frmFind", [] { return new quorvantis::ui::FindWindow(nullptr); }},
    {"frmPlay", [] { return new quorvantis::ui::PlayDialog({"nes1942", -1, {}}, nullptr); }},
    // Made without scanning: no folder of the user's is read.
    {"frmYourGames", [] { return new quorvantis::ui::YourGamesWindow(nullptr); }},
};

// googletest finds this through argument-dependent lookup, so a failing case is shown by its label
// rather than as raw bytes.
void PrintTo(const WindowCase& window, std::ostream* out) { *out << window.label; }

class EveryWindow : public ::testing::TestWithParam<WindowCase> {};

// Walks the window and every descendant widget that has an object name, and checks what a listener
// would hear for each.
TEST_P(EveryWindow, NamesEveryControlInWordsAndNeverByItsObjectName) {
    std::unique_ptr<QWidget> window(GetParam().make());
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));

    std::vector<QWidget*> widgets{window.get()};
    for (QWidget* child : window->findChildren<QWidget*>()) widgets.push_back(child);
    int named = 0;
    for (QWidget* widget : widgets) {
        const QString id = widget->objectName();
        if (id.isEmpty() || id.startsWith(QLatin1String("qt_"))) continue;  // Qt's own parts
        ++named;
        const QString name = spokenName(widget);
        const QAccessible::Role r = role(widget);
        SCOPED_TRACE(id.toStdString() + " reads \"" + name.toStdString() + "\"");
        // A name copied from the object name counts as a leak. So does a name or description that
        // merely fits the program's control-name patterns in kIdentifier.
        EXPECT_NE(widget->accessibleName(), id);
        EXPECT_NE(name, id);
        EXPECT_FALSE(kIdentifier.match(name).hasMatch());
        EXPECT_FALSE(kIdentifier.match(spokenDescription(widget)).hasMatch());
        // Only rules, bare containers and labels that show nothing yet may
        // go unnamed: a listener never stops on them.
        auto* label = qobject_cast<QLabel*>(widget);
        const bool blank = label && label->text().isEmpty() && label->pixmap().isNull();
        if (r != QAccessible::Separator && r != QAccessible::Client && !blank) {
            EXPECT_FALSE(name.trimmed().isEmpty());
        }
    }
    // Guards against a pass that checks nothing: a window whose controls had no object names would
    // otherwise pass with no checks.
    EXPECT_GT(named, 2);
}

// Names each instance after its label, for example
// Windows/EveryWindow.NamesEveryControlInWordsAndNeverByItsObjectName/frmMain.
INSTANTIATE_TEST_SUITE_P(Windows, EveryWindow, ::testing::ValuesIn(kWindows),
                         [](const auto& info) { return std::string(info.param.label); });

struct Expected {
    const char* objectName;
    const char* name;
    const char* description;  // nullptr: any
    QAccessible::Role role;
};

// findChild searches all descendants by object name. If a control is missing, ASSERT_NE returns
// from this helper only, so the rows after it go unchecked while the calling test goes on.
void expectControls(QWidget* window, std::initializer_list<Expected> rows) {
    for (const Expected& row : rows) {
        SCOPED_TRACE(row.objectName);
        auto* control = window->findChild<QWidget*>(QLatin1String(row.objectName));
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(spokenName(control), QString::fromUtf8(row.name));
        if (row.description) {
            EXPECT_EQ(spokenDescription(control), QString::fromUtf8(row.description));
        }
        EXPECT_EQ(role(control), row.role);
    }
}

// The tests use window_ and control() from WindowTest to reach the MainWindow and its controls by
// object name.
class MainWindowAccessibility : public quorvantis::test::WindowTest<MainWindow> {};

TEST_F(MainWindowAccessibility, ButtonsAndListsTellTheirConsoleAndLetter) {
    EXPECT_EQ(spokenName(window_), "Quorvantis");
    EXPECT_EQ(role(window_), QAccessible::Window);
    expectControls(
        window_,
        {
            {"cmdB", "NES B", "Show the NES games whose titles start with B", QAccessible::Button},
            {"cmd_snesB", "SNES B", "Show the SNES games whose titles start with B", QAccessible::Button},
            {"cmd1Num", "NES #", "Show the NES games whose titles start with a digit", QAccessible::Button},
            {"cmd_snesQ", "SNES Q", "Show the SNES games whose titles start with Q", QAccessible::Button},
            {"lstB", "NES games, B", nullptr, QAccessible::List},
            {"lst_snes1Num", "SNES games, #", nullptr, QAccessible::List},
            {"lst_snesZ", "SNES games, Z", nullptr, QAccessible::List},
            {"Picture1", "Game Genie logo", nullptr, QAccessible::Graphic},
            {"Label2", "Nintendo Entertainment System", nullptr, QAccessible::Heading},
            {"Label3", "Super Nintendo Entertainment System", nullptr, QAccessible::Heading},
            {"lblQuorvantis", "Quorvantis", "The console and letter of the games shown", QAccessible::StaticText},
        });
    // The menus are looked up as objects of their own, outside the rows checked above.
    EXPECT_EQ(spokenName(control("mnuFile")), "File");
    EXPECT_EQ(spokenName(control("mnuStuff")), "Stuff");
}

// That a change is announced as well is seen through AT-SPI (atspi.sh):
// offscreen, Qt sends no accessibility events.
TEST_F(MainWindowAccessibility, TheBreadcrumbReadsItsCurrentText) {
    // Each click changes the breadcrumb label. Its spoken name must equal the new text at once,
    // with no earlier accessible name left behind.
    auto* band = control<QLabel>("lblQuorvantis");
    for (const auto& [button, text] : {std::pair{"cmdQ", "Q"}, {"cmd_snesQ", "SNES > Q"}, {"cmd1Num", "NES > #"}}) {
        QTest::mouseClick(control(button), Qt::LeftButton);
        EXPECT_EQ(spokenName(band), text);
    }
}

// The lists lie stacked behind the black panel, and after a letter behind
// its list: only the list in front is showing to a screen reader.
TEST_F(MainWindowAccessibility, OnlyTheListInFrontIsShowing) {
    // A list counts as shown only when its state has neither the invisible nor the offscreen flag.
    auto showing = [this] {
        QStringList shown;
        for (auto* list : window_->clientArea()->findChildren<tk::StackedList*>()) {
            const QAccessible::State state = accessible(list)->state();
            if (!state.invisible && !state.offscreen) shown << list->objectName();
        }
        return shown;
    };
    // 54 is 27 lists (A to Z and #) for each of the two consoles. None is in front until a letter
    // is pressed.
    EXPECT_EQ(window_->clientArea()->findChildren<tk::StackedList*>().size(), 54);
    EXPECT_EQ(showing(), QStringList());
    // Each click must leave exactly one list showing, which also means that switching letters must
    // hide the list shown before.
    for (const auto& [button, list] : {std::pair{"cmdB", "lstB"}, {"cmd_snesQ", "lst_snesQ"}, {"cmd1Num", "lst1Num"}}) {
        QTest::mouseClick(control(button), Qt::LeftButton);
        EXPECT_EQ(showing(), QStringList{QLatin1String(list)});
    }
    // The list's other states are Qt's own.
    auto* front = control<tk::StackedList>("lst1Num");
    EXPECT_TRUE(accessible(front)->state().focusable);
    EXPECT_EQ(role(front), QAccessible::List);
    EXPECT_GT(accessible(front)->childCount(), 0);
}

TEST_F(MainWindowAccessibility, F10OpensTheFirstMenuAndEscClosesIt) {
    auto* file = control<QMenu>("mnuFile");
    QTest::keyClick(window_, Qt::Key_F10);
    // QTRY_VERIFY keeps the event loop running until the menu is visible, since it may open only
    // after the key event has been handled.
    QTRY_VERIFY(file->isVisible());
    // The bar's active action shows that F10 opened the first menu through the bar itself.
    EXPECT_EQ(window_->findChild<QMenuBar*>()->activeAction(), file->menuAction());
    QTest::keyClick(file, Qt::Key_Escape);
    QTRY_VERIFY(!file->isVisible());
    // Nothing was chosen: the window is still there.
    EXPECT_TRUE(window_->isVisible());
}

TEST_F(MainWindowAccessibility, ArrowsMoveThroughTheLetterGridAndStopAtItsEdges) {
    struct Move {
        const char* from;
        Qt::Key key;
        const char* to;
    };
    const Move moves[] = {
        {"cmdB", Qt::Key_Right, "cmdC"},
        {"cmdB", Qt::Key_Left, "cmdA"},
        {"cmdB", Qt::Key_Down, "cmdK"},
        {"cmdK", Qt::Key_Up, "cmdB"},
        {"cmdH", Qt::Key_Right, "cmdI"},  // on to the next row
        {"cmdI", Qt::Key_Left, "cmdH"},
        {"cmd1Num", Qt::Key_Left, "cmd1Num"},  // edges: the focus stays
        {"cmdC", Qt::Key_Up, "cmdC"},
        {"cmdZ", Qt::Key_Right, "cmdZ"},
        {"cmdS", Qt::Key_Down, "cmdS"},
        // SNES buttons take Tab in reverse order; the arrows follow the grid.
        {"cmd_snesB", Qt::Key_Right, "cmd_snesC"},
        {"cmd_snesB", Qt::Key_Left, "cmd_snesA"},
        {"cmd_snesZ", Qt::Key_Up, "cmd_snesQ"},
    };
    for (const Move& move : moves) {
        SCOPED_TRACE(std::string(move.from) + " -> " + move.to);
        // Each move starts from a focus set for it, so one failed move does not shift where the
        // next one begins.
        control(move.from)->setFocus();
        QTest::keyClick(control(move.from), move.key);
        EXPECT_EQ(QApplication::focusWidget(), control(move.to));
    }
    // The arrows press nothing: the logo is still shown.
    EXPECT_EQ(control<QLabel>("lblQuorvantis")->text(), "Quorvantis");
    // Space still presses the focused button.
    control("cmd_snesQ")->setFocus();
    // Space is the key that must still press a button, and the breadcrumb's new text shows that
    // the click went through.
    QTest::keyClick(control("cmd_snesQ"), Qt::Key_Space);
    EXPECT_EQ(control<QLabel>("lblQuorvantis")->text(), "SNES > Q");
}

// The window is built directly and never shown, so its names, roles and read-only state are
// checked without exposing it.
TEST(SheetWindowAccessibility, TheViewNamesItsGameAndTheButtonsTheirCommand) {
    SheetWindow window(*Catalogue::instance().entryByKey("nes1942"));
    EXPECT_EQ(spokenName(&window), "1942 [NES] - Quorvantis");
    EXPECT_EQ(role(&window), QAccessible::Window);
    expectControls(
        &window,
        {
            {"rtb", "Code sheet: 1942", "The game's information and its Game Genie codes", QAccessible::EditableText},
            {"cmdPrint", "Print", "Print the code sheet, or the selected part of it, on the default printer",
             QAccessible::Button},
            {"cmdClose", "Close", "Close the code sheet", QAccessible::Button},
        });
    // The sheet view has the editable-text role, yet it must report read-only, so a reader does
    // not offer to type in it.
    EXPECT_TRUE(accessible(window.view())->state().readOnly);
}

// Both specs windows use the object names Text1 and Command1, so each is checked within its own
// window.
TEST(SpecsWindowsAccessibility, TheTextIsNamedByItsConsole) {
    ui::NesSpecsWindow nes;
    ui::SnesSpecsWindow snes;
    EXPECT_EQ(spokenName(&nes), "NES Specs");
    EXPECT_EQ(role(&nes), QAccessible::Dialog);
    EXPECT_EQ(spokenName(&snes), "SNES Specs");
    expectControls(&nes, {
                             {"Text1", "NES specifications", "The NES console's hardware, one fact a line",
                              QAccessible::EditableText},
                             {"Command1", "Close", "Close the NES specifications", QAccessible::Button},
                         });
    expectControls(&snes, {
                              {"Text1", "SNES specifications", "The SNES console's hardware, one fact a line",
                               QAccessible::EditableText},
                              {"Command1", "Close", "Close the SNES specifications", QAccessible::Button},
                          });
}

TEST(AboutAccessibility, LinksReadAsTheirAddressesAndOnlyCloseTakesTheFocus) {
    ui::AboutWindow about;
    EXPECT_EQ(spokenName(&about), "About Quorvantis");
    EXPECT_EQ(role(&about), QAccessible::Dialog);
    expectControls(&about, {
                               {"Image1", "Game Genie logo", nullptr, QAccessible::Graphic},
                               {"Label9", "Approximate Stats", nullptr, QAccessible::Heading},
                               {"Label18", "477", "Approximate number of NES code sheets", QAccessible::StaticText},
                               {"Label5", "Version 0.2.1", nullptr, QAccessible::StaticText},
                               {"Line1", "", nullptr, QAccessible::Separator},
                               {"cmdClose", "Close", "Close the About window", QAccessible::Button},
                           });
    // These four labels are links. Each must read as its visible text, offer to open it, report
    // the linked state and still not take the keyboard focus.
    for (const char* name : {"Label1", "Label3", "Label12", "Label14"}) {
        SCOPED_TRACE(name);
        auto* link = about.findChild<QLabel*>(QLatin1String(name));
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(role(link), QAccessible::Link);
        EXPECT_EQ(spokenName(link), link->text());
        EXPECT_EQ(spokenDescription(link), QStringLiteral("Open %1 in the web browser").arg(link->text()));
        EXPECT_TRUE(accessible(link)->state().linked);
        EXPECT_FALSE(accessible(link)->state().focusable);
    }
    // Every widget except Close refuses focus, so Tab can only land on Close.
    for (QWidget* widget : about.findChildren<QWidget*>())
        if (widget != about.closeButton()) {
            EXPECT_EQ(widget->focusPolicy(), Qt::NoFocus) << widget->objectName().toStdString();
        }
}

// The links lie over their neighbours, so they come last in the stacking
// order; a screen reader reads each in its place, from the logo to Close.
TEST(AboutAccessibility, ReadsFromTopToBottomWithEachLinkInItsPlace) {
    ui::AboutWindow about;
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    QAccessibleInterface* window = accessible(&about);
    QStringList read;  // object names, in the order read, rules left out
    // Walks the accessible children by index. Each must map back to its own index and have this
    // window as parent, so a reader moving either way sees the same order.
    for (int i = 0; i < window->childCount(); ++i) {
        QAccessibleInterface* child = window->child(i);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(window->indexOfChild(child), i);
        EXPECT_EQ(child->parent(), window);
        if (child->role() != QAccessible::Separator) read << child->object()->objectName();
    }
    // The expected order runs from top to bottom, even though the link labels come last among the
    // window's children.
    EXPECT_EQ(read, QString("Image1 Label2 Label6 Label3 Label10 Label8 Label14 Label15 Label7 Label11 Label12 Label13 "
                            "Label9 Label16 Label18 Label17 Label19 Label20 Label21 Label5 Label1 Label4 cmdClose")
                        .split(u' '));
    // No widget may be left out of the tree or added to it: there is one accessible child per
    // direct child widget.
    EXPECT_EQ(window->childCount(), about.findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size());
    // The links still lie in front of what they overlap.
    const QObjectList stacked = about.children();
    for (const char* link : {"Label3", "Label14", "Label12", "Label1"})
        EXPECT_GT(stacked.indexOf(about.findChild<QLabel*>(QLatin1String(link))),
                  stacked.indexOf(about.findChild<QLabel*>(QStringLiteral("Label4"))))
            << link;
}

TEST(PlayDialogAccessibility, EveryControlSaysWhatItIsForAndARowReadsWhole) {
    quorvantis::ui::PlayDialog dialog({"nes1942", -1, {}}, nullptr);
    EXPECT_EQ(spokenName(&dialog), "Play - 1942 [NES] - Quorvantis");
    EXPECT_EQ(role(&dialog), QAccessible::Dialog);
    expectControls(&dialog, {
                                {"lstCodes", "Codes of 1942", nullptr, QAccessible::Tree},
                                {"txtOwnCodes", "Your own codes", nullptr, QAccessible::EditableText},
                                {"txtRom", "ROM file", nullptr, QAccessible::EditableText},
                                {"cmdBrowse", "Browse for the ROM file", "Choose the game's ROM file in a file dialog",
                                 QAccessible::Button},
                                {"cmdPlay", "Play",
                                 "Start the game in RetroArch with the chosen codes switched on", QAccessible::Button},
                                {"cmdExport", "Export...",
                                 "Save the codes to a cheat file, the chosen ones switched on", QAccessible::Button},
                                {"cmdSavePatchedRom", "Save Patched ROM...",
                                 "Save a copy of the ROM with the chosen codes written in", QAccessible::Button},
                                {"cmdSavePatch", "Save Patch...",
                                 "Save an IPS or BPS patch that writes the chosen codes into the ROM",
                                 QAccessible::Button},
                                {"cmdClose", "Close", "Close the Play dialog", QAccessible::Button},
                                {"lblCodes", "Codes to switch on:", nullptr, QAccessible::StaticText},
                            });
    // A combo box reads its current value; its name is for the label relation.
    EXPECT_EQ(dialog.coreChoice()->accessibleName(), "Emulator core");
    EXPECT_EQ(role(dialog.coreChoice()), QAccessible::ComboBox);
    // A row is read with its number, description and codes from its tick,
    // a check box (what Orca reads over AT-SPI as "check box, not checked"),
    // which says whether it is checked; its toggle action ticks the row as
    // Space does.
    QTreeWidgetItem* first = dialog.codesList()->topLevelItem(0);
    ASSERT_NE(first, nullptr);
    // AccessibleTextRole on the item gives the row's spoken text: number, description and codes,
    // joined by ", ".
    EXPECT_EQ(first->data(0, Qt::AccessibleTextRole).toString(), "1, Both Players Start With 9 Rolls, PASIOALE");
    QAccessibleInterface* list = accessible(dialog.codesList());
    ASSERT_NE(list->tableInterface(), nullptr);
    // Cell (0, 0) is the tick column. Its interface is fetched once and queried again after each
    // change, so its state must be read live and not cached.
    QAccessibleInterface* cell = list->tableInterface()->cellAt(0, 0);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->text(QAccessible::Name), "1, Both Players Start With 9 Rolls, PASIOALE");
    EXPECT_EQ(cell->role(), QAccessible::CheckBox);
    EXPECT_TRUE(cell->state().checkable);
    EXPECT_FALSE(cell->state().checked);
    first->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(cell->state().checked);
    ASSERT_NE(cell->actionInterface(), nullptr);
    // The toggle action flips the current state: from checked it unticks the row, and a second
    // toggle ticks it again.
    cell->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(first->checkState(0), Qt::Unchecked);
    EXPECT_FALSE(cell->state().checked);
    cell->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    // checkedIds reports the first row by the id "1", the same number its spoken text starts with.
    EXPECT_EQ(dialog.checkedIds(), QStringList{"1"});
    // The row's other cells are read as before.
    QAccessibleInterface* codes = list->tableInterface()->cellAt(0, 1);
    ASSERT_NE(codes, nullptr);
    EXPECT_EQ(codes->role(), QAccessible::TreeItem);
    EXPECT_EQ(codes->text(QAccessible::Name), "PASIOALE");
}

// A list ticked in one column (toolkit::setCheckBoxColumn): its children
// are numbered as a tree view numbers them in its events (the header's
// cells, then row by row), and stay so when columns come and rows go; only
// the cells of that column that can be ticked are check boxes.
TEST(ToolkitAccessibility, TheTicksOfACheckBoxColumnAreCheckBoxes) {
    // Builds three rows of two columns. "two" gets no check state, so its first cell must stay a
    // plain item.
    QTreeWidget tree;
    tree.setColumnCount(2);
    tree.setHeaderLabels({QStringLiteral("Tick"), QStringLiteral("Text")});
    for (const char* text : {"one", "two", "three"}) {
        auto* item = new QTreeWidgetItem(&tree, {QString::fromLatin1(text), QString::fromLatin1(text) + "!"});
        if (QLatin1String(text) != QLatin1String("two")) item->setCheckState(0, Qt::Unchecked);
    }
    tk::setCheckBoxColumn(&tree, 0);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    QAccessibleInterface* list = accessible(&tree);
    ASSERT_NE(list->tableInterface(), nullptr);
    EXPECT_EQ(list->role(), QAccessible::Tree);

    auto expectRead = [&](const QStringList& rows) {
        const int columns = tree.columnCount();
        // The header row counts as row 0. With three rows and two columns there are (3 + 1) × 2 =
        // 8 children. Child 5 is row 5 / 2 - 1 = 1 and column 5 % 2 = 1, which is the cell "two!".
        ASSERT_EQ(list->childCount(), (rows.size() + 1) * columns);
        for (int i = 0; i < list->childCount(); ++i) {
            SCOPED_TRACE("child " + std::to_string(i));
            QAccessibleInterface* child = list->child(i);
            ASSERT_NE(child, nullptr);
            EXPECT_EQ(list->indexOfChild(child), i);
            EXPECT_EQ(child->parent(), list);
            if (i < columns) {
                EXPECT_EQ(child->role(), QAccessible::ColumnHeader);
                EXPECT_EQ(child->text(QAccessible::Name), tree.headerItem()->text(i));
                continue;
            }
            const int row = i / columns - 1, column = i % columns;
            EXPECT_EQ(list->tableInterface()->cellAt(row, column), child);
            QAccessibleTableCellInterface* cell = child->tableCellInterface();
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->rowIndex(), row);
            EXPECT_EQ(cell->columnIndex(), column);
            // Column 0 holds the row's text, column 1 adds "!" and the column added later adds
            // "?", which matches how the rows are filled.
            const QString text = rows[row] + (column == 0 ? "" : column == 1 ? "!" : "?");
            EXPECT_EQ(child->text(QAccessible::Name), text);
            const bool tick = column == 0 && rows[row] != "two";
            EXPECT_EQ(child->role(), tick ? QAccessible::CheckBox : QAccessible::TreeItem);
            EXPECT_EQ(bool(child->state().checkable), tick);
        }
    };
    expectRead({"one", "two", "three"});
    // Toggling the tick of row 2 ("three") through its action must set the item's check state.
    list->tableInterface()->cellAt(2, 0)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(tree.topLevelItem(2)->checkState(0), Qt::Checked);
    EXPECT_TRUE(list->tableInterface()->cellAt(2, 0)->state().checked);

    // Adding a column and removing the first row change both dimensions, and the numbering must
    // follow: two rows of three columns give (2 + 1) × 3 = 9 children.
    tree.setColumnCount(3);
    for (int row = 0; row < tree.topLevelItemCount(); ++row)
        tree.topLevelItem(row)->setText(2, tree.topLevelItem(row)->text(0) + "?");
    tree.headerItem()->setText(2, QStringLiteral("More"));
    delete tree.topLevelItem(0);
    expectRead({"two", "three"});
    // "three" has moved from row 2 to row 1 and keeps the tick set above.
    EXPECT_TRUE(list->tableInterface()->cellAt(1, 0)->state().checked);
}

TEST(ToolkitAccessibility, ALinkIsPressedThroughItsAction) {
    QWidget window;
    // A tk::Label is made as a plain label and given the link role afterwards, and the role alone
    // must bring the press action.
    tk::Label* link = tk::makeLabel(&window, QStringLiteral("Label1"), QRect(0, 0, 100, 20),
                                    QStringLiteral("https://example.org/"), {});
    tk::setAccessibleRole(link, tk::AccessibleRole::Link);
    QSignalSpy clicks(link, &tk::Label::clicked);
    QAccessibleActionInterface* actions = accessible(link)->actionInterface();
    ASSERT_NE(actions, nullptr);
    // Press must be the only action, so a reader offers nothing else on a link.
    ASSERT_EQ(actions->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    actions->doAction(QAccessibleActionInterface::pressAction());
    // doAction queues the click, so nothing is emitted until control returns to the event loop,
    // which QTRY_COMPARE then runs.
    EXPECT_EQ(clicks.count(), 0) << "the click waits for the event loop";
    QTRY_COMPARE(clicks.count(), 1);
}

TEST(ToolkitAccessibility, ARoleSetAfterAnInterfaceWasMadeStillCounts) {
    QWidget window;
    auto* label = new QLabel(QStringLiteral("Heading"), &window);
    // Asking for the role first makes Qt create and keep an interface for the label, so the later
    // role change must reach an interface that already exists.
    EXPECT_EQ(role(label), QAccessible::StaticText);
    tk::setAccessibleRole(label, tk::AccessibleRole::Heading);
    EXPECT_EQ(role(label), QAccessible::Heading);
    EXPECT_EQ(spokenName(label), "Heading");
    // The spoken name still tracks the label's text after the role change.
    label->setText(QStringLiteral("Another"));
    EXPECT_EQ(spokenName(label), "Another");
}

}  // namespace
