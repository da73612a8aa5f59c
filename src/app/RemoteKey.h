#pragma once

#include <QString>

// The remote's pairing key: 128 bits from the system's generator, kept and shown as 32
// lowercase hex digits.
QString makeRemoteKey();
bool isRemoteKey(const QString &key);
