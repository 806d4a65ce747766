// The communication-book page: the grid and its in-place editor, OK and Cancel with the sort on
// every close, and the book file byte for byte (export, import and their failures).
#include "signalling/comm_book_page.h"

#include <QDir>
#include <QPushButton>
#include <functional>
#include <vector>

#include "model/comm_book.h"
#include "model/record_defaults.h"
#include "platform/controls.h"
#include "signalling_fixture.h"
#include "support/raw_names.h"

namespace meridant::test {
namespace {

// Built from a count because a NUL inside a plain literal would end the text there when it is
// turned into a byte array.
QByteArray Nul(int count) { return QByteArray(count, '\0'); }
QByteArray Blanks(int count) { return QByteArray(count, ' '); }

// The 13 bytes of a book file entry.
QByteArray EntryBytes(int index, const QByteArray& callId, const QByteArray& name) {
    // The index takes two bytes, low byte first: 77 gives 4D 00 and -1 gives FF FF. Nothing is
    // padded here, so callers must pass exactly 5 bytes of call ID and 6 of name to reach 2 + 5 +
    // 6 = 13.
    QByteArray bytes;
    bytes.append(char(index & 0xFF));
    bytes.append(char((index >> 8) & 0xFF));
    bytes.append(callId);
    bytes.append(name);
    return bytes;
}

// An unused entry as a new document holds it: each field is one NUL followed by blanks up to its
// full width.
QByteArray DefaultEntryBytes(int index) {
    return EntryBytes(index, Nul(1) + Blanks(4), Nul(1) + Blanks(5));
}

// Assigns the texts directly, without the NUL that the page's editor puts after a short text: "12"
// becomes "12" and three blanks. The entry's Index is left alone, and i must be below
// kCommBookCount.
void SetEntry(std::array<CommBookEntry, kCommBookCount>& book, int i, const QString& callId,
              const QString& name) {
    book[static_cast<size_t>(i)].CallId = callId;
    book[static_cast<size_t>(i)].Name = name;
}

// Adds scripted file dialogs to the signalling fixture, so that import and export run without a
// real dialog and the tests can check what the page asked for.
class CommBookPageTest : public SignallingTest {
protected:
    // Answers the next file dialogs with `path` (empty: cancelled) and records the requests.
    void AnswerFileDialogs(const QString& path) {
        // The hook gives the same answer to each dialog until it is set again, so one call can
        // serve both an export and an import.
        SetFileDialogHook([this, path](const FileDialogRequest& request) {
            requests.push_back(request);
            return path;
        });
    }
    QString FilePath(const QString& name) const { return folder->File(name); }

    // Grows over the whole test and is not cleared between dialogs, so the requests stand in the
    // order they were made.
    std::vector<FileDialogRequest> requests;
};

TEST_F(CommBookPageTest, LoadingShowsTheBookInTheGrid) {
    SetEntry(CurData.CommBook, 0, "12345", "ALPHA ");
    // Shown texts end at the first NUL and lose their trailing blanks: this call ID reads "7" and
    // this name "AB", though more bytes follow in the record.
    SetEntry(CurData.CommBook, 127, QStringLiteral("7") + QChar(0) + "xy ",
             QStringLiteral("AB") + QChar(0) + "C");
    FrmCommuBook page;
    FlexGrid* grid = page.MSFlexGrid1;
    EXPECT_EQ(page.windowTitle(), LangText(1800));
    // One head row and 128 entries. Entry i stands in row i + 1, an offset that the row numbers
    // throughout these tests rely on.
    EXPECT_EQ(grid->Rows(), 129);
    EXPECT_EQ(grid->Cols(), 3);
    EXPECT_EQ(grid->TextMatrix(0, 0), LangText(3007));
    EXPECT_EQ(grid->TextMatrix(0, 1), "Call ID");
    EXPECT_EQ(grid->TextMatrix(0, 2), LangText(1801));
    EXPECT_EQ(page.CommandInput->text(), LangText(1802));
    EXPECT_EQ(page.CommandOutput->text(), LangText(1803));
    EXPECT_EQ(grid->ColWidth(0), 500);
    EXPECT_EQ(grid->ColWidth(1), 1000);
    EXPECT_EQ(grid->ColWidth(2), 1500);
    for (int col = 0; col < 3; ++col) {
        EXPECT_EQ(grid->ColAlignment(col), Qt::AlignCenter);
        EXPECT_EQ(grid->CellForeColor(0, col), QColor(0, 0, 155));
    }
    EXPECT_EQ(grid->CellForeColor(1, 0), QColor(0, 0, 255));
    EXPECT_EQ(grid->CellForeColor(128, 0), QColor(0, 0, 255));
    EXPECT_EQ(grid->TextMatrix(1, 0), "0");
    EXPECT_EQ(grid->TextMatrix(128, 0), "127");
    EXPECT_EQ(grid->TextMatrix(1, 1), "12345");
    EXPECT_EQ(grid->TextMatrix(1, 2), "ALPHA");
    EXPECT_EQ(grid->TextMatrix(128, 1), "7");
    EXPECT_EQ(grid->TextMatrix(128, 2), "AB");
    EXPECT_EQ(grid->TextMatrix(2, 1), "");
    EXPECT_TRUE(page.Text1->isHidden());
    // Row 0 and column 0 mean that no cell is being edited. Neither can be an edited cell, as they
    // hold the heads and the entry numbers.
    EXPECT_EQ(page.CurBookEditRow, 0);
    EXPECT_EQ(page.CurBookEditCol, 0);

    // The call-ID head stays English in Chinese.
    SetLanguage(2);
    FrmCommuBook chinese;
    EXPECT_EQ(chinese.MSFlexGrid1->TextMatrix(0, 1), "Call ID");
    EXPECT_EQ(chinese.MSFlexGrid1->TextMatrix(0, 0), LangText(3007));
}

TEST_F(CommBookPageTest, EditingCellsStoresTheFieldsOfTheWorkingCopy) {
    FrmCommuBook page;
    ShowPage(&page);
    FlexGrid* grid = page.MSFlexGrid1;

    ClickCell(grid, 1, 1);
    ASSERT_FALSE(page.Text1->isHidden());
    EXPECT_EQ(page.CurBookEditRow, 1);
    EXPECT_EQ(page.CurBookEditCol, 1);
    // Refused letters take up no room: the digits 1, 2, 3, 4 and 5 are accepted, and the 6 is
    // dropped because the field is full.
    TypeText(page.Text1, "1a2b3456");  // letters refused, five digits at most
    EXPECT_EQ(page.Text1->text(), "12345");
    ClickCell(grid, 1, 2);                               // commits the call ID
    EXPECT_EQ(CommBookWork[0].CallId.Bytes(), "12345");  // five digits: no NUL
    EXPECT_EQ(grid->TextMatrix(1, 1), "12345");
    EXPECT_EQ(page.Text1->text(), "");
    // A refused character is skipped without ending the input: "ab 1" and "xy" make up the six
    // characters, and the z no longer fits.
    TypeText(page.Text1, "ab 1\\~-xyz");  // raised; "\", "~" and "-" refused; six at most
    EXPECT_EQ(page.Text1->text(), "AB 1XY");

    ClickCell(grid, 2, 1);  // commits the name
    EXPECT_EQ(CommBookWork[0].Name.Bytes(), "AB 1XY");
    TypeText(page.Text1, "42");
    ClickCell(grid, 3, 2);
    // A text shorter than its field is stored with one NUL after it and then blanks, here 2 + 1 +
    // 2 = 5 bytes. A text that fills the field has no room for the NUL.
    EXPECT_EQ(CommBookWork[1].CallId.Bytes(), QByteArray("42") + Nul(1) + Blanks(2));
    TypeText(page.Text1, "Z");
    ClickCell(grid, 4, 1);
    EXPECT_EQ(CommBookWork[2].Name.Bytes(), QByteArray("Z") + Nul(1) + Blanks(4));
    ClickCell(grid, 4, 2);  // an empty call ID committed: two NULs
    // Differs from an entry that was never edited, which holds a single NUL; opening and leaving
    // an empty cell therefore changes the bytes, while the cell still shows nothing.
    EXPECT_EQ(CommBookWork[3].CallId.Bytes(), Nul(2) + Blanks(3));
    ClickCell(grid, 5, 2);
    EXPECT_EQ(CommBookWork[3].Name.Bytes(), Nul(2) + Blanks(4));
    EXPECT_EQ(grid->TextMatrix(4, 2), "");

    // A click on the open cell keeps the editor and its text.
    TypeText(page.Text1, "Q");
    ClickCell(grid, 5, 2);
    EXPECT_EQ(page.Text1->text(), "Q");

    // Nothing reached CurData yet.
    EXPECT_EQ(CurData.CommBook[0].CallId.Trimmed(), "");
}

TEST_F(CommBookPageTest, OkCopiesTheWorkingCopyBackAndSortsTheBook) {
    SetEntry(CurData.CommBook, 5, "200", "LATER");
    FrmCommuBook page;
    ShowPage(&page);
    ClickCell(page.MSFlexGrid1, 1, 1);
    TypeText(page.Text1, "100");
    page.CommandOK->click();  // commits the open cell first
    EXPECT_EQ(page.result(), QDialog::Accepted);
    // The new 100 goes before the old 200, which moves up from entry 5 because used entries are
    // sorted ahead of empty ones.
    EXPECT_EQ(CurData.CommBook[0].CallId.Trimmed(), "100");
    EXPECT_EQ(CurData.CommBook[1].CallId.Trimmed(), "200");
    EXPECT_EQ(CurData.CommBook[1].Name.Trimmed(), "LATER");
    // Sorting moves whole entries, so each Index must be renumbered to match its new place.
    for (int k = 0; k < kCommBookCount; ++k) EXPECT_EQ(CurData.CommBook[k].Index, k);
}

TEST_F(CommBookPageTest, EveryCloseWithoutOkSortsTheUnchangedBook) {
    // Fills two entries out of order with gaps between them. It runs again before each way of
    // closing, since the close before it has already sorted the book.
    auto prepare = [] {
        NewData();
        SetEntry(CurData.CommBook, 3, "9", "NINE");
        SetEntry(CurData.CommBook, 7, "1", "ONE");
    };
    auto expectSorted = [] {
        EXPECT_EQ(CurData.CommBook[0].Name.Trimmed(), "ONE");
        EXPECT_EQ(CurData.CommBook[1].Name.Trimmed(), "NINE");
        // Entry 7 was moved to the front, yet place 7 must still carry index 7.
        EXPECT_EQ(CurData.CommBook[7].Index, 7);
    };
    prepare();
    {
        FrmCommuBook page;
        TypeText(page.Text1, "5");
        page.CommandCancel->click();
        expectSorted();
    }
    prepare();
    {
        FrmCommuBook page;
        ShowPage(&page);
        page.close();  // the window's close button
        expectSorted();
    }
    prepare();
    { FrmCommuBook page; }  // destroyed without being closed
    // The page's scope has ended here, so its destructor has run. No button or close event took
    // part, which leaves the destructor as the only place for this sort.
    expectSorted();
}

TEST_F(CommBookPageTest, ExportWritesTheWorkingCopyByteForByteInGridOrder) {
    SetEntry(CurData.CommBook, 0, QStringLiteral("9") + QChar(0), QStringLiteral("Z") + QChar(0));
    BookFileName = "old.cb";
    FrmCommuBook page;
    ShowPage(&page);
    ClickCell(page.MSFlexGrid1, 2, 1);
    TypeText(page.Text1, "12345");  // still open when exporting
    const QString path = FilePath("out.cb");
    AnswerFileDialogs(path);
    page.CommandOutput->click();

    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].save);
    EXPECT_EQ(requests[0].filter, "");
    // The save dialog proposes the last book file name, and the path chosen then replaces it.
    EXPECT_EQ(requests[0].fileName, "old.cb");
    EXPECT_EQ(BookFileName, path);
    const auto bytes = folder->ReadFile("out.cb");
    ASSERT_TRUE(bytes.has_value());
    // 128 entries of 13 bytes each, with no header.
    ASSERT_EQ(bytes->size(), 1664);
    // Entry 1 was still in the editor, so finding 12345 in the file shows that export commits the
    // open cell first. Its name was never opened and keeps the default single NUL. Sorted, 12345
    // would come ahead of 9, so this order is also the unsorted one.
    QByteArray expected = EntryBytes(0, "9" + Nul(1) + Blanks(3), "Z" + Nul(1) + Blanks(4)) +
                          EntryBytes(1, "12345", Nul(1) + Blanks(5));
    for (int i = 2; i < kCommBookCount; ++i) expected += DefaultEntryBytes(i);
    EXPECT_EQ(*bytes, expected);
    // The page keeps its grid order: the export sorts nothing.
    EXPECT_EQ(CommBookWork[0].CallId.Trimmed(), "9");
}

TEST_F(CommBookPageTest, ExportReplacesALongerFileWhole) {
    // The old file is longer than a book. Writing over it without cutting it off would leave 3000
    // - 1664 = 1336 old bytes at the end.
    ASSERT_TRUE(folder->WriteFile("long.cb", QByteArray(3000, 'x')));
    FrmCommuBook page;
    AnswerFileDialogs(FilePath("long.cb"));
    page.CommandOutput->click();
    const auto bytes = folder->ReadFile("long.cb");
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(bytes->size(), 1664);
    EXPECT_EQ(bytes->left(13), DefaultEntryBytes(0));
}

TEST_F(CommBookPageTest, CancelledFileDialogsChangeNothing) {
    BookFileName = "keep.cb";
    FrmCommuBook page;
    const auto before = CommBookWork;
    AnswerFileDialogs(QString());
    page.CommandOutput->click();
    page.CommandInput->click();
    // Both buttons did open their dialog; it is the empty path they got back that must end the
    // action.
    EXPECT_EQ(requests.size(), 2u);
    EXPECT_FALSE(requests[1].save);
    EXPECT_TRUE(requests[1].fileName.isEmpty());
    EXPECT_EQ(BookFileName, "keep.cb");
    EXPECT_EQ(CommBookWork, before);
    // A cancelled export must not fall back to the remembered file name.
    EXPECT_FALSE(folder->Exists("keep.cb"));
}

TEST_F(CommBookPageTest, ImportReadsTheFileIntoTheGridAndCancelKeepsCurData) {
    QByteArray file;
    for (int i = 0; i < kCommBookCount; ++i) {
        // Index words as a file from elsewhere might hold them.
        if (i == 0) {
            // The index word 77 and the -1 below do not match the places of their entries. Import
            // keeps the call ID and name bytes as they are but numbers the entries by their place
            // in the file.
            file += EntryBytes(77, "555" + Nul(1) + " ", "BOB" + Nul(1) + Blanks(2));
        } else if (i == 1) {
            file += EntryBytes(-1, "1" + Nul(1) + Blanks(3), "AL" + Nul(1) + Blanks(3));
        } else {
            file += DefaultEntryBytes(i);
        }
    }
    // A file longer than 1664 bytes is accepted and only its first 128 entries are used; a shorter
    // one is refused.
    file += "trailing bytes are not read";
    ASSERT_TRUE(folder->WriteFile("in.cb", file));
    SetEntry(CurData.CommBook, 0, "999", "OLD");
    // Import fills only the working copy, so after Cancel the whole book must still equal this
    // copy.
    const auto original = CurData.CommBook;

    FrmCommuBook page;
    AnswerFileDialogs(FilePath("in.cb"));
    page.CommandInput->click();
    EXPECT_EQ(BookFileName, FilePath("in.cb"));
    EXPECT_EQ(page.MSFlexGrid1->TextMatrix(1, 1), "555");
    EXPECT_EQ(page.MSFlexGrid1->TextMatrix(1, 2), "BOB");
    EXPECT_EQ(page.MSFlexGrid1->TextMatrix(2, 1), "1");
    EXPECT_EQ(CommBookWork[0].CallId.Bytes(), "555" + Nul(1) + " ");
    EXPECT_EQ(CommBookWork[0].Index, 0);
    EXPECT_EQ(CommBookWork[1].Index, 1);

    page.CommandCancel->click();
    // Unchanged but sorted: the one call ID stays first.
    EXPECT_EQ(CurData.CommBook, original);
}

// The text of an editor opened before an import belongs to the book before it: whatever follows
// the import, the imported entry stays as the file has it.
TEST_F(CommBookPageTest, ImportClosesTheOpenEditorWithoutStoringItsText) {
    // The name differs from both the old entry and the typed text, so each check can tell which of
    // the three was kept.
    const QByteArray imported = EntryBytes(0, "1" + Nul(1) + Blanks(3), "N5" + Nul(1) + Blanks(3));
    QByteArray file = imported;
    for (int i = 1; i < kCommBookCount; ++i) file += DefaultEntryBytes(i);
    ASSERT_TRUE(folder->WriteFile("in.cb", file));

    struct Case {
        const char* name;
        // Runs between the import and OK. Each variant is another occasion on which a leftover
        // editor text could be committed over the imported entry.
        std::function<void(FrmCommuBook&)> next;  // what the user does before OK
    };
    const std::vector<Case> cases = {
        {"OK at once", [](FrmCommuBook&) {}},
        {"another cell", [](FrmCommuBook& page) { ClickCell(page.MSFlexGrid1, 3, 1); }},
        {"the same cell again",
         [](FrmCommuBook& page) {
             ClickCell(page.MSFlexGrid1, 1, 2);
             EXPECT_FALSE(page.Text1->isHidden());
             // Opening the same cell again must load the imported name, not bring back the text
             // typed before the import.
             EXPECT_EQ(page.Text1->text(), "N5");
         }},
        {"export",
         [this, &imported](FrmCommuBook& page) {
             AnswerFileDialogs(FilePath("out.cb"));
             page.CommandOutput->click();
             const auto bytes = folder->ReadFile("out.cb");
             ASSERT_TRUE(bytes.has_value());
             EXPECT_EQ(bytes->left(13), imported);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The OK of the round before has stored the imported book in CurData, so each round starts
        // from a new document.
        NewData();
        SetEntry(CurData.CommBook, 0, "7", "OLD");
        FrmCommuBook page;
        ShowPage(&page);
        ClickCell(page.MSFlexGrid1, 1, 2);
        TypeText(page.Text1, "NOID");  // the editor is still open when the import runs
        AnswerFileDialogs(FilePath("in.cb"));
        page.CommandInput->click();
        EXPECT_TRUE(page.Text1->isHidden());
        // Hiding the editor is not enough. With the row and column still set, the next click,
        // export or OK would take the cell as open and store its text.
        EXPECT_EQ(page.CurBookEditRow, 0);
        EXPECT_EQ(page.CurBookEditCol, 0);
        EXPECT_EQ(page.MSFlexGrid1->TextMatrix(1, 2), "N5");
        c.next(page);
        page.CommandOK->click();
        EXPECT_EQ(page.result(), QDialog::Accepted);
        EXPECT_EQ(CurData.CommBook[0].CallId.Trimmed(), "1");
        EXPECT_EQ(CurData.CommBook[0].Name.Trimmed(), "N5");
    }

    // An import that fails changes nothing: the editor stays open and OK stores its text.
    NewData();
    // The call ID keeps this the first entry through the sort at OK, so the name can be checked at
    // index 0.
    SetEntry(CurData.CommBook, 0, "7", "OLD");
    FrmCommuBook page;
    ShowPage(&page);
    ClickCell(page.MSFlexGrid1, 1, 2);
    TypeText(page.Text1, "NOID");
    // The expected box has to be scripted before the click that raises it, as the click returns
    // only after the box was answered.
    boxes->Expect("file error.").Buttons(MsgButtons::OK);
    AnswerFileDialogs(FilePath("missing.cb"));
    page.CommandInput->click();
    EXPECT_TRUE(boxes->Done());
    EXPECT_FALSE(page.Text1->isHidden());
    page.CommandOK->click();
    EXPECT_EQ(CurData.CommBook[0].Name.Trimmed(), "NOID");
}

// A call ID that is not a number (only a data file from elsewhere holds one) can be neither
// sorted nor sent to the radio: OK names its entry and stays open with the editor on it; once
// the user has mended it, OK stores and sorts the book.
TEST_F(CommBookPageTest, OkNamesAnEntryWhoseCallIdIsNotANumber) {
    struct Case {
        const char* name;
        QByteArray callId;  // the five bytes of entry 5 (blank-padded)
        bool refused;
        const char* firstAfterOk;  // name of the first entry of the sorted book
    };
    // Only the bytes before the first NUL count, and they must all be digits: a blank before the
    // NUL is refused, while stray bytes after it are ignored. A field with nothing in it, or only
    // blanks, is accepted as empty.
    const std::vector<Case> cases = {
        {"symbol", "12#" + Nul(1), true, "ODD"},
        {"letters", "AB" + Nul(1), true, "ODD"},
        {"blank inside", "1 2" + Nul(1), true, "ODD"},
        {"leading blank", " 12" + Nul(1), true, "ODD"},
        {"blank before the NUL", "12 " + Nul(1), true, "ODD"},
        {"byte above 127", "1\xE9" + Nul(1), true, "ODD"},
        {"five digits", "12345", false, "ODD"},
        {"bytes after the NUL", "7" + Nul(1) + "x#", false, "ODD"},
        {"five blanks", Blanks(5), false, "NINE"},
        {"empty", Nul(1), false, "NINE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewData();
        SetEntry(CurData.CommBook, 2, "9", "NINE");
        // Sets the raw bytes, so the field can hold texts that the editor would refuse to take.
        CurData.CommBook[5].CallId.AssignBytes(c.callId);
        CurData.CommBook[5].Name = "ODD";
        const auto before = CurData.CommBook;
        FrmCommuBook page;
        ShowPage(&page);
        int closed = 0;
        // Counts real closings. result() alone could not show that the page stayed open, because
        // it reads Rejected before any button is pressed.
        QObject::connect(&page, &QDialog::finished, [&closed] { ++closed; });
        if (c.refused) {
            boxes->Expect(LangText(9140).arg(5)).Buttons(MsgButtons::OK);
            page.CommandOK->click();
            EXPECT_TRUE(boxes->Done());
            EXPECT_EQ(closed, 0);
            // A refused OK must leave the book wholly untouched, which includes not sorting it.
            EXPECT_EQ(CurData.CommBook, before);
            EXPECT_FALSE(page.Text1->isHidden());
            // The message names entry 5 by its number from zero, and the head row puts that entry
            // in grid row 6.
            EXPECT_EQ(page.CurBookEditRow, 6);
            EXPECT_EQ(page.CurBookEditCol, 1);
            EXPECT_EQ(page.Text1->text(), page.MSFlexGrid1->TextMatrix(6, 1));
            TypeText(page.Text1, "55");  // the editor's text is selected: typing replaces it
        }
        page.CommandOK->click();
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(page.result(), QDialog::Accepted);
        // An entry with an empty call ID is sorted behind the used ones, which is why NINE comes
        // first in the last two cases.
        EXPECT_EQ(CurData.CommBook[0].Name.Trimmed(), c.firstAfterOk);
        for (int k = 0; k < kCommBookCount; ++k) EXPECT_EQ(CurData.CommBook[k].Index, k);
    }

    // Two such entries: named one after the other; a cleared call ID is a number no more.
    NewData();
    CurData.CommBook[5].CallId = "1-2";
    CurData.CommBook[9].CallId = "X";
    FrmCommuBook page;
    ShowPage(&page);
    boxes->Expect(LangText(9140).arg(5));
    page.CommandOK->click();
    // Replaces the first bad call ID, so the next OK gets past entry 5 and stops at entry 9, which
    // is grid row 10.
    TypeText(page.Text1, "3");
    boxes->Expect(LangText(9140).arg(9));
    page.CommandOK->click();
    EXPECT_TRUE(boxes->Done());
    EXPECT_EQ(page.CurBookEditRow, 10);
    // Clearing the field also mends the entry: the last OK accepts an empty call ID and sorts that
    // entry behind the 3.
    TypeOver(page.Text1, "");
    page.CommandOK->click();
    EXPECT_EQ(page.result(), QDialog::Accepted);
    EXPECT_EQ(CurData.CommBook[0].CallId.Trimmed(), "3");
    EXPECT_EQ(CurData.CommBook[0].Index, 0);
}

TEST_F(CommBookPageTest, ImportOfAnUnusableFileShowsTheFileErrorAndChangesNothing) {
    QByteArray junkId;
    for (int i = 0; i < kCommBookCount; ++i) {
        // One bad call ID among 128 entries of the right size is enough to refuse the whole file.
        junkId += i == 4 ? EntryBytes(i, "12#" + Nul(2), Nul(1) + Blanks(5)) : DefaultEntryBytes(i);
    }
    ASSERT_TRUE(folder->WriteFile("junk.cb", junkId));
    // One byte less than the 128 * 13 = 1664 that a book needs.
    ASSERT_TRUE(folder->WriteFile("short.cb", junkId.left(1663)));
    ASSERT_TRUE(folder->WriteFile("empty.cb", QByteArray()));
    // Each round ends by destroying its page, which sorts CurData. As the only used entry, this
    // one stays first for the next round.
    SetEntry(CurData.CommBook, 0, "1", "KEEP");
    for (const char* name : {"junk.cb", "short.cb", "empty.cb", "missing.cb"}) {
        SCOPED_TRACE(name);
        FrmCommuBook page;
        const auto before = CommBookWork;
        boxes->Expect("file error.").Buttons(MsgButtons::OK);
        AnswerFileDialogs(FilePath(QString::fromLatin1(name)));
        page.CommandInput->click();
        EXPECT_TRUE(boxes->Done());
        EXPECT_EQ(CommBookWork, before);
        EXPECT_EQ(page.MSFlexGrid1->TextMatrix(1, 2), "KEEP");
        // Trying to read a file that does not exist must not create it.
        EXPECT_FALSE(folder->Exists("missing.cb"));
    }
}

TEST_F(CommBookPageTest, ExportFailureShowsTheFileErrorAndKeepsThePageOpen) {
    // A folder cannot be opened for writing as a file, which makes the export fail without
    // depending on access rights.
    ASSERT_TRUE(QDir(folder->Path()).mkdir("adir"));
    FrmCommuBook page;
    int closed = 0;
    QObject::connect(&page, &QDialog::finished, [&closed] { ++closed; });
    boxes->Expect("file error.").Buttons(MsgButtons::OK);
    AnswerFileDialogs(FilePath("adir"));
    page.CommandOutput->click();
    EXPECT_TRUE(boxes->Done());
    EXPECT_EQ(closed, 0);
    // The chosen path is remembered before the file is written, so it stays even when the writing
    // fails.
    EXPECT_EQ(BookFileName, FilePath("adir"));
}

// An export under a name whose bytes are not UTF-8 would be written as another file: it is
// refused with "file error." and nothing is written, neither the chosen file nor a second one.
TEST_F(CommBookPageTest, ExportUnderANameThatIsNotExactShowsFileErrorAndWritesNothing) {
    const QString root = folder->Path();
    const RawNamesCleanup cleanup(root);
    ASSERT_TRUE(MakeRawFile(root, kGbkName + ".cb", "an earlier book"));
    ASSERT_TRUE(MakeRawFolder(root, kGbkName));
    // Taken after the file and the folder are in place. Comparing the tree with it later also
    // reveals a file written under some altered name.
    const QList<QByteArray> files = RawTree(root);
    FrmCommuBook page;
    // The raw name appears in an existing file, in the folder of a new file, and in a new file at
    // the top, so both the folder part and the file part of a path have to be checked.
    for (const QByteArray& raw : {kGbkName + ".cb", kGbkName + "/new.cb", "new-" + kGbkName}) {
        SCOPED_TRACE(raw.toStdString());
        boxes->Expect("file error.").Buttons(MsgButtons::OK);
        AnswerFileDialogs(QtName(root, raw));
        page.CommandOutput->click();
        EXPECT_TRUE(boxes->Done());
        EXPECT_EQ(RawTree(root), files);
        // An unchanged tree does not show that the old file kept its content, so that is read as
        // well.
        EXPECT_EQ(ReadRawFile(root, kGbkName + ".cb"), QByteArray("an earlier book"));
    }
}

TEST_F(CommBookPageTest, BookFileRoundTripKeepsEveryByte) {
    // Works on a copy, with no page involved: the two functions are tested directly and CurData
    // stays as it was.
    std::array<CommBookEntry, kCommBookCount> book = CurData.CommBook;
    SetEntry(book, 0, "12", "N1");
    SetEntry(book, 9, "98765", "SIXCHR");
    const QString path = FilePath("round.cb");
    ASSERT_TRUE(WriteBookFile(path, book));
    const auto read = ReadBookFile(path);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, book);
    // Directly assigned texts are padded with blanks alone, and the file must show them so,
    // without adding the NUL that the editor would have stored.
    EXPECT_EQ(folder->ReadFile("round.cb")->left(13),
              EntryBytes(0, "12" + Blanks(3), "N1" + Blanks(4)));
}

}  // namespace
}  // namespace meridant::test
