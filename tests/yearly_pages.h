// The results service's yearly listing pages on loopback: a page for each
// year it is given (asked for as d=YEAR-01-01), 404 for any other year and
// 400 for a date that is not the first of January. It counts the requests of
// each year.
#pragma once

#include "loopback_server.h"

#include <QByteArray>
#include <QMap>
#include <mutex>

class YearlyPages {
public:
    explicit YearlyPages(QMap<int, QByteArray> pages) : m_pages(std::move(pages)) {
        server.routes().Get(
            "/lottery/draw/list/2", [this](const httplib::Request& req, httplib::Response& res) {
                const QByteArray d = QByteArray::fromStdString(req.get_param_value("d"));
                const int year = d.left(4).toInt();
                std::lock_guard<std::mutex> g(m_lock);
                ++m_requests[year];
                if (!d.endsWith("-01-01")) {
                    res.status = 400;
                } else if (m_pages.contains(year)) {
                    res.set_content(m_pages[year].toStdString(), "text/html");
                } else {
                    res.status = 404;
                    res.set_content("<html>no such page</html>", "text/html");
                }
            });
        server.start();
    }

    QByteArray url() const { return server.url(""); }
    // The requests so far, by year.
    QMap<int, int> requests() {
        std::lock_guard<std::mutex> g(m_lock);
        return m_requests;
    }

    LoopbackServer server;

private:
    std::mutex m_lock;
    QMap<int, QByteArray> m_pages;
    QMap<int, int> m_requests;
};
