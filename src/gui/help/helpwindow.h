// The window that shows the manual.
#pragma once

#include <QWidget>

namespace zv::ui {

class ManualView;
class TransparentLabel;

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize LaidOutSize{732, 467};
    explicit HelpWindow(QWidget* parent = nullptr);

    // False when the document could not be shown (the window is then closed).
    bool documentShown() const { return m_shown; }
    // The manual's HTML view.
    ManualView* view() const { return m_view; }
    // The outer size, frame and title bar included.
    QSize outerSize() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    // The wheel over the label in front of the document scrolls the document.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyLayoutRule();

    ManualView* m_view = nullptr;
    TransparentLabel* m_cover = nullptr;
    bool m_shown = false;
};

} // namespace zv::ui
