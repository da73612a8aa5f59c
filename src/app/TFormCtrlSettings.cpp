#include "app/TFormCtrl.h"

#include "controls/TLabel3D.h"
#include "controls/TRunLabel.h"
#include "dialogs/TCfgDialog.h"
#include "dialogs/TSpinEdit.h"
#include "dialogs/ToColorCombo.h"
#include "display/TFormTablo.h"
#include "feed/FeedServer.h"
#include "match/MatchSession.h"
#include "match/RuleSet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

// The settings command: the live values into the dialog, the dialog shown modally, and on
// "OK" the edited values back into the settings and onto the scoreboard at once. Any other
// close changes nothing here (fonts chosen in the dialog are already on the scoreboard).
// After "OK" the settings go to the store as well, so a crash later that evening keeps them.
void TFormCtrl::CFG1Click()
{
    if (!CfgDialog)
        return;
    TCfgDialog &d = *CfgDialog;
    d.setScoreboard(FormTablo);
    d.setLiveSettings(&Settings);

    // The dialog is hidden here, so setting a colour opens no chooser.
    if (FormTablo) {
        for (int slot = 0; slot < 6; ++slot)
            d.colorCombo(slot)->setColorValue(FormTablo->DisplayColors[std::size_t(slot)]);
    }
    d.eSound->setText(Settings.SoundFileT);
    d.seRunSpeed->setValue(Settings.Speed);
    d.seTimeBlink->setValue(Settings.TimeBlinkT);
    d.seLogoBlink->setValue(Settings.TimeBlinkL);
    d.seTimeOut->setValue(Settings.TimeOut);
    d.seMaxSet->setValue(Settings.MaxSet);
    d.cbRules->setCurrentIndex(qMax(0, int(RuleSet::names().indexOf(Settings.Rules))));
    d.eRulesCustom->setText(Settings.RulesCustom);
    d.cbRulesBoard->setChecked(Settings.RulesBoard == 1);
    d.cbFeedOn->setChecked(Settings.FeedOn == 1);
    d.sePort->setValue(Settings.FeedPort);
    d.cbFeedLan->setChecked(Settings.FeedLan == 1);
    d.cbRemoteOn->setChecked(Settings.RemoteOn == 1);
    d.setReportHeader(Settings.Report);

    if (d.execCentredOver(this) != QDialog::Accepted)
        return;

    Settings.TimeOut = d.seTimeOut->value();
    Settings.MaxSet = d.seMaxSet->value();
    Settings.Rules = d.cbRules->currentText();
    Settings.RulesCustom = RuleSet::custom(d.eRulesCustom->text()).customText();
    Settings.RulesBoard = d.cbRulesBoard->isChecked() ? 1 : 0;
    Settings.Report = d.reportHeader();
    showRulesOnBoard(Session->snapshot());
    Settings.TimeBlinkT = d.seTimeBlink->value();
    Settings.TimeBlinkL = d.seLogoBlink->value();
    Settings.SoundFileT = d.eSound->text();
    Settings.TitelType = d.titleMode();
    Settings.TitelType1 = d.eTitle->text();
    Settings.TitelType2 = d.eTitleFile->text();
    if (FormTablo) {
        // A logo that cannot be loaded leaves the title as it was, without a message.
        FormTablo->ApplyTitleMode(Settings.TitelType, Settings.TitelType2);
        FormTablo->Label1time->hide();
    }
    Settings.Comanda1 = d.homeTeam();
    Settings.Comanda2 = d.guestTeam();
    if (FormTablo) {
        FormTablo->Label1->setCaption(d.eTitle->text());
        FormTablo->FitLabelFont(FormTablo->Label1);
        FormTablo->Label3->setCaption(d.eNames->text());
        FormTablo->FitLabelFont(FormTablo->Label3);
        for (int slot = 0; slot < 6; ++slot)
            FormTablo->DisplayColors[std::size_t(slot)] = d.colorCombo(slot)->colorValue();
        FormTablo->ApplyDisplayColors();
    }
    Settings.Speed = d.seRunSpeed->value();
    if (FormTablo)
        FormTablo->RunLabel->setOneStep(Settings.Speed);

    // The feed's server follows at once: started, stopped or restarted as the values demand.
    Settings.FeedOn = d.cbFeedOn->isChecked() ? 1 : 0;
    Settings.FeedPort = d.sePort->value();
    Settings.FeedLan = d.cbFeedLan->isChecked() ? 1 : 0;
    Settings.RemoteOn = d.cbRemoteOn->isChecked() ? 1 : 0;
    applyNetworkSettings();
    // A refused port leaves the feed off, as with its key.
    if (!feedServer()->isRunning())
        Settings.FeedOn = 0;

    // Only a changed choice moves the board. No entry is selected when the stored monitor is
    // gone while the program runs; the board then stays where it is.
    const int monitor = d.cbMonitor->currentIndex();
    if (monitor >= 0 && monitor != Settings.Monitor) {
        Settings.Monitor = monitor;
        if (FormTablo)
            Settings.Monitor = FormTablo->PlaceOnMonitor(monitor);
    }
}
