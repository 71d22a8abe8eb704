// The settings the window and zanvelo-cli share (core/base/settings.h):
// shown, or one of them set.
#include "cli/command.h"

#include "core/base/settings.h"
#include "core/game/choice.h"

namespace zv::cli {

namespace {

int settingsCommand(Context& c, const QStringList& args) {
    QCommandLineParser parser;
    int status = 0;
    if (!c.parseOptions(QStringLiteral("settings"), args, {}, parser,
                        QStringLiteral("设置的名称和值"), &status, true))
        return status;
    const QStringList words = parser.positionalArguments();
    if (words.isEmpty()) {
        c.out << settings::GameKey << ' ' << gameKey(chosenGame()) << '\n'
              << settings::UpdateAtStartKey << ' '
              << (settings::value(settings::UpdateAtStartKey, true).toBool() ? "true" : "false")
              << '\n';
        return 0;
    }
    if (words.size() != 2)
        return c.usage(QStringLiteral("settings 只接受一项设置的名称和值"));
    if (const QString problem = settings::problem(); !problem.isEmpty())
        return c.fail(problem);
    if (words[0] == QLatin1String(settings::GameKey)) {
        const std::optional<Game> game = gameFromKey(words[1]);
        if (!game)
            return c.fail(QStringLiteral("game 取 %1，不是“%2”").arg(gameKeysText(), words[1]), 2);
        saveChosenGame(*game);
        return 0;
    }
    if (words[0] == QLatin1String(settings::UpdateAtStartKey)) {
        if (words[1] != QLatin1String("true") && words[1] != QLatin1String("false"))
            return c.fail(QStringLiteral("updateAtStart 取 true 或 false，不是“%1”").arg(words[1]),
                          2);
        settings::setValue(settings::UpdateAtStartKey, words[1] == QLatin1String("true"));
        return 0;
    }
    return c.fail(QStringLiteral("没有“%1”这项设置：设置有 game 和 updateAtStart").arg(words[0]),
                  2);
}

} // namespace

QList<Command> settingsCommands() {
    return {
        {QStringLiteral("settings"),
         QStringLiteral(
             "  settings [名称 值]      列出与窗口共用的设置，或改一项：game（彩种，classic、\n"
             "                          new、pl3 或 pl5）、updateAtStart（启动时自动更新，true\n"
             "                          或 false）\n"),
         false, settingsCommand}};
}

} // namespace zv::cli
