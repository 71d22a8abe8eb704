// Stand-ins of the two public results sources on loopback, in the forms their
// clients document: the official history service's JSON pages and the other
// site's XML list, both newest first, served from the real history.
#pragma once

#include "loopback_server.h"

#include <QFile>
#include <QList>
#include <QMap>
#include <QString>
#include <condition_variable>
#include <optional>

class ResultsSources {
public:
    // A draw as both sources list it: the period and seven numbers.
    struct Draw {
        QByteArray period;
        QList<QByteArray> numbers;
        QByteArray day = {}; // the day both sources give (a fixed one where empty)
    };

    // Every draw of the history files of both games of 七星彩 (or of the
    // files named), newest first.
    static QList<Draw> history(const QString& folder,
                               const QList<const char*>& files = {"/qxc-2004-2020.csv",
                                                                  "/qxc-2020-now.csv"}) {
        QList<Draw> draws;
        for (const char* name : files) {
            QFile file(folder + name);
            file.open(QIODevice::ReadOnly);
            file.readLine(); // the header
            while (!file.atEnd()) {
                const QList<QByteArray> fields = file.readLine().trimmed().split(',');
                Draw draw{fields[0], {}};
                for (char digit : fields[1])
                    draw.numbers << QByteArray(1, digit);
                if (fields.size() == 3)
                    draw.numbers << fields[2];
                draws.prepend(draw);
            }
        }
        return draws;
    }

    // The sources of one game: its gameNo at the official service, its list
    // at the other site (七星彩's by default).
    explicit ResultsSources(QList<Draw> draws, QByteArray gameNo = "04",
                            const std::string& list = "qxc")
        : m_draws(std::move(draws)), m_gameNo(std::move(gameNo)) {
        m_server.routes().Get("/gateway/lottery/getHistoryPageListV1.qry",
                              [this](const httplib::Request& req, httplib::Response& res) {
                                  waitAtGate();
                                  std::lock_guard<std::mutex> g(m_lock);
                                  ++officialRequests;
                                  answerOfficial(req, res);
                              });
        m_server.routes().Get("/static/info/kaijiang/xml/" + list + "/list.xml",
                              [this](const httplib::Request&, httplib::Response& res) {
                                  std::lock_guard<std::mutex> g(m_lock);
                                  ++fiveHundredRequests;
                                  answerFiveHundred(res);
                              });
        m_server.start();
    }

    // A gate left closed is opened, so that the server can stop.
    ~ResultsSources() {
        openGate();
        m_server.stop();
    }

    QByteArray base() const { return m_server.url(""); }

    // What the tests change: the draws of each source, the page size the
    // official service uses whatever is asked (0: as asked), and answers
    // that replace the documented ones.
    QList<Draw> officialDraws() const { return m_official.value_or(m_draws); }
    void setOfficialDraws(QList<Draw> draws) { m_official = std::move(draws); }
    void setFiveHundredDraws(QList<Draw> draws) { m_fiveHundred = std::move(draws); }
    // A case of a table: each source's draws where given, a body in place of
    // the official service's answers where given.
    void serveCase(const QList<Draw>& official, const QList<Draw>& fiveHundred,
                   const QByteArray& officialAnswer) {
        if (!official.isEmpty())
            setOfficialDraws(official);
        if (!fiveHundred.isEmpty())
            setFiveHundredDraws(fiveHundred);
        officialBody = officialAnswer;
    }
    int forcedPageSize = 0;
    QByteArray officialBody;    // served as it is when set
    QByteArray fiveHundredBody; // served as it is when set
    int officialRequests = 0;
    int fiveHundredRequests = 0;

    // Holds the official service's answers until opened (or the sources
    // go): a slow network, for what the window does meanwhile.
    void closeGate() {
        std::lock_guard<std::mutex> g(m_gateLock);
        m_gateOpen = false;
    }
    void openGate() {
        {
            std::lock_guard<std::mutex> g(m_gateLock);
            m_gateOpen = true;
        }
        m_gate.notify_all();
    }

    // The official requests that came while the gate was closed (each waits).
    int heldAtGate() {
        std::lock_guard<std::mutex> g(m_gateLock);
        return m_heldAtGate;
    }

private:
    void waitAtGate() {
        std::unique_lock<std::mutex> g(m_gateLock);
        if (!m_gateOpen)
            ++m_heldAtGate;
        m_gate.wait(g, [this] { return m_gateOpen; });
    }

    void answerOfficial(const httplib::Request& req, httplib::Response& res) {
        if (!officialBody.isEmpty()) {
            res.set_content(officialBody.toStdString(), "application/json");
            return;
        }
        if (req.get_param_value("gameNo") != m_gameNo.toStdString()) {
            res.set_content("{\"success\": \"false\", \"errorCode\": \"10002\", "
                            "\"errorMessage\": \"no such game\", \"value\": {}}",
                            "application/json");
            return;
        }
        const QList<Draw> draws = m_official.value_or(m_draws);
        const int asked = std::stoi(req.get_param_value("pageSize"));
        const int size = forcedPageSize > 0 ? forcedPageSize : asked;
        const int page = std::stoi(req.get_param_value("pageNo"));
        const int pages = (int(draws.size()) + size - 1) / size;
        QByteArray list;
        for (int i = (page - 1) * size; i < std::min<int>(int(draws.size()), page * size); ++i) {
            const Draw& d = draws[i];
            list += QByteArray(list.isEmpty() ? "" : ", ") + "{\"lotteryDrawNum\": \"" + d.period +
                    "\", \"lotteryDrawResult\": \"" + d.numbers.join(' ') +
                    "\", \"lotteryDrawTime\": \"" + (d.day.isEmpty() ? "2026-08-21" : d.day) +
                    "\", \"poolBalanceAfterdraw\": \"0\"}";
        }
        const QByteArray body =
            "{\"success\": \"true\", \"errorCode\": \"0\", \"errorMessage\": \"处理成功\", "
            "\"value\": {\"list\": [" +
            list + "], \"pageNo\": " + QByteArray::number(page) +
            ", \"pageSize\": " + QByteArray::number(size) +
            ", \"pages\": " + QByteArray::number(pages) +
            ", \"total\": " + QByteArray::number(draws.size()) + "}}";
        res.set_content(body.toStdString(), "application/json");
    }

    void answerFiveHundred(httplib::Response& res) {
        if (!fiveHundredBody.isEmpty()) {
            res.set_content(fiveHundredBody.toStdString(), "text/xml");
            return;
        }
        QByteArray body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<xml>\n";
        for (const Draw& d : m_fiveHundred.value_or(m_draws))
            body += "<row expect=\"" + d.period + "\" opencode=\"" + d.numbers.join(',') +
                    "\" opentime=\"" + (d.day.isEmpty() ? "2026-06-23" : d.day) + " 21:25:00\"/>\n";
        res.set_content((body + "</xml>\n").toStdString(), "text/xml");
    }

    LoopbackServer m_server;
    std::mutex m_lock;
    QList<Draw> m_draws;
    QByteArray m_gameNo;
    std::optional<QList<Draw>> m_official, m_fiveHundred;
    std::mutex m_gateLock;
    std::condition_variable m_gate;
    bool m_gateOpen = true;
    int m_heldAtGate = 0;
};
