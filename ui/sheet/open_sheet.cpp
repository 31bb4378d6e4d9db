// The ways a sheet window opens (declared in sheet_window.h): from a list
// row, from elsewhere by its key, or brought to the front when it is open
// already.
#include <QApplication>

#include "ui/sheet/sheet_window.h"
#include "ui/toolkit/window.h"

namespace quorvantis::ui {

SheetWindow* openSheetWindow(std::string_view key) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<SheetWindow*>(widget);
        if (window && window->isVisible() && window->entryKey() == key) return window;
    }
    return nullptr;
}

void openSheet(std::string_view key, WindowMode mode, QWidget* mainWindow, int paragraph,
               const std::function<void(SheetWindow&)>& prepare) {
    if (SheetWindow* open = openSheetWindow(key)) {
        if (prepare) prepare(*open);
        toolkit::showModeless(open);
        if (paragraph >= 0) open->showParagraph(paragraph);
        return;
    }
    const CatalogueEntry* entry = Catalogue::instance().entryByKey(key);
    if (!entry) return;
    auto* window = new SheetWindow(*entry);
    if (prepare) prepare(*window);
    if (paragraph >= 0) window->showParagraph(paragraph);
    if (mainWindow) toolkit::setOuterTopLeft(*window, toolkit::outerTopLeft(*mainWindow));
    if (mode == WindowMode::Modal)
        toolkit::showModal(window);
    else
        toolkit::showModeless(window);
}

void openRow(Platform platform, LetterGroup group, int position, QWidget* mainWindow) {
    if (auto row = Catalogue::instance().resolveRow(platform, group, position))
        openSheet(row->entryKey, row->mode, mainWindow);
}

}  // namespace quorvantis::ui
