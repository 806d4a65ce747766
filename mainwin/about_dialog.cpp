/*
 * Builds the About window and finds and starts the system information program. The constructor
 * creates the controls and lays them out, then lets Form_Load put in the translated texts, the
 * version and the title font. A click on the second button goes through StartSysInfo, which asks
 * GetKeyValue for a full program path and, if there is none, for a folder to look in. GetKeyValue
 * gets its answers from one hook shared by the whole process, so without a hook both look-ups fail
 * and the user sees the "unavailable" message. The icon shown in the window is painted by code at
 * three sizes.
 */
#include "mainwin/about_dialog.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/language.h"
#include "model/window_translation.h"
#include "platform/app_paths.h"
#include "platform/app_services.h"
#include "platform/message_box.h"
#include "platform/numbers.h"

namespace meridant {

namespace {

// The one stored hook: SetRegistryValueHook writes it and GetKeyValue reads it. As a
// function-local static it is constructed on first use, so it does not depend on the
// initialisation order of other files.
RegistryValueHook& RegistryHook() {
    static RegistryValueHook hook;
    return hook;
}

// A path as the registry gives it, with the separators of this platform.
QString LocalPath(QString path) {
    // Only the separators change; a drive letter stays. "C:\Tools\MSINFO32.EXE" becomes
    // "C:/Tools/MSINFO32.EXE".
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

}  // namespace

void SetRegistryValueHook(RegistryValueHook hook) { RegistryHook() = std::move(hook); }

QString ProgramVersionText() {
    return IntText(kVersionMajor) + QLatin1Char('.') + IntText(kVersionMinor) + QLatin1Char('.') +
           IntText(kVersionRevision);
}

QIcon ProgramIcon() {
    QIcon icon;
    // The picture is drawn in a 32 by 32 coordinate space and scaled to each size. At 16 pixels
    // the factor is 0.5, so the body at (8, 8) sized 16 by 23 lands at (4, 4) sized 8 by 11.5.
    for (const int size : {16, 32, 48}) {
        QPixmap pixmap(size, size);
        // A new QPixmap has undefined contents, so it must be filled before painting starts.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(size / 32.0, size / 32.0);
        // A hand-held radio: antenna, body, display and keypad.
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(30, 30, 35));
        // The antenna reaches down to y = 11 while the body begins at y = 8. The body is painted
        // later and covers the overlap, which hides the antenna's rounded lower end.
        painter.drawRoundedRect(QRectF(19, 1, 4, 10), 1.5, 1.5);
        painter.setBrush(QColor(40, 70, 120));
        painter.drawRoundedRect(QRectF(8, 8, 16, 23), 3, 3);
        painter.setBrush(QColor(170, 220, 190));
        painter.drawRect(QRectF(11, 11, 10, 6));
        painter.setBrush(QColor(220, 225, 235));
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                // Keys of 2.5 units at a pitch of 3.5 leave gaps of 1. The columns start at 11,
                // 14.5 and 18, and the last row ends at 29, inside the body's lower edge at 31.
                painter.drawRect(QRectF(11 + 3.5 * column, 19.5 + 3.5 * row, 2.5, 2.5));
            }
        }
        // Painting must be finished before the pixmap is handed to the icon.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

frmAbout::frmAbout(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    setProperty(kTagProperty, 5052);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    picIcon = new QLabel(this);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    // 48 is one of the sizes ProgramIcon draws.
    picIcon->setPixmap(ProgramIcon().pixmap(48, 48));
    picIcon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblVersion = new QLabel(this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblDescription = new QLabel(this);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    lblDescription->setWordWrap(true);
    lblDisclaimer = new QLabel(this);
    lblDisclaimer->setObjectName(QStringLiteral("lblDisclaimer"));
    lblDisclaimer->setWordWrap(true);

    // An engraved line: a grey line over a white one.
    for (int i = 0; i < 2; ++i) {
        Line1[i] = new QFrame(this);
        Line1[i]->setObjectName(QStringLiteral("Line1_%1").arg(i));
        Line1[i]->setFixedHeight(1);
        // Without this the frame would not paint its palette's Window colour, and the line would
        // be invisible.
        Line1[i]->setAutoFillBackground(true);
        QPalette palette = Line1[i]->palette();
        palette.setColor(QPalette::Window, i == 0 ? QColor(0x80, 0x80, 0x80) : QColor(Qt::white));
        Line1[i]->setPalette(palette);
    }

    cmdOK = new QPushButton(QStringLiteral("101"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setProperty(kTagProperty, 101);
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    cmdSysInfo = new QPushButton(QStringLiteral("1036"), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    cmdSysInfo->setProperty(kTagProperty, 1036);
    // In a QDialog an auto-default button takes over the Enter key when it has the focus. Turning
    // that off here leaves Enter with OK.
    cmdSysInfo->setAutoDefault(false);
    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::cmdSysInfo_Click);

    auto* texts = new QVBoxLayout;
    texts->addWidget(lblTitle);
    texts->addWidget(lblVersion);
    texts->addSpacing(8);
    texts->addWidget(lblDescription);
    texts->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(picIcon, 0, Qt::AlignTop);
    top->addSpacing(12);
    top->addLayout(texts, 1);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdSysInfo);
    buttons->addStretch(1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lblDisclaimer, 1);
    bottom->addSpacing(12);
    bottom->addLayout(buttons);

    auto* lines = new QVBoxLayout;
    // No spacing, so the grey and the white line touch and read as one engraved line.
    lines->setSpacing(0);
    lines->addWidget(Line1[0]);
    lines->addWidget(Line1[1]);

    // Passing the dialog installs this layout on it; the nested layouts made above without a
    // parent get theirs when they are added here.
    auto* whole = new QVBoxLayout(this);
    whole->addLayout(top, 1);
    whole->addSpacing(6);
    whole->addLayout(lines);
    whole->addSpacing(6);
    whole->addLayout(bottom);
    setMinimumWidth(420);

    // Comes last because Form_Load writes to the labels created above.
    Form_Load();
}

void frmAbout::Form_Load() {
    // Runs first, so the texts set below are the ones that remain on the labels.
    TranslateForm(this);
    lblVersion->setText(LangText(2200) + QLatin1Char(' ') + ProgramVersionText());
    lblTitle->setText(QStringLiteral("MERIDANT"));
    QFont titleFont = font();
    titleFont.setBold(true);
    // pointSizeF() is -1 for a font sized in pixels; such a font keeps its size and only turns
    // bold. A 9 point font becomes 13.5.
    if (titleFont.pointSizeF() > 0) titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
    lblTitle->setFont(titleFont);
    lblDisclaimer->setText(LangText(2100));
    lblDescription->setText(LangText(2101));
}

void frmAbout::cmdOK_Click() { accept(); }

void frmAbout::cmdSysInfo_Click() { StartSysInfo(); }

void frmAbout::StartSysInfo() {
    QString program;
    QString folder;
    // A value that is found ends the search even if its text is empty; the folder look-up is tried
    // only when this one returns false.
    if (GetKeyValue(RegistryRoot::LocalMachine, QString::fromLatin1(kSysInfoPathKey),
                    QString::fromLatin1(kSysInfoPathValue), program)) {
        // The full path of the program: started as it is, without a look for the file.
    } else if (GetKeyValue(RegistryRoot::LocalMachine, QString::fromLatin1(kSysInfoLocationKey),
                           QString::fromLatin1(kSysInfoLocationValue), folder) &&
               FileExists(LocalPath(folder + QStringLiteral("\\MSINFO32.EXE")))) {
        program = folder + QStringLiteral("\\MSINFO32.EXE");
    }
    // An empty path is never passed to StartProgram; it leads straight to the message.
    if (program.isEmpty() || !StartProgram(LocalPath(program))) {
        MsgBox(QString::fromUtf8(kSysInfoUnavailable), MsgButtons::OK, MsgIcon::None);
    }
}

bool frmAbout::GetKeyValue(RegistryRoot root, const QString& keyName, const QString& valueName,
                           QString& value) const {
    // Cleared first, so each path that returns false leaves the caller with an empty text.
    value.clear();
    if (!RegistryHook()) return false;  // no registry on this platform
    // Calling a copy keeps the function alive even if the hook is replaced during the call.
    const RegistryValueHook hook = RegistryHook();
    const std::optional<QString> data = hook(root, keyName, valueName);
    if (!data) return false;
    // Registry strings may carry a terminating NUL and leftovers behind it: "abc", NUL, "xyz"
    // gives "abc". Data without a NUL is taken whole.
    const qsizetype end = data->indexOf(QChar(u'\0'));
    value = end < 0 ? *data : data->left(end);
    return true;
}

}  // namespace meridant
