#pragma once

#include "operate/AppSettings.h"
#include "platform/Colors.h"
#include "platform/Services.h"

#include <QDialog>
#include <QPointer>
#include <QSet>
#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QToolButton;
class TFormTablo;
class TSpinEdit;
class ToColorCombo;
struct AppSettings;

// The settings dialog: title text or logo, names line and team names, highest set, timeout
// length and sound, running-text speed, the scoreboard's monitor, the rules, the network (live
// feed, port, LAN, remote), the scoreboard's six colours and six fonts, and in a column right of
// them the tournament (the MQTT broker the court publishes to). Created once and shown modally by the settings command, which fills the colours,
// numbers and sound before showing it and reads the fields after "OK"; the dialog fills the
// rest itself on every showing. Fonts are the exception to "nothing before OK": a font chosen
// here, and "Default", go to the scoreboard at once.
class TCfgDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TCfgDialog(const Services &services, QWidget *parent = nullptr);
    ~TCfgDialog() override;

    // The scoreboard whose fonts the dialog edits and whose names line it shows.
    void setScoreboard(TFormTablo *board);
    // The live settings it reads on showing (team names, title, monitor); never written.
    void setLiveSettings(const AppSettings *settings) { m_settings = settings; }

    // Makes the dialog's native window ahead of its first showing. (Not winId(): that marks
    // the dialog native, and Qt then gives each of the console's widgets a window of its own.)
    void prepareWindow() { create(); }

    // Centres the dialog over `owner` (when given) and shows it modally; returns the result.
    int execCentredOver(QWidget *owner);

    // What the settings command reads after "OK".
    int titleMode() const { return m_titleMode; }
    QString homeTeam() const { return m_home; }
    QString guestTeam() const { return m_guest; }
    // The colour combo of slot 0 to 5.
    ToColorCombo *colorCombo(int slot) const { return m_colorCombos.at(std::size_t(slot)); }
    // False only while the dialog fills itself on being shown.
    bool isShowing() const { return m_showing; }

    // ---- handlers ----
    void FormShow();
    void bComandaClick(int target);
    void ListBox1Click();
    void RadioButton1Click(QObject *sender);
    void seTimeBlinkChange();
    void bSoundClick();
    void cbColor1Change(ToColorCombo *combo);
    void bFontClick(int slot);
    void bDefaultClick();

    // ---- left column ----
    QGroupBox *gbTitle = nullptr;
    QRadioButton *RadioButton1 = nullptr;
    QLineEdit *eTitle = nullptr;
    QRadioButton *RadioButton2 = nullptr;
    QLineEdit *eTitleFile = nullptr;
    QLabel *LabelBlink = nullptr;
    TSpinEdit *seTimeBlink = nullptr;
    TSpinEdit *seLogoBlink = nullptr;
    QGroupBox *gbZeilen = nullptr;
    QLabel *LabelSpeed = nullptr;
    TSpinEdit *seRunSpeed = nullptr;
    QPushButton *Button1 = nullptr;
    QGroupBox *gbSound = nullptr;
    QLineEdit *eSound = nullptr;
    QPushButton *bSound = nullptr;
    QLabel *LabMonitor = nullptr;
    QComboBox *cbMonitor = nullptr;
    // The rules assistant: the rule set, and the values of "Eigene".
    QLabel *LabelRules = nullptr;
    QComboBox *cbRules = nullptr;
    QLineEdit *eRulesCustom = nullptr;
    QCheckBox *cbRulesBoard = nullptr;
    // The network: the live feed, its port, reachable from the LAN, and the remote.
    QGroupBox *gbNetwork = nullptr;
    QCheckBox *cbFeedOn = nullptr;
    QLabel *LabelPort = nullptr;
    TSpinEdit *sePort = nullptr;
    QCheckBox *cbFeedLan = nullptr;
    QCheckBox *cbRemoteOn = nullptr;
    // While the remote is ticked the server listens on the network whatever cbFeedLan holds:
    // cbFeedLan (the operator's own choice, kept for when the remote goes off) gives way to
    // this ticked, greyed box, and the line beside the remote says why.
    QCheckBox *cbFeedLanNeeded = nullptr;
    QLabel *LabelLanWhy = nullptr;
    // The match report's scoresheet header, edited in a box of its own ("Spielbericht …").
    QPushButton *bReportHeader = nullptr;
    QDialog *ReportHeaderBox = nullptr;
    QLineEdit *eReportCompetition = nullptr;
    QLineEdit *eReportMatchNumber = nullptr;
    QLineEdit *eReportVenue = nullptr;
    QLineEdit *eReportScheduled = nullptr;
    QLineEdit *eReportReferee1 = nullptr;
    QLineEdit *eReportReferee2 = nullptr;
    QLineEdit *eReportScorer = nullptr;
    void setReportHeader(const AppSettings::ReportHeader &header);
    AppSettings::ReportHeader reportHeader() const;
    // The section "Turnier", a column right of the designed two: the broker, the credentials
    // and the names in the topics. The password field is empty on every showing (the stored
    // one is shown nowhere): left empty it keeps the stored password, or none.
    QGroupBox *gbTournament = nullptr;
    QCheckBox *cbMqttOn = nullptr;
    QLineEdit *eMqttHost = nullptr;
    TSpinEdit *seMqttPort = nullptr;
    QCheckBox *cbMqttTls = nullptr;
    QLineEdit *eMqttUser = nullptr;
    QLineEdit *eMqttPassword = nullptr;
    QCheckBox *cbMqttPasswordClear = nullptr;
    QLineEdit *eTournament = nullptr;
    QLineEdit *eCourt = nullptr;
    QLabel *LabelTournamentWhat = nullptr;
    // The section's values as edited (after "OK" of the dialog: into the live settings).
    void tournamentInto(AppSettings &settings) const;
    QPushButton *bDefault = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
    // ---- right column ----
    QLabel *LabelVerein = nullptr;
    QToolButton *bComanda1 = nullptr;
    QLineEdit *eNames = nullptr;
    QToolButton *bComanda2 = nullptr;
    QLabel *LabelMaxSet = nullptr;
    TSpinEdit *seMaxSet = nullptr;
    QLabel *LabelTimeOut = nullptr;
    TSpinEdit *seTimeOut = nullptr;
    QFrame *Bevel1 = nullptr;
    QLabel *LabelDisplay = nullptr;
    ToColorCombo *cbColor0 = nullptr;
    QGroupBox *gb1 = nullptr;
    ToColorCombo *cbColor1 = nullptr;
    QPushButton *bFont1 = nullptr;
    QGroupBox *gb2 = nullptr;
    ToColorCombo *cbColor2 = nullptr;
    QPushButton *bFont2 = nullptr;
    QGroupBox *gb5 = nullptr;
    ToColorCombo *cbColor5 = nullptr;
    QPushButton *bFont5 = nullptr;
    QGroupBox *gb3 = nullptr;
    ToColorCombo *cbColor3 = nullptr;
    QPushButton *bFont3 = nullptr;
    QGroupBox *gb4 = nullptr;
    ToColorCombo *cbColor4 = nullptr;
    QPushButton *bFont4 = nullptr;
    QListWidget *ListBox1 = nullptr;

    // The designed two columns, and the whole dialog with the section "Turnier" right of them.
    static constexpr int kDesignedWidth = 569;
    static constexpr int kClientWidth = kDesignedWidth + 280;
    static constexpr int kClientHeight = 435;
    static constexpr const char *kTeamListFile = "Mannschaften.txt";

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createLeftColumn();
    void createRightColumn();
    void showWhereTheServerListens();
    void createReportHeader();
    void createColorRow(QGroupBox *&group, ToColorCombo *&combo, QPushButton *&font, const QString &caption,
                        int top, int colorSlot, int fontSlot);
    void connectElements();
    void FormCreate();
    void loadTeamList();
    void chooseLogo();
    void centreOverOwner();
    void createTournamentSection();
    void showTournament(const AppSettings &settings);

    Services m_services;
    QPointer<TFormTablo> m_board;
    QPointer<QWidget> m_centreOver;
    const AppSettings *m_settings = nullptr;
    std::array<ToColorCombo *, 6> m_colorCombos{};

    bool m_showing = false;
    int m_titleMode = 1;
    QString m_home;
    QString m_guest;
    int m_listTarget = 1;
    bool m_listOpen = false;
    QSet<const ToColorCombo *> m_busy;
    // What the choosers keep from one use to the next.
    TColor m_lastPickedColor = clBlack;
    QString m_pictureDir;
    QString m_pictureFile;
};
