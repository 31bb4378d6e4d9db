/*
 * Builds the Play dialog's controls. The play_controls helpers make the three kinds of widget it
 * repeats: selectable info labels, captions tied to a buddy field, and buttons with a spoken name
 * and a description. setInfo and setInfoLines later refill an info label's text, fault colour and
 * accessible name. buildControls creates every control under its object name, lays them out in one
 * grid with a row of buttons at the foot, and sets the Tab order. It reads selection_ and title_,
 * so both must be set before it runs, and the widget pointers stay null until it has run.
 */
#include "ui/play/play_dialog_controls.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "ui/codes/fit_marks.h"
#include "ui/play/play_dialog.h"
#include "ui/toolkit/accessibility.h"
#include "ui/toolkit/controls.h"
#include "ui/toolkit/text.h"

namespace quorvantis::ui {

namespace play_controls {

// Plain text keeps ROM names and decoder messages from being read as markup. The description is
// kept as the accessible description because setInfo and setInfoLines fall back on it as the
// label's name when the label is empty.
QLabel* makeInfoLabel(QWidget* parent, const QString& name, const QString& description) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setAccessibleDescription(description);
    return label;
}

// Shows one message, wholly in the fault colour or wholly in the normal one.
void setInfo(QLabel* label, const QString& text, bool fault) {
    label->setText(text);
    // Named even when it shows nothing, so that a listener never meets a
    // label without a name.
    label->setAccessibleName(text.isEmpty() ? label->accessibleDescription() : text);
    // Starting again from the parent's palette each time clears a fault colour left by an earlier
    // call, so a message that is no fault never inherits red.
    QPalette palette = label->parentWidget()->palette();
    if (fault) palette.setColor(QPalette::WindowText, faultColour());
    label->setPalette(palette);
}

// Shows several lines, colouring each faulty one on its own. Example: lines "SXIOPO: lives" and
// "AAAA: not a code" (fault) become two lines, the second in a span of the fault colour.
void setInfoLines(QLabel* label, const QList<InfoLine>& lines) {
    QStringList plain, shown;
    for (const InfoLine& line : lines) {
        plain << line.text;
        // Escaping comes before the span is wrapped around the text, so a "<" in a code's
        // description shows as itself rather than opening a tag.
        const QString html = line.text.toHtmlEscaped();
        shown << (line.fault ? QStringLiteral("<span style=\"color:%1\">%2</span>").arg(faultColour().name(), html) : html);
    }
    // Set on every call because the lines are built as HTML, whatever format the label was made
    // with.
    label->setTextFormat(Qt::RichText);
    label->setText(shown.join(QStringLiteral("<br>")));
    // Screen readers are given the text joined with newlines, without the HTML, so they never read
    // out tags.
    const QString text = plain.join(QLatin1Char('\n'));
    label->setAccessibleName(text.isEmpty() ? label->accessibleDescription() : text);
    // The colours sit in the spans, so the label's own palette goes back to the parent's. This
    // drops a fault colour that setInfo may have left, which would otherwise tint the lines that
    // are not faults.
    label->setPalette(label->parentWidget()->palette());
}

// The buddy makes the caption's "&" letter move focus to the field, for example Alt+R to the ROM
// field.
QLabel* makeCaption(QWidget* parent, const QString& name, const QString& text, QWidget* buddy) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setBuddy(buddy);
    return label;
}

// `spoken` is what a screen reader says for the button, and `caption` carries the "&" shortcut
// letter. No geometry is given because the grid in buildControls places every button.
QPushButton* describedButton(QWidget* parent, const QString& name, const QString& caption, const QString& spoken,
                             const QString& description) {
    QPushButton* button = toolkit::makeButton(parent, name, QRect(), caption, parent->font());
    toolkit::describeControl(button, spoken, description);
    return button;
}

}  // namespace play_controls

using namespace play_controls;
using toolkit::fromUtf8;

void PlayDialog::buildControls() {
    // Goes into the placeholders and descriptions below, for example "The game's NES ROM file".
    const QString console = fromUtf8(platformName(selection_.platform()));

    codesList_ = new QTreeWidget(this);
    codesList_->setObjectName(QStringLiteral("lstCodes"));
    codesList_->setColumnCount(kRom);  // the ROM's column comes with a ROM
    codesList_->setHeaderLabels({QStringLiteral("No."), QStringLiteral("Codes"), QStringLiteral("Description")});
    codesList_->setRootIsDecorated(false);
    codesList_->setUniformRowHeights(true);
    codesList_->setAlternatingRowColors(true);
    codesList_->setSelectionMode(QAbstractItemView::SingleSelection);
    codesList_->setAllColumnsShowFocus(true);
    codesList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    codesList_->header()->setStretchLastSection(false);
    codesList_->header()->setSectionResizeMode(kNumber, QHeaderView::ResizeToContents);
    codesList_->header()->setSectionResizeMode(kCodes, QHeaderView::ResizeToContents);
    codesList_->header()->setSectionResizeMode(kDescription, QHeaderView::Stretch);
    toolkit::describeControl(
        codesList_, QStringLiteral("Codes of %1").arg(title_),
        QStringLiteral("The sheet's codes, one a row with a check box; Space or Enter switches the current row on or "
                       "off. Rows marked \u201Cone of\u201D patch the same byte: only one of them can be on."));
    // Each row's tick is read as a check box (checked or not), as it looks.
    toolkit::setCheckBoxColumn(codesList_, kNumber);
    auto* codesCaption =
        makeCaption(this, QStringLiteral("lblCodes"), QStringLiteral("&Codes to switch on:"), codesList_);

    ownCodesField_ = new QLineEdit(this);
    ownCodesField_->setObjectName(QStringLiteral("txtOwnCodes"));
    // The example codes follow the console: NES codes are letters (six or eight), while the other
    // consoles get the hyphenated hexadecimal form.
    ownCodesField_->setPlaceholderText(selection_.platform() == Platform::NES
                                           ? QStringLiteral("e.g. SXIOPO AAEAULPA")
                                           : QStringLiteral("e.g. C2C1-CF6F DD32-6DAD"));
    toolkit::describeControl(ownCodesField_, QStringLiteral("Your own codes"),
                             QStringLiteral("%1 Game Genie codes of your own, separated by spaces or commas; each is "
                                            "switched on as a cheat of its own")
                                 .arg(console));
    auto* ownCaption =
        makeCaption(this, QStringLiteral("lblOwnCodesCaption"), QStringLiteral("&Your own codes:"), ownCodesField_);
    ownCodesInfo_ = makeInfoLabel(this, QStringLiteral("lblOwnCodes"), QStringLiteral("What your own codes patch"));

    romField_ = new QLineEdit(this);
    romField_->setObjectName(QStringLiteral("txtRom"));
    romField_->setPlaceholderText(QStringLiteral("The game's %1 ROM file").arg(console));
    toolkit::describeControl(romField_, QStringLiteral("ROM file"),
                             QStringLiteral("The file of the game that RetroArch plays and the codes are checked "
                                            "against"));
    auto* romCaption = makeCaption(this, QStringLiteral("lblRomCaption"), QStringLiteral("&ROM file:"), romField_);
    browseButton_ = describedButton(this, QStringLiteral("cmdBrowse"), QStringLiteral("&Browse..."),
                                    QStringLiteral("Browse for the ROM file"),
                                    QStringLiteral("Choose the game's ROM file in a file dialog"));
    romInfo_ = makeInfoLabel(this, QStringLiteral("lblRom"), QStringLiteral("Which copy of the game the ROM is"));

    coreChoice_ = new QComboBox(this);
    coreChoice_->setObjectName(QStringLiteral("cboCore"));
    toolkit::describeControl(coreChoice_, QStringLiteral("Emulator core"),
                             QStringLiteral("The RetroArch core that runs the %1 game").arg(console));
    auto* coreCaption = makeCaption(this, QStringLiteral("lblCoreCaption"), QStringLiteral("&Emulator:"), coreChoice_);

    statusLabel_ = makeInfoLabel(this, QStringLiteral("lblStatus"), QStringLiteral("What Play needs, and how it went"));

    playButton_ = describedButton(this, QStringLiteral("cmdPlay"), QStringLiteral("&Play"), QStringLiteral("Play"),
                                  QStringLiteral("Start the game in RetroArch with the chosen codes switched on"));
    exportButton_ =
        describedButton(this, QStringLiteral("cmdExport"), QStringLiteral("E&xport..."), QStringLiteral("Export..."),
                        QStringLiteral("Save the codes to a cheat file, the chosen ones switched on"));
    savePatchedRomButton_ = describedButton(
        this, QStringLiteral("cmdSavePatchedRom"), QStringLiteral("Save Patched RO&M..."),
        QStringLiteral("Save Patched ROM..."), QStringLiteral("Save a copy of the ROM with the chosen codes written in"));
    savePatchButton_ =
        describedButton(this, QStringLiteral("cmdSavePatch"), QStringLiteral("Save Pa&tch..."),
                        QStringLiteral("Save Patch..."),
                        QStringLiteral("Save an IPS or BPS patch that writes the chosen codes into the ROM"));
    closeButton_ = describedButton(this, QStringLiteral("cmdClose"), QStringLiteral("Close"), QStringLiteral("Close"),
                                   QStringLiteral("Close the Play dialog"));

    // Column 0 holds the captions, column 1 the fields and column 2 the Browse button. The info
    // labels sit under their fields in columns 1 and 2, so they line up with the text they
    // describe.
    auto* grid = new QGridLayout(this);
    grid->addWidget(codesCaption, 0, 0, 1, 3);
    grid->addWidget(codesList_, 1, 0, 1, 3);
    grid->addWidget(ownCaption, 2, 0);
    grid->addWidget(ownCodesField_, 2, 1, 1, 2);
    grid->addWidget(ownCodesInfo_, 3, 1, 1, 2);
    grid->addWidget(romCaption, 4, 0);
    grid->addWidget(romField_, 4, 1);
    grid->addWidget(browseButton_, 4, 2);
    grid->addWidget(romInfo_, 5, 1, 1, 2);
    grid->addWidget(coreCaption, 6, 0);
    grid->addWidget(coreChoice_, 6, 1, 1, 2);
    grid->addWidget(statusLabel_, 7, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(playButton_);
    buttons->addWidget(exportButton_);
    buttons->addWidget(savePatchedRomButton_);
    buttons->addWidget(savePatchButton_);
    // The stretch pushes Close to the far right, away from the four action buttons.
    buttons->addStretch(1);
    buttons->addWidget(closeButton_);
    grid->addLayout(buttons, 8, 0, 1, 3);
    // Extra width goes to the fields, and extra height goes only to the codes list in row 1.
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);

    // The order runs top to bottom as laid out. Labels are left out because they take no focus,
    // and the info labels can be selected only by mouse.
    setTabOrder(codesList_, ownCodesField_);
    setTabOrder(ownCodesField_, romField_);
    setTabOrder(romField_, browseButton_);
    setTabOrder(browseButton_, coreChoice_);
    setTabOrder(coreChoice_, playButton_);
    setTabOrder(playButton_, exportButton_);
    setTabOrder(exportButton_, savePatchedRomButton_);
    setTabOrder(savePatchedRomButton_, savePatchButton_);
    setTabOrder(savePatchButton_, closeButton_);
}

}  // namespace quorvantis::ui
