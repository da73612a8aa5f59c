#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <vector>

class QWidget;

// Where a child sits in its container.
enum class Dock { None, Top, Bottom, Left, Right, Fill };

// Edges of the container that a dock-none child keeps its distance to when the container
// resizes. Left and right together stretch the child; neither keeps its position.
enum Anchor : int { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
constexpr int akDefault = akLeft | akTop;

// The dock-layout engine of a container widget, attached to it as a QObject child on first use.
//
// Docking, in this order over the container's client rectangle (its rectangle less bevel and
// border width): top-docked children take the full width from the top down, bottom-docked ones
// from the bottom up, then left-docked from the left, right-docked from the right, and fill
// children take what is left. Children of one dock kind are placed in the order they were first
// given a dock. Hidden children keep their place, so whatever lies under them stays where it
// is. Dock-none children keep their bounds; their anchors keep edge distances on resize.
//
// Re-docking is synchronous: the setters below resize a child and re-dock its parent at once,
// and re-docking a container re-docks every child container whose size changed, whether the
// window is shown or not (Qt delivers resize events of hidden widgets only at show). The
// container's own resize events re-dock it too, so plain QWidget::resize of a container works.
//
// Z-order: windowed children (panels, picture-transition views, video windows) are drawn over
// lightweight ones (labels, pictures, circles); among one kind later children lie above
// earlier ones.
class DockLayout : public QObject
{
    Q_OBJECT
public:
    // The engine of a container, created on first use.
    static DockLayout *of(QWidget *container);
    // The engine of a container, or nullptr if it has none.
    static DockLayout *find(const QWidget *container);

    // ---- children ----
    static void setDock(QWidget *child, Dock dock);
    static Dock dock(const QWidget *child);
    // Anchors of a dock-none child: on a resize of its container it keeps its distances to
    // the anchored edges (measured against the container's whole area, not the client
    // rectangle). Neither left nor right keeps its centre at the same offset from the middle.
    static void setAnchors(QWidget *child, int anchors);
    static int anchors(const QWidget *child);
    // Marks a child as windowed (drawn above lightweight siblings) and restacks its parent.
    static void setWindowed(QWidget *child, bool windowed);
    static bool isWindowed(const QWidget *child);

    // Size and position setters that re-dock the parent at once. A docked child keeps only
    // the extent its dock lets it choose (height for top/bottom, width for left/right).
    static void setBounds(QWidget *child, const QRect &bounds);
    static void setLeft(QWidget *child, int left);
    static void setTop(QWidget *child, int top);
    static void setWidth(QWidget *child, int width);
    static void setHeight(QWidget *child, int height);

    // ---- containers ----
    // Empty margin inside the container's edge (inside its bevel).
    static void setBorderWidth(QWidget *container, int width);
    static int borderWidth(const QWidget *container);
    // Total width of the container's bevel frames; set by panels that draw one.
    static void setBevelWidth(QWidget *container, int width);
    static int bevelWidth(const QWidget *container);
    // The rectangle the container's children are docked into.
    static QRect clientRect(const QWidget *container);

    // Re-docks the container's children now (and, recursively, child containers whose size
    // changed).
    void realign();
    // Raises lightweight children, then windowed ones, each in docking order.
    void restack();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Item
    {
        QPointer<QWidget> widget;
        Dock dock = Dock::None;
        int anchors = akDefault;
    };

    explicit DockLayout(QWidget *container);
    QWidget *container() const;
    Item &item(QWidget *child);
    const Item *findItem(const QWidget *child) const;
    void applyAnchors(QSize previous, QSize current);
    static void realignIfContainer(QWidget *child);

    std::vector<Item> m_items;
    QSize m_alignedSize; // the container's size at the last re-dock
    int m_borderWidth = 0;
    int m_bevelWidth = 0;
    bool m_aligning = false;
    bool m_again = false;
};
