#include "platform/ini_file.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringView>
#include <optional>
#include <vector>

#include "platform/binary_file.h"

namespace meridant {

namespace {

bool IsBlank(QChar c) { return c == u' ' || c == u'\t'; }

QStringView TrimBlanks(QStringView text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && IsBlank(text[start])) ++start;
    while (end > start && IsBlank(text[end - 1])) --end;
    return text.mid(start, end - start);
}

bool SameName(QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// What one line of the file is.
struct LineKind {
    enum Kind { Other, Section, Key } kind = Other;
    QString name;   // section or key name, trimmed
    QString value;  // value of a key line, trimmed
};

LineKind Classify(const QString& line) {
    LineKind result;
    const QStringView text = TrimBlanks(line);
    if (text.isEmpty() || text.front() == u';') return result;
    if (text.front() == u'[') {
        qsizetype close = text.indexOf(u']');
        if (close < 0) close = text.size();
        result.kind = LineKind::Section;
        result.name = TrimBlanks(text.mid(1, close - 1)).toString();
        return result;
    }
    const qsizetype equals = text.indexOf(u'=');
    if (equals < 0) return result;  // a line without "=" holds no key
    result.kind = LineKind::Key;
    result.name = TrimBlanks(text.left(equals)).toString();
    result.value = TrimBlanks(text.mid(equals + 1)).toString();
    return result;
}

// One line of the file as bytes, with its line ending kept apart.
struct RawLine {
    QByteArray text;
    QByteArray ending;
};

std::vector<RawLine> SplitLines(const QByteArray& bytes) {
    std::vector<RawLine> lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype newline = bytes.indexOf('\n', start);
        RawLine line;
        if (newline < 0) {
            line.text = bytes.mid(start);
            start = bytes.size();
        } else {
            qsizetype end = newline;
            if (end > start && bytes[end - 1] == '\r') --end;
            line.text = bytes.mid(start, end - start);
            line.ending = bytes.mid(end, newline + 1 - end);
            start = newline + 1;
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

QString DecodeLine(const QByteArray& text, bool first) {
    QString line = QString::fromUtf8(text);
    if (first && line.startsWith(QChar(0xFEFF))) line.remove(0, 1);  // byte order mark
    return line;
}

// Removes one pair of matching quotes around the value.
QString WithoutQuotes(const QString& value) {
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front()) {
        return value.mid(1, value.size() - 2);
    }
    return value;
}

// Cuts the text to what a buffer of `bufferSize` characters holds beside its terminating NUL,
// never leaving half of a character pair behind.
QString CutToBuffer(const QString& text, int bufferSize) {
    if (bufferSize <= 1) return QString();
    const qsizetype room = bufferSize - 1;
    if (text.size() <= room) return text;
    qsizetype cut = room;
    if (text[cut - 1].isHighSurrogate()) --cut;
    return text.left(cut);
}

}  // namespace

namespace {

// A file's sections as the reader sees them: the first section of each name, and in it the
// first value of each key (names case-folded).
struct ParsedFile {
    QByteArray bytes;
    QHash<QString, QHash<QString, QString>> sections;
};

ParsedFile Parse(const QByteArray& bytes) {
    ParsedFile parsed;
    parsed.bytes = bytes;
    const std::vector<RawLine> lines = SplitLines(bytes);
    QHash<QString, QString>* current = nullptr;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const LineKind line = Classify(DecodeLine(lines[i].text, i == 0));
        if (line.kind == LineKind::Section) {
            const QString name = line.name.toCaseFolded();
            // Only the first section of the name counts.
            current = parsed.sections.contains(name) ? nullptr : &parsed.sections[name];
        } else if (current != nullptr && line.kind == LineKind::Key) {
            const QString name = line.name.toCaseFolded();
            if (!current->contains(name)) current->insert(name, WithoutQuotes(line.value));
        }
    }
    return parsed;
}

// The language files are read for nearly every visible text: a file is parsed again only
// when its bytes have changed since the last read.
const ParsedFile& ParsedFileOf(const QString& fileName, const QByteArray& bytes) {
    static QHash<QString, ParsedFile> cache;
    auto it = cache.find(fileName);
    if (it != cache.end() && it->bytes == bytes) return *it;
    if (it == cache.end() && cache.size() >= 16) cache.clear();
    return *cache.insert(fileName, Parse(bytes));
}

}  // namespace

QString GetPrivateProfileString(const QString& section, const QString& key,
                                const QString& defaultValue, const QString& fileName,
                                int bufferSize) {
    QString fallback = defaultValue;
    while (!fallback.isEmpty() && IsBlank(fallback.back())) fallback.chop(1);
    fallback = CutToBuffer(fallback, bufferSize);

    const std::optional<QByteArray> bytes = ReadWholeFile(fileName, kTextFileLimit);
    if (!bytes) return fallback;
    const ParsedFile& parsed = ParsedFileOf(fileName, *bytes);
    const auto sectionIt = parsed.sections.constFind(section.toCaseFolded());
    if (sectionIt == parsed.sections.constEnd()) return fallback;
    const auto keyIt = sectionIt->constFind(key.toCaseFolded());
    if (keyIt == sectionIt->constEnd()) return fallback;
    return CutToBuffer(*keyIt, bufferSize);
}

bool WritePrivateProfileString(const QString& section, const QString& key, const QString& value,
                               const QString& fileName) {
    if (TrimBlanks(section).isEmpty() || TrimBlanks(key).isEmpty()) return false;

    // A missing file is made; one that cannot be read whole is left as it is.
    std::optional<QByteArray> bytes = ReadWholeFile(fileName, kTextFileLimit);
    if (!bytes) {
        if (!FileIsMissing(fileName)) return false;
        bytes.emplace();
    }
    std::vector<RawLine> lines = SplitLines(*bytes);

    // New lines end as the file's lines do.
    QByteArray eol = "\n";
    for (const RawLine& line : lines) {
        if (!line.ending.isEmpty()) {
            eol = line.ending;
            break;
        }
    }

    // A line break inside the value would end the line early and break the file apart.
    QString oneLine = value;
    const qsizetype lineBreak = oneLine.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    if (lineBreak >= 0) oneLine.truncate(lineBreak);
    const QByteArray valueBytes = oneLine.toUtf8();

    // Where the section starts, its last non-blank line, and the key's line.
    qsizetype sectionLine = -1;
    qsizetype lastContent = -1;
    qsizetype keyLine = -1;
    QString keyName;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const QString text = DecodeLine(lines[i].text, i == 0);
        const LineKind line = Classify(text);
        const auto index = static_cast<qsizetype>(i);
        if (line.kind == LineKind::Section) {
            if (sectionLine >= 0) break;  // end of the first matching section
            if (SameName(line.name, section)) {
                sectionLine = index;
                lastContent = index;
            }
            continue;
        }
        if (sectionLine < 0) continue;
        if (!TrimBlanks(text).isEmpty()) lastContent = index;
        if (line.kind == LineKind::Key && SameName(line.name, key)) {
            keyLine = index;
            keyName = line.name;
            break;
        }
    }

    if (keyLine >= 0) {
        lines[static_cast<std::size_t>(keyLine)].text = keyName.toUtf8() + '=' + valueBytes;
    } else {
        const QByteArray keyText = TrimBlanks(key).toString().toUtf8() + '=' + valueBytes;
        std::vector<RawLine> added;
        qsizetype insertAt = static_cast<qsizetype>(lines.size());
        if (sectionLine < 0) {
            added.push_back({'[' + TrimBlanks(section).toString().toUtf8() + ']', eol});
        } else {
            insertAt = lastContent + 1;
        }
        added.push_back({keyText, eol});
        // The line the new ones follow must end first.
        if (insertAt > 0 && lines[static_cast<std::size_t>(insertAt - 1)].ending.isEmpty()) {
            lines[static_cast<std::size_t>(insertAt - 1)].ending = eol;
        }
        lines.insert(lines.begin() + insertAt, added.begin(), added.end());
    }

    QByteArray output;
    for (const RawLine& line : lines) output += line.text + line.ending;

    return WriteWholeFile(fileName, output);
}

}  // namespace meridant
