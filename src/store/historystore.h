// HistoryStore: the number pool in eight enciphered files beside the program.
// File 0 holds the period text ("#" and five characters per draw), files 1
// to 7 the position texts (one digit per draw), all oldest draw first.
#pragma once

#include "base/text.h"
#include "store/journal.h"

#include <QString>
#include <array>

namespace zv::store {

// One past draw: a period number of 5 characters and 7 digits, position 1 first.
struct DrawRecord {
    Text period;
    Text digits;
};

// "Borquet" followed by InstallationId.
Text storeKeyText();
// runDirectory, a separator, n and DataFileExtension.
QString storeFilePath(int file);

// The text of store file n; empty when missing, unreadable or not an envelope.
// Every access first finishes or drops an update that was cut off.
Text readStoreText(int file);
// The texts of the files in the mask (bit n for file n); the others stay empty.
StoreTexts readStoreTexts(unsigned files = AllStoreFiles);
inline constexpr unsigned PositionFiles = AllStoreFiles & ~1U;

// The updates below change the store all or nothing (store/journal.h): on any
// result but Written the files are as they were, byte for byte.
// Replaces the whole file.
UpdateResult writeStoreText(int file, const Text& text);
// Replaces all eight files together.
UpdateResult writeStoreTexts(const StoreTexts& texts);
// Deletes store file n (an unreadable one is kept as .bak first); a missing
// file is no error (1).
int deleteStoreFile(int file);

// Appends the draw as the newest.
UpdateResult appendDraw(const DrawRecord& draw);
// Drops the newest draw.
UpdateResult removeLastDraw();

// The byte length of the text of file 1.
int poolSize();
// The newest draw: the last 5 bytes of the period text, the last byte of each
// position text (empty where a text is empty).
DrawRecord lastDraw();

// What a check of the store found, file by file, and whether all eight agree:
// each readable (or missing, an empty text) and holding the same number of draws.
struct StoreCheck {
    std::array<StoreFileState, StoreFileCount> files;
    std::array<int, StoreFileCount> draws{}; // records of file 0, digits of the others
    bool agree = false;
};
StoreCheck checkStore();
// The draws a store text holds: "#" records in the period text, bytes in the others.
int drawsIn(int file, const Text& text);
// Every text cut to the draws that all of them hold, the oldest first.
StoreTexts trimmedToCommonDraws(const StoreTexts& texts);
// Keeps every store file as .bak, then trims the texts to the draws that all
// of them hold, in one update. The texts it found go to before.
UpdateResult repairStore(StoreTexts* before = nullptr);

// Appends the draw to the texts, in place.
void appendDrawTo(StoreTexts& texts, const DrawRecord& draw);
// The texts with one more draw, and with the newest removed.
StoreTexts withDrawAppended(StoreTexts texts, const DrawRecord& draw);
StoreTexts withLastDrawRemoved(StoreTexts texts);

} // namespace zv::store
