// The module that holds the web engine: the views of the manual. The program
// loads it the first time help opens (base/manualviews.h).
#include "base/manualviews.h"

#include <QApplication>
#include <QObject>
#include <QUrl>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {

// One profile for the manual, kept in memory: nothing of it goes to disk.
QWebEngineProfile* manualProfile() {
    static QWebEngineProfile* profile = [] {
        auto* p = new QWebEngineProfile(qApp);
        p->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        p->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        return p;
    }();
    return profile;
}

class WebEngineManualViews : public QObject, public zv::ManualViews {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZANVELO_MANUAL_VIEWS_IID)
    Q_INTERFACES(zv::ManualViews)

public:
    QWidget* createView(QWidget* parent) override {
        auto* view = new QWebEngineView(parent);
        auto* page = new QWebEnginePage(manualProfile(), view);
        view->setPage(page);
        // The middle of the five document font sizes.
        page->settings()->setFontSize(QWebEngineSettings::DefaultFontSize, 16);
        page->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        view->setZoomFactor(1.0);
        return view;
    }

    void open(QWidget* view, const QString& path, std::function<void()> loaded) override {
        auto* web = qobject_cast<QWebEngineView*>(view);
        if (!web)
            return;
        QObject::connect(web, &QWebEngineView::loadFinished, web,
                         [loaded = std::move(loaded)] { loaded(); });
        web->load(QUrl::fromLocalFile(path));
    }
};

} // namespace

#include "manualview.moc"
