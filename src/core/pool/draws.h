// The pool's rules and texts, free of any window: shared by the main
// window's handlers and by zanvelo-cli.
#pragma once

#include "core/base/text.h"
#include "core/game/calendar.h"
#include "core/game/game.h"
#include "core/store/historystore.h"
#include "core/store/messages.h"

#include <QList>
#include <functional>

namespace zv::pool {

// Messages and captions of the pool.
QString
fetchErrorMessage(); // 往期号码获取失败：没有读到任何号码，号库未作任何改动。请检查网络连接后重试！
QString errorCaption();   // 错误：
QString successCaption(); // 成功：
QString addedMessage();   // 号码已成功添加！
QString removedMessage(); // 号码已成功删除！
// 删除第26268期 121？: the draw that 清除上期号 would delete, named.
QString deleteQuestion(const DrawRecord& newest, Game game);
QString emptyPoolRemoval(); // 号库中没有号码可以删除。号库未作任何改动。
// The newest draw is no longer the one the player was asked about.
QString newestChangedMessage(const Text& asked, const Text& newest);
QString deleteQuestionCaption();     // 注意：
QString fetchDoneMessage(int count); // 往期号码输入完成！共输入N期号码。
QString fetchDoneCaption();          // 输入完成

// Replacing the whole pool: the question the window asks when the new pool
// holds fewer draws than the pool, and zanvelo-cli's refusal without --force.
QString shrinkQuestion(int newDraws, int poolDraws);
QString shrinkRefusal(const QString& command, int newDraws, int poolDraws);
// 已恢复上一个号库：共N期号码。被替换的号库已保存为备份，可以再次恢复。
QString restoredMessage(int draws);
// 没有可以恢复的号库备份：只有导入、自动获取等替换整个号库的操作才会留下备份。
QString noBackupMessage();
// The update from the results sources: refused (why), up to date, done.
QString updateRefusedMessage(const QString& why);
QString upToDateMessage(const Text& newest);
// `filled`: how many of the added draws fill the pool's gaps.
QString updatedMessage(int added, const Text& newest, int filled = 0);
// What an update says when days.csv could not be read (the draws are kept).
QString daysNotKeptNote();
// The message of an add that filled a period the pool lacked.
QString filledMessage(const Text& period);
// The built-in history: its question at a first start, and its message.
QString builtinQuestion(int draws);
// The way to more draws, told where a pool is too short: the built-in
// history, and the update where the game is still drawn.
QString shortPoolWay(Game game, int held, bool updates);
QString builtinLoadedMessage(int draws);

// An entry as typed into the period box and the number box (or given to
// zanvelo-cli add), in the form of the game's row: 排列3, 排列5 and the
// classic game take as many digits as they have positions; the new game the six
// front digits followed by the back number 0 to 14, 7 or 8 characters
// (1234567 is 123456 and 7, 12345612 is 123456 and 12), kept as six digits
// and the back number's character (0-9, A-E).
struct Entry {
    DrawRecord draw; // when error is empty
    QString error;   // the message of a refused entry
};
Entry parseEntry(const Text& period, const Text& number, Game game);

// Why the calendar refuses a period as a draw held at `now`: none of the
// game's periods (or one whose day it cannot give), or not drawn yet (named
// with its day); empty when it is one. Every way into the pool asks it.
QString calendarRefusal(const calendar::Calendar& calendar, const Text& period,
                        const QDateTime& now);
// The refusals of an add: a period that is none of the game's, one the pool
// holds, one older than its oldest, one whose draw is not held yet; and the
// draws of the calendar an add would leave out (the front end adds how to go on).
QString notAPeriodMessage(const Text& period, Game game);
QString alreadyStoredMessage(const Text& period, const Text& newest);
QString olderMessage(const Text& period, const Text& oldest);
QString notHeldMessage(const calendar::Draw& draw, const QDateTime& drawTime);
QString gapMessage(const Text& period, const Text& newest, int skipped);

// "号库数量：" and the pool size; "号库数量：无法读取" for a pool that cannot be read.
QString poolSizeCaption(int size);
QString unreadablePoolCaption();
// "上期号码(" + period + "期)：" (the digits follow).
QString lastDrawCaptionHead(const Text& period);
// "第" + period + "期  " + the number (numberText).
QString listRowText(const Text& period, const Text& digits, Game game);

// The newest draws, newest first, a line each: "26266期 10-07  121  和值4 跨度2
// 组三" (the day when the calendar knows it, "约" before an estimated one; the
// form for three digits). What a short grid shows in the room it leaves.
QStringList recentDrawLines(const History& history, const calendar::Calendar& calendar, int count);

// Builds the rows of the pool list, newest first, field by field as the list
// filling does: after each field and after each row `step` runs and may stop
// the filling by returning false. `row` gets each row.
void buildPoolRows(const History& history, const std::function<void(const QString&)>& row,
                   const std::function<bool()>& step = {});

} // namespace zv::pool
