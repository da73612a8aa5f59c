/*
 * Drives the number field, the colour combo and the settings dialog as an operator would, with
 * keys, clicks and setters, and compares the results with the widgets, the scoreboard and the
 * requests the fakes recorded. Most dialog tests build a Fixture, which ties the dialog to fake
 * services, a scoreboard and live settings, and show it without a modal loop. The dialog reads its
 * settings and the team file when it is shown, so a test has to put them in place before show().
 * Answers for choosers are queued in the fake prompts before the click that asks for them, and an
 * empty queue counts as Cancel. Where a box does run modally, a zero timer started beforehand does
 * the work inside its loop.
 */
#include "app/BranteloApplication.h"
#include "app/TFormCtrl.h"
#include "operate/AppSettings.h"
#include "controls/TLabel3D.h"
#include "controls/TRunLabel.h"
#include "dialogs/TCfgDialog.h"
#include "dialogs/TSpinEdit.h"
#include "dialogs/ToColorCombo.h"
#include "display/TFormTablo.h"
#include "platform/FontChooserDialog.h"
#include "platform/FontUnits.h"
#include "support/FakeServices.h"
#include "toolkit/TPanel.h"
#include "tournament/TournamentPublisher.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

namespace {

// Creates the file or replaces its content. A failed open is recorded as a failure of the test
// that is running.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The dialog over a scoreboard and live settings, on the fakes; shown without a modal loop.
struct Fixture
{
    // `prepare` runs while `dialog` is still null: it may fill the fakes, the settings, the team
    // file and the board, but must not touch the dialog. Without an argument the function object
    // is empty and is skipped.
    explicit Fixture(const std::function<void(Fixture &)> &prepare = {})
    {
        // The board needs one fixed size, because defaultButton compares font sizes before and
        // after a new layout.
        board.setFormBounds(QRect(0, 0, 1024, 768));
        if (prepare)
            prepare(*this);
        // The dialog is handed pointers to this fixture's own board and settings, so a test can
        // still change `settings` after construction and the next showing sees it.
        dialog = std::make_unique<TCfgDialog>(t.services());
        dialog->setScoreboard(&board);
        dialog->setLiveSettings(&settings);
    }
    // Returns once the window is exposed, without entering a modal loop, so the test goes on
    // beside the open dialog. Every showing after a hide() reads the team file again.
    void show()
    {
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    }
    // Takes raw bytes, so that a test decides on line ends and encoding itself. The dialog notices
    // a new file only at its next showing.
    void teams(const QByteArray &bytes) { writeFile(t.startDir + QStringLiteral("/Mannschaften.txt"), bytes); }
    // Gives the names held under Qt::UserRole in row order. The position of a name in the result
    // is therefore its row in the list, which teamListFromBadFileOpensAtOnce uses to click on it.
    QStringList listed() const
    {
        QStringList names;
        for (int i = 0; i < dialog->ListBox1->count(); ++i)
            names << dialog->ListBox1->item(i)->data(Qt::UserRole).toString();
        return names;
    }
    QStringList monitorEntries() const
    {
        QStringList entries;
        for (int i = 0; i < dialog->cbMonitor->count(); ++i)
            entries << dialog->cbMonitor->itemText(i);
        return entries;
    }

    // The order of these members matters: they are destroyed from the last to the first, so the
    // dialog goes while the services, settings and board it points to still exist.
    TestServices t;
    AppSettings settings;
    TFormTablo board;
    std::unique_ptr<TCfgDialog> dialog;
};

// Types `text` into the field and moves the focus away from it.
void typeAndLeave(TCfgDialog &dialog, TSpinEdit *field, const QString &text, bool enter)
{
    // The field must hold the focus first, otherwise moving it to eNames below would not count as
    // leaving the field.
    field->setFocus();
    // Selecting all and deleting removes the old number; typing alone would add to it, so "25"
    // could turn into "3025".
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
    // A real Return key would also reach the default button "OK" and close the dialog, so the
    // Enter case calls the field's own step directly.
    if (enter)
        field->interpretText(); // what Enter does before the dialog sees it
    else
        dialog.eNames->setFocus();
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the table for the
// slot of the same name, which then runs once per row. The class has no fields: every test builds
// its own fixture or widget, so none depends on another having run.
class TestCfgDialog : public QObject
{
    Q_OBJECT
private slots:
    // ---- the number field ----
    void numberFieldReadsTypedText_data();
    // Covers both ways of finishing an entry, Enter and loss of focus.
    void numberFieldReadsTypedText();
    void numberFieldSetValueKeepsBounds();

    // ---- the colour combo ----
    void colorComboEntriesFollowColorSet_data();
    void colorComboEntriesFollowColorSet();
    void colorComboWritingColorValue_data();
    void colorComboWritingColorValue();
    void colorComboOperatorChoiceFiresChange();
    void colorComboDrawsSwatchAndName();

    // ---- the dialog ----
    void controlsAsDesigned();
    void everyNumberFieldBringsTypedValuesToItsRange_data();
    void everyNumberFieldBringsTypedValuesToItsRange();
    void monitorList_data();
    void monitorList();
    void teamListSortedAndReadEachShowing();
    void teamListMissingKeepsPreviousAndEmptyDisablesButtons();
    void teamListFromBadFileOpensAtOnce();
    void choosingOnlyTheHomeName();
    void leavingTheTeamListWithoutSelecting_data();
    void leavingTheTeamListWithoutSelecting();
    void titleModeFromSettings_data();
    void titleModeFromSettings();
    void logoOpensThePictureChooserOnlyWhenShown();
    void timeBlinkZeroDisablesLogoBlink();
    void soundChooser();
    void otherColourChoice_data();
    void otherColourChoice();
    void colourChangeWhileHiddenOpensNoChooser();
    void fontButtonsWriteTheirSlots_data();
    void fontButtonsWriteTheirSlots();
    void fontChooserCancelledChangesNothing();
    void defaultButton();
    void lookOfTheDialog();
    void reportHeaderBox();
    void tournamentSectionAppliesOnOkOnly();
    void realFontChooserKeepsFontAndColour();
};

// ---------------------------------------------------------------- number field

void TestCfgDialog::numberFieldReadsTypedText_data()
{
    // `enter` picks how the entry is finished, and `expected` must be found both as value and as
    // text.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("enter");
    QTest::addColumn<int>("expected");
    // A field from 10 to 60 holding 30.
    QTest::newRow("in range") << "25" << false << 25;
    QTest::newRow("above, focus lost") << "75" << false << 60;
    QTest::newRow("below, focus lost") << "7" << false << 10;
    QTest::newRow("above, Enter") << "999" << true << 60;
    QTest::newRow("negative") << "-5" << false << 10;
    // Text that holds no number gives the lower bound 10, not the 30 that stood there before.
    QTest::newRow("not a number") << "abc" << false << 10;
    QTest::newRow("empty") << "" << false << 10;
    // Too many digits for an int, yet it must count as too big and give 60. Treating it as
    // unreadable would give 10 like "abc".
    QTest::newRow("beyond any integer") << "99999999999999999999999" << false << 60;
    // Blanks around a number are ignored, so this is 45 and not an unreadable entry.
    QTest::newRow("blanks around") << " 45 " << false << 45;
}

void TestCfgDialog::numberFieldReadsTypedText()
{
    QFETCH(QString, typed);
    QFETCH(bool, enter);
    QFETCH(int, expected);
    Fixture f;
    f.show();
    // seTimeOut is the field with the range 10 to 60 that the rows are written for.
    typeAndLeave(*f.dialog, f.dialog->seTimeOut, typed, enter);
    QCOMPARE(f.dialog->seTimeOut->value(), expected);
    // The corrected number must also replace what was typed: after "75" the field shows "60", not
    // just holds it.
    QCOMPARE(f.dialog->seTimeOut->text(), QString::number(expected));
}

void TestCfgDialog::numberFieldSetValueKeepsBounds()
{
    // The arguments are lower bound, upper bound and first value. Values set by code are held to
    // the bounds at once, without focus or a shown window: 9 becomes 5 and -2 becomes 1.
    TSpinEdit field(1, 5, 3);
    field.setValue(9);
    QCOMPARE(field.value(), 5);
    field.setValue(-2);
    QCOMPARE(field.value(), 1);
}

// ---------------------------------------------------------------- colour combo

void TestCfgDialog::colorComboEntriesFollowColorSet_data()
{
    // `set` travels as an int because the table column needs a plain type; the test turns it back
    // into flags.
    QTest::addColumn<int>("set");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<uint>("lastColor");
    QTest::addColumn<bool>("rebuilt");
    using C = ToColorCombo;
    // The counts add up by group: 16 named colours, 21 system colours and one "Other...", so pure
    // and ctrl give 37, pure and user 17.
    QTest::newRow("pure") << int(C::clrPure) << 16 << "Black" << "White" << uint(clWhite) << true;
    // This is the set a new combo already has. Setting it again must leave the list alone, so the
    // selection stays where it was.
    QTest::newRow("pure and ctrl (unchanged)") << int(C::clrPure | C::clrCtrl) << 37 << "Black" << "BtnHighlight" << uint(0xFF000014) << false;
    QTest::newRow("ctrl") << int(C::clrCtrl) << 21 << "ScrollBar" << "BtnHighlight" << uint(0xFF000014) << true;
    QTest::newRow("pure and user") << int(C::clrPure | C::clrUser) << 17 << "Black" << "Other..." << uint(clWhite) << true;
    // A set without any group would leave nothing to choose, so it is treated like the user group
    // and holds just "Other...".
    QTest::newRow("empty is user alone") << 0 << 1 << "Other..." << "Other..." << uint(clWhite) << true;
}

void TestCfgDialog::colorComboEntriesFollowColorSet()
{
    QFETCH(int, set);
    QFETCH(int, count);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(uint, lastColor);
    QFETCH(bool, rebuilt);
    ToColorCombo combo;
    // The starting state has to be known, since the "unchanged" row depends on pure and ctrl being
    // the first set.
    QCOMPARE(int(combo.colorSet()), int(ToColorCombo::clrPure | ToColorCombo::clrCtrl));
    QCOMPARE(combo.colorValue(), 0u);
    QVERIFY(combo.drawColorName());
    // Teal moves the selection to index 6 before the set changes. Without this step index 0 would
    // look the same whether the list was rebuilt or not.
    combo.setColorValue(clTeal);
    combo.setColorSet(ToColorCombo::ColorGroups(set));
    QCOMPARE(combo.count(), count);
    QCOMPARE(combo.itemText(0), first);
    QCOMPARE(combo.itemText(count - 1), last);
    QCOMPARE(combo.entryColor(count - 1), lastColor);
    // A rebuilt list starts at its first entry; the value is kept either way.
    QCOMPARE(combo.currentIndex(), rebuilt ? 0 : 6);
    // With ctrl alone the current entry is now "ScrollBar", but the value still reads teal:
    // rebuilding moves the selection without writing the value.
    QCOMPARE(combo.colorValue(), clTeal);
}

// Each row starts from olive, and `changes` counts the Change signals that the one write after it
// may fire.
void TestCfgDialog::colorComboWritingColorValue_data()
{
    QTest::addColumn<bool>("user");
    QTest::addColumn<uint>("written");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<uint>("value");
    QTest::addColumn<int>("changes");
    QTest::newRow("named colour") << true << uint(clTeal) << "Teal" << uint(clTeal) << 1;
    // Writing the value already held is no change and must stay silent.
    QTest::newRow("same value again") << true << uint(clOlive) << "Olive" << uint(clOlive) << 0;
    QTest::newRow("unnamed, with Other...") << true << 0x123456u << "Other..." << 0x123456u << 1;
    // Without "Other..." there is no entry for an unnamed colour, so the write is refused: olive
    // stays selected and no signal is fired.
    QTest::newRow("unnamed, without Other...") << false << 0x123456u << "Olive" << uint(clOlive) << 0;
    // "Other..." starts out with white as its own colour, so white matches two entries; the named
    // one has to win.
    QTest::newRow("white is the named entry, not Other...") << true << uint(clWhite) << "White" << uint(clWhite) << 1;
}

void TestCfgDialog::colorComboWritingColorValue()
{
    QFETCH(bool, user);
    QFETCH(uint, written);
    QFETCH(QString, selected);
    QFETCH(uint, value);
    QFETCH(int, changes);
    ToColorCombo combo;
    // The row decides whether "Other..." belongs to the set. The set has to be chosen before olive
    // is written, because a rebuild moves the selection back to the first entry.
    combo.setColorSet(user ? ToColorCombo::clrPure | ToColorCombo::clrUser : ToColorCombo::ColorGroups(ToColorCombo::clrPure));
    combo.setColorValue(clOlive);
    // The spy is attached after olive is written, so that first write does not count.
    QSignalSpy spy(&combo, &ToColorCombo::Change);
    combo.setColorValue(written);
    QCOMPARE(combo.currentText(), selected);
    QCOMPARE(combo.colorValue(), value);
    QCOMPARE(spy.size(), changes);
    QCOMPARE(combo.isOtherSelected(), selected == QLatin1String("Other..."));

    // ColorUser acts only with "Other..." in the set.
    combo.setColorUser(clRed);
    // With the user group the value turns red in every row, also where a named colour such as teal
    // was selected. Without it the value stays as it was.
    QCOMPARE(combo.colorValue(), user ? uint(clRed) : value);
}

void TestCfgDialog::colorComboOperatorChoiceFiresChange()
{
    ToColorCombo combo;
    // Changing the set rebuilds the list and puts the selection on "Black", so a single step down
    // is enough to reach "Maroon".
    combo.setColorSet(ToColorCombo::clrPure | ToColorCombo::clrUser);
    combo.show();
    // From here on only the operator's step is counted, and one key must give exactly one signal.
    QSignalSpy spy(&combo, &ToColorCombo::Change);
    // Down from "Black" to "Maroon", as the keyboard chooses.
    combo.setFocus();
    QTest::keyClick(&combo, Qt::Key_Down);
    QCOMPARE(combo.currentText(), QStringLiteral("Maroon"));
    QCOMPARE(combo.colorValue(), clMaroon);
    QCOMPARE(spy.size(), 1);
}

// Checks single pixels of one entry, first with the name beside the swatch and then with the
// swatch alone.
void TestCfgDialog::colorComboDrawsSwatchAndName()
{
    QImage image(120, 20, QImage::Format_RGB32);
    const QRect entry(0, 0, 120, 20);
    for (bool names : {true, false}) {
        // Magenta is used by nothing drawn here, so a checked pixel that drawEntry leaves
        // unpainted fails against white, black or teal.
        image.fill(Qt::magenta);
        QPainter p(&image);
        ToColorCombo::drawEntry(p, entry, clTeal, QStringLiteral("A&B"), names, Qt::white, Qt::black);
        // The painter must be finished before the pixels of its image are read.
        p.end();
        QCOMPARE(image.pixelColor(1, 10), QColor(Qt::white)); // background around the swatch
        QCOMPARE(image.pixelColor(2, 10), QColor(Qt::black)); // outline
        QCOMPARE(image.pixelColor(10, 10), toQColor(clTeal)); // inside
        if (names) {
            QCOMPARE(image.pixelColor(23, 10), QColor(Qt::black)); // right outline at left + 24
            // With a name the swatch ends at x = 23, so x = 25 shows the background again.
            QCOMPARE(image.pixelColor(25, 10), QColor(Qt::white));
            // Some text drawn from 28 pixels on.
            bool ink = false;
            // Looks for any pixel that is not background from x = 28 to 59 over the full height.
            // That proves there is text without relying on the shapes of one font.
            for (int x = 28; x < 60; ++x)
                for (int y = 0; y < 20; ++y)
                    ink = ink || image.pixelColor(x, y) != QColor(Qt::white);
            QVERIFY(ink);
        } else {
            // Without a name the swatch fills the entry up to the margin: a width of 120 less 2
            // pixels of margin puts the right outline at x = 117.
            QCOMPARE(image.pixelColor(117, 10), QColor(Qt::black)); // swatch to 2 pixels from the edge
            QCOMPARE(image.pixelColor(60, 10), toQColor(clTeal));
        }
    }
}

// ---------------------------------------------------------------- dialog

void TestCfgDialog::controlsAsDesigned()
{
    // The dialog is not shown until the end of this test, so the checks before that see the values
    // it was built with, not values read from settings.
    Fixture f;
    TCfgDialog &d = *f.dialog;
    QCOMPARE(d.windowTitle(), QStringLiteral("Einstellungen"));
    QCOMPARE(d.size(), QSize(849, 435));

    // The captions are compared exactly, blanks included. The runs of blanks inside some of them
    // keep room for the number fields that lie on top of the label.
    const QList<std::pair<const char *, const char *>> captions{
        {"gbTitle", " Titel "}, {"RadioButton1", "Text"}, {"RadioButton2", "Logo"},
        {"LabelBlink", "Datum:                s.,    Logo/Text:                 s."},
        {"gbZeilen", "Laufende Zeile"}, {"LabelSpeed", "Geschwindig.:"}, {"Button1", "Schrift"},
        {"gbSound", " Auszeit Ton "}, {"bSound", "..."}, {"LabMonitor", "TV/Beamer:"},
        {"bDefault", "Default"}, {"OKBtn", "OK"}, {"CancelBtn", "Abbrechen"}, {"LabelVerein", "Verein:"},
        {"LabelMaxSet", "MaxSet:"}, {"LabelTimeOut", "Auszeit:              s."}, {"LabelDisplay", "Display:"},
        {"gb1", " Titel "}, {"gb2", " Zeit "}, {"gb5", " Satz "}, {"gb3", " Namen "}, {"gb4", " Auszeitdauer "},
        {"bFont1", "Schrift"}, {"bFont2", "Schrift"}, {"bFont3", "Schrift"}, {"bFont4", "Schrift"}, {"bFont5", "Schrift"},
        {"gbNetwork", " Netzwerk "}, {"cbFeedOn", "Live-Feed"}, {"LabelPort", "Port:"},
        {"cbFeedLan", "im Netzwerk erreichbar"}, {"cbRemoteOn", "Fernbedienung"},
        {"gbTournament", " Turnier "}, {"cbMqttOn", "Spielstand an das Turnier senden"},
        {"cbMqttTls", "TLS (verschlüsselt, meist Port 8883)"}, {"cbMqttPasswordClear", "Passwort löschen"}};
    // Looks each control up by its object name, so renaming an object breaks this list even when
    // the member keeps its name.
    for (const auto &[name, caption] : captions) {
        QWidget *w = d.findChild<QWidget *>(QLatin1String(name));
        // findChild gives null for an unknown name, so this check has to come before the casts; it
        // reports the name that is missing.
        QVERIFY2(w, name);
        // Labels, group boxes and buttons have no common way to read their caption.
        // QAbstractButton covers push buttons, radio buttons and check boxes; any other type
        // leaves the text empty and fails the comparison.
        QString text;
        if (auto *l = qobject_cast<QLabel *>(w))
            text = l->text();
        else if (auto *g = qobject_cast<QGroupBox *>(w))
            text = g->title();
        else if (auto *b = qobject_cast<QAbstractButton *>(w))
            text = b->text();
        QCOMPARE(text, QString::fromUtf8(caption));
    }

    // Ranges and first values of the number fields.
    const QList<std::tuple<TSpinEdit *, int, int, int>> fields{
        {d.seTimeBlink, 0, 60, 5}, {d.seLogoBlink, 1, 600, 25}, {d.seRunSpeed, 1, 5, 3},
        {d.seMaxSet, 1, 9, 3}, {d.seTimeOut, 10, 60, 30}, {d.sePort, 0, 65535, 8765}};
    // The tuple holds lower bound, upper bound and first value in that order.
    for (const auto &[field, low, high, value] : fields) {
        QCOMPARE(field->minimum(), low);
        QCOMPARE(field->maximum(), high);
        QCOMPARE(field->value(), value);
    }
    QCOMPARE(d.seTimeBlink->toolTip(), QStringLiteral("0-No blink"));

    QVERIFY(d.RadioButton1->isChecked());
    QCOMPARE(d.eTitle->text(), QStringLiteral("VOLLEYBALL"));
    QVERIFY(!d.eTitleFile->isEnabled());
    QCOMPARE(d.eSound->text(), QStringLiteral("Auszeit.wav"));
    QCOMPARE(d.eNames->text(), QStringLiteral("HEIM - GAST"));
    QVERIFY(!d.cbMonitor->isEnabled());
    QCOMPARE(d.cbMonitor->currentText(), QStringLiteral("Default"));
    QVERIFY(d.OKBtn->isDefault());
    // isHidden() asks for the widget's own state. isVisible() would be false for every control
    // here, because the dialog itself is not shown yet.
    QVERIFY(d.ListBox1->isHidden());
    QCOMPARE(d.RadioButton2->cursor().shape(), Qt::PointingHandCursor);

    // Six combos of swatches only: the sixteen named colours and "Other...".
    for (int slot = 0; slot < 6; ++slot) {
        ToColorCombo *combo = d.colorCombo(slot);
        QCOMPARE(combo->objectName(), QStringLiteral("cbColor%1").arg(slot));
        // Sixteen named colours and "Other..." make 17, the same count as in the "pure and user"
        // row above.
        QCOMPARE(combo->count(), 17);
        QVERIFY(!combo->drawColorName());
    }
    for (const char *name : {"bFont1", "bFont2", "bFont3", "bFont4", "bFont5", "Button1"}) {
        auto *button = d.findChild<QPushButton *>(QLatin1String(name));
        QCOMPARE(button->font().pixelSize(), 16);
        QVERIFY(button->font().bold());
        QCOMPARE(button->font().family(), QStringLiteral("Arial"));
        // The palette gives a QColor, which has to be converted back to a TColor before it can be
        // compared with a named colour.
        QCOMPARE(fromQColor(button->palette().color(QPalette::ButtonText)), clWhite);
    }

    // Esc cancels.
    f.show();
    // The key goes to the dialog itself, which hides and reports Rejected. It can be shown again
    // afterwards, as the next step does.
    QTest::keyClick(&d, Qt::Key_Escape);
    QVERIFY(!d.isVisible());
    QCOMPARE(d.result(), int(QDialog::Rejected));
    // Enter is "OK".
    f.show();
    d.eNames->setFocus();
    // The key is sent to a line edit and not to the button: Return in a text field has to reach
    // the default button and accept the dialog.
    QTest::keyClick(d.eNames, Qt::Key_Return);
    QVERIFY(!d.isVisible());
    QCOMPARE(d.result(), int(QDialog::Accepted));
}

// Three rows for each number field. One above the upper bound is built from the range, so
// seTimeOut gets "61" and must give 60, and sePort gets "65536" and must give 65535. "-1" lies
// below every lower bound, also below 0.
void TestCfgDialog::everyNumberFieldBringsTypedValuesToItsRange_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("expected");
    const QList<std::tuple<const char *, int, int>> fields{
        {"seTimeBlink", 0, 60}, {"seLogoBlink", 1, 600}, {"seRunSpeed", 1, 5}, {"seMaxSet", 1, 9}, {"seTimeOut", 10, 60},
        {"sePort", 0, 65535}};
    for (const auto &[name, low, high] : fields) {
        // addRow builds the row name from a format, so a failing row names the field it belongs
        // to.
        QTest::addRow("%s too big", name) << name << QString::number(high + 1) << high;
        QTest::addRow("%s not a number", name) << name << "x" << low;
        QTest::addRow("%s below", name) << name << "-1" << low;
    }
}

void TestCfgDialog::everyNumberFieldBringsTypedValuesToItsRange()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(int, expected);
    Fixture f;
    f.show();
    // The rows carry the object name because a table filled before the dialog exists cannot hold a
    // pointer to its fields.
    auto *edit = f.dialog->findChild<TSpinEdit *>(field);
    QVERIFY(edit);
    typeAndLeave(*f.dialog, edit, typed, false);
    // The limit of one character decides what is left to read: "6" is above 5 and gives 5, while
    // "-" is no number and gives 1.
    if (field == QLatin1String("seRunSpeed")) {
        // At most one character: "6" stands, "-1" is cut to "-".
        QVERIFY(edit->text().size() == 1);
    }
    QCOMPARE(edit->value(), expected);
}

void TestCfgDialog::monitorList_data()
{
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("models");
    QTest::addColumn<int>("monitor");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("selected");
    // The third screen lies to the left of the first, with a negative x. Positions must not show
    // in the entries, only sizes.
    const QList<QRect> three{QRect(0, 0, 1280, 1024), QRect(1280, 0, 1024, 768), QRect(-800, 100, 800, 600)};
    const QStringList names{"eDP-1", "HDMI-1", "DP-2"};
    // An empty model adds nothing to its entry, and a model equal to the connector's name is not
    // repeated, so the third entry reads "DP-2" only once.
    const QStringList models{"", "Samsung S24", "DP-2"};
    const QStringList named{QStringLiteral("0: eDP-1 \u2013 1280 \u00d7 1024"),
                            QStringLiteral("1: HDMI-1 \u2013 Samsung S24 \u2013 1024 \u00d7 768"),
                            QStringLiteral("2: DP-2 \u2013 800 \u00d7 600")};
    // With a single monitor there is nothing to choose: the list holds "Default" alone and is
    // disabled.
    QTest::newRow("one monitor") << QList<QRect>{QRect(0, 0, 1280, 1024)} << QStringList() << QStringList() << 0
                                 << false << QStringList{"Default"} << 0;
    QTest::newRow("three monitors, second chosen") << three << names << models << 1 << true << named << 1;
    // The stored number 5 fits none of the entries 0 to 2. Nothing is selected then, rather than
    // some other monitor being shown as the stored one.
    QTest::newRow("monitor beyond the list") << three << names << models << 5 << true << named << -1;
    // The two name lists are shorter than the list of screens here, so each entry has to do
    // without its missing parts.
    QTest::newRow("names unknown: number and size")
        << three << QStringList() << QStringList() << 2 << true
        << QStringList{QStringLiteral("0: 1280 \u00d7 1024"), QStringLiteral("1: 1024 \u00d7 768"),
                       QStringLiteral("2: 800 \u00d7 600")}
        << 2;
}

void TestCfgDialog::monitorList()
{
    QFETCH(QList<QRect>, screens);
    QFETCH(QStringList, names);
    QFETCH(QStringList, models);
    QFETCH(int, monitor);
    QFETCH(bool, enabled);
    QFETCH(QStringList, entries);
    QFETCH(int, selected);
    // Screens and stored monitor are set before the dialog is built and shown, since its list is
    // filled from them.
    Fixture f([&](Fixture &g) {
        g.t.monitors.screens = screens;
        g.t.monitors.names = names;
        g.t.monitors.models = models;
        g.settings.Monitor = monitor;
    });
    f.show();
    QCOMPARE(f.dialog->cbMonitor->isEnabled(), enabled);
    QCOMPARE(f.dialog->LabMonitor->isEnabled(), enabled);
    QCOMPARE(f.monitorEntries(), entries);
    // For a valid setting the index in the list is the monitor's number itself; -1 means that
    // nothing is selected.
    QCOMPARE(f.dialog->cbMonitor->currentIndex(), selected);
}

void TestCfgDialog::teamListSortedAndReadEachShowing()
{
    // Sorted as a German reader expects: "Ülzen" beside "Ulm", not after "VC Zeta".
    Fixture f([](Fixture &g) { g.teams("VC Zeta\r\nalpha\nBeta\rgamma\r\n\xc3\x9clzen\nUlm\n"); });
    f.show();
    // The file mixes CRLF, LF and a lone CR, and each of them ends a name: "Beta\rgamma" gives two
    // teams. The "Ü" is stored as UTF-8. Sorting ignores case, so "alpha" comes before "Beta", and
    // the last line end adds no empty entry.
    QCOMPARE(f.listed(), QStringList({"alpha", "Beta", "gamma", "Ulm", QStringLiteral("Ülzen"), "VC Zeta"}));
    QVERIFY(f.dialog->bComanda1->isEnabled());
    QVERIFY(f.dialog->bComanda2->isEnabled());
    // Hiding first makes the following show() a new showing. The new file then replaces the old
    // names instead of adding to them.
    f.dialog->hide();
    f.teams("Delta\n");
    f.show();
    QCOMPARE(f.listed(), QStringList({"Delta"}));
}

void TestCfgDialog::teamListMissingKeepsPreviousAndEmptyDisablesButtons()
{
    Fixture f;
    f.show();
    // No team file has been written yet, so the list starts empty and both team buttons are off.
    QCOMPARE(f.listed(), QStringList());
    QVERIFY(!f.dialog->bComanda1->isEnabled());
    QVERIFY(!f.dialog->bComanda2->isEnabled());
    f.dialog->hide();

    f.teams("Adler\n");
    f.show();
    f.dialog->hide();
    // The file vanishes between two showings. The names read before are kept, so the operator can
    // still choose a team.
    QVERIFY(QFile::remove(f.t.startDir + QStringLiteral("/Mannschaften.txt")));
    f.show();
    QCOMPARE(f.listed(), QStringList({"Adler"}));
    QVERIFY(f.dialog->bComanda1->isEnabled());
    // A missing team file is an ordinary state and must not put up an error box, neither at the
    // first showing nor after the removal.
    QVERIFY(f.t.prompts.errorBoxes.isEmpty());
}

// Builds one file with many names, empty lines, a byte that is not UTF-8, a very long line and a
// NUL, and expects the dialog to open with it in under a second.
void TestCfgDialog::teamListFromBadFileOpensAtOnce()
{
    QByteArray bytes;
    for (int i = 0; i < 10000; ++i)
        bytes += "Team " + QByteArray::number(i) + "\r\n";
    bytes += "\r\n\r\nM\xFC" "nchen\r\n"; // two empty lines, a Windows-1252 umlaut
    // A single line of one MiB, which must neither hold up the opening nor be cut.
    bytes += QByteArray(1024 * 1024, 'L') + "\r\n";
    // The NUL ends this name: "Vor NUL" is listed and the rest of the line is dropped.
    bytes += "Vor NUL";
    bytes += '\0';
    bytes += "Nach NUL\r\n";
    Fixture f([&](Fixture &g) { g.teams(bytes); });
    // The clock starts after the fixture is built, so writing the file is not measured, but
    // reading, sorting and showing it are.
    QElapsedTimer clock;
    clock.start();
    f.show();
    f.dialog->bComanda1->click();
    QVERIFY(f.dialog->ListBox1->isVisible());
    // Handles the events still waiting, so that layout and painting of the opened list fall inside
    // the measured time too.
    QCoreApplication::processEvents();
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    const QStringList names = f.listed();
    // 10000 numbered teams, 2 empty lines, "München", the long name and "Vor NUL" make 10005
    // entries.
    QCOMPARE(names.size(), 10000 + 2 + 1 + 1 + 1);
    // Empty lines within the file stay in the list as empty names.
    QCOMPARE(names.count(QString()), 2);
    QVERIFY(names.contains(QStringLiteral("München")));
    QVERIFY(names.contains(QStringLiteral("Vor NUL")));
    QVERIFY(!names.contains(QStringLiteral("Nach NUL")));
    QVERIFY(names.contains(QString(1024 * 1024, u'L')));
    // Choosing the long name takes all of it.
    QListWidget *list = f.dialog->ListBox1;
    const int row = names.indexOf(QString(1024 * 1024, u'L'));
    // An item view takes its mouse events on the viewport, and visualItemRect gives coordinates in
    // it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    QCOMPARE(f.dialog->homeTeam().size(), 1024 * 1024);
}

void TestCfgDialog::choosingOnlyTheHomeName()
{
    Fixture f([](Fixture &g) {
        g.teams("Adler\nBiber\nCondor\n");
        g.settings.Comanda1 = QStringLiteral("biber");
        g.settings.Comanda2 = QStringLiteral("adler");
        g.board.Label3->setCaption(QStringLiteral("Something typed"));
    });
    f.show();
    // At showing, the names field takes over the caption on the scoreboard, even though the
    // settings hold two team names.
    QCOMPARE(f.dialog->eNames->text(), QStringLiteral("Something typed"));
    QTest::mouseClick(f.dialog->bComanda1, Qt::LeftButton);
    QListWidget *list = f.dialog->ListBox1;
    QVERIFY(list->isVisible());
    QVERIFY(list->hasFocus());
    // The list lies over the right column from x = 288, starts 30 pixels below the top and leaves
    // 4 pixels free at the bottom.
    QCOMPARE(list->geometry(), QRect(288, 30, 273, TCfgDialog::kClientHeight - 30 - 4));
    // The held name is found without regard to case.
    QCOMPARE(list->selectedItems().value(0)->text(), QStringLiteral("Biber"));

    // Row 2 of the sorted list is "Condor". One click is enough to take the name, close the list
    // and write the names field again.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
    QVERIFY(list->isHidden());
    QCOMPARE(f.dialog->homeTeam(), QStringLiteral("Condor"));
    // Choosing the home team leaves the guest as the settings hold it, in its own spelling "adler"
    // and not as the list has it.
    QCOMPARE(f.dialog->guestTeam(), QStringLiteral("adler"));
    QCOMPARE(f.dialog->eNames->text(), QStringLiteral("Condor - adler"));

    // The guest's list, chosen by the keyboard.
    QTest::mouseClick(f.dialog->bComanda2, Qt::LeftButton);
    QCOMPARE(list->selectedItems().value(0)->text(), QStringLiteral("Adler"));
    // The list opened on "Adler", so one step down selects "Biber". That change of selection alone
    // takes the name and closes the list; no Enter is needed.
    QTest::keyClick(list, Qt::Key_Down);
    QVERIFY(list->isHidden());
    QCOMPARE(f.dialog->eNames->text(), QStringLiteral("Condor - Biber"));
}

void TestCfgDialog::leavingTheTeamListWithoutSelecting_data()
{
    QTest::addColumn<QString>("held");
    QTest::addColumn<QString>("taken");
    QTest::newRow("held name in the list") << "Condor" << "Condor";
    // For a name the list does not hold, the first entry in sorted order is taken: "Adler",
    // although "Condor" stands first in the file.
    QTest::newRow("held name not in the list") << "Unbekannt" << "Adler";
}

void TestCfgDialog::leavingTheTeamListWithoutSelecting()
{
    QFETCH(QString, held);
    QFETCH(QString, taken);
    Fixture f([&](Fixture &g) {
        g.teams("Condor\nBiber\nAdler\n");
        g.settings.Comanda1 = held;
    });
    f.show();
    QTest::mouseClick(f.dialog->bComanda1, Qt::LeftButton);
    QVERIFY(f.dialog->ListBox1->hasFocus());
    // Tab takes the focus away without a click or a new selection. Losing the focus closes the
    // list and takes the entry it stands on.
    QTest::keyClick(f.dialog->ListBox1, Qt::Key_Tab);
    QVERIFY(f.dialog->ListBox1->isHidden());
    QCOMPARE(f.dialog->homeTeam(), taken);
    QCOMPARE(f.dialog->eNames->text(), taken + QStringLiteral(" - GAST"));
}

// `before` is the radio button checked by hand, `stored` the setting read at showing. A stored 5
// is neither text nor logo, so the mode from before stays.
void TestCfgDialog::titleModeFromSettings_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("mode");
    QTest::newRow("1") << 2 << 1 << 1;
    QTest::newRow("2") << 1 << 2 << 2;
    QTest::newRow("5 keeps text") << 1 << 5 << 1;
    QTest::newRow("5 keeps logo") << 2 << 5 << 2;
}

void TestCfgDialog::titleModeFromSettings()
{
    QFETCH(int, before);
    QFETCH(int, stored);
    QFETCH(int, mode);
    // Both contents are given whatever the mode, because the test expects both fields to be filled
    // and only one to be enabled.
    Fixture f([](Fixture &g) {
        g.settings.TitelType1 = QStringLiteral("Pokal");
        g.settings.TitelType2 = QStringLiteral("gibt-es-nicht.bmp");
    });
    (before == 1 ? f.dialog->RadioButton1 : f.dialog->RadioButton2)->setChecked(true);
    // Set after the dialog was built and its radio button checked; the dialog reads it through its
    // pointer in the show() that follows.
    f.settings.TitelType = stored;
    f.show();
    QCOMPARE(f.dialog->titleMode(), mode);
    QCOMPARE(f.dialog->RadioButton2->isChecked(), mode == 2);
    QCOMPARE(f.dialog->eTitle->isEnabled(), mode == 1);
    QCOMPARE(f.dialog->eTitleFile->isEnabled(), mode == 2);
    QCOMPARE(f.dialog->eTitle->text(), QStringLiteral("Pokal"));
    // The name is shown although no such file exists.
    QCOMPARE(f.dialog->eTitleFile->text(), QStringLiteral("gibt-es-nicht.bmp"));
    // Filling itself never opens a chooser.
    QVERIFY(f.t.prompts.fileRequests.isEmpty());
}

void TestCfgDialog::logoOpensThePictureChooserOnlyWhenShown()
{
    Fixture f;
    const QString logo = f.t.startDir + QStringLiteral("/logo.bmp");
    // The content does not matter. The file only has to exist, because the chooser starts at the
    // named file only then.
    writeFile(logo, "not a picture, but a file");
    f.settings.TitelType2 = logo;
    f.show();
    // First choice: the chooser starts at the named file; Cancel keeps everything.
    f.dialog->RadioButton2->click();
    // No answer is queued in the fake, which stands for Cancel: the request is recorded and the
    // file name stays.
    QCOMPARE(f.t.prompts.fileRequests.size(), 1);
    QCOMPARE(f.t.prompts.fileRequests.at(0).directory, logo);
    // It offers only pictures that load here: no metafiles, which no image plugin reads.
    const QString filter = f.t.prompts.fileRequests.at(0).filter;
    // Asks Qt which formats it can load on the machine running the test, so the checks below
    // follow the installed image plugins.
    const QList<QByteArray> readable = QImageReader::supportedImageFormats();
    // Catches the suffix of each pattern in the filter, so "*.jpg" gives "jpg".
    static const QRegularExpression pattern(QStringLiteral("\\*\\.(\\w+)"));
    QStringList offered;
    for (const QRegularExpressionMatch &m : pattern.globalMatch(filter))
        offered.append(m.captured(1));
    // These suffixes must be offered whatever else the filter contains.
    for (const char *suffix : {"bmp", "jpg", "jpeg"})
        QVERIFY2(offered.contains(QLatin1String(suffix)), qPrintable(filter));
    for (const QString &suffix : offered) {
        // The loader reads these under another format's name.
        const QByteArray format = suffix == u"jpg" || suffix == u"jpe" ? QByteArray("jpeg")
                                  : suffix == u"dib"                   ? QByteArray("bmp")
                                                                       : suffix.toLatin1();
        QVERIFY2(readable.contains(format), qPrintable(suffix));
    }
    // Read as implications: if Qt can load emf, the filter has to offer it, and in the next line,
    // if the filter offers wmf, Qt has to be able to load it.
    QVERIFY(!readable.contains("emf") || offered.contains(QLatin1String("emf")));
    QVERIFY(!offered.contains(QLatin1String("wmf")) || readable.contains("wmf"));
    QCOMPARE(f.dialog->eTitleFile->text(), logo);
    QCOMPARE(f.dialog->titleMode(), 2);

    // A double click on "Logo" while it is checked picks another one.
    f.t.prompts.fileNames = {QStringLiteral("/pictures/other.jpg")};
    // The double click arrives as several mouse events on a button already checked, and together
    // they must open just one chooser: the count goes from 1 to 2.
    QTest::mouseDClick(f.dialog->RadioButton2, Qt::LeftButton);
    QCOMPARE(f.t.prompts.fileRequests.size(), 2);
    QCOMPARE(f.dialog->eTitleFile->text(), QStringLiteral("/pictures/other.jpg"));

    // A file name that does not exist leaves the chooser where it was.
    f.dialog->RadioButton1->click();
    QCOMPARE(f.dialog->titleMode(), 1);
    // A name without a file behind it, so the third request falls back to the picture picked last.
    f.dialog->eTitleFile->setText(QStringLiteral("nirgends.bmp"));
    f.dialog->RadioButton2->click();
    QCOMPARE(f.t.prompts.fileRequests.at(2).directory, QStringLiteral("/pictures/other.jpg"));
}

void TestCfgDialog::timeBlinkZeroDisablesLogoBlink()
{
    Fixture f;
    // Zero is set before the showing, so the logo's field has to be disabled at once and not only
    // after the next change.
    f.dialog->seTimeBlink->setValue(0);
    f.show();
    QVERIFY(!f.dialog->seLogoBlink->isEnabled());
    // While the dialog is open the logo's field follows each change in both directions: 1 enables
    // it, 0 disables it again.
    f.dialog->seTimeBlink->setValue(1);
    QVERIFY(f.dialog->seLogoBlink->isEnabled());
    f.dialog->seTimeBlink->setValue(0);
    QVERIFY(!f.dialog->seLogoBlink->isEnabled());
}

void TestCfgDialog::soundChooser()
{
    Fixture f;
    f.show();
    // One answer for two clicks: the first click takes it, the second finds the queue empty and
    // counts as cancelled.
    f.t.prompts.fileNames = {QStringLiteral("/sounds/gong.wav")};
    f.dialog->bSound->click();
    // The first sound name, "Auszeit.wav", carries no folder, so the chooser begins in the start
    // folder.
    QCOMPARE(f.t.prompts.fileRequests.at(0).directory, f.t.startDir);
    QVERIFY(f.t.prompts.fileRequests.at(0).filter.contains(QLatin1String("*.wav")));
    // A name typed without its extension is a wave file.
    QCOMPARE(f.t.prompts.fileRequests.at(0).defaultSuffix, QStringLiteral("wav"));
    QCOMPARE(f.dialog->eSound->text(), QStringLiteral("/sounds/gong.wav"));
    // Next time it starts in that file's folder; Cancel keeps the name.
    f.dialog->bSound->click();
    // The folder is cut from the chosen name: "/sounds/gong.wav" gives "/sounds".
    QCOMPARE(f.t.prompts.fileRequests.at(1).directory, QStringLiteral("/sounds"));
    QCOMPARE(f.dialog->eSound->text(), QStringLiteral("/sounds/gong.wav"));
}

// An empty `answer` is Cancel. "Other..." then stays selected with the white it started with.
void TestCfgDialog::otherColourChoice_data()
{
    QTest::addColumn<std::optional<TColor>>("answer");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<uint>("value");
    QTest::newRow("named colour picked") << std::optional<TColor>(clTeal) << "Teal" << uint(clTeal);
    QTest::newRow("another colour picked") << std::optional<TColor>(0x123456) << "Other..." << 0x123456u;
    QTest::newRow("cancelled") << std::optional<TColor>() << "Other..." << uint(clWhite);
}

void TestCfgDialog::otherColourChoice()
{
    QFETCH(std::optional<TColor>, answer);
    QFETCH(QString, selected);
    QFETCH(uint, value);
    Fixture f;
    f.show();
    ToColorCombo *combo = f.dialog->cbColor3;
    // Kept for the check below: picking a colour in the dialog must not recolour the scoreboard
    // before the dialog is confirmed.
    const TColor namesBar = f.board.Label3->color();
    f.t.prompts.colorAnswers = {answer};
    combo->setFocus();
    // End jumps to the last entry, which is "Other..." in this combo, and reaching it in an open
    // dialog asks for a colour.
    QTest::keyClick(combo, Qt::Key_End); // the operator picks "Other..."
    QCOMPARE(f.t.prompts.colorRequests.size(), 1);
    QCOMPARE(f.t.prompts.colorRequests.at(0).initial, clBlack); // black the first time
    // An answer that has a name moves the selection on to that entry: with teal picked the combo
    // shows "Teal" and not "Other...".
    QCOMPARE(combo->currentText(), selected);
    QCOMPARE(combo->colorValue(), value);
    // The scoreboard is not touched.
    QCOMPARE(f.board.Label3->color(), namesBar);

    // The chooser opens on the colour last picked.
    f.t.prompts.colorAnswers = {std::optional<TColor>()};
    // Moves the selection off "Other...", otherwise End would change nothing and no chooser would
    // open.
    combo->setColorValue(clRed);
    QTest::keyClick(combo, Qt::Key_End);
    QCOMPARE(f.t.prompts.colorRequests.size(), 2);
    // Only a confirmed pick is remembered. The red written just before was never picked, so the
    // second chooser opens on teal, on 0x123456, or after Cancel on black again.
    QCOMPARE(f.t.prompts.colorRequests.at(1).initial, answer.value_or(clBlack));
}

void TestCfgDialog::colourChangeWhileHiddenOpensNoChooser()
{
    Fixture f;
    // The unnamed colour selects "Other..." just as the operator could, but a hidden dialog must
    // not ask. Code can thus write colours before the dialog is shown.
    f.dialog->cbColor1->setColorValue(0x123456); // "Other..." while hidden
    QVERIFY(f.dialog->cbColor1->isOtherSelected());
    QVERIFY(f.t.prompts.colorRequests.isEmpty());
}

// `written` lists the labels a button changes. The first of them also supplies the font the
// chooser opens with; bFont5 changes two labels at once.
void TestCfgDialog::fontButtonsWriteTheirSlots_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("written");
    QTest::newRow("bFont1") << "bFont1" << QStringList{"Label1"};
    QTest::newRow("bFont2") << "bFont2" << QStringList{"Label2"};
    QTest::newRow("bFont3") << "bFont3" << QStringList{"Label3"};
    QTest::newRow("bFont4") << "bFont4" << QStringList{"Label4"};
    QTest::newRow("Button1") << "Button1" << QStringList{"RunLabel"};
    QTest::newRow("bFont5") << "bFont5" << QStringList{"LabelPart1", "LabelPart2"};
}

void TestCfgDialog::fontButtonsWriteTheirSlots()
{
    QFETCH(QString, button);
    QFETCH(QStringList, written);
    Fixture f;
    f.show();
    // The board keeps fonts in three kinds of widget with different accessors, so this brings them
    // into one FontChoice. Every name passed in must belong to one of these three types.
    const auto fontOf = [&](const QString &name) -> FontChoice {
        QWidget *w = f.board.findChild<QWidget *>(name);
        if (auto *run = qobject_cast<TRunLabel *>(w))
            return {run->rFont(), run->rFontColor()};
        if (auto *label = qobject_cast<TLabel3D *>(w))
            return {label->font(), label->fontColor()};
        auto *panel = qobject_cast<TPanel *>(w);
        return {panel->font(), panel->fontColor()};
    };
    const QStringList all{"Label1", "Label2", "Label3", "Label4", "RunLabel", "LabelPart1", "LabelPart2"};
    // Keeps the state of all seven labels, so that the labels a button does not own can be shown
    // to be untouched.
    QMap<QString, FontChoice> before;
    for (const QString &name : all)
        before[name] = fontOf(name);

    QFont picked(QStringLiteral("DejaVu Serif"));
    picked.setPointSize(72); // a size picked in the chooser is dropped
    picked.setItalic(true);
    picked.setUnderline(true);
    f.t.prompts.fontAnswers = {FontChoice{picked, clFuchsia}};
    // The click returns at once, because the fake answers from its queue without opening a
    // chooser.
    f.dialog->findChild<QPushButton *>(button)->click();

    QCOMPARE(f.t.prompts.fontRequests.size(), 1);
    const FontChoice offered = f.t.prompts.fontRequests.at(0).initial;
    // The chooser opens at 18 points whatever size the label has on the board, because the layout
    // sets the size there.
    QCOMPARE(offered.font.pointSize(), 18);
    QCOMPARE(offered.font.family(), before[written.first()].font.family());
    QCOMPARE(offered.font.bold(), before[written.first()].font.bold());
    QCOMPARE(offered.color, before[written.first()].color);

    for (const QString &name : all) {
        const FontChoice now = fontOf(name);
        if (written.contains(name)) {
            QCOMPARE(now.font.family(), QStringLiteral("DejaVu Serif"));
            QVERIFY(now.font.italic());
            QVERIFY(now.font.underline());
            QCOMPARE(now.color, clFuchsia);
            // A QFont holds its size either in pixels or in points and gives -1 for the other one,
            // so both are compared to show that the 72 points were dropped.
            QCOMPARE(now.font.pixelSize(), before[name].font.pixelSize());
            QCOMPARE(now.font.pointSizeF(), before[name].font.pointSizeF());
        } else {
            // Labels that do not belong to the button keep their whole font, not just the family.
            QCOMPARE(now.font, before[name].font);
            QCOMPARE(now.color, before[name].color);
        }
    }
}

void TestCfgDialog::fontChooserCancelledChangesNothing()
{
    Fixture f;
    f.show();
    const QFont font = f.board.Label1->font();
    // Nothing is queued in the fake, so the chooser is recorded as opened and cancelled.
    f.dialog->bFont1->click();
    QCOMPARE(f.t.prompts.fontRequests.size(), 1);
    QCOMPARE(f.board.Label1->font(), font);
}

void TestCfgDialog::defaultButton()
{
    Fixture f;
    f.show();
    // Despite its name this holds the pixel size of the font of Label2, taken after the first
    // layout, to be compared once "Default" has run.
    const int boardWidthBefore = f.board.Label2->font().pixelSize();
    QFont odd(QStringLiteral("DejaVu Serif"));
    odd.setItalic(true);
    // Seven pixels is far below a laid-out size on this board, so a larger size afterwards shows
    // that the layout ran again and that more than the family was put back.
    odd.setPixelSize(7);
    for (TLabel3D *label : {f.board.Label1, f.board.Label2, f.board.Label3, f.board.Label5, f.board.LabelPart1, f.board.LabelPart2})
        label->setFont(odd);
    // Moves a number and a colour away from their defaults, so the button has something to bring
    // back.
    f.dialog->seMaxSet->setValue(7);
    f.dialog->cbColor4->setColorValue(clRed);

    f.dialog->bDefault->click();

    // These four labels share one look: Arial, bold, upright and white.
    for (TLabel3D *label : {f.board.Label1, f.board.Label2, f.board.Label3, f.board.Label5}) {
        QCOMPARE(label->font().family(), QStringLiteral("Arial"));
        QVERIFY(label->font().bold());
        QVERIFY(!label->font().italic());
        QCOMPARE(label->fontColor(), clWhite);
    }
    QCOMPARE(f.board.Label4->fontColor(), clWhite);
    // The running line keeps its own font and colour, read through rFont and rFontColor, and turns
    // yellow instead of white.
    QCOMPARE(f.board.RunLabel->rFont().family(), QStringLiteral("Arial"));
    QCOMPARE(f.board.RunLabel->rFontColor(), clYellow);
    QCOMPARE(f.board.LabelPart1->fontColor(), TColor(0x0000C0));
    QCOMPARE(f.board.LabelPart2->fontColor(), TColor(0x0000C0));
    QCOMPARE(f.board.LabelPart2->font().family(), QStringLiteral("Arial"));
    // The layout set the sizes again.
    QCOMPARE(f.board.Label2->font().pixelSize(), boardWidthBefore);
    QVERIFY(f.board.Label1->font().pixelSize() > 7);

    // One default for each combo in the order of the slots 0 to 5. The slot used as index is
    // converted because std::array counts with an unsigned type.
    const std::array<TColor, 6> colors{clBlack, clBlack, clNavy, clBlack, clNavy, clNavy};
    for (int slot = 0; slot < 6; ++slot)
        QCOMPARE(f.dialog->colorCombo(slot)->colorValue(), colors[std::size_t(slot)]);
    // "Default" sets speed 1, whereas a newly built dialog starts with 3, so the two sets of first
    // values are not the same.
    QCOMPARE(f.dialog->seRunSpeed->value(), 1);
    QCOMPARE(f.dialog->seTimeBlink->value(), 5);
    QCOMPARE(f.dialog->seLogoBlink->value(), 25);
    QCOMPARE(f.dialog->seMaxSet->value(), 3);
    QCOMPARE(f.dialog->seTimeOut->value(), 30);
    // The dialog is open while its six colours are rewritten, yet none of these writes may bring
    // up the colour chooser.
    QVERIFY(f.t.prompts.colorRequests.isEmpty());
}

void TestCfgDialog::lookOfTheDialog()
{
    // With two screens the monitor list is filled and enabled, so its longer entries take part in
    // the layout.
    Fixture f([](Fixture &g) { g.t.monitors.screens = {QRect(0, 0, 1280, 1024), QRect(1280, 0, 1024, 768)}; });
    f.show();
    const QPixmap grab = f.dialog->grab();
    // The picture is saved only when this variable names a folder; an ordinary run writes nothing.
    if (const QByteArray dir = qgetenv("BRANTELO_GRAB_DIR"); !dir.isEmpty())
        grab.save(QString::fromLocal8Bit(dir) + QStringLiteral("/cfg_dialog.png"));
    // Columns: every control of the designed two inside its column, none crossing the gap
    // between them; the tournament's section right of them, inside the dialog.
    for (QWidget *w : f.dialog->findChildren<QWidget *>()) {
        // Looks only at direct children, since geometry is relative to the parent. Hidden controls
        // are left out, and so is the team list, which lies over the right column on purpose.
        if (w->parentWidget() != f.dialog.get() || w->isHidden() || w == f.dialog->ListBox1)
            continue;
        const QRect g = w->geometry();
        if (w == f.dialog->gbTournament) {
            // The section may begin one pixel before the end of the designed width, but no further
            // to the left.
            QVERIFY(g.left() >= TCfgDialog::kDesignedWidth - 1);
            QVERIFY(QRect(0, 0, TCfgDialog::kClientWidth, TCfgDialog::kClientHeight).contains(g));
            continue;
        }
        // The left column ends at x = 281 and the right one begins at 288, so the pixels from 282
        // to 287 must stay free.
        QVERIFY2(g.right() <= 281 || g.left() >= 288, qPrintable(w->objectName()));
        QVERIFY2(QRect(0, 0, TCfgDialog::kDesignedWidth, TCfgDialog::kClientHeight).contains(g), qPrintable(w->objectName()));
    }
    // The tournament's fields: inside their group, apart, captions not cut off.
    QList<QWidget *> tournament;
    for (QWidget *w : f.dialog->gbTournament->findChildren<QWidget *>())
        tournament.append(w);
    // Guards the loop below: with an empty or nearly empty group its checks would pass without
    // testing anything.
    QVERIFY(tournament.size() >= 10);
    for (QWidget *w : tournament) {
        QVERIFY2(f.dialog->gbTournament->rect().contains(w->geometry()), qPrintable(w->objectName()));
        // A wrapping label may be narrower than its hint and still show all its text, so only
        // check boxes and labels of one line are measured.
        if (qobject_cast<QCheckBox *>(w) || (qobject_cast<QLabel *>(w) && !static_cast<QLabel *>(w)->wordWrap()))
            QVERIFY2(w->sizeHint().width() <= w->width(), qPrintable(w->objectName()));
        for (QWidget *other : tournament) {
            // findChildren also returns widgets nested deeper. Two rectangles can be compared only
            // when both have the group as parent, as otherwise their origins differ.
            if (w != other && w->parentWidget() == f.dialog->gbTournament && other->parentWidget() == f.dialog->gbTournament)
                QVERIFY2(!w->geometry().intersects(other->geometry()), qPrintable(w->objectName() + QLatin1Char('/') + other->objectName()));
        }
    }
    // The number fields lie in the blanks of their labels, not over their words.
    for (TSpinEdit *field : {f.dialog->seTimeBlink, f.dialog->seLogoBlink, f.dialog->seTimeOut}) {
        QVERIFY2(field->width() >= 30, qPrintable(field->objectName()));
    }
    // Both fields lie on the same label, the one for the date left of the one for the logo or
    // text.
    QVERIFY(f.dialog->seTimeBlink->geometry().right() < f.dialog->seLogoBlink->geometry().left());
    // The network's controls: inside their group, apart, and their captions not cut off.
    const QList<QWidget *> network{f.dialog->cbFeedOn, f.dialog->LabelPort, f.dialog->sePort, f.dialog->cbFeedLan,
                                   f.dialog->cbRemoteOn};
    for (QWidget *w : network) {
        QVERIFY2(f.dialog->gbNetwork->rect().contains(w->geometry()), qPrintable(w->objectName()));
        // The port's number field has no caption that could be cut off, so it may be narrower than
        // its hint.
        QVERIFY2(w->sizeHint().width() <= w->width() || w == f.dialog->sePort,
                 qPrintable(QStringLiteral("%1 %2 > %3").arg(w->objectName()).arg(w->sizeHint().width()).arg(w->width())));
        for (QWidget *other : network)
            QVERIFY2(w == other || !w->geometry().intersects(other->geometry()), qPrintable(w->objectName()));
    }
}

// Uses the real chooser instead of the fake and never runs it: choice() is read straight from the
// state it was built with.
void TestCfgDialog::realFontChooserKeepsFontAndColour()
{
    // Opened and confirmed unchanged, the chooser gives back face, style and colour, also a
    // colour that is none of the sixteen it lists.
    for (TColor color : {clLime, TColor(0x123456)}) {
        QFont font(QStringLiteral("DejaVu Serif"));
        font.setPointSize(18);
        font.setItalic(true);
        FontChooserDialog chooser({font, color});
        // Both rounds save under the same name, so the picture of the second colour is the one
        // that remains.
        if (const QByteArray dir = qgetenv("BRANTELO_GRAB_DIR"); !dir.isEmpty())
            chooser.grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/font_chooser.png"));
        const FontChoice back = chooser.choice();
        QCOMPARE(back.font.family(), QStringLiteral("DejaVu Serif"));
        QVERIFY(back.font.italic());
        QCOMPARE(back.font.pointSize(), 18);
        // For 0x123456 no entry of the list fits, so the chooser has to carry the colour itself
        // instead of returning the nearest or first entry.
        QCOMPARE(back.color, color);
    }
}

// The report's header in its own box: OK keeps what was typed, Abbrechen what was there.
void TestCfgDialog::reportHeaderBox()
{
    Fixture f;
    TCfgDialog &d = *f.dialog;
    // Only the venue is filled, so after Cancel the scorer must still be empty.
    AppSettings::ReportHeader header;
    header.Venue = QStringLiteral("Halle Nord");
    d.setReportHeader(header);
    // Cancel has to come first. After OK the header holds the new venue, and a Cancel after that
    // could no longer be compared with "Halle Nord".
    for (const bool accept : {false, true}) {
        // Queued before the click below, because that click does not return until the box is
        // closed; the timer fires inside the box's own loop and closes it.
        QTimer::singleShot(0, &d, [&d, accept] {
            QVERIFY(d.ReportHeaderBox->isVisible());
            d.eReportVenue->setText(QStringLiteral("Sporthalle am See"));
            // The blanks around the name are dropped by OK, so the header receives "Jana
            // Schröder".
            d.eReportScorer->setText(QStringLiteral("  Jana Schröder "));
            accept ? d.ReportHeaderBox->accept() : d.ReportHeaderBox->reject();
        });
        d.bReportHeader->click();
        const AppSettings::ReportHeader now = d.reportHeader();
        QCOMPARE(now.Venue, accept ? QStringLiteral("Sporthalle am See") : QStringLiteral("Halle Nord"));
        QCOMPARE(now.Scorer, accept ? QStringLiteral("Jana Schröder") : QString());
    }
}

// The section "Turnier" in the program's own dialog (F2): filled and confirmed, its values are
// in the console's settings, stored, and the publisher has them; the password is shown nowhere
// and an empty field keeps it; Abbrechen changes nothing.
void TestCfgDialog::tournamentSectionAppliesOnOkOnly()
{
    // Declared before the application so that the fake services outlive it.
    TestServices t;
    BranteloApplication app(t.services());
    app.start();
    TFormCtrl &console = *app.console();
    // Console and dialog are reached through the application, so this is the same dialog that the
    // console opens and not a separate one as in Fixture.
    TCfgDialog &d = *app.cfgDialog();
    // Runs `fill` in the open dialog, then presses OK or Abbrechen, and lets the stores run.
    const auto settingsDialog = [&](const std::function<void()> &fill, bool ok) {
        QTimer::singleShot(0, &d, [&] {
            QVERIFY(d.isVisible());
            QVERIFY(d.gbTournament->isVisible());
            fill();
            QTest::mouseClick(ok ? d.OKBtn : d.CancelBtn, Qt::LeftButton);
        });
        console.CFG1Click();
        // Gives work that was queued on closing, such as storing the settings, time to run before
        // the test goes on.
        QTest::qWait(20);
    };
    // Reads what reached the fake store, as opposed to the settings the console holds in memory.
    const auto stored = [&](const char *name) { return t.settings.values.value(QLatin1String(name)); };

    settingsDialog([&] {
        QVERIFY(!d.cbMqttOn->isChecked());
        QCOMPARE(d.eCourt->text(), QStringLiteral("Feld 1"));
        QCOMPARE(d.eMqttPassword->echoMode(), QLineEdit::Password);
        QVERIFY(!d.cbMqttPasswordClear->isEnabled()); // nothing stored to clear
        d.cbMqttOn->setChecked(true);
        // Typed with a blank on either side; the setting must hold the address without them.
        QTest::keyClicks(d.eMqttHost, QStringLiteral(" 127.0.0.1 "));
        d.seMqttPort->setValue(18830);
        d.cbMqttTls->setChecked(true);
        QTest::keyClicks(d.eMqttUser, QStringLiteral("feld3"));
        QTest::keyClicks(d.eMqttPassword, QStringLiteral("Geh31m!"));
        d.eTournament->setText(QStringLiteral("Pfingstturnier Süd"));
        d.eCourt->setText(QStringLiteral("Feld 3"));
    }, true);
    // A reference to the console's live settings, not a copy, so the later checks see each new
    // state through it.
    const AppSettings &s = console.Settings;
    QCOMPARE(s.MqttOn, 1);
    QCOMPARE(s.MqttHost, QStringLiteral("127.0.0.1"));
    QCOMPARE(s.MqttPort, 18830);
    QCOMPARE(s.MqttTls, 1);
    QCOMPARE(s.MqttUser, QStringLiteral("feld3"));
    QCOMPARE(s.MqttPassword, QStringLiteral("Geh31m!"));
    QCOMPARE(s.Tournament, QStringLiteral("Pfingstturnier Süd"));
    QCOMPARE(s.Court, QStringLiteral("Feld 3"));
    // Storing may finish a little after the dialog closes, so this one waits. Once the court has
    // arrived the other values are compared without waiting.
    QTRY_COMPARE(stored("Court").toString(), QStringLiteral("Feld 3"));
    QCOMPARE(stored("MqttOn").toInt(), 1);
    QCOMPARE(stored("MqttHost").toString(), QStringLiteral("127.0.0.1"));
    QCOMPARE(stored("MqttPort").toInt(), 18830);
    QCOMPARE(stored("MqttTls").toInt(), 1);
    QCOMPARE(stored("MqttUser").toString(), QStringLiteral("feld3"));
    QCOMPARE(stored("MqttPassword").toString(), QStringLiteral("Geh31m!"));
    QCOMPARE(stored("Tournament").toString(), QStringLiteral("Pfingstturnier Süd"));
    // Applied at once: the publisher works with them.
    QCOMPARE(app.tournament()->settings().court, QStringLiteral("Feld 3"));
    QCOMPARE(app.tournament()->settings().password, QStringLiteral("Geh31m!"));
    QVERIFY(app.tournament()->settings().on);

    // Shown again: the password is in no field; left empty it stays. Abbrechen keeps everything,
    // whatever was typed.
    const QVariantMap before = t.settings.values;
    settingsDialog([&] {
        QCOMPARE(d.eCourt->text(), QStringLiteral("Feld 3"));
        QVERIFY(d.eMqttPassword->text().isEmpty());
        // Goes through every line edit of the dialog, not just the password field, and looks for a
        // part of the password, so a partly shown one is found as well.
        for (QLineEdit *field : d.findChildren<QLineEdit *>())
            QVERIFY2(!field->text().contains(QStringLiteral("Geh31m")), qPrintable(field->objectName()));
        // Now that a password is stored, the box for clearing it can be used; at the first showing
        // it was disabled.
        QVERIFY(d.cbMqttPasswordClear->isEnabled());
        d.cbMqttOn->setChecked(false);
        d.eCourt->setText(QStringLiteral("Feld 9"));
        // Types another password and also ticks the box that clears it. Abbrechen has to drop
        // both.
        QTest::keyClicks(d.eMqttPassword, QStringLiteral("anders"));
        d.cbMqttPasswordClear->setChecked(true);
    }, false);
    QCOMPARE(s.MqttOn, 1);
    QCOMPARE(s.Court, QStringLiteral("Feld 3"));
    QCOMPARE(s.MqttPassword, QStringLiteral("Geh31m!"));
    // Compares the whole store, so a value written under any name would be noticed.
    QCOMPARE(t.settings.values, before);
    QCOMPARE(app.tournament()->settings().court, QStringLiteral("Feld 3"));

    // OK with the password left empty keeps it; then "Passwort löschen" clears it,
    // and an emptied court name takes the default.
    settingsDialog([&] { d.eCourt->setText(QStringLiteral("Feld 4")); }, true);
    QCOMPARE(s.Court, QStringLiteral("Feld 4"));
    // The password field was empty at this OK, which means "keep" and not "clear"; clearing takes
    // the box in the next step.
    QCOMPARE(s.MqttPassword, QStringLiteral("Geh31m!"));
    settingsDialog([&] {
        d.cbMqttPasswordClear->setChecked(true);
        // Ticking the box turns the password field off, so that one OK cannot ask for a new
        // password and for none at the same time.
        QVERIFY(!d.eMqttPassword->isEnabled());
        d.eCourt->clear();
    }, true);
    QCOMPARE(s.MqttPassword, QString());
    // An empty court name is replaced by "Feld 1", the name the dialog showed at its first
    // opening.
    QCOMPARE(s.Court, QStringLiteral("Feld 1"));
    // Waits for the store as before; the cleared password must vanish there and, in the next line,
    // from the publisher too.
    QTRY_COMPARE(stored("MqttPassword").toString(), QString());
    QCOMPARE(app.tournament()->settings().password, QString());
}

// Supplies main() with the application object that the widgets need. The moc output is included
// below because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestCfgDialog)

#include "test_cfg_dialog.moc"
