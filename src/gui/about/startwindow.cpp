#include "gui/about/startwindow.h"

namespace zv::ui {

StartWindow::StartWindow(std::function<void()> created) {
    setObjectName(QStringLiteral("StartWindow"));
    // The product page is requested without a view (help::requestProductPage),
    // so the place of the view holds an empty widget: the program starts
    // without the web engine.
    auto* view = new QWidget(this);
    view->setObjectName(QStringLiteral("超文本浏览框1"));
    view->setGeometry(0, 0, 8, 0);
    if (created)
        created();
}

} // namespace zv::ui
