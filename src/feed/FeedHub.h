#pragma once

#include "feed/FeedView.h"

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QTimer>
#include <array>

// Collects what the feed shows and publishes it as one JSON message per burst of changes.
//
// A change only stores the new value and arms a single-shot timer, so the operator's command
// never waits for the network: the timer fires as soon as the command returns to the event
// loop when the last message went out a display frame (16 ms) or more ago, else at the end of
// that frame. All changes until then go out together in one message, serialised once.
// While inactive (the feed is off) changes are stored and nothing else happens.
class FeedHub : public QObject
{
    Q_OBJECT
public:
    static constexpr int kFrameMs = 16;

    explicit FeedHub(QObject *parent = nullptr);

    void setActive(bool active);
    bool isActive() const { return m_active; }

    // ---- the inputs, one per source ----
    void setMatch(const MatchSnapshot &snapshot);
    void setTitle(const QString &title);
    void setTicker(const QString &text, bool moving);
    void setClockShown(bool shown);
    // Side 1 left, 2 right; a null image: no logo. `transparent`: the picture's colour keyed
    // out as the scoreboard keys a transparent picture's (see FeedContent).
    void setLogo(int side, const QImage &logo, bool transparent = false);

    const FeedView &view() const { return m_view; }
    // The last published message and its sequence number.
    const QByteArray &json() const { return m_json; }
    quint64 sequence() const { return m_sequence; }
    // The logo a side shows (side 1 left, 2 right).
    QImage logo(int side) const { return side == 1 || side == 2 ? m_logo[std::size_t(side - 1)] : QImage(); }
    bool logoTransparent(int side) const { return (side == 1 || side == 2) && m_transparent[std::size_t(side - 1)]; }

    // Publishes what is pending now (the timer's work).
    void flush();

signals:
    // A new message; the same bytes go to every client.
    void published(const QByteArray &json);
    // A side's logo changed (sent before the message that names its new version).
    void logoChanged(int side, const QImage &logo, bool transparent);
    // The view changed, whether the feed is on or off (other views of the board, such as the
    // tournament's state, take it from here).
    void viewChanged(const FeedView &view);

private:
    void changed();

    FeedView m_view;
    std::array<QImage, 2> m_logo;
    std::array<bool, 2> m_transparent{false, false};
    int m_logoCounter = 0;
    QByteArray m_json;
    quint64 m_sequence = 0;
    bool m_active = false;
    QTimer m_timer;
    QElapsedTimer m_sinceLast;
};
