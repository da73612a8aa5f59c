#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <array>

// What the feed's server hands out, kept on the server's thread: the last message and the two
// logos, turned into PNG on the first request for each. A transparent logo is keyed as the
// scoreboard keys it (its bottom-left pixel's colour becomes transparent, unless the picture
// has an alpha channel of its own), so a page shows what the board shows.
class FeedContent
{
public:
    // Logos are served at most this large (longer edge), so a huge picture costs little.
    static constexpr int kMaxLogoEdge = 512;

    void setMessage(const QByteArray &json);
    const QByteArray &json() const { return m_json; }
    // The message as text, shared by every WebSocket client.
    const QString &text() const { return m_text; }

    // Side 1 left, 2 right; a null image: no logo.
    void setLogo(int side, const QImage &logo, bool transparent = false);
    // The side's logo as PNG, empty for none.
    QByteArray logoPng(int side);

private:
    QByteArray m_json;
    QString m_text;
    std::array<QImage, 2> m_logo;
    std::array<bool, 2> m_transparent{false, false};
    std::array<QByteArray, 2> m_png;
};
