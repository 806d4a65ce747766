#pragma once
// Whole binary records read from and written to files, with the error reported to the caller.
#include <QByteArray>
#include <QString>
#include <optional>

namespace meridant {

// Reads exactly `size` bytes starting at record `recordNo` (1-based) of length `size`;
// nullopt when the file cannot be opened or holds fewer bytes.
std::optional<QByteArray> ReadRecord(const QString& path, qint64 size, qint64 recordNo = 1);
// Reads the whole file; nullopt when it cannot be opened.
std::optional<QByteArray> ReadWholeFile(const QString& path);
// Writes `bytes` as the whole content of the file (replacing it); false on any failure.
bool WriteWholeFile(const QString& path, const QByteArray& bytes);

}  // namespace meridant
