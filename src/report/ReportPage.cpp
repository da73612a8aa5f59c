// The report's PDF: the scoresheet on the first A4 page, the course of the sets on the next,
// drawn with QPainter on a QPdfWriter.
#include "report/MatchReport.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>

namespace MatchReport {

namespace {

// Lays the match record out on A4 pages in a single pass from top to bottom. A running `y`, in
// device units from the top margin, moves down by the height each block took, and blocks that need
// room ask for it before drawing. Text heights come from wrapped(), which measures with whatever
// font the painter holds, so a font has to be set before measuring as well as before drawing. The
// pages go into a QSaveFile that replaces the target only after the painter has ended without
// error.
constexpr int kDpi = 300;
const QColor kTeamColors[2] = {QColor(0x1f, 0x5f, 0xbf), QColor(0xd0, 0x40, 0x20)};

// Millimetres to device units: 25.4 mm are kDpi units, so mm(5) is about 59. Lengths go through
// here and font sizes stay in points, so both keep their size on paper when kDpi changes.
double mm(double v) { return v * kDpi / 25.4; }

// Local time of day. Zero or a negative value counts as "no time" and prints a dash, because the
// caller puts the result in the middle of a sentence.
QString clock(qint64 ms)
{
    return ms > 0 ? QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("HH:mm")) : QStringLiteral("–");
}

// Without a time this gives an empty string, not a dash, so a header field stays a bare line to
// write on and a table cell stays blank.
QString clockSeconds(qint64 ms)
{
    return ms > 0 ? QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("HH:mm:ss")) : QString();
}

QFont font(double points, bool bold = false)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// A logo read at the size it is drawn, so a large picture costs little.
QImage logo(const QString &path, const QSize &box)
{
    // A missing path, a missing file and a failed read all end in a null image, which the caller
    // tests before drawing.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return QImage();
    QImageReader reader(path);
    // Applies the orientation stored in the picture. The scaled size below refers to the picture
    // before that turn, which makes no difference as long as the box is square, as the caller's
    // is.
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // Some formats cannot tell their size before decoding; such a picture is read at full size and
    // only scaled when drawn. In a box of 260 x 260 a picture of 1000 x 500 is read as 260 x 130.
    if (size.isValid())
        reader.setScaledSize(size.scaled(box, Qt::KeepAspectRatio));
    return reader.read();
}

// The score's course through one set: both teams' points over the rallies.
void drawChart(QPainter &p, const QRectF &box, const MatchRecord::Set &set)
{
    p.setPen(QPen(Qt::black, mm(0.2)));
    p.setFont(font(8, true));
    const QString caption = QStringLiteral("Satz %1   %2:%3").arg(set.number).arg(set.points[0]).arg(set.points[1]);
    const QRectF title(box.left(), box.top(), box.width(), mm(5));
    p.drawText(title, Qt::AlignLeft | Qt::AlignVCenter, caption);

    // The margins around the plot: 7 mm on the left for the axis numbers, 6 mm above for the
    // caption, 5 mm below for the rally count and 2 mm on the right.
    const QRectF area(box.left() + mm(7), box.top() + mm(6), box.width() - mm(9), box.height() - mm(11));
    const int rallies = std::max<int>(1, int(set.rallies.size()));
    // Starting at 5 keeps the axis from collapsing in a set without points, where the scale would
    // otherwise divide by zero.
    int top = 5;
    for (const MatchRecord::Rally &r : set.rallies)
        top = std::max({top, r.points[0], r.points[1]});
    // Rounds up to the next multiple of 5 so that the top grid line is the frame's edge: 25 stays
    // 25, 27 becomes 30.
    top = (top + 4) / 5 * 5;

    p.setFont(font(6));
    p.setPen(QPen(QColor(0xc8, 0xc8, 0xc8), mm(0.1)));
    for (int v = 0; v <= top; v += 5) {
        // Device y grows downwards, so values are subtracted from the bottom edge. The height is
        // multiplied in first, which keeps the division in floating point.
        const double y = area.bottom() - area.height() * v / top;
        p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
        // Lines and text share the painter's one pen: black for the number, then back to grey for
        // the next grid line.
        p.setPen(Qt::black);
        p.drawText(QRectF(box.left(), y - mm(2), mm(6), mm(4)), Qt::AlignRight | Qt::AlignVCenter, QString::number(v));
        p.setPen(QPen(QColor(0xc8, 0xc8, 0xc8), mm(0.1)));
    }
    p.setPen(QPen(Qt::black, mm(0.2)));
    p.drawRect(area);
    p.drawText(QRectF(area.left(), area.bottom(), area.width(), mm(4)), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("%1 Ballwechsel").arg(set.rallies.size()));

    for (int team = 0; team < 2; ++team) {
        // Each curve starts at 0 in the lower left corner, before the first rally.
        QPainterPath path(QPointF(area.left(), area.bottom()));
        for (qsizetype i = 0; i < set.rallies.size(); ++i) {
            // Rally i is drawn at its end, hence i + 1: with 4 rallies the first point lies a
            // quarter of the way in and the last on the right edge.
            const double x = area.left() + area.width() * double(i + 1) / rallies;
            path.lineTo(x, area.bottom() - area.height() * set.rallies.at(i).points[team] / top);
        }
        p.setPen(QPen(kTeamColors[team], mm(0.45)));
        // drawPath() also fills with the current brush; without one only the curve itself is
        // drawn.
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
}

// Text wrapped into a column of `width` from (x, y): at word ends, and inside a word only where
// a word alone is wider than the column, so no letter is ever cut or drawn over its neighbour.
// Returns the height it took.
double wrapped(QPainter &p, double x, double y, double width, const QString &text, int align = Qt::AlignLeft,
               bool draw = true)
{
    int flags = align | Qt::AlignTop | Qt::TextWordWrap;
    // The room is practically endless downwards, so the measured height is the one the text needs
    // and is not limited by the box.
    const QRectF room(x, y, width, 1e6);
    QRectF used = p.boundingRect(room, flags, text);
    // Word wrap lets a word wider than the column stick out, which shows as a measured width
    // beyond `width`. Only then is the text measured again with breaks inside words. The half unit
    // absorbs rounding.
    if (used.width() > width + 0.5) {
        flags = align | Qt::AlignTop | Qt::TextWrapAnywhere;
        used = p.boundingRect(room, flags, text);
    }
    // With `draw` false nothing is painted and only the height is returned; callers use this to
    // centre text or reserve space.
    if (draw)
        p.drawText(QRectF(x, y, width, used.height()), flags, text);
    return used.height();
}

// The largest font up to `points` (down to `smallest`) at which the text fits the box wrapped.
QFont fitting(QPainter &p, const QString &text, const QSizeF &box, double points, double smallest, bool bold)
{
    QFont f = font(points, bold);
    // Tries sizes in steps of half a point, from 14 down to 7 for the team names. If none fits,
    // the last size tried is returned and the text is taller than the box, so callers must allow
    // for that. The painter is left with the font tried last.
    for (double size = points; size >= smallest; size -= 0.5) {
        f = font(size, bold);
        p.setFont(f);
        if (wrapped(p, 0, 0, box.width(), text, Qt::AlignLeft, false) <= box.height())
            break;
    }
    return f;
}

QString dateOf(qint64 ms)
{
    return ms > 0 ? QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

// A field of the scoresheet's header: its caption small above, the value on a line to write
// on (the line alone when the value is empty). Returns the height taken.
double formField(QPainter &p, double x, double y, double width, const QString &caption, const QString &value)
{
    p.setPen(QColor(0x55, 0x55, 0x55));
    p.setFont(font(7));
    const double top = wrapped(p, x, y, width, caption);
    p.setPen(Qt::black);
    p.setFont(font(10));
    // At least 5 mm even for an empty value, so there is room to write by hand. A value that wraps
    // pushes the line down.
    const double text = std::max(mm(5), wrapped(p, x, y + top, width, value) + mm(0.5));
    p.setPen(QPen(Qt::black, mm(0.15)));
    p.drawLine(QPointF(x, y + top + text), QPointF(x + width, y + top + text));
    // The 2 mm are the distance to the row below, so callers can add up the heights as they are.
    return top + text + mm(2);
}

} // namespace

// Returns false at three points: opening, ending the painter and committing. `error` is written
// without a check in each, so it must point to a string; on success it is left untouched.
bool writePdf(const MatchRecord &record, const Extras &extras, const QString &path, QString *error)
{
    // QSaveFile writes to a temporary file and renames it in commit(). Leaving before that drops
    // the temporary file and keeps whatever was at `path`.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    {
        // The writer and the painter live in an inner block so that both are gone, and all their
        // output is in `file`, before it is committed.
        QPdfWriter pdf(&file);
        // Has to match the factor in mm(), since painter coordinates are units of this resolution.
        pdf.setResolution(kDpi);
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                                      QPageLayout::Millimeter));
        pdf.setTitle(QStringLiteral("Spielbericht %1 - %2").arg(record.teams[0], record.teams[1]));
        pdf.setCreator(QStringLiteral("Brantelo"));
        QPainter p(&pdf);
        // Width and height inside the margins: 180 x 267 mm, with the origin at the margin's
        // corner. Every x and y below counts from there.
        const double width = pdf.width();
        const double bottom = pdf.height();
        double y = 0;
        // A block that does not fit below `y` goes to the next page.
        const auto room = [&](double height) {
            // The test for y > 0 avoids an empty page when a block is taller than a whole page.
            // The block must be asked for before its first stroke, because `y` may jump back to 0
            // here.
            if (y + height > bottom && y > 0) {
                pdf.newPage();
                y = 0;
            }
        };

        p.setFont(font(20, true));
        p.drawText(QRectF(0, y, width / 2, mm(10)), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Spielbericht"));
        if (!extras.boardTitle.isEmpty()) {
            p.setFont(font(10));
            // The board's title wraps in the right half, beside the heading; the row is 10 mm high
            // or as high as the title needs.
            y += std::max(mm(10), wrapped(p, width / 2, y, width / 2, extras.boardTitle, Qt::AlignRight));
        } else {
            y += mm(10);
        }
        y += mm(3);

        // The scoresheet's header, as a league's form has it.
        {
            const qint64 start = record.startTime();
            const qint64 end = record.endTime();
            // Pairs of caption and value. The order and the count must match `spans` and the
            // loop's 11 below.
            const QString fields[][2] = {
                {QStringLiteral("Wettbewerb"), extras.competition},
                {QStringLiteral("Spiel-Nr."), extras.matchNumber},
                {QStringLiteral("Datum"), dateOf(start)},
                {QStringLiteral("Spielort"), extras.venue},
                {QStringLiteral("Angesetzt"), extras.scheduledStart},
                {QStringLiteral("Beginn"), clockSeconds(start)},
                {QStringLiteral("Ende"), clockSeconds(end)},
                {QStringLiteral("Spieldauer"), start > 0 ? duration(record.durationMs()) : QString()},
                {QStringLiteral("1. Schiedsrichter"), extras.referee1},
                {QStringLiteral("2. Schiedsrichter"), extras.referee2},
                {QStringLiteral("Schreiber"), extras.scorer},
            };
            // Four columns; the competition, the venue and the scorer take two.
            const double gap = mm(4);
            // Four columns with three gaps: (180 - 12) / 4 = 42 mm. A field over two columns also
            // takes the gap between them, so it is 88 mm wide.
            const double column = (width - 3 * gap) / 4;
            const int spans[] = {2, 1, 1, 2, 1, 1, 1, 1, 1, 1, 2};
            int at = 0;
            double rowHeight = 0;
            for (int i = 0; i < 11; ++i) {
                // A field that does not fit in the rest of the row starts a new one. With these
                // spans the rows hold 3, 3, 4 and 1 fields, the scorer alone in the last.
                if (at + spans[i] > 4) {
                    y += rowHeight;
                    rowHeight = 0;
                    at = 0;
                }
                const double x = at * (column + gap);
                const double w = spans[i] * column + (spans[i] - 1) * gap;
                // The tallest field sets the row's height, so a wrapped venue does not run into
                // the row below.
                rowHeight = std::max(rowHeight, formField(p, x, y, w, fields[i][0], fields[i][1]));
                at += spans[i];
            }
            // The loop adds a row's height only when the next row starts, so the last one is added
            // here.
            y += rowHeight + mm(3);
        }

        // The teams with their logos, the result in sets between them. A long name takes a
        // smaller font and more lines, never the space of the other.
        const QSizeF logoBox(mm(22), mm(22));
        for (int team = 0; team < 2; ++team) {
            const QImage image = logo(extras.logos[team], logoBox.toSize());
            const double x = team == 0 ? 0 : width - logoBox.width();
            if (!image.isNull()) {
                // Scaled once more for the drawing, because the picture may have been read at full
                // size; the shorter side is then centred in the logo's box.
                const QSizeF s = QSizeF(image.size()).scaled(logoBox, Qt::KeepAspectRatio);
                p.drawImage(QRectF(QPointF(x + (logoBox.width() - s.width()) / 2, y + (logoBox.height() - s.height()) / 2), s),
                            image);
            }
            // Across the 180 mm: logo 0 to 22, first name 25 to 70, result 70 to 110, second name
            // 110 to 155, logo 158 to 180.
            const QRectF nameBox(team == 0 ? logoBox.width() + mm(3) : width / 2 + mm(20), y,
                                 width / 2 - logoBox.width() - mm(23), logoBox.height());
            p.setFont(fitting(p, record.teams[team], nameBox.size(), 14, 7, true));
            p.setPen(kTeamColors[team]);
            // Measured with the fitted font to centre the name vertically. If it is taller than
            // the box even at the smallest size, the offset stays 0 and the name starts at the
            // top.
            const double h = wrapped(p, 0, 0, nameBox.width(), record.teams[team], Qt::AlignLeft, false);
            wrapped(p, nameBox.left(), nameBox.top() + std::max(0.0, (nameBox.height() - h) / 2), nameBox.width(),
                    record.teams[team], team == 0 ? Qt::AlignLeft : Qt::AlignRight);
        }
        p.setPen(Qt::black);
        p.setFont(font(26, true));
        p.drawText(QRectF(width / 2 - mm(20), y, mm(40), logoBox.height()), Qt::AlignCenter,
                   QStringLiteral("%1:%2").arg(record.setsWon[0]).arg(record.setsWon[1]));
        y += logoBox.height() + mm(4);

        // The result box: one row per set, the total, the winner.
        {
            // Ten edges for nine columns; the last column takes what is left up to the full width.
            // The cells of `head` and of each row follow this order.
            const double columns[] = {0, mm(16), mm(46), mm(76), mm(93), mm(110), mm(126), mm(145), mm(163), width};
            const double pad = mm(1.2);
            const auto cellWidth = [&](int i) { return columns[i + 1] - columns[i] - 2 * pad; };
            // Measures or draws one row at the current `y` and returns the height of its tallest
            // cell with padding. It does not move `y`; the caller does.
            const auto row = [&](const QStringList &cells, bool bold, bool measure) {
                p.setFont(font(8.5, bold));
                double h = 0;
                for (int i = 0; i < cells.size(); ++i)
                    h = std::max(h, wrapped(p, columns[i] + pad, y + pad, cellWidth(i), cells.at(i),
                                            i == 0 ? Qt::AlignLeft : Qt::AlignHCenter, !measure));
                return h + 2 * pad;
            };
            // The soft hyphen in the last caption lets it break at a proper place in its narrow
            // column, and shows only if the break is used.
            const QStringList head{QStringLiteral("Satz"), record.teams[0], record.teams[1], QStringLiteral("Beginn"),
                                   QStringLiteral("Ende"), QStringLiteral("Dauer"), QStringLiteral("Auszeiten"),
                                   QStringLiteral("Techn. Auszeiten"), QStringLiteral("Ball\u00ADwechsel")};
            QList<QStringList> rows;
            int total[2] = {0, 0};
            int timeouts[2] = {0, 0};
            int tech = 0;
            for (const MatchRecord::Set &set : record.sets) {
                // A set without a start time leaves its start and duration blank instead of
                // showing a meaningless time.
                rows.append({QString::number(set.number), QString::number(set.points[0]), QString::number(set.points[1]),
                             clockSeconds(set.start), clockSeconds(set.end), set.start > 0 ? duration(set.durationMs()) : QString(),
                             QStringLiteral("%1 : %2").arg(set.timeouts[0]).arg(set.timeouts[1]),
                             QString::number(set.technicalTimeouts), QString::number(set.rallies.size())});
                for (int team = 0; team < 2; ++team) {
                    total[team] += set.points[team];
                    timeouts[team] += set.timeouts[team];
                }
                tech += set.technicalTimeouts;
            }
            const qint64 start = record.startTime();
            rows.append({QStringLiteral("Gesamt"), QString::number(total[0]), QString::number(total[1]), clockSeconds(start),
                         clockSeconds(record.endTime()), start > 0 ? duration(record.durationMs()) : QString(),
                         QStringLiteral("%1 : %2").arg(timeouts[0]).arg(timeouts[1]), QString::number(tech),
                         QString::number(record.rallyCount())});
            // The whole table is measured first so that it moves to the next page in one piece,
            // together with the 12 mm for the result line. Bold text is wider and may wrap
            // earlier, so the total row is measured bold, as it is drawn.
            double height = row(head, true, true);
            for (const QStringList &r : std::as_const(rows))
                height += row(r, r.first() == QLatin1String("Gesamt"), true);
            room(height + mm(12));
            // Taken after room(), which may have moved `y` to a new page.
            const double top = y;
            p.setPen(QPen(Qt::black, mm(0.2)));
            // -1 stands for the head, so head and rows share the same drawing steps.
            for (int i = -1; i < rows.size(); ++i) {
                const QStringList &cells = i < 0 ? head : rows.at(i);
                const bool bold = i < 0 || i + 1 == rows.size();
                // The height is needed before the text is drawn: the grey background goes down
                // first, or it would cover the captions.
                const double h = row(cells, bold, true);
                if (i < 0)
                    p.fillRect(QRectF(0, y, width, h), QColor(0xee, 0xee, 0xee));
                row(cells, bold, false);
                y += h;
                p.drawLine(QPointF(0, y), QPointF(width, y));
            }
            p.drawRect(QRectF(0, top, width, y - top));
            // Only the eight inner edges; the first and the last are sides of the frame.
            for (int i = 1; i < 9; ++i)
                p.drawLine(QPointF(columns[i], top), QPointF(columns[i], y));
            y += mm(2);
            p.setFont(font(10, true));
            // Negative while nobody has won. Otherwise it is the index of the winning team, and 1
            // - winner that of the other.
            const int winner = record.winner();
            const QString result = winner < 0
                ? QStringLiteral("Sieger: – (das Spiel ist nicht beendet, Stand %1:%2 Sätze)").arg(record.setsWon[0]).arg(record.setsWon[1])
                : QStringLiteral("Sieger: %1 mit %2:%3 Sätzen")
                      .arg(record.teams[winner])
                      .arg(record.setsWon[winner])
                      .arg(record.setsWon[1 - winner]);
            y += wrapped(p, 0, y, width, result) + mm(4);
        }

        // Timeouts, technical timeouts and side changes with the score and the time they came
        // at, in two columns; a long team name wraps within its column.
        {
            p.setFont(font(10, true));
            // Keeps the heading from standing alone at the foot of a page; the lines below break
            // pages on their own.
            room(mm(12));
            p.drawText(QPointF(0, y + mm(4)), QStringLiteral("Auszeiten und Seitenwechsel"));
            y += mm(6);
            p.setFont(font(8));
            QStringList lines;
            for (const MatchRecord::Event &e : record.events) {
                QString what;
                switch (e.kind) {
                // Any team value other than 1 is taken as the first team, so the index stays in
                // range.
                case MatchRecord::Event::Timeout: what = QStringLiteral("Auszeit %1").arg(record.teams[e.team == 1 ? 1 : 0]); break;
                case MatchRecord::Event::TechnicalTimeout: what = QStringLiteral("Technische Auszeit"); break;
                case MatchRecord::Event::SideChange: what = QStringLiteral("Seitenwechsel"); break;
                }
                if (!e.by.isEmpty())
                    what += QStringLiteral(" (%1)").arg(e.by);
                // The description goes in with the last arg() call, so a percent sign in a team's
                // or a device's name is not taken for a place marker.
                lines.append(QStringLiteral("Satz %1, %2:%3, %4 – %5").arg(e.set).arg(e.points[0]).arg(e.points[1]).arg(clock(e.time), what));
            }
            if (lines.isEmpty())
                lines.append(QStringLiteral("keine"));
            // Who entered what, once a paired device entered anything: the points and these events.
            QStringList origins;
            // The hash has no order of its own, so `origins` keeps the names in the order they
            // first appear: rallies first, then events.
            QHash<QString, int> entered;
            // An entry without a name counts for the desk, "Pult".
            const auto count = [&](const QString &by) {
                const QString who = by.isEmpty() ? QStringLiteral("Pult") : by;
                if (!entered.contains(who))
                    origins.append(who);
                ++entered[who];
            };
            for (const MatchRecord::Set &set : record.sets) {
                for (const MatchRecord::Rally &r : set.rallies)
                    count(r.by);
            }
            for (const MatchRecord::Event &e : record.events) {
                if (e.kind != MatchRecord::Event::TechnicalTimeout)
                    count(e.by);
            }
            // Entries from the desk alone, or none at all, add no line. With 40 entries from the
            // desk and 5 from a device named X it reads "Pult 40, X 5".
            if (origins.size() > 1 || (origins.size() == 1 && origins.first() != QLatin1String("Pult"))) {
                QStringList parts;
                for (const QString &who : std::as_const(origins))
                    parts.append(QStringLiteral("%1 %2").arg(who).arg(entered.value(who)));
                lines.append(QStringLiteral("Eingegeben von: ") + parts.join(QStringLiteral(", ")));
            }
            const double gap = mm(6);
            const double column = (width - gap) / 2;
            QList<double> heights;
            double all = 0;
            for (const QString &line : std::as_const(lines)) {
                // Measured in the same font and column width as the drawing below; the two must
                // stay alike, or lines would overlap.
                heights.append(wrapped(p, 0, 0, column, line, Qt::AlignLeft, false) + mm(0.6));
                all += heights.last();
            }
            // The first column takes lines up to half the height, the second the rest.
            double x = 0;
            double columnTop = y;
            double used = 0;
            double lowest = y;
            for (qsizetype i = 0; i < lines.size(); ++i) {
                // Changes column once the middle of the next line would pass half of the total.
                // With five lines of height 10 the limit is 25: the third line's middle is at 25
                // and stays, the fourth's at 35 moves over. used > 0 leaves at least one line in
                // the first column.
                if (x == 0 && used > 0 && used + heights.at(i) / 2 > all / 2) {
                    x = column + gap;
                    y = columnTop;
                }
                // A line that would cross the bottom edge opens a new page and starts in its left
                // column. The column's top and the lowest point are reset too, as they belong to
                // the page before.
                if (y + heights.at(i) > bottom) {
                    pdf.newPage();
                    y = columnTop = 0;
                    x = 0;
                    used = 0;
                    lowest = 0;
                    p.setFont(font(8));
                }
                wrapped(p, x, y, column, lines.at(i));
                y += heights.at(i);
                used += heights.at(i);
                lowest = std::max(lowest, y);
            }
            // The next block starts below the longer of the two columns, not below the line drawn
            // last.
            y = lowest + mm(5);
        }

        // Lines for the remarks and the signatures.
        {
            // There is no page break inside this block, so remarks and signatures are reserved
            // together; the number has to grow with the distances used below.
            room(mm(62));
            p.setPen(Qt::black);
            p.setFont(font(10, true));
            p.drawText(QPointF(0, y + mm(4)), QStringLiteral("Bemerkungen"));
            y += mm(5);
            p.setPen(QPen(Qt::black, mm(0.15)));
            for (int i = 0; i < 3; ++i) {
                y += mm(7);
                p.drawLine(QPointF(0, y), QPointF(width, y));
            }
            y += mm(5);
            p.setFont(font(10, true));
            p.drawText(QPointF(0, y + mm(4)), QStringLiteral("Unterschriften"));
            y += mm(5);
            const QStringList signers[2] = {
                {QStringLiteral("Schreiber"), QStringLiteral("1. Schiedsrichter"), QStringLiteral("2. Schiedsrichter")},
                {QStringLiteral("Mannschaftskapitän ") + record.teams[0], QStringLiteral("Mannschaftskapitän ") + record.teams[1]},
            };
            for (const QStringList &line : signers) {
                // The 11 mm above each line are the space to sign in.
                y += mm(11);
                const double gap = mm(6);
                // The signers of a row share the width evenly: three get (180 - 12) / 3 = 56 mm
                // each, two get 87 mm.
                const double each = (width - gap * double(line.size() - 1)) / double(line.size());
                double h = 0;
                for (qsizetype i = 0; i < line.size(); ++i) {
                    const double x = double(i) * (each + gap);
                    p.setPen(QPen(Qt::black, mm(0.15)));
                    p.drawLine(QPointF(x, y), QPointF(x + each, y));
                    p.setPen(QColor(0x55, 0x55, 0x55));
                    p.setFont(font(7));
                    // A captain's caption holds the team's name and may wrap, so the tallest
                    // caption decides where the next row starts.
                    h = std::max(h, wrapped(p, x, y + mm(0.5), each, line.at(i)));
                }
                y += h;
            }
            p.setPen(Qt::black);
        }

        // The course of each set on a page of its own, two charts a row.
        const int rows = int((record.sets.size() + 1) / 2);
        if (rows > 0) {
            pdf.newPage();
            y = 0;
            p.setFont(font(14, true));
            p.drawText(QRectF(0, y, width, mm(8)), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Spielverlauf"));
            y += mm(10);
            // The legend: each team's line and its whole name, wrapped in its half.
            p.setFont(font(8));
            double legend = 0;
            for (int team = 0; team < 2; ++team) {
                const double x = team * width / 2;
                p.setPen(QPen(kTeamColors[team], mm(0.8)));
                p.drawLine(QPointF(x, y + mm(2)), QPointF(x + mm(8), y + mm(2)));
                p.setPen(Qt::black);
                // The name starts 10 mm into its half, after the colour line, and stops 4 mm
                // before the half ends, so it cannot reach the other team's legend.
                legend = std::max(legend, wrapped(p, x + mm(10), y, width / 2 - mm(14), record.teams[team]));
            }
            y += legend + mm(3);
            // The rows share what is left of this one page, at most 80 mm each. With about 250 mm
            // left, three rows get 80 mm and four about 62 mm.
            const double rowHeight = std::min(mm(80), (bottom - y) / rows);
            for (qsizetype i = 0; i < record.sets.size(); ++i) {
                // The remainder picks the column and the whole-number division the row: the fifth
                // set, index 4, goes to the left of the third row.
                const QRectF box(width / 2 * double(i % 2), y + rowHeight * double(i / 2), width / 2 - mm(4), rowHeight - mm(2));
                drawChart(p, box, record.sets.at(i));
            }
        }
        // Ending the painter completes the PDF and must come before commit(). It also returns
        // false when the painter never became active, so a failed start is caught here, and the
        // unfinished file is dropped.
        if (!p.end()) {
            *error = QStringLiteral("%1: der Bericht kann nicht gezeichnet werden").arg(QDir::toNativeSeparators(path));
            return false;
        }
    }
    // Puts the finished file in place of the old one; it also fails if an earlier write to the
    // file went wrong, for example on a full disk.
    if (!file.commit()) {
        *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    return true;
}

} // namespace MatchReport
