// A RetroArch started by Play, followed from the event loop: the launch is
// polled until its watcher reports that RetroArch runs, has ended or failed,
// and each word is handed on; one that runs is followed until it ends. The
// program never waits for RetroArch itself.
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
    // Told of each word of a launch: Running, then Finished or Failed
    // (afterRunning when it had run); Finished or Failed at once when it
    // ended in its first seconds; Starting when its word never came and
    // RetroArch is left to itself.
    using Changed = std::function<void(const play::LaunchStatus& status)>;

    LaunchWatch(Changed changed, QObject* parent);
    ~LaunchWatch() override;

    // Starts `prepared` and follows it; a launch followed until now is let
    // go (its RetroArch runs on, unfollowed). RetroArch's whole log of a
    // failure in its first seconds is kept beside its folder, in the user's
    // temporary folder (LaunchStatus::log). The failure to start it
    // ("Could not start RetroArch: ...").
    Status start(const play::Prepared& prepared);
    // Started, and no word yet.
    bool starting() const { return launch_ && state_ == play::LaunchState::Starting; }
    // Said to run, and not ended yet.
    bool running() const { return launch_ && state_ == play::LaunchState::Running; }

private:
    void poll();
    void letGo();

    Changed changed_;
    QTimer* timer_ = nullptr;
    QElapsedTimer since_;  // since the launch started
    std::unique_ptr<play::Launch> launch_;
    play::LaunchState state_ = play::LaunchState::Starting;
};

}  // namespace quorvantis::ui
