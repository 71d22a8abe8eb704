#include "core/base/interaction.h"

#include "core/base/program.h"

namespace zv {

namespace {

// Shows nothing and opens nothing: every box counts as dismissed.
class QuietInteraction final : public Interaction {
public:
    Answer messageBox(const QString&, MessageFlags flags, const QString&) override {
        return dismissAnswer(flags);
    }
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

void offer(const QString& text, const QString& caption, std::function<void()> accepted) {
    if (!programEnding())
        interaction().offer(text, caption, std::move(accepted));
}

Answer messageBox(const QString& text, MessageFlags flags, const QString& caption) {
    // Once the program is ending no new box appears; the box counts as dismissed.
    if (programEnding())
        return dismissAnswer(flags);
    return interaction().messageBox(text, flags, caption);
}

Answer defaultButton(MessageFlags flags) {
    if (flags & MbDefaultSecond)
        return dismissAnswer(flags);
    switch (buttonsOf(flags)) {
    case MessageFlag::YesNo:
        return AnswerYes;
    default:
        return AnswerOk;
    }
}

Answer dismissAnswer(MessageFlags flags) {
    switch (buttonsOf(flags)) {
    case MessageFlag::OkCancel:
        return AnswerCancel;
    case MessageFlag::YesNo:
        return AnswerNo;
    default:
        return AnswerOk;
    }
}

void notice(const QString& text, const QString& caption) {
    interaction().notice(text, caption);
}

QString openFileName(const QString& caption, const QString& suffix) {
    return interaction().openFileName(caption, suffix);
}

QString saveFileName(const QString& caption, const QString& suggested) {
    return interaction().saveFileName(caption, suggested);
}

void openUrl(const Text& url) {
    interaction().openUrl(url);
}

} // namespace zv
