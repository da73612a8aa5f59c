#pragma once

#include <QString>

// Opens help files and web addresses through the desktop.
class HelpViewer
{
public:
    virtual ~HelpViewer() = default;
    // False when the desktop could not open it.
    virtual bool openFile(const QString &path) = 0;
    virtual bool openUrl(const QString &url) = 0;
};

class DesktopHelpViewer final : public HelpViewer
{
public:
    bool openFile(const QString &path) override;
    bool openUrl(const QString &url) override;
};
