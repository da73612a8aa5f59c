#pragma once

#include "platform/Colors.h"
#include "platform/FileDialogStock.h"

#include <QFont>
#include <QString>

class QWidget;

// A font together with its colour, which a QFont does not carry.
struct FontChoice
{
    QFont font;
    TColor color = clBlack;
};

// Every message box and file chooser the program shows goes through this seam, so tests
// answer them without a modal loop.
class Prompts
{
public:
    virtual ~Prompts() = default;

    // Question box: OK and Cancel, question-mark icon, Cancel the default button.
    // True only when the operator chose OK.
    virtual bool confirm(QWidget *parent, const QString &caption, const QString &text) = 0;

    // Question box: Yes and No, question-mark icon, Yes the default button. True for Yes.
    virtual bool askYesNo(QWidget *parent, const QString &caption, const QString &text) = 0;

    // The standard error box with the system's message.
    virtual void error(QWidget *parent, const QString &message) = 0;

    // File-open chooser limited to existing files; an empty result means cancelled. A name
    // typed without an extension gets `defaultSuffix` (when given) before it is looked for.
    virtual QString openFileName(QWidget *parent, const QString &caption, const QString &directory,
                                 const QString &filter, const QString &defaultSuffix = QString()) = 0;

    // Colour chooser opening on `color`; on OK the picked colour is written back and the
    // answer is true.
    virtual bool chooseColor(QWidget *parent, TColor &color) = 0;

    // Font chooser for face, style, size, colour, underline and strike-out, scalable fonts
    // only and no size limit, opening on `choice`; on OK the choice is written back and the
    // answer is true.
    virtual bool chooseFont(QWidget *parent, FontChoice &choice) = 0;

    // What the operator does when the list cannot be written at the end.
    enum class SaveFailure { Retry, SaveElsewhere, Discard };
    // Error box with the system's message and three buttons: try again, save elsewhere, end
    // without saving (also the answer when the box is closed).
    virtual SaveFailure saveFailed(QWidget *parent, const QString &message) = 0;

    // File-save chooser (asks before replacing a file); an empty result means cancelled.
    virtual QString saveFileName(QWidget *parent, const QString &caption, const QString &directory,
                                 const QString &filter) = 0;
};

// The real boxes and choosers.
class QtPrompts final : public Prompts
{
public:
    // The error box's caption; empty takes the application title of the running executable.
    explicit QtPrompts(QString errorCaption = QString());

    bool confirm(QWidget *parent, const QString &caption, const QString &text) override;
    bool askYesNo(QWidget *parent, const QString &caption, const QString &text) override;
    void error(QWidget *parent, const QString &message) override;
    QString openFileName(QWidget *parent, const QString &caption, const QString &directory,
                         const QString &filter, const QString &defaultSuffix = QString()) override;
    bool chooseColor(QWidget *parent, TColor &color) override;
    bool chooseFont(QWidget *parent, FontChoice &choice) override;
    SaveFailure saveFailed(QWidget *parent, const QString &message) override;
    QString saveFileName(QWidget *parent, const QString &caption, const QString &directory,
                         const QString &filter) override;

    // When the open chooser's dialogs are built and destroyed; see FileDialogStock.
    void prepareOpenDialog() { m_openDialogs.prepareNow(); }
    void setQuietMoment(FileDialogStock::QuietMoment quietMoment)
    {
        m_openDialogs.setQuietMoment(std::move(quietMoment));
    }

private:
    QString errorCaption() const;

    QString m_errorCaption;
    FileDialogStock m_openDialogs;
};
