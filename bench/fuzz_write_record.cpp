// Fuzz target for the record a write keeps beside its files (libFuzzer; built with clang only,
// never run by ./test.sh): the record's reader, and the settling of whatever a record says,
// beside a pair in a folder of its own.
//
// Build in a folder of its own, with every library instrumented:
//   CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Debug \
//       -DMERIDANT_SANITIZE=ON -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link
//   cmake --build build-fuzz -j2 --target fuzz_write_record
// (Debian: apt-get install clang libclang-rt-14-dev, if clang is missing.)
// Run for a few minutes; a crash, a sanitizer report or a broken property below stops the run
// and leaves the input as crash-<hash> in the current folder:
//   mkdir -p /tmp/record-corpus
//   ASAN_OPTIONS=detect_leaks=0 build-fuzz/bin/fuzz_write_record \
//       -max_total_time=300 -max_len=2048 /tmp/record-corpus
// The files live under $TMPDIR (best on a RAM disk: TMPDIR=/dev/shm). Replay one input: the
// same command with the file name in place of the corpus folder.
//
// Input: byte 0 chooses the case, the rest is the record.
//   Bit 0 clear: the rest is the record's bytes as they are. Bit 0 set: the rest is lines of
//   text, each sealed here after the one before it as a record's lines are, so that the fuzzer
//   reaches what lies behind the seals; in them "$o0" "$o1" "$o2" stand for the old contents of
//   the three files as the record writes contents, "$n0" "$n1" for their new ones, "$x" for a
//   bystander's content, "$d" "$f" "$t" "$b" "$u" for the names (in hex) "p.dat", "p.fre",
//   "p.ted", "notes.txt" and "../outside/victim".
//   Bits 1-2: what lies in the folder besides the record: 0 the old files and the new copies
//   of write 0badc0de (committed, nothing in place); 1 the data file in place, its previous
//   content kept; 2 every file in place, the previous contents kept; 3 the old files alone.
//   Bit 3 set: the record only read, no folder.
//   Bit 4 set: nothing can be moved in place (as in a folder that may not be written): every
//   move of the settling fails.
// Properties checked besides the sanitizers:
//   - a record read with all its file lines proven is written again, line by line, as the
//     bytes it was read from, as far as they prove it;
//   - the files "p.dat", "p.fre" and "p.ted" are read together: every file then holds a content
//     that was in the folder for it (its old one or its new one, or none where the write
//     removes it), and when they are refused, nothing in the folder changed;
//   - nothing but those files, the record and the hidden copies of writes beside them changes:
//     not "notes.txt", nor "sub/inner.txt", nor the link "link", nor "../outside/victim".
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>

#include "platform/binary_file.h"
#include "platform/write_record.h"

using namespace meridant;

namespace {

void Check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "property violated: %s\n", what);
    std::abort();
}

const QByteArray kOld[] = {"old data", "old channels", "old test bytes"};
const QByteArray kNew[] = {"new data!", "new channels!"};
const char* const kPair[] = {"p.dat", "p.fre", "p.ted"};
constexpr char kWriteId[] = "0badc0de";

QByteArray ContentText(const QByteArray& bytes) {
    const ContentId id = ContentIdOf(bytes);
    return QByteArray::number(id.size) + ':' + id.sha256.toHex();
}

// The lines sealed as a record's lines are sealed (see platform/write_record.h).
QByteArray Sealed(const QByteArray& text) {
    QByteArray seal = "meridant-record";
    QByteArray out;
    for (QByteArray line : text.split('\n')) {
        const std::pair<const char*, QByteArray> tokens[] = {
            {"$o0", ContentText(kOld[0])},
            {"$o1", ContentText(kOld[1])},
            {"$o2", ContentText(kOld[2])},
            {"$n0", ContentText(kNew[0])},
            {"$n1", ContentText(kNew[1])},
            {"$x", ContentText("notes")},
            {"$d", QByteArray("p.dat").toHex()},
            {"$f", QByteArray("p.fre").toHex()},
            {"$t", QByteArray("p.ted").toHex()},
            {"$b", QByteArray("notes.txt").toHex()},
            {"$u", QByteArray("../outside/victim").toHex()},
        };
        for (const auto& [token, value] : tokens) line.replace(token, value);
        seal = QCryptographicHash::hash(seal + ' ' + line, QCryptographicHash::Sha256)
                   .toHex()
                   .left(16);
        out += line + ' ' + seal + '\n';
    }
    return out;
}

void CheckRewritten(const QByteArray& bytes) {
    const std::optional<WriteRecord> record = ReadWriteRecord(bytes);
    if (!record) return;
    Check(record->provenBytes <= bytes.size(), "a record proves no more than its bytes");
    if (static_cast<int>(record->files.size()) != record->count) return;
    RecordLines lines;
    QByteArray again = lines.Start(record->writeId, record->files);
    if (record->committed) again += lines.Commit(record->files);
    if (record->mark != RecordMark::None) again += lines.Mark(record->mark);
    Check(again == bytes.left(record->provenBytes), "a record reads as it is written");
}

struct Fixture {
    QTemporaryDir root;
    QString pairs;
    QByteArray recordName = RecordNameFor("p.dat");
};

Fixture& TheFixture() {
    static Fixture* fixture = [] {
        auto* f = new Fixture;
        f->pairs = f->root.filePath(QStringLiteral("pairs"));
        return f;
    }();
    return *fixture;
}

void Put(const QString& folder, const QByteArray& name, const QByteArray& bytes) {
    QFile file(folder + QLatin1Char('/') + QFile::decodeName(name));
    Check(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size(),
          "the fixture is written");
}

// Everything below the root, by name: a plain file's bytes, a link's target, a folder's mark.
std::map<QString, QByteArray> Tree(const QString& root) {
    std::map<QString, QByteArray> tree;
    QDir dir(root);
    for (const QFileInfo& info :
         dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const QString name = info.fileName();
        if (info.isSymLink()) {
            tree[name] = "-> " + QFile::encodeName(info.symLinkTarget());
        } else if (info.isDir()) {
            tree[name] = "folder";
            for (const auto& [inner, bytes] : Tree(info.filePath())) {
                tree[name + QLatin1Char('/') + inner] = bytes;
            }
        } else {
            QFile file(info.filePath());
            tree[name] = file.open(QIODevice::ReadOnly) ? file.readAll() : "unreadable";
        }
    }
    return tree;
}

void LayOut(Fixture& f, int state) {
    QDir(f.root.path()).removeRecursively();
    QDir().mkpath(f.pairs + QStringLiteral("/sub"));
    QDir().mkpath(f.root.filePath(QStringLiteral("outside")));
    Put(f.root.filePath(QStringLiteral("outside")), "victim", "victim");
    Put(f.pairs, "notes.txt", "notes");
    Put(f.pairs + QStringLiteral("/sub"), "inner.txt", "inner");
    QFile::link(QStringLiteral("../outside/victim"), f.pairs + QStringLiteral("/link"));
    const auto copy = [&](int i, const char* kind) {
        return '.' + f.recordName.mid(1, 12) + '-' + kWriteId + '-' + QByteArray::number(i) + '.' +
               kind;
    };
    for (int i = 0; i < 3; ++i) {
        const bool placed = (state == 1 && i == 0) || state == 2;
        if (!placed) {
            Put(f.pairs, kPair[i], kOld[i]);
        } else if (i < 2) {
            Put(f.pairs, kPair[i], kNew[i]);
        }
        if (state == 3) continue;
        if (i < 2 && !placed) Put(f.pairs, copy(i, "new"), kNew[i]);
        if (placed || state == 1) Put(f.pairs, copy(i, "old"), kOld[i]);
    }
}

void Settle(const QByteArray& record, int state, bool nothingMoves) {
    Fixture& f = TheFixture();
    LayOut(f, state);
    Put(f.pairs, f.recordName, record);
    const std::map<QString, QByteArray> before = Tree(f.root.path());

    std::vector<QString> paths;
    for (const char* name : kPair) paths.push_back(f.pairs + QLatin1Char('/') + name);
    if (nothingMoves) {
        SetFileWriteFault([](FileWriteStep step, const QString&) {
            return step == FileWriteStep::SettleInPlace;
        });
    }
    const bool opened = ReadFilesTogether(paths, [] {});
    SetFileWriteFault({});
    const std::map<QString, QByteArray> after = Tree(f.root.path());
    if (!opened) Check(after == before, "files refused are left as they are");

    for (int i = 0; i < 3; ++i) {
        const auto it = after.find(QStringLiteral("pairs/") + QLatin1String(kPair[i]));
        const bool known =
            it == after.end() ? i == 2 : it->second == kOld[i] || (i < 2 && it->second == kNew[i]);
        Check(known, "a file holds its old content, its new one, or none where it goes");
    }
    for (const auto& [name, bytes] : before) {
        const bool pairFile = name == QLatin1String("pairs/p.dat") ||
                              name == QLatin1String("pairs/p.fre") ||
                              name == QLatin1String("pairs/p.ted");
        const bool own = name.startsWith(QLatin1String("pairs/.")) && name.indexOf('/', 6) < 0;
        if (pairFile || own) continue;
        const auto it = after.find(name);
        Check(it != after.end() && it->second == bytes, "nothing else changes");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t selector = data[0];
    QByteArray rest(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    const QByteArray record = (selector & 1) ? Sealed(rest) : rest;
    CheckRewritten(record);
    if (selector & 8) return 0;
    Settle(record, (selector >> 1) & 3, (selector & 16) != 0);
    return 0;
}
