#include "ui/play/launch_watch.h"

#include <QTimer>
#include <utility>

namespace quorvantis::ui {

namespace {

constexpr int kPollMs = 100;
constexpr qint64 kGiveUpMs = 15000;  // well past the launch's watch time

}  // namespace

LaunchWatch::LaunchWatch(Settled settled, QObject* parent) : QObject(parent), settled_(std::move(settled)) {
    timer_ = new QTimer(this);
    timer_->setInterval(kPollMs);
    connect(timer_, &QTimer::timeout, this, &LaunchWatch::poll);
}

LaunchWatch::~LaunchWatch() = default;

Status LaunchWatch::start(const play::Prepared& prepared) {
    Result<std::unique_ptr<play::Launch>> started = play::launch(prepared);
    if (!started) return errorOf("Could not start RetroArch: " + started.error().message);
    launch_ = std::move(*started);
    since_.start();
    timer_->start();
    return {};
}

void LaunchWatch::poll() {
    if (!launch_) {
        timer_->stop();
        return;
    }
    play::LaunchStatus status = launch_->poll();
    // The watcher reports within its watch time; should its word never
    // come, RetroArch is left to itself after a while.
    if (status.state == play::LaunchState::Starting && since_.elapsed() < kGiveUpMs) return;
    timer_->stop();
    launch_.reset();
    settled_(status);
}

}  // namespace quorvantis::ui
