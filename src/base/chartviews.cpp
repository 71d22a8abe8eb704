#include "base/chartviews.h"

#include "base/modules.h"

namespace zv {

ChartViews* chartViews() {
    return qobject_cast<ChartViews*>(loadModule(QStringLiteral("zanvelo-charts")));
}

} // namespace zv
