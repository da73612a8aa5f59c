// The console's designed content: three columns, the score area with its controls, the
// running-text bar, the list and the bottom panel. Only construction lives here.
#include "app/TFormCtrl.h"

#include "app/BuiltInPictures.h"
#include "app/TSpinButton.h"
#include "app/TitlePanel.h"
#include "controls/TLabel3D.h"
#include "platform/FontUnits.h"
#include "ticker/CyclicSwitchPictures.h"
#include "toolkit/DockLayout.h"
#include "toolkit/OvalButton.h"
#include "toolkit/TComboBox.h"
#include "toolkit/TImage.h"
#include "toolkit/TPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace {

// Builds the console's widgets and gives them names, colours, start texts and pixel positions. The
// constructor calls createColumns first; it makes the outer panels and calls the other create
// methods, each of which puts its widgets on a panel that must already exist. Small helpers set up
// one kind of widget each and hand the pointer back, so that it can be kept in a member. Nothing
// is connected here: connectElements, the ticker and the feed use those members afterwards. Each
// widget has a Qt parent, which deletes it, so the members own nothing.
template <typename T>
T *named(T *widget, const char *name)
{
    // Qt reads the bytes as Latin-1, so a name should stay plain ASCII.
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Sizes are pixels, not points, because the whole layout is in fixed pixel coordinates: a point
// size would grow with the screen's DPI and no longer fit its box.
QFont pixelFont(const QString &family, int pixels, bool bold)
{
    QFont f(family);
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// Puts a widget at a fixed place in its parent instead of docking it to a side. The coordinates
// count from the parent's top left corner, and the anchors name the parent's edges it follows.
void placeFree(QWidget *w, int left, int top, int width, int height, int anchors = akDefault)
{
    DockLayout::setDock(w, Dock::None);
    DockLayout::setAnchors(w, anchors);
    DockLayout::setBounds(w, QRect(left, top, width, height));
}

// Makes one large centred number for the scores. It starts at "0", and the caller adds the tool
// tip, the pointer and any shadow colour.
TLabel3D *figure(QWidget *parent, const char *name, TColor colour, int pixels, QRect bounds)
{
    auto *l = named(new TLabel3D(parent), name);
    l->setFont(pixelFont(QStringLiteral("Arial"), pixels, true));
    l->setFontColor(colour);
    l->setTransparent(true);
    l->setTextAlignment(taCenter);
    l->setTextLayout(tlCenter);
    l->setCaption(QStringLiteral("0"));
    placeFree(l, bounds.x(), bounds.y(), bounds.width(), bounds.height());
    return l;
}

// Gives an oval button only its name, caption and tool tip; colours, font and place are left to
// the caller, because they differ from group to group.
OvalButton *oval(QWidget *parent, const char *name, const QString &caption, const QString &tip)
{
    auto *b = named(new OvalButton(parent), name);
    b->setCaption(caption);
    b->setToolTip(tip);
    return b;
}

QToolButton *flatButton(QWidget *parent, const char *name, const QPixmap &glyph, const QString &tip)
{
    auto *b = named(new QToolButton(parent), name);
    b->setAutoRaise(true);
    b->setIcon(QIcon(glyph));
    // The icon gets the glyph's own size; otherwise the style's default icon size would apply and
    // could shrink the picture.
    b->setIconSize(glyph.size());
    b->setToolTip(tip);
    b->setCursor(Qt::PointingHandCursor);
    // The button must not take the keyboard focus: eTitle, for one, ends its editing when it loses
    // the focus.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// Makes a push button with text and an optional picture. A null glyph leaves a plain text button
// with the default icon size.
QPushButton *pictureButton(QWidget *parent, const char *name, const QString &caption, const QPixmap &glyph)
{
    auto *b = named(new QPushButton(caption, parent), name);
    if (!glyph.isNull()) {
        b->setIcon(QIcon(glyph));
        b->setIconSize(glyph.size());
    }
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// Changes one colour role in a copy of the widget's palette and sets the copy back. The other
// roles stay, so two calls in a row, such as Window and then WindowText, add up.
void setPaletteColour(QWidget *w, QPalette::ColorRole role, TColor colour)
{
    QPalette pal = w->palette();
    pal.setColor(role, toQColor(colour));
    w->setPalette(pal);
}

} // namespace

void TFormCtrl::createColumns()
{
    // Qt hands this font down to children that set none of their own, and createScoreArea reads
    // its family for the title strip, so it is set before anything is created.
    setFont(pixelFont(QStringLiteral("MS Sans Serif"), 11, false));
    DockLayout::of(this);

    PanelC1 = named(new TPanel(this), "PanelC1");
    PanelC1->setColor(clSkyBlue);
    DockLayout::setDock(PanelC1, Dock::Left);
    // Only a starting width: FormResize later sets both side columns to the x position of
    // PanelCentr, so they take up the space beside the centre.
    DockLayout::setWidth(PanelC1, 193);

    PanelC2 = named(new TPanel(this), "PanelC2");
    PanelC2->setColor(clSkyBlue);
    DockLayout::setDock(PanelC2, Dock::Right);
    DockLayout::setWidth(PanelC2, 193);

    // The centre column keeps its width and stays in the middle: anchored top and bottom only.
    PanelCentr = named(new TPanel(this), "PanelCentr");
    // width() and height() are the design size here, because the constructor resizes the window
    // before it calls this method. The division drops half a pixel when the remaining width is
    // odd.
    placeFree(PanelCentr, (width() - kCentreWidth) / 2, 0, kCentreWidth, height(), akTop | akBottom);

    createTeamColumn(1);
    createTeamColumn(2);

    Panel1 = named(new TPanel(PanelCentr), "Panel1");
    Panel1->setColor(clBlack);
    // The same lower limit that setScoreAreaHeight applies. It is needed here too, because
    // Settings.Hpole is passed on below without a check.
    Panel1->setMinimumHeight(kMinScoreAreaHeight);
    DockLayout::setDock(Panel1, Dock::Top);
    // FormCreate reads the console's settings only later, so this is the height Settings holds at
    // construction.
    DockLayout::setHeight(Panel1, Settings.Hpole);
    createScoreArea();

    Panel3 = named(new TPanel(PanelCentr), "Panel3");
    Panel3->setColor(clSkyBlue);
    DockLayout::setDock(Panel3, Dock::Bottom);
    DockLayout::setHeight(Panel3, 122);
    createBottomPanel();

    ListStr = named(new QListWidget(PanelCentr), "ListStr");
    ListStr->setContextMenuPolicy(Qt::CustomContextMenu);
    // The list takes what the score area above and the bottom panel below leave free in the centre
    // column.
    DockLayout::setDock(ListStr, Dock::Fill);
    DockLayout::setWindowed(ListStr, true);
}

// Builds one team column: side 1 is the left one, any other value the right one. Both share the
// same code and differ in object names, caption and the place of the drop-down. The widgets are
// kept in locals and go into the members of their side at the end.
void TFormCtrl::createTeamColumn(int side)
{
    const bool left = side == 1;
    TPanel *column = left ? PanelC1 : PanelC2;
    // Must match the column width set in createColumns, because the places below are worked out
    // from it: the left drop-down starts at 193 - 21 = 172, the logo at (193 - 115) / 2 = 39.
    const int w = 193;

    auto *name = named(new TLabel3D(column), left ? "LabelNameCommands1" : "LabelNameCommands2");
    name->setColor(clTeal);
    name->setFontColor(clWindow);
    name->setFont(pixelFont(QStringLiteral("Arial"), 19, false));
    name->setTextAlignment(taCenter);
    name->setTextLayout(tlCenter);
    name->setCaption(left ? QStringLiteral("HEIM") : QStringLiteral("GAST"));
    DockLayout::setDock(name, Dock::Top);
    DockLayout::setHeight(name, 24);

    // The team drop-down lies over the outer end of the name.
    auto *combo = named(new TComboBox(column), left ? "cbCommand1" : "cbCommand2");
    // A click gives the drop-down the focus, but the Tab key passes it by.
    combo->setFocusPolicy(Qt::ClickFocus);
    DockLayout::setWindowed(combo, true);
    combo->prepareDropDown();
    // In both columns the drop-down sits at the edge next to the centre: at x 172 and bound to the
    // right edge in the left column, at x 0 and bound to the left edge in the right one.
    if (left)
        placeFree(combo, w - 21, 0, 21, 24, akTop | akRight);
    else
        placeFree(combo, 0, 0, 21, 24, akTop | akLeft);

    auto *logo = named(new TImage(column), left ? "Image1" : "Image2");
    logo->setStretch(true);
    logo->setProportional(true);
    logo->setCenter(true);
    logo->setTransparent(true);
    // Anchored to the top only, so the logo stays in the middle when FormResize changes the column
    // width. The box is as large as that of ImageNoLogo, whose picture FormCreate puts here first.
    placeFree(logo, (w - 115) / 2, 30, 115, 130, akTop);

    auto *players = named(new QLabel(QStringLiteral("Players:"), column), left ? "LabelPlayers1" : "LabelPlayers2");
    placeFree(players, 8, 166, 120, 14);
    auto *playersList = named(new QListWidget(column), left ? "CheckListBox1" : "CheckListBox2");
    DockLayout::setWindowed(playersList, true);
    placeFree(playersList, 8, 182, w - 16, 150, akLeft | akTop | akRight);

    auto *adverts = named(new QLabel(QStringLiteral("Reklama:"), column), left ? "LabelReklama1" : "LabelReklama2");
    placeFree(adverts, 8, 338, 120, 14);
    auto *advertList = named(new QListWidget(column), left ? "CheckListBox1a" : "CheckListBox2a");
    DockLayout::setWindowed(advertList, true);
    // height() is the form's, not the column's. The list starts at 354 and ends 8 pixels above the
    // foot: a form 600 high gives 600 - 354 - 8 = 238.
    placeFree(advertList, 8, 354, w - 16, height() - 354 - 8, akLeft | akTop | akRight | akBottom);

    if (left) {
        LabelNameCommands1 = name; cbCommand1 = combo; Image1 = logo;
        LabelPlayers1 = players; CheckListBox1 = playersList;
        LabelReklama1 = adverts; CheckListBox1a = advertList;
    } else {
        LabelNameCommands2 = name; cbCommand2 = combo; Image2 = logo;
        LabelPlayers2 = players; CheckListBox2 = playersList;
        LabelReklama2 = adverts; CheckListBox2a = advertList;
    }
}

void TFormCtrl::createScoreArea()
{
    // The background first, so that every other element lies above it.
    ImagePole = named(new TImage(Panel1), "ImagePole");
    ImagePole->setCenter(true);
    // The built-in picture is the fallback: loadBackground replaces it only when a background file
    // exists and can be decoded.
    ImagePole->setPicture(BuiltInPictures::background());
    ImagePole->setAttribute(Qt::WA_TransparentForMouseEvents);
    DockLayout::setDock(ImagePole, Dock::Fill);

    PanelTitle = named(new TitlePanel(Panel1), "PanelTitle");
    PanelTitle->setColor(clYellow);
    PanelTitle->setFont(pixelFont(font().family(), 13, true));
    PanelTitle->setCaption(QStringLiteral("TITLE"));
    PanelTitle->setCursor(Qt::PointingHandCursor);
    PanelTitle->setFocusPolicy(Qt::ClickFocus);
    DockLayout::setDock(PanelTitle, Dock::Top);
    DockLayout::setHeight(PanelTitle, 24);

    // The in-place editor for the title. It has the same parent as PanelTitle because
    // PanelTitleClick copies the strip's geometry to it without converting coordinates.
    eTitle = named(new QLineEdit(Panel1), "eTitle");
    // The editor must start with the strip's text: PanelTitleClick does not fill it, and
    // eTitleExit copies it back, so an empty editor would wipe the title on the first exit.
    eTitle->setText(PanelTitle->caption());
    eTitle->hide();
    DockLayout::setWindowed(eTitle, true);
    placeFree(eTitle, 0, 0, kCentreWidth, 24, akLeft | akTop | akRight);

    Panel2 = named(new TPanel(Panel1), "Panel2");
    Panel2->setColor(clSkyBlue);
    DockLayout::setDock(Panel2, Dock::Bottom);
    DockLayout::setHeight(Panel2, 34);
    // Needs Panel2, which becomes the parent of everything in the bar.
    createRunningTextBar();

    bHelp = flatButton(Panel1, "bHelp", BuiltInPictures::helpGlyph(), QStringLiteral("Help (F1)"));
    placeFree(bHelp, 8, 32, 34, 34);
    bCFG = flatButton(Panel1, "bCFG", BuiltInPictures::settingsGlyph(), QStringLiteral("Configuration (F2)"));
    placeFree(bCFG, 45, 32, 34, 34);
    LbSpeedButton1 = flatButton(Panel1, "LbSpeedButton1", BuiltInPictures::fontGlyph(), QStringLiteral("Configuration (F2)"));
    placeFree(LbSpeedButton1, 85, 32, 34, 34);

    bReset = oval(Panel1, "bReset", QStringLiteral("Reset"), QStringLiteral("Reset Game (F8)"));
    bReset->setColor(clRed);
    bReset->setFontColor(clWhite);
    bReset->setFont(pixelFont(QStringLiteral("Arial"), 13, true));
    bReset->setHandPointer(true);
    placeFree(bReset, 358, 32, 50, 34);

    Time1 = named(new QCheckBox(Panel1), "Time1");
    // Set before any signal is connected, so no handler runs. FormCreate copies the state to the
    // menu entry mTime1, and attachFeedBoard hands it to the feed.
    Time1->setChecked(true);
    Time1->setToolTip(QStringLiteral("Show Clock (F7)"));
    Time1->setFocusPolicy(Qt::NoFocus);
    placeFree(Time1, 139, 48, 15, 17);

    LabelTime = named(new TLabel3D(Panel1), "LabelTime");
    LabelTime->setFont(pixelFont(QStringLiteral("Arial"), 37, true));
    LabelTime->setFontColor(clBlack);
    LabelTime->setTransparent(true);
    LabelTime->setTextAlignment(taCenter);
    LabelTime->setTextLayout(tlCenter);
    LabelTime->setCaption(QStringLiteral("23:59"));
    placeFree(LabelTime, 155, 38, 105, 35);

    // Makes the counters of both sides alike except for tag and x position. The tag is the side
    // number. The places mirror each other around x 207: the left one covers 11 to 52, the right
    // one 362 to 403.
    const auto timeoutCounter = [this](const char *name, int tag, int left, const QString &tip) {
        OvalButton *b = oval(Panel1, name, QStringLiteral("0"), tip);
        b->setFontColor(clGreen);
        b->setFont(pixelFont(QStringLiteral("Arial"), 27, true));
        b->setTag(tag);
        placeFree(b, left, 79, 41, 41);
        return b;
    };
    OvalButton1 = timeoutCounter("OvalButton1", 1, 11, QStringLiteral("Timeout (Alt+1)"));
    OvalButton2 = timeoutCounter("OvalButton2", 2, 362, QStringLiteral("Timeout (Alt+2)"));

    bSound = pictureButton(Panel1, "bSound", QStringLiteral("Auszeit "), BuiltInPictures::soundGlyph());
    bSound->setToolTip(QStringLiteral("Auszeit Ton (F5)"));
    placeFree(bSound, 163, 86, 88, 25);

    Schet1 = named(new TSpinButton(Panel1), "Schet1");
    Schet1->setToolTip(QStringLiteral("1 or Ctrl+1"));
    Schet1->setCursor(Qt::PointingHandCursor);
    // Ends at 40 + 17 = 57, exactly where the left score begins. The right score ends at 276 + 82
    // = 358, one pixel before its spin button.
    placeFree(Schet1, 40, 133, 17, 49);
    Schet2 = named(new TSpinButton(Panel1), "Schet2");
    Schet2->setToolTip(QStringLiteral("2 or Ctrl+2"));
    Schet2->setCursor(Qt::PointingHandCursor);
    placeFree(Schet2, 359, 133, 17, 49);

    LabelC1 = figure(Panel1, "LabelC1", clBlue, 61, QRect(57, 122, 82, 71));
    // Qt property names are case-sensitive, so whoever reads the side number back must ask for
    // "Tag" in this spelling.
    LabelC1->setProperty("Tag", 1);
    LabelC1->setToolTip(QStringLiteral("Point  ( 1 )"));
    LabelC1->setCursor(Qt::PointingHandCursor);
    LabelC2 = figure(Panel1, "LabelC2", clBlue, 61, QRect(276, 122, 82, 71));
    LabelC2->setProperty("Tag", 2);
    LabelC2->setToolTip(QStringLiteral("Point  ( 2 )"));
    LabelC2->setCursor(Qt::PointingHandCursor);

    LabelTaym = oval(Panel1, "LabelTaym", QStringLiteral(":"), QStringLiteral("Set (F6)"));
    LabelTaym->setColor(clBlue);
    LabelTaym->setFontColor(clYellow);
    LabelTaym->setFont(pixelFont(QStringLiteral("Arial"), 24, true));
    LabelTaym->setHandPointer(true);
    placeFree(LabelTaym, 186, 137, 42, 41);

    // The two set figures leave a gap from 206 to 208, centred under LabelTaym, whose middle is
    // 186 + 21 = 207.
    Label3Dp1 = figure(Panel1, "Label3Dp1", clRed, 43, QRect(158, 193, 48, 45));
    Label3Dp1->setShadowColor(clBlack);
    Label3Dp1->setToolTip(QStringLiteral("Win set left   (F11)"));
    Label3Dp1->setCursor(Qt::PointingHandCursor);
    Label3Dp2 = figure(Panel1, "Label3Dp2", clRed, 43, QRect(208, 193, 48, 45));
    Label3Dp2->setShadowColor(clBlack);
    Label3Dp2->setToolTip(QStringLiteral("Win set right  (F12)"));
    Label3Dp2->setCursor(Qt::PointingHandCursor);

    bSmena = pictureButton(Panel1, "bSmena", QStringLiteral("Wechsel  "), BuiltInPictures::swapGlyph());
    placeFree(bSmena, 163, 236, 88, 25);

    ImageSW = named(new TImage(Panel1), "ImageSW");
    ImageSW->setPicture(BuiltInPictures::makerLogo());
    ImageSW->setCursor(Qt::PointingHandCursor);
    placeFree(ImageSW, 325, 271, 80, 18);

    // Never placed in view here: it stays hidden and holds the picture for a team without a logo,
    // which FormCreate copies to Image1 and Image2.
    ImageNoLogo = named(new TImage(Panel1), "ImageNoLogo");
    ImageNoLogo->setPicture(BuiltInPictures::noLogo());
    ImageNoLogo->hide();
    placeFree(ImageNoLogo, 0, 0, 115, 130);

    // Elements drawn by the platform (buttons, check box, edit field) count as windowed.
    for (QWidget *w : std::initializer_list<QWidget *>{bHelp, bCFG, LbSpeedButton1, Time1, bSound, Schet1, Schet2, bSmena})
        DockLayout::setWindowed(w, true);
}

// Builds the bar under the score area. tickerWidgets passes these buttons and labels to the
// TickerController, so they must all exist before the constructor creates it.
void TFormCtrl::createRunningTextBar()
{
    const auto modeButton = [this](const char *name, const QString &caption, const QString &tip) {
        OvalButton *b = oval(Panel2, name, caption, tip);
        b->setColor(clNavy);
        b->setFontColor(clWhite);
        b->setFont(pixelFont(QStringLiteral("Arial"), 13, true));
        return b;
    };
    OBS = modeButton("OBS", QStringLiteral("S"), QStringLiteral("Show static string (F9)"));
    placeFree(OBS, 4, 5, 28, 24);
    OB1 = modeButton("OB1", QStringLiteral("1"), QStringLiteral("Show one string (F10)"));
    placeFree(OB1, 34, 5, 28, 24);
    OBA = modeButton("OBA", QStringLiteral("A"), QStringLiteral("Show all strings"));
    placeFree(OBA, 64, 5, 28, 24);

    DemoRS = named(new QLabel(QStringLiteral("LAUFSCHRIFT"), Panel2), "DemoRS");
    DemoRS->setAlignment(Qt::AlignCenter);
    DemoRS->setFont(pixelFont(QStringLiteral("Arial"), 13, true));
    // Without this a QLabel does not paint its Window colour, and the black set below would not
    // show.
    DemoRS->setAutoFillBackground(true);
    setPaletteColour(DemoRS, QPalette::Window, clBlack);
    setPaletteColour(DemoRS, QPalette::WindowText, clGray);
    placeFree(DemoRS, 96, 5, 222, 24, akLeft | akTop | akRight);

    // Makes a small label that starts hidden. Both lie over the ends of DemoRS, which covers 96 to
    // 318: they cover 98 to 128 and 286 to 316. They must be created after DemoRS, since Qt stacks
    // later siblings on top.
    const auto indicator = [this](const char *name, int left) {
        auto *l = named(new QLabel(Panel2), name);
        l->setFont(pixelFont(QStringLiteral("Arial"), 13, true));
        l->setAlignment(Qt::AlignCenter);
        l->setAutoFillBackground(true);
        setPaletteColour(l, QPalette::Window, clBlack);
        setPaletteColour(l, QPalette::WindowText, clWhite);
        l->hide();
        placeFree(l, left, 7, 30, 20);
        return l;
    };
    LabelRS1 = indicator("LabelRS1", 98);
    LabelRS2 = indicator("LabelRS2", 286);

    OBX = modeButton("OBX", QStringLiteral("X"), QStringLiteral("Stop string"));
    placeFree(OBX, 322, 5, 28, 24);
    // Replaces the navy that modeButton has just set.
    OBX->setColor(clMaroon);
    OBC = oval(Panel2, "OBC", QString(), QStringLiteral("Cyclic strings list"));
    OBC->setColor(clSilver);
    // This button has two states, and each gets its own picture in the same size, so the caption
    // stays empty.
    OBC->setTwoState(true);
    OBC->setPicture(cyclicSwitchPicture(false, 18));
    OBC->setPictureDown(cyclicSwitchPicture(true, 18));
    placeFree(OBC, 354, 5, 36, 24);
}

void TFormCtrl::createBottomPanel()
{
    Edit1 = named(new QLineEdit(QStringLiteral("Neue Zeile"), Panel3), "Edit1");
    Edit1->setToolTip(QStringLiteral("String editor"));
    DockLayout::setWindowed(Edit1, true);
    placeFree(Edit1, 4, 4, 270, 22, akLeft | akTop | akRight);

    // Makes one button of the row beside the editor. Each is 32 wide and the next starts 34
    // further on, which leaves a gap of 2: 278, 312, 346, 380. They follow the right edge while
    // Edit1 stretches up to them.
    const auto listButton = [this](const char *name, const QString &caption, const QString &tip, int left) {
        OvalButton *b = oval(Panel3, name, caption, tip);
        b->setColor(clTeal);
        b->setFontColor(clWhite);
        b->setFont(pixelFont(QStringLiteral("Arial"), 12, true));
        placeFree(b, left, 3, 32, 24, akTop | akRight);
        return b;
    };
    obADDstr = listButton("obADDstr", QStringLiteral("+"), QStringLiteral("Add string to list"), 278);
    OvalButton5 = listButton("OvalButton5", QStringLiteral("\u2212"), QStringLiteral("Zeile loschen"), 312);
    OvalButton3 = listButton("OvalButton3", QStringLiteral("..."), QStringLiteral("Open file... (Ctrl+O)"), 346);
    OvalButton4 = listButton("OvalButton4", QStringLiteral("S"), QStringLiteral("Save as default"), 380);

    // The two fixed lists with the caption "BIG" between them, and the video tool bar.
    CheckListBox3JPG = named(new QListWidget(Panel3), "CheckListBox3JPG");
    DockLayout::setWindowed(CheckListBox3JPG, true);
    // Starts below the editor row and ends at 30 + 88 = 118, 4 pixels above the foot of the 122
    // high panel.
    placeFree(CheckListBox3JPG, 4, 30, 160, 88, akLeft | akTop | akBottom);
    LabelBIG = named(new QLabel(QStringLiteral("BIG"), Panel3), "LabelBIG");
    LabelBIG->setFont(pixelFont(QStringLiteral("Arial"), 11, true));
    LabelBIG->setAlignment(Qt::AlignCenter);
    placeFree(LabelBIG, 164, 30, 30, 88, akLeft | akTop | akBottom);
    CheckListBox3AVI = named(new QListWidget(Panel3), "CheckListBox3AVI");
    DockLayout::setWindowed(CheckListBox3AVI, true);
    placeFree(CheckListBox3AVI, 194, 30, 150, 88, akLeft | akTop | akBottom);

    // Stands as a plain child at a fixed place, not in a main window's tool bar area, so its
    // direction and icon size are set by hand.
    ToolBar7 = named(new QToolBar(Panel3), "ToolBar7");
    ToolBar7->setOrientation(Qt::Vertical);
    ToolBar7->setMovable(false);
    ToolBar7->setFloatable(false);
    ToolBar7->setIconSize(QSize(16, 16));
    ToolBar7->setToolButtonStyle(Qt::ToolButtonIconOnly);
    DockLayout::setWindowed(ToolBar7, true);
    placeFree(ToolBar7, 348, 30, 62, 88, akLeft | akTop);
    const auto videoButton = [this](const char *name, QStyle::StandardPixmap picture, const QString &tip) {
        auto *b = named(new QToolButton(ToolBar7), name);
        b->setIcon(style()->standardIcon(picture));
        b->setToolTip(tip);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        // Lets each button spread over the width of the vertical bar instead of keeping to its
        // icon.
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // Being a child of the bar is not enough: only addWidget takes the button into its layout.
        // The order of the calls is the order from top to bottom.
        ToolBar7->addWidget(b);
        return b;
    };
    bAviOpen = videoButton("bAviOpen", QStyle::SP_DialogOpenButton, QStringLiteral("Open videofile"));
    bAviPlay = videoButton("bAviPlay", QStyle::SP_MediaPlay, QStringLiteral("Play"));
    bAviStop = videoButton("bAviStop", QStyle::SP_MediaStop, QStringLiteral("Stopp"));
}
