/*
 * Shows the paired devices and, for one just paired, its page address as text and as a QR code.
 * showState refreshes the window and keeps the hosts and the urlFor function; showHost draws from
 * these, whether showState calls it or the operator picks an address. The buttons for switching
 * on, pairing and removing change nothing themselves: they end in signals, and the result appears
 * with the next showState call. A list's signals are blocked while it is refilled, so their work
 * is done by hand afterwards.
 */
#include "dialogs/TFormPair.h"

#include "platform/QrCode.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TFormPair::TFormPair(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FormPair"));
    setWindowTitle(QStringLiteral("Fernbedienung koppeln"));

    LabelState = new QLabel(this);
    LabelState->setObjectName(QStringLiteral("LabelState"));
    LabelState->setWordWrap(true);
    ListDevices = new QTreeWidget(this);
    ListDevices->setObjectName(QStringLiteral("ListDevices"));
    ListDevices->setHeaderLabels({QStringLiteral("Gerät"), QStringLiteral("Rolle"), QStringLiteral("Status")});
    ListDevices->setRootIsDecorated(false);
    ListDevices->setSelectionMode(QAbstractItemView::SingleSelection);
    ListDevices->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    ListDevices->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    ListDevices->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    ListDevices->setMinimumHeight(110);
    LabelNew = new QLabel(this);
    LabelNew->setObjectName(QStringLiteral("LabelNew"));
    LabelNew->setWordWrap(true);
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
    bNewDevice = new QPushButton(QStringLiteral("Neues Gerät koppeln…"), this);
    bNewDevice->setObjectName(QStringLiteral("bNewDevice"));
    bRemove = new QPushButton(QStringLiteral("Entfernen"), this);
    bRemove->setObjectName(QStringLiteral("bRemove"));
    bRemove->setToolTip(QStringLiteral("Das gewählte Gerät verliert den Zugang sofort; die anderen bleiben gekoppelt"));
    bClose = new QPushButton(QStringLiteral("Schließen"), this);
    bClose->setObjectName(QStringLiteral("bClose"));
    bClose->setDefault(true);
    connect(bSwitchOn, &QPushButton::clicked, this, &TFormPair::switchOnRequested);
    connect(bNewDevice, &QPushButton::clicked, this, &TFormPair::askNewDevice);
    // The key hash identifies the device, the name goes along from column 0. The row stays until
    // showState is called with a list that lacks the device.
    connect(bRemove, &QPushButton::clicked, this, [this] {
        const QTreeWidgetItem *item = ListDevices->currentItem();
        if (item)
            emit removeRequested(item->data(0, Qt::UserRole).toByteArray(), item->text(0));
    });
    connect(ListDevices, &QTreeWidget::currentItemChanged, this, [this] { bRemove->setEnabled(ListDevices->currentItem()); });
    connect(bClose, &QPushButton::clicked, this, &QDialog::accept);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(bSwitchOn);
    buttons->addWidget(bNewDevice);
    buttons->addWidget(bRemove);
    buttons->addStretch();
    buttons->addWidget(bClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LabelState);
    layout->addWidget(ListDevices);
    layout->addWidget(LabelNew);
    layout->addWidget(ImageQr, 0, Qt::AlignHCenter);
    layout->addWidget(LabelAddress);
    layout->addWidget(LabelMore);
    layout->addWidget(ListAddresses);
    layout->addLayout(buttons);
    setMinimumWidth(kCodeSide + 260);
}

// Can be called again to refresh an open window. urlFor is kept and called later, when the
// operator picks an address, so whatever it captures has to stay valid until the next call
// replaces it.
void TFormPair::showState(bool remoteOn, const QString &problem, const QStringList &hosts, const QList<Row> &devices,
                          const QString &newDevice, const std::function<QUrl(const QString &)> &urlFor)
{
    m_hosts = hosts;
    m_urlFor = urlFor;
    const bool serving = remoteOn && problem.isEmpty() && !hosts.isEmpty();
    const bool usable = serving && !newDevice.isEmpty();
    // The first matching case wins: with the remote off, neither a server problem nor a missing
    // address is mentioned.
    if (!remoteOn)
        LabelState->setText(QStringLiteral("Die Fernbedienung ist aus. Eingeschaltet nimmt das Programm Befehle "
                                           "von gekoppelten Handys und Tablets im Netzwerk der Halle an."));
    else if (!problem.isEmpty())
        LabelState->setText(QStringLiteral("Die Fernbedienung ist an, aber der Server läuft nicht: ") + problem);
    else if (hosts.isEmpty())
        LabelState->setText(QStringLiteral("Dieser PC hat keine Adresse im Netzwerk. Bitte mit dem Netzwerk der Halle "
                                           "verbinden (LAN oder WLAN) und das Fenster neu öffnen."));
    else
        LabelState->setText(QStringLiteral("Jedes Gerät hat seinen eigenen Schlüssel. „Bedienung“ darf alles, "
                                           "„Anzeige“ zeigt nur den Spielstand."));
    bSwitchOn->setVisible(!remoteOn);
    // Pairing needs only the remote to be on. With a server problem or no address a device can
    // still be asked for; its code then stays hidden.
    bNewDevice->setEnabled(remoteOn);

    // The list keeps the chosen device across a refresh.
    const QByteArray chosen = ListDevices->currentItem() ? ListDevices->currentItem()->data(0, Qt::UserRole).toByteArray() : QByteArray();
    {
        // Without this, clear() and setCurrentItem() would fire currentItemChanged and switch
        // bRemove on the way. The block ends with these braces.
        const QSignalBlocker quiet(ListDevices);
        ListDevices->clear();
        // askNewDevice looks here for the names already taken.
        m_names.clear();
        for (const Row &row : devices) {
            // A live connection outranks the time last seen: a device with lastSeen 14:05 reads
            // "verbunden" while connected and "zuletzt 14:05" afterwards.
            QString status = QStringLiteral("nie gesehen");
            if (row.connected)
                status = QStringLiteral("verbunden");
            else if (row.lastSeen.isValid())
                status = QStringLiteral("zuletzt ") + row.lastSeen.toString(QStringLiteral("HH:mm"));
            auto *item = new QTreeWidgetItem(ListDevices, {row.name, row.role, status});
            item->setData(0, Qt::UserRole, row.keyHash);
            // Compared by key hash, not by row or name, so the choice survives a changed order.
            if (row.keyHash == chosen)
                ListDevices->setCurrentItem(item);
            m_names.append(row.name);
        }
    }
    // Done by hand, because the list's own signal was blocked above.
    bRemove->setEnabled(ListDevices->currentItem());

    LabelNew->setVisible(usable);
    LabelNew->setText(usable ? QStringLiteral("„%1“ koppeln: den QR-Code mit dem Gerät scannen oder die Adresse dort im Browser "
                                              "öffnen. Der Code wird nur jetzt gezeigt.").arg(newDevice)
                             : QString());
    ImageQr->setVisible(usable);
    LabelAddress->setVisible(usable);
    // The list only when there is a choice.
    LabelMore->setVisible(usable && hosts.size() > 1);
    ListAddresses->setVisible(usable && hosts.size() > 1);

    // Read before it is cleared, to find the same host again below. m_shown is emptied even when
    // no code follows, so shownAddress() is then empty and the next code starts at the first host
    // again.
    const QString keep = m_shown;
    m_shown.clear();
    ImageQr->clear();
    LabelAddress->clear();
    // Keeps clear() and setCurrentRow() from calling showHost on the way; the call at the end
    // draws the code once.
    const QSignalBlocker quiet(ListAddresses);
    ListAddresses->clear();
    if (!usable)
        return;
    // Row n has to be host n, as showHost uses the row as index into m_hosts. A single host is
    // entered too, although the list is hidden then.
    for (const QString &host : hosts)
        ListAddresses->addItem(urlFor(host).toString());
    // A refresh keeps the address chosen before.
    const qsizetype at = hosts.indexOf(QUrl(keep).host());
    // indexOf gives -1 when nothing was shown before or the host is gone, and qMax turns that into
    // row 0, the preferred address. If the second of three hosts was shown, at is 1 and it stays
    // chosen.
    ListAddresses->setCurrentRow(int(qMax<qsizetype>(0, at)));
    showHost(ListAddresses->currentRow());
}

void TFormPair::showHost(int row)
{
    // Qt reports row -1 for "no current row". m_urlFor is empty before the first showState, and
    // calling an empty std::function throws.
    if (row < 0 || row >= m_hosts.size() || !m_urlFor)
        return;
    m_shown = m_urlFor(m_hosts.at(row)).toString();
    LabelAddress->setText(m_shown);
    // At one pixel per module the width is the number of modules, which gives the largest whole
    // module size that fits. A width of 37 gives 300 / 37 = 8 and a code 296 pixels wide. From 151
    // on the quotient is 1 and is raised to 2, so the code outgrows kCodeSide.
    const QImage code = qrCode(m_shown.toUtf8(), 1);
    // A null image has width 0 and must not reach the division.
    const int moduleSize = code.isNull() ? 1 : qMax(2, kCodeSide / code.width());
    ImageQr->setPixmap(QPixmap::fromImage(qrCode(m_shown.toUtf8(), moduleSize)));
}

void TFormPair::askNewDevice()
{
    // The first free "Gerät <n>" as the name offered.
    QString name;
    // The empty name forces the first pass. With "Gerät 1" and "Gerät 2" paired, the loop stops at
    // "Gerät 3".
    for (int n = 1; name.isEmpty() || m_names.contains(name); ++n)
        name = QStringLiteral("Gerät %1").arg(n);
    QString role = QStringLiteral("bedienung");
    // A function set through setDeviceQuestion takes the dialog's place. Either one gets the
    // proposed name and role and changes them in place.
    const bool asked = m_ask ? m_ask(&name, &role) : askWithDialog(&name, &role);
    // A name of blanks alone ends up empty and counts as cancelled.
    name = name.trimmed();
    if (!asked || name.isEmpty())
        return;
    emit newDeviceRequested(name, role);
}

// Writes name and role only after "Koppeln"; on a cancel both keep what the caller put in.
bool TFormPair::askWithDialog(QString *name, QString *role)
{
    QDialog ask(this);
    ask.setObjectName(QStringLiteral("FormNewDevice"));
    ask.setWindowTitle(QStringLiteral("Neues Gerät koppeln"));
    auto *edit = new QLineEdit(*name, &ask);
    edit->setObjectName(QStringLiteral("EditName"));
    edit->setMaxLength(40);
    edit->selectAll();
    auto *roles = new QComboBox(&ask);
    roles->setObjectName(QStringLiteral("ComboRole"));
    // The operator reads the text; the data behind it is the role that goes into the signal. The
    // first entry is preselected and matches the role askNewDevice starts with.
    roles->addItem(QStringLiteral("Bedienung (alle Befehle)"), QStringLiteral("bedienung"));
    roles->addItem(QStringLiteral("Anzeige (nur ansehen)"), QStringLiteral("anzeige"));
    auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &ask);
    box->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Koppeln"));
    box->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    connect(box, &QDialogButtonBox::accepted, &ask, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, &ask, &QDialog::reject);
    auto *form = new QFormLayout(&ask);
    form->addRow(QStringLiteral("Name:"), edit);
    form->addRow(QStringLiteral("Rolle:"), roles);
    form->addRow(box);
    if (ask.exec() != QDialog::Accepted)
        return false;
    *name = edit->text();
    *role = roles->currentData().toString();
    return true;
}
