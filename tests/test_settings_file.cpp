// The settings file: values kept as a person can read them, atomic replacement, and damaged
// files that neither crash the program nor get lost.
#include "platform/JsonSettingsStore.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <unistd.h>

namespace {

bool throwsOnInteger(const SettingsStore &store, const QString &name)
{
    try {
        store.readInteger(name);
    } catch (const SettingsStore::ReadError &) {
        return true;
    }
    return false;
}

bool throwsOnString(const SettingsStore &store, const QString &name)
{
    try {
        store.readString(name);
    } catch (const SettingsStore::ReadError &) {
        return true;
    }
    return false;
}

} // namespace

class TestSettingsFile : public QObject
{
    Q_OBJECT
private slots:
    void pathIsPerUserConfig()
    {
        const QString path = JsonSettingsStore::defaultFilePath(QStringLiteral("Brantelo"));
        QVERIFY2(path.endsWith(QStringLiteral("/Quorvane/Brantelo.json")), qPrintable(path));
    }

    void noFileIsNoKey()
    {
        QTemporaryDir dir;
        JsonSettingsStore store(dir.filePath(QStringLiteral("sub/Brantelo.json")));
        QVERIFY(!store.exists());
        QVERIFY(throwsOnInteger(store, QStringLiteral("Monitor")));
        QCOMPARE(store.readString(QStringLiteral("Title")), QString());
        // Nothing written, nothing saved: no file appears.
        QVERIFY(store.save(nullptr));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("sub/Brantelo.json"))));
    }

    void valuesComeBackUnchanged()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Quorvane/Brantelo.json"));
        const QString awkward = QStringLiteral("Grüße \"zitiert\" C:\\Pfad\\ 🏐\r\nZeile 2\t") + QString(10000, QChar(u'ß'));
        {
            JsonSettingsStore store(path);
            store.writeString(QStringLiteral("Title"), awkward);
            store.writeString(QStringLiteral("FN1"), QString());
            store.writeInteger(QStringLiteral("Monitor"), -1);
            store.writeInteger(QStringLiteral("C0"), qint32(0xFF000005u));
            store.writeInteger(QStringLiteral("L"), 2147483647);
            QString error;
            QVERIFY2(store.save(&error), qPrintable(error));
        }
        JsonSettingsStore again(path);
        QVERIFY(again.exists());
        QCOMPARE(again.readString(QStringLiteral("Title")), awkward);
        QCOMPARE(again.readString(QStringLiteral("FN1")), QString());
        QCOMPARE(again.readInteger(QStringLiteral("Monitor")), -1);
        QCOMPARE(quint32(again.readInteger(QStringLiteral("C0"))), 0xFF000005u);
        QCOMPARE(again.readInteger(QStringLiteral("L")), 2147483647);

        // One indented object: numbers as JSON numbers, strings as JSON strings.
        const QByteArray bytes = readBytes(path);
        QVERIFY(bytes.contains("\n    \"Monitor\": -1"));
        const QJsonObject object = QJsonDocument::fromJson(bytes).object();
        QVERIFY(object.value(QStringLiteral("Monitor")).isDouble());
        QVERIFY(object.value(QStringLiteral("Title")).isString());
    }

    // The file holds the remote's pairing key: only its owner may read it, a new file as well
    // as one that an older version left readable by everyone.
    void fileIsForItsOwnerOnly()
    {
        QTemporaryDir dir;
        const QString fresh = dir.filePath(QStringLiteral("new/Brantelo.json"));
        const QString older = dir.filePath(QStringLiteral("Brantelo.json"));
        QVERIFY(writeBytes(older, "{\"Monitor\": 1}"));
        QVERIFY(QFile::setPermissions(older, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                                 | QFileDevice::ReadOther));
        for (const QString &path : {fresh, older}) {
            JsonSettingsStore store(path);
            store.writeString(QStringLiteral("RemoteKey"), QStringLiteral("00112233445566778899aabbccddeeff"));
            QVERIFY(store.save(nullptr));
            const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                                    | QFileDevice::ReadOther | QFileDevice::WriteOther;
            QCOMPARE(QFile::permissions(path) & others, QFileDevice::Permissions());
            QVERIFY(QFile::permissions(path) & QFileDevice::ReadOwner);
        }
        // A damaged file kept aside may hold the key too.
        const QString damaged = dir.filePath(QStringLiteral("Damaged.json"));
        QVERIFY(writeBytes(damaged, "{\"RemoteKey\": \"00112233445566778899aabbccddeeff\", "));
        QVERIFY(QFile::setPermissions(damaged, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
        {
            JsonSettingsStore store(damaged);
            store.writeInteger(QStringLiteral("Monitor"), 0);
            QVERIFY(store.save(nullptr));
        }
        const QString copy = damaged + QStringLiteral(".damaged");
        QVERIFY(QFileInfo::exists(copy));
        QCOMPARE(QFile::permissions(copy) & QFileDevice::ReadOther, QFileDevice::Permissions());
    }

    void wrongTypesAreReadErrors_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("asInteger");
        QTest::newRow("integer as string") << QByteArray("{\"Monitor\": \"1\"}") << "Monitor" << true;
        QTest::newRow("fraction") << QByteArray("{\"Monitor\": 1.5}") << "Monitor" << true;
        QTest::newRow("too large") << QByteArray("{\"Monitor\": 1e12}") << "Monitor" << true;
        QTest::newRow("boolean") << QByteArray("{\"Clock\": true}") << "Clock" << true;
        QTest::newRow("missing integer") << QByteArray("{}") << "Monitor" << true;
        QTest::newRow("string as number") << QByteArray("{\"Title\": 5}") << "Title" << false;
        QTest::newRow("string as null") << QByteArray("{\"Title\": null}") << "Title" << false;
        QTest::newRow("string as object") << QByteArray("{\"Title\": {}}") << "Title" << false;
    }
    void wrongTypesAreReadErrors()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, name);
        QFETCH(bool, asInteger);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Brantelo.json"));
        QVERIFY(writeBytes(path, json));
        JsonSettingsStore store(path);
        QVERIFY(store.exists());
        QVERIFY(asInteger ? throwsOnInteger(store, name) : throwsOnString(store, name));
    }

    // A file that cannot be used counts as no key; the next save keeps it beside the new one.
    void damagedFileIsKeptAside_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("readsAsKey");
        QTest::newRow("not JSON") << QByteArray("Monitor=1\n") << false;
        QTest::newRow("cut off") << QByteArray("{\"Monitor\": 1, \"Comanda1\": \"HE") << false;
        QTest::newRow("array") << QByteArray("[1, 2, 3]") << false;
        QTest::newRow("binary") << QByteArray("\x00\xff\xfe{", 4) << false;
        QTest::newRow("50 MB") << (QByteArray("{\"Title\": \"") + QByteArray(50 * 1024 * 1024, 'x') + "\"}") << false;
        QTest::newRow("wrong type") << QByteArray("{\"Monitor\": \"zwei\"}") << true;
    }
    void damagedFileIsKeptAside()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, readsAsKey);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Brantelo.json"));
        QVERIFY(writeBytes(path, content));
        JsonSettingsStore store(path);
        QCOMPARE(store.exists(), readsAsKey);
        if (readsAsKey)
            QVERIFY(throwsOnInteger(store, QStringLiteral("Monitor")));
        store.writeInteger(QStringLiteral("Monitor"), 0);
        QVERIFY(store.save(nullptr));
        QCOMPARE(readBytes(path + QStringLiteral(".damaged")), content);
        QCOMPARE(JsonSettingsStore(path).readInteger(QStringLiteral("Monitor")), 0);
    }

    void failedSaveNamesTheFileAndKeepsTheOldOne()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Brantelo.json"));
        QVERIFY(writeBytes(path, "{\"Monitor\": 1}"));
        JsonSettingsStore store(path);
        store.writeInteger(QStringLiteral("Monitor"), 2);
        // A folder nobody may write into; root needs the immutable flag for that.
        const bool root = geteuid() == 0;
        if (root && QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), dir.path()}) != 0)
            QSKIP("no read-only folder for root here");
        if (!root)
            QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        QString error;
        const bool saved = store.save(&error);
        if (root)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), dir.path()});
        else
            QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QVERIFY(!saved);
        QVERIFY2(error.startsWith(QDir::toNativeSeparators(path) + QStringLiteral(": ")), qPrintable(error));
        QVERIFY(error.size() > path.size() + 3);
        QCOMPARE(readBytes(path), QByteArray("{\"Monitor\": 1}"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Brantelo.json")});
    }

    // The file is written off the caller's thread: while the disk is slow the caller goes on,
    // the states are written in order, one overtaken while it waited is skipped, and save()
    // waits for all of it.
    void slowDiskNeverHoldsTheCaller()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Brantelo.json"));
        JsonSettingsStore store(path);
        QSemaphore entered;
        QSemaphore release;
        std::atomic<int> writes{0};
        store.setWriteDelay([&] {
            entered.release();
            release.acquire(); // the disk takes its time
            ++writes;
        });
        store.writeInteger(QStringLiteral("Speed"), 1);
        store.saveLater();
        QVERIFY(entered.tryAcquire(1, 10000)); // the writer holds the first state
        store.writeInteger(QStringLiteral("Speed"), 2);
        store.saveLater();
        store.writeString(QStringLiteral("Title"), QStringLiteral("Finale"));
        store.writeInteger(QStringLiteral("Speed"), 3);
        store.saveLater();
        QVERIFY(!QFile::exists(path)); // nothing written yet, and the caller is here
        release.release(2);
        QVERIFY(store.save(nullptr));
        QCOMPARE(writes.load(), 2);
        JsonSettingsStore again(path);
        QCOMPARE(again.readInteger(QStringLiteral("Speed")), 3);
        QCOMPARE(again.readString(QStringLiteral("Title")), QStringLiteral("Finale"));
    }

    // A write that fails off the caller's thread is told on the caller's thread.
    void laterFailureReachesTheCallersThread()
    {
        QTemporaryDir dir;
        QVERIFY(writeBytes(dir.filePath(QStringLiteral("Quorvane")), "a file"));
        JsonSettingsStore store(dir.filePath(QStringLiteral("Quorvane/Brantelo.json")));
        QStringList messages;
        QThread *calledOn = nullptr;
        store.setSaveFailedHandler([&](const QString &message) {
            messages << message;
            calledOn = QThread::currentThread();
        });
        store.writeString(QStringLiteral("Title"), QStringLiteral("x"));
        store.saveLater();
        QTRY_COMPARE(messages.size(), 1);
        QCOMPARE(calledOn, QThread::currentThread());
        QVERIFY2(messages.first().contains(QStringLiteral("Brantelo.json")), qPrintable(messages.first()));
    }

    // Asked to keep the file before the next save (a read ended early while later values were
    // in it), the store keeps it once as "<name>.partial", as it was read.
    void fileReadInPartIsKeptOnce()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Brantelo.json"));
        const QByteArray content("{\"Comanda1\": \"TV Hausen\", \"Speed\": 4}");
        QVERIFY(writeBytes(path, content));
        JsonSettingsStore store(path);
        QCOMPARE(store.keepBeforeNextSave(), path + QStringLiteral(".partial"));
        store.writeInteger(QStringLiteral("Speed"), 3);
        store.saveLater(); // the copy is made by the writer, before it replaces the file
        store.writeInteger(QStringLiteral("Speed"), 2);
        QVERIFY(store.save(nullptr));
        QCOMPARE(readBytes(path + QStringLiteral(".partial")), content);
        QCOMPARE(JsonSettingsStore(path).readInteger(QStringLiteral("Speed")), 2);
        QVERIFY(!QFile::exists(path + QStringLiteral(".damaged")));
    }

    void fileInPlaceOfTheFolderFailsCleanly()
    {
        // Works as root too: the folder cannot be made where a file stands.
        QTemporaryDir dir;
        QVERIFY(writeBytes(dir.filePath(QStringLiteral("Quorvane")), "a file"));
        JsonSettingsStore store(dir.filePath(QStringLiteral("Quorvane/Brantelo.json")));
        store.writeString(QStringLiteral("Title"), QStringLiteral("x"));
        QString error;
        QVERIFY(!store.save(&error));
        QVERIFY2(error.contains(QStringLiteral("Brantelo.json")), qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(TestSettingsFile)
#include "test_settings_file.moc"
