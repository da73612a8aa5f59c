// The scoreboard as a view of the match: everything it shows of the match comes from one
// snapshot of the session.
#include "display/TFormTablo.h"

#include "controls/TLabel3D.h"
#include "match/MatchRules.h"
#include "match/RulesAssistant.h"
#include "toolkit/DockLayout.h"
#include "toolkit/TImage.h"
#include "toolkit/TShape.h"

#include <QTimer>

namespace {
constexpr TColor kLampOff = clBlack;
constexpr TColor kLampOn = clLime;
} // namespace

void TFormTablo::showSnapshot(const MatchSnapshot &s)
{
    const MatchState &m = s.state;
    Label5L->setCaption(QString::number(m.Score1));
    Label5R->setCaption(QString::number(m.Score2));
    LabelPart1->setCaption(QString::number(m.Sets1));
    LabelPart2->setCaption(QString::number(m.Sets2));
    Label5->setCaption(MatchRules::setNumberCaption(m.SetNumber));
    // Until the first advance the design's ":" stays visible.
    Label5->setVisible(!s.setNumberSet || m.SetNumber > 0);
    const MatchRules::Lamps left = MatchRules::timeoutLamps(m.Timeouts1);
    const MatchRules::Lamps right = MatchRules::timeoutLamps(m.Timeouts2);
    Shape1_1->setBrushColor(left.first ? kLampOn : kLampOff);
    Shape1_2->setBrushColor(left.second ? kLampOn : kLampOff);
    Shape2_1->setBrushColor(right.first ? kLampOn : kLampOff);
    Shape2_2->setBrushColor(right.second ? kLampOn : kLampOff);
    Label2->setCaption(s.clockText);
    showRulesLine(s);

    // Names line, logos and the marker's place change only with the commands that change
    // them: elsewhere the team choice and the settings write them too.
    if (s.namesLine != m_shown.namesLine) {
        // The free text the side change replaced comes back when that change is taken back.
        if (m_shown.namesLine.isEmpty())
            m_namesLineBefore = Label3->caption();
        Label3->setCaption(s.namesLine.isEmpty() ? m_namesLineBefore : s.namesLine);
    }
    if (s.sidesSwapped != m_shown.sidesSwapped) {
        if (m_beforeLogoSwap)
            m_beforeLogoSwap();
        ImageTmp->setPicture(Image1->picture());
        TImage::swapPictures(*Image1, *Image2);
    }
    const bool placeMarker = m.ServeSide != m_shown.state.ServeSide;
    m_shown = s;
    if (placeMarker)
        placeServeMarker();
}

void TFormTablo::startShowing(const MatchSnapshot &s)
{
    // A resumed match onto the new scoreboard: its logos were loaded for the names as they
    // stand, and the marker is placed once the scoreboard is laid out.
    m_shown = MatchSnapshot();
    m_shown.sidesSwapped = s.sidesSwapped;
    showSnapshot(s);
    if (s.state.ServeSide != 0)
        QTimer::singleShot(0, this, [this] { placeServeMarker(); });
}

void TFormTablo::placeServeMarker()
{
    const int side = m_shown.state.ServeSide;
    // Shown from the first serve command on; only taking that command back hides it again.
    Shape->setVisible(side != 0);
    if (side == 0)
        return;
    // Left: just left of the set number, over the end of the left points; right: just right of it.
    const int left = side == 1 ? Label5->x() - Shape->width() : Label5->x() + Label5->width();
    DockLayout::setLeft(Shape, left);
}

void TFormTablo::setRulesLineShown(bool shown)
{
    if (m_rulesLineShown == shown)
        return;
    m_rulesLineShown = shown;
    showRulesLine(m_shown);
}

void TFormTablo::showRulesLine(const MatchSnapshot &s)
{
    TLabel3D *line = LabelHistory;
    QString text;
    TColor colour = LabelSpiel->fontColor();
    if (m_rulesLineShown) {
        // A set or match ball matters more at that moment than the sets before.
        if (s.ballSide != 0 && s.proposal.kind == RulesAssistant::Proposal::None) {
            text = (s.matchBall ? QStringLiteral("MATCHBALL ") : QStringLiteral("SATZBALL "))
                + (s.ballSide == 1 ? s.name1 : s.name2);
            colour = clYellow;
        } else {
            text = RulesAssistant::historyText(s.history);
        }
    }
    if (text.isEmpty()) {
        line->hide();
        return;
    }
    line->setColor(LabelSpiel->color());
    line->setFontColor(colour);
    if (line->caption() != text) {
        line->setCaption(text);
        FitLabelFont(line);
    }
    line->show();
    line->raise();
}
