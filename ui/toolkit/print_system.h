// The platform's print system as the program's print jobs use it: which
// printer is the default and what paper it takes, handing it a PDF document
// as one job, and following that job to its end.
//
// Every call blocks, so print jobs make them on a worker thread; a Session
// gives up soon after its `stop` flag is set, and a server that stays silent
// is given up after a while. This header is the one interface to the print
// system: the implementation for CUPS is print_system_cups.cpp, and another
// platform supplies its own.
#pragma once

#include <QPageSize>
#include <QString>
#include <atomic>
#include <memory>

#include "base/result.h"
#include <optional>

namespace quorvantis::toolkit::print_system {

struct Printer {
    QString name;
    std::optional<QPageSize> paper;  // the printer's default paper, when it says
};

// Every failure below is a short cause in lower case ending with a full stop
// that names what failed ("the printer "X" does not exist."), as an Error's
// message (toolkit::failure).

class Session {
public:
    // Connects to the print server. `stop` must outlive the session.
    explicit Session(const std::atomic<bool>& stop);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The default printer of the user.
    Result<Printer> defaultPrinter();

    // Hands the PDF file at `path` to `printer` as one job called `title`
    // and returns the job's number once the print system has the document.
    Result<int> submitPdf(const QString& printer, const QString& path, const QString& title);

    // Waits for the end of job `job` on `printer`: fails when it was
    // cancelled, aborted, not finished in time, or the server stopped answering.
    Status waitForJob(const QString& printer, int job);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace quorvantis::toolkit::print_system
