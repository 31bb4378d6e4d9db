/*
 * Runs the Play dialog for one catalogue entry. It offers a tickable list of the entry's codes, a
 * field for the user's own codes, and a ROM path read into the selection. Its commands play the
 * game in RetroArch, export a cheat file or save patched output. selection_ holds the state the
 * controls show, and items_ mirrors selection_.rows() index for index, each item carrying its
 * row's index under kRowRole. Each change follows the same path: update selection_, redraw the
 * list, the info lines and the status, then call updateCommands. The constructor builds the
 * controls before the Notice over the list, fills the codes before connecting itemChanged, and
 * reads the requested ROM without asking which archive member to use.
 */
#include "ui/play/play_dialog.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <filesystem>

#include "play/play.h"
#include "play/retroarch.h"
#include "rom/archive.h"
#include "ui/codes/cheat_file_export.h"
#include "ui/codes/fit_marks.h"
#include "ui/codes/rom_file.h"
#include "ui/play/launch_watch.h"
#include "ui/play/play_dialog_controls.h"
#include "ui/toolkit/accessibility.h"
#include "ui/toolkit/notice.h"
#include "ui/toolkit/placement.h"
#include "ui/toolkit/save_dialog.h"
#include "ui/toolkit/text.h"

namespace quorvantis::ui {

using toolkit::fromUtf8;
using toolkit::plural;
using toolkit::sentence;
using namespace play_controls;

namespace {

// The timer restarts on every keystroke, so the ROM is read 400 ms after the last one, and a path
// typed in one burst is read once.
constexpr int kRomTypingMs = 400;  // a pause in typing a ROM path reads it

// Uses the local file name encoding, which decodeName in whatIsPlayed reverses, so the result
// compares equal to selection_.romPath() for the same text.
std::filesystem::path toPath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// Two codes show as their canonical forms with " + " between them; a cheat with no codes gives an
// empty cell.
QString codesText(const std::vector<genie::Decoded>& codes) {
    QStringList texts;
    for (const genie::Decoded& code : codes) texts << fromUtf8(code.canonical);
    return texts.join(QStringLiteral(" + "));
}

}  // namespace

PlayDialog::PlayDialog(const PlayDialogRequest& request, QWidget* parent)
    : toolkit::Window(
          QStringLiteral("frmPlay"),
          [&] {
              toolkit::WindowLayout layout;
              // An unknown key falls back to the program's name in the caption; openPlayDialog
              // never gets this far with one.
              const CatalogueEntry* entry = Catalogue::instance().entryByKey(request.key);
              layout.caption =
                  QStringLiteral("Play - %1")
                      .arg(entry ? QString::fromStdString(entry->caption()) : QStringLiteral("Quorvantis"));
              layout.clientWidth = 10200;  // 680 pixels
              layout.clientHeight = 7500;  // 500 pixels
              layout.frame = toolkit::Frame::Sizable;
              return layout;
          }(),
          parent),
      selection_(request.key),
      title_(fromUtf8(selection_.title())),
      cores_(std::make_unique<Cores>()) {
    // The dialog deletes itself on close, which is why readRom checks that it is still alive after
    // its question.
    setAttribute(Qt::WA_DeleteOnClose);
    toolkit::setAccessibleRole(this, toolkit::AccessibleRole::Dialog);
    toolkit::describeControl(this, windowTitle(),
                             QStringLiteral("Choose codes of %1 and play the game with them in RetroArch, or export "
                                            "them to a cheat file")
                                 .arg(title_));
    buildControls();
    // Made after buildControls, since it sits over codesList_.
    notice_ = new toolkit::Notice(codesList_, QStringLiteral("lblUnticked"));

    romTypingTimer_ = new QTimer(this);
    romTypingTimer_->setSingleShot(true);
    romTypingTimer_->setInterval(kRomTypingMs);
    launchWatch_ = new LaunchWatch([this](const play::LaunchStatus& status) { launchChanged(status); }, this);

    // Filled before itemChanged is connected, so the initial ticks reach no handler.
    fillCodes(request.paragraph);
    findCores();
    connect(codesList_, &QTreeWidget::itemChanged, this, &PlayDialog::itemChanged);
    // Enter, and a double-click off the check box, switch a row as Space and
    // a click on the box do.
    connect(codesList_, &QAbstractItemView::activated, this, [this](const QModelIndex& index) {
        if (QTreeWidgetItem* item = codesList_->topLevelItem(index.row()))
            item->setCheckState(kNumber, item->checkState(kNumber) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
    connect(ownCodesField_, &QLineEdit::textChanged, this, &PlayDialog::ownCodesChanged);
    // Each keystroke restarts the single-shot timer; the read happens on its timeout or on leaving
    // the field, whichever comes first.
    connect(romField_, &QLineEdit::textChanged, romTypingTimer_, qOverload<>(&QTimer::start));
    connect(romField_, &QLineEdit::editingFinished, this, [this] {
        // Leaving the field reads only when a read is pending or the text has changed since the
        // last read, so tabbing out of an unchanged path does not read it again.
        if (romTypingTimer_->isActive() || romField_->text() != romFieldRead_) readRomNow();
    });
    connect(romTypingTimer_, &QTimer::timeout, this, &PlayDialog::readRomNow);
    connect(browseButton_, &QPushButton::clicked, this, &PlayDialog::browseForRom);
    connect(playButton_, &QPushButton::clicked, this, [this] { (void)play(); });
    connect(exportButton_, &QPushButton::clicked, this, [this] { (void)exportChosen(); });
    connect(savePatchedRomButton_, &QPushButton::clicked, this, [this] { (void)savePatchedRom(); });
    connect(savePatchButton_, &QPushButton::clicked, this, [this] { (void)savePatch(); });
    connect(closeButton_, &QPushButton::clicked, this, &QWidget::close);

    // setText starts the typing timer, but readRom stops it first, so the request's ROM is read
    // once, with its member and without a question.
    romField_->setText(request.romPath);
    readRom(MemberQuestion::Never, request.romMember);
    ownCodesChanged();
    codesList_->setFocus();
}

PlayDialog::~PlayDialog() = default;

void PlayDialog::fillCodes(int paragraph) {
    // With unusable codes, the list and items_ stay empty and the status gives the reason;
    // showFits and itemChanged both cope with an empty items_.
    if (!selection_.codesUsable()) {
        setStatus(fromUtf8(selection_.codesUsable().error().message));
        return;
    }
    const std::optional<std::size_t> wanted = selection_.chooseEntry(paragraph);
    const QSignalBlocker quiet(codesList_);
    for (std::size_t i = 0; i < selection_.rows().size(); ++i) {
        const play::PlaySelection::Row& row = selection_.rows()[i];
        auto* item = new QTreeWidgetItem(codesList_);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemNeverHasChildren);
        // The row's index in selection_.rows(), which itemChanged reads back to find the row this
        // item stands for.
        item->setData(kNumber, kRowRole, int(i));
        item->setText(kNumber, fromUtf8(row.cheat.id));
        item->setText(kCodes, codesText(row.cheat.codes));
        item->setText(kDescription, fromUtf8(row.cheat.name));
        item->setCheckState(kNumber, row.checked ? Qt::Checked : Qt::Unchecked);
        items_.push_back(item);
    }
    // The entry for the requested paragraph becomes current and centred; without one the first row
    // does, and with no rows nothing does.
    QTreeWidgetItem* current = wanted ? items_[*wanted] : codesList_->topLevelItem(0);
    if (current) {
        codesList_->setCurrentItem(current);
        codesList_->scrollToItem(current, QAbstractItemView::PositionAtCenter);
    }
}

void PlayDialog::itemChanged(QTreeWidgetItem* item, int column) {
    // Only the check box column counts; the guard keeps the setCheckState calls below from coming
    // back in here.
    if (column != kNumber || updatingChecks_) return;
    const int index = item->data(kNumber, kRowRole).toInt();
    if (index < 0 || std::size_t(index) >= items_.size()) return;
    // The rows the selection changed besides this one: choices it excludes.
    updatingChecks_ = true;
    QStringList unticked;  // the choices this one has excluded
    // setChecked returns every row whose tick it changed. For example, if ticking row 2 returns
    // rows 2 and 5, row 5's box follows the selection and only row 5's id goes into unticked.
    for (std::size_t changed : selection_.setChecked(std::size_t(index), item->checkState(kNumber) == Qt::Checked)) {
        items_[changed]->setCheckState(kNumber, selection_.rows()[changed].checked ? Qt::Checked : Qt::Unchecked);
        if (changed != std::size_t(index)) unticked << fromUtf8(selection_.rows()[changed].cheat.id);
    }
    updatingChecks_ = false;
    refreshOwnCodes();
    showWhatPlayDoes();
    if (!unticked.isEmpty()) {
        const QString said = QStringLiteral("%1 unticked: it patches the same byte as %2, so only one of them can be on.")
                                 .arg(unticked.join(QStringLiteral(", ")), item->text(kNumber));
        // Over the list, and read at once by a screen reader as an alert:
        // the focus stays on the row, far from the status line.
        notice_->announce(said);
        // While a launch is starting or running, the status keeps the launch's word; the notice
        // still speaks.
        if (!launchWatch_->starting() && !launchWatch_->running())
            setStatus(QStringLiteral("%1 %2").arg(said, statusLabel_->text()));
    }
    updateCommands();
}

QStringList PlayDialog::checkedIds() const {
    QStringList ids;
    for (const std::string& id : selection_.checkedIds()) ids << fromUtf8(id);
    return ids;
}

void PlayDialog::ownCodesChanged() {
    // The text goes in as UTF-8; the decoding, fit and clash of each own code are then read back
    // from the selection.
    selection_.setOwnCodes(ownCodesField_->text().toStdString());
    refreshOwnCodes();
    showWhatPlayDoes();
    updateCommands();
}

void PlayDialog::refreshOwnCodes() {
    QList<play_controls::InfoLine> lines;
    for (const play::PlaySelection::OwnCode& code : selection_.ownCodes()) {
        const QString text = fromUtf8(code.text);
        // An undecodable code gives an error line and nothing more.
        if (!code.decoded) {
            lines << play_controls::InfoLine{QStringLiteral("%1: %2").arg(text, fromUtf8(code.decoded.error().message)),
                                             true};
            continue;
        }
        QString line =
            QStringLiteral("%1: %2").arg(text.toUpper(), fromUtf8(genie::describe(code.decoded->patch)));
        // A code typed in a non-canonical form also shows the form that is actually played.
        if (!code.decoded->isCanonical)
            line += QStringLiteral(" (played as %1)").arg(fromUtf8(code.decoded->canonical));
        if (code.fit) {
            line += QStringLiteral(" \u2014 %1").arg(fitMarkWords(code.fit->fit));
            if (!code.fit->detail.empty()) line += QStringLiteral(": %1").arg(fromUtf8(code.fit->detail));
        }
        if (!code.clashesWith.empty())
            line += QStringLiteral(" \u2014 patches the same byte as %1 with another value: enter only one")
                        .arg(fromUtf8(code.clashesWith));
        // A line is flagged only for a clash; a code that does not fit is reported in words but
        // not flagged.
        lines << play_controls::InfoLine{line, !code.clashesWith.empty()};
    }
    setInfoLines(ownCodesInfo_, lines);
    ownCodesInfo_->setVisible(!lines.isEmpty());
}

void PlayDialog::readRomNow() { readRom(MemberQuestion::WhenUnknown); }

void PlayDialog::readRom(MemberQuestion question, std::string member) {
    // Stops any pending typed read, so a read from Browse or from leaving the field is not
    // repeated 400 ms later.
    romTypingTimer_->stop();
    // Kept untrimmed, to compare with the field's text on editingFinished.
    romFieldRead_ = romField_->text();
    const QString path = romField_->text().trimmed();
    const std::filesystem::path file = toPath(path);
    // The ROM chosen before in this archive, while the file stays the same.
    if (member.empty() && !path.isEmpty() && file == selection_.romPath()) member = selection_.romMember();
    std::vector<std::string> several;  // the ROMs of an archive that holds more than one
    // An archive counts as several ROMs only when it lists more than one; a listing error or a
    // single ROM plays the file itself.
    if (!path.isEmpty() && rom::isArchiveFile(file)) {
        if (Result<std::vector<std::string>> names = rom::listArchiveRoms(file); names && names->size() > 1)
            several = std::move(*names);
    }
    if (several.empty()) {
        member.clear();  // a ROM file, or an archive's only ROM: the file itself is played
    } else {
        const bool known = std::find(several.begin(), several.end(), member) != several.end();
        // Always asks even for a known member, offering it as the default; WhenUnknown asks only
        // when member is not in the archive; Never asks nothing and drops an unknown member.
        // Cancelling keeps a known member and otherwise leaves none chosen.
        if (question == MemberQuestion::Always || (question == MemberQuestion::WhenUnknown && !known)) {
            // The dialog may be closed and deleted while the question is open; alive then turns
            // null and nothing more is touched.
            const QPointer<PlayDialog> alive(this);
            const std::optional<std::string> chosen =
                askRomMember(this, QStringLiteral("Choose the ROM"), path, several, known ? member : std::string());
            if (!alive) return;
            if (chosen)
                member = *chosen;
            else if (!known)
                member.clear();
        } else if (!known) {
            member.clear();
        }
    }
    // The selection reads in every case, an empty path included; the branches below only choose
    // what romInfo_ says.
    const Status read = selection_.readRom(file, member);
    if (path.isEmpty()) {
        setInfo(romInfo_, QStringLiteral("Choose the game's ROM file to play it and to see which codes fit it."));
    } else if (!several.empty() && member.empty()) {
        QStringList names;
        for (const std::string& name : several) names << fromUtf8(name);
        setInfo(romInfo_,
                QStringLiteral("\"%1\" holds %2 ROMs (%3): choose one of them with Browse...")
                    .arg(QFileInfo(path).fileName())
                    .arg(several.size())
                    .arg(names.join(QStringLiteral(", "))),
                true);
    } else {
        QString info = !read ? fromUtf8(read.error().message) : fromUtf8(selection_.romSummary());
        // Which ROM of the archive, before what it is.
        if (!member.empty())
            info = QStringLiteral("%1 from %2. %3").arg(fromUtf8(member), QFileInfo(path).fileName(), info);
        // Short-circuiting reaches romCheck() only after a successful read; the info is flagged on
        // a failed read or on a ROM that needs consent to play.
        setInfo(romInfo_, info, !read || selection_.romCheck()->needsConsent());
    }
    // Fits depend on the ROM, so the code list and then the own codes are redone after every read.
    showFits();
    ownCodesChanged();
}

void PlayDialog::browseForRom() {
    const std::optional<QString> path =
        askRomFile(this, QStringLiteral("Choose the ROM file"), selection_.platform(), romField_->text());
    if (!path) return;
    romField_->setText(QDir::toNativeSeparators(*path));
    // Chosen by hand, so an archive's member is asked for every time, with the current one
    // offered.
    readRom(MemberQuestion::Always);
}

// Drops only the last extension, so "game.v1.nes" gives "game.v1". An archive's member is used
// only while the field still names the file last read.
QString PlayDialog::playedBaseName() const {
    const QString path = romField_->text().trimmed();
    if (path.isEmpty()) return {};
    const std::string& member = selection_.romMember();
    if (!member.empty() && toPath(path) == selection_.romPath()) return QFileInfo(fromUtf8(member)).completeBaseName();
    return QFileInfo(path).completeBaseName();
}

void PlayDialog::findCores() {
    const play::Environment env = play::Environment::current();
    cores_->retroArch = play::findRetroArch(env);
    cores_->found = play::findCores(selection_.platform(), env);
    coreChoice_->clear();
    for (const play::Core& core : cores_->found) {
        // The core's path is stored as the item's data and also shown as its tooltip.
        coreChoice_->addItem(fromUtf8(core.displayName), QString::fromStdString(core.path.string()));
        coreChoice_->setItemData(coreChoice_->count() - 1, QString::fromStdString(core.path.string()), Qt::ToolTipRole);
    }
    // A missing RetroArch is reported before missing cores. While missing_ is set, Play stays
    // disabled and showWhatPlayDoes leaves the status alone.
    if (!cores_->retroArch)
        missing_ = sentence(fromUtf8(play::missingRetroArchMessage()));
    else if (cores_->found.empty())
        missing_ = sentence(fromUtf8(play::missingCoreMessage(selection_.platform(), play::coreFolder(env))));
    else
        missing_.clear();
    // The cores, or that there are none: never both.
    if (cores_->found.empty()) coreChoice_->addItem(QStringLiteral("(none installed)"));
    coreChoice_->setEnabled(!cores_->found.empty());
    if (!missing_.isEmpty()) setInfo(statusLabel_, missing_, true);
    updateCommands();
}

void PlayDialog::showFits() {
    const bool checked = selection_.hasRom();
    // No empty column without a ROM, for the eye nor for a screen reader.
    codesList_->setColumnCount(checked ? kColumns : kRom);
    codesList_->header()->setSectionResizeMode(kDescription, QHeaderView::Stretch);
    if (checked) codesList_->headerItem()->setText(kRom, QStringLiteral("Your ROM"));
    // Blocks itemChanged while texts, colours and tooltips change.
    const QSignalBlocker quiet(codesList_);
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const play::PlaySelection::Row& row = selection_.rows()[i];
        QTreeWidgetItem* item = items_[i];
        QStringList tips;
        for (std::size_t c = 0; c < row.cheat.codes.size(); ++c) {
            const genie::Decoded& code = row.cheat.codes[c];
            QString tip = QStringLiteral("%1: %2").arg(fromUtf8(code.canonical), fromUtf8(genie::describe(code.patch)));
            // A code gets fit words only when the row has a fit for that code.
            if (c < row.fits.size()) {
                tip += QStringLiteral("\n    %1").arg(fitMarkWords(row.fits[c].fit));
                if (!row.fits[c].detail.empty()) tip += QStringLiteral(": %1").arg(fromUtf8(row.fits[c].detail));
            }
            tips << tip;
        }
        QString mark;
        if (checked) {
            const play::PlaySelection::RowFit fit = selection_.rowFit(i);
            mark = fitMark(fit.fit);
            // Several codes: which of them the mark is about.
            if (row.cheat.codes.size() > 1 && fit.fit == rom::Fit::DoesNotFit) {
                QStringList misfits;
                for (const std::string& code : fit.misfits) misfits << fromUtf8(code);
                mark = QStringLiteral("%1 %2 %3")
                           .arg(fitMarkSign(fit.fit), misfits.join(QStringLiteral(", ")), fitMarkWords(fit.fit));
            } else if (fit.fit == rom::Fit::Fits && fit.unchecked > 0) {
                // A fitting row notes how many of its codes could not be checked, such as " (1
                // cannot be checked)".
                mark += QStringLiteral(" (%1 cannot be checked)").arg(fit.unchecked);
            }
            item->setText(kRom, mark);
            item->setForeground(kRom, fitColour(fit.fit));
        } else {
            item->setText(kRom, {});
        }
        const QString tip = tips.join(QLatin1Char('\n'));
        // The same tip goes on every column, so hovering anywhere on the row shows it.
        for (int c = 0; c < kColumns; ++c) item->setToolTip(c, tip);
        // What a screen reader says for the row: all of it.
        QString spoken =
            QStringLiteral("%1, %2, %3").arg(item->text(kNumber), item->text(kDescription), item->text(kCodes));
        if (checked) spoken += QStringLiteral(", ") + mark;
        // The first cell, where the focus stays, reads the whole row.
        item->setData(kNumber, Qt::AccessibleTextRole, spoken);
    }
    if (checked) {
        // Room for the widest mark, whose signs may come from another font.
        codesList_->header()->setSectionResizeMode(kRom, QHeaderView::Interactive);
        codesList_->resizeColumnToContents(kRom);
        // Adds two average character widths of slack beyond the measured contents.
        codesList_->setColumnWidth(kRom,
                                   codesList_->columnWidth(kRom) + codesList_->fontMetrics().averageCharWidth() * 2);
    }
    // The current row selected across the columns it has now.
    if (QTreeWidgetItem* current = codesList_->currentItem()) {
        codesList_->clearSelection();
        current->setSelected(true);
    }
}

QString PlayDialog::whatIsPlayed() const {
    const play::RomCheck* check = selection_.romCheck();
    // Another game's ROM, or one of no known game: the file (or the
    // archive's member) is what runs.
    if (check && check->verdict != play::RomVerdict::ThisGame) {
        if (!selection_.romMember().empty()) return QFileInfo(fromUtf8(selection_.romMember())).fileName();
        // Decoded the same way toPath encoded it.
        return QFileInfo(QFile::decodeName(QByteArray::fromStdString(selection_.romPath().string()))).fileName();
    }
    // This game's ROM, or no ROM check at all, plays under the game's title.
    return title_;
}

void PlayDialog::showWhatPlayDoes() {
    // What the status says then: what is missing, or how RetroArch does.
    if (!missing_.isEmpty() || launchWatch_->starting() || launchWatch_->running()) return;
    if (!selection_.hasRom()) {
        setStatus(QStringLiteral("Play needs the game's ROM file; Export... needs none."));
        return;
    }
    // What Play would refuse, rather than a count it would not start with.
    if (const Result<play::PlaySelection::Chosen> chosen = selection_.chosen(); !chosen) {
        setInfo(statusLabel_, fromUtf8(chosen.error().message), true);
        return;
    }
    const std::size_t chosen = selection_.switchedOn();
    // A count of 0 reads as "no code"; other counts go through plural with "code" and "codes".
    QString text = QStringLiteral("Play starts %1 in RetroArch with %2 switched on.")
                       .arg(whatIsPlayed(), chosen == 0 ? QStringLiteral("no code") : plural(chosen, "code", "codes"));
    // A ROM that needs consent replaces the whole sentence with its check's message.
    if (selection_.romCheck()->needsConsent())
        text = QStringLiteral("%1 Play asks before it starts.").arg(sentence(fromUtf8(selection_.romCheck()->message)));
    setStatus(text);
}

void PlayDialog::updateCommands() {
    // One start at a time.
    playButton_->setEnabled(missing_.isEmpty() && selection_.hasRom() && !launchWatch_->starting());
    // Export needs no ROM: rows or own codes are enough.
    exportButton_->setEnabled(!selection_.rows().empty() || !selection_.ownCodes().empty());
    // The patch buttons need the ROM; what is chosen is looked at when pressed.
    savePatchedRomButton_->setEnabled(selection_.hasRom());
    savePatchButton_->setEnabled(selection_.hasRom());
}

void PlayDialog::keyPressEvent(QKeyEvent* event) {
    // A dialog: Esc closes it, as Close does.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    toolkit::Window::keyPressEvent(event);
}

// Shows the message twice, in the status and in a message box, and returns it as an error for the
// caller to pass on.
Error PlayDialog::failed(const QString& message) {
    setStatus(message);
    toolkit::showMessage(this, QStringLiteral("playMessage"), message);
    return errorOf(message.toStdString());
}

void PlayDialog::setStatus(const QString& text) { setInfo(statusLabel_, text); }

Status PlayDialog::exportChosen() {
    Result<play::PlaySelection::Chosen> chosen = selection_.chosen();
    // Fails when the selection refuses the chosen codes, or when no code is chosen at all.
    if (!chosen) return tellFailure(this, fromUtf8(chosen.error().message));
    if (chosen->cheats.empty()) return tellFailure(this, QStringLiteral("There are no codes to export."));
    // RetroArch finds a cheat file named after the ROM in its cheat folder.
    const QString played = playedBaseName();
    CheatFileExport what;
    what.platform = selection_.platform();
    // A played ROM's base name comes first; otherwise the file is named from the title, with the
    // key also passed to fileNameFor.
    what.baseName = !played.isEmpty() ? played : toolkit::fileNameFor(title_, QString::fromStdString(selection_.key()));
    // chosen is captured by reference, so it must outlive every call of what.write.
    what.write = [&](sheets::CheatFormat format) { return sheets::writeCheats(chosen->cheats, what.platform, format); };
    const Result<std::optional<QString>> written = exportCheatFile(this, what);
    if (!written) return written.error();
    // An empty result means no file was written, and the status then stays as it was.
    if (*written)
        setStatus(QStringLiteral("Saved %1 with %2 switched on.")
                      .arg(QFileInfo(**written).fileName(), plural(chosen->enabled, "code", "codes")));
    return {};
}

void openPlayDialog(QWidget* from, const PlayDialogRequest& request) {
    // An unknown key opens nothing and says nothing.
    if (!Catalogue::instance().entryByKey(request.key)) return;
    // The dialog's parent is the top-level window of from, or no parent at all.
    QWidget* over = from ? from->window() : nullptr;
    auto* dialog = new PlayDialog(request, over);
    // Centred over the window it was asked for from, within the screen.
    if (over && over->isVisible()) dialog->move(toolkit::centredOver(*over, dialog->size()));
    toolkit::showModal(dialog);
}

}  // namespace quorvantis::ui
