// The report's PDF page: one A4 page drawn with QPainter on a QPdfWriter.
#include "report/MatchReport.h"

#include <QDir>
#include <QFileInfo>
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

constexpr int kDpi = 300;
const QColor kTeamColors[2] = {QColor(0x1f, 0x5f, 0xbf), QColor(0xd0, 0x40, 0x20)};

double mm(double v) { return v * kDpi / 25.4; }

QString clock(qint64 ms)
{
    return ms > 0 ? QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("HH:mm")) : QStringLiteral("–");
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
    if (path.isEmpty() || !QFileInfo::exists(path))
        return QImage();
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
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

    const QRectF area(box.left() + mm(7), box.top() + mm(6), box.width() - mm(9), box.height() - mm(11));
    const int rallies = std::max<int>(1, int(set.rallies.size()));
    int top = 5;
    for (const MatchRecord::Rally &r : set.rallies)
        top = std::max({top, r.points[0], r.points[1]});
    top = (top + 4) / 5 * 5;

    p.setFont(font(6));
    p.setPen(QPen(QColor(0xc8, 0xc8, 0xc8), mm(0.1)));
    for (int v = 0; v <= top; v += 5) {
        const double y = area.bottom() - area.height() * v / top;
        p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
        p.setPen(Qt::black);
        p.drawText(QRectF(box.left(), y - mm(2), mm(6), mm(4)), Qt::AlignRight | Qt::AlignVCenter, QString::number(v));
        p.setPen(QPen(QColor(0xc8, 0xc8, 0xc8), mm(0.1)));
    }
    p.setPen(QPen(Qt::black, mm(0.2)));
    p.drawRect(area);
    p.drawText(QRectF(area.left(), area.bottom(), area.width(), mm(4)), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("%1 Ballwechsel").arg(set.rallies.size()));

    for (int team = 0; team < 2; ++team) {
        QPainterPath path(QPointF(area.left(), area.bottom()));
        for (qsizetype i = 0; i < set.rallies.size(); ++i) {
            const double x = area.left() + area.width() * double(i + 1) / rallies;
            path.lineTo(x, area.bottom() - area.height() * set.rallies.at(i).points[team] / top);
        }
        p.setPen(QPen(kTeamColors[team], mm(0.45)));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
}

} // namespace

bool writePdf(const MatchRecord &record, const Extras &extras, const QString &path, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    {
        QPdfWriter pdf(&file);
        pdf.setResolution(kDpi);
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                                      QPageLayout::Millimeter));
        pdf.setTitle(QStringLiteral("Spielbericht %1 - %2").arg(record.teams[0], record.teams[1]));
        pdf.setCreator(QStringLiteral("Brantelo"));
        QPainter p(&pdf);
        const double width = pdf.width();
        double y = 0;

        p.setFont(font(20, true));
        p.drawText(QRectF(0, y, width, mm(10)), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Spielbericht"));
        p.setFont(font(9));
        const QString when = record.started.isValid()
            ? record.started.toString(QStringLiteral("dd.MM.yyyy, HH:mm 'Uhr'")) : QString();
        p.drawText(QRectF(0, y, width, mm(10)), Qt::AlignRight | Qt::AlignVCenter,
                   extras.hallTitle.isEmpty() ? when : extras.hallTitle + QStringLiteral("\n") + when);
        y += mm(14);

        // The teams with their logos, the result in sets between them.
        const QSizeF logoBox(mm(22), mm(22));
        for (int team = 0; team < 2; ++team) {
            const QImage image = logo(extras.logos[team], logoBox.toSize());
            const double x = team == 0 ? 0 : width - logoBox.width();
            if (!image.isNull()) {
                const QSizeF s = QSizeF(image.size()).scaled(logoBox, Qt::KeepAspectRatio);
                p.drawImage(QRectF(QPointF(x + (logoBox.width() - s.width()) / 2, y + (logoBox.height() - s.height()) / 2), s),
                            image);
            }
            p.setFont(font(14, true));
            p.setPen(kTeamColors[team]);
            const QRectF nameBox(team == 0 ? logoBox.width() + mm(3) : width / 2 + mm(20), y,
                                 width / 2 - logoBox.width() - mm(23), logoBox.height());
            p.drawText(nameBox, (team == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter | Qt::TextWordWrap,
                       record.teams[team]);
        }
        p.setPen(Qt::black);
        p.setFont(font(26, true));
        p.drawText(QRectF(width / 2 - mm(20), y, mm(40), logoBox.height()), Qt::AlignCenter,
                   QStringLiteral("%1:%2").arg(record.setsWon[0]).arg(record.setsWon[1]));
        y += logoBox.height() + mm(4);

        // One line per set: score, time and duration.
        p.setFont(font(10, true));
        const double columns[] = {0, mm(18), mm(42), mm(70), mm(95)};
        const QStringList heads{QStringLiteral("Satz"), QStringLiteral("Ergebnis"), QStringLiteral("Beginn"),
                                QStringLiteral("Dauer"), QStringLiteral("Ballwechsel")};
        for (int i = 0; i < 5; ++i)
            p.drawText(QPointF(columns[i], y + mm(4)), heads.at(i));
        y += mm(6);
        p.setFont(font(10));
        for (const MatchRecord::Set &set : record.sets) {
            const QStringList cells{QString::number(set.number), QStringLiteral("%1:%2").arg(set.points[0]).arg(set.points[1]),
                                    clock(set.start), duration(set.durationMs()), QString::number(set.rallies.size())};
            for (int i = 0; i < 5; ++i)
                p.drawText(QPointF(columns[i], y + mm(4)), cells.at(i));
            y += mm(5);
        }
        y += mm(3);

        // Timeouts, technical timeouts and side changes with the score and the time they came at.
        p.setFont(font(10, true));
        p.drawText(QPointF(0, y + mm(4)), QStringLiteral("Auszeiten und Seitenwechsel"));
        y += mm(6);
        p.setFont(font(8));
        QStringList lines;
        for (const MatchRecord::Event &e : record.events) {
            QString what;
            switch (e.kind) {
            case MatchRecord::Event::Timeout: what = QStringLiteral("Auszeit %1").arg(record.teams[e.team == 1 ? 1 : 0]); break;
            case MatchRecord::Event::TechnicalTimeout: what = QStringLiteral("Technische Auszeit"); break;
            case MatchRecord::Event::SideChange: what = QStringLiteral("Seitenwechsel"); break;
            }
            lines.append(QStringLiteral("Satz %1, %2:%3, %4 – %5").arg(e.set).arg(e.points[0]).arg(e.points[1]).arg(clock(e.time), what));
        }
        if (lines.isEmpty())
            lines.append(QStringLiteral("keine"));
        // Three columns keep a long list short.
        const int perColumn = int((lines.size() + 2) / 3);
        const double lineHeight = mm(3.6);
        for (qsizetype i = 0; i < lines.size(); ++i)
            p.drawText(QPointF(width / 3 * double(i / perColumn), y + lineHeight * double(i % perColumn + 1)), lines.at(i));
        y += lineHeight * perColumn + mm(4);

        // The course of each set, two charts a row, in the room that is left.
        const int rows = int((record.sets.size() + 1) / 2);
        if (rows > 0) {
            const double legend = mm(6);
            p.setFont(font(8));
            for (int team = 0; team < 2; ++team) {
                const double x = team * mm(60);
                p.setPen(QPen(kTeamColors[team], mm(0.8)));
                p.drawLine(QPointF(x, y + legend / 2), QPointF(x + mm(8), y + legend / 2));
                p.setPen(Qt::black);
                p.drawText(QRectF(x + mm(10), y, mm(50), legend), Qt::AlignLeft | Qt::AlignVCenter, record.teams[team]);
            }
            y += legend;
            const double rowHeight = std::min(mm(60), (pdf.height() - y) / rows);
            for (qsizetype i = 0; i < record.sets.size(); ++i) {
                const QRectF box(width / 2 * double(i % 2), y + rowHeight * double(i / 2), width / 2 - mm(4), rowHeight - mm(2));
                drawChart(p, box, record.sets.at(i));
            }
        }
        if (!p.end()) {
            *error = QStringLiteral("%1: der Bericht kann nicht gezeichnet werden").arg(QDir::toNativeSeparators(path));
            return false;
        }
    }
    if (!file.commit()) {
        *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    return true;
}

} // namespace MatchReport
