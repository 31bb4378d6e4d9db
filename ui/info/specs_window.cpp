/*
 * Builds the two specs windows from one base. Each subclass passes its object name, caption,
 * console name and twip geometry together with its fixed text. The base constructor lays out a
 * wrapping text box and a Close button in the client area, names them, describes them for screen
 * readers and puts the focus on the text. The texts are put together line by line with CR LF
 * endings.
 */
#include "ui/info/specs_window.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <initializer_list>

#include "ui/toolkit/accessibility.h"
#include "ui/toolkit/controls.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/twips.h"
#include "ui/toolkit/window.h"

namespace quorvantis::ui {

namespace {

// Appends CR LF after every line, the last one included, so n lines give n line breaks and an
// empty list gives an empty string.
QString crlfLines(std::initializer_list<const char*> lines) {
    QString text;
    for (const char* line : lines) text += QLatin1String(line) + QLatin1String("\r\n");
    return text;
}

}  // namespace

// Texts as stored, typing errors included: "Mininmum" and "Mhz" (sic).
QString nesSpecsText() {
    return crlfLines({
        "CPU: Motorola 6502 processor 1.79 MHz",
        "RAM: 2KB",
        "Video RAM: 2KB",
        "Graphics: 8-Bit",
        "Resolution: 256x240 resolution",
        "Color Palette: 52 colors",
        "On Screen Colors: 16, 4 per sprite",
        "Max. Sprites: 64 per screen, 8 per line",
        "Sprite Size: Mininmum 8x8 pixels, Maximum 8x16 pixels",
    });
}

QString snesSpecsText() {
    return crlfLines({
        "CPU: 65c816 16-bit 3.58 / 2.68 Mhz",
        "RAM: 1 Mbit (128 Kbyte)",
        "Video RAM: 0.5 Mbit (64 Kbyte)",
        "Resolution: 512 x 448",
        "Colors Available: 32,768",
        "On Screen Colors: 256",
        "Max Sprites per screen: 128",
        "Max Sprites per line: 32",
        "Max Sprite size: 64x64",
        "Min Sprite size: 8x8",
        "Sound Chip: 8-bit Sony SPC700 8 Channels",
        "Features Mode 7",
        "Cart Size: 2Mb - 48Mb",
    });
}

namespace {

// Every specs window has a fixed single frame, so its size comes only from the client size given
// in twips.
toolkit::WindowLayout specsWindowLayout(const char* caption, int clientWidth, int clientHeight) {
    toolkit::WindowLayout windowLayout;
    windowLayout.caption = QLatin1String(caption);
    windowLayout.clientWidth = clientWidth;
    windowLayout.clientHeight = clientHeight;
    windowLayout.frame = toolkit::Frame::FixedSingle;
    return windowLayout;
}

}  // namespace

SpecsWindow::SpecsWindow(const Layout& layout, const QString& text, QWidget* parent)
    : toolkit::Window(QLatin1String(layout.name),
                      specsWindowLayout(layout.caption, layout.clientWidth, layout.clientHeight), parent) {
    using toolkit::twipsRect;
    QWidget* client = clientArea();

    specsText_ = new QPlainTextEdit(client);
    toolkit::nameControl(specsText_, QStringLiteral("Text1"));
    specsText_->setGeometry(twipsRect(layout.textLeft, layout.textTop, layout.textWidth, layout.textHeight));
    specsText_->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    // With both scroll bars off and wrapping at the widget's width, a long line breaks at a word
    // boundary, or anywhere when one word is too long; text taller than the box has no scroll bar.
    specsText_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    specsText_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    specsText_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    specsText_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Tab moves the focus on to Close instead of typing a tab character, so the keyboard can leave
    // the text box.
    specsText_->setTabChangesFocus(true);
    specsText_->setPlainText(text);

    closeButton_ =
        toolkit::makeButton(client, QStringLiteral("Command1"),
                            twipsRect(layout.buttonLeft, layout.buttonTop, layout.buttonWidth, layout.buttonHeight),
                            QStringLiteral("Close"), toolkit::windowFont());
    connect(closeButton_, &QPushButton::clicked, this, &QWidget::close);

    const QString console = QLatin1String(layout.console);
    toolkit::setAccessibleRole(this, toolkit::AccessibleRole::Dialog);
    toolkit::describeControl(specsText_, QStringLiteral("%1 specifications").arg(console),
                             QStringLiteral("The %1 console's hardware, one fact a line").arg(console));
    toolkit::describeControl(closeButton_, QStringLiteral("Close"),
                             QStringLiteral("Close the %1 specifications").arg(console));

    setTabOrder(specsText_, closeButton_);
    specsText_->setFocus();
}

// NES layout: a client 4680 by 2715 twips, the text filling the top 2055 twips, and a 1935 by 495
// button at (1320, 2160), 105 twips below the text.
NesSpecsWindow::NesSpecsWindow(QWidget* parent)
    : SpecsWindow({"frmNESSpecs", "NES Specs", "NES", 4680, 2715, 0, 0, 4695, 2055, 1320, 2160, 1935, 495},
                  nesSpecsText(), parent) {}

SnesSpecsWindow::SnesSpecsWindow(QWidget* parent)
    : SpecsWindow({"frmSNESSPecs", "SNES Specs", "SNES", 4695, 3300, 0, 0, 4695, 2775, 1380, 2760, 1935, 495},
                  snesSpecsText(), parent) {}

}  // namespace quorvantis::ui
