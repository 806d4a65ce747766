#include "platform/record_settling.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <optional>
#include <thread>
#include <utility>

#include "platform/binary_file.h"
#include "platform/write_record.h"

namespace meridant {

namespace {

using namespace std::chrono_literals;

// One file of a recorded write as it stands now. What is found to hold a content the record
// proves is held open as it was checked, so that what is then moved in place, or removed, is
// confirmed to be that very file.
struct FileNow {
    bool holdsPrevious = false;
    bool holdsNew = false;   // (only once the write is committed)
    bool newAtHand = false;  // its new content waits beside it, or the write removes the file
    bool oldAtHand = false;  // its previous content is kept beside it, or there was none
    Checked name;            // the file under its name, holding either side
    Checked newCopy;         // its new content beside it
    Checked oldCopy;         // its previous content beside it
};

// Whether the name holds `side` (nothing, for a side without a file); the file found is kept
// in `found` when it holds it.
bool HoldsSide(int folder, const QByteArray& name, const std::optional<ContentId>& side,
               Checked& found) {
    if (!side) return EntryIn(folder, name).kind == Entry::Missing;
    Checked checked = CheckedFile(folder, name, *side);
    if (!checked.Valid()) return false;
    if (!found.Valid()) found = std::move(checked);
    return true;
}

std::vector<FileNow> Look(int folder, const QByteArray& recordName, const WriteRecord& record) {
    std::vector<FileNow> now(record.files.size());
    for (size_t i = 0; i < now.size(); ++i) {
        const RecordedFile& f = record.files[i];
        const int index = static_cast<int>(i);
        FileNow& n = now[i];
        n.holdsPrevious = HoldsSide(folder, f.name, f.previous, n.name);
        n.oldAtHand =
            !f.previous || HoldsSide(folder, OldCopyName(recordName, record.writeId, index),
                                     f.previous, n.oldCopy);
        if (!record.committed) continue;
        n.holdsNew = HoldsSide(folder, f.name, f.next, n.name);
        n.newAtHand = !f.next || HoldsSide(folder, NewCopyName(recordName, record.writeId, index),
                                           f.next, n.newCopy);
    }
    return now;
}

// Whether every file holds its previous content, or, the write committed, every one its new.
bool OneSide(int folder, const WriteRecord& record) {
    const auto all = [&](std::optional<ContentId> RecordedFile::*side) {
        return std::all_of(record.files.begin(), record.files.end(),
                           [&](const RecordedFile& f) { return Holds(folder, f.name, f.*side); });
    };
    return all(&RecordedFile::previous) || (record.committed && all(&RecordedFile::next));
}

enum class Way { AsItWas, Finish, Undo };

// Which way the files can be made whole, by the rules of the record's format. `damaged`: bytes
// follow what the record proves.
std::optional<Way> WayOf(const WriteRecord& record, const std::vector<FileNow>& now, bool damaged) {
    const auto all = [&now](bool (*test)(const FileNow&)) {
        return std::all_of(now.begin(), now.end(), test);
    };
    if (!record.committed) {
        if (all([](const FileNow& n) { return n.holdsPrevious; })) return Way::AsItWas;
        // A line after the file lines that is not whole or not sealed may be a commit that was
        // written, and files may have gone in place since: they are put back where each
        // previous content is kept beside its file. A file the write made new proves nothing
        // here, and is never removed.
        if (damaged && all([](const FileNow& n) { return n.holdsPrevious || n.oldCopy.Valid(); })) {
            return Way::Undo;
        }
        return std::nullopt;
    }
    const bool finish =
        all([](const FileNow& n) { return n.holdsNew || (n.holdsPrevious && n.newAtHand); });
    const bool undo =
        all([](const FileNow& n) { return n.holdsPrevious || (n.holdsNew && n.oldAtHand); });
    if (record.mark == RecordMark::Undo && undo) return Way::Undo;
    if (finish) return Way::Finish;
    if (undo) return Way::Undo;
    return std::nullopt;
}

// Finishes the write, its files going in place in their order, or undoes it in the reverse
// order; each file moved in place is the copy checked to hold what the record proves, and each
// file removed is the one checked to hold a side the record proves (see WayOf). Stops at the
// first file that cannot be moved or removed. True when every file then holds the side chosen.
bool Make(int folder, const QByteArray& recordName, const WriteRecord& record,
          const std::vector<FileNow>& now, Way way) {
    const int count = static_cast<int>(record.files.size());
    for (int k = 0; k < count; ++k) {
        const int i = way == Way::Undo ? count - 1 - k : k;
        const RecordedFile& f = record.files[static_cast<size_t>(i)];
        const FileNow& n = now[static_cast<size_t>(i)];
        if (way == Way::Finish ? n.holdsNew : n.holdsPrevious) continue;
        const QString path = QFile::decodeName(f.name);
        if (StepFails(FileWriteStep::SettleInPlace, path)) return false;
        const std::optional<ContentId>& side = way == Way::Finish ? f.next : f.previous;
        bool done = false;
        if (side) {
            // The copy to go in place, and the one of what the file holds now.
            QByteArray copy = NewCopyName(recordName, record.writeId, i);
            QByteArray heldCopy = OldCopyName(recordName, record.writeId, i);
            const Checked* checked = &n.newCopy;
            const Checked* held = &n.oldCopy;
            if (way == Way::Undo) {
                std::swap(copy, heldCopy);
                std::swap(checked, held);
            }
            const bool stands = EntryIn(folder, f.name).kind != Entry::Missing;
            const NameSwaps swaps = stands && StepFails(FileWriteStep::SwapNames, path)
                                        ? NameSwaps::Refused
                                        : NameSwaps::Used;
            done = MoveChecked(folder, copy, f.name, checked->st, swaps) != Move::Failed;
            // Where the names could not be swapped, a move undone leaves the name empty: what
            // the file held comes back from its copy, where it has one.
            if (!done && held->Valid() && EntryIn(folder, f.name).kind == Entry::Missing) {
                MoveChecked(folder, heldCopy, f.name, held->st);
            }
        } else {
            done = RemoveChecked(folder, f.name, n.name.st);
        }
        if (!done) return false;
        SyncNames(folder);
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

// Whether anything stands under the names of the hidden copies of the record's write (found by
// name: the folder need not be listed).
bool AnyOwnCopy(int folder, const QByteArray& recordName, const WriteRecord& record) {
    for (int i = 0; i < record.count; ++i) {
        for (const QByteArray& copy : {NewCopyName(recordName, record.writeId, i),
                                       OldCopyName(recordName, record.writeId, i)}) {
            if (EntryIn(folder, copy).kind != Entry::Missing) return true;
        }
    }
    return false;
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
// record may go; Whole when the files are whole but the record must stay.
Settled SettleRecord(int folder, const QByteArray& recordName, const QByteArray& bytes,
                     const std::vector<QByteArray>& names, bool ours) {
    const std::optional<WriteRecord> record = ReadWriteRecord(bytes);
    if (record && static_cast<int>(record->files.size()) < record->count) {
        // Only the start is proven (a write that died before it wrote its file lines, or a
        // record cut there): the write made none of its own files when none stands under the
        // names its start gives them, and the files are then as it found them.
        return AnyOwnCopy(folder, recordName, *record) ? Settled::Mixed : Settled::Clear;
    }
    if (ours && record && IsForTheseFiles(*record, recordName, names)) {
        std::optional<Way> way = Way::AsItWas;
        if (!record->committed || record->mark != RecordMark::Drop) {
            const std::vector<FileNow> now = Look(folder, recordName, *record);
            way = WayOf(*record, now, record->provenBytes < bytes.size());
            if (way && way != Way::AsItWas && !Make(folder, recordName, *record, now, *way)) {
                // Not everything could be moved (a folder that may not be written, a copy that
                // was no longer the file checked): the files are whole only as they stand.
                return OneSide(folder, *record) ? Settled::Whole : Settled::Mixed;
            }
        }
        if (way) return RemoveCopies(folder, recordName, *record) ? Settled::Clear : Settled::Whole;
    }
    // Nothing proven to act on: the files are whole when no write's hidden copy is beside them.
    return AnyCopyIn(folder, recordName, names) ? Settled::Mixed : Settled::Clear;
}

// Locks an opened record for this program alone, without waiting: false while another
// program holds it. (A file system that keeps no locks: the record is taken without one.)
bool Lock(int fd, bool& busy) {
    int locked = -1;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    busy = locked != 0 && errno == EWOULDBLOCK;
    return !busy;
}

// Makes the record `name` holding `initial`, locked. Where the file system can make a file
// without a name, the record gets its name only once it holds `initial` and is locked, so that
// a record is never found empty (an empty record proves nothing, and where the folder cannot
// be listed, nothing of the files beside it could be proven then); elsewhere it is made empty
// and written at once. Invalid when it cannot be made, with errno EEXIST when a record came
// under the name meanwhile.
Fd MakeRecord(int folder, const QByteArray& name, const QByteArray& initial) {
    bool busy = false;
    Fd fd(::openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    if (fd.Valid()) {
        if (!WriteBytes(fd.Get(), initial.constData(), initial.size()) || !Sync(fd.Get()) ||
            !Lock(fd.Get(), busy)) {
            return {};
        }
        const QByteArray held = "/proc/self/fd/" + QByteArray::number(fd.Get());
        if (::linkat(AT_FDCWD, held.constData(), folder, name.constData(), AT_SYMLINK_FOLLOW) ==
            0) {
            return fd;
        }
        // (Without /proc the file cannot be named: it is made as below.)
        if (errno != ENOENT) return {};
    }
    fd = Fd(::openat(folder, name.constData(),
                     O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600));
    if (!fd.Valid()) return {};
    if (!Lock(fd.Get(), busy)) {
        errno = EEXIST;  // another program took it the moment it was made
        return {};
    }
    if (!WriteBytes(fd.Get(), initial.constData(), initial.size()) || !Sync(fd.Get())) return {};
    return fd;
}

// Opens the record `name` in `folder` and locks it for this program alone, waiting up to `wait`
// for another program's write to end; with `make`, a missing record is made holding `initial`
// (Made). Once it is taken, the name leads to the very file taken; a record that went
// meanwhile is looked up again.
enum class Taken { Yes, Made, Missing, Busy, Failed };
Taken TakeRecord(int folder, const QByteArray& name, bool make, const QByteArray& initial,
                 std::chrono::milliseconds wait, Fd& taken) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        // A record is only read unless it is to be written (its folder may be read-only).
        const int flags =
            (make ? O_RDWR : O_RDONLY) | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
        Fd fd(::openat(folder, name.constData(), flags));
        bool busy = false;
        bool made = false;
        if (!fd.Valid()) {
            if (errno != ENOENT) return Taken::Failed;
            if (!make) return Taken::Missing;
            fd = MakeRecord(folder, name, initial);
            if (!fd.Valid() && errno != EEXIST) return Taken::Failed;
            made = fd.Valid();
        }
        if (fd.Valid()) {
            struct stat st {};
            if (::fstat(fd.Get(), &st) != 0 || !IsPlain(st)) return Taken::Failed;
            if (made || Lock(fd.Get(), busy)) {
                const Entry now = EntryIn(folder, name);
                if (now.kind == Entry::Plain && SameFileOnDisk(now.st, st)) {
                    taken = std::move(fd);
                    return made ? Taken::Made : Taken::Yes;
                }
                if (now.kind == Entry::Missing && !make) return Taken::Missing;
            }
        }
        if (std::chrono::steady_clock::now() >= deadline) return Taken::Busy;
        if (busy) std::this_thread::sleep_for(10ms);
    }
}

}  // namespace

Settled SettleBeside(int folder, const QByteArray& recordName, const std::vector<QByteArray>& names,
                     std::chrono::milliseconds wait, Fd* keep, const QByteArray& start) {
    const Entry entry = EntryIn(folder, recordName);
    if (keep == nullptr && entry.kind == Entry::Missing) return Settled::Clear;
    // A link, a pipe or a folder under the record's name is never opened, nor followed.
    if (entry.kind == Entry::Other) return Settled::Mixed;
    Fd fd;
    switch (TakeRecord(folder, recordName, keep != nullptr, start, wait, fd)) {
        case Taken::Yes:
            break;
        case Taken::Made:
            // Made for this write: nothing to settle.
            *keep = std::move(fd);
            return Settled::Clear;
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
    // Only this user's own writes are finished or undone from their record: another user's
    // record, in a folder both may write, could name this user's files.
    const bool ours = st.st_uid == ::geteuid();
    const Settled settled = SettleRecord(folder, recordName, *bytes, names, ours);
    if (settled != Settled::Clear) return settled;
    if (keep != nullptr) {
        // The settled record is written over with the new write's start, never emptied first.
        if (::pwrite(fd.Get(), start.constData(), static_cast<size_t>(start.size()), 0) !=
                start.size() ||
            ::ftruncate(fd.Get(), start.size()) != 0 || !Sync(fd.Get())) {
            return Settled::Whole;
        }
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
        if (place.folder.Valid() && ::fstat(place.folder.Get(), &place.id) != 0) {
            place.folder.Reset();
        }
        // A record that cannot be reached proves nothing of the files beside it.
        if (place.recorded && !place.folder.Valid()) return Settled::Mixed;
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
        if (!place.recorded) continue;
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
