// The console's side of the phone/tablet remote: the Shift+F4 command that opens the pairing
// window, switching the remote on from there, and a new key ("Neu koppeln"). The server side
// (the page, the key check, the commands) is the feed server's; the settings dialog switches
// the remote as well.
#include "app/TFormCtrl.h"

#include "app/RemoteKey.h"
#include "dialogs/TFormPair.h"
#include "feed/FeedServer.h"
#include "platform/Prompts.h"

#include <QAction>
#include <QMenu>

void TFormCtrl::createRemote()
{
    // The Shift+F4 item comes with the command table, in the command menu beside the feed's F4.
}

void TFormCtrl::mPairClick()
{
    if (!m_pairWindow) {
        m_pairWindow = new TFormPair(this);
        connect(m_pairWindow, &TFormPair::switchOnRequested, this, [this] {
            Settings.RemoteOn = 1;
            applyNetworkSettings();
            settingsMayHaveChanged();
        });
        connect(m_pairWindow, &TFormPair::newKeyRequested, this, [this] { newRemoteKey(); });
    }
    showPairWindow();
    if (!m_pairWindow->isVisible()) {
        // Over the console, never over the board: the audience must not see the code.
        m_pairWindow->adjustSize();
        QRect place(QPoint(), m_pairWindow->size());
        place.moveCenter(frameGeometry().center());
        m_pairWindow->move(place.topLeft());
    }
    m_pairWindow->show();
    m_pairWindow->raise();
    m_pairWindow->activateWindow();
}

void TFormCtrl::showPairWindow()
{
    if (!m_pairWindow)
        return;
    const FeedServer *server = m_feedServer;
    m_pairWindow->showState(Settings.RemoteOn == 1, m_feedServer->isRunning() ? QString() : m_feedProblem,
                            FeedServer::lanAddresses(), [server](const QString &host) { return server->remoteUrl(host); });
}

void TFormCtrl::newRemoteKey()
{
    if (!m_services.prompts->confirm(m_pairWindow, QStringLiteral("Neu koppeln"),
                                     QStringLiteral("Alle bisher gekoppelten Handys und Tablets verlieren sofort den "
                                                    "Zugang und müssen den neuen QR-Code scannen.")))
        return;
    Settings.RemoteKey = makeRemoteKey();
    // Remotes holding the old key are dropped at once.
    handRemoteToServer();
    settingsMayHaveChanged();
    showPairWindow();
}
