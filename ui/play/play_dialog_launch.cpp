// The Play dialog's Play: the ROM checked and the user asked where it is
// another game's, RetroArch started with the chosen codes, and the status
// line kept true while it starts, runs and ends.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <algorithm>

#include "play/play.h"
#include "ui/play/launch_watch.h"
#include "ui/play/play_dialog.h"
#include "ui/play/play_dialog_controls.h"
#include "ui/toolkit/text.h"

namespace quorvantis::ui {

using toolkit::fromUtf8;
using toolkit::plural;
using toolkit::sentence;
using namespace play_controls;

namespace {

// The count handed to play::lastLines: how much of the end of RetroArch's output is quoted in a
// failure message. The whole log is only named by its path.
constexpr std::size_t kLogLines = 12;  // RetroArch's last lines, in the message of its failure

}  // namespace

// A modal yes/no question titled like the dialog. No is the default button, and only Yes returns
// true, so Enter or closing the box declines.
bool PlayDialog::ask(const QString& question) {
    QMessageBox box(QMessageBox::Question, windowTitle(), question, QMessageBox::Yes | QMessageBox::No, this);
    box.setObjectName(QStringLiteral("playQuestion"));
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

// Runs its checks in order and stops at the first that refuses: a start already under way, a
// missing part, the ROM field, the request itself, consent for a ROM of another game, and a second
// RetroArch. Only after all of them pass is the request prepared and started. An empty Status
// comes back both on success and when the user answers No, so only real failures reach the caller
// as errors.
Status PlayDialog::play() {
    if (launchWatch_->starting()) return {};  // being started; the button is disabled meanwhile
    if (!missing_.isEmpty()) return failed(missing_);
    // A typed path whose read is still pending on the timer, or that differs from the last path
    // read, is read now. This makes the request below use the path on screen.
    if (romTypingTimer_->isActive() || romField_->text() != romFieldRead_) readRomNow();
    Result<play::PlayRequest> request = selection_.playRequest();
    if (!request) return failed(fromUtf8(request.error().message));
    if (selection_.romCheck()->needsConsent() &&
        !ask(QStringLiteral("%1\n\nPlay it with these codes all the same?")
                 .arg(sentence(fromUtf8(selection_.romCheck()->message)))))
        return {};
    if (launchWatch_->running() &&
        !ask(QStringLiteral("RetroArch is still playing %1. Start another RetroArch?").arg(launchedWith_)))
        return {};
    // Counted for the status line: 0 gives "no code", and 3 gives "3 codes" through plural.
    const std::size_t enabled = std::count_if(request->cheats.begin(), request->cheats.end(),
                                              [](const sheets::Cheat& cheat) { return cheat.enabled; });
    // An index of -1 (an empty list) or one past the found cores leaves request->core as
    // playRequest made it.
    const int core = coreChoice_->currentIndex();
    if (core >= 0 && std::size_t(core) < cores_->found.size()) request->core = cores_->found[std::size_t(core)];
    request->retroArch = cores_->retroArch;
    const Result<play::Prepared> prepared = play::prepare(*request, play::Environment::current());
    if (!prepared) return failed(fromUtf8(prepared.error().message));
    if (Status started = launchWatch_->start(*prepared); !started)
        return failed(fromUtf8(started.error().message));

    // Kept for launchChanged, which names the game and codes in every later status line. It is set
    // only after a successful start, so the question above still names the RetroArch already
    // running.
    launchedWith_ = QStringLiteral("%1 with %2")
                        .arg(whatIsPlayed(), enabled == 0 ? QStringLiteral("no code") : plural(enabled, "code", "codes"));
    setStatus(QStringLiteral("Starting %1 in RetroArch...").arg(launchedWith_));
    // Lets the buttons follow launchWatch_->starting(), which is now true.
    updateCommands();
    return {};
}

// Called with each change the launch watch reports. An end that comes after running (afterRunning)
// only updates the status line and the commands; it shows no failure message and does not emit
// launchSettled. Every other report emits launchSettled with the failure sentence, which is empty
// for every state but Failed.
void PlayDialog::launchChanged(const play::LaunchStatus& status) {
    if (status.afterRunning) {
        // It had run; now it has ended, and the line says so.
        if (status.state == play::LaunchState::Finished)
            setStatus(QStringLiteral("RetroArch played %1 and has ended.").arg(launchedWith_));
        else
            setInfo(statusLabel_,
                    sentence(QStringLiteral("RetroArch played %1 and then failed: %2")
                                 .arg(launchedWith_, fromUtf8(status.message))),
                    true);
        updateCommands();
        return;
    }
    QString failure;
    switch (status.state) {
        case play::LaunchState::Starting:
            // No word came: RetroArch was left to itself.
            setStatus(QStringLiteral("RetroArch was started with %1.").arg(launchedWith_));
            break;
        case play::LaunchState::Running:
            setStatus(QStringLiteral("RetroArch is playing %1.").arg(launchedWith_));
            break;
        case play::LaunchState::Finished:
            setStatus(QStringLiteral("RetroArch played %1 and has ended.").arg(launchedWith_));
            break;
        case play::LaunchState::Failed: {
            failure = QStringLiteral("RetroArch could not play %1: %2").arg(launchedWith_, fromUtf8(status.message));
            // Gives the sentence its full stop before more text follows, so a cause without one
            // still reads as a sentence.
            if (!failure.endsWith(QLatin1Char('.'))) failure += QLatin1Char('.');
            // The end of what it printed says why; the whole of it is kept.
            const QString tail = fromUtf8(play::lastLines(status.output, kLogLines)).trimmed();
            // QFile::decodeName turns the file name from the local 8-bit encoding into a QString.
            const QString log = status.log.empty() ? QString() : QFile::decodeName(status.log.c_str());
            QString message = failure;
            // Three shapes: the tail with the log's path in parentheses, the tail alone, or the
            // log's path alone. With neither, the message is only the failure sentence.
            if (!tail.isEmpty()) {
                message += QStringLiteral("\n\nRetroArch's last lines");
                if (!log.isEmpty()) message += QStringLiteral(" (its whole log: %1)").arg(QDir::toNativeSeparators(log));
                message += QStringLiteral(":\n%1").arg(tail);
            } else if (!log.isEmpty()) {
                message += QStringLiteral("\n\nRetroArch's log: %1").arg(QDir::toNativeSeparators(log));
            }
            (void)failed(message);
            // The status line keeps only the one-sentence failure, without RetroArch's output.
            setStatus(failure);
            break;
        }
    }
    updateCommands();
    emit launchSettled(failure);
}

}  // namespace quorvantis::ui
