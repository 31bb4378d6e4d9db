// The sheet window: one entry's code sheet in a rich-text view, with Print
// and Close under it; and the ways it opens (openSheet, a list row).
#pragma once

#include <QString>
#include <QWidget>
#include <optional>
#include <string>
#include <string_view>

#include "catalogue/catalogue.h"

class QPushButton;

namespace quorvantis {

namespace toolkit {
class PrintJob;
class RichTextView;
}  // namespace toolkit

class SheetWindow : public QWidget {
    Q_OBJECT
public:
    // Builds the window of `entry`, its view loaded with the entry's sheet
    // and showing it from the top with nothing selected. The window has no
    // parent and deletes itself when it closes, so create it with new.
    explicit SheetWindow(const CatalogueEntry& entry);

    const std::string& entryKey() const { return key_; }
    toolkit::RichTextView* view() const { return rtb_; }
    QPushButton* printButton() const { return cmdPrint_; }
    QPushButton* closeButton() const { return cmdClose_; }

    // The Print command: starts printing the selection, or the whole sheet,
    // on the default printer and returns at once. When the job fails, a
    // message over the window says why; a job still running when the window
    // closes goes on without it, or stops if the printer does not have it yet.
    toolkit::PrintJob* print();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::string key_;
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
void openSheet(std::string_view key, WindowMode mode, QWidget* mainWindow);

// A double-click on the list of (platform, group) whose selected position is
// `position` (-1 for none): opens the row's sheet; a row without an entry,
// or no selection, opens nothing.
void openRow(Platform platform, LetterGroup group, int position, QWidget* mainWindow);

}  // namespace quorvantis
