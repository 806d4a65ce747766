#pragma once
// The communication-book page: edits a working copy of the 128 book entries (CommBookWork) in
// a grid with an in-place editor, imports a book file into the working copy and exports the
// working copy to one, copies the working copy back into CurData on OK (which refuses a call ID
// that is not a number, naming its entry), and sorts the book of CurData whenever it closes (OK,
// Cancel or the window's close button alike).
//
// Book file: exactly 1664 bytes, the 128 entries of 13 bytes each in order (index word,
// little-endian; call ID of 5 bytes; name of 6 bytes; one byte per character).
#include <QDialog>
#include <QString>
#include <array>
#include <optional>

#include "model/records.h"
#include "platform/controls.h"
#include "platform/grid_editors.h"

class QPushButton;

namespace meridant {
class FlexGrid;

// The page's working copy of the book.
extern std::array<CommBookEntry, kCommBookCount> CommBookWork;

// Reads a book file: its first 1664 bytes, entry by entry. Refused (nullopt) when the file
// cannot be read, holds fewer bytes, or holds a call ID with a byte other than a digit, a NUL
// or a blank. The index words are taken as the entries' positions.
std::optional<std::array<CommBookEntry, kCommBookCount>> ReadBookFile(const QString& path);
// Writes the book as the whole content of the file (1664 bytes); false on any failure.
bool WriteBookFile(const QString& path, const std::array<CommBookEntry, kCommBookCount>& book);

class FrmCommuBook : public QDialog {
    Q_OBJECT
public:
    // Loads the page (Form_Load): captions, grid, working copy from CurData, shown.
    explicit FrmCommuBook(QWidget* parent = nullptr);
    // A page that is destroyed without having been closed still sorts the book.
    ~FrmCommuBook() override;

    // The cell under edit: grid row 1..128 and column 1 (call ID) or 2 (name); 0 = none.
    int CurBookEditRow = 0;
    int CurBookEditCol = 0;

    void GetBookData();
    void SetBookData();
    void ShowBookData();
    // Reads BookFileName into the working copy and shows it, closing the cell editor without
    // storing its text; a failure shows the file-error message and changes nothing. True when
    // the book was read.
    bool FreLoadBookFile();
    // Commits the open cell and writes the working copy to BookFileName; a failure shows the
    // file-error message. True when the file was written.
    bool FreSaveBookFile();

    FlexGrid* MSFlexGrid1 = nullptr;
    GridTextBox* Text1 = nullptr;  // the in-place cell editor
    QPushButton* CommandInput = nullptr;
    QPushButton* CommandOutput = nullptr;
    QPushButton* CommandOK = nullptr;
    QPushButton* CommandCancel = nullptr;

    void MSFlexGrid1_Click();
    void MSFlexGrid1_EnterCell();
    void CommandInput_Click();
    void CommandOutput_Click();
    void CommandOK_Click();
    void CommandCancel_Click();

    // Closing in any way (OK, Cancel, the close button, Escape) sorts the book of CurData.
    void done(int result) override;

private:
    void InitCommBookPage();
    void InitCommBookGrid();
    void SaveCommBookCell(int row, int col);
    std::optional<QChar> EditorChar(QChar c) const;
    void Form_Unload();

    bool loaded_ = false;
    bool unloaded_ = false;
};

}  // namespace meridant
