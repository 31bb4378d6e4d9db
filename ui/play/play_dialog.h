// The Play dialog: the codes of one sheet with a check box each, codes of the
// user's own, the ROM file and the emulator core. Play starts RetroArch on the
// ROM with the chosen codes switched on and never waits for it; Export...
// writes the sheet's cheats to a cheat file, the chosen ones switched on;
// Save Patched ROM... and Save Patch... write the chosen codes into a copy of
// the ROM, or into an IPS or BPS patch that makes it.
// Opened from a sheet window (Play..., F5) and from the Find window.
#pragma once

#include <QString>
#include <QStringList>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "catalogue/catalogue.h"
#include "play/play_selection.h"
#include "play/retroarch.h"
#include "ui/toolkit/window.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace quorvantis::toolkit {
class Notice;
}

namespace quorvantis::ui {

class LaunchWatch;

// What the dialog opens with.
struct PlayDialogRequest {
    std::string key;  // the entry whose codes are listed
    int paragraph = -1;  // the entry to choose at first, by the paragraph of its entry line; -1: none
    QString romPath;  // the ROM attached to the sheet, or empty
    // The ROM of the archive romPath that is attached, when the archive
    // holds several (as askRomMember chose it); otherwise empty.
    std::string romMember = {};
};

// The window `frmPlay`, a view over a play::PlaySelection: the list
// `lstCodes`, the fields `txtOwnCodes` and `txtRom`, `cmdBrowse`, the core
// choice `cboCore`, the labels `lblOwnCodes`, `lblRom` and `lblStatus`, and
// `cmdPlay`, `cmdExport`, `cmdSavePatchedRom`, `cmdSavePatch` and `cmdClose`.
class PlayDialog : public toolkit::Window {
    Q_OBJECT
public:
    // The dialog of `request.key`, a window of its own over `parent` (may be
    // null), deleted when it closes as every window is.
    PlayDialog(const PlayDialogRequest& request, QWidget* parent);
    ~PlayDialog() override;

    QTreeWidget* codesList() const { return codesList_; }
    QLineEdit* ownCodesField() const { return ownCodesField_; }
    QLabel* ownCodesInfo() const { return ownCodesInfo_; }
    QLineEdit* romField() const { return romField_; }
    QPushButton* browseButton() const { return browseButton_; }
    QLabel* romInfo() const { return romInfo_; }
    QComboBox* coreChoice() const { return coreChoice_; }
    QLabel* statusLabel() const { return statusLabel_; }
    QPushButton* playButton() const { return playButton_; }
    QPushButton* exportButton() const { return exportButton_; }
    QPushButton* savePatchedRomButton() const { return savePatchedRomButton_; }
    QPushButton* savePatchButton() const { return savePatchButton_; }
    QPushButton* closeButton() const { return closeButton_; }
    // Says over the list, and to screen readers as an alert, which rows a
    // choice has unticked.
    toolkit::Notice* notice() const { return notice_; }

    // The ids of the checked rows, in list order ("3", "10.2", "12b").
    QStringList checkedIds() const;

    // Play: starts RetroArch on the ROM with the chosen codes switched on and
    // returns at once; RetroArch is followed from the event loop until it
    // ends, and the status line says how it does. Another game's ROM, or the
    // game already running, is asked about first (a question box,
    // `playQuestion`). Whatever keeps it from starting, or ends it with an
    // error in its first seconds, is shown in a message over the dialog (with
    // the last lines RetroArch printed, and where its whole log is kept); a
    // failure to start is also returned.
    Status play();
    // Export...: asks for a file, offering the cheat file formats that fit the
    // console (RetroArch first), named after the ROM when one is chosen, and
    // writes every cheat of the sheet and the user's own, the chosen ones
    // switched on. A failure is told over the dialog, naming the file and the
    // cause, and returned; a cancelled dialog is no failure.
    Status exportChosen();
    // Save Patched ROM...: writes the chosen codes into a copy of the ROM
    // (rom/patch.h: headers kept, the SNES checksum set again), saved where
    // the user says. Save Patch...: the IPS or BPS patch (by the file type
    // chosen) that makes that copy from the ROM. A code that cannot be
    // written is refused with its reason (and, for a six-letter NES code on a
    // bank-switched ROM, its eight-letter forms); refusals and failures are
    // told over the dialog and returned; a cancelled dialog is no failure.
    Status savePatchedRom();
    Status savePatch();

    // Reads the ROM field now (typing reads it once the typing pauses). An
    // archive holding several ROMs asks which one (askRomMember, over the
    // dialog), unless one of them was chosen for it before; Play, Export and
    // the patches take that ROM, and the line under the field names it.
    void readRomNow();

signals:
    // The first word after Play: RetroArch runs, has ended, or failed
    // (`failure` then holds the first sentence of the message shown). The status line goes on
    // following it until it ends.
    void launchSettled(const QString& failure);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildControls();
    void fillCodes(int paragraph);
    void itemChanged(QTreeWidgetItem* item, int column);
    void ownCodesChanged();
    // The own codes' lines, each with its fault (decoding, a clash with a ticked row).
    void refreshOwnCodes();
    void browseForRom();
    // Whether to ask which ROM of an archive holding several is meant.
    enum class MemberQuestion {
        Never,        // the member given, or none (the dialog is being made)
        WhenUnknown,  // unless the member given, or the one chosen before for this file, is in the archive
        Always,       // the file was chosen again: ask again, the member chosen before offered first
    };
    void readRom(MemberQuestion question, std::string member = {});
    // The base name RetroArch knows the ROM by, as it names cheat files and
    // patches after it: the chosen member's, else the file's (an archive's
    // own); empty without a ROM.
    QString playedBaseName() const;
    void findCores();
    void showFits();
    void updateCommands();
    // The status line when nothing else is to be said: what Play would start.
    void showWhatPlayDoes();
    // What Play runs, in words: the game, or the ROM file's name when it is
    // no release of this game.
    QString whatIsPlayed() const;
    // A yes-or-no question over the dialog; No is the default.
    bool ask(const QString& question);
    void launchChanged(const play::LaunchStatus& status);
    void setStatus(const QString& text);
    Error failed(const QString& message);

    play::PlaySelection selection_;
    QString title_;
    QString romFieldRead_;  // the ROM field's text when it was last read
    // RetroArch and the cores found for the sheet's console.
    struct Cores {
        std::optional<std::filesystem::path> retroArch;
        std::vector<play::Core> found;
    };
    std::unique_ptr<Cores> cores_;
    QString missing_;  // what keeps Play from working, in words; empty when nothing does
    QString launchedWith_;  // "1942 with 2 codes", for the status line

    QTreeWidget* codesList_ = nullptr;
    std::vector<QTreeWidgetItem*> items_;  // one a row of selection_
    QLineEdit* ownCodesField_ = nullptr;
    QLabel* ownCodesInfo_ = nullptr;
    QLineEdit* romField_ = nullptr;
    QPushButton* browseButton_ = nullptr;
    QLabel* romInfo_ = nullptr;
    QComboBox* coreChoice_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    QPushButton* playButton_ = nullptr;
    QPushButton* exportButton_ = nullptr;
    QPushButton* savePatchedRomButton_ = nullptr;
    QPushButton* savePatchButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    toolkit::Notice* notice_ = nullptr;
    QTimer* romTypingTimer_ = nullptr;
    LaunchWatch* launchWatch_ = nullptr;
    bool updatingChecks_ = false;
};

// Shows the Play dialog over `from` (a sheet window or the Find window) and
// returns when it has closed; until then the program's other windows take no
// input. An unknown key opens nothing.
void openPlayDialog(QWidget* from, const PlayDialogRequest& request);

}  // namespace quorvantis::ui
