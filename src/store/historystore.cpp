#include "store/historystore.h"

#include "base/files.h"
#include "base/globals.h"
#include "base/number.h"
#include "base/program.h"
#include "store/cipher.h"

#include <algorithm>

namespace zv::store {

Text storeKeyText() {
    return "Borquet" + InstallationId;
}

QString storeFilePath(int file) {
    return currentStoreSite().filePath(file);
}

Text readStoreText(int file) {
    return readStoreTexts(1U << file)[size_t(file)];
}

StoreTexts readStoreTexts(unsigned files) {
    const StoreSite site = currentStoreSite();
    StoreTexts texts;
    if (!site.valid())
        return texts;
    settleStoreIfNeeded(site);
    FolderLock lock(site.dir, false);
    for (int file = 0; file < StoreFileCount; ++file)
        if (inMask(files, file))
            texts[size_t(file)] = decryptData(readFile(site.filePath(file)), site.key);
    return texts;
}

UpdateResult writeStoreText(int file, const Text& text) {
    return updateStore(
        [&](StoreTexts texts) {
            texts[size_t(file)] = text;
            return texts;
        },
        1U << file);
}

UpdateResult writeStoreTexts(const StoreTexts& texts) {
    return updateStore([&](const StoreTexts&) { return texts; });
}

int deleteStoreFile(int file) {
    ProgramEndGuard guard;
    const StoreSite site = currentStoreSite();
    if (!site.valid() || !settleStoreIfNeeded(site))
        return 0;
    FolderLock lock(site.dir, true);
    const StoreFileState state = readStoreFileState(site, file);
    switch (state.status) {
    case StoreFileState::Missing:
        return 1;
    case StoreFileState::Unreadable:
        return 0;
    case StoreFileState::NotEnvelope:
        if (!keepCopy(site.filePath(file), state.content))
            return 0;
        break;
    case StoreFileState::Readable:
        break;
    }
    return deleteFile(site.filePath(file));
}

void appendDrawTo(StoreTexts& texts, const DrawRecord& draw) {
    texts[0] += "#" + draw.period;
    for (int k = 1; k < StoreFileCount; ++k)
        texts[size_t(k)] += textMid(draw.digits, k, 1);
}

StoreTexts withDrawAppended(StoreTexts texts, const DrawRecord& draw) {
    appendDrawTo(texts, draw);
    return texts;
}

StoreTexts withLastDrawRemoved(StoreTexts texts) {
    const int hash = findTextReverse(texts[0], "#");
    texts[0] = hash < 0 ? Text() : textLeft(texts[0], hash - 1);
    for (int k = 1; k < StoreFileCount; ++k)
        texts[size_t(k)] = textLeft(texts[size_t(k)], textLength(texts[size_t(k)]) - 1);
    return texts;
}

UpdateResult appendDraw(const DrawRecord& draw) {
    return updateStore([&](const StoreTexts& texts) { return withDrawAppended(texts, draw); });
}

UpdateResult removeLastDraw() {
    return updateStore(withLastDrawRemoved);
}

int poolSize() {
    return textLength(readStoreText(1));
}

DrawRecord lastDraw() {
    DrawRecord draw;
    draw.period = textRight(readStoreText(0), 5);
    for (int k = 1; k < StoreFileCount; ++k)
        draw.digits += textRight(readStoreText(k), 1);
    return draw;
}

int drawsIn(int file, const Text& text) {
    return file == 0 ? int(text.count('#')) : textLength(text);
}

StoreCheck checkStore() {
    StoreCheck check;
    const StoreSite site = currentStoreSite();
    settleStoreIfNeeded(site);
    FolderLock lock(site.dir, false);
    check.agree = true;
    for (int file = 0; file < StoreFileCount; ++file) {
        StoreFileState& state = check.files[size_t(file)];
        state = readStoreFileState(site, file);
        check.draws[size_t(file)] = drawsIn(file, state.text);
        const bool usable =
            state.status == StoreFileState::Readable || state.status == StoreFileState::Missing;
        check.agree = check.agree && usable && check.draws[size_t(file)] == check.draws[0];
    }
    return check;
}

StoreTexts trimmedToCommonDraws(const StoreTexts& texts) {
    int common = drawsIn(0, texts[0]);
    for (int file = 1; file < StoreFileCount; ++file)
        common = std::min(common, drawsIn(file, texts[size_t(file)]));
    StoreTexts trimmed = texts;
    // The period text up to its (common + 1)-th record.
    int records = 0;
    for (qsizetype i = 0; i < trimmed[0].size(); ++i) {
        if (trimmed[0][i] == '#' && ++records > common) {
            trimmed[0].truncate(i);
            break;
        }
    }
    for (int file = 1; file < StoreFileCount; ++file)
        trimmed[size_t(file)].truncate(common);
    return trimmed;
}

UpdateResult repairStore(StoreTexts* before) {
    return updateStore(
        [&](const StoreTexts& texts) {
            if (before)
                *before = texts;
            return trimmedToCommonDraws(texts);
        },
        AllStoreFiles, KeepCopies::OfEveryFile);
}

} // namespace zv::store
