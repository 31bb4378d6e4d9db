// A scan of the folders of the user's games for the Your Games window: it
// runs on a thread of its own (collection::scanPaths on its worker threads)
// and hands its rows, in batches, and its progress to the UI thread, one
// queued call at a time, so the window never waits for the disk and the
// event loop never fills with calls however fast rows come.
#pragma once

#include <QObject>
#include <QString>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "collection/scan.h"
#include "ui/games/games_model.h"

namespace quorvantis::ui {

class GamesScan : public QObject {
    Q_OBJECT
public:
    explicit GamesScan(QObject* parent = nullptr);
    // Stops the scan and waits for its thread; what it found meanwhile is
    // dropped, and nothing is emitted.
    ~GamesScan() override;

    // Starts a scan of `folders`, after stopping the one running.
    void start(std::vector<std::filesystem::path> folders);
    // Asks the scan to stop and waits for its thread; the rows it found
    // meanwhile are emitted before this returns, and then its end.
    void stop();

    // Whether a scan runs: started, its end not yet emitted.
    bool running() const { return thread_.joinable() && !finished_; }
    // The last progress emitted; zero before the first.
    const collection::ScanProgress& progress() const { return progress_; }
    // The scan's totals once it has finished.
    const collection::ScanTotals& totals() const { return totals_; }
    // Whether the last scan ended on a stop request.
    bool stopped() const { return totals_.stopped; }

    // What the window's status says of the scan, with the counts of the rows
    // shown: its text and the progress bar's maximum (0: busy) and value.
    struct Report {
        QString text;
        int maximum = 1;
        int value = 0;
    };
    Report report(const GamesModel::Counts& shown) const;

signals:
    // A batch of rows in the order found; the receiver may take them (move
    // them away).
    void rowsFound(std::vector<quorvantis::collection::ScanRow>& rows);
    // The progress has moved on, or the scan has ended (finished() follows then).
    void progressed();
    // The scan has ended: every file read, or stopped.
    void finished();

private:
    struct Shared;
    // Takes what the scan's threads have left: rows, progress, the end.
    void take(const std::shared_ptr<Shared>& shared);

    std::shared_ptr<Shared> shared_;  // the scan's, while one runs or its last rows are on their way
    std::jthread thread_;
    bool finished_ = true;
    collection::ScanProgress progress_;
    collection::ScanTotals totals_;
};

// Writes `folders` to the remembered folders' file
// (collection::rememberedFoldersFile()): empty when done, otherwise why they
// are not remembered, for the window's status.
QString rememberGameFolders(const std::vector<std::filesystem::path>& folders);

// The remembered folders, none when there is no file; `note` is set to why
// the file could not be read, or emptied.
std::vector<std::filesystem::path> rememberedGameFolders(QString& note);

}  // namespace quorvantis::ui
