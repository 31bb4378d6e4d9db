#include "ui/toolkit/rtf_to_qt.h"

#include <algorithm>

#include <QList>
#include <QStringList>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>
#include <vector>

#include "ui/toolkit/fonts.h"
#include "ui/toolkit/text.h"

namespace quorvantis::toolkit {

namespace {

// The sheets are plain Latin text: Qt may skip text shaping (kerning and
// ligatures), which takes about a third off the time to lay a sheet out.
constexpr auto kStyleStrategy = QFont::PreferNoShaping;

// RTF's default distance between tab stops (\deftab720).
constexpr int kDefaultTabWidth = 720;

// Run text as Qt wants it: a line break inside the paragraph (\line) is the
// Unicode line separator, since insertText would start a new block at '\n'.
QString runText(const std::string& text) {
    QString out = fromUtf8(text);
    out.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return out;
}

Qt::Alignment alignment(rtf::Alignment a) {
    switch (a) {
        case rtf::Alignment::Center:
            return Qt::AlignHCenter;
        case rtf::Alignment::Right:
            return Qt::AlignRight;
        case rtf::Alignment::Justify:
            return Qt::AlignJustify;
        case rtf::Alignment::Left:
            break;
    }
    return Qt::AlignLeft;
}

// Tab stops. RTF measures them from the paragraph's left edge; Qt measures
// them from the start of the line, which for the first line lies at the
// left indent plus the first-line indent. They are moved by that much, so
// the first line, where the tabs of the sheets stand, is right. A hanging
// indent adds an implicit stop at the left indent, as in RTF.
QList<QTextOption::Tab> tabPositions(const rtf::Paragraph& p) {
    const int lineStart = p.leftIndent + p.firstIndent;
    std::vector<int> stops(p.tabStops);
    if (p.firstIndent < 0) stops.push_back(p.leftIndent);
    std::sort(stops.begin(), stops.end());
    stops.erase(std::unique(stops.begin(), stops.end()), stops.end());
    QList<QTextOption::Tab> tabs;
    for (int stop : stops) {
        if (stop > lineStart) tabs.append(QTextOption::Tab(twipsToPixels(stop - lineStart), QTextOption::LeftTab));
    }
    return tabs;
}

// Only what differs from Qt's defaults is set: every property costs time
// when the document is laid out.
QTextBlockFormat blockFormat(const rtf::Paragraph& p) {
    QTextBlockFormat f;
    if (p.alignment != rtf::Alignment::Left) f.setAlignment(alignment(p.alignment));
    if (p.leftIndent != 0) f.setLeftMargin(twipsToPixels(p.leftIndent));
    if (p.rightIndent != 0) f.setRightMargin(twipsToPixels(p.rightIndent));
    if (p.firstIndent != 0) f.setTextIndent(twipsToPixels(p.firstIndent));
    if (const QList<QTextOption::Tab> tabs = tabPositions(p); !tabs.isEmpty()) f.setTabPositions(tabs);
    if (p.keepWithNext) {
        f.setProperty(kKeepWithNextProperty, true);
        f.setNonBreakableLines(true);
    }
    return f;
}

// Character formats, built once per distinct RTF format of a document.
class CharFormats {
public:
    explicit CharFormats(const rtf::Document& document) : document_(document) {}

    const QTextCharFormat& operator()(const rtf::CharFormat& format) {
        for (const auto& [key, qt] : cache_) {
            if (key == format) return qt;
        }
        cache_.emplace_back(format, make(format));
        return cache_.back().second;
    }

private:
    QTextCharFormat make(const rtf::CharFormat& format) const {
        QTextCharFormat f;
        if (const rtf::Font* font = document_.font(format.font); font && !font->name.empty())
            f.setFontFamilies(QStringList{fromUtf8(font->name)});
        f.setFontPointSize(format.halfPoints / 2.0);
        f.setFontStyleStrategy(kStyleStrategy);
        if (format.bold) f.setFontWeight(QFont::Bold);
        if (format.italic) f.setFontItalic(true);
        // Qt draws no double line: a double underline shows as a single one.
        if (format.underline != rtf::Underline::None) f.setUnderlineStyle(QTextCharFormat::SingleUnderline);
        if (format.superscript)
            f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        else if (format.subscript)
            f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        // Colour 0 and unknown entries are automatic: the view's text colour.
        if (format.colour > 0 && std::size_t(format.colour) < document_.colours.size()) {
            const rtf::Colour& c = document_.colours[std::size_t(format.colour)];
            if (!c.automatic) f.setForeground(QColor(c.red, c.green, c.blue));
        }
        return f;
    }

    const rtf::Document& document_;
    std::vector<std::pair<rtf::CharFormat, QTextCharFormat>> cache_;
};

// The format of a numbering label: the paragraph's first run (or its mark)
// in the numbering's font.
rtf::CharFormat labelFormat(const rtf::Paragraph& p) {
    rtf::CharFormat f = p.runs.empty() ? p.markFormat : p.runs.front().format;
    f.font = p.numbering->font;
    f.underline = rtf::Underline::None;
    return f;
}

}  // namespace

QFont sheetDefaultFont() {
    QFont font = makeFont(QStringLiteral("Verdana"), 10);
    font.setStyleStrategy(kStyleStrategy);
    return font;
}

void renderRtf(const rtf::Document& document, QTextDocument& target, const KeepHyphens& keepHyphens) {
    target.setUndoRedoEnabled(false);
    target.clear();
    target.setDefaultFont(sheetDefaultFont());
    QTextOption option = target.defaultTextOption();
    option.setTabStopDistance(twipsToPixels(kDefaultTabWidth));
    target.setDefaultTextOption(option);
    CharFormats formats(document);

    QTextCursor cursor(&target);
    cursor.beginEditBlock();
    bool first = true;
    for (const rtf::Paragraph& p : document.paragraphs) {
        const QTextBlockFormat block = blockFormat(p);
        const QTextCharFormat& mark = formats(p.markFormat);
        if (first) {
            cursor.setBlockFormat(block);
            cursor.setBlockCharFormat(mark);
            first = false;
        } else {
            cursor.insertBlock(block, mark);
        }
        const QString label = p.numbering ? fromUtf8(p.numbering->label()) + QLatin1Char('\t') : QString();
        QStringList texts;
        texts.reserve(qsizetype(p.runs.size()));
        for (const rtf::Run& run : p.runs) texts << runText(run.text);
        bool nonBreaking = false;
        if (keepHyphens) {
            const QString text = label + texts.join(QString());
            nonBreaking = text.contains(QLatin1Char('-')) && keepHyphens(text);
        }
        if (p.numbering) cursor.insertText(label, formats(labelFormat(p)));
        for (std::size_t i = 0; i < p.runs.size(); ++i) {
            QString& text = texts[qsizetype(i)];
            if (nonBreaking) text.replace(QLatin1Char('-'), QChar(kNonBreakingHyphen));
            cursor.insertText(text, formats(p.runs[i].format));
        }
    }
    cursor.endEditBlock();
}

}  // namespace quorvantis::toolkit
