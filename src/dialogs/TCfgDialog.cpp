/*
 * Builds the settings dialog at fixed pixel positions and runs its choices of teams, logo, sound,
 * colours and fonts. The constructor creates the widgets of both columns before connecting them;
 * each showing by the program then refills a part of the fields from m_settings, or from defaults
 * when that is null. Font choices go straight to the board, whereas the tournament values reach an
 * AppSettings only through tournamentInto. Two flags steer the handlers: m_showing holds the logo
 * chooser back while fields are being filled, and m_listOpen lets the team list commit once per
 * opening.
 */
#include "dialogs/TCfgDialog.h"

#include "operate/AppSettings.h"
#include "controls/TLabel3D.h"
#include "controls/TRunLabel.h"
#include "dialogs/TSpinEdit.h"
#include "dialogs/ToColorCombo.h"
#include "display/DisplayLook.h"
#include "display/TFormTablo.h"
#include "match/RuleSet.h"
#include "platform/LineListCodec.h"
#include "platform/Monitors.h"
#include "platform/NameOrder.h"
#include "platform/PictureLoader.h"
#include "platform/Prompts.h"
#include "toolkit/TPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QToolButton>

#include <algorithm>

namespace {

// Sizes are given in pixels rather than points, so the text keeps its proportion to the fixed
// pixel geometry whatever the screen's logical DPI.
QFont pixelFont(const QString &family, int pixels, bool bold = false)
{
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// A line edit that keeps the caret and selects nothing when tabbed into.
class PlainEntryEdit : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;

protected:
    void focusInEvent(QFocusEvent *event) override
    {
        // QLineEdit selects its whole text when the focus arrives by Tab, so the deselect has to
        // come after the base class has run.
        QLineEdit::focusInEvent(event);
        deselect();
    }
};

QLabel *label(const QString &text, QWidget *parent, int x, int y)
{
    auto *l = new QLabel(text, parent);
    l->move(x, y);
    // No layout manages these labels, so each one has to be given the size of its text here;
    // otherwise longer captions would be cut off.
    l->adjustSize();
    return l;
}

// Puts `field` over the n-th blank of `caption` (a run of at least eight spaces in a label at
// its place), so the label reads around it.
void placeInBlank(TSpinEdit *field, const QLabel *caption, int n, int top, int height)
{
    const QString text = caption->text();
    int start = 0;
    int end = 0;
    int found = -1;
    // Counts only runs of eight or more spaces, so the gaps between words are skipped. In the
    // blink caption the four spaces before `Logo/Text:` are no blank: n = 0 finds the run after
    // `Datum:` and n = 1 the one after `Logo/Text:`.
    for (int i = 0; i < text.size() && found < n;) {
        int j = i;
        while (j < text.size() && text.at(j) == u' ')
            ++j;
        if (j - i >= 8 && ++found == n) {
            start = i;
            end = j;
        }
        // Jumps past the run just measured, or one character on when there was no space here, so
        // the scan makes progress in both cases.
        i = j > i ? j : i + 1;
    }
    // The blank is measured in the caption's own font, and the field is inset by 2 pixels at both
    // ends. A blank reaching from 40 to 110 pixels within the label gives a left edge of x + 42
    // and a width of 66.
    const QFontMetrics metrics(caption->font());
    const int left = caption->x() + metrics.horizontalAdvance(text.left(start)) + 2;
    const int width = metrics.horizontalAdvance(text.mid(start, end - start)) - 4;
    field->setGeometry(left, top, width, height);
}

// The folder part of a file name as typed: everything up to the last separator.
QString folderPart(const QString &fileName)
{
    // Both separators count on every platform. The separator stays in the result: `C:\a\b.wav`
    // gives `C:\a\`, while a bare file name gives an empty string, which callers take as having no
    // folder.
    const qsizetype cut = std::max(fileName.lastIndexOf(u'/'), fileName.lastIndexOf(u'\\'));
    return cut < 0 ? QString() : fileName.left(cut + 1);
}

// The picture chooser offers only what the loader reads here: metafiles, for one, have no
// image plugin, and a chooser that offers them would pick a logo that never shows.
QString pictureFilter()
{
    const QStringList readable = PictureLoader::readableSuffixes();
    // Keeps those suffixes of a group that the loader can read. The result may be empty, and the
    // loop below then leaves the whole group out of the chooser.
    const auto patterns = [&readable](const QStringList &suffixes) {
        QStringList out;
        for (const QString &suffix : suffixes)
            if (readable.contains(suffix))
                out.append(QStringLiteral("*.") + suffix);
        return out.join(u' ');
    };
    QStringList all;
    for (const QString &suffix : readable)
        all.append(QStringLiteral("*.") + suffix);
    QStringList choices{QStringLiteral("All (%1)").arg(all.join(u' '))};
    struct Group
    {
        QString label;
        QStringList suffixes;
    };
    const Group groups[] = {{QStringLiteral("Bitmaps"), {QStringLiteral("bmp")}},
                            {QStringLiteral("JPEG Image File"), {QStringLiteral("jpg"), QStringLiteral("jpeg")}},
                            {QStringLiteral("Icons"), {QStringLiteral("ico")}}};
    for (const Group &group : groups)
        if (const QString found = patterns(group.suffixes); !found.isEmpty())
            choices.append(QStringLiteral("%1 (%2)").arg(group.label, found));
    // Qt separates name filters by two semicolons, as in `All (*.bmp *.jpg);;Bitmaps (*.bmp)`.
    return choices.join(QStringLiteral(";;"));
}
// Item data role for the full team name, needed because the visible text is cut to
// kShownNameLength characters.
constexpr int kNameRole = Qt::UserRole;
constexpr int kShownNameLength = 256;

const QString kSoundFilter = QStringLiteral("(*.wav) (*.wav);;(*.wma) (*.wma)");

} // namespace

TCfgDialog::TCfgDialog(const Services &services, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint)
    , m_services(services)
{
    setObjectName(QStringLiteral("CfgDialog"));
    setWindowTitle(QStringLiteral("Einstellungen"));
    setFont(pixelFont(QStringLiteral("MS Sans Serif"), 11));
    setSizeGripEnabled(false);

    // connectElements uses widgets of both columns and must come after them. Checking RadioButton1
    // in the left column therefore happens before its handler is connected and does not run
    // RadioButton1Click.
    createLeftColumn();
    createRightColumn();
    connectElements();
    createTournamentSection();
    setFixedSize(kClientWidth, kClientHeight);
    FormCreate();
}

void TCfgDialog::createLeftColumn()
{
    gbTitle = new QGroupBox(QStringLiteral(" Titel "), this);
    gbTitle->setObjectName(QStringLiteral("gbTitle"));
    gbTitle->setGeometry(8, 4, 273, 102);
    RadioButton1 = new QRadioButton(QStringLiteral("Text"), gbTitle);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton1->setGeometry(10, 18, 52, 17);
    RadioButton1->setChecked(true);
    eTitle = new QLineEdit(QStringLiteral("VOLLEYBALL"), gbTitle);
    eTitle->setObjectName(QStringLiteral("eTitle"));
    eTitle->setGeometry(64, 16, 199, 21);
    RadioButton2 = new QRadioButton(QStringLiteral("Logo"), gbTitle);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton2->setGeometry(10, 44, 52, 17);
    RadioButton2->setCursor(Qt::PointingHandCursor);
    eTitleFile = new QLineEdit(gbTitle);
    eTitleFile->setObjectName(QStringLiteral("eTitleFile"));
    eTitleFile->setGeometry(64, 42, 199, 21);
    eTitleFile->setEnabled(false);
    LabelBlink = label(QStringLiteral("Datum:                s.,    Logo/Text:                 s."), gbTitle, 10, 75);
    LabelBlink->setObjectName(QStringLiteral("LabelBlink"));
    // Zero is a legal value here: seLogoBlink is enabled only while this field is above zero.
    seTimeBlink = new TSpinEdit(0, 60, 5, gbTitle);
    seTimeBlink->setObjectName(QStringLiteral("seTimeBlink"));
    seTimeBlink->setToolTip(QStringLiteral("0-No blink"));
    // The caption must already have its final text, font and place, since the field is laid over
    // its blank once and does not follow later changes.
    placeInBlank(seTimeBlink, LabelBlink, 0, 70, 22);
    seLogoBlink = new TSpinEdit(1, 600, 25, gbTitle);
    seLogoBlink->setObjectName(QStringLiteral("seLogoBlink"));
    placeInBlank(seLogoBlink, LabelBlink, 1, 70, 22);

    gbZeilen = new QGroupBox(QStringLiteral("Laufende Zeile"), this);
    gbZeilen->setObjectName(QStringLiteral("gbZeilen"));
    gbZeilen->setGeometry(8, 110, 273, 52);
    LabelSpeed = label(QStringLiteral("Geschwindig.:"), gbZeilen, 10, 25);
    LabelSpeed->setObjectName(QStringLiteral("LabelSpeed"));
    seRunSpeed = new TSpinEdit(1, 5, 3, gbZeilen);
    seRunSpeed->setObjectName(QStringLiteral("seRunSpeed"));
    seRunSpeed->setMaxLength(1);
    seRunSpeed->setGeometry(92, 20, 40, 22);
    Button1 = new QPushButton(QStringLiteral("Schrift"), gbZeilen);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(150, 17, 113, 28);

    gbSound = new QGroupBox(QStringLiteral(" Auszeit Ton "), this);
    gbSound->setObjectName(QStringLiteral("gbSound"));
    gbSound->setGeometry(8, 166, 273, 50);
    eSound = new QLineEdit(QStringLiteral("Auszeit.wav"), gbSound);
    eSound->setObjectName(QStringLiteral("eSound"));
    eSound->setGeometry(10, 20, 224, 21);
    bSound = new QPushButton(QStringLiteral("..."), gbSound);
    bSound->setObjectName(QStringLiteral("bSound"));
    bSound->setGeometry(238, 19, 25, 23);

    LabMonitor = label(QStringLiteral("TV/Beamer:"), this, 8, 229);
    LabMonitor->setObjectName(QStringLiteral("LabMonitor"));
    cbMonitor = new QComboBox(this);
    cbMonitor->setObjectName(QStringLiteral("cbMonitor"));
    cbMonitor->setEditable(false);
    cbMonitor->setGeometry(72, 224, 209, 22);
    // Only holds until the first showing: FormShow clears the box and fills it from the monitor
    // list.
    cbMonitor->addItem(QStringLiteral("Default"));
    cbMonitor->setCurrentIndex(0);
    cbMonitor->setEnabled(false);

    LabelRules = label(QStringLiteral("Regeln:"), this, 8, 259);
    LabelRules->setObjectName(QStringLiteral("LabelRules"));
    cbRules = new QComboBox(this);
    cbRules->setObjectName(QStringLiteral("cbRules"));
    cbRules->setEditable(false);
    cbRules->setGeometry(72, 254, 120, 22);
    // The order of the names matters beyond the display, because bDefaultClick selects the entry
    // at index 0.
    cbRules->addItems(RuleSet::names());
    eRulesCustom = new QLineEdit(RuleSet{}.customText(), this);
    eRulesCustom->setObjectName(QStringLiteral("eRulesCustom"));
    eRulesCustom->setGeometry(196, 254, 85, 22);
    eRulesCustom->setToolTip(QStringLiteral("Eigene Regeln: Punkte/Entscheidungssatz/Gewinnsätze/"
                                            "Seitenwechsel alle n Punkte (0: nach jedem Satz)/"
                                            "technische Auszeiten (0 aus, 1 bei 8 und 16, 2 bei 21)/"
                                            "Auszeiten je Mannschaft und Satz (0 bis 2)"));
    eRulesCustom->setEnabled(false);
    // The free text can be edited only while the custom entry is chosen, which is recognised by
    // its name and not by its index. Filling the box has already selected an entry before this
    // connection exists, so the starting state is set by hand above.
    connect(cbRules, &QComboBox::currentTextChanged, this,
            [this](const QString &name) { eRulesCustom->setEnabled(name == RuleSet::customName()); });
    cbRulesBoard = new QCheckBox(QStringLiteral("Satzverlauf und Satzball auf der Anzeige"), this);
    cbRulesBoard->setObjectName(QStringLiteral("cbRulesBoard"));
    cbRulesBoard->setGeometry(8, 280, 273, 20);
    cbRulesBoard->setToolTip(QStringLiteral("Über „SPIELSTAND“: die Ergebnisse der gespielten Sätze, "
                                            "bei Satz- oder Matchball „SATZBALL“ oder „MATCHBALL“"));

    // The feed's server serves the remote too: the console starts, stops or restarts it on OK.
    gbNetwork = new QGroupBox(QStringLiteral(" Netzwerk "), this);
    gbNetwork->setObjectName(QStringLiteral("gbNetwork"));
    gbNetwork->setGeometry(8, 304, 273, 90);
    cbFeedOn = new QCheckBox(QStringLiteral("Live-Feed"), gbNetwork);
    cbFeedOn->setObjectName(QStringLiteral("cbFeedOn"));
    cbFeedOn->setGeometry(10, 20, 100, 17);
    cbFeedOn->setToolTip(QStringLiteral("Spielstand als Web-Seite für Overlay und Browser (auch mit F4)"));
    LabelPort = label(QStringLiteral("Port:"), gbNetwork, 150, 21);
    LabelPort->setObjectName(QStringLiteral("LabelPort"));
    // The start value comes from a default-constructed AppSettings, so the default port does not
    // have to be repeated here and kept in step.
    sePort = new TSpinEdit(0, 65535, AppSettings().FeedPort, gbNetwork);
    sePort->setObjectName(QStringLiteral("sePort"));
    sePort->setGeometry(183, 16, 80, 22);
    sePort->setToolTip(QStringLiteral("TCP-Port für Live-Feed und Fernbedienung (0: irgendein freier Port)"));
    cbFeedLan = new QCheckBox(QStringLiteral("im Netzwerk erreichbar"), gbNetwork);
    cbFeedLan->setObjectName(QStringLiteral("cbFeedLan"));
    cbFeedLan->setGeometry(10, 44, 253, 17);
    cbFeedLan->setToolTip(QStringLiteral("Live-Feed auch für andere Rechner im Netzwerk, sonst nur für diesen PC"));
    cbRemoteOn = new QCheckBox(QStringLiteral("Fernbedienung"), gbNetwork);
    cbRemoteOn->setObjectName(QStringLiteral("cbRemoteOn"));
    cbRemoteOn->setGeometry(10, 66, 110, 17);
    cbRemoteOn->setToolTip(QStringLiteral("Handy oder Tablet als Fernbedienung (koppeln mit Umschalt+F4); "
                                          "der Server ist dann im Netzwerk erreichbar"));
    // A ticked and greyed double at exactly the place of cbFeedLan. While the remote control needs
    // the network this one is shown instead, so the user's own tick in cbFeedLan is neither
    // changed nor lost.
    cbFeedLanNeeded = new QCheckBox(cbFeedLan->text(), gbNetwork);
    cbFeedLanNeeded->setObjectName(QStringLiteral("cbFeedLanNeeded"));
    cbFeedLanNeeded->setGeometry(cbFeedLan->geometry());
    cbFeedLanNeeded->setChecked(true);
    cbFeedLanNeeded->setEnabled(false);
    LabelLanWhy = label(QStringLiteral("(braucht das Netzwerk)"), gbNetwork, 124, 67);
    LabelLanWhy->setObjectName(QStringLiteral("LabelLanWhy"));
    const QString why = QStringLiteral("Solange die Fernbedienung an ist, ist der Server im Netzwerk erreichbar: "
                                       "das Handy erreicht ihn sonst nicht.");
    LabelLanWhy->setToolTip(why);
    cbFeedLanNeeded->setToolTip(why);
    connect(cbRemoteOn, &QCheckBox::toggled, this, &TCfgDialog::showWhereTheServerListens);
    // `toggled` fires only on a change, so the starting visibility needs this direct call.
    showWhereTheServerListens();

    createReportHeader();

    bDefault = new QPushButton(QStringLiteral("Default"), this);
    bDefault->setObjectName(QStringLiteral("bDefault"));
    bDefault->setGeometry(8, 400, 83, 27);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setGeometry(99, 400, 83, 27);
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Abbrechen"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setGeometry(190, 400, 83, 27);
}

// Swaps the two overlaid check boxes without touching the state of either. With the remote on, the
// fixed tick and its explanation show; once it is off again, cbFeedLan returns as the user left
// it.
void TCfgDialog::showWhereTheServerListens()
{
    const bool needed = cbRemoteOn->isChecked();
    cbFeedLan->setVisible(!needed);
    cbFeedLanNeeded->setVisible(needed);
    LabelLanWhy->setVisible(needed);
}

// The header box is built once and stays a child of this dialog, so its line edits keep their
// values between openings. That also lets setReportHeader and reportHeader work when the box has
// not been opened at all.
void TCfgDialog::createReportHeader()
{
    bReportHeader = new QPushButton(QStringLiteral("Spielbericht …"), this);
    bReportHeader->setObjectName(QStringLiteral("bReportHeader"));
    bReportHeader->setGeometry(288, 400, 273, 27);
    bReportHeader->setToolTip(QStringLiteral("Kopf des Spielberichts: Wettbewerb, Spiel-Nr., Spielort, angesetzter Beginn, "
                                             "Schiedsrichter und Schreiber (leere Felder bleiben Linien zum Ausfüllen)"));
    ReportHeaderBox = new QDialog(this);
    ReportHeaderBox->setObjectName(QStringLiteral("ReportHeaderBox"));
    ReportHeaderBox->setWindowTitle(QStringLiteral("Spielbericht"));
    auto *form = new QFormLayout(ReportHeaderBox);
    // Takes the member pointer by reference, because the edit is created in here and has to end up
    // in the member that setReportHeader and reportHeader use.
    const auto field = [&](QLineEdit *&edit, const char *objectName, const QString &caption) {
        edit = new QLineEdit(ReportHeaderBox);
        edit->setObjectName(QLatin1String(objectName));
        edit->setMinimumWidth(280);
        form->addRow(caption, edit);
    };
    field(eReportCompetition, "eReportCompetition", QStringLiteral("Wettbewerb:"));
    field(eReportMatchNumber, "eReportMatchNumber", QStringLiteral("Spiel-Nr.:"));
    field(eReportVenue, "eReportVenue", QStringLiteral("Spielort:"));
    field(eReportScheduled, "eReportScheduled", QStringLiteral("Angesetzt:"));
    field(eReportReferee1, "eReportReferee1", QStringLiteral("1. Schiedsrichter:"));
    field(eReportReferee2, "eReportReferee2", QStringLiteral("2. Schiedsrichter:"));
    field(eReportScorer, "eReportScorer", QStringLiteral("Schreiber:"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, ReportHeaderBox);
    // The caption of a standard button follows Qt's own translations, so the German text is set
    // explicitly.
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, ReportHeaderBox, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, ReportHeaderBox, &QDialog::reject);
    connect(bReportHeader, &QPushButton::clicked, this, [this] {
        // Cancelled, the box leaves the fields as they were when it opened.
        const AppSettings::ReportHeader before = reportHeader();
        // Typing changes the kept edits directly, with no working copy in between. Anything but
        // acceptance, closing the box by its title bar included, therefore has to write the
        // snapshot back.
        if (ReportHeaderBox->exec() != QDialog::Accepted)
            setReportHeader(before);
    });
}

void TCfgDialog::setReportHeader(const AppSettings::ReportHeader &header)
{
    eReportCompetition->setText(header.Competition);
    eReportMatchNumber->setText(header.MatchNumber);
    eReportVenue->setText(header.Venue);
    eReportScheduled->setText(header.Scheduled);
    eReportReferee1->setText(header.Referee1);
    eReportReferee2->setText(header.Referee2);
    eReportScorer->setText(header.Scorer);
}

AppSettings::ReportHeader TCfgDialog::reportHeader() const
{
    const auto text = [](const QLineEdit *edit) { return edit->text().trimmed(); };
    // The values are matched to the struct's members by position, so this order must follow the
    // declaration of AppSettings::ReportHeader; swapping two members of the same type there would
    // still compile and mix up the fields.
    return AppSettings::ReportHeader{text(eReportCompetition), text(eReportMatchNumber), text(eReportVenue),
                                     text(eReportScheduled), text(eReportReferee1), text(eReportReferee2),
                                     text(eReportScorer)};
}

// Builds one group with a colour combo and a font button and hands the new widgets back through
// the reference parameters. The two slot numbers are independent: colorSlot is the index into
// m_colorCombos and part of the object names, while fontSlot is the number passed to bFontClick.
void TCfgDialog::createColorRow(QGroupBox *&group, ToColorCombo *&combo, QPushButton *&font, const QString &caption,
                                int top, int colorSlot, int fontSlot)
{
    group = new QGroupBox(caption, this);
    group->setObjectName(QStringLiteral("gb%1").arg(colorSlot));
    group->setGeometry(288, top, 273, 44);
    label(QStringLiteral("Farbe:"), group, 10, 21);
    combo = new ToColorCombo(group);
    combo->setObjectName(QStringLiteral("cbColor%1").arg(colorSlot));
    combo->setGeometry(48, 16, 70, 22);
    m_colorCombos[std::size_t(colorSlot)] = combo;
    font = new QPushButton(QStringLiteral("Schrift"), group);
    // The button that edits font slot 6 is named after its colour slot's group.
    font->setObjectName(QStringLiteral("bFont%1").arg(colorSlot));
    font->setGeometry(150, 12, 113, 28);
    // Stored on the button itself, so the connections can treat the font buttons alike and read
    // the number at the click.
    font->setProperty("fontSlot", fontSlot);
}

void TCfgDialog::createRightColumn()
{
    LabelVerein = label(QStringLiteral("Verein:"), this, 288, 11);
    LabelVerein->setObjectName(QStringLiteral("LabelVerein"));
    bComanda1 = new QToolButton(this);
    bComanda1->setObjectName(QStringLiteral("bComanda1"));
    bComanda1->setArrowType(Qt::DownArrow);
    bComanda1->setGeometry(328, 6, 22, 22);
    eNames = new PlainEntryEdit(QStringLiteral("HEIM - GAST"), this);
    eNames->setObjectName(QStringLiteral("eNames"));
    eNames->setGeometry(352, 7, 185, 21);
    bComanda2 = new QToolButton(this);
    bComanda2->setObjectName(QStringLiteral("bComanda2"));
    bComanda2->setArrowType(Qt::DownArrow);
    bComanda2->setGeometry(539, 6, 22, 22);

    LabelMaxSet = label(QStringLiteral("MaxSet:"), this, 288, 38);
    LabelMaxSet->setObjectName(QStringLiteral("LabelMaxSet"));
    seMaxSet = new TSpinEdit(1, 9, 3, this);
    seMaxSet->setObjectName(QStringLiteral("seMaxSet"));
    seMaxSet->setGeometry(330, 33, 40, 22);
    LabelTimeOut = label(QStringLiteral("Auszeit:              s."), this, 420, 38);
    LabelTimeOut->setObjectName(QStringLiteral("LabelTimeOut"));
    seTimeOut = new TSpinEdit(10, 60, 30, this);
    seTimeOut->setObjectName(QStringLiteral("seTimeOut"));
    placeInBlank(seTimeOut, LabelTimeOut, 0, 33, 22);

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setGeometry(288, 60, 273, 4);

    LabelDisplay = label(QStringLiteral("Display:"), this, 288, 73);
    LabelDisplay->setObjectName(QStringLiteral("LabelDisplay"));
    cbColor0 = new ToColorCombo(this);
    cbColor0->setObjectName(QStringLiteral("cbColor0"));
    cbColor0->setGeometry(336, 68, 70, 22);
    // Colour slot 0 has no group and no font button, so it is entered by hand. Together with the
    // five rows below this fills entries 0 to 5, which must be set before the loop further down
    // uses the combos.
    m_colorCombos[0] = cbColor0;

    // The last two arguments are the colour slot and the font slot. Rows follow their order on
    // screen, 46 pixels apart, and not the slot order: ` Satz ` comes third but has colour slot 5
    // and font slot 6.
    createColorRow(gb1, cbColor1, bFont1, QStringLiteral(" Titel "), 92, 1, 1);
    createColorRow(gb2, cbColor2, bFont2, QStringLiteral(" Zeit "), 138, 2, 2);
    createColorRow(gb5, cbColor5, bFont5, QStringLiteral(" Satz "), 184, 5, 6);
    createColorRow(gb3, cbColor3, bFont3, QStringLiteral(" Namen "), 230, 3, 3);
    createColorRow(gb4, cbColor4, bFont4, QStringLiteral(" Auszeitdauer "), 276, 4, 4);

    for (ToColorCombo *combo : m_colorCombos) {
        combo->setColorSet(ToColorCombo::clrPure | ToColorCombo::clrUser);
        combo->setDrawColorName(false);
    }
    // This button belongs to the running text in the left column and does not come from
    // createColorRow, so it gets its font slot here.
    Button1->setProperty("fontSlot", 5);
    const QFont buttonFont = pixelFont(QStringLiteral("Arial"), 16, true);
    for (QPushButton *button : {bFont1, bFont2, bFont3, bFont4, bFont5, Button1}) {
        button->setFont(buttonFont);
        QPalette pal = button->palette();
        pal.setColor(QPalette::ButtonText, toQColor(clWhite));
        // A dark face, so the white caption reads.
        pal.setColor(QPalette::Button, QColor(0x50, 0x50, 0x50));
        button->setPalette(pal);
    }

    // Over everything below the "Verein:" row while a team name is chosen.
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    // One line per name: a very long name then costs no measuring of every entry.
    ListBox1->setUniformItemSizes(true);
    ListBox1->setGeometry(288, 30, 273, 120);
    ListBox1->hide();
}

void TCfgDialog::connectElements()
{
    // `toggled` also reports the button that is switched off, so only the `on` case is passed on.
    // It fires for changes made in code too, for instance by FormShow, which is why chooseLogo
    // checks m_showing.
    connect(RadioButton1, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RadioButton1Click(RadioButton1);
    });
    connect(RadioButton2, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RadioButton1Click(RadioButton2);
    });
    // Clicking a radio button that is already checked emits no `toggled`. The event filter catches
    // the double click instead, so that another logo can be chosen without switching to the text
    // title and back.
    RadioButton2->installEventFilter(this);
    connect(seTimeBlink, &QSpinBox::valueChanged, this, [this] { seTimeBlinkChange(); });
    connect(bSound, &QPushButton::clicked, this, &TCfgDialog::bSoundClick);
    connect(bComanda1, &QToolButton::clicked, this, [this] { bComandaClick(1); });
    connect(bComanda2, &QToolButton::clicked, this, [this] { bComandaClick(2); });
    // Two signals lead to the same commit: the selection change covers a new choice, and
    // itemClicked covers a click on the entry already selected, which changes no selection. When
    // both arrive for one click, m_listOpen lets only the first through.
    connect(ListBox1, &QListWidget::itemSelectionChanged, this, &TCfgDialog::ListBox1Click);
    connect(ListBox1, &QListWidget::itemClicked, this, [this] { ListBox1Click(); });
    ListBox1->installEventFilter(this);
    for (ToColorCombo *combo : m_colorCombos)
        connect(combo, &ToColorCombo::Change, this, [this, combo] { cbColor1Change(combo); });
    for (QPushButton *button : {bFont1, bFont2, bFont3, bFont4, bFont5, Button1})
        connect(button, &QPushButton::clicked, this, [this, button] { bFontClick(button->property("fontSlot").toInt()); });
    connect(bDefault, &QPushButton::clicked, this, &TCfgDialog::bDefaultClick);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

// The board may be null. FormShow then leaves the names field as it is, bFontClick does nothing,
// and bDefaultClick resets only the dialog's own fields.
void TCfgDialog::setScoreboard(TFormTablo *board)
{
    m_board = board;
}

void TCfgDialog::FormCreate()
{
    // The first folder offered by the logo chooser as long as no picture file is known.
    m_pictureDir = m_services.paths.executableDir();
}

// The owner is remembered only while exec runs, because showEvent needs it to centre a second
// time. Clearing it afterwards keeps a later plain showing from being placed over an old owner. A
// null owner leaves the position to the window system.
int TCfgDialog::execCentredOver(QWidget *owner)
{
    m_centreOver = owner ? owner->window() : nullptr;
    centreOverOwner();
    const int result = exec();
    m_centreOver = nullptr;
    return result;
}

void TCfgDialog::centreOverOwner()
{
    // Before the first showing the frame is not known yet; showEvent centres again with it.
    if (!m_centreOver)
        return;
    // move() places the outer frame, title bar included, so the frame sizes are used and not the
    // client areas. An owner centred at (500, 400) and a frame of 600 by 460 give the top-left
    // corner (200, 170).
    const QRect area = m_centreOver->frameGeometry();
    const QSize outer = frameGeometry().size();
    move(area.center() - QPoint(outer.width() / 2, outer.height() / 2));
}

void TCfgDialog::done(int result)
{
    // A number still being typed counts as typed.
    if (result == Accepted) {
        for (TSpinEdit *field : {seTimeBlink, seLogoBlink, seRunSpeed, seMaxSet, seTimeOut})
            field->interpretText();
    }
    QDialog::done(result);
}

void TCfgDialog::showEvent(QShowEvent *event)
{
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Loading the settings again at that point would overwrite what the user has entered
    // so far.
    if (!event->spontaneous()) {
        FormShow();
        centreOverOwner();
    }
    QDialog::showEvent(event);
}

// The filter only watches: each event still goes on to the base class, so both widgets keep their
// normal behaviour. For the list, losing the focus counts as finishing the choice, which commits
// the selection and closes it.
bool TCfgDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == RadioButton2 && event->type() == QEvent::MouseButtonDblClick && RadioButton2->isChecked())
        RadioButton1Click(RadioButton2);
    else if (watched == ListBox1 && event->type() == QEvent::FocusOut)
        ListBox1Click();
    return QDialog::eventFilter(watched, event);
}

void TCfgDialog::FormShow()
{
    static const AppSettings kDefaults;
    // Without settings the fields show the values of a default-constructed AppSettings, so nothing
    // below has to test for null.
    const AppSettings &settings = m_settings ? *m_settings : kDefaults;

    // Must be off before the radio buttons are set below: checking RadioButton2 runs its handler,
    // and chooseLogo would otherwise open a file chooser before the dialog is on screen. It goes
    // on again as the last step.
    m_showing = false;
    // Marked closed before hiding, so a focus loss caused by the hiding finds nothing to commit.
    m_listOpen = false;
    ListBox1->hide();
    seLogoBlink->setEnabled(seTimeBlink->value() > 0);
    if (m_board)
        eNames->setText(m_board->Label3->caption());

    // A missing monitor service counts as an empty list. With no monitor or just one there is
    // nothing to choose, so the box is disabled and shows `Default`.
    const QList<MonitorInfo> monitors = m_services.monitors ? m_services.monitors->list() : QList<MonitorInfo>();
    const bool several = monitors.size() > 1;
    cbMonitor->setEnabled(several);
    LabMonitor->setEnabled(several);

    loadTeamList();
    // Asked of the list and not of the loading, since an unreadable file leaves the names of an
    // earlier showing in place and those can still be chosen.
    const bool haveTeams = ListBox1->count() > 0;
    bComanda1->setEnabled(haveTeams);
    bComanda2->setEnabled(haveTeams);
    // These hold names from the settings or from the list. Text typed into eNames is not taken
    // apart into them, so the next choice from the list replaces the whole line, the typed part
    // included.
    m_home = settings.Comanda1;
    m_guest = settings.Comanda2;

    // A value other than 1 or 2 leaves the buttons as they are.
    if (settings.TitelType == 1)
        RadioButton1->setChecked(true);
    else if (settings.TitelType == 2)
        RadioButton2->setChecked(true);
    eTitle->setText(settings.TitelType1);
    eTitleFile->setText(settings.TitelType2);

    cbMonitor->clear();
    if (several) {
        // Named as the desktop names them; the entry's position stays the stored index.
        for (int i = 0; i < monitors.size(); ++i)
            cbMonitor->addItem(monitorLabel(i, monitors.at(i)));
        // A monitor index beyond the list selects nothing.
        cbMonitor->setCurrentIndex(settings.Monitor >= 0 && settings.Monitor < monitors.size() ? settings.Monitor : -1);
    } else {
        cbMonitor->addItem(QStringLiteral("Default"));
        cbMonitor->setCurrentIndex(0);
    }
    showTournament(settings);
    m_showing = true;
}

void TCfgDialog::loadTeamList()
{
    QStringList names;
    QString error;
    if (!LineListCodec::readFile(m_services.paths.inStartDir(QString::fromLatin1(kTeamListFile)), names, error))
        return; // unreadable: the list keeps what it had, without a message
    // Only the shown order is sorted; the file itself is not written back.
    NameOrder::sort(names);
    // Keeps clearing and refilling from emitting selection signals, which lead to ListBox1Click.
    const QSignalBlocker block(ListBox1);
    ListBox1->clear();
    for (const QString &name : names) {
        // The list shows the start of an overlong name (drawing a megabyte of text takes
        // seconds); the choice takes the whole name.
        auto *item = new QListWidgetItem(name.left(kShownNameLength), ListBox1);
        // The uncut name. bComandaClick compares it and ListBox1Click takes it over, so two names
        // that agree in their first 256 characters remain different choices.
        item->setData(kNameRole, name);
    }
}

void TCfgDialog::bComandaClick(int target)
{
    // Stretches the list from its top to 4 pixels above the dialog's lower edge. With the top at y
    // 30, a dialog 440 pixels high would give a list of 406.
    ListBox1->resize(ListBox1->width(), height() - ListBox1->y() - 4);
    // Remembered for ListBox1Click, which learns from it whether the chosen name is for the home
    // team (1) or the guest.
    m_listTarget = target;
    const QString &current = target == 1 ? m_home : m_guest;
    {
        // The list may still be open from the other arrow button. Marking the current name would
        // then count as a choice and close the list, so its signals are blocked for the length of
        // this block.
        const QSignalBlocker block(ListBox1);
        ListBox1->clearSelection();
        ListBox1->setCurrentRow(-1);
        // Marks the first entry equal to the current name, ignoring case. When none matches, no
        // row is selected and ListBox1Click has to fall back on the first one.
        for (int i = 0; i < ListBox1->count(); ++i) {
            if (ListBox1->item(i)->data(kNameRole).toString().compare(current, Qt::CaseInsensitive) == 0) {
                ListBox1->setCurrentRow(i);
                break;
            }
        }
    }
    // Set only after the marking is done: from here on a selection change, a click or a loss of
    // focus commits the choice.
    m_listOpen = true;
    ListBox1->show();
    ListBox1->raise();
    ListBox1->setFocus();
}

// Takes the selected entry over as home or guest name, rewrites the names line and closes the
// list. An empty list is just closed, and a call while the list is closed does nothing.
void TCfgDialog::ListBox1Click()
{
    if (!m_listOpen)
        return;
    // Cleared before the rest, because hide() below can take the focus from the list and bring
    // control back here through eventFilter; the second call then returns at once.
    m_listOpen = false;
    if (ListBox1->count() > 0) {
        QList<QListWidgetItem *> selected = ListBox1->selectedItems();
        // Happens when the focus leaves the list without a choice and the current name was not
        // found in it. The first entry is taken then, with signals blocked so that selecting it
        // does not call this method again.
        if (selected.isEmpty()) {
            const QSignalBlocker block(ListBox1);
            ListBox1->setCurrentRow(0);
            selected = {ListBox1->item(0)};
        }
        (m_listTarget == 1 ? m_home : m_guest) = selected.first()->data(kNameRole).toString();
        eNames->setText(m_home + QStringLiteral(" - ") + m_guest);
    }
    ListBox1->hide();
}

// The text title only switches which field can be edited, while the logo goes on to the file
// chooser. A sender other than RadioButton1 counts as the logo. The numbers in m_titleMode are the
// ones FormShow reads from TitelType: 1 for text, 2 for logo.
void TCfgDialog::RadioButton1Click(QObject *sender)
{
    if (sender == RadioButton1) {
        eTitle->setEnabled(true);
        eTitleFile->setEnabled(false);
        m_titleMode = 1;
        return;
    }
    eTitle->setEnabled(false);
    eTitleFile->setEnabled(true);
    m_titleMode = 2;
    chooseLogo();
}

void TCfgDialog::chooseLogo()
{
    const QString typed = eTitleFile->text();
    if (!typed.isEmpty() && QFileInfo(m_services.paths.inStartDir(typed)).isFile()) {
        m_pictureDir = folderPart(m_pictureFile);
        m_pictureFile = typed;
    }
    // While FormShow fills the fields this method ends here, so the chooser appears only after an
    // action in the open dialog.
    if (!m_showing || !m_services.prompts)
        return;
    // The chooser opens on its file when it has one, else in its start folder.
    const QString where = !m_pictureFile.isEmpty()    ? m_services.paths.inStartDir(m_pictureFile)
                          : !m_pictureDir.isEmpty() ? m_pictureDir
                                                    : m_services.paths.startDir();
    const QString chosen = m_services.prompts->openFileName(this, QString(), where, pictureFilter());
    // An empty name means that the chooser was cancelled. The file name stays as it was, and so
    // does the switch to the logo made by the caller.
    if (chosen.isEmpty())
        return;
    m_pictureFile = chosen;
    eTitleFile->setText(chosen);
}

void TCfgDialog::seTimeBlinkChange()
{
    // FormShow applies the same rule itself, since this handler runs only when the number changes.
    seLogoBlink->setEnabled(seTimeBlink->value() > 0);
}

void TCfgDialog::bSoundClick()
{
    if (!m_services.prompts)
        return;
    // The chooser opens in the folder of the present sound file. A bare name such as the initial
    // `Auszeit.wav` has no folder part and leads to the start folder.
    const QString folder = folderPart(eSound->text());
    const QString where = folder.isEmpty() ? m_services.paths.startDir() : m_services.paths.inStartDir(folder);
    const QString chosen = m_services.prompts->openFileName(this, QString(), where, kSoundFilter, QStringLiteral("wav"));
    if (!chosen.isEmpty())
        eSound->setText(chosen);
}

void TCfgDialog::cbColor1Change(ToColorCombo *combo)
{
    // Colours set by code before the dialog is visible open no chooser, and neither does an
    // ordinary entry of the combo. m_busy shuts out a Change caused by setColorUser below, which
    // would otherwise ask for the same colour again.
    if (!isVisible() || m_busy.contains(combo) || !combo->isOtherSelected() || !m_services.prompts)
        return;
    // The chooser starts from the colour last picked in it for whichever combo, not from this
    // combo's own colour. Working on a copy leaves the remembered colour alone when the user
    // cancels.
    TColor picked = m_lastPickedColor;
    if (!m_services.prompts->chooseColor(this, picked))
        return;
    m_lastPickedColor = picked;
    m_busy.insert(combo);
    combo->setColorUser(picked);
    m_busy.remove(combo);
}

void TCfgDialog::bFontClick(int slot)
{
    if (!m_board || !m_services.prompts)
        return;
    // Only face, style and colour make the round trip: they are read from the board's slot,
    // offered in the chooser and written back once accepted. The board gets them right here,
    // without waiting for the dialog's OK.
    const FontSlot current = m_board->fontSlot(slot);
    FontChoice choice{QFont(current.face), current.color};
    FontStyleFromBits(choice.font, current.style);
    // The chooser opens at 18 points whatever the element's size; the size picked in it is
    // dropped, since the layout owns every size.
    choice.font.setPointSize(18);
    if (!m_services.prompts->chooseFont(this, choice))
        return;
    m_board->setFontSlot(slot, {choice.color, choice.font.family(), FontStyleToBits(choice.font)});
}

void TCfgDialog::bDefaultClick()
{
    // Fonts go straight to the board and are skipped when there is none. The colours and numbers
    // further down are set in the dialog's fields in either case.
    if (m_board) {
        constexpr int kBold = 1;
        const QString arial = QStringLiteral("Arial");
        for (int slot : {1, 2, 3, 4})
            m_board->setFontSlot(slot, {clWhite, arial, kBold});
        // Label5 is set directly and not through a font slot. Starting from its present font keeps
        // its size and changes only family, style and colour.
        QFont setNumber = m_board->Label5->font();
        setNumber.setFamily(arial);
        FontStyleFromBits(setNumber, kBold);
        m_board->Label5->setFont(setNumber);
        m_board->Label5->setFontColor(clWhite);
        m_board->setFontSlot(5, {clYellow, arial, kBold});
        m_board->setFontSlot(6, {TColor(0x0000C0), arial, kBold});
        m_board->FormResize();
    }

    // Ordered by colour slot, like m_colorCombos: Display, Titel, Zeit, Namen, Auszeitdauer, Satz.
    // This is not the order of the rows on screen, where Satz comes before Namen.
    const std::array<TColor, 6> colors{clBlack, clBlack, clNavy, clBlack, clNavy, clNavy};
    for (std::size_t i = 0; i < colors.size(); ++i)
        m_colorCombos[i]->setColorValue(colors[i]);
    seRunSpeed->setValue(1);
    // When the field stood at 0, this change also enables seLogoBlink again through
    // seTimeBlinkChange.
    seTimeBlink->setValue(5);
    seLogoBlink->setValue(25);
    seMaxSet->setValue(3);
    seTimeOut->setValue(30);
    // The default is whichever rule set RuleSet::names() lists first. Title, team names, sound,
    // monitor, network and tournament fields keep what they hold.
    cbRules->setCurrentIndex(0);
    eRulesCustom->setText(RuleSet{}.customText());
    cbRulesBoard->setChecked(false);
}

// ---- the section "Turnier": the court's publishing to a tournament's MQTT broker ----
// A column of its own right of the designed two, which stay as they were. Its values apply
// with the dialog's OK and never with Abbrechen.

TCfgDialog::~TCfgDialog() = default;

void TCfgDialog::createTournamentSection()
{
    gbTournament = new QGroupBox(QStringLiteral(" Turnier "), this);
    gbTournament->setObjectName(QStringLiteral("gbTournament"));
    gbTournament->setGeometry(kDesignedWidth - 1, 4, 273, 390);
    // Returns the widget with its own type, so creating, naming and storing it in the member fit
    // into one expression.
    const auto named = [](auto *w, const char *name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    // Captions left, fields from x 84, a row every 25 pixels.
    const auto row = [this](const QString &caption, QWidget *field, int y, int width = 179) {
        label(caption, gbTournament, 10, y + 3);
        field->setGeometry(84, y, width, 21);
    };
    cbMqttOn = named(new QCheckBox(QStringLiteral("Spielstand an das Turnier senden"), gbTournament), "cbMqttOn");
    cbMqttOn->setGeometry(10, 20, 253, 17);
    eMqttHost = named(new QLineEdit(gbTournament), "eMqttHost");
    eMqttHost->setPlaceholderText(QStringLiteral("z. B. 192.168.1.10"));
    eMqttHost->setToolTip(QStringLiteral("Rechner des MQTT-Brokers"));
    row(QStringLiteral("Broker:"), eMqttHost, 44);
    // The range starts at 1, unlike that of the feed's port: there 0 asks for any free port to
    // listen on, whereas this one has to name the port of an existing broker.
    seMqttPort = named(new TSpinEdit(1, 65535, AppSettings().MqttPort, gbTournament), "seMqttPort");
    row(QStringLiteral("Port:"), seMqttPort, 69, 60);
    cbMqttTls = named(new QCheckBox(QStringLiteral("TLS (verschlüsselt, meist Port 8883)"), gbTournament), "cbMqttTls");
    cbMqttTls->setGeometry(10, 96, 253, 17);
    eMqttUser = named(new QLineEdit(gbTournament), "eMqttUser");
    row(QStringLiteral("Benutzer:"), eMqttUser, 119);
    // The stored password is never put into the field: it shows dots for what is typed, and an
    // empty field keeps what is stored (or none).
    eMqttPassword = named(new QLineEdit(gbTournament), "eMqttPassword");
    eMqttPassword->setEchoMode(QLineEdit::Password);
    row(QStringLiteral("Passwort:"), eMqttPassword, 144);
    cbMqttPasswordClear = named(new QCheckBox(QStringLiteral("Passwort löschen"), gbTournament), "cbMqttPasswordClear");
    cbMqttPasswordClear->setGeometry(84, 168, 179, 17);
    // Deleting and typing exclude each other: the tick empties and disables the field, so
    // tournamentInto does not meet a new password together with the wish to delete the old one.
    // Removing the tick makes the field usable again, but empty.
    connect(cbMqttPasswordClear, &QCheckBox::toggled, eMqttPassword, [this](bool clear) {
        eMqttPassword->setEnabled(!clear);
        if (clear)
            eMqttPassword->clear();
    });
    eTournament = named(new QLineEdit(gbTournament), "eTournament");
    row(QStringLiteral("Turnier:"), eTournament, 194);
    eCourt = named(new QLineEdit(gbTournament), "eCourt");
    row(QStringLiteral("Feld:"), eCourt, 219);
    LabelTournamentWhat = named(new QLabel(QStringLiteral("Sendet jeden Spielstand über einen MQTT-Broker an die "
                                                          "Turnier-Übersicht (BranteloTurnier) und an Ticker der Liga. "
                                                          "Ohne Haken wird nichts gesendet."),
                                           gbTournament),
                                "LabelTournamentWhat");
    LabelTournamentWhat->setWordWrap(true);
    LabelTournamentWhat->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LabelTournamentWhat->setGeometry(10, 252, 253, 128);
}

void TCfgDialog::showTournament(const AppSettings &s)
{
    // The switches are stored as integers, and only the value 1 counts as on.
    cbMqttOn->setChecked(s.MqttOn == 1);
    eMqttHost->setText(s.MqttHost);
    seMqttPort->setValue(s.MqttPort);
    cbMqttTls->setChecked(s.MqttTls == 1);
    eMqttUser->setText(s.MqttUser);
    // A tick left over from an earlier showing would delete the password at the next OK. Removing
    // it also enables the password field again, through the connection made in
    // createTournamentSection.
    cbMqttPasswordClear->setChecked(false);
    cbMqttPasswordClear->setEnabled(!s.MqttPassword.isEmpty());
    eMqttPassword->clear();
    // Tells the user whether a password is stored without putting it, or its length, into the
    // field.
    eMqttPassword->setPlaceholderText(s.MqttPassword.isEmpty() ? QStringLiteral("keins") : QStringLiteral("gespeichert – leer lassen"));
    eTournament->setText(s.Tournament);
    eCourt->setText(s.Court);
}

// Overwrites the tournament members of `s` and leaves the others alone. The caller must pass
// settings that already hold the stored values, because keeping the password means not touching
// s.MqttPassword.
void TCfgDialog::tournamentInto(AppSettings &s) const
{
    s.MqttOn = cbMqttOn->isChecked() ? 1 : 0;
    s.MqttHost = eMqttHost->text().trimmed();
    s.MqttPort = seMqttPort->value();
    s.MqttTls = cbMqttTls->isChecked() ? 1 : 0;
    // Taken as typed, like the password, because spaces can belong to either; host, tournament and
    // court are trimmed.
    s.MqttUser = eMqttUser->text();
    // Three cases: the tick deletes the password, typed text replaces it, and an empty field
    // without the tick keeps the one in `s`.
    if (cbMqttPasswordClear->isChecked())
        s.MqttPassword.clear();
    else if (!eMqttPassword->text().isEmpty())
        s.MqttPassword = eMqttPassword->text();
    // An empty name keeps the default, as when read from the settings.
    s.Tournament = eTournament->text().trimmed().isEmpty() ? AppSettings().Tournament : eTournament->text().trimmed();
    s.Court = eCourt->text().trimmed().isEmpty() ? AppSettings().Court : eCourt->text().trimmed();
}
