// What the store's failures say to the user, the same in the
// window and in zanvelo-cli.
#pragma once

#include "core/base/text.h"
#include "core/store/historystore.h"

namespace zv::store {

QString saveErrorMessage(); // 号码保存失败：请检查程序所在目录是否可写！
QString readErrorMessage(); // 号库文件读取失败：号库未作任何改动，请检查程序所在目录！
QString busyMessage(); // 号库正被另一个程序使用：号库未作任何改动，请稍后重试！

// The message for an update of the store that did not land (the read, the
// save or the busy error, with the file and the reason), or that could not
// finish its last renames.
QString updateErrorMessage(const UpdateResult& result);
// The same for a change of the book of bets (我的投注), which speaks of the bets.
QString bookUpdateErrorMessage(const UpdateResult& result);
// The message for a read of the pool that failed, naming the file.
QString readErrorMessage(const PoolRead& read);

} // namespace zv::store
