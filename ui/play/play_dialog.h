// The Play dialog: the codes of one sheet with a check box each, codes of the
// user's own, the ROM file and the emulator core. Play starts RetroArch on the
// ROM with the chosen codes switched on and never waits for it; Export...
// writes the sheet's cheats to a cheat file, the chosen ones switched on.
// Opened from a sheet window (Play..., F5) and from the Find window.
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "sheets/sheet_model.h"
#include "ui/toolkit/window.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace quorvantis::play {
class Launch;
}

namespace quorvantis {

// What the dialog opens with.
struct PlayDialogRequest {
    std::string key;  // the entry whose codes are listed
    int paragraph = -1;  // the entry to choose at first, by the paragraph of its entry line; -1: none
    QString romPath;  // the ROM attached to the sheet, or empty
};

class PlayDialog : public toolkit::Window {
    Q_OBJECT
public:
    // The dialog of `request.key`, a window of its own over `parent` (may be
    // null), deleted when it closes as every window is.
    PlayDialog(const PlayDialogRequest& request, QWidget* parent);
    ~PlayDialog() override;

    QTreeWidget* codesList() const { return codes_; }
    QLineEdit* ownCodesField() const { return ownCodes_; }
    QLabel* ownCodesInfo() const { return ownCodesInfo_; }
    QLineEdit* romField() const { return rom_; }
    QPushButton* browseButton() const { return browse_; }
    QLabel* romInfo() const { return romInfo_; }
    QComboBox* coreChoice() const { return core_; }
    QLabel* statusLabel() const { return status_; }
    QPushButton* playButton() const { return cmdPlay_; }
    QPushButton* exportButton() const { return cmdExport_; }
    QPushButton* closeButton() const { return cmdClose_; }

    // The ids of the checked rows, in list order ("3", "10.2", "12b").
    QStringList checkedIds() const;

    // Play: starts RetroArch on the ROM with the chosen codes switched on and
    // returns at once; RetroArch's first seconds are watched from the event
    // loop. Whatever keeps it from starting, or ends it with an error in those
    // seconds, is shown in a message over the dialog (with what RetroArch
    // printed); a failure to start is also returned.
    std::optional<QString> play();
    // Export...: asks for a file, offering the cheat file formats that fit the
    // console (RetroArch first), named after the ROM when one is chosen, and
    // writes every cheat of the sheet and the user's own, the chosen ones
    // switched on. A failure is shown in a message naming the file and the
    // cause, and returned; a cancelled dialog is no failure.
    std::optional<QString> exportChosen();

    // Reads the ROM field now (typing reads it once the typing pauses).
    void readRomNow();

signals:
    // The watch after Play has ended: RetroArch runs, has ended, or failed
    // (`failure` then holds the message shown).
    void launchSettled(const QString& failure);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Row;
    struct OwnCode;

    void fillCodes(int paragraph);
    void itemChanged(QTreeWidgetItem* item, int column);
    void ownCodesChanged();
    void browseForRom();
    void findCores();
    void showFits();
    void updateCommands();
    // The status line when nothing else is to be said: what Play would start.
    void showWhatPlayDoes();
    void pollLaunch();
    void setStatus(const QString& text);
    std::optional<QString> failed(const QString& message);
    // The cheats of the sheet and the user's own, the chosen ones enabled;
    // or the message that refuses them.
    struct Chosen;
    Chosen chosenCheats() const;

    std::string key_;
    Platform platform_ = Platform::NES;
    QString title_;
    sheets::SheetData sheet_;
    std::vector<Row> rows_;
    std::vector<OwnCode> own_;
    struct RomState;
    std::unique_ptr<RomState> romState_;
    struct Cores;
    std::unique_ptr<Cores> cores_;
    QString missing_;  // what keeps Play from working, in words; empty when nothing does

    QTreeWidget* codes_ = nullptr;
    QLineEdit* ownCodes_ = nullptr;
    QLabel* ownCodesInfo_ = nullptr;
    QLineEdit* rom_ = nullptr;
    QPushButton* browse_ = nullptr;
    QLabel* romInfo_ = nullptr;
    QComboBox* core_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* cmdPlay_ = nullptr;
    QPushButton* cmdExport_ = nullptr;
    QPushButton* cmdClose_ = nullptr;
    QTimer* romTyping_ = nullptr;
    QTimer* watch_ = nullptr;
    QElapsedTimer watching_;  // since Play started RetroArch
    std::unique_ptr<play::Launch> launch_;
    QString launchedWith_;  // "1942 with 2 codes", for the status line
    bool updatingChecks_ = false;
};

// Shows the Play dialog over `from` (a sheet window or the Find window) and
// returns when it has closed; until then the program's other windows take no
// input. An unknown key opens nothing.
void openPlayDialog(QWidget* from, const PlayDialogRequest& request);

}  // namespace quorvantis
