// Talking to the user: message boxes and opened addresses through one
// replaceable Interaction. Free of any window, so that the core (zanvelo-cli,
// the store, the version check) can use it.
#pragma once

#include "core/base/text.h"

#include <QList>
#include <QStringList>
#include <functional>

namespace zv {

// Message-box flags of the program (buttons in the low nibble, icon above).
enum MessageFlags : int {
    MbOk = 0,
    MbOkCancel = 1,
    MbYesNo = 4,
    MbIconStop = 16,
    MbIconQuestion = 32,
    MbIconInformation = 64,
    MbDefaultSecond = 256, // the second button is the default (否, 取消)
};

// Button codes returned by messageBox.
enum MessageAnswer : int {
    AnswerOk = 0,
    AnswerCancel = 1,
    AnswerAbort = 2,
    AnswerRetry = 3,
    AnswerIgnore = 4,
    AnswerYes = 5,
    AnswerNo = 6,
};

// Everything the program shows to or asks of the user, and every address it
// opens, passes through one Interaction. The real one (the windows' library)
// shows modal boxes and asks the system to open addresses; a scripted one
// stands in for tests.
class Interaction {
public:
    virtual ~Interaction() = default;
    virtual int messageBox(const QString& text, int flags, const QString& caption) = 0;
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
    virtual QString openFileName(const QString& caption) {
        Q_UNUSED(caption);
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
int messageBox(const QString& text, int flags, const QString& caption);
// A question that does not block (Interaction::offer).
void offer(const QString& text, const QString& caption, std::function<void()> accepted);
// The default button of a box with these flags: the first, or the second
// with MbDefaultSecond.
int defaultButton(int flags);
// The answer when a box is dismissed without choosing (Esc or the close box).
int dismissAnswer(int flags);

// A notice beside the windows (Interaction::notice).
void notice(const QString& text, const QString& caption);
// Asks for a file to open (Interaction::openFileName).
QString openFileName(const QString& caption);
// Asks for a file to save to (Interaction::saveFileName).
QString saveFileName(const QString& caption, const QString& suggested);

// Hands the address to the system's default handler; returns at once.
void openUrl(const Text& url);

} // namespace zv
