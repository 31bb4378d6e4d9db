// The first seconds of a RetroArch started by Play, watched from the event
// loop: the launch is polled until its watcher reports that RetroArch runs,
// has ended or failed, and that word is handed on. The program never waits
// for RetroArch itself.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <functional>
#include <memory>

#include "base/result.h"
#include "play/play.h"

class QTimer;

namespace quorvantis::ui {

class LaunchWatch : public QObject {
public:
    // Told once a launch has settled: Running, Finished or Failed; Starting
    // when its word never came and RetroArch is left to itself.
    using Settled = std::function<void(const play::LaunchStatus& status)>;

    LaunchWatch(Settled settled, QObject* parent);
    ~LaunchWatch() override;

    // Starts `prepared` and watches it; the failure to start it
    // ("Could not start RetroArch: ...").
    Status start(const play::Prepared& prepared);
    bool watching() const { return bool(launch_); }

private:
    void poll();

    Settled settled_;
    QTimer* timer_ = nullptr;
    QElapsedTimer since_;  // since the launch started
    std::unique_ptr<play::Launch> launch_;
};

}  // namespace quorvantis::ui
