#pragma once
// Order of the communication book: entries sorted by their call IDs, index words renumbered.
namespace meridant {

// Reorders the 128 entries of CommBook of CurData in place, ascending by a key made from each
// call ID (blanks read as "A", the cleaned text filled with "B" to five characters, read as a
// hexadecimal number): call IDs of digits first, empty ones last. Every entry keeps its call ID
// and name; afterwards the Index of the entry at position k is k.
//
// Returns false, leaving the book unchanged, when a call ID holds a character that does not
// make a hexadecimal key: anything but the digits 0-9, the letters A-F, blanks and NUL (so a
// lower-case letter fails).
bool SortCommBook();

}  // namespace meridant
