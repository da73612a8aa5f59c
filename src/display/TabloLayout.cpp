// The scoreboard's proportional layout: every run recomputes all sizes from the window's.
#include "display/TFormTablo.h"

#include "controls/TLabel3D.h"
#include "controls/TRunLabel.h"
#include "display/FitLabelFont.h"
#include "platform/FontUnits.h"
#include "toolkit/DockLayout.h"
#include "toolkit/TImage.h"
#include "toolkit/TPanel.h"
#include "toolkit/TShape.h"

#include <cmath>

namespace {

// Halves to even: the default floating-point rounding mode.
int roundHalfEven(double value) { return int(std::nearbyint(value)); }

} // namespace

// At a height of 345, 10 percent is 34.5 and gives 34; at 355 it is 35.5 and gives 36.
int TFormTablo::PercentOfHeight(double p) const { return roundHalfEven(double(height()) * p / 100.0); }

int TFormTablo::PercentOfWidth(double p) const { return roundHalfEven(double(width()) * p / 100.0); }

// Fits against the label's current width and height, so the label must have its final bounds
// first. Only the point size changes; the rest of the font stays as it was.
void TFormTablo::FitLabelFont(TLabel3D *label)
{
    QFont font = label->font();
    const int points = fitFontPoints(font, label->caption(), label->width(), label->height(), ppi(), MinFitPoints);
    setFontPoints(font, points, ppi());
    label->setFont(font);
}

void TFormTablo::FormResize()
{
    if (!Label1)
        return; // still being built
    const int dpi = ppi();
    const auto setPoints = [dpi](QWidget *w, int points) {
        QFont font = w->font();
        setFontPoints(font, points, dpi);
        w->setFont(font);
    };
    const auto points = [dpi](const QWidget *w) { return fontPoints(w->font(), dpi); };

    DockLayout::setHeight(Label1, PercentOfHeight(15));
    DockLayout::setHeight(Panel3, PercentOfHeight(10));
    DockLayout::setHeight(Label3, PercentOfHeight(10));
    DockLayout::setHeight(Panel4, PercentOfHeight(21.66666666));
    DockLayout::setWidth(Image2, PercentOfWidth(28.75));
    // Copied from Image2 rather than computed again, so both logos keep the same width.
    DockLayout::setWidth(Image1, Image2->width());
    DockLayout::setHeight(LabelSpiel, PercentOfHeight(10));
    DockLayout::setWidth(Panel1a, PercentOfWidth(28.75));
    DockLayout::setWidth(Panel2a, PercentOfWidth(28.75));
    // Label1 must have its new height by now: the logo takes the same box, so the title does not
    // shift when ApplyTitleMode changes between text and picture.
    DockLayout::setBounds(ImageTop, Label1->geometry());
    DockLayout::setBounds(Label1time, Label1->geometry());
    DockLayout::setHeight(LabelSatz, PercentOfHeight(10));
    DockLayout::setBounds(LabelPart1, LabelSatz->geometry());
    // One and a half times the height, in whole pixels: a height of 35 gives 105 / 2 = 52.
    // LabelPart2 copies these bounds next and then moves to Panel7's right edge, so the width has
    // to be set first.
    DockLayout::setWidth(LabelPart1, (LabelPart1->height() * 3) / 2);
    DockLayout::setBounds(LabelPart2, LabelPart1->geometry());
    DockLayout::setLeft(LabelPart2, Panel7->width() - LabelPart2->width());
    DockLayout::setHeight(Panel8, LabelSpiel->height());
    Panel8->setBorderWidth(Panel8->height() / 5);
    // Four fifths of half the panel, rounded down at each step: a width of 401 gives 200, then
    // 160.
    DockLayout::setWidth(PanelPereryv1, ((Panel8->width() / 2) * 8) / 10);
    DockLayout::setWidth(PanelPereryv2, PanelPereryv1->width());
    DockLayout::setWidth(Shape1_1, PanelPereryv1->width() / 2);
    DockLayout::setWidth(Shape2_1, PanelPereryv2->width() / 2);
    // Dividing first makes the size move in steps: heights 30 to 39 all give 12 points, and 40
    // gives 16.
    setPoints(LabelSpiel, (LabelSpiel->height() / 10) * 4);
    DockLayout::setBounds(LabelHistory, LabelSpiel->geometry());
    // showRulesLine fits the font only when the caption changes, so a new size has to be fitted
    // here.
    FitLabelFont(LabelHistory);
    setPoints(LabelSatz, LabelSatz->height() / 2);
    setPoints(Label2, (Label2->height() / 3) * 2);
    setPoints(LabelPart1, (LabelPart1->height() / 3) * 2);
    setPoints(LabelPart2, (LabelPart2->height() / 3) * 2);
    DockLayout::setWidth(Label5L, ((Panel1->width() / 2) * 8) / 10);
    DockLayout::setWidth(Label5R, Label5L->width());
    setPoints(Label5L, (Label5L->height() / 3) * 2);
    setPoints(Label5R, (Label5R->height() / 3) * 2);
    setPoints(Label5, Label5->height() / 3);
    FitLabelFont(Label1);
    FitLabelFont(Label3);
    QFont runFont = RunLabel->rFont();
    // Half the clock's point size, read back from Label2, whose font must therefore be set before
    // this: a clock at 32 points gives running text at 16.
    setFontPoints(runFont, points(Label2) / 2, dpi);
    RunLabel->setRFont(runFont);
    DockLayout::setWidth(PanelBadge, Image2->width());
    DockLayout::setWidth(ImageBadgeFlag, PanelBadge->width() / 4);
    // The badge follows the window's size; a caption fitted only at show would be cut once
    // the scoreboard moves to a smaller monitor. Its caption never changes, so an unchanged
    // size needs no new search.
    if (LabelBadge->size() != m_badgeFittedSize) {
        FitLabelFont(LabelBadge);
        // Remembered only after the fit, so the next run with the same label size skips the
        // search.
        m_badgeFittedSize = LabelBadge->size();
    }
}
