// A test double of the program's interaction: answers message boxes from a
// queue and records what was shown and opened.
#pragma once

#include "core/base/interaction.h"

#include <QList>
#include <QStringList>
#include <deque>
#include <functional>

namespace zv {

// One message box as the program asked for it.
struct ShownMessage {
    QString text;
    int flags = 0;
    QString caption;
};

// Answers message boxes from a queue and records what was shown and opened.
// While it exists it is the installed interaction.
class ScriptedInteraction final : public Interaction {
public:
    ScriptedInteraction();
    ~ScriptedInteraction() override;
    ScriptedInteraction(const ScriptedInteraction&) = delete;
    ScriptedInteraction& operator=(const ScriptedInteraction&) = delete;

    // The answer to the next box; unanswered boxes get their default button.
    void answerNext(Answer answer) { m_answers.push_back(answer); }
    // Runs while the next boxes are "open", before they are answered.
    void whileShown(std::function<void(const ShownMessage&)> action) {
        m_whileShown = std::move(action);
    }

    Answer messageBox(const QString& text, MessageFlags flags, const QString& caption) override;
    void openUrl(const Text& url) override;
    // Recorded among the messages (flags MbYesNo | MbIconInformation); the
    // next answer, when it is Yes, accepts it at once (unanswered: declined).
    void offer(const QString& text, const QString& caption,
               std::function<void()> accepted) override;

    // The file a save asks for is this one (empty: the user cancels).
    QString saveFileName(const QString& caption, const QString& suggested) override {
        Q_UNUSED(caption);
        Q_UNUSED(suggested);
        return fileToSave;
    }

    // Notices are recorded among the messages (flags MbOk | MbIconInformation).
    void notice(const QString& text, const QString& caption) override {
        messages.append({text, int(MessageFlag::IconInformation), caption});
    }
    QString openFileName(const QString& caption, const QString& suffix) override {
        Q_UNUSED(caption);
        Q_UNUSED(suffix);
        return fileToOpen;
    }

    QList<ShownMessage> messages;
    QStringList openedUrls;
    QString fileToSave;
    QString fileToOpen;

private:
    // Records the box, runs whileShown and takes the next answer, or
    // unanswered when none is left.
    Answer show(const QString& text, MessageFlags flags, const QString& caption, Answer unanswered);

    std::deque<Answer> m_answers;
    std::function<void(const ShownMessage&)> m_whileShown;
    Interaction* m_previous = nullptr;
};

inline ScriptedInteraction::ScriptedInteraction() : m_previous(&interaction()) {
    installInteraction(this);
}

inline ScriptedInteraction::~ScriptedInteraction() {
    installInteraction(m_previous);
}

inline Answer ScriptedInteraction::show(const QString& text, MessageFlags flags,
                                        const QString& caption, Answer unanswered) {
    const ShownMessage shown{text, flags.toInt(), caption};
    messages.append(shown);
    if (m_whileShown)
        m_whileShown(shown);
    if (m_answers.empty())
        return unanswered;
    const Answer answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

inline Answer ScriptedInteraction::messageBox(const QString& text, MessageFlags flags,
                                              const QString& caption) {
    return show(text, flags, caption, defaultButton(flags));
}

inline void ScriptedInteraction::openUrl(const Text& url) {
    openedUrls.append(fromGbk(url));
}

inline void ScriptedInteraction::offer(const QString& text, const QString& caption,
                                       std::function<void()> accepted) {
    if (show(text, MbYesNo | MbIconInformation, caption, AnswerNo) == AnswerYes && accepted)
        accepted();
}

} // namespace zv
