#include "platform/binary_file.h"

#include <QFile>
#include <QSaveFile>
#include <limits>

namespace meridant {

std::optional<QByteArray> ReadRecord(const QString& path, qint64 size, qint64 recordNo) {
    if (size < 0 || recordNo < 1) return std::nullopt;
    if (recordNo - 1 > std::numeric_limits<qint64>::max() / (size == 0 ? 1 : size)) {
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const qint64 offset = (recordNo - 1) * size;
    if (file.size() < offset || file.size() - offset < size) return std::nullopt;
    if (!file.seek(offset)) return std::nullopt;
    QByteArray bytes = file.read(size);
    if (bytes.size() != size) return std::nullopt;
    return bytes;
}

std::optional<QByteArray> ReadWholeFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    return bytes;
}

bool WriteWholeFile(const QString& path, const QByteArray& bytes) {
    // The old content stays in place until the new one is completely written.
    QSaveFile file(path);
    // Unbuffered: a buffered write reports success while the later flush may fail unseen (a
    // full disk), and the commit would then replace the old file with a cut one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return false;
    if (file.write(bytes) != bytes.size() || file.size() != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

}  // namespace meridant
