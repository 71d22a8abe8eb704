// The HTML view of the manual lives in a module of its own (the web engine
// with it), loaded the first time help opens: the program starts without the
// web engine and its memory.
#pragma once

#include <QWidget>
#include <QtPlugin>
#include <functional>

namespace zv {

// What the module offers.
class ManualViews {
public:
    virtual ~ManualViews() = default;
    // A new view for a manual, a child of parent, with the view settings of
    // the help window (a profile kept in memory, no new windows).
    virtual QWidget* createView(QWidget* parent) = 0;
    // Opens the local file in the view; loaded runs once it has loaded (or failed to).
    virtual void open(QWidget* view, const QString& path, std::function<void()> loaded) = 0;
};

// The views of the module zanvelo-manualview, loaded on the first call
// (base/modules.h); nullptr when it cannot be loaded.
ManualViews* manualViews();

} // namespace zv

#define ZANVELO_MANUAL_VIEWS_IID "org.zanvelo.ManualViews/1"
Q_DECLARE_INTERFACE(zv::ManualViews, ZANVELO_MANUAL_VIEWS_IID)
