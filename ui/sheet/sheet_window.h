// The sheet window: one entry's code sheet in a rich-text view, with Print
// and Close under it; and the ways it opens (openSheet, a list row).
//
// The view explains its codes: the pointer over a code shows what it patches
// in a tooltip. Its context menu (also from the Menu key and Shift+F10) and
// the window's shortcuts take the codes away: Copy (Ctrl+C), Copy Code,
// Copy All Codes (Ctrl+Shift+C), Export Cheats... (Ctrl+E) and Save as
// PDF... (Ctrl+S).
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

#include "catalogue/catalogue.h"
#include "ui/sheet/sheet_codes.h"
#include "ui/toolkit/save_dialog.h"
#include "ui/toolkit/window.h"

class QAction;
class QPushButton;

namespace quorvantis {

namespace toolkit {
class PrintJob;
class RichTextView;
}  // namespace toolkit

class SheetWindow : public toolkit::Window {
    Q_OBJECT
public:
    // Builds the window of `entry`, its view loaded with the entry's sheet
    // and showing it from the top with nothing selected. The window has no
    // parent and deletes itself when it closes, so create it with new.
    explicit SheetWindow(const CatalogueEntry& entry);
    ~SheetWindow() override;

    const std::string& entryKey() const { return key_; }
    toolkit::RichTextView* view() const { return rtb_; }
    QPushButton* printButton() const { return cmdPrint_; }
    QPushButton* closeButton() const { return cmdClose_; }

    // The Print command: starts printing the selection, or the whole sheet,
    // on the default printer and returns at once. When the job fails, a
    // message over the window says why; a job still running when the window
    // closes goes on without it, or stops if the printer does not have it yet.
    toolkit::PrintJob* print();

    // Scrolls the view to the document's paragraph `paragraph` (0-based, as
    // the sheet model counts them) and selects its text; before the window
    // is shown, this happens as it shows. A paragraph the sheet lacks changes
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

    // Export Cheats...: asks for a file, offering the cheat file formats that
    // fit the console, and writes the sheet's codes to it. Save as PDF...:
    // asks for a file and writes the pages that Print makes into it. When the
    // file cannot be written, says so as a failed print is told (a message
    // over the window that nothing waits for), naming the file and the cause,
    // and returns the message; a cancelled dialog is no failure.
    std::optional<QString> exportCheats();
    std::optional<QString> saveAsPdf();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const SheetCodes& codes() const;
    // The code under a point of the view's viewport, with the rectangle it
    // takes there, or none.
    std::optional<std::pair<SheetCodes::Spot, QRect>> spotAt(const QPoint& point) const;
    // What Copy Code copies for a place in the document: the codes of the set
    // under the pointer or the text cursor (the entry's own codes when it is
    // not on a code), or nothing off an entry.
    QString codesUnderPointer(const QPoint& point) const;
    QString codesUnderCursor() const;
    void showContextMenu(const QPoint& viewPoint, const QString& codesThere);
    // Asks for the file to save into, the sheet's title as its name.
    std::optional<toolkit::SaveChoice> askSaveFile(const QString& caption, const std::vector<toolkit::FileType>& types);
    std::optional<QString> failed(const QString& message);
    std::optional<QString> failedToSave(const QString& path, const QString& cause);

    void scrollToParagraph(int paragraph);

    std::string key_;
    int pendingParagraph_ = -1;  // to scroll to when the view shows
    Platform platform_ = Platform::NES;
    QString title_;
    mutable std::unique_ptr<SheetCodes> codes_;  // the sheet read and laid over the view on first use
    std::optional<QString> menuCodes_;  // Copy Code's, while the menu is open
    QAction* copy_ = nullptr;
    QAction* copyCode_ = nullptr;
    QAction* copyAllCodes_ = nullptr;
    QAction* exportCheats_ = nullptr;
    QAction* saveAsPdf_ = nullptr;
    toolkit::RichTextView* rtb_ = nullptr;
    QPushButton* cmdClose_ = nullptr;
    QPushButton* cmdPrint_ = nullptr;
};

// The open sheet window of an entry, or nullptr.
SheetWindow* openSheetWindow(std::string_view key);

// Shows the sheet window of `key`, its outer top-left corner on that of
// `mainWindow`. A modal window blocks the program and the call returns when
// it has closed; a modeless one returns at once. When the entry's window is
// open already, it comes to the front as it is. An unknown key opens nothing.
// With a paragraph (not -1), the window shows that paragraph selected
// (showParagraph), also when it was open already.
void openSheet(std::string_view key, WindowMode mode, QWidget* mainWindow, int paragraph = -1);

// What Ctrl+F in a sheet window does, given that window: the program shows
// its Find window. Until it is set, Ctrl+F does nothing.
void setSheetFindCommand(std::function<void(QWidget* sheetWindow)> command);

// A double-click on the list of (platform, group) whose selected position is
// `position` (-1 for none): opens the row's sheet; a row without an entry,
// or no selection, opens nothing.
void openRow(Platform platform, LetterGroup group, int position, QWidget* mainWindow);

}  // namespace quorvantis
