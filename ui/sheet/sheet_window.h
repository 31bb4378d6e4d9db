// The sheet window: one entry's code sheet in a rich-text view, with Print
// and Close under it; and the ways it opens (openSheet, a list row).
//
// The view explains its codes: the pointer over a code shows what it patches
// in a tooltip. Its context menu (also from the Menu key and Shift+F10) and
// the window's shortcuts take the codes away: Copy (Ctrl+C), Copy Code,
// Copy All Codes (Ctrl+Shift+C), Play... (F5), Export Cheats... (Ctrl+E) and
// Save as PDF... (Ctrl+S).
//
// A ROM file can be attached to the window (dropped on it, or opened with
// File > Open ROM...): the sheet's codes are then checked against it, each
// code is marked (see SheetRom) and a band above the text says how it went.
#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "catalogue/catalogue.h"
#include "ui/sheet/sheet_codes.h"
#include "ui/sheet/sheet_rom.h"
#include "ui/toolkit/window.h"

class QAction;
class QPushButton;

namespace quorvantis {

namespace toolkit {
class Notice;
class PrintJob;
class RichTextView;
}  // namespace toolkit

namespace ui {

// The window `SheetWindow`: the view `rtb` (view_) with the buttons `cmdPrint`
// (printButton_) and `cmdClose` (closeButton_) under it.
class SheetWindow : public toolkit::Window {
    Q_OBJECT
public:
    // Builds the window of `entry`, its view loaded with the entry's sheet
    // and showing it from the top with nothing selected. The window has no
    // parent and deletes itself when it closes, so create it with new.
    explicit SheetWindow(const CatalogueEntry& entry);
    ~SheetWindow() override;

    const std::string& entryKey() const { return key_; }
    toolkit::RichTextView* view() const { return view_; }
    QPushButton* printButton() const { return printButton_; }
    QPushButton* closeButton() const { return closeButton_; }
    // The confirmation shown for a while over the view's lower edge after
    // Copy Code, Copy All Codes, Export Cheats and Save as PDF.
    toolkit::Notice* notice() const { return notice_; }

    // The Print command: starts printing the selection, or the whole sheet,
    // on the default printer and returns at once. When the job fails, a
    // message over the window says why; a job still running when the window
    // closes goes on without it, or stops if the printer does not have it yet.
    toolkit::PrintJob* print();

    // Scrolls the view so that the document's paragraph `paragraph` (0-based,
    // as the sheet model counts them) and the one after it (an entry line and
    // its description) are in view, in its middle when the sheet is long, and
    // selects the paragraph's text; before the window is shown, this happens
    // as it shows. A paragraph the sheet lacks changes
    // nothing.
    void showParagraph(int paragraph);

    // The commands of the view's context menu. Copy Code copies the entry
    // under the place where the menu was opened; from the window's
    // shortcuts, the entry under the text cursor.
    QAction* copyAction() const { return copy_; }
    QAction* copyCodeAction() const { return copyCode_; }
    QAction* copyAllCodesAction() const { return copyAllCodes_; }
    QAction* exportCheatsAction() const { return exportCheats_; }
    QAction* saveAsPdfAction() const { return saveAsPdf_; }
    // Play...: the Play dialog of this sheet, the entry where the menu was
    // opened (or under the text cursor) chosen.
    QAction* playAction() const { return play_; }
    // Check Against ROM... (Ctrl+Shift+O): asks for a ROM file and does
    // with it what dropping it on the window does (setSheetDropCommand): a
    // ROM of this game, or of no known game, is checked against the sheet.
    QAction* checkRomAction() const { return checkRom_; }

    // Export Cheats...: asks for a file, offering the cheat file formats that
    // fit the console, and writes the sheet's codes to it. Save as PDF...:
    // asks for a file and writes the pages that Print makes into it. When the
    // file cannot be written, says so as a failed print is told (a message
    // over the window that nothing waits for), naming the file and the cause,
    // and returns the failure; a cancelled dialog is no failure.
    // A file written is confirmed by the notice ("Saved 1942.cht").
    Status exportCheats();
    Status saveAsPdf();

    // Checks the sheet's codes against `image`, identified as
    // `identification`, read from the file `path`, and shows the result: a band above the text, a mark
    // after every code and a line in every code's tooltip. A ROM attached
    // before is replaced. What the commands copy and export is unchanged.
    void attachRom(const rom::RomImage& image, const rom::Identification& identification, const QString& path);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // The Menu key and Shift+F10 with the focus off the view (on Print, as
    // the window opens): the view's context menu all the same.
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    const SheetCodes& codes() const;
    // Lays the sheet read before over the view's document again, after
    // marks came or went and moved its codes.
    void relayCodes();
    // The code under a point of the view's viewport, with the rectangle it
    // takes there, or none.
    std::optional<std::pair<SheetCodes::Spot, QRect>> spotAt(const QPoint& point) const;
    // What Copy Code copies for a place in the document: the codes of the set
    // under the pointer or the text cursor (the entry's own codes when it is
    // not on a code), or nothing off an entry.
    QString codesUnderPointer(const QPoint& point) const;
    QString codesUnderCursor() const;
    void showContextMenu(const QPoint& viewPoint, const QString& codesThere);
    // The view's context menu as the keyboard opens it: at the text cursor.
    void showContextMenuFromKeyboard();
    // The paragraph of the entry line of the entry at a block of the view's
    // document, or -1 off the entries.
    int paragraphAt(int block) const;
    void openPlay();
    // The file name offered for the sheet's files: its title.
    QString fileName() const;
    void confirmSaved(const QString& path);

    void scrollToParagraph(int paragraph);

    std::string key_;
    int pendingParagraph_ = -1;  // to scroll to when the view shows
    Platform platform_ = Platform::NES;
    QString title_;
    mutable std::unique_ptr<SheetCodes> codes_;  // the sheet read and laid over the view on first use
    std::unique_ptr<SheetRom> rom_;
    QString romPath_;  // the attached ROM's file, offered to the Play dialog
    std::string romMember_;  // the attached ROM's member of the archive romPath_; empty for a ROM file
    std::optional<QString> menuCodes_;  // Copy Code's, while the menu is open
    std::optional<int> menuParagraph_;  // Play's, while the menu is open
    QAction* copy_ = nullptr;
    QAction* copyCode_ = nullptr;
    QAction* copyAllCodes_ = nullptr;
    QAction* exportCheats_ = nullptr;
    QAction* saveAsPdf_ = nullptr;
    QAction* play_ = nullptr;
    QAction* checkRom_ = nullptr;
    toolkit::RichTextView* view_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    QPushButton* printButton_ = nullptr;
    toolkit::Notice* notice_ = nullptr;
};

// The open sheet window of an entry, or nullptr.
SheetWindow* openSheetWindow(std::string_view key);

// Shows the sheet window of `key`, its outer top-left corner on that of
// `mainWindow`. A modal window blocks the program and the call returns when
// it has closed; a modeless one returns at once. When the entry's window is
// open already, it comes to the front as it is. An unknown key opens nothing.
// With a paragraph (not -1), the window shows that paragraph selected
// (showParagraph), also when it was open already.
// `prepare`, when given, is done to the window before it shows, or to the
// open window before it comes to the front.
void openSheet(std::string_view key, WindowMode mode, QWidget* mainWindow, int paragraph = -1,
               const std::function<void(SheetWindow&)>& prepare = {});

// What a file dropped on a sheet window does, given that window and the
// file: the program checks a ROM file against the sheet or opens the ROM's
// own sheet. Until it is set, a dropped file does nothing.
void setSheetDropCommand(std::function<void(SheetWindow& sheet, const QString& path)> command);

// What Ctrl+F in a sheet window does, given that window: the program shows
// its Find window. Until it is set, Ctrl+F does nothing.
void setSheetFindCommand(std::function<void(QWidget* sheetWindow)> command);

// A double-click on the list of (platform, group) whose selected position is
// `position` (-1 for none): opens the row's sheet; a row without an entry,
// or no selection, opens nothing.
void openRow(Platform platform, LetterGroup group, int position, QWidget* mainWindow);

}  // namespace ui
}  // namespace quorvantis
