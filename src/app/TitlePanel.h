#pragma once

#include "toolkit/TPanel.h"

// A panel that shows a one-line caption centred in its font colour and reports clicks: the
// console's title strip.
class TitlePanel : public TPanel
{
    Q_OBJECT
public:
    explicit TitlePanel(QWidget *parent = nullptr);

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_caption;
};
