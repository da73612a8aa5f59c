#pragma once

#include <QString>

// A device's pairing key: 128 bits from the system's generator, shown once as 32 lowercase hex
// digits and kept only as its hash.
QString makeRemoteKey();
bool isRemoteKey(const QString &key);

struct AppSettings;
// The shared key of earlier versions becomes the first device, "Gerät 1" with every command,
// stored by its hash only: a tablet paired before keeps working. The key itself is never
// written again. Runs once, as the settings are read.
void adoptRemoteKey(AppSettings &settings);
// True when `RemoteKey` holds such a key that is now a device.
bool remoteKeyAdopted(const AppSettings &settings);
