#include "ui/play/play_dialog.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <filesystem>

#include "genie/genie.h"
#include "play/play.h"
#include "play/retroarch.h"
#include "rom/code_check.h"
#include "rom/releases.h"
#include "rom/rom_image.h"
#include "sheets/cheat_export.h"
#include "sheets/sheet_model.h"
#include "ui/toolkit/accessibility.h"
#include "ui/toolkit/save_dialog.h"
#include "ui/toolkit/text.h"

namespace quorvantis {

using toolkit::fromUtf8;

namespace {

// The list's columns.
enum Column { kNumber, kCodes, kDescription, kRom, kColumns };

constexpr int kRowRole = Qt::UserRole;  // the row's index into rows_
constexpr int kRomTypingMs = 400;  // a pause in typing a ROM path reads it
constexpr int kPollMs = 100;
constexpr qint64 kGiveUpMs = 15000;  // well past the launch's watch time

std::filesystem::path toPath(const QString& path) { return std::filesystem::path(QFile::encodeName(path).toStdString()); }

QString codesText(const std::vector<genie::Decoded>& codes) {
    QStringList texts;
    for (const genie::Decoded& code : codes) texts << fromUtf8(code.canonical);
    return texts.join(QStringLiteral(" + "));
}

QString plural(std::size_t n, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

// A mark of a verdict, for the list: a sign and the words.
QString fitMark(rom::Fit fit) { return fromUtf8(rom::fitSign(fit)) + u' ' + fromUtf8(rom::fitText(fit)); }

QColor fitColour(rom::Fit fit) {
    switch (fit) {
        case rom::Fit::Fits:
            return QColor(0x1b, 0x6e, 0x20);
        case rom::Fit::DoesNotFit:
            return QColor(0xb0, 0x1c, 0x1c);
        case rom::Fit::Unchecked:
            break;
    }
    return QColor(0x55, 0x55, 0x55);
}

// A label for changing text: wraps, plain text, selectable by mouse, and
// read by its text (so a screen reader hears when it changes).
QLabel* makeInfoLabel(QWidget* parent, const QString& name, const QString& description) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setAccessibleDescription(description);
    return label;
}

void setInfo(QLabel* label, const QString& text, bool fault = false) {
    label->setText(text);
    // Named even when it shows nothing, so that a listener never meets a
    // label without a name.
    label->setAccessibleName(text.isEmpty() ? label->accessibleDescription() : text);
    QPalette palette = label->parentWidget()->palette();
    if (fault) palette.setColor(QPalette::WindowText, QColor(0xb0, 0x1c, 0x1c));
    label->setPalette(palette);
}

QLabel* makeCaption(QWidget* parent, const QString& name, const QString& text, QWidget* buddy) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setBuddy(buddy);
    return label;
}

QPushButton* makeButton(QWidget* parent, const QString& name, const QString& caption, const QString& spoken,
                        const QString& description) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    button->setDefault(false);
    toolkit::describeControl(button, spoken, description);
    return button;
}

// The Game Genie codes typed in a field: separated by blanks, commas,
// semicolons or plus signs.
QStringList typedCodes(const QString& text) {
    static const QRegularExpression separators(QStringLiteral("[\\s,;+]+"));
    return text.split(separators, Qt::SkipEmptyParts);
}

}  // namespace

// One row of the list: a cheat of the sheet, and what the ROM says of each
// of its codes.
struct PlayDialog::Row {
    sheets::Cheat cheat;
    QTreeWidgetItem* item = nullptr;
    std::vector<rom::CodeVerdict> fits;  // one a code, when a ROM is read
};

// A code typed in the own codes field.
struct PlayDialog::OwnCode {
    QString text;  // as typed
    genie::DecodeResult decoded;
};

struct PlayDialog::RomState {
    QString path;  // what was read, as in the field
    std::optional<rom::RomImage> image;  // when it could be read
    QString error;
};

struct PlayDialog::Cores {
    std::optional<std::filesystem::path> retroArch;
    std::vector<play::Core> found;
};

struct PlayDialog::Chosen {
    std::vector<sheets::Cheat> cheats;
    std::size_t enabled = 0;
    QString refusal;  // not empty: nothing to play or export
};

PlayDialog::PlayDialog(const PlayDialogRequest& request, QWidget* parent)
    : toolkit::Window(QStringLiteral("frmPlay"),
                      [&] {
                          toolkit::WindowLayout layout;
                          const CatalogueEntry* entry = Catalogue::instance().entryByKey(request.key);
                          layout.caption = QStringLiteral("Play - %1")
                                               .arg(entry ? QString::fromStdString(entry->caption())
                                                          : QStringLiteral("Quorvantis"));
                          layout.clientWidth = 10200;  // 680 pixels
                          layout.clientHeight = 7500;  // 500 pixels
                          layout.frame = toolkit::Frame::Sizable;
                          return layout;
                      }(),
                      parent),
      key_(request.key),
      romState_(std::make_unique<RomState>()),
      cores_(std::make_unique<Cores>()) {
    setAttribute(Qt::WA_DeleteOnClose);
    const CatalogueEntry* entry = Catalogue::instance().entryByKey(request.key);
    if (entry) {
        platform_ = entry->platform;
        title_ = fromUtf8(entry->windowTitle);
    }
    toolkit::setAccessibleRole(this, toolkit::AccessibleRole::Dialog);
    toolkit::describeControl(this, windowTitle(),
                             QStringLiteral("Choose codes of %1 and play the game with them in RetroArch, or export "
                                            "them to a cheat file")
                                 .arg(title_));
    const QString console = fromUtf8(platformName(platform_));

    codes_ = new QTreeWidget(this);
    codes_->setObjectName(QStringLiteral("lstCodes"));
    codes_->setColumnCount(kRom);  // the ROM's column comes with a ROM
    codes_->setHeaderLabels({QStringLiteral("No."), QStringLiteral("Codes"), QStringLiteral("Description")});
    codes_->setRootIsDecorated(false);
    codes_->setUniformRowHeights(true);
    codes_->setAlternatingRowColors(true);
    codes_->setSelectionMode(QAbstractItemView::SingleSelection);
    codes_->setAllColumnsShowFocus(true);
    codes_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    codes_->header()->setStretchLastSection(false);
    codes_->header()->setSectionResizeMode(kNumber, QHeaderView::ResizeToContents);
    codes_->header()->setSectionResizeMode(kCodes, QHeaderView::ResizeToContents);
    codes_->header()->setSectionResizeMode(kDescription, QHeaderView::Stretch);
    toolkit::describeControl(
        codes_, QStringLiteral("Codes of %1").arg(title_),
        QStringLiteral("The sheet's codes, one a row with a check box; Space or Enter switches the current row on or "
                       "off. Rows marked \u201Cone of\u201D patch the same byte: only one of them can be on."));
    auto* codesCaption = makeCaption(this, QStringLiteral("lblCodes"), QStringLiteral("&Codes to switch on:"), codes_);

    ownCodes_ = new QLineEdit(this);
    ownCodes_->setObjectName(QStringLiteral("txtOwnCodes"));
    ownCodes_->setPlaceholderText(platform_ == Platform::NES ? QStringLiteral("e.g. SXIOPO AAEAULPA")
                                                             : QStringLiteral("e.g. C2C1-CF6F DD32-6DAD"));
    toolkit::describeControl(ownCodes_, QStringLiteral("Your own codes"),
                             QStringLiteral("%1 Game Genie codes of your own, separated by spaces or commas; each is "
                                            "switched on as a cheat of its own")
                                 .arg(console));
    auto* ownCaption = makeCaption(this, QStringLiteral("lblOwnCodesCaption"), QStringLiteral("&Your own codes:"),
                                   ownCodes_);
    ownCodesInfo_ = makeInfoLabel(this, QStringLiteral("lblOwnCodes"), QStringLiteral("What your own codes patch"));

    rom_ = new QLineEdit(this);
    rom_->setObjectName(QStringLiteral("txtRom"));
    rom_->setPlaceholderText(QStringLiteral("The game's %1 ROM file").arg(console));
    toolkit::describeControl(rom_, QStringLiteral("ROM file"),
                             QStringLiteral("The file of the game that RetroArch plays and the codes are checked "
                                            "against"));
    auto* romCaption = makeCaption(this, QStringLiteral("lblRomCaption"), QStringLiteral("&ROM file:"), rom_);
    browse_ = makeButton(this, QStringLiteral("cmdBrowse"), QStringLiteral("&Browse..."),
                         QStringLiteral("Browse for the ROM file"),
                         QStringLiteral("Choose the game's ROM file in a file dialog"));
    romInfo_ = makeInfoLabel(this, QStringLiteral("lblRom"), QStringLiteral("Which copy of the game the ROM is"));

    core_ = new QComboBox(this);
    core_->setObjectName(QStringLiteral("cboCore"));
    toolkit::describeControl(core_, QStringLiteral("Emulator core"),
                             QStringLiteral("The RetroArch core that runs the %1 game").arg(console));
    auto* coreCaption = makeCaption(this, QStringLiteral("lblCoreCaption"), QStringLiteral("&Emulator:"), core_);

    status_ = makeInfoLabel(this, QStringLiteral("lblStatus"), QStringLiteral("What Play needs, and how it went"));

    cmdPlay_ = makeButton(this, QStringLiteral("cmdPlay"), QStringLiteral("&Play"), QStringLiteral("Play"),
                          QStringLiteral("Start the game in RetroArch with the chosen codes switched on"));
    cmdExport_ = makeButton(this, QStringLiteral("cmdExport"), QStringLiteral("E&xport..."),
                            QStringLiteral("Export..."),
                            QStringLiteral("Save the codes to a cheat file, the chosen ones switched on"));
    cmdClose_ = makeButton(this, QStringLiteral("cmdClose"), QStringLiteral("Close"), QStringLiteral("Close"),
                           QStringLiteral("Close the Play dialog"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(codesCaption, 0, 0, 1, 3);
    grid->addWidget(codes_, 1, 0, 1, 3);
    grid->addWidget(ownCaption, 2, 0);
    grid->addWidget(ownCodes_, 2, 1, 1, 2);
    grid->addWidget(ownCodesInfo_, 3, 1, 1, 2);
    grid->addWidget(romCaption, 4, 0);
    grid->addWidget(rom_, 4, 1);
    grid->addWidget(browse_, 4, 2);
    grid->addWidget(romInfo_, 5, 1, 1, 2);
    grid->addWidget(coreCaption, 6, 0);
    grid->addWidget(core_, 6, 1, 1, 2);
    grid->addWidget(status_, 7, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdPlay_);
    buttons->addWidget(cmdExport_);
    buttons->addStretch(1);
    buttons->addWidget(cmdClose_);
    grid->addLayout(buttons, 8, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);

    setTabOrder(codes_, ownCodes_);
    setTabOrder(ownCodes_, rom_);
    setTabOrder(rom_, browse_);
    setTabOrder(browse_, core_);
    setTabOrder(core_, cmdPlay_);
    setTabOrder(cmdPlay_, cmdExport_);
    setTabOrder(cmdExport_, cmdClose_);

    romTyping_ = new QTimer(this);
    romTyping_->setSingleShot(true);
    romTyping_->setInterval(kRomTypingMs);
    watch_ = new QTimer(this);
    watch_->setInterval(kPollMs);

    fillCodes(request.paragraph);
    findCores();
    connect(codes_, &QTreeWidget::itemChanged, this, &PlayDialog::itemChanged);
    // Enter, and a double-click off the check box, switch a row as Space and
    // a click on the box do.
    connect(codes_, &QAbstractItemView::activated, this, [this](const QModelIndex& index) {
        if (QTreeWidgetItem* item = codes_->topLevelItem(index.row()))
            item->setCheckState(kNumber, item->checkState(kNumber) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
    connect(ownCodes_, &QLineEdit::textChanged, this, &PlayDialog::ownCodesChanged);
    connect(rom_, &QLineEdit::textChanged, romTyping_, qOverload<>(&QTimer::start));
    connect(rom_, &QLineEdit::editingFinished, this, [this] {
        if (romTyping_->isActive() || rom_->text() != romState_->path) readRomNow();
    });
    connect(romTyping_, &QTimer::timeout, this, &PlayDialog::readRomNow);
    connect(browse_, &QPushButton::clicked, this, &PlayDialog::browseForRom);
    connect(cmdPlay_, &QPushButton::clicked, this, [this] { play(); });
    connect(cmdExport_, &QPushButton::clicked, this, [this] { exportChosen(); });
    connect(cmdClose_, &QPushButton::clicked, this, &QWidget::close);
    connect(watch_, &QTimer::timeout, this, &PlayDialog::pollLaunch);

    rom_->setText(request.romPath);
    readRomNow();
    ownCodesChanged();
    codes_->setFocus();
}

PlayDialog::~PlayDialog() = default;

void PlayDialog::fillCodes(int paragraph) {
    const CatalogueEntry* entry = Catalogue::instance().entryByKey(key_);
    if (!entry) return;
    // Only this sheet is read, not the whole catalogue.
    sheet_ = sheets::readSheet(entry->document, platform_, key_).data;
    const sheets::SheetData& sheet = sheet_;
    sheets::CheatList list = sheets::cheatsOf(sheet, platform_);
    if (!list.error.empty()) {
        setStatus(QStringLiteral("The codes of this sheet cannot be used: %1").arg(fromUtf8(list.error)));
        return;
    }
    // The entry asked for, by its number.
    int wanted = 0;
    for (const sheets::SheetItem& item : sheet.items)
        if (const auto* e = std::get_if<sheets::CodeEntry>(&item); e && paragraph >= 0 && e->paragraph == paragraph)
            wanted = e->number;

    const QSignalBlocker quiet(codes_);
    QTreeWidgetItem* current = nullptr;
    for (sheets::Cheat& cheat : list.cheats) {
        auto* item = new QTreeWidgetItem(codes_);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemNeverHasChildren);
        item->setData(kNumber, kRowRole, int(rows_.size()));
        item->setText(kNumber, fromUtf8(cheat.id));
        item->setText(kCodes, codesText(cheat.codes));
        item->setText(kDescription, fromUtf8(cheat.name));
        item->setCheckState(kNumber, Qt::Unchecked);
        if (wanted > 0 && cheat.number == wanted && !current) {
            current = item;
            // A set split into choices is left for the user to choose from.
            if (cheat.alternative == 0 && cheat.choices == 0) item->setCheckState(kNumber, Qt::Checked);
        }
        rows_.push_back(Row{std::move(cheat), item, {}});
    }
    if (!current && codes_->topLevelItemCount() > 0) current = codes_->topLevelItem(0);
    if (current) {
        codes_->setCurrentItem(current);
        codes_->scrollToItem(current, QAbstractItemView::PositionAtCenter);
    }
}

void PlayDialog::itemChanged(QTreeWidgetItem* item, int column) {
    if (column != kNumber || updatingChecks_) return;
    const int index = item->data(kNumber, kRowRole).toInt();
    if (index < 0 || std::size_t(index) >= rows_.size()) return;
    const sheets::Cheat& cheat = rows_[std::size_t(index)].cheat;
    if (item->checkState(kNumber) == Qt::Checked && cheat.choices > 0) {
        // The choices of a split set exclude each other.
        updatingChecks_ = true;
        for (Row& row : rows_)
            if (row.item != item && row.cheat.number == cheat.number && row.cheat.alternative == cheat.alternative &&
                row.cheat.choices > 0)
                row.item->setCheckState(kNumber, Qt::Unchecked);
        updatingChecks_ = false;
    }
    showWhatPlayDoes();
    updateCommands();
}

QStringList PlayDialog::checkedIds() const {
    QStringList ids;
    for (const Row& row : rows_)
        if (row.item->checkState(kNumber) == Qt::Checked) ids << fromUtf8(row.cheat.id);
    return ids;
}

void PlayDialog::ownCodesChanged() {
    own_.clear();
    const genie::Console console = sheets::consoleOf(platform_);
    QStringList lines;
    bool fault = false;
    for (const QString& text : typedCodes(ownCodes_->text())) {
        OwnCode code{text, genie::decode(text.toStdString(), console)};
        if (!code.decoded) {
            fault = true;
            lines << QStringLiteral("%1: %2").arg(text, fromUtf8(code.decoded.error));
        } else {
            QString line = QStringLiteral("%1: %2").arg(text.toUpper(), fromUtf8(genie::describe(code.decoded.code->patch)));
            if (!code.decoded.code->isCanonical)
                line += QStringLiteral(" (played as %1)").arg(fromUtf8(code.decoded.code->canonical));
            if (romState_->image) {
                const rom::CodeVerdict verdict = rom::checkPatch(*romState_->image, code.decoded.code->patch);
                line += QStringLiteral(" \u2014 %1").arg(fromUtf8(rom::fitText(verdict.fit)));
                if (!verdict.detail.empty()) line += QStringLiteral(": %1").arg(fromUtf8(verdict.detail));
            }
            lines << line;
        }
        own_.push_back(std::move(code));
    }
    setInfo(ownCodesInfo_, lines.join(QLatin1Char('\n')), fault);
    ownCodesInfo_->setVisible(!lines.isEmpty());
    showWhatPlayDoes();
    updateCommands();
}

void PlayDialog::readRomNow() {
    romTyping_->stop();
    const QString path = rom_->text().trimmed();
    romState_->path = rom_->text();
    romState_->image.reset();
    romState_->error.clear();
    if (path.isEmpty()) {
        setInfo(romInfo_, QStringLiteral("Choose the game's ROM file to play it and to see which codes fit it."));
    } else {
        rom::RomRead read = rom::readRom(toPath(path));
        if (!read) {
            romState_->error = fromUtf8(read.error);
            setInfo(romInfo_, romState_->error, true);
        } else if (read.image->console != sheets::consoleOf(platform_)) {
            romState_->error = QStringLiteral("%1 is a %2 ROM; these codes are for the %3.")
                                   .arg(QFileInfo(path).fileName(), fromUtf8(rom::consoleName(read.image->console)),
                                        fromUtf8(platformName(platform_)));
            setInfo(romInfo_, romState_->error, true);
        } else {
            romState_->image = std::move(read.image);
            const rom::Identification id = rom::identify(*romState_->image, QFileInfo(path).fileName().toStdString());
            QString text = fromUtf8(id.summary());
            if (id.identified() && std::none_of(id.matches.begin(), id.matches.end(),
                                                [&](const rom::ReleaseMatch& m) { return m.key == key_; }))
                text += QStringLiteral(", not %1").arg(title_);
            if (!text.isEmpty()) text[0] = text[0].toUpper();
            QString counts = fromUtf8(rom::checkSheet(*romState_->image, sheet_, platform_).summary());
            if (!counts.isEmpty()) counts[0] = counts[0].toUpper();
            setInfo(romInfo_, QStringLiteral("%1. %2.").arg(text, counts));
        }
    }
    showFits();
    ownCodesChanged();
}

void PlayDialog::browseForRom() {
    QFileDialog dialog(this, QStringLiteral("Choose the ROM file"));
    dialog.setObjectName(QStringLiteral("romDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    const QString current = rom_->text().trimmed();
    dialog.setDirectory(!current.isEmpty() && QFileInfo(current).dir().exists() ? QFileInfo(current).absolutePath()
                                                                               : QDir::homePath());
    dialog.setNameFilters({platform_ == Platform::NES ? QStringLiteral("NES ROM (*.nes *.unf *.unh)")
                                                      : QStringLiteral("SNES ROM (*.sfc *.smc *.swc *.fig)"),
                           QStringLiteral("All files (*)")});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    rom_->setText(QDir::toNativeSeparators(dialog.selectedFiles().front()));
    readRomNow();
}

void PlayDialog::findCores() {
    const play::Environment env = play::Environment::current();
    cores_->retroArch = play::findRetroArch(env);
    cores_->found = play::findCores(platform_, env);
    core_->clear();
    for (const play::Core& core : cores_->found) {
        core_->addItem(fromUtf8(core.displayName), QString::fromStdString(core.path.string()));
        core_->setItemData(core_->count() - 1, QString::fromStdString(core.path.string()), Qt::ToolTipRole);
    }
    if (!cores_->retroArch)
        missing_ = fromUtf8(play::missingRetroArchMessage());
    else if (cores_->found.empty())
        missing_ = fromUtf8(play::missingCoreMessage(platform_, play::coreFolder(env)));
    else
        missing_.clear();
    if (!missing_.isEmpty()) {
        if (!missing_.endsWith(QLatin1Char('.'))) missing_ += QLatin1Char('.');
        if (!missing_.isEmpty()) missing_[0] = missing_[0].toUpper();
        core_->addItem(QStringLiteral("(none installed)"));
    }
    core_->setEnabled(!cores_->found.empty());
    if (!missing_.isEmpty()) setInfo(status_, missing_, true);
    updateCommands();
}

void PlayDialog::showFits() {
    const bool checked = romState_ && romState_->image.has_value();
    // No empty column without a ROM, for the eye nor for a screen reader.
    codes_->setColumnCount(checked ? kColumns : kRom);
    codes_->header()->setSectionResizeMode(kDescription, QHeaderView::Stretch);
    if (checked) codes_->headerItem()->setText(kRom, QStringLiteral("Your ROM"));
    const QSignalBlocker quiet(codes_);
    for (Row& row : rows_) {
        row.fits.clear();
        QStringList tips;
        rom::Fit worst = rom::Fit::Fits;
        std::size_t rowUnchecked = 0;
        for (const genie::Decoded& code : row.cheat.codes) {
            QString tip = QStringLiteral("%1: %2").arg(fromUtf8(code.canonical), fromUtf8(genie::describe(code.patch)));
            if (checked) {
                rom::CodeVerdict verdict = rom::checkPatch(*romState_->image, code.patch);
                tip += QStringLiteral("\n    %1").arg(fromUtf8(rom::fitText(verdict.fit)));
                if (!verdict.detail.empty()) tip += QStringLiteral(": %1").arg(fromUtf8(verdict.detail));
                if (verdict.fit == rom::Fit::DoesNotFit) worst = rom::Fit::DoesNotFit;
                if (verdict.fit == rom::Fit::Unchecked) ++rowUnchecked;
                row.fits.push_back(std::move(verdict));
            }
            tips << tip;
        }
        QString mark;
        if (checked) {
            if (worst != rom::Fit::DoesNotFit && rowUnchecked == row.cheat.codes.size()) worst = rom::Fit::Unchecked;
            mark = fitMark(worst);
            // Several codes: which of them the mark is about.
            if (row.cheat.codes.size() > 1 && worst == rom::Fit::DoesNotFit) {
                QStringList misfit;
                for (std::size_t i = 0; i < row.fits.size(); ++i)
                    if (row.fits[i].fit == rom::Fit::DoesNotFit) misfit << fromUtf8(row.cheat.codes[i].canonical);
                mark = QStringLiteral("\u2717 %1 does not fit").arg(misfit.join(QStringLiteral(", ")));
            } else if (worst == rom::Fit::Fits && rowUnchecked > 0) {
                mark += QStringLiteral(" (%1 cannot be checked)").arg(rowUnchecked);
            }
            row.item->setText(kRom, mark);
            row.item->setForeground(kRom, fitColour(worst));
        } else {
            row.item->setText(kRom, {});
        }
        const QString tip = tips.join(QLatin1Char('\n'));
        for (int c = 0; c < kColumns; ++c) row.item->setToolTip(c, tip);
        // What a screen reader says for the row: all of it.
        QString spoken = QStringLiteral("%1, %2, %3").arg(row.item->text(kNumber), row.item->text(kDescription),
                                                            row.item->text(kCodes));
        if (checked) spoken += QStringLiteral(", ") + mark;
        // The first cell, where the focus stays, reads the whole row.
        row.item->setData(kNumber, Qt::AccessibleTextRole, spoken);
    }
    if (checked) {
        // Room for the widest mark, whose signs may come from another font.
        codes_->header()->setSectionResizeMode(kRom, QHeaderView::Interactive);
        codes_->resizeColumnToContents(kRom);
        codes_->setColumnWidth(kRom, codes_->columnWidth(kRom) + codes_->fontMetrics().averageCharWidth() * 2);
    }
    // The current row selected across the columns it has now.
    if (QTreeWidgetItem* current = codes_->currentItem()) {
        codes_->clearSelection();
        current->setSelected(true);
    }
}

void PlayDialog::showWhatPlayDoes() {
    if (!missing_.isEmpty() || launch_) return;  // that is what the status says then
    if (!romState_->image) {
        setStatus(QStringLiteral("Play needs the game's ROM file; Export... needs none."));
        return;
    }
    std::size_t chosen = std::count_if(own_.begin(), own_.end(), [](const OwnCode& code) { return bool(code.decoded); });
    for (const Row& row : rows_) chosen += row.item->checkState(kNumber) == Qt::Checked;
    setStatus(QStringLiteral("Play starts %1 in RetroArch with %2 switched on.")
                  .arg(title_, chosen == 0 ? QStringLiteral("no code") : plural(chosen, "code", "codes")));
}

void PlayDialog::updateCommands() {
    cmdPlay_->setEnabled(missing_.isEmpty() && romState_->image.has_value());
    cmdExport_->setEnabled(!rows_.empty() || !own_.empty());
    if (launch_) cmdPlay_->setEnabled(false);  // one start at a time
}

PlayDialog::Chosen PlayDialog::chosenCheats() const {
    Chosen chosen;
    QStringList invalid;
    std::vector<std::string> ownTexts;
    for (const OwnCode& code : own_) {
        if (code.decoded)
            ownTexts.push_back(code.text.toStdString());
        else
            invalid << QStringLiteral("%1 (%2)").arg(code.text, fromUtf8(code.decoded.error));
    }
    if (!invalid.isEmpty()) {
        chosen.refusal = QStringLiteral("Correct or remove your own code %1.").arg(invalid.join(QStringLiteral(", ")));
        return chosen;
    }
    for (const Row& row : rows_) {
        sheets::Cheat cheat = row.cheat;
        cheat.enabled = row.item->checkState(kNumber) == Qt::Checked;
        chosen.enabled += cheat.enabled;
        chosen.cheats.push_back(std::move(cheat));
    }
    if (!ownTexts.empty()) {
        sheets::CheatList own = sheets::ownCheats(ownTexts, platform_);
        if (!own.error.empty()) {
            chosen.refusal = fromUtf8(own.error);
            return chosen;
        }
        for (sheets::Cheat& cheat : own.cheats) {
            cheat.enabled = true;
            ++chosen.enabled;
            chosen.cheats.push_back(std::move(cheat));
        }
    }
    if (const std::string clash = sheets::enabledClash(chosen.cheats); !clash.empty()) {
        chosen.refusal = fromUtf8(clash);
        if (!chosen.refusal.endsWith(QLatin1Char('.'))) chosen.refusal += QLatin1Char('.');
        chosen.refusal[0] = chosen.refusal[0].toUpper();
    }
    return chosen;
}

void PlayDialog::keyPressEvent(QKeyEvent* event) {
    // A dialog: Esc closes it, as Close does.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    toolkit::Window::keyPressEvent(event);
}

std::optional<QString> PlayDialog::failed(const QString& message) {
    setStatus(message);
    toolkit::showMessage(this, QStringLiteral("playMessage"), message);
    return message;
}

void PlayDialog::setStatus(const QString& text) { setInfo(status_, text); }

std::optional<QString> PlayDialog::play() {
    if (launch_) return std::nullopt;  // being watched; the button is disabled meanwhile
    if (!missing_.isEmpty()) return failed(missing_);
    if (romTyping_->isActive() || rom_->text() != romState_->path) readRomNow();
    if (rom_->text().trimmed().isEmpty()) return failed(QStringLiteral("Choose the game's ROM file first."));
    if (!romState_->image) return failed(romState_->error);
    Chosen chosen = chosenCheats();
    if (!chosen.refusal.isEmpty()) return failed(chosen.refusal);

    play::PlayRequest request;
    request.platform = platform_;
    request.rom = toPath(rom_->text().trimmed());
    request.cheats = std::move(chosen.cheats);
    const int core = core_->currentIndex();
    if (core >= 0 && std::size_t(core) < cores_->found.size()) request.core = cores_->found[std::size_t(core)];
    request.retroArch = cores_->retroArch;
    const play::PrepareResult prepared = play::prepare(request, play::Environment::current());
    if (!prepared.prepared) return failed(fromUtf8(prepared.error));
    play::LaunchResult started = play::launch(*prepared.prepared);
    if (!started.launch) return failed(QStringLiteral("Could not start RetroArch: %1").arg(fromUtf8(started.error)));

    launch_ = std::move(started.launch);
    launchedWith_ = QStringLiteral("%1 with %2").arg(title_, plural(chosen.enabled, "code", "codes"));
    setStatus(QStringLiteral("Starting %1 in RetroArch...").arg(launchedWith_));
    updateCommands();
    watching_.start();
    watch_->start();
    return std::nullopt;
}

void PlayDialog::pollLaunch() {
    if (!launch_) {
        watch_->stop();
        return;
    }
    const play::LaunchStatus status = launch_->poll();
    if (status.state == play::LaunchState::Starting) {
        // The watcher reports within its watch time; should its word never
        // come, RetroArch is left to itself after a while.
        if (watching_.elapsed() < kGiveUpMs) return;
        watch_->stop();
        launch_.reset();
        setStatus(QStringLiteral("RetroArch was started with %1.").arg(launchedWith_));
        updateCommands();
        emit launchSettled({});
        return;
    }
    watch_->stop();
    launch_.reset();
    QString failure;
    switch (status.state) {
        case play::LaunchState::Running:
            setStatus(QStringLiteral("RetroArch is playing %1.").arg(launchedWith_));
            break;
        case play::LaunchState::Finished:
            setStatus(QStringLiteral("RetroArch played %1 and has ended.").arg(launchedWith_));
            break;
        case play::LaunchState::Failed:
        case play::LaunchState::Starting: {
            failure = QStringLiteral("RetroArch could not play %1: %2").arg(launchedWith_, fromUtf8(status.message));
            if (!failure.endsWith(QLatin1Char('.'))) failure += QLatin1Char('.');
            const QString output = fromUtf8(status.output).trimmed();
            QString message = failure;
            if (!output.isEmpty()) {
                // The end of what it printed says why.
                QStringList lines = output.split(QLatin1Char('\n'));
                if (lines.size() > 12) lines = lines.mid(lines.size() - 12);
                message += QStringLiteral("\n\nRetroArch printed:\n%1").arg(lines.join(QLatin1Char('\n')));
            }
            failed(message);
            setStatus(failure);
            break;
        }
    }
    updateCommands();
    emit launchSettled(failure);
}

std::optional<QString> PlayDialog::exportChosen() {
    Chosen chosen = chosenCheats();
    if (!chosen.refusal.isEmpty()) {
        QMessageBox::warning(this, windowTitle(), chosen.refusal);
        return chosen.refusal;
    }
    if (chosen.cheats.empty()) {
        const QString message = QStringLiteral("There are no codes to export.");
        QMessageBox::warning(this, windowTitle(), message);
        return message;
    }
    const std::vector<sheets::CheatFormat> formats = sheets::formatsFor(platform_);
    std::vector<toolkit::FileType> types;
    for (sheets::CheatFormat format : formats)
        types.push_back({fromUtf8(sheets::formatLabel(format)), fromUtf8(sheets::fileExtension(format))});
    // RetroArch finds a cheat file named after the ROM in its cheat folder.
    const QString romPath = rom_->text().trimmed();
    const QString baseName = !romPath.isEmpty() ? QFileInfo(romPath).completeBaseName()
                                                : toolkit::fileNameFor(title_, QString::fromStdString(key_));
    const auto choice = toolkit::askSaveFile(this, QStringLiteral("Export Cheats"), baseName, types);
    if (!choice) return std::nullopt;

    const sheets::CheatExport exported = sheets::writeCheats(chosen.cheats, platform_, formats.at(choice->type));
    if (!exported.error.empty()) {
        const QString message = QStringLiteral("Could not export the cheats: %1").arg(fromUtf8(exported.error));
        QMessageBox::warning(this, windowTitle(), message);
        return message;
    }
    if (std::optional<QString> cause = toolkit::saveFileWhole(choice->path, exported.text)) {
        const QString message =
            QStringLiteral("Could not save \"%1\": %2").arg(QDir::toNativeSeparators(choice->path), *cause);
        QMessageBox::warning(this, windowTitle(), message);
        return message;
    }
    setStatus(QStringLiteral("Saved %1 with %2 switched on.")
                  .arg(QFileInfo(choice->path).fileName(), plural(chosen.enabled, "code", "codes")));
    return std::nullopt;
}

void openPlayDialog(QWidget* from, const PlayDialogRequest& request) {
    if (!Catalogue::instance().entryByKey(request.key)) return;
    QWidget* over = from ? from->window() : nullptr;
    auto* dialog = new PlayDialog(request, over);
    if (over && over->isVisible()) {
        // Centred over the window it was asked for from, within the screen.
        QRect frame(QPoint(), dialog->size());
        frame.moveCenter(over->frameGeometry().center());
        if (const QScreen* screen = over->screen()) {
            const QRect room = screen->availableGeometry();
            frame.moveLeft(qBound(room.left(), frame.left(), qMax(room.left(), room.right() - frame.width())));
            frame.moveTop(qBound(room.top(), frame.top(), qMax(room.top(), room.bottom() - frame.height())));
        }
        dialog->move(frame.topLeft());
    }
    toolkit::showModal(dialog);
}

}  // namespace quorvantis
