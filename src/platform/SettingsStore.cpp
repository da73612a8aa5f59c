#include "platform/SettingsStore.h"

SettingsStore::ReadError::ReadError(const QString &name)
    : std::runtime_error(("cannot read setting " + name).toStdString())
{
}
