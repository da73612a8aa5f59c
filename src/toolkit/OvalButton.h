#pragma once

#include "platform/Colors.h"

#include <QAbstractButton>
#include <QPixmap>

// An oval push button with a caption, its own fill and text colours and an optional picture.
// In the two-state mode each click toggles it between up and down (checked), and a second
// picture, when given, is shown while it is down. Only the oval itself takes clicks.
class OvalButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit OvalButton(QWidget *parent = nullptr);

    QString caption() const { return text(); }
    void setCaption(const QString &caption) { setText(caption); }

    TColor color() const { return m_color; }
    void setColor(TColor value);
    TColor fontColor() const { return m_fontColor; }
    void setFontColor(TColor value);

    QPixmap picture() const { return m_picture; }
    void setPicture(const QPixmap &picture);
    // Shown instead of the picture while a two-state button is down; none keeps the picture.
    QPixmap pictureDown() const { return m_pictureDown; }
    void setPictureDown(const QPixmap &picture);

    // Two-state mode: a click toggles "down"; the clicked() signal still fires.
    bool twoState() const { return isCheckable(); }
    void setTwoState(bool value) { setCheckable(value); }
    bool isDown2() const { return isChecked(); }

    bool handPointer() const { return m_handPointer; }
    void setHandPointer(bool value);

    // The element's Tag (which team, which mode); kept as the dynamic property "Tag" too so a
    // shared handler reads it the same way from every sender.
    int tag() const;
    void setTag(int value);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    TColor m_color = clBtnFace;
    TColor m_fontColor = clBtnText;
    QPixmap m_picture;
    QPixmap m_pictureDown;
    bool m_handPointer = false;
};
