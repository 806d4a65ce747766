/*
 * Turns a write's record into sealed text lines and back, and derives the hidden names that belong
 * to it. RecordLines carries the last seal in seal_, so its lines must be built in the order they
 * stand in the record: start, files, commit, mark. ReadWriteRecord walks the same chain from the
 * same first word and stops at the first line that does not hold, returning what was proven before
 * it. The functions work on bytes alone and touch no file.
 */
#include "platform/write_record.h"

#include <QCryptographicHash>
#include <QList>
#include <QRandomGenerator>
#include <algorithm>

namespace meridant {

namespace {

// These lengths are part of the format: with another value, records and hidden copies already on
// disk would no longer be recognised.
constexpr qsizetype kSealLength = 16;
constexpr qsizetype kWriteIdLength = 8;

// An empty text passes, so callers check the length themselves or, for a file's name, let
// IsPlainName refuse the empty result.
bool IsLowerHex(const QByteArray& text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// A number as the record writes it: decimal digits, no sign, no leading zero.
std::optional<qint64> NumberFrom(const QByteArray& text, qint64 most) {
    // Twelve digits at most keep the sum below far from overflowing a qint64. Refusing a leading
    // zero leaves each number a single spelling: "0" and "10" pass, "010" does not.
    if (text.isEmpty() || text.size() > 12 || (text.size() > 1 && text[0] == '0')) {
        return std::nullopt;
    }
    qint64 value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > most) return std::nullopt;
    return value;
}

QByteArray ContentText(const std::optional<ContentId>& content) {
    if (!content) return "none";
    return QByteArray::number(content->size) + ':' + content->sha256.toHex();
}

// "none", or "<size>:<SHA-256 in hex>"; nullopt (the outer one) when it is neither.
std::optional<std::optional<ContentId>> ContentFrom(const QByteArray& text) {
    if (text == "none") return std::optional<ContentId>();
    const qsizetype colon = text.indexOf(':');
    if (colon < 0) return std::nullopt;
    const std::optional<qint64> size = NumberFrom(text.left(colon), kMostRecordedContent);
    const QByteArray hex = text.mid(colon + 1);
    // The digits are checked before decoding because QByteArray::fromHex skips characters that are
    // not hex instead of failing; 64 digits are the 32 bytes of a SHA-256.
    if (!size || hex.size() != 64 || !IsLowerHex(hex)) return std::nullopt;
    return std::optional<ContentId>(ContentId{*size, QByteArray::fromHex(hex)});
}

// The hash gives a name of any length the same 12 characters, so the hidden names stay short even
// for a file name of 255 bytes.
QByteArray NameHash(const QByteArray& name) {
    return QCryptographicHash::hash(name, QCryptographicHash::Sha1).toHex().left(12);
}

// The 12 hex of a record's name ".<12 hex>.jnl".
QByteArray RecordHash(const QByteArray& recordName) { return recordName.mid(1, 12); }

QByteArray SealOf(const QByteArray& before, const QByteArray& text) {
    return QCryptographicHash::hash(before + ' ' + text, QCryptographicHash::Sha256)
        .toHex()
        .left(kSealLength);
}

}  // namespace

// Each call moves seal_ on, so a line that is built but not written breaks the chain for every
// line after it.
QByteArray RecordLines::Sealed(const QByteArray& text) {
    seal_ = SealOf(seal_, text);
    return text + ' ' + seal_ + '\n';
}

QByteArray RecordLines::StartLine(const QByteArray& writeId, int count) {
    return Sealed("meridant-record 2 " + writeId + ' ' + QByteArray::number(count));
}

QByteArray RecordLines::FileLines(const std::vector<RecordedFile>& files) {
    QByteArray bytes;
    for (const RecordedFile& f : files) {
        bytes += Sealed("file " + f.name.toHex() + ' ' + ContentText(f.previous));
    }
    return bytes;
}

QByteArray RecordLines::Start(const QByteArray& writeId, const std::vector<RecordedFile>& files) {
    // The start is sealed in a statement of its own: within one expression C++ would leave open
    // which operand of + is evaluated first, and the file lines must be sealed after it.
    QByteArray bytes = StartLine(writeId, static_cast<int>(files.size()));
    return bytes + FileLines(files);
}

QByteArray RecordLines::Commit(const std::vector<RecordedFile>& files) {
    QByteArray text = "commit";
    // For two files, the first replaced and the second removed, the text is "commit <size>:<hash>
    // none", one word a file in the order of the file lines.
    for (const RecordedFile& f : files) text += ' ' + ContentText(f.next);
    return Sealed(text);
}

QByteArray RecordLines::Mark(RecordMark mark) {
    return Sealed(mark == RecordMark::Drop ? "drop" : "undo");
}

std::optional<WriteRecord> ReadWriteRecord(const QByteArray& bytes) {
    WriteRecord record;
    QByteArray seal = "meridant-record";
    qsizetype at = 0;
    // The text of the next line when it is whole and its seal follows from the one before.
    const auto next = [&]() -> std::optional<QList<QByteArray>> {
        // A last line without its line break counts as cut, even when its seal is complete.
        const qsizetype end = bytes.indexOf('\n', at);
        if (end < 0) return std::nullopt;
        const QByteArray line = bytes.mid(at, end - at);
        // The text holds blanks of its own, so the seal is what follows the last one.
        const qsizetype blank = line.lastIndexOf(' ');
        if (blank < 0) return std::nullopt;
        const QByteArray text = line.left(blank);
        const QByteArray lineSeal = SealOf(seal, text);
        if (line.mid(blank + 1) != lineSeal) return std::nullopt;
        seal = lineSeal;
        at = end + 1;
        return text.split(' ');
    };

    const std::optional<QList<QByteArray>> start = next();
    if (!start || start->size() != 4 || (*start)[0] != "meridant-record" || (*start)[1] != "2" ||
        (*start)[2].size() != kWriteIdLength || !IsLowerHex((*start)[2])) {
        return std::nullopt;
    }
    const std::optional<qint64> count = NumberFrom((*start)[3], kMostRecordedFiles);
    if (!count || *count < 1) return std::nullopt;
    record.writeId = (*start)[2];
    record.count = static_cast<int>(*count);
    // next() moves `at` past any line whose seal holds, but provenBytes follows only once the
    // line's content is accepted too. A caller can compare it with the record's size to learn
    // whether unproven bytes follow.
    record.provenBytes = at;

    while (static_cast<int>(record.files.size()) < record.count) {
        const std::optional<QList<QByteArray>> line = next();
        if (!line || line->size() != 3 || (*line)[0] != "file" || !IsLowerHex((*line)[1]) ||
            (*line)[1].size() % 2 != 0) {
            return record;
        }
        RecordedFile f;
        f.name = QByteArray::fromHex((*line)[1]);
        const std::optional<std::optional<ContentId>> previous = ContentFrom((*line)[2]);
        // The name is checked after decoding, since hex could hide a "/" or a NUL that would lead
        // out of the record's folder.
        if (!IsPlainName(f.name) || !previous) return record;
        f.previous = *previous;
        record.files.push_back(std::move(f));
        record.provenBytes = at;
    }

    const std::optional<QList<QByteArray>> commit = next();
    if (!commit || commit->size() != 1 + record.count || (*commit)[0] != "commit") return record;
    // The new contents are gathered first and assigned only when all of them parse. In a committed
    // record an empty `next` means removal, so a half-read commit must not leave some files filled
    // in.
    std::vector<std::optional<ContentId>> news;
    for (int i = 0; i < record.count; ++i) {
        const std::optional<std::optional<ContentId>> content = ContentFrom((*commit)[1 + i]);
        if (!content) return record;
        news.push_back(*content);
    }
    for (int i = 0; i < record.count; ++i) {
        record.files[static_cast<size_t>(i)].next = news[static_cast<size_t>(i)];
    }
    record.committed = true;
    record.provenBytes = at;

    // The mark is optional: when it is missing or damaged, the commit stands with
    // RecordMark::None.
    const std::optional<QList<QByteArray>> mark = next();
    if (mark && mark->size() == 1 && ((*mark)[0] == "undo" || (*mark)[0] == "drop")) {
        record.mark = (*mark)[0] == "undo" ? RecordMark::Undo : RecordMark::Drop;
        record.provenBytes = at;
    }
    return record;
}

bool IsPlainName(const QByteArray& name) {
    return !name.isEmpty() && name.size() <= 255 && name != "." && name != ".." &&
           !name.contains('/') && !name.contains('\0');
}

QByteArray RecordNameFor(const QByteArray& name) { return '.' + NameHash(name) + ".jnl"; }

QByteArray NewWriteId() {
    // A 32-bit number has up to 8 hex digits; shorter ones are padded, so 0x1a2b becomes
    // "00001a2b" and passes the length check on reading.
    return QByteArray::number(QRandomGenerator::global()->generate(), 16)
        .rightJustified(kWriteIdLength, '0');
}

QByteArray NewCopyName(const QByteArray& recordName, const QByteArray& writeId, int index) {
    return '.' + RecordHash(recordName) + '-' + writeId + '-' + QByteArray::number(index) + ".new";
}

QByteArray OldCopyName(const QByteArray& recordName, const QByteArray& writeId, int index) {
    return '.' + RecordHash(recordName) + '-' + writeId + '-' + QByteArray::number(index) + ".old";
}

bool IsCopyOfRecord(const QByteArray& recordName, const QByteArray& name) {
    const QByteArray prefix = '.' + RecordHash(recordName) + '-';
    if (!name.startsWith(prefix) || !(name.endsWith(".new") || name.endsWith(".old"))) {
        return false;
    }
    // Takes off the prefix and the 4 characters of ".new" or ".old". For a copy ending in
    // "-0000abcd-3.new" the middle is "0000abcd-3", which splits into the write "0000abcd" and the
    // index "-3".
    const QByteArray middle = name.mid(prefix.size(), name.size() - prefix.size() - 4);
    const QByteArray writeId = middle.left(kWriteIdLength);
    if (writeId.size() != kWriteIdLength || !IsLowerHex(writeId)) return false;
    const QByteArray index = middle.mid(kWriteIdLength);
    // The earlier form has no index.
    return index.isEmpty() || (index.startsWith('-') && NumberFrom(index.mid(1), 1000));
}

}  // namespace meridant
