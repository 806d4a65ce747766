// Writing the program's files. A write works in the folder of its files, held open from its
// start: every step names its files relative to that folder, so a folder renamed or swapped for
// a link midway never sends a write elsewhere. Each file's new content is made beside it under
// a short hidden name and put in place only once every file of the write is whole; the previous
// content is kept beside it until the write is done. A name is never followed once the write
// has begun, and nothing but a plain file is ever opened.
//
// The write keeps its record (platform/write_record.h) from before it makes any file of its
// own until it has removed them all, so that what a write left when the program died or the
// disk failed midway is found, and finished or undone, at the next open or write of the same
// files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <cerrno>

#include "platform/binary_file.h"
#include "platform/folder_files.h"
#include "platform/record_settling.h"
#include "platform/write_record.h"

namespace meridant {

namespace {

FileWriteFault& Fault() {
    static FileWriteFault fault;
    return fault;
}

// The same file on disk, neither grown nor shrunk nor written since.
bool SameContent(const struct stat& a, const struct stat& b) {
    return SameFileOnDisk(a, b) && a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// Whether a name still holds what it held before: nothing both times, or the same plain file,
// unchanged.
bool Unchanged(const Entry& before, const Entry& now) {
    if (before.kind != now.kind || before.kind == Entry::Other) return false;
    return before.kind == Entry::Missing || SameContent(before.st, now.st);
}

// Makes a new file of the write's own under the hidden name `made`; invalid on failure, and
// when anything stands under that name.
Fd MakeHiddenFile(int folder, const QByteArray& made, mode_t mode) {
    return Fd(::openat(folder, made.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                       mode));
}

// Gives a file the permissions `mode`, where they differ. A file system that keeps no
// permissions of its own (FAT) refuses the change; the file then keeps those it was made with,
// which are never wider.
void GiveMode(int fd, mode_t mode) {
    struct stat st {};
    if (::fstat(fd, &st) == 0 && (st.st_mode & 0777) != mode) ::fchmod(fd, mode);
}

// Whether the opened file holds exactly `bytes`.
bool FileHolds(int fd, const QByteArray& bytes) { return ReadAll(fd, bytes.size() + 1) == bytes; }

// One file of a write: what stood under its name when the write began, its new content beside
// it (held open until the write is over, so the system cannot give its number to another file)
// and, while the files go in place, its previous content.
struct Placement {
    QString path;                       // as given
    const QByteArray* bytes = nullptr;  // the new content, when the write is given it
    bool removes = false;               // the write removes the file
    QByteArray name;                    // the file's name in the write's folder
    Entry before;                       // what the name held when the write began
    std::optional<ContentId> previous;  // and its content
    std::optional<ContentId> next;      // the new content, once written
    Fd aside;                           // the new content
    QByteArray asideName;               // its hidden name
    bool asideMade = false;             // and it is there, until it is put in place
    struct stat written {};             // the new content as it was written
    QByteArray kept;                    // the hidden name of the previous content
    bool keptMade = false;
    struct stat keptAs {};  // the previous content kept, as it was made
    bool placed = false;
};

// A write: its folder and its files, in the order they go in place; and the names of the files
// in the same folder that a write of them may have been made together with (whose records it
// settles as a read of them all would).
struct Write {
    Fd folder;
    std::vector<Placement> files;
    std::vector<QByteArray> together;

    // Every name a record beside the files may name.
    std::vector<QByteArray> Names() const {
        std::vector<QByteArray> names;
        for (const Placement& p : files) names.push_back(p.name);
        for (const QByteArray& name : together) {
            if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
        }
        return names;
    }
};

// The folder the files land in and what stands under their names now. False for a name that
// is not exact, that leads to something other than a plain file, to a file that may not be
// written, or into another folder than the others, and for more files than a record holds.
bool Prepare(Write& write, const std::vector<std::pair<QString, bool>>& paths,
             const std::vector<QString>& together) {
    if (paths.size() > static_cast<size_t>(kMostRecordedFiles)) return false;
    struct stat folderId {};
    for (const auto& [path, removes] : paths) {
        if (!IsExactFileName(path)) return false;
        const std::optional<Landing> landing = LandingOf(path);
        if (!landing) return false;
        Fd folder = OpenFolder(landing->folderPath);
        struct stat id {};
        if (!folder.Valid() || ::fstat(folder.Get(), &id) != 0) return false;
        if (!write.folder.Valid()) {
            write.folder = std::move(folder);
            folderId = id;
        } else if (!SameFileOnDisk(id, folderId)) {
            // One record holds only the files of its own folder.
            return false;
        }
        Placement p;
        p.path = path;
        p.removes = removes;
        p.name = landing->name;
        p.before = EntryIn(write.folder.Get(), p.name);
        if (p.before.kind == Entry::Other) return false;
        // A file made read-only is not replaced.
        if (p.before.kind == Entry::Plain &&
            ::faccessat(write.folder.Get(), p.name.constData(), W_OK, 0) != 0) {
            return false;
        }
        write.files.push_back(std::move(p));
    }
    if (write.files.empty()) return false;
    for (const QString& path : together) {
        const std::optional<Landing> landing =
            IsExactFileName(path) ? LandingOf(path) : std::nullopt;
        if (!landing) continue;
        const Fd folder = OpenFolder(landing->folderPath);
        struct stat id {};
        if (folder.Valid() && ::fstat(folder.Get(), &id) == 0 && SameFileOnDisk(id, folderId)) {
            write.together.push_back(landing->name);
        }
    }
    return true;
}

// The content of the plain file the name holds, opened as the very file the write began with:
// never through a link, and without waiting.
std::optional<ContentId> ContentBefore(int folder, const Placement& p) {
    const Fd fd(::openat(folder, p.name.constData(),
                         O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    Entry opened{Entry::Plain, {}};
    if (!fd.Valid() || ::fstat(fd.Get(), &opened.st) != 0 || !IsPlain(opened.st) ||
        !Unchanged(p.before, opened)) {
        return std::nullopt;
    }
    return ContentIdOfFile(fd.Get());
}

// The record of a write, beside its first file, held (and locked) from before the write makes
// any file of its own until it has removed them.
class Journal {
public:
    // Takes the record beside the first file (waiting for another program's write of it),
    // settles what an earlier write of the files left, and records this write: its start (the
    // write's number, which names its own files) from the moment the record is taken, then the
    // file lines; the record reaches the disk before any file of the write's own is made.
    bool Begin(Write& write) {
        folder_ = write.folder.Get();
        name_ = RecordNameFor(write.files.front().name);
        writeId_ = NewWriteId();
        const QByteArray start = lines_.StartLine(writeId_, static_cast<int>(write.files.size()));
        const std::vector<QByteArray> names = write.Names();
        if (SettleBeside(folder_, name_, names, kWaitForOtherWrite, &fd_, start) !=
            Settled::Clear) {
            return false;
        }
        size_ = start.size();
        if (!Record(write, names)) {
            End();
            return false;
        }
        return true;
    }

    // Records every new content, whole on disk: from here on, a write that dies is finished.
    bool Commit(const Write& write) {
        if (StepFails(FileWriteStep::CommitJournal, write.files.front().path)) return false;
        for (size_t i = 0; i < write.files.size(); ++i) recorded_[i].next = write.files[i].next;
        return Append(lines_.Commit(recorded_));
    }

    // Records how a write that failed while its files went in place ends.
    void Mark(RecordMark mark) { Append(lines_.Mark(mark)); }

    // The write is over: the record goes.
    void End() {
        Removed(folder_, name_);
        fd_.Reset();
    }

private:
    // Settles what earlier writes left beside the other files, then writes the record.
    bool Record(Write& write, const std::vector<QByteArray>& names) {
        for (size_t i = 1; i < names.size(); ++i) {
            if (SettleBeside(folder_, RecordNameFor(names[i]), names, kWaitForOtherWrite) !=
                Settled::Clear) {
                return false;
            }
        }
        if (StepFails(FileWriteStep::BeginJournal, write.files.front().path)) return false;
        // What an earlier write was settled to is what this one begins with.
        const QByteArray& writeId = writeId_;
        for (size_t i = 0; i < write.files.size(); ++i) {
            Placement& p = write.files[i];
            p.before = EntryIn(folder_, p.name);
            if (p.before.kind == Entry::Other) return false;
            if (p.before.kind == Entry::Plain) {
                p.previous = ContentBefore(folder_, p);
                if (!p.previous) return false;
                p.kept = OldCopyName(name_, writeId, static_cast<int>(i));
            }
            if (!p.removes) p.asideName = NewCopyName(name_, writeId, static_cast<int>(i));
            recorded_.push_back({p.name, p.previous, std::nullopt});
        }
        if (!Append(lines_.FileLines(recorded_))) return false;
        SyncNames(folder_);
        return true;
    }

    bool Append(const QByteArray& line) {
        if (::pwrite(fd_.Get(), line.constData(), static_cast<size_t>(line.size()), size_) !=
                line.size() ||
            !Sync(fd_.Get())) {
            return false;
        }
        size_ += line.size();
        return true;
    }

    int folder_ = -1;
    QByteArray name_;
    QByteArray writeId_;
    Fd fd_;
    qint64 size_ = 0;
    RecordLines lines_;
    std::vector<RecordedFile> recorded_;
};

// A new, empty file beside the file, with the permissions the file has (a new file gets
// those of any new file).
bool MakeAside(int folder, Placement& p) {
    if (StepFails(FileWriteStep::WriteAside, p.path)) return false;
    const bool existed = p.before.kind == Entry::Plain;
    p.aside = MakeHiddenFile(folder, p.asideName, existed ? 0600 : 0666);
    if (!p.aside.Valid()) return false;
    p.asideMade = true;
    if (existed) GiveMode(p.aside.Get(), p.before.st.st_mode & 0777);
    return true;
}

// The new content, written, is still the file made for it and has reached the disk; its
// content is noted for the record.
bool AsideIsWhole(int folder, Placement& p) {
    const Entry entry = EntryIn(folder, p.asideName);
    if (entry.kind != Entry::Plain || !Sync(p.aside.Get()) ||
        ::fstat(p.aside.Get(), &p.written) != 0 || !SameFileOnDisk(entry.st, p.written)) {
        return false;
    }
    if (p.bytes != nullptr) {
        if (p.written.st_size != p.bytes->size()) return false;
        p.next = ContentIdOf(*p.bytes);
    } else {
        p.next = ContentIdOfFile(p.aside.Get());
    }
    return p.next.has_value();
}

// Whether the name holds what this write put there, unchanged (nothing, for a file it removed).
bool StillPlaced(int folder, const Placement& p) {
    const Entry now = EntryIn(folder, p.name);
    if (p.removes) return now.kind == Entry::Missing;
    struct stat held {};
    if (now.kind != Entry::Plain || ::fstat(p.aside.Get(), &held) != 0 ||
        !SameFileOnDisk(now.st, held) || !SameContent(held, p.written)) {
        return false;
    }
    return p.bytes == nullptr || FileHolds(p.aside.Get(), *p.bytes);
}

// Whether every file of the write holds what this write expects: what it put in place, or
// what stood there when it began. Anything else means another program wrote there meanwhile.
bool NoOtherWrite(const Write& write) {
    const int folder = write.folder.Get();
    return std::all_of(write.files.begin(), write.files.end(), [folder](const Placement& p) {
        return p.placed ? StillPlaced(folder, p) : Unchanged(p.before, EntryIn(folder, p.name));
    });
}

// A copy of the file's present content under its hidden name beside it, with its permissions
// and times, for a file system without hard links. The file is opened only as the plain file
// the write began with: never through a link, and without waiting (a pipe put there meanwhile
// is refused, not waited on).
bool CopyAside(int folder, Placement& p) {
    if (!Unchanged(p.before, EntryIn(folder, p.name))) return false;
    const Fd from(::openat(folder, p.name.constData(),
                           O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    Entry opened{Entry::Plain, {}};
    if (!from.Valid() || ::fstat(from.Get(), &opened.st) != 0 || !IsPlain(opened.st) ||
        !Unchanged(p.before, opened)) {
        return false;
    }
    const Fd to = MakeHiddenFile(folder, p.kept, 0600);
    if (!to.Valid()) return false;
    p.keptMade = true;
    char chunk[64 * 1024];
    qint64 copied = 0;
    bool whole = true;
    for (;;) {
        const ssize_t n = ::read(from.Get(), chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) break;
        // The file may not grow while it is copied: it would no longer be the one kept.
        copied += std::max<ssize_t>(n, 0);
        if (n < 0 || copied > opened.st.st_size || !WriteBytes(to.Get(), chunk, n)) {
            whole = false;
            break;
        }
    }
    Entry after{Entry::Plain, {}};
    whole = whole && copied == opened.st.st_size && ::fstat(from.Get(), &after.st) == 0 &&
            Unchanged(p.before, after);
    if (whole) {
        GiveMode(to.Get(), opened.st.st_mode & 0777);
        const struct timespec times[2] = {opened.st.st_atim, opened.st.st_mtim};
        ::futimens(to.Get(), times);
        whole = Sync(to.Get()) && ::fstat(to.Get(), &p.keptAs) == 0;
    }
    return whole;
}

// The file's present content kept under its hidden name beside it until the write is done: a
// second link to the same file where the file system has them, a copy otherwise. Only the
// plain file the write began with is kept: anything else there now fails the write.
bool KeepPrevious(int folder, Placement& p) {
    if (StepFails(FileWriteStep::KeepPrevious, p.path) ||
        !Unchanged(p.before, EntryIn(folder, p.name))) {
        return false;
    }
    if (!StepFails(FileWriteStep::LinkPrevious, p.path)) {
        // A link to the name itself, never to what a link there would lead to.
        if (::linkat(folder, p.name.constData(), folder, p.kept.constData(), 0) == 0) {
            p.keptMade = true;
            const Entry kept = EntryIn(folder, p.kept);
            p.keptAs = kept.st;
            return kept.kind == Entry::Plain && Unchanged(p.before, kept);
        }
        if (errno == EEXIST) return false;
    }
    return CopyAside(folder, p);
}

// How a file moved in place takes the name of the file that stands there (asked only then).
NameSwaps Swaps(const Placement& p, bool stands) {
    return stands && StepFails(FileWriteStep::SwapNames, p.path) ? NameSwaps::Refused
                                                                 : NameSwaps::Used;
}

// Puts the new content in place (removes the file, for a write that removes it), unless
// another program wrote to any file of the write since it began. What goes in place is
// confirmed to be the file written (what is removed, the file the write began with); anything
// else found under the hidden name meanwhile goes back there.
bool PutInPlace(Placement& p, const Write& write) {
    const int folder = write.folder.Get();
    if (StepFails(FileWriteStep::PutInPlace, p.path) || !NoOtherWrite(write)) return false;
    if (p.removes) {
        if (!RemoveChecked(folder, p.name, p.before.st)) return false;
    } else {
        switch (MoveChecked(folder, p.asideName, p.name, p.written,
                            Swaps(p, p.before.kind == Entry::Plain))) {
            case Move::Failed:
                // Where the names could not be swapped, a move undone leaves the name empty:
                // the previous content comes back from its kept copy.
                if (p.keptMade && EntryIn(folder, p.name).kind == Entry::Missing &&
                    MoveChecked(folder, p.kept, p.name, p.keptAs) == Move::Moved) {
                    p.keptMade = false;
                }
                return false;
            case Move::Moved:
                p.asideMade = false;
                break;
            case Move::Swapped:
                // The previous content went under the hidden name: it is kept beside already,
                // and goes only as the very file that stood at the name.
                p.asideMade = !RemoveChecked(folder, p.asideName, p.before.st);
                break;
        }
    }
    p.placed = true;
    return true;
}

// Every file put in place gets its previous content back (a file that was not there goes
// again), the last first; false when any does not.
bool PutBack(Write& write) {
    const int folder = write.folder.Get();
    bool back = true;
    for (auto p = write.files.rbegin(); p != write.files.rend(); ++p) {
        if (!p->placed) continue;
        if (StepFails(FileWriteStep::PutBack, p->path)) {
            back = false;
        } else if (!p->previous) {
            if (!p->removes) back = RemoveChecked(folder, p->name, p->written) && back;
        } else {
            switch (MoveChecked(folder, p->kept, p->name, p->keptAs, Swaps(*p, true))) {
                case Move::Failed:
                    back = false;
                    break;
                case Move::Moved:
                    p->keptMade = false;
                    break;
                case Move::Swapped:
                    break;
            }
        }
        SyncNames(folder);
    }
    return back;
}

// Removes the write's own files that are still there; false when any stays.
bool RemoveOwnFiles(Write& write) {
    const int folder = write.folder.Get();
    bool removed = true;
    for (Placement& p : write.files) {
        if (p.asideMade) removed = Removed(folder, p.asideName) && removed;
        if (p.keptMade) removed = Removed(folder, p.kept) && removed;
        p.asideMade = p.keptMade = false;
    }
    return removed;
}

// Writes the files: the record of the write, then each one's new content beside it (through
// `fill`), then the previous content of each kept, the record's commit, then each put in
// place. When the write fails before its files go in place, its own files go; when it fails
// while they go, those put in place get their past back. Whatever cannot be removed or put
// back stays with the record, for the next open or write of the files to settle.
bool WriteInPlaces(Write& write, const std::function<bool(Placement& p)>& fill) {
    const int folder = write.folder.Get();
    Journal journal;
    if (!journal.Begin(write)) return false;
    const auto giveUp = [&write, &journal] {
        if (RemoveOwnFiles(write)) journal.End();
        return false;
    };
    for (Placement& p : write.files) {
        if (p.removes) continue;
        if (!MakeAside(folder, p) || StepFails(FileWriteStep::FillAside, p.path) || !fill(p) ||
            !AsideIsWhole(folder, p)) {
            return giveUp();
        }
    }
    for (Placement& p : write.files) {
        if (p.previous && !KeepPrevious(folder, p)) return giveUp();
    }
    // The names of the new and kept files reach the disk before the record says they are
    // there.
    SyncNames(folder);
    if (!journal.Commit(write)) return giveUp();
    for (Placement& p : write.files) {
        if (PutInPlace(p, write)) continue;
        // Nothing is put back over another program's write: what is there is that program's.
        if (!NoOtherWrite(write)) {
            journal.Mark(RecordMark::Drop);
            return giveUp();
        }
        journal.Mark(RecordMark::Undo);
        if (PutBack(write)) return giveUp();
        return false;
    }
    // The new names reach the disk (a USB stick may be pulled out once the save is done)
    // before the record of the write goes.
    SyncNames(folder);
    if (!StepFails(FileWriteStep::EndJournal, write.files.front().path) && RemoveOwnFiles(write)) {
        journal.End();
    }
    return true;
}

// Settles what a write of the files together with others left, as a read of them all would,
// before any of them alone is written: true when nothing of such a write is left.
bool SettledWithOthers(const std::vector<QString>& paths, const std::vector<QString>& together) {
    if (together.empty()) return true;
    std::vector<QString> all = paths;
    all.insert(all.end(), together.begin(), together.end());
    return SettlePaths(all, kWaitForOtherWrite) == Settled::Clear;
}

}  // namespace

bool StepFails(FileWriteStep step, const QString& path) {
    const FileWriteFault& fault = Fault();
    return fault && fault(step, path);
}

bool WriteWholeFile(const QString& path, const QByteArray& bytes) {
    return WriteFilesTogether({{path, bytes}});
}

bool WriteFileStart(const QString& path, const QByteArray& bytes, qint64 limit,
                    const std::vector<QString>& together) {
    if (!SettledWithOthers({path}, together)) return false;
    QByteArray content;
    if (std::optional<QByteArray> existing = ReadWholeFile(path, limit)) {
        content = std::move(*existing);
    } else if (!FileIsMissing(path)) {
        return false;
    }
    return WriteFilesTogether({{path, bytes + content.mid(bytes.size())}}, together);
}

bool WriteFileThrough(const QString& path, const std::function<bool(const QString& aside)>& fill) {
    Write write;
    if (!Prepare(write, {{path, false}}, {})) return false;
    return WriteInPlaces(write, [&fill](Placement& p) {
        // The writer is given the new file through the descriptor held for it, never by a name
        // in its folder, which may lead elsewhere by now.
        const QString held = QStringLiteral("/proc/self/fd/%1").arg(p.aside.Get());
        struct stat viaName {};
        struct stat made {};
        if (::stat(NativeName(held).constData(), &viaName) != 0 ||
            ::fstat(p.aside.Get(), &made) != 0 || !SameFileOnDisk(viaName, made)) {
            return false;
        }
        return fill(held);
    });
}

bool WriteFilesTogether(const std::vector<FileContent>& files,
                        const std::vector<QString>& together) {
    if (files.empty()) return true;
    for (size_t i = 0; i < files.size(); ++i) {
        for (size_t j = 0; j < i; ++j) {
            if (SameFile(files[j].path, files[i].path)) return false;
        }
    }
    std::vector<std::pair<QString, bool>> paths;
    std::vector<QString> names;
    for (const FileContent& f : files) {
        paths.emplace_back(f.path, !f.bytes.has_value());
        names.push_back(f.path);
    }
    if (!SettledWithOthers(names, together)) return false;
    Write write;
    if (!Prepare(write, paths, together)) return false;
    for (size_t i = 0; i < files.size(); ++i) {
        if (files[i].bytes) write.files[i].bytes = &*files[i].bytes;
    }
    return WriteInPlaces(write, [](Placement& p) {
        return WriteBytes(p.aside.Get(), p.bytes->constData(), p.bytes->size());
    });
}

void SetFileWriteFault(FileWriteFault fault) { Fault() = std::move(fault); }

}  // namespace meridant
