// The store's texts as the tests make and look at them: a file's text, one
// written or deleted by hand, draws appended without the pool actions' checks.
// (The program itself works on a History and the pool actions.)
#pragma once

#include "core/base/files.h"
#include "core/game/history.h"
#include "core/store/historystore.h"

#include <QList>

namespace zv::store {

inline StoreTexts readStoreTexts(const StoreSite& site, unsigned files = AllStoreFiles) {
    return readPool(site, files).history.records();
}

inline Text readStoreText(const StoreSite& site, int file) {
    return readStoreTexts(site, 1U << file)[size_t(file)];
}

// Replaces one file's text (a change: no backup set).
inline UpdateResult writeStoreText(const StoreSite& site, int file, const Text& text) {
    return updateStore(
        site,
        [&](StoreTexts texts) {
            texts[size_t(file)] = text;
            return texts;
        },
        1U << file);
}

// Replaces the whole pool; the pool it replaces becomes the backup set.
inline UpdateResult writeStoreTexts(const StoreSite& site, const StoreTexts& texts) {
    return updateStore(
        site, [&](const StoreTexts&) { return texts; }, AllStoreFiles, UpdateKind::Replacement);
}

inline void appendDrawTo(StoreTexts& texts, const DrawRecord& draw) {
    History history(Game::Classic, texts);
    history.append(draw);
    texts = history.records();
}

inline StoreTexts withDrawAppended(StoreTexts texts, const DrawRecord& draw) {
    appendDrawTo(texts, draw);
    return texts;
}

// Appends the draw as the newest, with no check but `check`'s.
inline UpdateResult appendDraw(const StoreSite& site, const DrawRecord& draw,
                               const ChangeCheck& check = {}) {
    return updateStore(
        site, [&](const StoreTexts& texts) { return withDrawAppended(texts, draw); }, AllStoreFiles,
        UpdateKind::Change, check);
}

inline UpdateResult appendDraws(const StoreSite& site, const QList<DrawRecord>& draws) {
    return updateStore(site, [&](StoreTexts texts) {
        for (const DrawRecord& draw : draws)
            appendDrawTo(texts, draw);
        return texts;
    });
}

inline DrawRecord lastDraw(const StoreSite& site) {
    return readPool(site).history.newest();
}

inline QList<Text> drawPeriods(const StoreTexts& texts) {
    return History(Game::Classic, texts).periodTexts();
}

// Deletes store file n (an unreadable one is kept as .bak first); a missing
// file is no error (1).
inline int deleteStoreFile(const StoreSite& site, int file) {
    if (!site.valid())
        return 0;
    FolderLock lock(site.dir, true);
    if (!lock.held() || !settleStore(site))
        return 0;
    const StoreFileState state = readStoreFileState(site, file);
    switch (state.status) {
    case StoreFileState::Missing:
        return 1;
    case StoreFileState::Unreadable:
        return 0;
    case StoreFileState::NotEnvelope:
    case StoreFileState::Damaged:
        if (!keepCopy(site.filePath(file), state.content))
            return 0;
        break;
    case StoreFileState::Readable:
        break;
    }
    return deleteFile(site.filePath(file)) && syncFolder(site.dir) ? 1 : 0;
}

} // namespace zv::store

namespace zv::pool {

// The store texts of draws, oldest first.
inline store::StoreTexts textsOfDraws(const QList<DrawRecord>& draws) {
    return History::of(Game::Classic, draws).records();
}

} // namespace zv::pool
