#include "base/interaction.h"

#include "base/program.h"

#include <QCoreApplication>

namespace zv {

namespace {

// Shows nothing and opens nothing: every box counts as dismissed.
class QuietInteraction final : public Interaction {
public:
    int messageBox(const Text&, int flags, const Text&) override { return dismissAnswer(flags); }
    void openUrl(const Text&) override {}
};

Interaction* quietInteraction() {
    static QuietInteraction quiet;
    return &quiet;
}

Interaction*& defaultInteraction() {
    static Interaction* fallback = quietInteraction();
    return fallback;
}

Interaction*& installed() {
    static Interaction* current = defaultInteraction();
    return current;
}

} // namespace

Interaction& interaction() {
    return *installed();
}

void installInteraction(Interaction* replacement) {
    installed() = replacement ? replacement : defaultInteraction();
}

void setDefaultInteraction(Interaction* interaction) {
    const bool wasDefault = installed() == defaultInteraction();
    defaultInteraction() = interaction ? interaction : quietInteraction();
    if (wasDefault)
        installed() = defaultInteraction();
}

ScriptedInteraction::ScriptedInteraction() : m_previous(&interaction()) {
    installInteraction(this);
}

ScriptedInteraction::~ScriptedInteraction() {
    installInteraction(m_previous);
}

int ScriptedInteraction::show(const Text& text, int flags, const Text& caption, int unanswered) {
    const ShownMessage shown{fromGbk(text), flags, fromGbk(caption)};
    messages.append(shown);
    if (m_whileShown)
        m_whileShown(shown);
    if (m_answers.empty())
        return unanswered;
    const int answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

int ScriptedInteraction::messageBox(const Text& text, int flags, const Text& caption) {
    return show(text, flags, caption, firstButton(flags));
}

void ScriptedInteraction::openUrl(const Text& url) {
    openedUrls.append(fromGbk(url));
}

void ScriptedInteraction::offer(const Text& text, const Text& caption,
                                std::function<void()> accepted) {
    if (show(text, MbYesNo | MbIconInformation, caption, AnswerNo) == AnswerYes && accepted)
        accepted();
}

void offer(const Text& text, const Text& caption, std::function<void()> accepted) {
    if (!programEnding())
        interaction().offer(text, caption, std::move(accepted));
}

int messageBox(const Text& text, int flags, const Text& caption) {
    // Once the program is ending no new box appears; the box counts as dismissed.
    if (programEnding())
        return dismissAnswer(flags);
    return interaction().messageBox(text, flags, caption);
}

int firstButton(int flags) {
    switch (flags & 0x0F) {
    case MbYesNo:
        return AnswerYes;
    default:
        return AnswerOk;
    }
}

int dismissAnswer(int flags) {
    switch (flags & 0x0F) {
    case MbOkCancel:
        return AnswerCancel;
    case MbYesNo:
        return AnswerNo;
    default:
        return AnswerOk;
    }
}

void processEvents() {
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void ThrottledPump::operator()() {
    const auto now = std::chrono::steady_clock::now();
    if (now - m_last >= std::chrono::milliseconds(8)) {
        m_last = now;
        processEvents();
    }
}

void openUrl(const Text& url) {
    interaction().openUrl(url);
}

} // namespace zv
