/*
 * Tests the information dialog and the commands that open the help and the maker's page. The
 * dialog tests build a TFormInfo and check its look and fixed layout, then send it keys and
 * clicks: Escape and its one button close it, with different results, while Enter does nothing.
 * The help tests use no real viewer. TestServices supplies folders of its own and fakes that
 * record what was opened and which error boxes were shown, so a test sets up files, calls openHelp
 * or openMakerPage and then reads those records.
 */
#include "dialogs/HelpCommand.h"
#include "dialogs/TFormInfo.h"
#include "platform/Colors.h"
#include "support/FakeServices.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

class TestInfoDialog : public QObject
{
    Q_OBJECT

private slots:
    void showsNameVersionAndIcon();
    void placesElementsAsDesigned();
    void hasNoTitleBarButtons();
    void escCloses();
    void enterDoesNotClose();
    void einverstandenCloses();
    void showsModallyCentredOverOwner();

    void missingHelpFileIsReportedWithItsPath();
    void presentHelpFileGoesToTheViewer();
    void helpFileOrInstalledManual_data();
    void helpFileOrInstalledManual();
    void viewerFailureIsReported();
    void makerPageOpensTheProjectAddress();
};

void TestInfoDialog::showsNameVersionAndIcon()
{
    TFormInfo dlg;
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Information"));
    // The object name and the public member must lead to the same widget, so renaming one without
    // the other fails here.
    QCOMPARE(dlg.findChild<QLabel *>(QStringLiteral("Label1")), dlg.Label1);
    QCOMPARE(dlg.findChild<QLabel *>(QStringLiteral("LabelVer")), dlg.LabelVer);
    QCOMPARE(dlg.findChild<QPushButton *>(QStringLiteral("sOK")), dlg.sOK);
    QCOMPARE(dlg.findChild<QLabel *>(QStringLiteral("ImageICON")), dlg.ImageICON);
    QCOMPARE(dlg.findChild<QWidget *>(QStringLiteral("Panel1")), dlg.Panel1);

    QCOMPARE(dlg.Label1->text(), QStringLiteral("Brantelo"));
    QCOMPARE(dlg.LabelVer->text(), QStringLiteral("Version 0.92 (15.03.2009)"));
    QCOMPARE(dlg.sOK->text(), QStringLiteral("Einverstanden"));

    const QPixmap icon = dlg.ImageICON->pixmap();
    QCOMPARE(icon.size(), QSize(32, 32));
    // An alpha of 255 in the middle shows that a picture was really drawn there; an empty
    // transparent pixmap of the right size would pass the size check alone.
    QCOMPARE(qAlpha(icon.toImage().pixel(16, 16)), 255);

    const QFont nameFont = dlg.Label1->font();
    QCOMPARE(nameFont.pixelSize(), 19);
    QVERIFY(nameFont.bold());
    QVERIFY(nameFont.underline());
    QCOMPARE(fromQColor(dlg.Label1->palette().color(QPalette::WindowText)), clMaroon);
    // The label must not paint a background of its own over the silver of the dialog.
    QVERIFY(!dlg.Label1->autoFillBackground());
    QCOMPARE(dlg.LabelVer->font().pixelSize(), 15);
    QCOMPARE(dlg.sOK->font().pixelSize(), 15);
    QVERIFY(dlg.sOK->font().bold());
    QVERIFY(dlg.sOK->isFlat());
    QCOMPARE(fromQColor(dlg.palette().color(QPalette::Window)), clSilver);

    // The silver really reaches the screen.
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // The point (2, 2) lies in the corner, left of and above the elements, so the grab shows the
    // bare background there.
    QCOMPARE(fromQColor(dlg.grab().toImage().pixelColor(2, 2)), clSilver);
}

void TestInfoDialog::placesElementsAsDesigned()
{
    TFormInfo dlg;
    QCOMPARE(dlg.width(), 256);
    // Equal minimum and maximum sizes are what keeps the user from resizing the dialog.
    QCOMPARE(dlg.minimumSize(), dlg.maximumSize());
    QCOMPARE(dlg.Panel1->geometry(), QRect(8, 48, 38, 38));
    QCOMPARE(dlg.ImageICON->geometry(), QRect(3, 3, 32, 32));

    // Right-aligned labels keep their right edges wherever the font's width puts their left.
    QCOMPARE(dlg.Label1->x() + dlg.Label1->width(), 244);
    QCOMPARE(dlg.Label1->y(), 71);
    QCOMPARE(dlg.LabelVer->x() + dlg.LabelVer->width(), 243);
    QCOMPARE(dlg.LabelVer->y(), 96);
    // With the right edge fixed, a label that is too narrow would cut its text; the width has to
    // follow the font in use.
    QVERIFY(dlg.Label1->width() >= dlg.Label1->fontMetrics().horizontalAdvance(dlg.Label1->text()));
    QVERIFY(dlg.LabelVer->width() >= dlg.LabelVer->fontMetrics().horizontalAdvance(dlg.LabelVer->text()));

    QCOMPARE(dlg.sOK->size(), QSize(145, 28));
    // 128 is the middle of the 256 pixel width. A button 145 wide cannot sit there exactly: (256 -
    // 145) / 2 is 55.5, and starting at 55 its centre is 127, hence the tolerance of one pixel.
    QVERIFY(qAbs(dlg.sOK->geometry().center().x() - 128) <= 1);
    QVERIFY(dlg.sOK->y() >= dlg.LabelVer->geometry().bottom());
    // bottom() is the last row inside the rectangle, so being less than the height means the whole
    // button fits.
    QVERIFY(dlg.sOK->geometry().bottom() < dlg.height());
}

void TestInfoDialog::hasNoTitleBarButtons()
{
    TFormInfo dlg;
    const Qt::WindowFlags flags = dlg.windowFlags();
    // Without this hint Qt may add the default title bar buttons by itself, whatever the other
    // flags say.
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(!flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));
}

void TestInfoDialog::escCloses()
{
    TFormInfo dlg;
    // open() shows the dialog modally but returns at once, unlike exec(), so the test can send the
    // key itself.
    dlg.open();
    QVERIFY(dlg.isVisible());
    QTest::keyClick(&dlg, Qt::Key_Escape);
    QVERIFY(!dlg.isVisible());
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
}

void TestInfoDialog::enterDoesNotClose()
{
    TFormInfo dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    // Keys go where a real key press would go: to the focused widget, or to the dialog when
    // nothing has the focus. That is why the window has to be active first.
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : &dlg;
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, Qt::Key_A}) {
        QTest::keyClick(target, key);
        QVERIFY2(dlg.isVisible(), qPrintable(QTest::toString(key)));
    }
    // A button that could take the focus would turn Enter or Space into a click.
    QCOMPARE(dlg.sOK->focusPolicy(), Qt::NoFocus);
    // Focus is not the only way in: QDialog clicks its default button on Enter, and a QPushButton
    // inside a dialog is auto-default unless told otherwise.
    QVERIFY(!dlg.sOK->autoDefault());
    QVERIFY(!dlg.sOK->isDefault());
}

void TestInfoDialog::einverstandenCloses()
{
    TFormInfo dlg;
    dlg.open();
    QTest::mouseClick(dlg.sOK, Qt::LeftButton);
    QVERIFY(!dlg.isVisible());
    // Accepted sets the button apart from Escape, which gives Rejected.
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
}

void TestInfoDialog::showsModallyCentredOverOwner()
{
    QWidget owner;
    owner.setGeometry(100, 80, 816, 574);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));

    TFormInfo dlg(&owner);
    bool wasModal = false;
    QPoint centre;
    bool enterKeptItOpen = false;
    // Queued before the blocking call below and run by its event loop. The captured locals stay
    // valid because that call returns only after the dialog has closed, and the Escape at the end
    // is what lets it return. Results are stored here and checked afterwards, since a failed check
    // inside the lambda would skip the Escape and leave the loop running.
    QTimer::singleShot(0, &dlg, [&] {
        wasModal = dlg.isVisible() && dlg.isModal();
        centre = dlg.frameGeometry().center();
        QTest::keyClick(&dlg, Qt::Key_Return);
        enterKeptItOpen = dlg.isVisible();
        QTest::keyClick(&dlg, Qt::Key_Escape);
    });
    QCOMPARE(dlg.execCentredOver(&owner), int(QDialog::Rejected));
    QVERIFY(wasModal);
    QVERIFY(enterKeptItOpen);
    // Frames are compared, title bars included. Halving odd sizes can shift each axis by a pixel,
    // and 1 + 1 gives the limit of 2.
    QVERIFY2((centre - owner.frameGeometry().center()).manhattanLength() <= 2,
             qPrintable(QStringLiteral("%1,%2").arg(centre.x()).arg(centre.y())));

    // Reused for a second showing.
    QTimer::singleShot(0, &dlg, [&] { QTest::mouseClick(dlg.sOK, Qt::LeftButton); });
    // The first showing ended with Rejected, so Accepted here cannot be a result left over from
    // it.
    QCOMPARE(dlg.execCentredOver(&owner), int(QDialog::Accepted));
}

void TestInfoDialog::missingHelpFileIsReportedWithItsPath()
{
    TestServices t;
    QWidget parent;
    openHelp(t.services(), &parent);
    QVERIFY(t.help.openedFiles.isEmpty());
    QCOMPARE(t.prompts.errorBoxes.size(), 1);
    // The box must belong to the window that asked for help, so the parent has to be handed
    // through.
    QCOMPARE(t.prompts.errorBoxes[0].parent, &parent);
    QVERIFY2(t.prompts.errorBoxes[0].message.contains(QDir::toNativeSeparators(t.exeDir + "/Brantelo.chm")),
             qPrintable(t.prompts.errorBoxes[0].message));
}

void TestInfoDialog::presentHelpFileGoesToTheViewer()
{
    TestServices t;
    const QString helpPath = t.exeDir + QStringLiteral("/Brantelo.chm");
    QFile file(helpPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // A help file in the start directory only does not count: help lives beside the program.
    QFile other(t.startDir + QStringLiteral("/Brantelo.chm"));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.close();

    openHelp(t.services(), nullptr);
    // Comparing the whole list also shows that the viewer was called just once.
    QCOMPARE(t.help.openedFiles, QStringList{helpPath});
    QVERIFY(t.prompts.errorBoxes.isEmpty());
}

void TestInfoDialog::helpFileOrInstalledManual_data()
{
    QTest::addColumn<bool>("withChm");
    QTest::addColumn<bool>("withManual");
    QTest::addColumn<QString>("opened"); // "chm", "manual" or empty for the error box

    QTest::newRow("neither") << false << false << QString();
    QTest::newRow("help file only") << true << false << QStringLiteral("chm");
    QTest::newRow("installed manual only") << false << true << QStringLiteral("manual");
    QTest::newRow("both: the help file wins") << true << true << QStringLiteral("chm");
}

void TestInfoDialog::helpFileOrInstalledManual()
{
    QFETCH(bool, withChm);
    QFETCH(bool, withManual);
    QFETCH(QString, opened);

    // The test's executable sits in <root>/exe, so an install beside it puts the manual in
    // <root>/share: the same layout as /usr/bin and /usr/share.
    TestServices t;
    const QString chm = t.exeDir + QStringLiteral("/Brantelo.chm");
    const QString manual = t.root.path() + QStringLiteral("/share/brantelo/manual/index.html");
    // Asked before this test has made any manual: the function works out where the manual would
    // be, whether or not it is there. The error text below relies on that.
    QCOMPARE(installedManualFile(t.paths), QDir::cleanPath(manual));
    // Makes an empty file and the folders above it; the file's presence is enough for these cases.
    const auto touch = [](const QString &path) {
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    };
    if (withChm)
        touch(chm);
    if (withManual)
        touch(manual);
    // A manual in the start directory is not the installed one.
    touch(t.startDir + QStringLiteral("/share/brantelo/manual/index.html"));

    openHelp(t.services(), nullptr);
    if (opened.isEmpty()) {
        QVERIFY(t.help.openedFiles.isEmpty());
        // With neither file there, the message names both places that were tried, the help file
        // first, so the text has to match in order and separators.
        QCOMPARE(t.prompts.errors(), QStringList{QStringLiteral("Die Hilfedatei wurde nicht gefunden:\n%1\n%2")
                                                      .arg(QDir::toNativeSeparators(chm),
                                                           QDir::toNativeSeparators(QDir::cleanPath(manual)))});
    } else {
        QCOMPARE(t.help.openedFiles, QStringList{opened == QLatin1String("chm") ? chm : QDir::cleanPath(manual)});
        QVERIFY(t.prompts.errorBoxes.isEmpty());
    }
}

void TestInfoDialog::viewerFailureIsReported()
{
    TestServices t;
    QFile file(t.exeDir + QStringLiteral("/Brantelo.chm"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    t.help.succeed = false;

    openHelp(t.services(), nullptr);
    // The fake records the attempt even when it is told to fail, so one opened file together with
    // one error means a single try and no second one.
    QCOMPARE(t.help.openedFiles.size(), 1);
    QCOMPARE(t.prompts.errors().size(), 1);
    QVERIFY(t.prompts.errors()[0].contains(QStringLiteral("Brantelo.chm")));
}

void TestInfoDialog::makerPageOpensTheProjectAddress()
{
    TestServices t;
    openMakerPage(t.services());
    QCOMPARE(t.help.openedUrls, QStringList{QString::fromLatin1(kMakerPageUrl)});
    QVERIFY(t.prompts.errorBoxes.isEmpty());

    // The same services are used again, so the error list must grow from none to exactly one.
    t.help.succeed = false;
    openMakerPage(t.services());
    QCOMPARE(t.prompts.errors().size(), 1);
}

// Widgets need a QApplication, which this macro creates; the guiless variant would not do here.
QTEST_MAIN(TestInfoDialog)
#include "test_info_dialog.moc"
