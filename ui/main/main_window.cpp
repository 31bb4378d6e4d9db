/*
 * Builds the start-up window and ties its controls to the catalogue: two grids of letter buttons,
 * one per platform, each of which raises its own list out of 54 lists stacked in one rectangle
 * behind a black panel and the logo. The constructor runs its build steps in order and sets the
 * tab chain while every list can still take focus. Only then does it take focus away from the
 * lists, so that showGroup can give it back to the list in front without touching the chain.
 * lists_ and buttons_ are indexed by index(platform) and the group's order. Menu choices, drops
 * and row activations leave the window as signals.
 */
#include "ui/main/main_window.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "ui/toolkit/accessibility.h"
#include "ui/toolkit/artwork.h"
#include "ui/toolkit/controls.h"
#include "ui/toolkit/file_drops.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/keyboard.h"
#include "ui/toolkit/stacked_list.h"
#include "ui/toolkit/text.h"
#include "ui/toolkit/twips.h"
#include "ui/toolkit/window.h"

namespace quorvantis::ui {

using toolkit::twipsRect;

namespace {

using toolkit::fromUtf8;

// NES maps to row 0 of lists_ and buttons_, and every other platform maps to row 1, matching the
// arrays' outer size of two.
int index(Platform platform) { return platform == Platform::NES ? 0 : 1; }

// The object name is prefix, then platform infix, then group suffix. kFocusOrder looks controls up
// by exactly these strings, so a control whose name matches none of its entries is left out of the
// tab chain.
QString controlName(const char* prefix, Platform platform, LetterGroup group) {
    return QString::fromLatin1(prefix) + fromUtf8(controlInfix(platform)) + fromUtf8(group.controlSuffix());
}

QFont verdana() { return toolkit::makeFont(QStringLiteral("Verdana"), 8.25); }

// The list rectangle shared by the 54 lists and Picture2.
constexpr QRect kListRect = twipsRect(3285, 360, 7555, 7275);

// Every control with a focus index, in index order; controls that take no
// focus (labels, pictures) are passed over.
// clang-format off
constexpr const char* kFocusOrder[] = {
    "lst_snes1Num", "lst_snesA", "lst_snesC", "lst_snesD", "lst_snesE", "lst_snesF", "lst_snesG",
    "lst_snesH", "lst_snesI", "lst_snesJ", "lst_snesK", "lst_snesL", "lst_snesM", "lst_snesN",
    "lst_snesO", "lst_snesP", "lst_snesQ", "lst_snesR", "lst_snesS", "lst_snesT", "lst_snesU",
    "lst_snesV", "lst_snesW", "lst_snesX", "lst_snesY", "lst_snesZ", "lst_snesB",
    "cmd1Num", "cmdA", "cmdB", "cmdC", "cmdD", "cmdE", "cmdF", "cmdG", "cmdH", "cmdI", "cmdJ", "cmdK",
    "cmdL", "cmdM", "cmdN", "cmdO", "cmdP", "cmdQ", "cmdR", "cmdS", "cmdT", "cmdU", "cmdV", "cmdW",
    "cmdX", "cmdY", "cmdZ",
    "lblQuorvantis",
    "cmd_snesZ", "cmd_snesY", "cmd_snesX", "cmd_snesW", "cmd_snesV", "cmd_snesU", "cmd_snesT",
    "cmd_snesS", "cmd_snesR", "cmd_snesQ", "cmd_snesP", "cmd_snesO", "cmd_snesN", "cmd_snesM",
    "cmd_snesL", "cmd_snesK", "cmd_snesJ", "cmd_snesI", "cmd_snesH", "cmd_snesG", "cmd_snesF",
    "cmd_snesE", "cmd_snesD", "cmd_snesC", "cmd_snesB", "cmd_snesA", "cmd_snes1Num",
    "Label2", "Label3",
    "lstA", "lst1Num", "lstC", "lstZ", "lstY", "lstX", "lstW", "lstV", "lstU", "lstT", "lstS", "lstR",
    "lstQ", "lstP", "lstO", "lstN", "lstM", "lstD", "lstL", "lstK", "lstJ", "lstI", "lstH", "lstG",
    "lstF", "lstE", "lstB",
    "Picture1", "Picture2",
};
// clang-format on

toolkit::WindowLayout mainWindowLayout() {
    toolkit::WindowLayout windowLayout;
    windowLayout.caption = QStringLiteral("Quorvantis");
    // 10815 by 7680 twips, which the header gives as 721 by 512 pixels: 15 twips to the pixel.
    windowLayout.clientWidth = 10815;
    windowLayout.clientHeight = 7680;
    windowLayout.frame = toolkit::Frame::FixedSingle;
    windowLayout.minimizeButton = true;
    return windowLayout;
}

// The main window has a menu bar. It handles no event of its own: the window
// system activates it, and a letter button is pressed by the toolkit's keys
// alone.
constexpr toolkit::Window::Options kMainWindowOptions{
    .menuBar = true, .activateOnShow = false, .enterPressesFocusedButton = false};

}  // namespace

MainWindow::MainWindow(QWidget* parent)
    : toolkit::Window(QStringLiteral("frmMain"), mainWindowLayout(), kMainWindowOptions, parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    QMenuBar* bar = menuBar();
    // As high as a sheet window's client area is higher than ours, so that a
    // sheet opened at our corner covers us exactly.
    bar->setFixedHeight(toolkit::pixels(285));
    // Order matters: buildPanels fills buttons_ and buildListRectangle fills lists_, and
    // describeControls, setFocusOrder and the focus policy read below all use them.
    buildMenus(bar);
    buildPanels();
    buildListRectangle();
    describeControls();
    // Runs while the lists still take focus, so they get their places in the tab chain; the loop
    // below then switches each list off until showGroup brings it to the front.
    setFocusOrder();
    // A list takes the focus only while it is in front; at start the logo
    // is, so the focus goes to the first control that can be seen, marked as
    // the keyboard's.
    listFocusPolicy_ = lists_[0][0]->focusPolicy();
    // The policy was read from the first list before any list changed; showGroup restores it on
    // whichever list comes to the front.
    for (const auto& lists : lists_)
        for (toolkit::StackedList* list : lists) list->setFocusPolicy(Qt::NoFocus);
    // With every list switched off, the first control in kFocusOrder that accepts Tab focus gets
    // it, with the Tab reason; if no control qualifies, nothing is focused.
    for (const char* name : kFocusOrder) {
        auto* control = clientArea()->findChild<QWidget*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
        if (!control || !(control->focusPolicy() & Qt::TabFocus)) continue;
        toolkit::showKeyboardFocus(*this);
        control->setFocus(Qt::TabFocusReason);
        break;
    }
    // A folder emits folderDropped; anything else, including a path that no longer exists, emits
    // fileDropped.
    toolkit::acceptFileDrops(this, [this](const QString& path) {
        if (QFileInfo(path).isDir())
            emit folderDropped(path);
        else
            emit fileDropped(path);
    });
}

// group.order() must be below LetterGroup::kCount, since std::array's operator[] does no bounds
// check.
toolkit::StackedList* MainWindow::list(Platform platform, LetterGroup group) const {
    return lists_[index(platform)][group.order()];
}

QPushButton* MainWindow::button(Platform platform, LetterGroup group) const {
    return buttons_[index(platform)][group.order()];
}

// NES Q is shown as the bare letter; every other pair reads as the platform's name, then " > ",
// then the group's caption.
QString MainWindow::breadcrumb(Platform platform, LetterGroup group) {
    if (platform == Platform::NES && group.caption() == "Q") return QStringLiteral("Q");
    return fromUtf8(platformName(platform)) + QStringLiteral(" > ") + fromUtf8(group.caption());
}

// File items get shortcuts that work across the window. Stuff items have no shortcuts and only
// emit signals, leaving the windows they ask for to the receivers.
void MainWindow::buildMenus(QMenuBar* bar) {
    QMenu* file = toolkit::addMenu(bar, QStringLiteral("mnuFile"), QStringLiteral("File"));
    QAction* find = toolkit::addMenuItem(file, QStringLiteral("mnuFileFind"), QStringLiteral("Find..."));
    find->setShortcut(QKeySequence::Find);
    find->setShortcutContext(Qt::WindowShortcut);
    addAction(find);  // Ctrl+F works while the menu is closed
    connect(find, &QAction::triggered, this, &MainWindow::findRequested);
    QAction* openRom =
        toolkit::addMenuItem(file, QStringLiteral("mnuFileOpenRom"), QStringLiteral("Open ROM..."));
    openRom->setShortcut(QKeySequence::Open);
    openRom->setShortcutContext(Qt::WindowShortcut);
    addAction(openRom);
    connect(openRom, &QAction::triggered, this, &MainWindow::openRomRequested);
    QAction* yourGames =
        toolkit::addMenuItem(file, QStringLiteral("mnuFileYourGames"), QStringLiteral("Your Games..."));
    yourGames->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    yourGames->setShortcutContext(Qt::WindowShortcut);
    addAction(yourGames);
    connect(yourGames, &QAction::triggered, this, &MainWindow::yourGamesRequested);
    toolkit::addMenuSeparator(file, QStringLiteral("mnuFileSpace"));
    QAction* exit = toolkit::addMenuItem(file, QStringLiteral("mnuFileExit"), QStringLiteral("Exit"));
    exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    exit->setShortcutContext(Qt::WindowShortcut);
    addAction(exit);  // Ctrl+Q works while the menu is closed
    connect(exit, &QAction::triggered, this, &QWidget::close);
    toolkit::setMenuKey(bar, file, QKeySequence(Qt::ALT | Qt::Key_F));

    QMenu* stuff = toolkit::addMenu(bar, QStringLiteral("mnuStuff"), QStringLiteral("Stuff"));
    connect(toolkit::addMenuItem(stuff, QStringLiteral("mnuStuffNES"), QStringLiteral("NES Specs")),
            &QAction::triggered, this, &MainWindow::stuffNesSpecsRequested);
    connect(toolkit::addMenuItem(stuff, QStringLiteral("mnuStuffSNES"), QStringLiteral("SNES Specs")),
            &QAction::triggered, this, &MainWindow::stuffSnesSpecsRequested);
    toolkit::addMenuSeparator(stuff, QStringLiteral("mnuStuffSpace"));
    connect(toolkit::addMenuItem(stuff, QStringLiteral("mnuStuffAbout"), QStringLiteral("About")), &QAction::triggered,
            this, &MainWindow::stuffAboutRequested);
    toolkit::setMenuKey(bar, stuff, QKeySequence(Qt::ALT | Qt::Key_S));
}

void MainWindow::buildPanels() {
    // A grey band across the whole client width at the top; once a letter is chosen, its text
    // becomes the breadcrumb.
    toolkit::LabelStyle band;
    band.font = toolkit::makeFont(QStringLiteral("MS Sans Serif"), 12, true);
    band.alignment = Qt::AlignHCenter | Qt::AlignTop;
    band.background = QColor(128, 128, 128);
    band.foreground = QApplication::palette().color(QPalette::ButtonText);
    breadcrumbBand_ = toolkit::makeLabel(clientArea(), QStringLiteral("lblQuorvantis"), twipsRect(0, 0, 10815, 300),
                                        QStringLiteral("Quorvantis"), band);

    toolkit::LabelStyle heading;
    heading.font = toolkit::windowFont();
    heading.alignment = Qt::AlignHCenter | Qt::AlignTop;
    toolkit::makeLabel(clientArea(), QStringLiteral("Label2"), twipsRect(0, 360, 3255, 255),
                       fromUtf8(panelHeading(Platform::NES)), heading);
    toolkit::makeLabel(clientArea(), QStringLiteral("Label3"), twipsRect(0, 1920, 3255, 255),
                       fromUtf8(panelHeading(Platform::SNES)), heading);

    // Buttons are 375 twips square on a 360-twip pitch, so neighbours overlap by 15 twips. Group n
    // sits at column n % 9 and row n / 9; for example, n = 10 lands at x 360, one row below
    // gridTop.
    for (Platform platform : kPlatforms) {
        const int gridTop = platform == Platform::NES ? 600 : 2160;
        for (int n = 0; n < LetterGroup::kCount; ++n) {
            const LetterGroup group(n);
            QPushButton* button = toolkit::makeButton(clientArea(), controlName("cmd", platform, group),
                                                      twipsRect(360 * (n % 9), gridTop + 360 * (n / 9), 375, 375),
                                                      fromUtf8(group.caption()), verdana());
            // platform and group are captured by value, so each button shows its own list.
            connect(button, &QPushButton::clicked, this, [this, platform, group] { showGroup(platform, group); });
            buttons_[index(platform)][n] = button;
        }
        const auto& grid = buttons_[index(platform)];
        toolkit::arrowKeyGrid({grid.begin(), grid.end()}, 9);  // three rows of nine
    }
}

void MainWindow::buildListRectangle() {
    // Created back to front: the lists, then Picture2, then Picture1 in front.
    const Catalogue& catalogue = Catalogue::instance();
    // Each list is filled with its rows' list texts in the order rowsOf returns them.
    for (Platform platform : kPlatforms) {
        for (int n = 0; n < LetterGroup::kCount; ++n) {
            const LetterGroup group(n);
            toolkit::StackedList* list =
                toolkit::makeStackedList(clientArea(), controlName("lst", platform, group), kListRect, verdana());
            QStringList texts;
            for (const IndexRow& row : catalogue.rowsOf(platform, group)) texts.append(fromUtf8(row.listText));
            list->addItems(texts);
            // A double-click emits the selected position as it is, -1 when nothing is selected;
            // Enter goes instead through eventFilter, which the next line installs.
            connect(list, &toolkit::StackedList::listDoubleClicked, this,
                    [this, list, platform, group] { emit rowActivated(platform, group, list->selectedPosition()); });
            list->installEventFilter(this);
            lists_[index(platform)][n] = list;
        }
    }
    // Picture2 covers the same rectangle as the lists and, being made after them, lies in front of
    // them, so no list shows until one is brought to the front. Picture1, made last, carries the
    // logo on top of both.
    toolkit::makePicture(clientArea(), QStringLiteral("Picture2"), kListRect, Qt::black, {},
                         toolkit::Border::SunkenSingle);
    toolkit::makePicture(clientArea(), QStringLiteral("Picture1"), twipsRect(4800, 1800, 4815, 3960), Qt::black,
                         toolkit::logoPicture());
}

void MainWindow::describeControls() {
    using toolkit::describeControl;
    setAccessibleDescription(QStringLiteral("Game Genie code sheets for NES and SNES games"));
    describeControl(clientArea()->findChild<QLabel*>(QStringLiteral("Picture1")), QStringLiteral("Game Genie logo"));
    describeControl(clientArea()->findChild<QLabel*>(QStringLiteral("Picture2")), QStringLiteral("Game list"),
                    QStringLiteral("Choose a console's letter to show its games here"));
    // The band reads its current text, so its name follows every letter.
    breadcrumbBand_->setAccessibleDescription(QStringLiteral("The console and letter of the games shown"));
    for (const char* heading : {"Label2", "Label3"})
        toolkit::setAccessibleRole(clientArea()->findChild<QLabel*>(QLatin1String(heading)),
                                   toolkit::AccessibleRole::Heading);

    for (Platform platform : kPlatforms) {
        const QString console = fromUtf8(platformName(platform));
        for (int n = 0; n < LetterGroup::kCount; ++n) {
            const LetterGroup group(n);
            const QString letter = fromUtf8(group.caption());
            // Group 0 is the digits group, so its description speaks of a digit instead of its
            // caption.
            const QString titles = n == 0 ? QStringLiteral("whose titles start with a digit")
                                          : QStringLiteral("whose titles start with %1").arg(letter);
            describeControl(button(platform, group), console + u' ' + letter,
                            QStringLiteral("Show the %1 games %2").arg(console, titles));
            describeControl(list(platform, group), QStringLiteral("%1 games, %2").arg(console, letter),
                            QStringLiteral("The %1 games %2; Enter or a double-click on a game opens its code sheet")
                                .arg(console, titles));
        }
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // Return or Enter on a list's selected row opens it as a double-click does.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            // The watched object is matched by pointer against all 54 lists; a match with a
            // selected row emits rowActivated and consumes the key.
            for (Platform platform : kPlatforms) {
                for (int n = 0; n < LetterGroup::kCount; ++n) {
                    toolkit::StackedList* box = lists_[index(platform)][n];
                    if (box != watched || box->selectedPosition() < 0) continue;
                    emit rowActivated(platform, LetterGroup(n), box->selectedPosition());
                    return true;
                }
            }
        }
    }
    // Unmatched events, and Enter on a list with no selected row, go to the base filter, so Enter
    // never emits -1 as a double-click can.
    return toolkit::Window::eventFilter(watched, event);
}

void MainWindow::setFocusOrder() {
    QWidget* previous = nullptr;
    for (const char* name : kFocusOrder) {
        auto* control = clientArea()->findChild<QWidget*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
        // Links each present, focusable control to the one before it, so labels and pictures are
        // skipped and the chain closes over the gaps.
        if (!control || control->focusPolicy() == Qt::NoFocus) continue;
        if (previous) setTabOrder(previous, control);
        previous = control;
    }
}

void MainWindow::showGroup(Platform platform, LetterGroup group) {
    // Only the list in front takes the focus: Tab never stops on one that
    // cannot be seen.
    toolkit::StackedList* shown = list(platform, group);
    // The list leaving the front loses its focus; front_ is null until the first letter is chosen.
    if (front_ && front_ != shown) front_->setFocusPolicy(Qt::NoFocus);
    shown->setFocusPolicy(listFocusPolicy_);
    front_ = shown;
    toolkit::bringToFront(shown);
    breadcrumbBand_->setText(breadcrumb(platform, group));
}

}  // namespace quorvantis::ui
