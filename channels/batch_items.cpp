#include "channels/batch_items.h"

#include <QFile>

#include "platform/app_paths.h"
#include "platform/binary_file.h"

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
        const std::optional<QByteArray> bytes = ReadWholeFile(path);
        if (!bytes) return;  // the flags keep what they held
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
    BatchFunFlags[kBatchCompanderItem] = 0;
}

bool WriteBatchFunFile() {
    QFile file(BatchFunFileName());
    if (!file.open(QIODevice::ReadWrite)) return false;
    const QByteArray record(reinterpret_cast<const char*>(BatchFunFlags.data()), kBatchItemCount);
    const bool written = file.seek(0) && file.write(record) == record.size() && file.flush();
    file.close();
    return written && file.error() == QFileDevice::NoError;
}

}  // namespace meridant
