#pragma once

#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QSize>
#include <QWidget>

// A lightweight picture element: draws its picture at natural size in the top-left corner,
// or stretched to its box, with the aspect ratio kept (proportional, which also shrinks a
// picture larger than the box), centred; a transparent picture lets its bottom-left pixel's
// colour show the container behind (pictures with an alpha channel use that instead). It
// never paints a background of its own.
template <typename T> class QFutureWatcher;

class TImage : public QWidget
{
    Q_OBJECT
public:
    explicit TImage(QWidget *parent = nullptr);

    const QImage &picture() const { return m_picture; }
    void setPicture(const QImage &picture);
    void clearPicture() { setPicture(QImage()); }

    // Swaps the pictures of two elements (the logos at a side change). Their scaled copies go
    // with them, so two boxes of the same size show the swapped pictures at once, scaled
    // neither again nor on a worker.
    static void swapPictures(TImage &a, TImage &b);

    // Loads a picture file through PictureLoader. On failure the element keeps what it
    // showed, returns false and, if asked, gives the loader's message (with the file name).
    // A non-empty bounding size lets a large picture be decoded straight at that size.
    bool loadFromFile(const QString &path, QString *error = nullptr, QSize boundingSize = QSize());

    bool stretch() const { return m_stretch; }
    void setStretch(bool value);
    bool proportional() const { return m_proportional; }
    void setProportional(bool value);
    bool center() const { return m_center; }
    void setCenter(bool value);
    bool transparent() const { return m_transparent; }
    void setTransparent(bool value);

    // Where the picture lands inside the element.
    QRect destRect() const;

    // A large picture or element (a logo on a 4K board) is scaled on a worker thread, and shown once it
    // is ready; this waits for such a scaling and shows its result. For tests.
    void finishScaling();

signals:
    // A new picture was set (the live feed follows the team logos this way).
    void pictureChanged();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void changed();
    void startScaling(QSize size);
    void takeScaled(QFutureWatcher<QImage> *watcher);

    QImage m_picture;
    QImage m_keyed;  // the picture with its transparent colour cleared, made on first paint
    QPixmap m_cache; // m_keyed scaled to the destination, remade when that size changes
    QPixmap m_previous; // what was shown before a change: shown on until the worker's result comes
    QPointer<QFutureWatcher<QImage>> m_scaling; // a scaling under way, for m_scalingSize
    QSize m_scalingSize;
    bool m_stretch = false;
    bool m_proportional = false;
    bool m_center = false;
    bool m_transparent = false;
};
