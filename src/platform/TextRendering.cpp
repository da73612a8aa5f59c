/*
 * Raises Qt's glyph cache limit to 512 before startup, unless preset.
 */
#include "platform/TextRendering.h"

#include <QByteArray>
#include <QtGlobal>

void prepareTextRendering()
{
    if (!qEnvironmentVariableIsSet("QT_MAX_CACHED_GLYPH_SIZE"))
        qputenv("QT_MAX_CACHED_GLYPH_SIZE", "512");
}
