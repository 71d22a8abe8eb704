// Outer sizes of framed windows as the layout gives them: the frame and title
// bar of the system the layout was made on are part of them.
#pragma once

#include <QMargins>
#include <QSize>
#include <functional>

class QLineEdit;
class QWidget;

namespace zv::ui {

// Left, top, right and bottom of a fixed border with a title bar.
inline constexpr QMargins NominalFrame{3, 22, 3, 3};

inline QSize clientSizeOf(QSize outer) {
    return outer.shrunkBy(NominalFrame);
}
inline QSize outerSizeOf(QSize client) {
    return client.grownBy(NominalFrame);
}

// Clears a box the player can type into that holds text; false when there is
// none to clear.
bool clearTypedText(QLineEdit* edit);
// Closes the window when Esc is pressed in it, unless there is typed text:
// Esc then clears it and the window stays. `clearTyped` clears the window's
// typed text and says whether there was any; by default, the box in focus.
void closeOnEscape(QWidget* window, const std::function<bool()>& clearTyped = {});
// A window of its own beside the main window (help, the trend chart, the
// backtest): deleted once closed, with minimise, maximise and close buttons,
// and closed by Esc.
void makeSideWindow(QWidget* window);

// Places a window so that its outer rectangle, frame included, is centred on the screen.
void centreOnScreen(QWidget* window, QSize outer, QMargins frame = NominalFrame);

} // namespace zv::ui
