#pragma once
// The DTMF page: edits the DTMF block of CurData in place (no working copy). Loading fills the
// controls from the block and writes its repairs of out-of-range values into the block; OK
// stores every control into the block, Cancel stores nothing. The printed report loads the page
// without showing it and reads its captions and control texts.
#include <QDialog>
#include <QString>
#include <array>

#include "model/records.h"
#include "platform/controls.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace meridant {

class FrmDTMF : public QDialog {
    Q_OBJECT
public:
    // Loads the page (Form_Load): captions, lists, and the block of CurData shown.
    explicit FrmDTMF(QWidget* parent = nullptr);
    ~FrmDTMF() override;

    // Index 0..19 of the Text2 box that last had the focus; 0 after loading.
    int CurDTMFEditID = 0;

    // Controls, by their names in the program. Combo1 has no element 4 (Text3 stands there).
    QGroupBox* Frame1 = nullptr;
    std::array<QLabel*, 20> Label1{};  // "M1".."M16", PTT-ID begin and end, kill, stun
    std::array<TextBox*, 20> Text2{};  // the code boxes
    QLabel* Label2 = nullptr;          // input hint
    QPushButton* CommandSpecial = nullptr;
    std::array<QLabel*, 13> Label3{};
    std::array<QComboBox*, 13> Combo1{};  // element 4 is nullptr
    TextBox* Text3 = nullptr;             // own ID
    QCheckBox* Check1 = nullptr;          // side tone
    QPushButton* CommandOK = nullptr;
    QPushButton* CommandCancel = nullptr;

    // Handlers.
    void Combo1_Click(int Index);
    void Text2_GotFocus(int Index);
    void Text3_LostFocus();
    void CommandOK_Click();
    void CommandCancel_Click();
    void CommandSpecial_Click();
    // The store of OK: every control into the DTMF block of CurData, then the page closes.
    void OKTimer_Timer();

private:
    void InitDtmfPage();
    void ShowDtmfData();
    // Runs the own-ID rewriting of a pending edit of Text3 (the box has the focus).
    void FinishOwnIdEdit();

    bool ownIdEditing_ = false;
};

// The code box text of a stored code field (all its characters): the first `len` symbols of
// its shown form, ending before the first character that is no DTMF symbol (so a `len` larger
// than the field, or than the symbols it holds, shows the symbols alone; nothing when `len` is
// negative).
QString DtmfCodeText(const QString& field, int len);

// Rewrites a code box text for a new separator: "456*123" and "*123" carry the own ID `ownId`
// after a separator; their separator becomes `separator`. Any other text is returned as it is.
QString ReplaceDtmfSeparator(const QString& text, const QString& separator, const QString& ownId);
// Rewrites a code box text for a new own ID: "456*123" and "*123" with the separator
// `separator` get `ownId` in place of their last three characters.
QString ReplaceDtmfOwnId(const QString& text, const QString& separator, const QString& ownId);

}  // namespace meridant
