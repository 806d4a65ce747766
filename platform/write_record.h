#pragma once
// The record of a write: what it is, and how a write that stopped midway is settled from it.
//
// ---- What a record is ---------------------------------------------------------------------
//
// A write of one file, or of several files as one (a data file pair with its test-data file),
// keeps a small hidden record in the folder of its files, from before it makes any file of its
// own until it has removed them all: ".<12 hex>.jnl", the hex from the name of its first file.
// All the files of a write lie in that one folder (a write whose files would land in several
// folders is not made), and the record names them by their names there alone: no folder, no
// path, no number the system gives a file. Its files beside the others are hidden too:
//   ".<12 hex>-<write>-<i>.new"  the new content of file i, until it goes in place;
//   ".<12 hex>-<write>-<i>.old"  the previous content of file i, kept until the write is done
// (the 12 hex of the record's own name, <write> 8 hex chosen afresh by every write).
//
// It is text, one line after another, each line ending with a blank, a seal and a line break:
//   meridant-record 2 <write> <n>             the start: the write, its number of files
//   file <name> <previous>                    one line a file, in the order they go in place
//   commit <new 1> ... <new n>                every new content is whole beside its file
//   undo | drop                               how a write that failed while placing ends
// <name> is the name's bytes in hex; <previous> and <new> are "none" (no file: it was not there,
// or the write removes it) or "<size>:<SHA-256 in hex>" of the content. The seal is the first
// 16 hex of the SHA-256 of the seal before it, a blank and the line's text (the first line's
// "seal before" is the word "meridant-record"), so a line holds only in its place in its record.
// The start is in the record from the moment the record is taken (where the file system can make
// a file without a name, the record gets its name only once it holds its start: it is never
// found empty); the file lines follow, and both reach the disk before any hidden file is made;
// "commit" once every new content and every kept previous content is whole on disk, before the
// first file goes in place. "undo" marks a write that failed while its files went in place (it
// is undone), "drop" one that found another program's write over its files (those are left).
//
// A write puts its files in place in their order and, failing, puts them back in the reverse
// order; while its files are not all old or all new, a hidden file of it is always there (each
// file not yet in place has its new copy beside it, or, removed by the write, its kept previous
// content). Whatever settles a record keeps to the same orders.
//
// ---- Syncs --------------------------------------------------------------------------------
//
// One rule for every sync of a write, and of whatever settles one:
//  - A file's data fails the write when it does not reach the disk: a new content, a previous
//    content kept as a copy, and the record's lines up to and with "commit". These are what
//    the record proves, and they must be whole before anything counts on them.
//  - A folder's names (a file made, renamed or removed in it), and the "undo" or "drop" line,
//    are synced where the system lets the program, and a failure is borne: a folder the
//    program may search but not read cannot even be opened to be synced, and some file systems
//    keep no folder syncs. Nothing is lost by it: every content is proven by its bytes, so a
//    name the disk lost at a crash is found missing, or holding the side it holds, and settled
//    by the rules below as any other; "undo" and "drop" only choose between ways both proven.
//
// ---- How a record is settled --------------------------------------------------------------
//
// A record is read as far as its lines are whole, sealed and in order: what follows (a cut, a
// flipped bit, a line of another format) proves nothing, and so does a record of another user.
// It is acted on only in the folder it lies in, by name, never following a link, and only on
// its own hidden files and on the files it names, when those are among the files being read or
// written together there and the record is named after the first of them. A file is put in place
// only when its bytes are the new content the record proves; a file is replaced or removed only
// when its bytes are the previous or the new content the record proves. What is checked is what
// is acted on: each file is checked through a descriptor opened without following a link and
// held open, and a file moved in place is confirmed, by the numbers the system gives the file
// held, to be the one now under the name (where it is not, the move is undone; what stood under
// the name is swapped out, never lost, where the file system can swap two names); a file is
// removed only while its name still leads to the file checked. The numbers are compared only
// within one settling, never written in the record. Then:
//  1. Committed (every line up to "commit" proven): "drop" leaves the files as they are.
//     Otherwise the write is finished when every new content is at hand (the file holds it, or
//     holds its previous content while its new copy holds the new), and undone when every
//     previous content is at hand (the file holds it, or holds the new content while its kept
//     copy holds the previous, or held none before); "undo" puts undoing first.
//  2. Not committed (the start and every file line proven, no commit): when every file holds its
//     previous content, the files are as they were. When more bytes follow the file lines (a
//     damaged line: the commit may have been written, and files put in place since), the write
//     is undone where each file holds its previous content or its kept copy does; a file the
//     write made new proves nothing then and is never removed, and otherwise the files are
//     refused untouched.
//  3. Only the start proven: the write made none of its own files when nothing stands under the
//     names its start gives them (the folder need not be listed), and the files are then as it
//     found them; otherwise they are refused untouched.
//  4. Anything else (nothing proven, names that are not the write's to act on, files that hold
//     neither side): when no hidden file of a write beside them is there (by the rule above the
//     files are then all old or all new), there is nothing to settle; otherwise, and where the
//     folder cannot be listed to tell, the files are refused and nothing is touched.
// Where the files cannot be moved (a folder or a disk that may not be written) or a move is
// undone, they are read as they stand when every one holds one side the record proves (all
// previous, or, committed, all new), and the record stays, to be settled once they can be; a
// write of them fails until then. Once the files are whole, the write's hidden files go, then
// the record. A record whose write is still under way is locked by its program (flock) and left
// alone.
#include <QByteArray>
#include <optional>
#include <vector>

#include "platform/folder_files.h"

namespace meridant {

inline constexpr int kMostRecordedFiles = 8;
// A record is never read past this size.
inline constexpr qint64 kMostRecordBytes = 64 * 1024;

// One file of a recorded write.
struct RecordedFile {
    QByteArray name;                    // in the record's folder
    std::optional<ContentId> previous;  // nullopt: no file before the write
    std::optional<ContentId> next;      // after "commit"; nullopt: the write removes the file
};

enum class RecordMark { None, Undo, Drop };

// What a record proves.
struct WriteRecord {
    QByteArray writeId;               // 8 hex
    int count = 0;                    // the number of files of the write
    std::vector<RecordedFile> files;  // those whose line is proven, in order
    bool committed = false;
    RecordMark mark = RecordMark::None;
    qint64 provenBytes = 0;  // how much of the record proves this
};

// Reads a record: nullopt when not even its start is proven.
std::optional<WriteRecord> ReadWriteRecord(const QByteArray& bytes);

// Builds a record's lines, each sealed after the one before it.
class RecordLines {
public:
    // The start line, then the file lines: together, Start.
    QByteArray StartLine(const QByteArray& writeId, int count);
    QByteArray FileLines(const std::vector<RecordedFile>& files);
    QByteArray Start(const QByteArray& writeId, const std::vector<RecordedFile>& files);
    QByteArray Commit(const std::vector<RecordedFile>& files);
    QByteArray Mark(RecordMark mark);

private:
    QByteArray Sealed(const QByteArray& text);
    QByteArray seal_ = "meridant-record";
};

// A name a record may name: a file's name in its folder (not empty, not "." or "..", no "/" or
// NUL, at most 255 bytes).
bool IsPlainName(const QByteArray& name);
// The record of writes whose first file is `name`.
QByteArray RecordNameFor(const QByteArray& name);
// A new write's number.
QByteArray NewWriteId();
// The hidden copies of file `index` of the write `writeId` of the record `recordName`.
QByteArray NewCopyName(const QByteArray& recordName, const QByteArray& writeId, int index);
QByteArray OldCopyName(const QByteArray& recordName, const QByteArray& writeId, int index);
// Whether `name` is a hidden copy of any write of the record `recordName`, in the form above or
// in the form of the program's earlier records (".<12 hex>-<8 hex>.new" and ".old").
bool IsCopyOfRecord(const QByteArray& recordName, const QByteArray& name);

}  // namespace meridant
