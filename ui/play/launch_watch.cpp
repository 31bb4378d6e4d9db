#include "ui/play/launch_watch.h"

#include <QTimer>
#include <utility>

namespace quorvantis::ui {

namespace {

constexpr int kPollMs = 100;  // while the first word is awaited
constexpr int kRunningPollMs = 500;  // while RetroArch runs
constexpr qint64 kGiveUpMs = 15000;  // well past the launch's watch time

}  // namespace

LaunchWatch::LaunchWatch(Changed changed, QObject* parent) : QObject(parent), changed_(std::move(changed)) {
    timer_ = new QTimer(this);
    connect(timer_, &QTimer::timeout, this, &LaunchWatch::poll);
}

LaunchWatch::~LaunchWatch() = default;

Status LaunchWatch::start(const play::Prepared& prepared) {
    Result<std::unique_ptr<play::Launch>> started = play::launch(prepared, {.keepLogOfFailure = true});
    if (!started) return errorOf("Could not start RetroArch: " + started.error().message);
    letGo();
    launch_ = std::move(*started);
    state_ = play::LaunchState::Starting;
    since_.start();
    timer_->start(kPollMs);
    return {};
}

void LaunchWatch::letGo() {
    timer_->stop();
    launch_.reset();
}

void LaunchWatch::poll() {
    if (!launch_) {
        timer_->stop();
        return;
    }
    const play::LaunchStatus status = launch_->poll();
    if (status.state == state_) {
        // The watcher reports within its watch time; should its word never
        // come, RetroArch is left to itself after a while.
        if (status.state == play::LaunchState::Starting && since_.elapsed() >= kGiveUpMs) {
            letGo();
            changed_(status);
        }
        return;
    }
    state_ = status.state;
    if (state_ == play::LaunchState::Running)
        timer_->start(kRunningPollMs);
    else
        letGo();
    changed_(status);
}

}  // namespace quorvantis::ui
