// The scoreboard's look: colour slots, font slots and the title bar's text or logo.
#include "display/TFormTablo.h"

#include "controls/TLabel3D.h"
#include "controls/TRunLabel.h"
#include "platform/PictureLoader.h"
#include "toolkit/BackgroundWork.h"
#include "toolkit/TImage.h"
#include "toolkit/TPanel.h"

#include <QFutureWatcher>

#include <algorithm>

void TFormTablo::ApplyDisplayColors()
{
    setColor(DisplayColors[0]);
    Label1->setColor(DisplayColors[1]);
    Label2->setColor(DisplayColors[2]);
    Label3->setColor(DisplayColors[3]);
    Panel5->setColor(DisplayColors[4]);
    LabelPart1->setColor(DisplayColors[5]);
    LabelPart2->setColor(LabelPart1->color());
    RunLabel->setColor(Panel3->color());
}

TLabel3D *TFormTablo::fontSlotLabel(int n) const
{
    switch (n) {
    case 1: return Label1;
    case 2: return Label2;
    case 3: return Label3;
    case 6: return LabelPart1;
    default: return nullptr; // 4 is a panel, 5 the running label
    }
}

FontSlot TFormTablo::fontSlot(int n) const
{
    QFont font;
    TColor color = clBlack;
    if (TLabel3D *label = fontSlotLabel(n)) {
        font = label->font();
        color = label->fontColor();
    } else if (n == 4) {
        font = Label4->font();
        color = Label4->fontColor();
    } else if (n == 5) {
        font = RunLabel->rFont();
        color = RunLabel->rFontColor();
    } else {
        return {};
    }
    return {color, font.family(), FontStyleToBits(font)};
}

void TFormTablo::setFontSlot(int n, const FontSlot &slot)
{
    const auto styled = [&slot](QFont font) {
        if (!slot.face.isEmpty())
            font.setFamily(slot.face);
        FontStyleFromBits(font, slot.style);
        return font;
    };
    if (TLabel3D *label = fontSlotLabel(n)) {
        label->setFont(styled(label->font()));
        label->setFontColor(slot.color);
        if (n == 6) {
            LabelPart2->setFont(LabelPart1->font());
            LabelPart2->setFontColor(LabelPart1->fontColor());
        }
    } else if (n == 4) {
        Label4->setFont(styled(Label4->font()));
        Label4->setFontColor(slot.color);
    } else if (n == 5) {
        RunLabel->setRFont(styled(RunLabel->rFont()));
        RunLabel->setRFontColor(slot.color);
    }
}

void TFormTablo::ApplyTitleMode(int mode, const QString &logoPath)
{
    if (mode == 1) {
        // A logo still loading from before no longer counts.
        m_titleTextFrom = ++m_titleRequests;
        ImageTop->hide();
    } else if (mode == 2) {
        // Decoded no larger than the board, and on a worker: a huge logo neither stalls the
        // running text nor hits the decoder's size limit. Until it is there the title stays as
        // it is; a picture that cannot be loaded leaves it so.
        const unsigned request = ++m_titleRequests;
        auto *watcher = new QFutureWatcher<PictureResult>(this);
        m_titleLoads.push_back({request, watcher});
        connect(watcher, &QFutureWatcherBase::finished, this, [this, request] { takeTitleLogo(request); });
        watcher->setFuture(runInBackground([logoPath, bounds = size()] { return PictureLoader::load(logoPath, bounds); }));
    }
    Label1->setVisible(ImageTop->isHidden());
}

void TFormTablo::takeTitleLogo(unsigned request)
{
    const auto found = std::find_if(m_titleLoads.begin(), m_titleLoads.end(),
                                    [request](const TitleLoad &load) { return load.request == request; });
    if (found == m_titleLoads.end())
        return;
    QFutureWatcher<PictureResult> *watcher = found->watcher;
    m_titleLoads.erase(found);
    watcher->disconnect(this);
    watcher->deleteLater();
    const PictureResult loaded = watcher->result();
    // As if each choice had loaded at once, in order: one overtaken by the text, or by a later
    // logo already shown, is dropped.
    if (!loaded.ok() || loaded.image.isNull() || request < m_titleTextFrom || request < m_titleShown)
        return;
    m_titleShown = request;
    ImageTop->setPicture(loaded.image);
    ImageTop->show();
    Label1->setVisible(false);
}

void TFormTablo::finishTitleLogo()
{
    while (!m_titleLoads.empty()) {
        const TitleLoad next = m_titleLoads.front();
        next.watcher->waitForFinished();
        takeTitleLogo(next.request);
    }
}
