// The sheet window's file commands: Export Cheats, Save as PDF and Print,
// each confirmed over the bottom of the sheet or told the one way when it
// fails.
#include <QFileInfo>
#include <optional>

#include "sheets/cheat_formats.h"
#include "ui/codes/cheat_file_export.h"
#include "ui/sheet/sheet_window.h"
#include "ui/toolkit/notice.h"
#include "ui/toolkit/pdf_file.h"
#include "ui/toolkit/printing.h"
#include "ui/toolkit/rich_text_view.h"
#include "ui/toolkit/save_dialog.h"
#include "ui/toolkit/window.h"

namespace quorvantis::ui {

// This is the base name offered by the export and PDF dialogs, built from the window's title and
// the entry's key.
QString SheetWindow::fileName() const { return toolkit::fileNameFor(title_, QString::fromStdString(key_)); }

void SheetWindow::confirmSaved(const QString& path) {
    notice_->announce(QStringLiteral("Saved %1").arg(QFileInfo(path).fileName()));
}

Status SheetWindow::exportCheats() {
    // A sheet without entries is refused before any dialog opens, and the Status from tellFailure
    // becomes the command's result.
    if (codes().entries().empty()) return tellFailure(this, QStringLiteral("This sheet has no codes to export."));
    CheatFileExport what;
    what.platform = platform_;
    what.baseName = fileName();
    // The export dialog calls this back with the format that was picked. The sheet comes from
    // codes(), which reads it once and keeps it.
    what.write = [this](sheets::CheatFormat format) {
        return sheets::exportCheats(codes().sheet(), platform_, format);
    };
    // An empty optional means no file was written: nothing is announced and success is returned.
    // An error is passed up as it is.
    const Result<std::optional<QString>> written = exportCheatFile(this, what);
    if (!written) return written.error();
    if (*written) confirmSaved(**written);
    return {};
}

Status SheetWindow::saveAsPdf() {
    const auto choice = toolkit::askSaveFile(this, QStringLiteral("Save as PDF"), fileName(),
                                             {{QStringLiteral("PDF document"), QStringLiteral("pdf")}});
    // Cancelling the dialog counts as success, and nothing is saved or announced.
    if (!choice) return {};
    // A failed save is reported with its path, and its Status is returned.
    if (const Status saved = toolkit::saveViewAsPdf(*view_, choice->path, windowTitle()); !saved)
        return tellSaveFailure(this, choice->path, saved.error());
    confirmSaved(choice->path);
    return {};
}

toolkit::PrintJob* SheetWindow::print() {
    auto* job = toolkit::PrintJob::start(*view_, windowTitle(), this);
    // The job outlives this call, and its result arrives through finished. Only a non-empty
    // failure text is shown; an empty one passes silently.
    connect(job, &toolkit::PrintJob::finished, this, [this](const QString& failure) {
        if (!failure.isEmpty())
            toolkit::showMessage(this, QStringLiteral("printFailureMessage"),
                                 QStringLiteral("Could not print: %1").arg(failure));
    });
    return job;
}

}  // namespace quorvantis::ui
