// One table of entries as a player types them (a period and a number), good
// and malformed, for each front end: the core's parseEntry (of the typed
// text, as both front ends give it), zanvelo-cli add and the window's 确认输入
// all take them the same way.
#pragma once

#include "core/game/game.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTest>

struct EntryCase {
    const char* name;
    zv::Game game;
    QString period;
    QString number;
    QByteArray codes; // as stored; empty when refused
    QString message;  // the whole message when refused
};

inline QList<EntryCase> entryCases() {
    using zv::Game;
    const QString classic = QStringLiteral("期数或号码输入不正确：请检查后重试！");
    const QString shape =
        QStringLiteral("期数或号码输入不正确：新规则请输入5位期号，号码为6位前区"
                       "号码紧接后区号码0至14（123456+12输入12345612）。请检查后重试！");
    const QString back = QStringLiteral("后区号码不正确：后区号码为0至14。请检查后重试！");
    const QString zero =
        QStringLiteral("后区号码不正确：两位数的后区号码不以0开头（05请输入5）。请检查后重试！");
    const QString pl3 =
        QStringLiteral("期数或号码输入不正确：排列3请输入5位期号和3位号码。请检查后重试！");
    const QString pl5 =
        QStringLiteral("期数或号码输入不正确：排列5请输入5位期号和5位号码。请检查后重试！");
    return {
        {"classic: seven digits", Game::Classic, "15066", "1234567", "1234567", {}},
        {"classic: period of 4", Game::Classic, "1506", "1234567", {}, classic},
        {"classic: draw of 6", Game::Classic, "15066", "123456", {}, classic},
        {"classic: draw of 8", Game::Classic, "15066", "12345678", {}, classic},
        {"classic: both empty", Game::Classic, "", "", {}, classic},
        {"classic: dash in the period", Game::Classic, "15-66", "1234567", {}, classic},
        {"classic: dash in the draw", Game::Classic, "15066", "-234567", {}, classic},
        // A Chinese input method's full-width digits and plus are read as
        // their ASCII forms.
        {"classic: full-width digits",
         Game::Classic,
         QStringLiteral("1506６"),
         QStringLiteral("１２３４５６７"),
         "1234567",
         {}},
        {"new: full-width plus",
         Game::New,
         QStringLiteral("２０１０１"),
         QStringLiteral("１２３４５６＋１２"),
         "123456C",
         {}},
        {"pl3: full-width digits",
         Game::Pl3,
         QStringLiteral("２６２６７"),
         QStringLiteral("１２１"),
         "121",
         {}},
        {"classic: letters", Game::Classic, "15066", "12345ab", {}, classic},
        {"new: back 7", Game::New, "20101", "1234567", "1234567", {}},
        {"new: back 12", Game::New, "20101", "12345612", "123456C", {}},
        {"new: back 10", Game::New, "20101", "12345610", "123456A", {}},
        {"new: back 14", Game::New, "20101", "12345614", "123456E", {}},
        {"new: back 0", Game::New, "20101", "0000000", "0000000", {}},
        {"new: as printed, 123456+12", Game::New, "20101", "123456+12", "123456C", {}},
        {"new: as printed, 123456+7", Game::New, "20101", "123456+7", "1234567", {}},
        {"new: as printed without a back number", Game::New, "20101", "123456+", {}, shape},
        {"new: as printed, back 15", Game::New, "20101", "123456+15", {}, back},
        {"new: two pluses", Game::New, "20101", "123456++12", {}, shape},
        {"classic: a plus", Game::Classic, "15066", "123456+7", {}, classic},
        {"new: back 15", Game::New, "20101", "12345615", {}, back},
        {"new: back 99", Game::New, "20101", "12345699", {}, back},
        {"new: leading zero 05", Game::New, "20101", "12345605", {}, zero},
        {"new: leading zero 00", Game::New, "20101", "12345600", {}, zero},
        {"new: six characters", Game::New, "20101", "123456", {}, shape},
        {"new: nine characters", Game::New, "20101", "123456121", {}, shape},
        {"new: a dash", Game::New, "20101", "12345-12", {}, shape},
        {"new: a letter", Game::New, "20101", "1234561a", {}, shape},
        {"new: period of 4", Game::New, "2010", "1234567", {}, shape},
        {"pl3: three digits", Game::Pl3, "26267", "121", "121", {}},
        {"pl3: leading zeros", Game::Pl3, "26267", "007", "007", {}},
        {"pl3: four digits", Game::Pl3, "26267", "1234", {}, pl3},
        {"pl3: two digits", Game::Pl3, "26267", "12", {}, pl3},
        {"pl3: a letter", Game::Pl3, "26267", "12a", {}, pl3},
        {"pl3: a plus", Game::Pl3, "26267", "12+3", {}, pl3},
        {"pl3: period of 4", Game::Pl3, "2626", "121", {}, pl3},
        {"pl5: five digits", Game::Pl5, "26267", "12172", "12172", {}},
        {"pl5: three digits", Game::Pl5, "26267", "121", {}, pl5},
        {"pl5: seven digits", Game::Pl5, "26267", "1217200", {}, pl5},
    };
}

// The table as the rows of a data function; refusedOnly keeps the refused rows.
inline void addEntryRows(bool refusedOnly) {
    QTest::addColumn<int>("game");
    QTest::addColumn<QString>("period");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QByteArray>("codes");
    QTest::addColumn<QString>("message");
    for (const EntryCase& c : entryCases())
        if (!refusedOnly || c.codes.isEmpty())
            QTest::newRow(c.name) << int(c.game) << c.period << c.number << c.codes << c.message;
}
