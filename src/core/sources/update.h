// Bringing a pool up to date from the two public results sources, checked
// draw by draw before anything is stored; and the built-in history.
//
// The official history service answers pages of JSON, newest first:
//   GET {base}/gateway/lottery/getHistoryPageListV1.qry?gameNo=04&provinceId=0
//       &pageSize=S&isVerify=1&pageNo=K
//   {"success": "true", "errorCode": "0", "value": {"list": [{"lotteryDrawNum":
//    "26096", "lotteryDrawResult": "1 4 2 6 9 5 5", ...}, ...], "pages": 113, ...}}
// The other results site lists every draw in one XML document, newest first:
//   GET {base}/static/info/kaijiang/xml/qxc/list.xml
//   <row expect="26071" opencode="4,7,9,6,3,5,7" opentime="..."/>
// From period 20100 on, the last number of a 七星彩 draw is the back number,
// 0 to 14. 排列3 and 排列5 come from the same two sources, with their own
// gameNo and list, three or five digits a draw.
#pragma once

#include "core/base/net.h"
#include "core/base/text.h"
#include "core/game/calendar.h"
#include "core/game/game.h"
#include "core/game/history.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <functional>
#include <optional>

namespace zv::pool {

enum class Source { Official, FiveHundred };
inline constexpr const char* OfficialBase = "https://webapi.sporttery.cn";
inline constexpr const char* FiveHundredBase = "https://kaijiang.500.com";
inline constexpr int OfficialPageSize = 100;

// The source's name as the messages give it: 中国体彩网, 500彩票网.
QString sourceName(Source source);
// The addresses of a game's draws: the official service's page (gameNo 04
// for 七星彩, 35 for 排列3, 350133 for 排列5) and the results site's list
// (qxc, pls, plw).
Text officialPageAddress(const Text& base, Game game, int pageSize, int pageNo);
Text fiveHundredAddress(const Text& base, Game game);

// A draw as a source lists it, its values as the store keeps them, and the
// day the source gives for it (invalid where it gives none).
struct SourceDraw {
    Text period;
    Text codes;
    QDate date;
    // The same draw: the same period and values (the day is told beside it).
    bool operator==(const SourceDraw& o) const { return period == o.period && codes == o.codes; }
};
// What a source's answer held: its draws, newest first, or what is wrong
// with it (not the documented form, an error code, a draw that is not one).
struct SourceAnswer {
    QList<SourceDraw> draws;
    int pages = 1; // the official service's page count
    QString problem;
};
// A game's answers: the draws in the form of the game's list (a list shared by
// the two games of 七星彩 gives each draw in the form of its period's game).
SourceAnswer parseOfficialPage(const Bytes& body, Game game);
SourceAnswer parseFiveHundredList(const Bytes& body, Game game);
// The numbers of a draw ("01 4 2 6 9 5 12", "2 1 1", or with commas) as the
// store keeps them; nullopt (with the reason) when they are not a draw of
// the game (of that period's game where two share a list).
std::optional<Text> drawCodes(Game game, const Text& period, const QList<Text>& numbers,
                              QString* problem);

// The sources asked: "official", "500" or "all" (both), each at its own base
// address or all at the one given; nullopt for any other name.
std::optional<QList<std::pair<Source, Text>>> sourcesFor(const QString& which, const Text& base);

// What an update found: the draws the pool lacks, oldest first, what it says
// of a source that failed, or why it refuses (then nothing is stored).
struct UpdatePlan {
    QList<DrawRecord> added;
    QMap<int, QDate> days; // the days the sources gave for them that the calendar takes
    QStringList notes;
    QString refusal;
    Text newest; // the pool's newest period after the update
};
// Gets a page within the limits given: what a GET of the address brought (a
// body alone is an answer that came).
using Fetch = std::function<FetchAnswer(const Text& address, const FetchLimits& limits)>;
// How long an update may ask the sources, in all.
inline constexpr int UpdateBudgetMs = 60'000;
// Asks the sources (each at its base address) for the draws of the game the
// pool lacks: those newer than its newest and those missing between its
// oldest and its newest (the official service page by page, down to the
// oldest of them, at most the pages they need and three more; within
// budgetMs in all). Checks them: every period of five digits, one of the
// game's and drawn by `now` on the calendar, every value in its range; no
// period missing between the pool's newest and the newest listed (the turn
// of a year by the calendar); the pool's newest listed by the source; two
// sources agreeing on every draw they both list. A source that cannot be read
// while another can is left out, with a note; when none can, the update is
// refused. `held`: the pool's periods, strictly ascending.
UpdatePlan planUpdate(const QList<int>& held, Game game,
                      const QList<std::pair<Source, Text>>& sources, const Fetch& fetch,
                      const calendar::Calendar& calendar, const QDateTime& now,
                      int budgetMs = UpdateBudgetMs);

// The built-in history of a game: every draw from the official results
// history, as CSV (resources/history).
QByteArray builtinHistory(Game game);

} // namespace zv::pool
