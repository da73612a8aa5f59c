#pragma once

#include <QString>

class QWidget;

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

    // File-open chooser limited to existing files; an empty result means cancelled.
    virtual QString openFileName(QWidget *parent, const QString &caption, const QString &directory,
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
                         const QString &filter) override;

private:
    QString m_errorCaption;
};
