#include "platform/record_settling.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <thread>

#include "platform/binary_file.h"
#include "platform/write_record.h"

namespace meridant {

namespace {

using namespace std::chrono_literals;

// One file of a recorded write as it stands now.
struct FileNow {
    bool holdsPrevious = false;
    bool holdsNew = false;  // (only once the write is committed)
    bool newCopy = false;   // its new content waits beside it, or the write removes the file
    bool oldCopy = false;   // its previous content is kept beside it, or there was none
};

std::vector<FileNow> Look(int folder, const QByteArray& recordName, const WriteRecord& record) {
    std::vector<FileNow> now(record.files.size());
    for (size_t i = 0; i < now.size(); ++i) {
        const RecordedFile& f = record.files[i];
        const int index = static_cast<int>(i);
        FileNow& n = now[i];
        n.holdsPrevious = Holds(folder, f.name, f.previous);
        if (!record.committed) continue;
        n.holdsNew = Holds(folder, f.name, f.next);
        n.newCopy =
            !f.next || Holds(folder, NewCopyName(recordName, record.writeId, index), f.next);
        n.oldCopy = !f.previous ||
                    Holds(folder, OldCopyName(recordName, record.writeId, index), f.previous);
    }
    return now;
}

enum class Way { AsItWas, Finish, Undo };

// Which way the files can be made whole, by the rules of the record's format.
std::optional<Way> WayOf(const WriteRecord& record, const std::vector<FileNow>& now) {
    const auto all = [&now](bool (*test)(const FileNow&)) {
        return std::all_of(now.begin(), now.end(), test);
    };
    if (!record.committed) {
        if (all([](const FileNow& n) { return n.holdsPrevious; })) return Way::AsItWas;
        return std::nullopt;
    }
    const bool finish =
        all([](const FileNow& n) { return n.holdsNew || (n.holdsPrevious && n.newCopy); });
    const bool undo =
        all([](const FileNow& n) { return n.holdsPrevious || (n.holdsNew && n.oldCopy); });
    if (record.mark == RecordMark::Undo && undo) return Way::Undo;
    if (finish) return Way::Finish;
    if (undo) return Way::Undo;
    return std::nullopt;
}

// Finishes the write, its files going in place in their order, or undoes it in the reverse
// order; each file moved or removed holds what the record proves it may (see WayOf). True when
// every file then holds the side chosen.
bool Make(int folder, const QByteArray& recordName, const WriteRecord& record,
          const std::vector<FileNow>& now, Way way) {
    const int count = static_cast<int>(record.files.size());
    for (int k = 0; k < count; ++k) {
        const int i = way == Way::Undo ? count - 1 - k : k;
        const RecordedFile& f = record.files[static_cast<size_t>(i)];
        const FileNow& n = now[static_cast<size_t>(i)];
        if (way == Way::Finish && !n.holdsNew) {
            if (f.next) {
                ::renameat(folder, NewCopyName(recordName, record.writeId, i).constData(), folder,
                           f.name.constData());
            } else {
                ::unlinkat(folder, f.name.constData(), 0);
            }
        } else if (way == Way::Undo && !n.holdsPrevious) {
            if (f.previous) {
                ::renameat(folder, OldCopyName(recordName, record.writeId, i).constData(), folder,
                           f.name.constData());
            } else {
                ::unlinkat(folder, f.name.constData(), 0);
            }
        }
        Sync(folder);
    }
    return std::all_of(record.files.begin(), record.files.end(), [&](const RecordedFile& f) {
        return Holds(folder, f.name, way == Way::Finish ? f.next : f.previous);
    });
}

// Removes the write's own hidden copies; false when a plain file of them stays. Anything else
// under their names was not made by the write, and is left.
bool RemoveCopies(int folder, const QByteArray& recordName, const WriteRecord& record) {
    bool removed = true;
    for (int i = 0; i < record.count; ++i) {
        for (const QByteArray& copy : {NewCopyName(recordName, record.writeId, i),
                                       OldCopyName(recordName, record.writeId, i)}) {
            if (EntryIn(folder, copy).kind == Entry::Plain) {
                removed = Removed(folder, copy) && removed;
            }
        }
    }
    return removed;
}

// Whether the record is for these files: named after its first file, and naming, each once,
// only files read or written together here.
bool IsForTheseFiles(const WriteRecord& record, const QByteArray& recordName,
                     const std::vector<QByteArray>& names) {
    if (static_cast<int>(record.files.size()) != record.count ||
        RecordNameFor(record.files.front().name) != recordName) {
        return false;
    }
    for (size_t i = 0; i < record.files.size(); ++i) {
        const QByteArray& name = record.files[i].name;
        if (std::find(names.begin(), names.end(), name) == names.end()) return false;
        for (size_t j = 0; j < i; ++j) {
            if (record.files[j].name == name) return false;
        }
    }
    return true;
}

// Whether any hidden copy of a write beside these files is in the folder: of the record, or of
// a record of any of the files (the program's earlier records named the copies by each file).
bool AnyCopyIn(int folder, const QByteArray& recordName, const std::vector<QByteArray>& names) {
    const std::optional<std::vector<QByteArray>> present = NamesIn(folder);
    if (!present) return true;
    std::vector<QByteArray> records{recordName};
    for (const QByteArray& name : names) records.push_back(RecordNameFor(name));
    return std::any_of(present->begin(), present->end(), [&records](const QByteArray& name) {
        return std::any_of(records.begin(), records.end(), [&name](const QByteArray& record) {
            return IsCopyOfRecord(record, name);
        });
    });
}

// Settles what the record's bytes prove (see the rules in write_record.h); a record that is not
// `ours` (made by another user, as one may be in a shared folder) proves nothing. Clear when the
// record may go.
Settled SettleRecord(int folder, const QByteArray& recordName, const QByteArray& bytes,
                     const std::vector<QByteArray>& names, bool ours) {
    const std::optional<WriteRecord> record = ReadWriteRecord(bytes);
    if (ours && record && IsForTheseFiles(*record, recordName, names)) {
        std::optional<Way> way = Way::AsItWas;
        if (!record->committed || record->mark != RecordMark::Drop) {
            const std::vector<FileNow> now = Look(folder, recordName, *record);
            way = WayOf(*record, now);
            if (way && way != Way::AsItWas && !Make(folder, recordName, *record, now, *way)) {
                return Settled::Mixed;
            }
        }
        if (way) return RemoveCopies(folder, recordName, *record) ? Settled::Clear : Settled::Whole;
    }
    // Nothing proven to act on: the files are whole when no write's hidden copy is beside them.
    return AnyCopyIn(folder, recordName, names) ? Settled::Mixed : Settled::Clear;
}

// Opens the record `name` in `folder` (making it, with `make`) and locks it for this program
// alone, waiting up to `wait` for another program's write to end. Once it is taken, the name
// leads to the very file taken; a record that went meanwhile is looked up again.
enum class Taken { Yes, Missing, Busy, Failed };
Taken TakeRecord(int folder, const QByteArray& name, bool make, std::chrono::milliseconds wait,
                 Fd& taken) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        // A record is only read unless it is to be written (its folder may be read-only).
        const int flags =
            (make ? O_RDWR | O_CREAT : O_RDONLY) | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
        Fd fd(::openat(folder, name.constData(), flags, 0600));
        if (!fd.Valid()) return errno == ENOENT ? Taken::Missing : Taken::Failed;
        struct stat st {};
        if (::fstat(fd.Get(), &st) != 0 || !IsPlain(st)) return Taken::Failed;
        int locked = -1;
        do {
            locked = ::flock(fd.Get(), LOCK_EX | LOCK_NB);
        } while (locked != 0 && errno == EINTR);
        const bool busy = locked != 0 && errno == EWOULDBLOCK;
        // (A file system that keeps no locks: the record is taken without one.)
        if (!busy) {
            const Entry now = EntryIn(folder, name);
            if (now.kind == Entry::Plain && SameFileOnDisk(now.st, st)) {
                taken = std::move(fd);
                return Taken::Yes;
            }
            if (now.kind == Entry::Missing && !make) return Taken::Missing;
        }
        if (std::chrono::steady_clock::now() >= deadline) return Taken::Busy;
        if (busy) std::this_thread::sleep_for(10ms);
    }
}

}  // namespace

Settled SettleBeside(int folder, const QByteArray& recordName, const std::vector<QByteArray>& names,
                     std::chrono::milliseconds wait, Fd* keep) {
    const Entry entry = EntryIn(folder, recordName);
    if (keep == nullptr && entry.kind == Entry::Missing) return Settled::Clear;
    // A link, a pipe or a folder under the record's name is never opened, nor followed.
    if (entry.kind == Entry::Other) return Settled::Mixed;
    Fd fd;
    switch (TakeRecord(folder, recordName, keep != nullptr, wait, fd)) {
        case Taken::Yes:
            break;
        case Taken::Missing:
            return Settled::Clear;
        case Taken::Busy:
            return Settled::Busy;
        case Taken::Failed:
            return Settled::Mixed;
    }
    const std::optional<QByteArray> bytes = ReadAll(fd.Get(), kMostRecordBytes);
    struct stat st {};
    if (!bytes || ::fstat(fd.Get(), &st) != 0) return Settled::Mixed;
    // A record just made for this write is empty: nothing to settle.
    if (!bytes->isEmpty() || keep == nullptr || entry.kind != Entry::Missing) {
        // Only this user's own writes are finished or undone from their record: another user's
        // record, in a folder both may write, could name this user's files.
        const bool ours = st.st_uid == ::geteuid();
        const Settled settled = SettleRecord(folder, recordName, *bytes, names, ours);
        if (settled != Settled::Clear) return settled;
    }
    if (keep != nullptr) {
        if (::ftruncate(fd.Get(), 0) != 0) return Settled::Whole;
        *keep = std::move(fd);
        return Settled::Clear;
    }
    // Removed while it is held, so that no other program takes it meanwhile.
    return Removed(folder, recordName) ? Settled::Clear : Settled::Whole;
}

Settled SettlePaths(const std::vector<QString>& paths, std::chrono::milliseconds wait) {
    struct Place {
        Landing landing;
        Fd folder;
        struct stat id {};
        bool recorded = false;  // a record stands beside it
    };
    std::vector<Place> places;
    for (const QString& path : paths) {
        // A name that leads to a file this program holds open has nothing beside it to settle.
        if (!IsExactFileName(path) || path.startsWith(QLatin1String("/proc/self/fd/"))) continue;
        std::optional<Landing> landing = LandingOf(path);
        if (!landing) continue;
        Place place{std::move(*landing), Fd(), {}, false};
        // Most files have no record beside them: that is found without opening anything.
        const QByteArray record =
            NativeName(place.landing.folderPath) + '/' + RecordNameFor(place.landing.name);
        struct stat st {};
        place.recorded = ::lstat(record.constData(), &st) == 0 || errno != ENOENT;
        places.push_back(std::move(place));
    }
    if (std::none_of(places.begin(), places.end(), [](const Place& p) { return p.recorded; })) {
        return Settled::Clear;
    }
    for (Place& place : places) {
        place.folder = OpenFolder(place.landing.folderPath);
        if (place.folder.Valid()) ::fstat(place.folder.Get(), &place.id);
    }
    // The files of one folder are settled together there.
    const auto together = [&places](const Place& place) {
        std::vector<QByteArray> names;
        for (const Place& other : places) {
            if (other.folder.Valid() && SameFileOnDisk(other.id, place.id)) {
                names.push_back(other.landing.name);
            }
        }
        return names;
    };
    Settled result = Settled::Clear;
    for (const Place& place : places) {
        if (!place.recorded || !place.folder.Valid()) continue;
        const Settled settled = SettleBeside(place.folder.Get(), RecordNameFor(place.landing.name),
                                             together(place), wait);
        if (settled == Settled::Mixed) return Settled::Mixed;
        if (settled == Settled::Busy || result == Settled::Busy) {
            result = Settled::Busy;
        } else if (settled == Settled::Whole) {
            result = Settled::Whole;
        }
    }
    return result;
}

}  // namespace meridant
