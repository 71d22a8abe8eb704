// What zanvelo-cli prints of each analysis: a text table, and the --json
// form (core/base/json.h). The window shows the same figures.
#pragma once

#include "core/base/json.h"
#include "core/engine/backtest.h"
#include "core/engine/omission.h"
#include "core/engine/recommendation.h"
#include "core/engine/ticket.h"
#include "core/game/calendar.h"
#include "core/game/game.h"
#include "core/slip/slip.h"

#include <QByteArray>
#include <QString>

namespace zv::report {

// The object every --json output of a game starts with: "game" first, for
// the games whose outputs name it.
inline Json gameObject(Game game) {
    const GameRules& rules = rulesOf(game);
    Json json = Json::object();
    if (rules.jsonNaming != JsonNaming::None)
        json.add("game", rules.key);
    return json;
}

// recommend: the grid as the window shows it after a click on 推荐号码.
QString recommendationTable(const engine::Recommendation& r);
QByteArray recommendationJson(const engine::Recommendation& r);
// omission: per position and value its count, current, longest and average run.
QString omissionText(const engine::OmissionTable& table);
QByteArray omissionJson(const engine::OmissionTable& table);
// backtest: the hits beside chance, the prizes and the stake.
QString backtestText(const engine::Backtest& b);
QByteArray backtestJson(const engine::Backtest& b);
// ticket: the prizes a ticket would have won.
QString ticketText(const engine::TicketCheck& check);
// What the ticket's bets cost over the draws checked and won, beside chance:
// "每期 10 注，7741 期共投入 154820 元；固定奖金合计 … 元（随机购买同样注数的期望 … 元）".
// The same words in zanvelo-cli ticket and the 对奖 window.
QString ticketMoneyText(const engine::TicketCheck& check);
QByteArray ticketJson(const engine::TicketCheck& check);
// slip: the summary line, and the tickets where asked for.
QString slipText(const slip::Slip& s, long long full, long long count, bool tickets);
QByteArray slipJson(const slip::Slip& s, long long full, long long count, bool tickets);
// backtest --slip: the slip's tickets over the past draws, beside chance.
QString slipBacktestText(const slip::SlipBacktest& b);
QByteArray slipBacktestJson(const slip::SlipBacktest& b);
// calendar: the draw on sale, the next ones, the pool's newest and what it
// lacks; calendar --period: the day of one period.
QString calendarText(Game game, const calendar::Outlook& outlook);
QByteArray calendarJson(Game game, const QDateTime& now, const calendar::Outlook& outlook);
QString periodDayText(Game game, const calendar::Draw& draw);
QByteArray periodDayJson(Game game, const calendar::Draw& draw);

} // namespace zv::report
