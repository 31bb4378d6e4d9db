// frmNESSpecs and frmSNESSPecs: a console's fixed hardware specs in
// a text box that takes typing, with a Close button under it.
#pragma once

#include <QWidget>

class QPlainTextEdit;
class QPushButton;

namespace quorvantis::info {

// The stored texts: one line per fact, every line ending in CR LF.
QString nesSpecsText();
QString snesSpecsText();

class SpecsWindow : public QWidget {
    Q_OBJECT
public:
    QPlainTextEdit* text1() const { return text1_; }
    QPushButton* command1() const { return command1_; }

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
    void showEvent(QShowEvent* event) override;

private:
    QPlainTextEdit* text1_ = nullptr;
    QPushButton* command1_ = nullptr;
};

class frmNESSpecs : public SpecsWindow {
    Q_OBJECT
public:
    explicit frmNESSpecs(QWidget* parent = nullptr);
};

class frmSNESSPecs : public SpecsWindow {
    Q_OBJECT
public:
    explicit frmSNESSPecs(QWidget* parent = nullptr);
};

}  // namespace quorvantis::info
