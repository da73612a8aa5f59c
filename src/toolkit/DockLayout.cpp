/*
 * Lays out the children of a container widget by docking them to its edges or by moving them with
 * their anchors. The static setters for docks and margins find or create the container's engine,
 * change one value in it and leave the placing to realign(). That pass moves anchored children
 * first, then uses up the client rectangle dock kind by dock kind, and descends into child
 * containers. The size recorded by the last pass links these steps: while a container still has
 * it, neither a resize event nor its parent's pass docks it again.
 */
#include "toolkit/DockLayout.h"

#include <QEvent>
#include <QVariant>
#include <QWidget>
#include <algorithm>

namespace {

// The flag lives on the widget, not in its Item, so it stays with a child that changes parents.
constexpr const char *kWindowedProperty = "dockWindowed";

// Sets a child's geometry, never with a negative extent.
void place(QWidget *child, int left, int top, int width, int height)
{
    // Strips larger than the client area leave a negative rest: top children of 30 and 40 in a
    // client 50 high give bottom - top = -20, placed as height 0.
    const QRect target(left, top, std::max(0, width), std::max(0, height));
    if (child->geometry() != target)
        child->setGeometry(target);
}

} // namespace

// The container owns the engine as its QObject child, which is also how find() gets it back.
// Starting from the current size means the first pass sees no resize and moves no anchored child.
DockLayout::DockLayout(QWidget *container)
    : QObject(container)
    , m_alignedSize(container->size())
{
    setObjectName(QStringLiteral("dockLayout"));
    container->installEventFilter(this);
}

QWidget *DockLayout::container() const { return static_cast<QWidget *>(parent()); }

DockLayout *DockLayout::find(const QWidget *container)
{
    if (!container)
        return nullptr;
    // A search through all descendants could return the engine of a nested container instead.
    return container->findChild<DockLayout *>(QString(), Qt::FindDirectChildrenOnly);
}

DockLayout *DockLayout::of(QWidget *container)
{
    if (DockLayout *existing = find(container))
        return existing;
    return new DockLayout(container);
}

// A new entry goes to the end, which fixes the child's place in docking and stacking order; later
// calls keep it there. The reference points into m_items, so use it before anything adds or erases
// entries.
DockLayout::Item &DockLayout::item(QWidget *child)
{
    for (Item &entry : m_items)
        if (entry.widget == child)
            return entry;
    m_items.push_back(Item{child, Dock::None, akDefault});
    return m_items.back();
}

const DockLayout::Item *DockLayout::findItem(const QWidget *child) const
{
    for (const Item &entry : m_items)
        if (entry.widget == child)
            return &entry;
    return nullptr;
}

// ---- children ----

void DockLayout::setDock(QWidget *child, Dock dock)
{
    QWidget *parent = child ? child->parentWidget() : nullptr;
    if (!parent)
        return;
    DockLayout *layout = of(parent);
    layout->item(child).dock = dock;
    layout->restack();
    layout->realign();
}

Dock DockLayout::dock(const QWidget *child)
{
    const DockLayout *layout = child ? find(child->parentWidget()) : nullptr;
    const Item *entry = layout ? layout->findItem(child) : nullptr;
    return entry ? entry->dock : Dock::None;
}

void DockLayout::setAnchors(QWidget *child, int anchors)
{
    QWidget *parent = child ? child->parentWidget() : nullptr;
    if (!parent)
        return;
    DockLayout *layout = of(parent);
    // Distances count from the container's size now.
    layout->realign();
    // Stored after the pass, so a size change not yet handled is still applied with the old
    // anchors.
    layout->item(child).anchors = anchors;
}

int DockLayout::anchors(const QWidget *child)
{
    const DockLayout *layout = child ? find(child->parentWidget()) : nullptr;
    const Item *entry = layout ? layout->findItem(child) : nullptr;
    return entry ? entry->anchors : akDefault;
}

void DockLayout::setWindowed(QWidget *child, bool windowed)
{
    if (!child)
        return;
    child->setProperty(kWindowedProperty, windowed);
    if (QWidget *parent = child->parentWidget()) {
        DockLayout *layout = of(parent);
        // Called only to register the child: restack() raises nothing but the entries of m_items.
        layout->item(child);
        layout->restack();
    }
}

bool DockLayout::isWindowed(const QWidget *child)
{
    return child && child->property(kWindowedProperty).toBool();
}

void DockLayout::setBounds(QWidget *child, const QRect &bounds)
{
    if (!child)
        return;
    // For a docked child this is only a proposal: a top-docked one given 100 by 40 keeps the 40,
    // and the parent's pass below resets its position and width.
    place(child, bounds.x(), bounds.y(), bounds.width(), bounds.height());
    realignIfContainer(child);
    if (DockLayout *layout = find(child->parentWidget()))
        layout->realign();
}

void DockLayout::setLeft(QWidget *child, int left)
{
    if (child)
        setBounds(child, QRect(QPoint(left, child->y()), child->size()));
}

void DockLayout::setTop(QWidget *child, int top)
{
    if (child)
        setBounds(child, QRect(QPoint(child->x(), top), child->size()));
}

void DockLayout::setWidth(QWidget *child, int width)
{
    if (child)
        setBounds(child, QRect(child->pos(), QSize(width, child->height())));
}

void DockLayout::setHeight(QWidget *child, int height)
{
    if (child)
        setBounds(child, QRect(child->pos(), QSize(child->width(), height)));
}

// ---- containers ----

void DockLayout::setBorderWidth(QWidget *container, int width)
{
    if (!container)
        return;
    DockLayout *layout = of(container);
    layout->m_borderWidth = std::max(0, width);
    layout->realign();
}

int DockLayout::borderWidth(const QWidget *container)
{
    const DockLayout *layout = find(container);
    return layout ? layout->m_borderWidth : 0;
}

void DockLayout::setBevelWidth(QWidget *container, int width)
{
    if (!container)
        return;
    DockLayout *layout = of(container);
    layout->m_bevelWidth = std::max(0, width);
    layout->realign();
}

int DockLayout::bevelWidth(const QWidget *container)
{
    const DockLayout *layout = find(container);
    return layout ? layout->m_bevelWidth : 0;
}

QRect DockLayout::clientRect(const QWidget *container)
{
    if (!container)
        return {};
    // Border 2 and bevel 3 in a 100 by 60 container give an inset of 5 and the rectangle (5, 5,
    // 90, 50).
    const int inset = borderWidth(container) + bevelWidth(container);
    return QRect(inset, inset, std::max(0, container->width() - 2 * inset),
                 std::max(0, container->height() - 2 * inset));
}

// ---- docking ----

void DockLayout::realignIfContainer(QWidget *child)
{
    if (DockLayout *layout = find(child); layout && layout->m_alignedSize != child->size())
        layout->realign();
}

void DockLayout::applyAnchors(QSize previous, QSize current)
{
    const int dw = current.width() - previous.width();
    const int dh = current.height() - previous.height();
    // The halves are taken before subtracting so that rounding does not add up: growing 100, 101,
    // 102 shifts by 0 and then 1, whereas dw / 2 would give 0 both times.
    const int dxCentre = current.width() / 2 - previous.width() / 2;
    const int dyCentre = current.height() / 2 - previous.height() / 2;
    for (const Item &entry : m_items) {
        QWidget *child = entry.widget;
        if (!child || entry.dock != Dock::None || entry.anchors == akDefault)
            continue;
        QRect r = child->geometry();
        const bool left = entry.anchors & akLeft, right = entry.anchors & akRight;
        const bool top = entry.anchors & akTop, bottom = entry.anchors & akBottom;
        // When the container grows from 200 to 260, a child 100 wide with both anchors becomes 160
        // wide, one with only the right anchor moves by 60, and one with neither moves by 30.
        if (left && right)
            r.setWidth(r.width() + dw);
        else if (right)
            r.translate(dw, 0);
        else if (!left)
            r.translate(dxCentre, 0);
        if (top && bottom)
            r.setHeight(r.height() + dh);
        else if (bottom)
            r.translate(0, dh);
        else if (!top)
            r.translate(0, dyCentre);
        place(child, r.x(), r.y(), r.width(), r.height());
        realignIfContainer(child);
    }
}

void DockLayout::realign()
{
    // A child container's resize handler may ask for its parent again; finish this pass
    // and run another instead of nesting.
    if (m_aligning) {
        m_again = true;
        return;
    }
    m_aligning = true;
    QWidget *box = container();
    do {
        // Cleared at the start of each round, so a request arriving anywhere in the round brings
        // another one.
        m_again = false;
        // Destroyed children and those moved to another parent go first; otherwise the steps below
        // would place a widget by the measures of a container it has left.
        m_items.erase(std::remove_if(m_items.begin(), m_items.end(),
                                     [box](const Item &e) { return !e.widget || e.widget->parentWidget() != box; }),
                      m_items.end());

        const QSize size = box->size();
        if (size != m_alignedSize)
            applyAnchors(m_alignedSize, size);
        // Recorded only after the anchors have used the old size, and before docking, so that
        // another round does not shift anchored children twice.
        m_alignedSize = size;

        const QRect client = clientRect(box);
        int left = client.x(), top = client.y();
        // These are one past the last pixel, unlike QRect::right() and bottom(), so plain
        // differences give widths and heights.
        int right = client.x() + client.width(), bottom = client.y() + client.height();

        const auto pass = [&](Dock kind, auto &&placeOne) {
            // Indexed, with the size read afresh: placing a child can run handlers that register
            // another one, and growing the vector would invalidate iterators.
            for (std::size_t i = 0; i < m_items.size(); ++i) {
                QWidget *child = m_items[i].widget;
                if (child && m_items[i].dock == kind) {
                    placeOne(child);
                    realignIfContainer(child);
                }
            }
        };
        // Each pass narrows the edges for the next. In a 200 by 100 client, a top child of 20, a
        // bottom one of 10 and a left one of 50 leave (50, 20, 150, 70) to fill.
        pass(Dock::Top, [&](QWidget *c) {
            const int h = c->height();
            place(c, left, top, right - left, h);
            top += h;
        });
        pass(Dock::Bottom, [&](QWidget *c) {
            const int h = c->height();
            place(c, left, bottom - h, right - left, h);
            bottom -= h;
        });
        pass(Dock::Left, [&](QWidget *c) {
            const int w = c->width();
            place(c, left, top, w, bottom - top);
            left += w;
        });
        pass(Dock::Right, [&](QWidget *c) {
            const int w = c->width();
            place(c, right - w, top, w, bottom - top);
            right -= w;
        });
        // Takes nothing off the edges, so several fill children share one rectangle and the
        // stacking order decides which is seen.
        pass(Dock::Fill, [&](QWidget *c) { place(c, left, top, right - left, bottom - top); });
    } while (m_again);
    m_aligning = false;
}

void DockLayout::restack()
{
    // raise() puts a widget above all its siblings, so the last one raised ends on top. Siblings
    // without an entry end up below.
    for (const bool windowed : {false, true})
        for (const Item &entry : m_items)
            if (entry.widget && isWindowed(entry.widget) == windowed)
                entry.widget->raise();
}

bool DockLayout::eventFilter(QObject *watched, QEvent *event)
{
    // The size check skips events for a size that a setter has already docked. The event itself
    // goes on to the container.
    if (watched == parent() && event->type() == QEvent::Resize && container()->size() != m_alignedSize)
        realign();
    return QObject::eventFilter(watched, event);
}
