#include "app/TFormCtrl.h"

#include "controls/TLabel3D.h"
#include "controls/TRunLabel.h"
#include "dialogs/TCfgDialog.h"
#include "dialogs/TSpinEdit.h"
#include "dialogs/ToColorCombo.h"
#include "display/TFormTablo.h"

#include <QComboBox>
#include <QLineEdit>

// The settings command: the live values into the dialog, the dialog shown modally, and on
// "OK" the edited values back into the settings and onto the scoreboard at once. Nothing
// reaches the store before the end.
void TFormCtrl::CFG1Click()
{
    if (!CfgDialog)
        return;
    TCfgDialog &d = *CfgDialog;
    d.setScoreboard(FormTablo);
    d.setLiveSettings(&Settings);

    d.eSound->setText(Settings.SoundFileT);
    d.seRunSpeed->setValue(Settings.Speed);
    d.seTimeBlink->setValue(Settings.TimeBlinkT);
    d.seLogoBlink->setValue(Settings.TimeBlinkL);
    d.seTimeOut->setValue(Settings.TimeOut);
    d.seMaxSet->setValue(Settings.MaxSet);

    if (d.execCentredOver(this) != QDialog::Accepted)
        return;

    Settings.TimeOut = d.seTimeOut->value();
    Settings.MaxSet = d.seMaxSet->value();
    Settings.TimeBlinkT = d.seTimeBlink->value();
    Settings.TimeBlinkL = d.seLogoBlink->value();
    Settings.SoundFileT = d.eSound->text();
    Settings.TitelType = d.titleMode();
    Settings.TitelType1 = d.eTitle->text();
    Settings.TitelType2 = d.eTitleFile->text();
    Settings.Comanda1 = d.homeTeam();
    Settings.Comanda2 = d.guestTeam();
    if (FormTablo) {
        FormTablo->Label1->setCaption(d.eTitle->text());
        FormTablo->FitLabelFont(FormTablo->Label1);
        FormTablo->Label3->setCaption(d.eNames->text());
        FormTablo->FitLabelFont(FormTablo->Label3);
    }
    Settings.Speed = d.seRunSpeed->value();
    if (FormTablo)
        FormTablo->RunLabel->setOneStep(Settings.Speed);
}
