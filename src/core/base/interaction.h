// Talking to the user: message boxes and opened addresses through one
// replaceable Interaction. Free of any window, so that the core (zanvelo-cli,
// the store, the version check) can use it.
#pragma once

#include "core/base/text.h"

#include <QFlags>
#include <QList>
#include <QStringList>
#include <functional>

namespace zv {

// What a message box shows: its buttons, its icon and which button is the
// default. The values are the box flags of the layout's description (16 a
// stop icon with one button, 68 Yes and No with an information icon), which
// the tests read back as numbers.
enum class MessageFlag : int {
    Ok = 0,
    OkCancel = 1,
    YesNo = 4,
    IconStop = 16,
    IconQuestion = 32,
    IconInformation = 64,
    DefaultSecond = 256, // the second button is the default (否, 取消)
};
Q_DECLARE_FLAGS(MessageFlags, MessageFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(MessageFlags)
inline constexpr MessageFlag MbOk = MessageFlag::Ok;
inline constexpr MessageFlag MbOkCancel = MessageFlag::OkCancel;
inline constexpr MessageFlag MbYesNo = MessageFlag::YesNo;
inline constexpr MessageFlag MbIconStop = MessageFlag::IconStop;
inline constexpr MessageFlag MbIconQuestion = MessageFlag::IconQuestion;
inline constexpr MessageFlag MbIconInformation = MessageFlag::IconInformation;
inline constexpr MessageFlag MbDefaultSecond = MessageFlag::DefaultSecond;
// The buttons of a box's flags (OkCancel, YesNo or Ok).
inline MessageFlag buttonsOf(MessageFlags flags) {
    return MessageFlag(flags.toInt() & 0x0F);
}

// The button a box was answered with.
enum class Answer : int { Ok = 0, Cancel = 1, Abort = 2, Retry = 3, Ignore = 4, Yes = 5, No = 6 };
inline constexpr Answer AnswerOk = Answer::Ok;
inline constexpr Answer AnswerCancel = Answer::Cancel;
inline constexpr Answer AnswerAbort = Answer::Abort;
inline constexpr Answer AnswerRetry = Answer::Retry;
inline constexpr Answer AnswerIgnore = Answer::Ignore;
inline constexpr Answer AnswerYes = Answer::Yes;
inline constexpr Answer AnswerNo = Answer::No;

// Everything the program shows to or asks of the user, and every address it
// opens, passes through one Interaction. The real one (the windows' library)
// shows modal boxes and asks the system to open addresses; a scripted one
// stands in for tests.
class Interaction {
public:
    virtual ~Interaction() = default;
    virtual Answer messageBox(const QString& text, MessageFlags flags, const QString& caption) = 0;
    virtual void openUrl(const Text& url) = 0;
    // A question that never blocks: shown beside the windows (Yes and No),
    // which stay usable; accepted runs when the user says Yes, and nothing
    // when the user says No or closes it.
    virtual void offer(const QString& text, const QString& caption,
                       std::function<void()> accepted) {
        Q_UNUSED(text);
        Q_UNUSED(caption);
        Q_UNUSED(accepted);
    }
    // A notice that never blocks: shown beside the windows, closed by the user.
    virtual void notice(const QString& text, const QString& caption) {
        Q_UNUSED(text);
        Q_UNUSED(caption);
    }
    // The file the user chooses to open; empty when the user cancels.
    // `suffix` is the kind of file asked for ("txt", "csv"), which the
    // dialog offers first.
    virtual QString openFileName(const QString& caption, const QString& suffix) {
        Q_UNUSED(caption);
        Q_UNUSED(suffix);
        return {};
    }
    // The file the user chooses to save to, beginning at `suggested`; empty
    // when the user cancels.
    virtual QString saveFileName(const QString& caption, const QString& suggested) {
        Q_UNUSED(caption);
        Q_UNUSED(suggested);
        return {};
    }
};

// The installed interaction (the real one unless a script is installed).
Interaction& interaction();
// Installs an interaction; nullptr brings back the default one.
void installInteraction(Interaction* replacement);
// The interaction in force when none is installed: by default one that shows
// nothing (each box counts as dismissed) and opens nothing; a program with
// windows makes its real one the default.
void setDefaultInteraction(Interaction* interaction);

// Shows a modal box with plain text and returns the button pressed.
Answer messageBox(const QString& text, MessageFlags flags, const QString& caption);
// A question that does not block (Interaction::offer).
void offer(const QString& text, const QString& caption, std::function<void()> accepted);
// The default button of a box with these flags: the first, or the second
// with MbDefaultSecond.
Answer defaultButton(MessageFlags flags);
// The answer when a box is dismissed without choosing (Esc or the close box).
Answer dismissAnswer(MessageFlags flags);

// A notice beside the windows (Interaction::notice).
void notice(const QString& text, const QString& caption);
// Asks for a file to open (Interaction::openFileName).
QString openFileName(const QString& caption, const QString& suffix);
// Asks for a file to save to (Interaction::saveFileName).
QString saveFileName(const QString& caption, const QString& suggested);

// Hands the address to the system's default handler; returns at once.
void openUrl(const Text& url);

} // namespace zv
