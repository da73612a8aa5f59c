/*
 * Builds the scoreboard window and reacts to its window events. The constructor sets font, palette
 * and colour, createElements makes the tree of docked panels, labels, pictures and video, and
 * FormResize runs after that. It runs again when the program shows the window, when the size
 * changes and from setFormBounds. The elements are children of their panels, so Qt deletes them
 * with the window. Their sizes belong to a design of 400 by 300 pixels.
 */
#include "display/TFormTablo.h"

#include "controls/TLabel3D.h"
#include "controls/TRunLabel.h"
#include "display/TabloPictures.h"
#include "media/PictureTransitionView.h"
#include "media/VideoView.h"
#include "platform/FontUnits.h"
#include "toolkit/DockLayout.h"
#include "toolkit/RepaintPacer.h"
#include "toolkit/TImage.h"
#include "toolkit/TPanel.h"
#include "toolkit/TShape.h"

#include <QCloseEvent>
#include <QPainter>

namespace {

// A complete font: no attribute is left to inherit, so a style given to a container's font
// (Label4 carries font slot 4) does not leak into the labels inside it.
QFont boldFont(const QString &face, int pixels)
{
    QFont font(face);
    font.setBold(true);
    font.setPixelSize(pixels);
    font.setResolveMask(QFont::AllPropertiesResolved);
    return font;
}

QFont arialBold(int pixels) { return boldFont(QStringLiteral("Arial"), pixels); }

// The parent owns the new element, and the name becomes its object name. T needs a constructor
// that can be called with the parent alone.
template <typename T> T *element(QWidget *parent, const char *name, Dock dock)
{
    auto *w = new T(parent);
    w->setObjectName(QLatin1String(name));
    DockLayout::setDock(w, dock);
    return w;
}

TPanel *panel(QWidget *parent, const char *name, Dock dock, QSize designSize)
{
    auto *p = element<TPanel>(parent, name, dock);
    DockLayout::setBounds(p, QRect(QPoint(0, 0), designSize));
    return p;
}

// A 3D label with the scoreboard's usual look: bold Arial, centred both ways.
TLabel3D *label(QWidget *parent, const char *name, Dock dock, const QString &caption, TColor fontColor,
                TLabel3DBevel bevel, int designPixels)
{
    auto *l = element<TLabel3D>(parent, name, dock);
    l->setCaption(caption);
    l->setFont(arialBold(designPixels));
    l->setFontColor(fontColor);
    l->setBevel(bevel);
    l->setTextAlignment(taCenter);
    l->setTextLayout(tlCenter);
    return l;
}

TShape *lamp(QWidget *parent, const char *name, Dock dock)
{
    auto *s = element<TShape>(parent, name, dock);
    s->setBrushColor(clBlack);
    s->setPenColor(clLime);
    return s;
}

} // namespace

TFormTablo::TFormTablo(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FormTablo"));
    // The paint event fills the whole window: no system background beneath it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(MinWidth, MinHeight);
    resize(400, 300); // the design area, raised to the minimum
    setFont(arialBold(40));
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, toQColor(clWhite));
    setPalette(pal);
    // setColor copies the palette set just above and replaces only its Window colour, so the white
    // text colour stays.
    setColor(clBlack);
    // Children inherit the hidden cursor unless they set one of their own, as PanelBadge does.
    setCursor(Qt::BlankCursor);
    createElements();
    // Has to follow createElements. The resize() above does not lead here earlier, since Qt holds
    // back a hidden window's resize event until it is shown.
    FormResize();
}

TFormTablo::~TFormTablo()
{
    // The elements still exist here: QWidget deletes the children only after this destructor's
    // body has run.
    FormDestroy();
}

void TFormTablo::createElements()
{
    Label1 = label(this, "Label1", Dock::Top, QStringLiteral("TITEL"), clAqua, blNone, 40);
    Label1->setColor(clTeal);
    DockLayout::setHeight(Label1, 45);

    ImageTop = element<TImage>(this, "ImageTop", Dock::None);
    ImageTop->setStretch(true);
    ImageTop->setProportional(true);
    ImageTop->setCenter(true);
    ImageTop->hide();

    Label1time = label(this, "Label1time", Dock::None, QStringLiteral("23:59"), clAqua, blNone, 40);
    Label1time->setTransparent(true);
    Label1time->hide();

    // Of the design's 300 pixels of height, the title's 45 and the bottom bar's 30 leave 225.
    PanelBigVideo = panel(this, "PanelBigVideo", Dock::Fill, {400, 225});
    PanelBigVideo->setColor(clTeal);

    Label3 = label(PanelBigVideo, "Label3", Dock::Top, QStringLiteral("HEIM - GAST"), clYellow, blNone, 24);
    Label3->setColor(clOlive);
    DockLayout::setHeight(Label3, 30);

    createBottomBand();
    createCentre();

    // Qt stacks later siblings on top, so the video, once shown, lies above the names bar, the
    // band and the centre made before it.
    VideoWindow1 = element<VideoView>(PanelBigVideo, "VideoWindow1", Dock::None);
    VideoWindow1->hide();
    DockLayout::setWindowed(VideoWindow1, true);

    createBottomBar();

    // Has to follow createBottomBar, which makes RunLabel. Steps count as running only while the
    // running text is both visible and moving.
    m_pacer = new RepaintPacer(this);
    m_pacer->setStepsRunning([this] { return RunLabel->isVisible() && RunLabel->running(); });
    connect(RunLabel, &TRunString::stepShown, m_pacer, &RepaintPacer::stepShown);
    VideoWindow1->setRepaintPacer(m_pacer);
}

void TFormTablo::createBottomBand()
{
    // Across the band, the two side panels of 115 leave 400 - 230 = 170 pixels for Panel7.
    Panel4 = panel(PanelBigVideo, "Panel4", Dock::Bottom, {400, 65});
    Panel4->setColor(clGreen);

    Panel7 = panel(Panel4, "Panel7", Dock::Fill, {170, 65});
    Panel7->setColor(clGreen);
    // The clock and "SATZ" follow the band's green until the colour slots are applied.
    LabelSatz = label(Panel7, "LabelSatz", Dock::Top, QStringLiteral("SATZ"), clLime, blNone, 15);
    DockLayout::setHeight(LabelSatz, 30);
    Label2 = label(Panel7, "Label2", Dock::Fill, QStringLiteral("23:59"), clYellow, blNone, 24);
    ImageTmp = element<TImage>(Panel7, "ImageTmp", Dock::None);
    ImageTmp->hide();
    // Creates both labels through the addresses of their members; the address also decides which
    // object name each one gets.
    for (TLabel3D **part : {&LabelPart1, &LabelPart2}) {
        *part = label(Panel7, part == &LabelPart1 ? "LabelPart1" : "LabelPart2", Dock::None, QStringLiteral("0"),
                      clLime, blShadow, 20);
        (*part)->setShadowColor(clBlack);
        (*part)->setTextLayout(tlTop);
    }

    Panel2a = panel(Panel4, "Panel2a", Dock::Right, {115, 65});
    Panel2a->setColor(clBlack);
    PicShow2 = element<PictureTransitionView>(Panel2a, "PicShow2", Dock::Fill);
    Panel1a = panel(Panel4, "Panel1a", Dock::Left, {115, 65});
    Panel1a->setColor(clBlack);
    PicShow1 = element<PictureTransitionView>(Panel1a, "PicShow1", Dock::Fill);
    for (PictureTransitionView *show : {PicShow1, PicShow2}) {
        show->setPicture(TabloPictures::advertisingPlaceholder());
        DockLayout::setWindowed(show, true);
    }
}

void TFormTablo::createCentre()
{
    // Label3's 30 and Panel4's 65 leave 130 of PanelBigVideo's 225 pixels.
    Panel5 = panel(PanelBigVideo, "Panel5", Dock::Fill, {400, 130});
    Panel5->setColor(clGray);

    Image2 = element<TImage>(Panel5, "Image2", Dock::Right);
    Image1 = element<TImage>(Panel5, "Image1", Dock::Left);
    for (TImage *logo : {Image2, Image1}) {
        logo->setStretch(true);
        logo->setProportional(true);
        logo->setCenter(true);
        logo->setTransparent(true);
        DockLayout::setWidth(logo, 115);
    }

    Panel6 = panel(Panel5, "Panel6", Dock::Fill, {170, 130});
    LabelSpiel = label(Panel6, "LabelSpiel", Dock::Top, QStringLiteral("SPIELSTAND"), clWhite, blNone, 11);
    DockLayout::setHeight(LabelSpiel, 30);
    LabelHistory = label(Panel6, "LabelHistory", Dock::None, QString(), clWhite, blNone, 11);
    LabelHistory->hide();

    // A panel in spite of its name; it holds Panel1 with the points. Its 88 pixel font does not
    // reach Label5, Label5L and Label5R, whose own fonts leave nothing to inherit.
    Label4 = panel(Panel6, "Label4", Dock::Fill, {170, 70});
    Label4->setFont(arialBold(88));
    Label4->setFontColor(clWhite);

    Panel1 = panel(Label4, "Panel1", Dock::Fill, {170, 59});
    Label5 = label(Panel1, "Label5", Dock::Fill, QStringLiteral(":"), clWhite, blRaised, 20);
    Label5->setTransparent(true);
    Label5->setHighLightColor(clBlack);
    Label5->setShadowColor(clBlack);
    Label5R = label(Panel1, "Label5R", Dock::Right, QStringLiteral("0"), clWhite, blRaised, 40);
    Label5R->setShadowColor(clBlack);
    Label5L = label(Panel1, "Label5L", Dock::Left, QStringLiteral("0"), clWhite, blRaised, 40);
    Label5L->setShadowColor(clBlack);
    // Twice 68 leaves 170 - 136 = 34 pixels for the colon between them.
    for (TLabel3D *points : {Label5R, Label5L})
        DockLayout::setWidth(points, 68);

    // The serve marker keeps its design box of 81 x 17 rather than stretching with Panel1:
    // a box as wide as the panel would push the centred dot past the panel's edge on a large
    // screen, while the console still places the box beside Label5.
    Shape = element<TShape>(Panel1, "Shape", Dock::None);
    Shape->setBrushColor(clRed);
    DockLayout::setBounds(Shape, QRect(49, 0, 81, 17));
    DockLayout::setAnchors(Shape, akLeft | akTop);
    Shape->hide();

    Panel8 = panel(Panel6, "Panel8", Dock::Bottom, {170, 30});
    Panel8->setBorderWidth(4);
    // Panel8's border of 4 above and below leaves 22 of its 30 pixels.
    PanelPereryv1 = panel(Panel8, "PanelPereryv1", Dock::Left, {68, 22});
    PanelPereryv1->setBorderWidth(4);
    Shape1_1 = lamp(PanelPereryv1, "Shape1_1", Dock::Left);
    Shape1_2 = lamp(PanelPereryv1, "Shape1_2", Dock::Fill);
    PanelPereryv2 = panel(Panel8, "PanelPereryv2", Dock::Right, {68, 22});
    PanelPereryv2->setBorderWidth(4);
    // The first lamp sits on the outer side, mirroring the left team.
    Shape2_1 = lamp(PanelPereryv2, "Shape2_1", Dock::Right);
    Shape2_2 = lamp(PanelPereryv2, "Shape2_2", Dock::Fill);
    // Inside its border a panel of 68 has 60 pixels: 30 for the first lamp leave 30 for the
    // second, which fills the rest.
    for (TShape *first : {Shape1_1, Shape2_1})
        DockLayout::setWidth(first, 30);
}

void TFormTablo::createBottomBar()
{
    Panel3 = panel(this, "Panel3", Dock::Bottom, {400, 30});
    Panel3->setColor(clGray);

    RunLabel = element<TRunLabel>(Panel3, "RunLabel", Dock::Fill);
    // While the label is hidden, the pacer's check set in createElements answers false.
    RunLabel->hide();
    QFont runFont = arialBold(20);
    RunLabel->setRFont(runFont);
    RunLabel->setRFontColor(clYellow);
    RunLabel->setRText(QStringLiteral("Running label"));
    RunLabel->setColor(Panel3->color());
    RunLabel->setSpeed(10);
    RunLabel->setSteps(427); // as designed; the next text or font change recomputes it

    PanelBadge = panel(Panel3, "PanelBadge", Dock::Right, {115, 30});
    PanelBadge->setColor(clWhite);
    PanelBadge->setBevelOuter(bvRaised);
    PanelBadge->setBevelWidth(1);
    // Replaces the window's blank cursor, so the pointer can be seen over the badge, whose label
    // carries the version tooltip.
    PanelBadge->setCursor(Qt::WhatsThisCursor);
    ImageBadgeFlag = element<TImage>(PanelBadge, "ImageBadgeFlag", Dock::Right);
    ImageBadgeFlag->setStretch(true);
    ImageBadgeFlag->setProportional(true);
    ImageBadgeFlag->setCenter(true);
    ImageBadgeFlag->setPicture(TabloPictures::makerFlag());
    DockLayout::setWidth(ImageBadgeFlag, 28);
    LabelBadge = element<TLabel3D>(PanelBadge, "LabelBadge", Dock::Fill);
    LabelBadge->setCaption(QStringLiteral("Quorvane"));
    LabelBadge->setFont(boldFont(QStringLiteral("Verdana"), 11));
    LabelBadge->setFontColor(clBlack);
    LabelBadge->setBevel(blNone);
    LabelBadge->setTransparent(true);
    LabelBadge->setTextAlignment(taCenter);
    LabelBadge->setTextLayout(tlCenter);
    // LabelBadge has to exist by now. The tooltip holds only its fixed first words until a caller
    // passes a version.
    setVersionCaption(QString());
}

void TFormTablo::setColor(TColor value)
{
    // paintEvent fills with m_color; the palette's Window colour is changed along with it so that
    // both agree.
    m_color = value;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, toQColor(value));
    setPalette(pal);
    update();
}

void TFormTablo::setVersionCaption(const QString &caption)
{
    LabelBadge->setToolTip(QStringLiteral("Programmversion ") + caption);
}

void TFormTablo::setFormBounds(const QRect &bounds)
{
    // Qt enlarges bounds that are below the minimum size set in the constructor.
    setGeometry(bounds);
    // A hidden window hears of its new size only when shown; lay out now.
    DockLayout::of(this)->realign();
    // On a visible window the resize event may already have run FormResize, so it has to bear
    // running twice for one change.
    FormResize();
}

int TFormTablo::ppi() const { return logicalPpi(this); }

// ---- window events ----

void TFormTablo::FormShow()
{
    FitLabelFont(LabelBadge);
    FormResize();
}

void TFormTablo::FormActivate() { emit activated(); }

void TFormTablo::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, such as a restore after minimising;
    // only a show by the program runs FormShow.
    if (!event->spontaneous())
        FormShow();
}

void TFormTablo::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    FormResize();
}

void TFormTablo::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The event also comes when the window loses the activation; the second test lets only the
    // gain through.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

// An ignored close event keeps the window open and makes close() return false; deleting the window
// still works.
void TFormTablo::closeEvent(QCloseEvent *event)
{
    // The scoreboard ends with the application, never by itself.
    event->ignore();
}

void TFormTablo::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // With WA_OpaquePaintEvent Qt clears nothing beforehand, so the whole rectangle has to be
    // filled; a smaller one could leave old content standing.
    painter.fillRect(rect(), toQColor(m_color));
}
