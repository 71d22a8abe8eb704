#include "cli/command.h"

#include "core/pool/draws.h"
#include "core/report/bets.h"
#include "core/store/messages.h"

#include <algorithm>
#include <atomic>
#include <csignal>

namespace zv::cli {

namespace {

std::atomic<bool> interrupted{false};

extern "C" void noteInterruption(int) {
    interrupted.store(true);
}

} // namespace

Interruption::Interruption() {
    interrupted.store(false);
    m_before = std::signal(SIGINT, noteInterruption);
}

Interruption::~Interruption() {
    std::signal(SIGINT, m_before == SIG_ERR ? SIG_DFL : m_before);
}

bool Interruption::asked() {
    return interrupted.load();
}

int fail(QTextStream& err, const QString& message, int status) {
    // Quoted input keeps to the line and never reaches the terminal as a command.
    err << "zanvelo-cli: " << printable(message) << '\n';
    return status;
}

int usage(QTextStream& err, const QString& message) {
    return fail(err, message + QStringLiteral("（见 --help）"), 2);
}

int Context::fail(const QString& message, int status) {
    return cli::fail(err, message, status);
}

int Context::usage(const QString& message) {
    return cli::usage(err, message);
}

int Context::shortPool(const QString& message, const History& history, int status) {
    const GameRules& rules = rulesOf(game);
    err << message << '\n'
        << QStringLiteral(
               "号库中有%1期%2的号码。zanvelo-cli --game %3 import --builtin 载入内置的"
               "全部开奖号码；--game 选择彩种：classic（七星彩，2020年以前）、new（七星彩）、"
               "pl3（排列3）、pl5（排列5）。\n")
               .arg(history.size())
               .arg(QString::fromUtf8(rules.menuName), QString::fromLatin1(rules.key));
    return status;
}

int Context::report(const pool::Outcome& outcome, const QString& done) {
    if (!outcome.ok())
        return fail(outcome.message);
    out << done << '\n';
    return 0;
}

std::optional<History> Context::readPool(int* status, unsigned files) {
    store::PoolRead read = store::readPool(site, files);
    if (read.ok())
        return std::move(read.history);
    *status = fail(store::readErrorMessage(read));
    return std::nullopt;
}

bool Context::parseOptions(const QString& command, const QStringList& args,
                           const QList<QCommandLineOption>& options, QCommandLineParser& parser,
                           const QString& takes, int* status, bool positional) {
    parser.addOptions(options);
    // Options first, then "--" and the words: a word such as -234567 is the
    // player's, never an option.
    QStringList given, words;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& token = args[i];
        if (!token.startsWith(QLatin1String("--")) || token == QLatin1String("--")) {
            words << token;
            continue;
        }
        given << token;
        const QString name = token.mid(2).section(QLatin1Char('='), 0, 0);
        const bool takesValue =
            std::any_of(options.begin(), options.end(), [&](const QCommandLineOption& o) {
                return o.names().contains(name) && !o.valueName().isEmpty();
            });
        if (takesValue && !token.contains(QLatin1Char('='))) {
            if (i + 1 == args.size()) { // the option's value is missing
                *status = usage(command + QStringLiteral(" 只接受 ") + takes);
                return false;
            }
            given << args[++i];
        }
    }
    if (parser.parse(QStringList{command} + given + QStringList{QStringLiteral("--")} + words) &&
        (positional || parser.positionalArguments().isEmpty()))
        return true;
    *status = usage(command + QStringLiteral(" 只接受 ") + takes);
    return false;
}

bool Context::jsonOnly(const QString& command, const QStringList& args, bool* json, int* status) {
    QCommandLineParser parser;
    const QCommandLineOption jsonOption(QStringLiteral("json"));
    if (!parseOptions(command, args, {jsonOption}, parser, QStringLiteral("--json"), status))
        return false;
    *json = parser.isSet(jsonOption);
    return true;
}

int Context::refuseShrinking(const QString& command, const pool::Outcome& outcome) {
    return fail(pool::shrinkRefusal(command, outcome.draws, outcome.poolDraws));
}

void tellDrawnBets(Context& c, const pool::Outcome& outcome) {
    for (const QString& line : report::drawNotices(outcome.drawn))
        c.out << line << '\n';
}

} // namespace zv::cli
