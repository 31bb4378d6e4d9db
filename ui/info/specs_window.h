// The hardware specs windows, NesSpecsWindow and SnesSpecsWindow (object names
// frmNESSpecs and frmSNESSPecs): a console's fixed hardware specs in a text box
// that takes typing, with a Close button under it.
#pragma once

#include "ui/toolkit/window.h"

class QPlainTextEdit;
class QPushButton;

namespace quorvantis::ui {

// The stored texts: one line per fact, every line ending in CR LF.
QString nesSpecsText();
QString snesSpecsText();

class SpecsWindow : public toolkit::Window {
    Q_OBJECT
public:
    QPlainTextEdit* specsText() const { return specsText_; }  // Text1
    QPushButton* closeButton() const { return closeButton_; }  // Command1

protected:
    // Geometry in twips, relative to the client area.
    struct Layout {
        const char* name;
        const char* caption;
        const char* console;  // "NES", "SNES", for screen readers
        int clientWidth, clientHeight;
        int textLeft, textTop, textWidth, textHeight;
        int buttonLeft, buttonTop, buttonWidth, buttonHeight;
    };
    SpecsWindow(const Layout& layout, const QString& text, QWidget* parent);

private:
    QPlainTextEdit* specsText_ = nullptr;
    QPushButton* closeButton_ = nullptr;
};

class NesSpecsWindow : public SpecsWindow {
    Q_OBJECT
public:
    explicit NesSpecsWindow(QWidget* parent = nullptr);
};

class SnesSpecsWindow : public SpecsWindow {
    Q_OBJECT
public:
    explicit SnesSpecsWindow(QWidget* parent = nullptr);
};

}  // namespace quorvantis::ui
