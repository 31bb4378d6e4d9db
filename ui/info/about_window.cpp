#include "ui/info/about_window.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

#include "ui/info/credits.h"
#include "ui/toolkit/accessibility.h"
#include "ui/toolkit/artwork.h"
#include "ui/toolkit/controls.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/open_url.h"
#include "ui/toolkit/twips.h"
#include "ui/toolkit/window.h"

namespace quorvantis::ui {

namespace {

using toolkit::pixels;
using toolkit::twipsRect;

enum class Style { Body, BodyWraps, Heading, Link };

struct LabelLayout {
    const char* name;
    int left, top, width, height;  // twips; single-line labels size themselves to their text
    Style style;
    const char* text;
    int roomRight = 0;  // links: the x (twips) of the rule or edge that a long address wraps at
};

constexpr int kClientWidth = 9540;
constexpr int kClientHeight = 4905;

// Listed back to front: later labels lie over earlier ones. The two GitHub
// addresses are too long for their cells and wrap onto a second line; the
// texts under them (Label15, Label13) start a few pixels lower than they
// otherwise would, so that nothing touches that second line.
constexpr LabelLayout kLabels[] = {
    {"Label2", 5520, 120, 1170, 195, Style::Heading, credits::kHomeName},
    {"Label6", 5760, 360, 660, 195, Style::Body, "The Host"},
    {"Label10", 4920, 960, 2145, 675, Style::BodyWraps, credits::kHomeDescription},
    {"Label8", 7680, 120, 1575, 195, Style::Heading, credits::kFactsName},
    {"Label15", 7440, 810, 1815, 495, Style::BodyWraps, "Homepage of my biggest supporter :)"},
    {"Label7", 5640, 1800, 960, 195, Style::Heading, credits::kCodesName},
    {"Label11", 5400, 2040, 1485, 195, Style::Body, "The Host of the Host"},
    {"Label13", 4920, 2715, 2055, 975, Style::BodyWraps, credits::kCodesThanks},
    {"Label9", 7680, 1800, 1545, 195, Style::Heading, "Approximate Stats"},
    {"Label16", 8040, 2040, 450, 195, Style::Heading, "NES:"},
    {"Label18", 8520, 2040, 270, 195, Style::Body, "477"},
    {"Label17", 7920, 2280, 570, 195, Style::Heading, "SNES:"},
    {"Label19", 8520, 2280, 270, 195, Style::Body, "339"},
    {"Label20", 7920, 2640, 510, 195, Style::Heading, "Total:"},
    {"Label21", 8520, 2640, 270, 195, Style::Body, "786"},
    {"Label5", 2040, 3720, 930, 195, Style::Body, "Version 0.2.1"},
    // "sponsorsed" (sic): the disclaimer is shown as stored, typing error included.
    {"Label4", 4560, 4080, 4935, 855, Style::BodyWraps,
     "I am not endorsed, sponsorsed, or anything else by Nintendo, Lewis Galoob Toys, or any other company "
     "mentioned in this program."},
    {"Label3", 5040, 600, 2160, 195, Style::Link, credits::kHomeAddress, 7320},
    {"Label14", 7560, 360, 1800, 195, Style::Link, credits::kFactsAddress, kClientWidth},
    {"Label12", 5400, 2280, 1575, 195, Style::Link, credits::kCodesAddress, 7320},
    {"Label1", 1080, 3960, 2970, 195, Style::Link, credits::kMakerAddress, 4800},
};

struct LineLayout {
    const char* name;
    int x1, y1, x2, y2;
};

constexpr LineLayout kLines[] = {
    {"Line3", 4800, 3720, 4800, 0},    {"Line1", 4800, 3720, 9600, 3720}, {"Line2", 4800, 3720, 3600, 4920},
    {"Line4", 4800, 1680, 9600, 1680}, {"Line5", 7320, 0, 7320, 3720},    {"Line6", 7920, 2520, 8760, 2520},
};

// The least room, in pixels, between a link and the rule or edge it wraps at.
constexpr int kLinkGap = 4;

// Descriptions for screen readers of the labels that need more than their
// text; every label reads its text as its name.
struct Described {
    const char* name;
    const char* description;
};

constexpr Described kDescribed[] = {
    {"Label18", "Approximate number of NES code sheets"},
    {"Label19", "Approximate number of SNES code sheets"},
    {"Label21", "Approximate number of code sheets in all"},
};

// The order in which screen readers read the window: the logo, the credits
// cell by cell (first site, third site, second site, the figures), each from
// top to bottom with its link in place, then the version, the maker's page,
// the disclaimer and Close. The links lie over their neighbours and so come
// last in the stacking order above.
constexpr const char* kReadingOrder[] = {
    "Image1",  "Label2",  "Label6",  "Label3",  "Label10", "Label8",  "Label14", "Label15",
    "Label7",  "Label11", "Label12", "Label13", "Label9",  "Label16", "Label18", "Label17",
    "Label19", "Label20", "Label21", "Label5",  "Label1",  "Label4",  "cmdClose",
};

// Labels that head a cell of the credits.
constexpr const char* kHeadings[] = {"Label2", "Label8", "Label7", "Label9"};

const QColor kMaroon(128, 0, 0);
const QColor kRed(192, 0, 0);
const QColor kBlue(0, 0, 192);

toolkit::LabelStyle labelStyle(Style style) {
    toolkit::LabelStyle result;
    result.background = Qt::black;
    result.font = toolkit::windowFont();
    result.foreground = kMaroon;
    switch (style) {
        case Style::Body:
            break;
        case Style::BodyWraps:
            result.wrap = true;
            break;
        case Style::Heading:
            result.foreground = kRed;
            result.font.setBold(true);
            break;
        case Style::Link:
            result.foreground = kBlue;
            result.font.setUnderline(true);
            break;
    }
    return result;
}

toolkit::WindowLayout aboutWindowLayout() {
    toolkit::WindowLayout windowLayout;
    windowLayout.caption = QStringLiteral("About Quorvantis");
    windowLayout.clientWidth = kClientWidth;
    windowLayout.clientHeight = kClientHeight;
    windowLayout.frame = toolkit::Frame::Sizable;
    windowLayout.minimizeButton = true;
    windowLayout.background = Qt::black;
    return windowLayout;
}

}  // namespace

AboutWindow::AboutWindow(QWidget* parent) : toolkit::Window(QStringLiteral("frmAbout"), aboutWindowLayout(), parent) {
    QWidget* client = clientArea();

    toolkit::makePicture(client, QStringLiteral("Image1"), twipsRect(0, 0, 4815, 3690), {}, toolkit::logoPicture());
    for (const LineLayout& line : kLines)
        new toolkit::Line(client, QLatin1String(line.name), {line.x1, line.y1}, {line.x2, line.y2}, kMaroon);

    for (const LabelLayout& row : kLabels) {
        const QString text = QString::fromUtf8(row.text);
        const QRect box = twipsRect(row.left, row.top, row.width, row.height);
        toolkit::Label* label = toolkit::makeLabel(client, QLatin1String(row.name), box, text, labelStyle(row.style));
        if (row.style == Style::BodyWraps) continue;
        // A single-line label sizes itself to its text. An address too long
        // for the room up to the next rule or the window's edge wraps after
        // one of its slashes instead of running over its neighbours.
        label->adjustSize();
        if (row.style != Style::Link) continue;
        const int room = pixels(row.roomRight) - kLinkGap - box.left();
        if (label->width() > room) {
            label->setWordWrap(true);
            label->resize(room, label->heightForWidth(room));
        }
        label->setCursor(Qt::PointingHandCursor);
        connect(label, &toolkit::Label::clicked, this, [this, text] { openLink(text); });
    }

    closeButton_ = toolkit::makeButton(client, QStringLiteral("cmdClose"), twipsRect(1800, 4320, 1455, 375),
                                    QStringLiteral("Close"), toolkit::windowFont());
    connect(closeButton_, &QPushButton::clicked, this, &QWidget::close);
    describeControls(client);
    closeButton_->setFocus();
}

void AboutWindow::describeControls(QWidget* client) {
    using toolkit::AccessibleRole;
    toolkit::setAccessibleRole(this, AccessibleRole::Dialog);
    toolkit::describeControl(client->findChild<QLabel*>(QStringLiteral("Image1")), QStringLiteral("Game Genie logo"));
    for (const char* name : kHeadings)
        toolkit::setAccessibleRole(client->findChild<QLabel*>(QLatin1String(name)), AccessibleRole::Heading);
    for (const Described& row : kDescribed)
        client->findChild<QLabel*>(QLatin1String(row.name))->setAccessibleDescription(QLatin1String(row.description));
    // A link reads as its address and opens it when pressed.
    for (const LabelLayout& row : kLabels) {
        if (row.style != Style::Link) continue;
        auto* link = client->findChild<QLabel*>(QLatin1String(row.name));
        toolkit::setAccessibleRole(link, AccessibleRole::Link);
        link->setAccessibleDescription(QStringLiteral("Open %1 in the web browser").arg(link->text()));
    }
    toolkit::describeControl(closeButton_, QStringLiteral("Close"), QStringLiteral("Close the About window"));
    QList<QWidget*> reading;
    for (const char* name : kReadingOrder)
        reading << client->findChild<QWidget*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
    toolkit::setReadingOrder(client, reading);
}

void AboutWindow::openLink(const QString& address) {
    if (!credits::isLinkAddress(address)) return;
    // The same brief message whether no opener could be started or it
    // started and failed; the window stays usable either way.
    toolkit::openWebAddress(address, this, [this, address] {
        toolkit::showMessage(this, QStringLiteral("noBrowserMessage"),
                             QStringLiteral("No web browser could be started to open %1.").arg(address));
    });
}

void AboutWindow::changeEvent(QEvent* event) {
    // The window has no maximize button; a maximize request from elsewhere
    // (a window manager's title-bar double-click) is undone.
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMaximized))
        setWindowState(windowState() & ~Qt::WindowMaximized);
    QWidget::changeEvent(event);
}

}  // namespace quorvantis::ui
