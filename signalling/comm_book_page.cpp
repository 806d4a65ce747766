/*
 * Runs the communication-book page on a working copy. The constructor copies CurData's book into
 * CommBookWork and fills the grid; after that one text box is moved over the cell being edited.
 * Entering another cell commits the box's text under the old coordinates before the box is loaded
 * for the new cell. Export and OK have no such cell change before them, so they commit the open
 * cell themselves, while a successful import drops it. OK writes the working copy back before
 * closing, and closing sorts the book in CurData.
 */
#include "signalling/comm_book_page.h"

#include <QPushButton>

#include "model/code_texts.h"
#include "model/comm_book.h"
#include "model/language.h"
#include "model/list_helpers.h"
#include "model/message_tables.h"
#include "model/new_document.h"
#include "model/window_translation.h"
#include "platform/binary_file.h"
#include "platform/controls.h"
#include "platform/file_dialogs.h"
#include "platform/flex_grid.h"
#include "platform/message_box.h"
#include "platform/numbers.h"

namespace meridant {

// One object for all instances of the page, refilled by the constructor, so no more than one page
// may be alive at a time.
std::array<CommBookEntry, kCommBookCount> CommBookWork{};

namespace {

constexpr int kGridRows = kCommBookCount + 1;
constexpr int kCallIdColumn = 1;
constexpr int kNameColumn = 2;
constexpr int kCallIdLength = 5;
constexpr int kNameLength = 6;

// Layout in twips.
constexpr int kGridLeft = 120;
constexpr int kGridTop = 120;
constexpr int kGridWidth = 3420;
constexpr int kGridHeight = 5400;
constexpr int kButtonLeft = 3780;
constexpr int kButtonWidth = 1400;
constexpr int kButtonHeight = 375;

const QColor kHeaderTextColor(0, 0, 155);
const QColor kNumberTextColor(0, 0, 255);

// Padding is accepted at any position, so "12 34" passes here; the blank inside it is caught by
// IsCallIdNumber when OK is pressed.
bool IsCallIdByte(char b) { return (b >= '0' && b <= '9') || b == 0 || b == ' '; }

void ShowFileError() { MsgBox(CurrentMsg(MsgTables.FileErrorText), MsgButtons::OK); }

// A call ID the radio can hold and the book's order can place: empty, or decimal digits.
bool IsCallIdNumber(const CommBookEntry& entry) {
    for (QChar c : entry.CallId.Trimmed()) {
        if (!IsDigitChar(c)) return false;
    }
    return true;
}

}  // namespace

std::optional<std::array<CommBookEntry, kCommBookCount>> ReadBookFile(const QString& path) {
    const std::optional<QByteArray> bytes = ReadRecord(path, kCommBookSize, 1);
    if (!bytes) return std::nullopt;
    std::array<CommBookEntry, kCommBookCount> book{};
    if (!FromBytes(*bytes, book)) return std::nullopt;
    // All five bytes of each call ID are checked, and one bad byte refuses the whole file. Names
    // are taken unchecked. The book is built in a local, so a refusal leaves the caller's data as
    // it was.
    for (int i = 0; i < kCommBookCount; ++i) {
        auto& entry = book[static_cast<size_t>(i)];
        for (char b : entry.CallId.Bytes()) {
            if (!IsCallIdByte(b)) return std::nullopt;
        }
        // The words of a file from elsewhere need not be the positions; the book's order
        // relies on them being so.
        entry.Index = static_cast<int16_t>(i);
    }
    return book;
}

bool WriteBookFile(const QString& path, const std::array<CommBookEntry, kCommBookCount>& book) {
    return WriteWholeFile(path, ToBytes(book));
}

FrmCommuBook::FrmCommuBook(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmCommuBook"));

    MSFlexGrid1 = new FlexGrid(kGridRows, 3, this);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->setGeometry(Px(kGridLeft), Px(kGridTop), Px(kGridWidth), Px(kGridHeight));

    // A child of the viewport, so the box is clipped to the cell area and placed in its
    // coordinates. The filter asks EditorChar, which goes by CurBookEditCol; that must therefore
    // be set before typing starts.
    Text1 = new GridTextBox(
        kCallIdLength, [this](QChar c) { return EditorChar(c); }, MSFlexGrid1->viewport());
    SetCodeBoxHabits(Text1);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setAlignment(Qt::AlignCenter);

    const char* names[4] = {"CommandInput", "CommandOutput", "CommandOK", "CommandCancel"};
    const int tops[4] = {kGridTop, kGridTop + 480, kGridTop + kGridHeight - 2 * kButtonHeight - 120,
                         kGridTop + kGridHeight - kButtonHeight};
    QPushButton* buttons[4];
    for (int i = 0; i < 4; ++i) {
        buttons[i] = new QPushButton(this);
        buttons[i]->setObjectName(QString::fromLatin1(names[i]));
        buttons[i]->setGeometry(Px(kButtonLeft), Px(tops[i]), Px(kButtonWidth), Px(kButtonHeight));
        // Qt makes dialog buttons auto-default, which would let Enter in the cell editor press one
        // of them.
        buttons[i]->setAutoDefault(false);
    }
    CommandInput = buttons[0];
    CommandOutput = buttons[1];
    CommandOK = buttons[2];
    CommandCancel = buttons[3];
    setFixedSize(Px(kButtonLeft + kButtonWidth + 240), Px(kGridTop + kGridHeight + 240));

    connect(MSFlexGrid1, &FlexGrid::EnterCell, this, &FrmCommuBook::MSFlexGrid1_EnterCell);
    connect(MSFlexGrid1, &FlexGrid::CellClick, this, &FrmCommuBook::MSFlexGrid1_Click);
    connect(CommandInput, &QPushButton::clicked, this, &FrmCommuBook::CommandInput_Click);
    connect(CommandOutput, &QPushButton::clicked, this, &FrmCommuBook::CommandOutput_Click);
    connect(CommandOK, &QPushButton::clicked, this, &FrmCommuBook::CommandOK_Click);
    connect(CommandCancel, &QPushButton::clicked, this, &FrmCommuBook::CommandCancel_Click);

    // Form_Load.
    loaded_ = false;
    Text1->setVisible(false);
    CurBookEditRow = 0;
    CurBookEditCol = 0;
    InitCommBookPage();
    InitCommBookGrid();
    // Must precede ShowBookData, which reads the working copy and not CurData.
    GetBookData();
    ShowBookData();
    loaded_ = true;
}

FrmCommuBook::~FrmCommuBook() {
    DetachPageControls(this);
    Form_Unload();
}

void FrmCommuBook::InitCommBookPage() {
    TranslateForm(this);  // the language's font
    setWindowTitle(LangText(1800));
    MSFlexGrid1->SetTextMatrix(0, 0, LangText(3007));
    MSFlexGrid1->SetTextMatrix(0, kCallIdColumn, QStringLiteral("Call ID"));
    MSFlexGrid1->SetTextMatrix(0, kNameColumn, LangText(1801));
    CommandInput->setText(LangText(1802));
    CommandOutput->setText(LangText(1803));
    SetOkCancelCaptions(this);
}

void FrmCommuBook::InitCommBookGrid() {
    const int widths[3] = {500, 1000, 1500};
    for (int col = 0; col < 3; ++col) {
        MSFlexGrid1->SetColWidth(col, widths[col]);
        MSFlexGrid1->SetColAlignment(col, Qt::AlignCenter);
        MSFlexGrid1->SetCellForeColor(0, col, kHeaderTextColor);
    }
    for (int row = 1; row < kGridRows; ++row) {
        MSFlexGrid1->SetCellForeColor(row, 0, kNumberTextColor);
    }
}

void FrmCommuBook::GetBookData() { CommBookWork = CurData.CommBook; }

void FrmCommuBook::SetBookData() { CurData.CommBook = CommBookWork; }

void FrmCommuBook::ShowBookData() {
    for (int a = 0; a < kCommBookCount; ++a) {
        const CommBookEntry& entry = CommBookWork[static_cast<size_t>(a)];
        // The number shown is the entry's position counted from 0, not the grid row; the refusal
        // message of CommandOK_Click names entries by the same number.
        MSFlexGrid1->SetTextMatrix(a + 1, 0, IntText(a));
        MSFlexGrid1->SetTextMatrix(a + 1, kCallIdColumn, entry.CallId.Trimmed());
        MSFlexGrid1->SetTextMatrix(a + 1, kNameColumn, entry.Name.Trimmed());
    }
}

bool FrmCommuBook::FreLoadBookFile() {
    const auto book = ReadBookFile(BookFileName);
    if (!book) {
        ShowFileError();
        return false;
    }
    CommBookWork = *book;
    ShowBookData();
    // The editor's text belongs to the book before the import: it goes without being stored.
    MSFlexGrid1->HideEditor(Text1);
    // Cell 0,0 fails the range test of SaveCommBookCell, so the next cell change cannot write the
    // old text over the imported book. It also lets the same cell be opened again, since EnterCell
    // skips a cell that matches these coordinates.
    CurBookEditRow = 0;
    CurBookEditCol = 0;
    return true;
}

bool FrmCommuBook::FreSaveBookFile() {
    SaveCommBookCell(CurBookEditRow, CurBookEditCol);
    if (!WriteBookFile(BookFileName, CommBookWork)) {
        ShowFileError();
        return false;
    }
    return true;
}

// After an import the grid's current cell has no editor; a click reopens it. On the cell already
// under edit the click changes nothing.
void FrmCommuBook::MSFlexGrid1_Click() { MSFlexGrid1_EnterCell(); }

void FrmCommuBook::MSFlexGrid1_EnterCell() {
    // The signals are connected before the grid is filled; until loading ends they must not open
    // the editor.
    if (!loaded_) return;
    const int row = MSFlexGrid1->Row();
    const int col = MSFlexGrid1->Col();
    if (row == CurBookEditRow && col == CurBookEditCol) return;
    // Commits with the old coordinates while the box still holds the old cell's text. Setting the
    // new coordinates before this call would store that text in the wrong cell.
    SaveCommBookCell(CurBookEditRow, CurBookEditCol);
    CurBookEditRow = row;
    CurBookEditCol = col;
    MSFlexGrid1->HideEditor(Text1);
    if (col != kCallIdColumn && col != kNameColumn) return;
    Text1->setText(MSFlexGrid1->TextMatrix(row, col));
    Text1->SetMaxTyped(col == kCallIdColumn ? kCallIdLength : kNameLength);
    MSFlexGrid1->PlaceOverCell(Text1, row, col, true);
    Text1->setVisible(true);
    Text1->setFocus();
    Text1->selectAll();
}

std::optional<QChar> FrmCommuBook::EditorChar(QChar c) const {
    const char16_t u = c.unicode();
    if (CurBookEditCol == kCallIdColumn)
        return IsDigitChar(c) ? std::optional<QChar>(c) : std::nullopt;
    if (u == u'\\' || u == u'~') return std::nullopt;
    if (u >= u'a' && u <= u'z') return QChar(u - u'a' + u'A');
    if ((u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u' ') return c;
    return std::nullopt;
}

void FrmCommuBook::SaveCommBookCell(int row, int col) {
    if (row < 1 || row > kCommBookCount || (col != kCallIdColumn && col != kNameColumn)) return;
    QString text = TrimFixed(Text1->text());
    const int width = col == kCallIdColumn ? kCallIdLength : kNameLength;
    // A text shorter than the field gets a NUL as its end mark: "123" is stored as "123" plus NUL,
    // while "12345" fills the call ID and gets none. An empty text becomes two NULs. The grid then
    // shows the stored field cut at the NUL.
    if (text.isEmpty()) text = QString(QChar(0));
    if (text.size() < width) text.append(QChar(0));
    CommBookEntry& entry = CommBookWork[static_cast<size_t>(row - 1)];
    if (col == kCallIdColumn) {
        entry.CallId = text;
        MSFlexGrid1->SetTextMatrix(row, col, CutAtNull(entry.CallId.Text()));
    } else {
        entry.Name = text;
        MSFlexGrid1->SetTextMatrix(row, col, CutAtNull(entry.Name.Text()));
    }
}

void FrmCommuBook::CommandInput_Click() {
    const QString path = ShowOpenDialog(QString(), QString(), true);
    if (path.isEmpty()) return;
    BookFileName = path;
    FreLoadBookFile();
}

void FrmCommuBook::CommandOutput_Click() {
    const QString path = ShowSaveDialog(QString(), BookFileName);
    if (path.isEmpty()) return;
    BookFileName = path;
    FreSaveBookFile();
}

void FrmCommuBook::CommandOK_Click() {
    SaveCommBookCell(CurBookEditRow, CurBookEditCol);
    // A call ID that is not a number (from a data file from elsewhere) could be neither sorted
    // nor sent to the radio: the page stays open with the editor on it.
    for (int a = 0; a < kCommBookCount; ++a) {
        if (IsCallIdNumber(CommBookWork[static_cast<size_t>(a)])) continue;
        MSFlexGrid1->SetCurrentCell(a + 1, kCallIdColumn);
        MSFlexGrid1_EnterCell();
        // EnterCell returns early when this cell is already the one under edit, so focus and
        // selection are set here as well.
        Text1->setFocus();
        Text1->selectAll();
        MsgBox(LangText(9140).arg(a), MsgButtons::OK);
        return;
    }
    SetBookData();
    accept();
}

void FrmCommuBook::CommandCancel_Click() { reject(); }

// Qt's accept() and reject() both end in done(), so on OK SetBookData has already run and the sort
// works on the new book.
void FrmCommuBook::done(int result) {
    QDialog::done(result);
    Form_Unload();
}

void FrmCommuBook::Form_Unload() {
    // The destructor calls this again after done(); the flag keeps the sort to one run per page
    // object.
    if (unloaded_) return;
    unloaded_ = true;
    // A book whose call IDs make no order (possible only from a foreign data file) keeps its
    // order; the packing of the radio image reports it.
    SortCommBook();
}

}  // namespace meridant
