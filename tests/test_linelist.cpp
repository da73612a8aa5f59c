/*
 * Checks how the bytes of a text file become a list of lines and how such a list becomes bytes
 * again, first in memory through decode and encode, then on disk through readFile and writeFile.
 * The disk tests work in a fresh QTemporaryDir and look at the files through the plain helpers
 * readAll and writeBytes, so their checks do not rest on the functions under test. The failure
 * tests want a false result, a message, and the old list or old file unchanged. ReadOnlyFolder
 * changes real permissions, so it has to end before the temporary folder around it is removed.
 */
#include "platform/LineListCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace LineListCodec;

namespace {

// A file that cannot be opened gives the same empty array as an empty file, so a comparison with
// non-empty bytes also proves that the file is there.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    // The QFile closes at the end of this helper, which puts the bytes on disk before the caller
    // goes on.
    QFile f(path);
    // A failed check in a helper leaves only the helper; the calling test runs on with the failure
    // recorded.
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Makes a folder refuse new files for as long as it lives. chmod alone does not stop root,
// so when the process runs as root the folder is made immutable instead.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const QString &path) : m_path(path)
    {
        // Read and execute stay allowed, so files already inside can still be reached and read
        // while the folder takes no new ones.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
        // An exit code other than 0, or a chattr that cannot be started, leaves m_immutable false;
        // effective() then tells whether the folder is writable after all.
        if (::geteuid() == 0)
            m_immutable = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) == 0;
    }
    ~ReadOnlyFolder()
    {
        // The immutable flag has to go first, because the permissions of an immutable folder
        // cannot be changed. Without both steps QTemporaryDir could not delete the folder's
        // contents.
        if (m_immutable)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_path});
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // True when a new file really cannot be created there.
    bool effective() const
    {
        // Tries the real operation instead of reading permission bits, which do not bind root. A
        // probe that could be created is removed again, so the folder stays as it was.
        QFile probe(m_path + QStringLiteral("/probe"));
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            return false;
        }
        return true;
    }

private:
    QString m_path;
    // Set only after chattr succeeded, so the destructor takes back just what the constructor did.
    bool m_immutable = false;
};

} // namespace

class TestLineList : public QObject
{
    Q_OBJECT
private slots:
    void decodeTable_data();
    void decodeTable();
    void encodeEndsEveryLineWithCrLf();
    void roundTripThroughFile_data();
    void roundTripThroughFile();
    void readMissingFileReportsSystemMessage();
    void writeFailureKeepsOldFile();
    void writeIntoReadOnlyFolderKeepsOldFile();
    void damagedInput();
};

void TestLineList::decodeTable_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("cutAtNul"); // text followed the NUL: the list is only part of the file

    QTest::newRow("empty") << QByteArray() << QStringList() << false;
    QTest::newRow("crlf") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"} << false;
    QTest::newRow("lf") << QByteArray("a\nb\n") << QStringList{"a", "b"} << false;
    QTest::newRow("cr") << QByteArray("a\rb\r") << QStringList{"a", "b"} << false;
    QTest::newRow("mixed") << QByteArray("a\r\nb\nc\rd") << QStringList{"a", "b", "c", "d"} << false;
    // Only CR followed by LF counts as one end. Here LF ends "a", CR then ends an empty line, and
    // "b" remains.
    QTest::newRow("lf cr is two ends") << QByteArray("a\n\rb") << QStringList{"a", "", "b"} << false;
    QTest::newRow("no final line end") << QByteArray("one\r\ntwo") << QStringList{"one", "two"} << false;
    QTest::newRow("empty lines kept") << QByteArray("\r\na\r\n\r\n\r\nb\r\n\r\n")
                                      << QStringList{"", "a", "", "", "b", ""} << false;
    QTest::newRow("only a line end") << QByteArray("\r\n") << QStringList{""} << false;
    // The length is passed because QByteArray would otherwise stop measuring the literal at its
    // first NUL.
    QTest::newRow("nul ends the text") << QByteArray("a\r\nb\0c\r\nd", 10) << QStringList{"a", "b"} << true;
    QTest::newRow("nul first") << QByteArray("\0a\r\n", 4) << QStringList() << true;
    // NUL bytes with nothing but NUL after them lose no text, so the flag stays false, unlike in
    // the two rows above.
    QTest::newRow("only nul after the text") << QByteArray("a\r\n\0\0", 5) << QStringList{"a"} << false;
    QTest::newRow("utf8 bom skipped") << QByteArray("\xEF\xBB\xBFTor \xC3\xBC\r\n")
                                      << QStringList{QStringLiteral("Tor ü")} << false;
    // The literal is split before "e" because a hex escape takes in every hex digit that follows;
    // "\x9Fe" would be read as one number.
    QTest::newRow("utf8") << QByteArray("Gr\xC3\xBC\xC3\x9F""e \xE2\x82\xAC")
                          << QStringList{QStringLiteral("Grüße €")} << false;
    QTest::newRow("windows-1252 umlauts") << QByteArray("M\xFCnchen \xC4\xD6\xDC\xE4\xF6\xFC\xDF\r\n\x80 5\r\n")
                                          << QStringList{QStringLiteral("München ÄÖÜäöüß"), QStringLiteral("€ 5")} << false;
    // C3 opens a two-byte UTF-8 character whose second byte is missing, so the line is not valid
    // UTF-8 and C3 is read as "Ã".
    QTest::newRow("utf8 cut off at the end is 1252") << QByteArray("abc\xC3")
                                                     << QStringList{QStringLiteral("abcÃ")} << false;
    QTest::newRow("utf8 four bytes") << QByteArray("\xF0\x9F\x98\x80!") << QStringList{QStringLiteral("\U0001F600!")} << false;
    QTest::newRow("overlong form is 1252") << QByteArray("\xC0\xAF") << QStringList{QStringLiteral("À¯")} << false;
    QTest::newRow("encoded surrogate is 1252") << QByteArray("\xED\xA0\x80") << QStringList{QStringLiteral("í\u00A0€")} << false;
    // Each line on its own: a Windows-1252 line leaves the UTF-8 umlauts of the others alone.
    QTest::newRow("utf8 and 1252 lines") << QByteArray("\xC3\xBC\r\n\xFC\r\nGr\xC3\xBC\xC3\x9F""e")
                                       << QStringList{QStringLiteral("ü"), QStringLiteral("ü"), QStringLiteral("Grüße")}
                                       << false;
    // Windows Notepad's "Unicode": UTF-16 with a BOM, full of NUL bytes that end nothing.
    QTest::newRow("utf16 le bom") << QByteArray("\xFF\xFE" "T\0\xFC\0r\0\r\0\n\0\xAC\x20\r\0\n\0", 16)
                                  << QStringList{QStringLiteral("Tür"), QStringLiteral("€")} << false;
    QTest::newRow("utf16 be bom") << QByteArray("\xFE\xFF" "\0T\0\xFC\0r\0\n\x20\xAC", 12)
                                  << QStringList{QStringLiteral("Tür"), QStringLiteral("€")} << false;
    // In UTF-16 a whole zero unit ends the text, not a single zero byte: "a" and the line feed
    // each carry a zero byte and are still read.
    QTest::newRow("utf16 le nul character") << QByteArray("\xFF\xFE" "a\0\n\0\0\0b\0", 10)
                                            << QStringList{"a"} << true;
    // The BOM settles the encoding, so FC is not tried as Windows-1252 and becomes the replacement
    // character.
    QTest::newRow("utf8 bom keeps a 1252 byte as invalid") << QByteArray("\xEF\xBB\xBF" "a\xFC")
                                                           << QStringList{QStringLiteral("a\uFFFD")} << false;
}

void TestLineList::decodeTable()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QFETCH(bool, cutAtNul);
    // Starts as the opposite of the expected value, so the test passes only if decode really
    // writes the flag.
    bool cut = !cutAtNul;
    QCOMPARE(decode(bytes, &cut), lines);
    QCOMPARE(cut, cutAtNul);
}

void TestLineList::encodeEndsEveryLineWithCrLf()
{
    // No lines give no bytes, while one empty line gives CR LF. That keeps the two lists apart
    // when they are read back.
    QCOMPARE(encode({}), QByteArray());
    QCOMPARE(encode({""}), QByteArray("\r\n"));
    QCOMPARE(encode({QStringLiteral("Grüße"), "", "x"}), QByteArray("Gr\xC3\xBC\xC3\x9F""e\r\n\r\nx\r\n"));
}

void TestLineList::roundTripThroughFile_data()
{
    QTest::addColumn<QByteArray>("original");
    QTest::addColumn<QStringList>("lines");
    // The last line has no line end here but gets one when saved, so the lines survive the round
    // trip while the bytes change.
    QTest::newRow("windows-1252 crlf file") << QByteArray("Heim \xFC\r\n\r\nGast \xD6\xDF\r\nEnde")
                                            << QStringList{QStringLiteral("Heim ü"), "", QStringLiteral("Gast Öß"), "Ende"};
    QTest::newRow("utf8 lf file") << QByteArray("\xE2\x82\xAC 1\n\n\n") << QStringList{QStringLiteral("€ 1"), "", ""};
    QTest::newRow("single empty line") << QByteArray("\n") << QStringList{""};
}

void TestLineList::roundTripThroughFile()
{
    QFETCH(QByteArray, original);
    QFETCH(QStringList, lines);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Werbung.txt"));
    writeBytes(path, original);

    QStringList loaded;
    QString error;
    QVERIFY(readFile(path, loaded, error));
    QCOMPARE(loaded, lines);
    QVERIFY(writeFile(path, loaded, error));
    QStringList again;
    QVERIFY(readFile(path, again, error));
    QCOMPARE(again, lines);
    // Compares the bytes on disk, which shows that the saved file is UTF-8 with CR LF whatever
    // encoding and line ends the original had.
    QCOMPARE(readAll(path), encode(lines));
}

void TestLineList::readMissingFileReportsSystemMessage()
{
    QTemporaryDir dir;
    // Filled beforehand, so the checks below can see that a failed read leaves the caller's list
    // alone.
    QStringList lines{"keep"};
    QString error;
    QVERIFY(!readFile(dir.filePath(QStringLiteral("missing.txt")), lines, error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(lines, QStringList{"keep"});

    // Cleared so that the message of the first failure cannot satisfy the next check.
    error.clear();
    QVERIFY(!readFile(dir.path(), lines, error)); // a folder is no text file
    QVERIFY(!error.isEmpty());
    QCOMPARE(lines, QStringList{"keep"});
}

void TestLineList::writeFailureKeepsOldFile()
{
    QTemporaryDir dir;
    QString error;

    // The target is a folder: nothing may replace it.
    const QString folder = dir.filePath(QStringLiteral("Werbung.txt"));
    QVERIFY(QDir().mkdir(folder));
    writeBytes(folder + QStringLiteral("/inside"), "old");
    QVERIFY(!writeFile(folder, {"new"}, error));
    QVERIFY(!error.isEmpty());
    QVERIFY(QFileInfo(folder).isDir());
    QCOMPARE(readAll(folder + QStringLiteral("/inside")), QByteArray("old"));
    // The filter leaves out folders, so Werbung.txt itself does not appear and an empty list means
    // that no file was left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList()); // no stray temp file

    // A folder that does not exist.
    error.clear();
    QVERIFY(!writeFile(dir.filePath(QStringLiteral("no/such/Werbung.txt")), {"x"}, error));
    QVERIFY(!error.isEmpty());
}

void TestLineList::writeIntoReadOnlyFolderKeepsOldFile()
{
    QTemporaryDir dir;
    const QString sub = dir.filePath(QStringLiteral("ro"));
    QVERIFY(QDir().mkdir(sub));
    const QString path = sub + QStringLiteral("/Werbung.txt");
    const QByteArray old("alt 1\r\nalt 2\r\n");
    writeBytes(path, old);

    // Declared outside the block so that the message can be checked after the folder is writable
    // again.
    QString error;
    {
        ReadOnlyFolder readOnly(sub);
        // QSKIP returns from the test, and the destructor of readOnly still restores the folder on
        // that way out.
        if (!readOnly.effective())
            QSKIP("this system lets the process write into a read-only folder");
        QVERIFY(!writeFile(path, {"neu"}, error));
    }
    QVERIFY(!error.isEmpty());
    QCOMPARE(readAll(path), old);
}

void TestLineList::damagedInput()
{
    // A NUL file is an empty list.
    QCOMPARE(decode(QByteArray(4096, '\0')), QStringList());

    // A long line stays one line.
    const QByteArray longLine(20000, 'x');
    const QStringList one = decode(longLine + "\r\n");
    QCOMPARE(one.size(), 1);
    QCOMPARE(one.first().size(), 20000);

    // 10 MB of short lines.
    QByteArray big;
    // Each line takes 24 bytes, so the loop stops after 436907 lines, the first count that reaches
    // 10485760 bytes. FC makes each of them invalid UTF-8, which sends the whole load through the
    // Windows-1252 reading.
    big.reserve(10 * 1024 * 1024);
    while (big.size() < 10 * 1024 * 1024)
        big += "Werbung f\xFCr den Verein\r\n";
    const QStringList many = decode(big);
    QCOMPARE(many.size(), big.count("\r\n"));
    QCOMPARE(many.last(), QStringLiteral("Werbung für den Verein"));

    // Random binary without NUL: decodes to something, lines never hold a line end.
    QByteArray binary(1 << 20, Qt::Uninitialized);
    auto *rng = QRandomGenerator::global();
    // bounded(255) yields 0 to 254, so adding 1 gives 1 to 255 and no NUL can end the text early.
    // The global generator makes different input on each run.
    for (char &c : binary)
        c = static_cast<char>(1 + rng->bounded(255));
    const QStringList noise = decode(binary);
    QVERIFY(!noise.isEmpty());
    for (const QString &line : noise)
        QVERIFY(!line.contains(u'\r') && !line.contains(u'\n'));
}

// Needs no window system: the macro makes a main with a QCoreApplication. The moc file is included
// below because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestLineList)
#include "test_linelist.moc"
