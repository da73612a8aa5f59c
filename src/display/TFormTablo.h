#pragma once

#include "display/DisplayLook.h"
#include "match/MatchSnapshot.h"
#include "platform/Colors.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class Monitors;
class TabloHost;

class PictureTransitionView;
class TImage;
class TLabel3D;
class TPanel;
class TRunLabel;
class TShape;
class VideoView;
class RepaintPacer;
struct PictureResult;
template <typename T> class QFutureWatcher;

// The scoreboard: a borderless window over a whole monitor whose named elements the console
// writes into. It lays itself out in proportion to its size (FormResize) and cannot be
// closed by itself; it ends with the application.
class TFormTablo : public QWidget
{
    Q_OBJECT
public:
    static constexpr int MinWidth = 416;
    static constexpr int MinHeight = 336;

    explicit TFormTablo(QWidget *parent = nullptr);
    // Runs FormDestroy: the display settings are written through the host.
    ~TFormTablo() override;

    // ---- start and end ----
    // The start-up: takes the clock, the settings, the monitor, the title and both teams from
    // the console, which must outlive the scoreboard.
    void FormCreate(TabloHost &host);
    void FormDestroy();

    // ---- look ----
    // The colour slots; put onto their elements by ApplyDisplayColors.
    DisplayColorSlots DisplayColors = kInitialDisplayColors;
    void ApplyDisplayColors();
    // Font slot n (1 to 6) as its element holds it, and written back onto the element (or, for
    // slot 6, both sets-won labels); the element keeps its size.
    FontSlot fontSlot(int n) const;
    void setFontSlot(int n, const FontSlot &slot);
    // Title mode 1 shows the title text, 2 the logo picture at logoPath (a picture that cannot
    // be loaded changes nothing); any other mode changes nothing. The logo is decoded on a
    // worker and shows when it is ready; the title stays as it was until then.
    void ApplyTitleMode(int mode, const QString &logoPath);
    // Waits for title logos still loading and shows them. For tests and benchmarks.
    void finishTitleLogo();

    // ---- monitor ----
    // Covers the whole monitor of that index; an index beyond the monitors (or below 0) takes
    // the first one. Returns the index used.
    int PlaceOnMonitor(int index);
    // The monitors seam; set by FormCreate, or by tests that place a bare scoreboard.
    void setMonitors(Monitors *monitors);

    // Paces heavy work on the user-interface thread with the running text's steps.
    RepaintPacer *repaintPacer() const { return m_pacer; }

    // The element tree, in drawing order; every element's objectName is its member's name.
    TLabel3D *Label1 = nullptr;     // title text
    TImage *ImageTop = nullptr;     // title logo, over Label1's box
    TLabel3D *Label1time = nullptr; // kept hidden
    TPanel *PanelBigVideo = nullptr;
    TLabel3D *Label3 = nullptr; // names bar
    TPanel *Panel4 = nullptr;   // bottom band
    TPanel *Panel7 = nullptr;
    TLabel3D *LabelSatz = nullptr;
    TLabel3D *Label2 = nullptr; // clock
    TImage *ImageTmp = nullptr; // holds a logo while the logos are swapped
    TLabel3D *LabelPart1 = nullptr;
    TLabel3D *LabelPart2 = nullptr;
    TPanel *Panel2a = nullptr;
    PictureTransitionView *PicShow2 = nullptr; // right advertising and player pictures
    TPanel *Panel1a = nullptr;
    PictureTransitionView *PicShow1 = nullptr; // left advertising and player pictures
    TPanel *Panel5 = nullptr;   // centre area
    TImage *Image2 = nullptr;   // right team's logo
    TImage *Image1 = nullptr;   // left team's logo
    TPanel *Panel6 = nullptr;
    TLabel3D *LabelSpiel = nullptr;
    // Over "SPIELSTAND" when the operator chose it: the earlier sets' scores, or the set or
    // match ball. Hidden otherwise, so the designed layout stays untouched.
    TLabel3D *LabelHistory = nullptr;
    TPanel *Label4 = nullptr; // score area; carries font slot 4
    TPanel *Panel1 = nullptr;
    TLabel3D *Label5 = nullptr;  // set number
    TLabel3D *Label5R = nullptr; // right team's points
    TLabel3D *Label5L = nullptr; // left team's points
    TShape *Shape = nullptr;     // serve marker
    TPanel *Panel8 = nullptr;    // timeout lamps
    TPanel *PanelPereryv1 = nullptr;
    TShape *Shape1_1 = nullptr;
    TShape *Shape1_2 = nullptr;
    TPanel *PanelPereryv2 = nullptr;
    TShape *Shape2_1 = nullptr;
    TShape *Shape2_2 = nullptr;
    VideoView *VideoWindow1 = nullptr; // video clips over the middle region
    TPanel *Panel3 = nullptr;        // bottom bar
    TRunLabel *RunLabel = nullptr;
    TPanel *PanelBadge = nullptr; // the maker's badge
    TImage *ImageBadgeFlag = nullptr;
    TLabel3D *LabelBadge = nullptr;

    // The window's background colour (colour slot 0).
    TColor color() const { return m_color; }
    void setColor(TColor value);

    // The badge's hover hint is "Programmversion " followed by this caption (the console's).
    void setVersionCaption(const QString &caption);

    // Sets the window's bounds (raised to the minimum size) and lays it out at once, shown
    // or not.
    void setFormBounds(const QRect &bounds);

    // ---- layout ----
    // Lays every element out in proportion to the window's size.
    void FormResize();
    // The window's height or width times p / 100, rounded to the nearest integer, halves
    // to even.
    int PercentOfHeight(double p) const;
    int PercentOfWidth(double p) const;
    // Largest font (in whole points, at least MinFitPoints) whose one-line caption is
    // narrower than the label and whose full line height (descenders included) fits in it.
    void FitLabelFont(TLabel3D *label);
    static constexpr int MinFitPoints = 1;

    // ---- the match (TabloMatch) ----
    // Shows a snapshot of the match: points, sets, set number, timeout lamps, clock, names
    // line, logos and the serve marker, and the rules' line when chosen.
    void showSnapshot(const MatchSnapshot &snapshot);
    // The first snapshot on a board just laid out: names line and marker as the match has them.
    void startShowing(const MatchSnapshot &snapshot);
    // The set history or the set or match ball over "SPIELSTAND" (the option `RulesBoard`).
    void setRulesLineShown(bool shown);
    void showRulesLine(const MatchSnapshot &snapshot);
    void placeServeMarker();
    // Runs before the logos change sides, so logos still loading land on their team first.
    void setBeforeLogoSwap(std::function<void()> call) { m_beforeLogoSwap = std::move(call); }

    // ---- window events ----
    void FormShow();
    void FormActivate();

signals:
    // The scoreboard became the active window.
    void activated();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void createElements();
    void createBottomBand();
    void createCentre();
    void createBottomBar();
    int ppi() const;
    TLabel3D *fontSlotLabel(int n) const;
    void coverMonitor(int index);
    void monitorsChanged();
    void takeTitleLogo(unsigned request);
    // Whether the board is to stay over the desktop's panels and docks: with more than one
    // monitor, while no other window of the program stands on its monitor.
    bool wantsAboveDocks() const;
    void updateStacking();

    // What the board shows of the match, to change names line, logos and marker only with it.
    MatchSnapshot m_shown;
    QString m_namesLineBefore;
    bool m_rulesLineShown = false;
    std::function<void()> m_beforeLogoSwap;

    TColor m_color = clBlack;
    RepaintPacer *m_pacer = nullptr; // video frames follow the running text's steps
    QSize m_badgeFittedSize; // the badge label's size when its font was last fitted
    TabloHost *m_host = nullptr;
    QPointer<Monitors> m_monitors;
    // The monitor the board was placed on, by name, so it can come back to it when that
    // monitor is plugged in again; the index where names are not known.
    QString m_placedName;
    int m_placedIndex = 0;
    bool m_aboveDocks = false;
    bool m_stackingQueued = false;
    bool m_destroyed = false;
    // Title logos being decoded, by the number of the ApplyTitleMode call that asked for them.
    struct TitleLoad
    {
        unsigned request;
        QFutureWatcher<PictureResult> *watcher;
    };
    std::vector<TitleLoad> m_titleLoads;
    unsigned m_titleRequests = 0;
    unsigned m_titleTextFrom = 0; // the last call that chose the title text
    unsigned m_titleShown = 0;    // the call whose logo shows
};
