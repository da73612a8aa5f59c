#include "dialogs/TFormPair.h"

#include "platform/QrCode.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

TFormPair::TFormPair(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FormPair"));
    setWindowTitle(QStringLiteral("Fernbedienung koppeln"));

    LabelState = new QLabel(this);
    LabelState->setObjectName(QStringLiteral("LabelState"));
    LabelState->setWordWrap(true);
    ImageQr = new QLabel(this);
    ImageQr->setObjectName(QStringLiteral("ImageQr"));
    ImageQr->setAlignment(Qt::AlignCenter);
    ImageQr->setMinimumSize(kCodeSide, kCodeSide);
    LabelAddress = new QLabel(this);
    LabelAddress->setObjectName(QStringLiteral("LabelAddress"));
    LabelAddress->setAlignment(Qt::AlignCenter);
    LabelAddress->setTextInteractionFlags(Qt::TextSelectableByMouse);
    LabelAddress->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    LabelMore = new QLabel(QStringLiteral("Adressen dieses PCs (eine wählen, um ihren QR-Code zu zeigen):"), this);
    LabelMore->setObjectName(QStringLiteral("LabelMore"));
    LabelMore->setWordWrap(true);
    ListAddresses = new QListWidget(this);
    ListAddresses->setObjectName(QStringLiteral("ListAddresses"));
    ListAddresses->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    ListAddresses->setMaximumHeight(90);
    connect(ListAddresses, &QListWidget::currentRowChanged, this, &TFormPair::showHost);

    bSwitchOn = new QPushButton(QStringLiteral("Fernbedienung einschalten"), this);
    bSwitchOn->setObjectName(QStringLiteral("bSwitchOn"));
    bNewKey = new QPushButton(QStringLiteral("Neu koppeln"), this);
    bNewKey->setObjectName(QStringLiteral("bNewKey"));
    bNewKey->setToolTip(QStringLiteral("Neuer Schlüssel: alle bisher gekoppelten Geräte verlieren den Zugang sofort"));
    bClose = new QPushButton(QStringLiteral("Schließen"), this);
    bClose->setObjectName(QStringLiteral("bClose"));
    bClose->setDefault(true);
    connect(bSwitchOn, &QPushButton::clicked, this, &TFormPair::switchOnRequested);
    connect(bNewKey, &QPushButton::clicked, this, &TFormPair::newKeyRequested);
    connect(bClose, &QPushButton::clicked, this, &QDialog::accept);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(bSwitchOn);
    buttons->addWidget(bNewKey);
    buttons->addStretch();
    buttons->addWidget(bClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LabelState);
    layout->addWidget(ImageQr, 0, Qt::AlignHCenter);
    layout->addWidget(LabelAddress);
    layout->addWidget(LabelMore);
    layout->addWidget(ListAddresses);
    layout->addLayout(buttons);
    setMinimumWidth(kCodeSide + 200);
}

void TFormPair::showState(bool remoteOn, const QString &problem, const QStringList &hosts,
                          const std::function<QUrl(const QString &)> &urlFor)
{
    m_hosts = hosts;
    m_urlFor = urlFor;
    const bool usable = remoteOn && problem.isEmpty() && !hosts.isEmpty();
    if (!remoteOn)
        LabelState->setText(QStringLiteral("Die Fernbedienung ist aus. Eingeschaltet nimmt das Programm Befehle "
                                           "von gekoppelten Handys und Tablets im Netzwerk der Halle an."));
    else if (!problem.isEmpty())
        LabelState->setText(QStringLiteral("Die Fernbedienung ist an, aber der Server läuft nicht: ") + problem);
    else if (hosts.isEmpty())
        LabelState->setText(QStringLiteral("Dieser PC hat keine Adresse im Netzwerk. Bitte mit dem Netzwerk der Halle "
                                           "verbinden (LAN oder WLAN) und das Fenster neu öffnen."));
    else
        LabelState->setText(QStringLiteral("Den QR-Code mit dem Handy oder Tablet scannen oder die Adresse dort im "
                                           "Browser öffnen. Das Gerät muss im selben Netzwerk sein wie dieser PC."));
    bSwitchOn->setVisible(!remoteOn);
    bNewKey->setEnabled(remoteOn);
    ImageQr->setVisible(usable);
    LabelAddress->setVisible(usable);
    // The list only when there is a choice.
    LabelMore->setVisible(usable && hosts.size() > 1);
    ListAddresses->setVisible(usable && hosts.size() > 1);

    const QString keep = m_shown;
    m_shown.clear();
    ImageQr->clear();
    LabelAddress->clear();
    const QSignalBlocker quiet(ListAddresses);
    ListAddresses->clear();
    if (!usable)
        return;
    for (const QString &host : hosts)
        ListAddresses->addItem(urlFor(host).toString());
    // A new key keeps the address chosen before.
    const qsizetype chosen = hosts.indexOf(QUrl(keep).host());
    ListAddresses->setCurrentRow(int(qMax<qsizetype>(0, chosen)));
    showHost(ListAddresses->currentRow());
}

void TFormPair::showHost(int row)
{
    if (row < 0 || row >= m_hosts.size() || !m_urlFor)
        return;
    m_shown = m_urlFor(m_hosts.at(row)).toString();
    LabelAddress->setText(m_shown);
    const QImage code = qrCode(m_shown.toUtf8(), 1);
    const int moduleSize = code.isNull() ? 1 : qMax(2, kCodeSide / code.width());
    ImageQr->setPixmap(QPixmap::fromImage(qrCode(m_shown.toUtf8(), moduleSize)));
}
