/*
 * Holds the switches that say which batch items are offered and keeps them in step with a small
 * file in the program folder: loading fills the shared array, and storing one flag rewrites the
 * whole record. The array starts as all zeros, which offers nothing, so a load or the defaults
 * must run before it is used. The other routines turn list entries and typed texts into channel
 * field values.
 */
#include "channels/batch_items.h"

#include "model/fixed_text.h"
#include "model/language.h"
#include "model/records.h"
#include "platform/app_paths.h"
#include "platform/binary_file.h"
#include "platform/numbers.h"

namespace meridant {

std::array<uint8_t, kBatchItemCount> BatchFunFlags{};

QString BatchFunFileName() { return AppFile(QStringLiteral("BatchFun.ini")); }

void SetBatchFunDefaults() {
    BatchFunFlags.fill(1);
    BatchFunFlags[kBatchCompanderItem] = 0;
}

void LoadBatchFunFile() {
    const QString path = BatchFunFileName();
    if (FileExists(path)) {
        const std::optional<QByteArray> bytes = ReadFileStart(path, kBatchItemCount);
        if (!bytes) return;  // the flags keep what they held
        // The bytes go into a local copy that already holds the defaults, so a file of 5 bytes
        // sets items 0 to 4 only.
        std::array<uint8_t, kBatchItemCount> read{};
        read.fill(1);
        read[kBatchCompanderItem] = 0;
        for (int i = 0; i < kBatchItemCount && i < bytes->size(); ++i) {
            read[static_cast<size_t>(i)] = static_cast<uint8_t>(bytes->at(i));
        }
        BatchFunFlags = read;
    } else {
        SetBatchFunDefaults();
        if (!WriteBatchFunFile()) return;
    }
    // Stands after both branches, because the file may hold a non-zero byte for this item.
    BatchFunFlags[kBatchCompanderItem] = 0;
}

bool WriteBatchFunFile() {
    const QByteArray record(reinterpret_cast<const char*>(BatchFunFlags.data()), kBatchItemCount);
    return WriteFileStart(BatchFunFileName(), record, kRecordFileLimit);
}

void StoreBatchFunFlag(int item, uint8_t value) {
    if (item < 0 || item >= kBatchItemCount) return;
    BatchFunFlags[static_cast<size_t>(item)] = value;
    WriteBatchFunFile();
}

int ByteIsSet(uint8_t value) { return value != 0 ? 1 : 0; }

void ParseToneText(const QString& text, int position, int16_t& toneType, int16_t& ctcssIndex,
                   int16_t& dcsCode, int16_t& dcsInverted) {
    if (position == 0) {
        toneType = kToneNone;
        return;
    }
    if (IsNumeric(text) || TrimFixed(text) == LangText(4030)) {
        toneType = kToneCtcss;
        ctcssIndex = static_cast<int16_t>(position - 1);
        return;
    }
    if (text.size() == 5 && text.at(0) == u'D') {
        const QString digits = text.mid(1, 3);
        bool octal = true;
        int code = 0;
        for (QChar c : digits) {
            if (c < u'0' || c > u'7') {
                octal = false;
                break;
            }
            // The code is kept as a number, not as its digits: "D023N" gives 0, then 2, then 2 * 8
            // + 3 = 19.
            code = code * 8 + (c.unicode() - u'0');
        }
        const QChar last = text.at(4);
        if (octal && (last == u'N' || last == u'I')) {
            dcsInverted = last == u'I' ? 1 : 0;
            toneType = kToneDcs;
            dcsCode = static_cast<int16_t>(code);
            return;
        }
    }
    toneType = kToneNone;
}

int16_t ParseIntStripped(const QString& text, int16_t defaultValue, const QString& strip) {
    if (text.isEmpty()) return defaultValue;
    QString rest = text;
    // Removes each occurrence of each character, so "M12" with "M" to strip leaves "12".
    for (QChar c : strip) rest.remove(c);
    const std::optional<int> value = ToInteger(rest);
    return value ? static_cast<int16_t>(*value) : defaultValue;
}

}  // namespace meridant
