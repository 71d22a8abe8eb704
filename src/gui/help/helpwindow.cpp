#include "gui/help/helpwindow.h"

#include "gui/help/document.h"
#include "gui/help/manualview.h"
#include "gui/widgets/framedwindow.h"
#include "gui/widgets/widgets.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWheelEvent>

namespace zv::ui {

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("HelpWindow"));
    makeSideWindow(this);
    resize(clientSizeOf(LaidOutSize));

    m_view = new ManualView(this);
    m_view->setObjectName(QStringLiteral("超文本浏览框1"));
    m_view->setGeometry(0, 0, 728, 440);

    // The empty label in front of the document: only the strip at its right
    // edge, where the scroll bar is, reaches the view.
    m_cover = new TransparentLabel(this);
    m_cover->setObjectName(QStringLiteral("透明标签1"));
    m_cover->setGeometry(0, 0, 488, 256);
    m_cover->raise();
    m_cover->installEventFilter(this);
    applyLayoutRule();

    centreOnScreen(this, LaidOutSize);
    m_shown = help::showHelpDocument(this, m_view);
}

QSize HelpWindow::outerSize() const {
    return outerSizeOf(size());
}

void HelpWindow::applyLayoutRule() {
    const QSize outer = outerSize();
    const QRect view(0, 0, outer.width() - 4, outer.height() - 36);
    m_view->setGeometry(view);
    m_cover->setGeometry(0, 0, view.width() - 18, view.height());
}

void HelpWindow::resizeEvent(QResizeEvent* event) {
    // The border is fixed: only maximising and restoring change the size.
    const bool normal =
        !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
    if (normal && size() != clientSizeOf(LaidOutSize)) {
        resize(clientSizeOf(LaidOutSize));
        return;
    }
    QWidget::resizeEvent(event);
    applyLayoutRule();
}

void HelpWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        applyLayoutRule();
}

bool HelpWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_cover || event->type() != QEvent::Wheel)
        return QWidget::eventFilter(watched, event);
    // The document takes the wheel at the same place on the screen.
    const auto* wheel = static_cast<QWheelEvent*>(event);
    QWidget* viewport = m_view->viewport();
    QWheelEvent passed(viewport->mapFromGlobal(wheel->globalPosition()), wheel->globalPosition(),
                       wheel->pixelDelta(), wheel->angleDelta(), wheel->buttons(),
                       wheel->modifiers(), wheel->phase(), wheel->inverted(), wheel->source(),
                       wheel->pointingDevice());
    QCoreApplication::sendEvent(viewport, &passed);
    return true;
}

} // namespace zv::ui
