#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QLockFile;

// The match journal on disk: one JSON object per line, a header line first. Every entry is
// on the disk (fdatasync) before append() returns, so a crash or a power cut loses at most
// the entries being written. A journal ends with the end entry when the match was closed
// normally; one without it is offered for resuming at the next start.
//
// The file is written by one thread at a time (the session's JournalWriter); reading and
// keeping aside happen at start, before anything is written.
class MatchJournal
{
public:
    // Version 2 plays the rules as a referee keeps them (the next set's server, the toss, the
    // closed match). A version 1 journal is still read: where its recorded states differ from
    // what the rules now compute, the recorded ones stand, as they were on show.
    static constexpr int kVersion = 2;
    static constexpr int kOldestVersion = 1;
    // A match writes a few hundred short lines. A longer journal (a long day, many devices) is
    // read from its last snapshot entry on, which the session writes at least every
    // kSnapshotEvery entries: what is read stays small whatever the file's length. A file
    // without a snapshot entry within this many bytes of its end is no journal of ours.
    static constexpr qint64 kMaxSize = 4 * 1024 * 1024;
    static constexpr int kSnapshotEvery = 1000;
    // The first bytes of a snapshot entry's line (its keys are written in order, "c" first).
    static QByteArray snapshotMark() { return QByteArrayLiteral("{\"c\":\"snapshot\""); }
    // Journals kept aside under dated names; older ones are removed.
    static constexpr int kKeptAside = 20;

    // An empty folder means no journal: nothing is read or written.
    explicit MatchJournal(QString folder);
    ~MatchJournal();
    MatchJournal(const MatchJournal &) = delete;
    MatchJournal &operator=(const MatchJournal &) = delete;

    bool enabled() const { return !m_folder.isEmpty(); }
    QString folder() const { return m_folder; }
    QString filePath() const;

    // Each hall folder (the folder a copy of the program runs in) has a journal of its own:
    // <data folder>/Hallen/<hash of the hall folder's canonical path>.
    static QString folderForHall(const QString &dataFolder, const QString &hallFolder);
    // The one journal of earlier versions (<data folder>/Spiel.journal) moves to the hall that
    // starts first, unless that hall has a journal already. True when it was moved.
    static bool adoptSharedJournal(const QString &dataFolder, const QString &hallFolder);

    // Only one running copy writes a journal: true when this one may (it holds the journal's
    // lock until it ends). A journal that another running copy holds is neither read nor written.
    bool claim();
    bool heldByAnother() const { return m_heldByAnother; }

    // How an entry reaches the disk; returns false with errno set. Tests and benchmarks put a
    // slow or failing disk here; set it before anything is written.
    using SyncFunction = std::function<bool(int fd)>;
    void setSync(SyncFunction sync);

    struct Found
    {
        enum Kind { None, Finished, Unfinished, Refused };
        Kind kind = None;
        QByteArray header;        // the header line
        QList<QByteArray> entries; // the entries after the header, a cut last line left out
        bool cutLineSkipped = false;
        qint64 usableLength = 0;  // bytes up to the end of the last whole line
        qint64 entriesStart = 0;  // where `entries` begin in the file: after the header, or at a snapshot
        QString problem;          // why it was refused
    };
    // What the journal file holds: nothing, a finished match, an unfinished one, or something
    // that is no readable journal of this version.
    Found read() const;

    // Moves the journal file aside under a dated name; returns that name (empty if none moved).
    QString keepAside();
    // Copies the journal file aside under a dated name, leaving it in place; returns that name.
    QString keepCopyAside() const;

    // A new journal with this header line; an existing file is replaced.
    bool start(const QByteArray &header, QString *error);
    // Goes on writing the existing journal after a resume: a cut last line is cut off first.
    bool resume(qint64 usableLength, QString *error);
    bool isOpen() const { return m_file.isOpen(); }
    // Appends entries (lines without their line ends) and flushes them to the disk with one
    // sync. On failure the file is cut back to its last whole entry and closed; nothing more is
    // written. The error says what the system said.
    bool append(const QList<QByteArray> &entries, QString *error);
    bool append(const QByteArray &entry, QString *error) { return append(QList<QByteArray>{entry}, error); }
    // Writes the end entry: the match was closed normally. The file stays where it is.
    void finish();
    // The end entry's line.
    static QByteArray endEntry();

private:
    bool open(QIODevice::OpenMode mode, QString *error);
    bool fail(const QString &what, QString *error);
    void pruneKeptAside() const;
    // Where the last whole snapshot entry's line begins, looking no further back than kMaxSize
    // from the end; -1 when there is none.
    static qint64 lastSnapshot(QFile &file);
    QString asideName() const;

    QString m_folder;
    QFile m_file;
    qint64 m_length = 0;
    SyncFunction m_sync;
    std::unique_ptr<QLockFile> m_lock;
    bool m_heldByAnother = false;
};
