#pragma once

#include <QDialog>
#include <QStringList>
#include <QUrl>
#include <functional>

class QLabel;
class QListWidget;
class QPushButton;

// The pairing window: the QR code of the remote page's address for one of this PC's LAN
// addresses, that address typed out, and every LAN address listed with its own page address
// (choosing one shows its QR code). With the remote off it offers to switch it on; with no
// LAN address, or a server that could not start, it says so and shows no code. It only shows:
// the console switches the remote on and makes new keys when asked.
class TFormPair : public QDialog
{
    Q_OBJECT
public:
    explicit TFormPair(QWidget *parent = nullptr);

    // What to show. `problem`: why the server does not run (empty while it runs); `hosts`:
    // the LAN addresses, the first one preferred; `urlFor`: the page's address for a host.
    void showState(bool remoteOn, const QString &problem, const QStringList &hosts,
                   const std::function<QUrl(const QString &)> &urlFor);
    // The address whose QR code shows (empty when none does).
    QString shownAddress() const { return m_shown; }

    QLabel *LabelState = nullptr;
    QLabel *ImageQr = nullptr;
    QLabel *LabelAddress = nullptr;
    QLabel *LabelMore = nullptr;
    QListWidget *ListAddresses = nullptr;
    QPushButton *bSwitchOn = nullptr;
    QPushButton *bNewKey = nullptr;
    QPushButton *bClose = nullptr;

    // Pixels of the QR code's side, about: big enough for a phone's camera across a table.
    static constexpr int kCodeSide = 300;

signals:
    void switchOnRequested();
    void newKeyRequested();

private:
    void showHost(int row);

    QStringList m_hosts;
    std::function<QUrl(const QString &)> m_urlFor;
    QString m_shown;
};
